#pragma once
// The loose weapon a stickman would go for, for the computer opponent and the autopilot alike.
#include <span>

#include "engine/core/math.h"
#include "engine/core/ref.h"

class Weapon;

// The weapon nearest to `from` (3D distance) that nobody holds, that was not thrown away empty and
// that lies above the tuning's lowestWeapon, if it is nearer than `reach`; the oldest on ties. Weapons
// in `except` are passed over.
Weapon* NearestLooseWeapon(engine::Vec3 from, float reach, std::span<const engine::Ref<Weapon>> except = {});
