/*
 * Keeps one aim point, placed in world space by TargetAim or relative to its parent by
 * JoystickAim, and read back as a direction by Value.
 */
#include "combat/aim_helper.h"

#include <cmath>

#include "engine/scene/game_object.h"

namespace {
bool Finite(engine::Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

engine::Vec3 AimHelper::Value() const {
  if (!aimTarget) return {};
  return (aimTarget->transform().position() - transform().position()).Normalized();
}

void AimHelper::TargetAim(engine::Vec3 targetPosition) {
  if (!Finite(targetPosition)) return;
  target = targetPosition;
  if (aimTarget) aimTarget->transform().SetPosition(targetPosition);
}

void AimHelper::JoystickAim(engine::Vec2 value) {
  if (!aimTarget) return;
  // Only the stick's direction counts: (0.5, 0) and (1, 0) both give (0, 0, -1) times aimAccuracy.
  const engine::Vec3 local = engine::Vec3(0, value.y, -value.x).Normalized() * aimAccuracy;
  if (!Finite(local) || local.SqrLength() == 0) return;
  aimTarget->transform().SetLocalPosition(local);
  target = aimTarget->transform().position();
}
