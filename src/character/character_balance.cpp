#include "character/character_balance.h"

#include "character/character_information.h"
#include "character/character_standing.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"

namespace {
constexpr float kBalanceGain = 10000;
}

CharacterBalance::Push CharacterBalance::ComputePush(float dt) const {
  engine::Rigidbody* left = leftLeg.get();
  engine::Rigidbody* right = rightLeg.get();
  if (!left && !right) return {};
  const engine::Vec3 leftUp = left ? left->rotation() * engine::Vec3::Up() : engine::Vec3{};
  const engine::Vec3 rightUp = right ? right->rotation() * engine::Vec3::Up() : engine::Vec3{};
  // The lower leg under the more upright thigh is the one that can step; the right one on a tie.
  Push push;
  push.knee = rightKnee.get();
  if (left && right && engine::Angle(leftUp, engine::Vec3::Up()) < engine::Angle(rightUp, engine::Vec3::Up()))
    push.knee = leftKnee.get();
  const engine::Vec3 sum = leftUp + rightUp;
  push.acceleration = engine::Vec3(sum.x, 0, sum.z) * (kBalanceGain * balanceForce * dt);
  return push;
}

void CharacterBalance::StayBalanced() {
  Push push = ComputePush(engine::Time::Current().deltaTime());
  if (push.knee) push.knee->AddForce(push.acceleration, engine::ForceMode::Acceleration);
}

void CharacterBalance::OnFrame() {
  if (!info || !(info->isFallen > 0)) return;
  if (!standing) standing = info->GetComponent<CharacterStanding>();
  // A body that rests on something without a foot on the ground balances as on the ground.
  const bool supported = standing ? standing->IsSupported() : info->isGrounded;
  if (supported) StayBalanced();
}
