#pragma once
// What the controllers ask of the body: run (Move), jump (Jump) and press down (Sit). All of it is
// forces; only the sign of the run direction matters.
#include <vector>

#include "engine/core/ref.h"
#include "engine/scene/component.h"

namespace engine {
class Rigidbody;
}

class CharacterInformation;
class CharacterRotation;
class CharacterStanding;

class CharacterMovement : public engine::Component {
 public:
  engine::Ref<engine::Rigidbody> rigsToMove;  // gets the extra run push
  std::vector<engine::Ref<engine::Rigidbody>> rigidbodies;
  std::vector<engine::Ref<engine::Rigidbody>> rigsToDown;
  float forceMultiplier = 0;
  float jumpForceMultiplier = 0;
  float jumpTime = 0.5f;
  engine::Ref<CharacterStanding> standing;
  engine::Ref<CharacterInformation> info;
  engine::Ref<CharacterRotation> rotation;

  float extraRunPush = 700;       // added to rigsToMove's run push
  float noRunAfterPunch = 0.25f;  // seconds after a strike began in which it does not run
  float maxJumpTilt = 60;         // degrees of torso tilt from upright beyond which it does not jump

  void Move(float direction);
  void Jump(bool force, bool forceWallJump);
  void Sit();

  void OnStart() override;
};
