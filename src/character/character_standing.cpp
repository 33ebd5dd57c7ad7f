#include "character/character_standing.h"

#include "character/character_information.h"
#include "engine/physics/constant_force.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"

namespace {
constexpr float kPausedTimeScale = 0.1f;  // below this the game counts as paused
constexpr float kKneeGroundTime = 0.3f;   // knees stay pushed this long after leaving the ground
constexpr float kSpeedLift = 100;         // extra lift per unit of torso speed
}  // namespace

void CharacterStanding::OnStart() {
  rigs.clear();
  engine::GameObject* root = info ? info->gameObject() : gameObject();
  for (auto* rb : root->GetComponentsInChildren<engine::Rigidbody>()) rigs.emplace_back(rb);
}

void CharacterStanding::OnPhysicsStep() {
  CharacterInformation* hub = info.get();
  if (!hub || hub->freeze) return;
  engine::Time& time = engine::Time::Current();
  if (time.timeScale < kPausedTimeScale) return;

  if (leftKneeForce && rightKneeForce) {
    bool on = hub->sinceGrounded < kKneeGroundTime && hub->isFallen > 0;
    leftKneeForce->SetEnabled(on);
    rightKneeForce->SetEnabled(on);
  }
  if (hub->isGrounded)
    gravity = 0;
  else if (useGravity)
    gravity += time.fixedDeltaTime;
  else
    gravity = 0;

  if (hub->isFallen > 0) {
    ApplyGravity();
    if (hub->isGrounded) Stand();
  }
}

void CharacterStanding::ApplyGravity() {
  const float dt = engine::Time::Current().fixedDeltaTime;
  const engine::Vec3 push = engine::Vec3::Down() * (dt * gravity * gravityForceMultiplayer);
  for (auto& rb : rigs) {
    if (!rb) continue;
    engine::Transform* parent = rb->transform().parent();
    if (parent && parent->gameObject()->CompareTag("IgnoreRigidbody")) continue;
    rb->AddForce(push, engine::ForceMode::Acceleration);
  }
}

void CharacterStanding::Stand() {
  engine::Rigidbody* torso = rigToLift.get();
  if (!torso || !info) return;
  const float dt = engine::Time::Current().fixedDeltaTime;
  float f = standForceCurve.Evaluate(info->shortestDistanceFromHeadToGround) * standForceMultiplier +
            torso->velocity().Length() * kSpeedLift;
  torso->AddForce(engine::Vec3::Up() * (f * dt), engine::ForceMode::Acceleration);
}
