/*
 * Turns run, jump and sit requests into pushes on the stickman's rigid bodies, which are gathered
 * once at start. Running adds an acceleration scaled by the frame time and so has to be asked for
 * every frame, while jumping and sitting change the velocity at once. A wall normal stored in the
 * hub turns the next jump into a wall jump and is used up by it.
 */
#include "character/character_movement.h"

#include "character/camera_shake_controller.h"
#include "character/character_information.h"
#include "character/character_particles.h"
#include "character/character_rotation.h"
#include "character/character_standing.h"
#include "combat/character_fighting.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"

namespace {
constexpr float kWallPush = 0.35f;  // of the jump speed, along the wall normal
constexpr float kWallRise = 0.85f;  // of the jump speed, upwards
constexpr float kSitPush = 0.85f;
}  // namespace

void CharacterMovement::OnStart() {
  if (!rotation) rotation = GetComponent<CharacterRotation>();
  rigidbodies.clear();
  engine::GameObject* root = info ? info->gameObject() : gameObject();
  for (auto* rb : root->GetComponentsInChildren<engine::Rigidbody>()) rigidbodies.emplace_back(rb);
}

void CharacterMovement::Move(float direction) {
  engine::GameObject* root = info ? info->gameObject() : gameObject();
  // Returns before the facing is set, so a strike also keeps the stickman from turning round.
  if (auto* fighting = root->GetComponent<CharacterFighting>(); fighting && fighting->sincePunch < noRunAfterPunch)
    return;
  if (rotation) rotation->lookingRight = direction < 0;
  const float s = direction < 0 ? -1.0f : 1.0f;  // zero and NaN run forward
  const float dt = engine::Time::Current().deltaTime();
  const engine::Vec3 forward = engine::Vec3::Forward();
  for (auto& rb : rigidbodies)
    if (rb) rb->AddForce(forward * (s * forceMultiplier * dt), engine::ForceMode::Acceleration);
  // Comes on top of the shared push if this body is in the list too. At 700 and a 0.02 s frame it
  // adds 14 units/s^2.
  if (rigsToMove) rigsToMove->AddForce(forward * (s * extraRunPush * dt), engine::ForceMode::Acceleration);
}

// Checks neither ground contact nor torso tilt, so the caller must have decided that a jump is
// allowed.
void CharacterMovement::Jump(bool, bool) {
  CharacterInformation* hub = info.get();
  if (hub) hub->PlayJump();
  if (standing) standing->gravity = jumpTime * 0.5f;
  if (hub)
    if (auto* particles = hub->GetComponent<CharacterParticles>())
      particles->PlayJumpEffect(hub->mainRig ? hub->mainRig->position() : hub->transform().position());
  const engine::Vec3 wall = hub ? hub->wallNormal : engine::Vec3{};
  const bool wallJump = !(wall == engine::Vec3{});
  for (auto& rb : rigidbodies) {
    if (!rb) continue;
    engine::Vec3 v = rb->velocity();
    // Clearing the vertical speed makes each jump equally strong: at a jump speed of 10, a body
    // falling at 4 leaves at 10 instead of 6.
    rb->SetVelocity({v.x, 0, v.z});
    if (wallJump) {
      // For a jump speed of 10 and a unit normal, this gives 3.5 away from the wall and 8.5
      // upwards.
      rb->AddForce(wall * (jumpForceMultiplier * kWallPush), engine::ForceMode::VelocityChange);
      rb->AddForce(engine::Vec3::Up() * (jumpForceMultiplier * kWallRise), engine::ForceMode::VelocityChange);
    } else {
      rb->AddForce(engine::Vec3::Up() * jumpForceMultiplier, engine::ForceMode::VelocityChange);
    }
  }
  if (hub) hub->wallNormal = {};
  if (CameraShakeController* shake = CameraShakeController::Instance()) shake->AddShake(engine::Vec3::Down());
}

// Vertical speed is not cleared here, so repeated calls add up.
void CharacterMovement::Sit() {
  for (auto& rb : rigsToDown)
    if (rb) rb->AddForce(engine::Vec3::Down() * (jumpForceMultiplier * kSitPush), engine::ForceMode::VelocityChange);
}
