/*
 * Swings a ragdoll's legs from physics alone. PlayRunAnimation and StopRunAnimation set the
 * running flag and the knee springs; OnFrame turns the flag into torques and pushes as long as a
 * foot was down recently. The counter and side fields carry the stride from one frame to the next.
 */
#include "character/character_step.h"

#include "character/character_information.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"

namespace {
constexpr float kGroundedFor = 0.1f;  // steps only with a foot down this recently
}

void CharacterStep::SetKnees(float spring, float damper) {
  if (leftKnee) leftKnee->SetTwistLimitSpring(spring, damper);
  if (rightKnee) rightKnee->SetTwistLimitSpring(spring, damper);
}

void CharacterStep::PlayRunAnimation() {
  running = true;
  SetKnees(runKneeSpring, runKneeDamper);
}

void CharacterStep::StopRunAnimation() {
  running = false;
  SetKnees(standKneeSpring, standKneeDamper);
}

void CharacterStep::OnFrame() {
  CharacterInformation* hub = info.get();
  if (!hub || !hub->isAlive) {
    running = false;
    return;
  }
  const float dt = engine::Time::Current().deltaTime();
  counter += dt;
  const bool stepping = running && hub->sinceGrounded < kGroundedFor;
  if (stepping && hip) {
    const engine::Vec3 right = hip->transform().right();
    const engine::Vec3 forward = hip->transform().forward();
    const engine::Vec3 t = right * (dt * side * torque);
    if (leftLeg) leftLeg->AddTorque(t, engine::ForceMode::Acceleration);
    if (rightLeg) rightLeg->AddTorque(-t, engine::ForceMode::Acceleration);
    const engine::Vec3 push = forward * (dt * force);
    for (auto* arm : {leftElbow.get(), leftHand.get(), rightElbow.get(), rightHand.get()})
      if (arm) arm->AddForce(push, engine::ForceMode::Acceleration);
  }
  // Both limits must be passed before the legs swap: at the defaults, thighs 80 degrees apart at
  // 0.2 s keep their torque and swap only after 0.3 s. Without the wait, the angle, still wide on
  // the next frame, would flip side straight back.
  if (stepping && leftLeg && rightLeg && counter > switchTime) {
    const engine::Vec3 l = leftLeg->rotation() * engine::Vec3::Up();
    const engine::Vec3 r = rightLeg->rotation() * engine::Vec3::Up();
    if (engine::Angle(l, r) > legAngle) {
      counter = 0;
      side = -side;
    }
  }
}
