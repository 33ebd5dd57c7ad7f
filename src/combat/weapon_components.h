#pragma once
// Template loader of the weapon component: "Weapon". Safe to call more than once.
void RegisterWeaponComponents();
