#pragma once
// Template loaders of the projectiles and hazards: "Bullet", "BounceBullet", "Grenade", "Explosion",
// "BombCrate", "Laser", "LaserTurret". Safe to call more than once.
void RegisterHazardComponents();
