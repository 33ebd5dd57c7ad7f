/*
 * Aims the inherited beam from the turret through startRaycastPoint and damages the character part
 * it strikes each frame.
 */
#include "combat/laser_turret.h"

#include "character/character_part.h"
#include "engine/physics/collider.h"
#include "engine/scene/game_object.h"

engine::Vec3 LaserTurret::BeamDirection() const {
  if (!startRaycastPoint) return {};
  return startRaycastPoint->transform().position() - transform().position();
}

void LaserTurret::OnFrame() {
  // The cast comes first because it refreshes both hit and ray.
  if (!CastAndDraw() || !hit) return;
  engine::GameObject* obj = hit->gameObject.get();
  if (!obj) return;
  if (auto* part = obj->GetComponent<CharacterPart>())
    part->TakeDamage(kDamage, nullptr, ray.direction, DamageCause::Laser);
}
