#include "character/character_rotation.h"

#include "engine/physics/rigidbody.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"

namespace {
constexpr float kTargetDistance = 10;
}

void CharacterRotation::OnFrame() {
  engine::Rigidbody* body = hip.get();
  if (!body) return;
  const engine::Vec3 at = body->transform().position();
  const engine::Vec3 forward = engine::Vec3::Forward();
  targetPosition = lookingRight ? at + forward * kTargetDistance : at - forward * kTargetDistance;
  // The torque vanishes with the target on the hip's z axis and is unstable in front, so the hip
  // settles with the target straight behind it.
  const float x = body->transform().InverseTransformPoint(targetPosition).x;
  const float dt = engine::Time::Current().deltaTime();
  body->AddTorque(engine::Vec3::Up() * (dt * rotationForce * (0 - x)), engine::ForceMode::Acceleration);
}
