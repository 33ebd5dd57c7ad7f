#include "combat/aim_helper.h"

#include "engine/scene/game_object.h"

engine::Vec3 AimHelper::Value() const {
  if (!aimTarget) return {};
  return (aimTarget->transform().position() - transform().position()).Normalized();
}

void AimHelper::TargetAim(engine::Vec3 targetPosition) {
  target = targetPosition;
  if (aimTarget) aimTarget->transform().SetPosition(targetPosition);
}

void AimHelper::JoystickAim(engine::Vec2 value) {
  if (!aimTarget) return;
  engine::Vec3 local = engine::Vec3(0, value.y, -value.x).Normalized() * aimAccuracy;
  aimTarget->transform().SetLocalPosition(local);
  target = aimTarget->transform().position();
}
