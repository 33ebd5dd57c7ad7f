#pragma once
// Measures a stickman the same way everywhere (tests, benches, the run report): whether it stands,
// and how fast its fastest body moves.
#include "engine/core/math.h"

class CharacterInformation;

namespace stickman_probe {

// Head above hip and torso within 45 degrees of vertical. False when a piece is missing.
bool IsUpright(const CharacterInformation& info);
// Torso tilt from vertical, degrees (180 when there is no torso).
float TorsoTilt(const CharacterInformation& info);
// Largest linear speed among the stickman's bodies, units per second.
float MaxBodySpeed(const CharacterInformation& info);
// Speed of the torso within the arena plane (y and z only).
float PlaneSpeed(const CharacterInformation& info);

// Counts upright physics steps while alive.
struct UprightCounter {
  int alive = 0;
  int upright = 0;
  float maxSpeed = 0;
  // withSpeed false leaves the fastest-body figure out of this sample.
  void Sample(const CharacterInformation& info, bool withSpeed = true);
  float Fraction() const { return alive > 0 ? static_cast<float>(upright) / alive : 0.0f; }
};

}  // namespace stickman_probe
