#pragma once
// The shop's and the backpack's weapon pictures: each weapon's own shape, the parts its template
// draws, as a white silhouette under the catalogue's sprite name, to be tinted.
#include <vector>

struct WeaponRecord;

// Adds an icon for every record whose template can be read; a record without one keeps no icon.
void RegisterWeaponIcons(const std::vector<WeaponRecord>& weapons);
