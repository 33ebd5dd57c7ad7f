/*
 * Reads posture and speed from a stickman's bodies without changing them. IsUpright builds on
 * TorsoTilt and also wants the head above the hip. UprightCounter adds up the results of IsUpright
 * and MaxBodySpeed over repeated samples.
 */
#include "character/stickman_probe.h"

#include "character/character_information.h"
#include "character/character_rotation.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/game_object.h"

namespace stickman_probe {

namespace {
constexpr float kUprightTilt = 45;  // degrees
}

float TorsoTilt(const CharacterInformation& info) {
  // The largest possible angle, so a missing torso fails the upright limit.
  if (!info.mainRig) return 180;
  return engine::Angle(info.mainRig->rotation() * engine::Vec3::Up(), engine::Vec3::Up());
}

bool IsUpright(const CharacterInformation& info) {
  auto* rotation = info.GetComponent<CharacterRotation>();
  if (!info.headTransform || !rotation || !rotation->hip) return false;
  if (info.HeadPosition().y <= rotation->hip->position().y) return false;
  return TorsoTilt(info) <= kUprightTilt;
}

float MaxBodySpeed(const CharacterInformation& info) {
  float best = 0;
  for (auto& rb : info.rigidbodies)
    if (rb) best = std::max(best, rb->velocity().Length());
  return best;
}

float PlaneSpeed(const CharacterInformation& info) {
  if (!info.mainRig) return 0;
  engine::Vec3 v = info.mainRig->velocity();
  return std::sqrt(v.y * v.y + v.z * v.z);
}

void UprightCounter::Sample(const CharacterInformation& info, bool withSpeed) {
  // Taken before the alive check, so bodies flung about after death still raise maxSpeed, while
  // the two counts stop.
  if (withSpeed) maxSpeed = std::max(maxSpeed, MaxBodySpeed(info));
  if (!info.isAlive) return;
  ++alive;
  if (IsUpright(info)) ++upright;
}

}  // namespace stickman_probe
