#pragma once
// Template loaders of the stickman body: the hub, balance and locomotion, the body parts, and the
// least fighting and aiming pieces. Safe to call more than once.
void RegisterBodyComponents();
