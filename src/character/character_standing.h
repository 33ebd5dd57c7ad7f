#pragma once
// Keeps the stickman up, every physics step: extra gravity that grows while it is in the air, a lift
// on the torso while it stands (from the head-to-ground distance), and the two knee pushes near the
// ground that keep the legs bent and under it.
#include <vector>

#include "engine/core/curve.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"

namespace engine {
class ConstantForce;
class Rigidbody;
}  // namespace engine

class CharacterInformation;

class CharacterStanding : public engine::Component {
 public:
  engine::Ref<engine::Rigidbody> rigToLift;
  engine::Curve standForceCurve;  // head-to-ground distance -> lift
  float standForceMultiplier = 1;
  float gravityForceMultiplayer = 1;
  float gravity = 0;  // seconds of air time driving the extra gravity
  std::vector<engine::Ref<engine::Rigidbody>> rigs;
  bool useGravity = true;
  engine::Ref<engine::ConstantForce> leftKneeForce, rightKneeForce;
  engine::Ref<CharacterInformation> info;

  void ApplyGravity();
  void Stand();

  void OnStart() override;
  void OnPhysicsStep() override;
};
