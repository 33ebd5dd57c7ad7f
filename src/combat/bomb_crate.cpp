#include "combat/bomb_crate.h"

#include "combat/explosion.h"
#include "engine/physics/collider.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/time/time.h"

namespace {

void Arm(BombCrate& crate) {
  if (!crate.explode) crate.explode = crate.gameObject()->GetComponentInChildren<Explosion>(true);
  if (Explosion* e = crate.explode.get()) {
    e->radius = BombCrate::kBlastRadius;
    e->damage = crate.damage;
  }
}

}  // namespace

void BombCrate::OnStart() {
  damage = 75;
  Arm(*this);
}

void BombCrate::OnFrame() {
  if (!autoExplode || blown_) return;
  explodeAfter -= engine::Time::Current().deltaTime();
  if (explodeAfter <= 0) Blow(nullptr);
}

void BombCrate::Blow(CharacterInformation* shooter) {
  if (blown_) return;
  blown_ = true;
  // Off first, so the blast (and any blast it sets off) does not find this crate again.
  for (engine::Collider* c : gameObject()->GetComponentsInChildren<engine::Collider>(true)) c->SetEnabled(false);
  if (!explode) Arm(*this);  // blown before its first frame
  if (Explosion* e = explode.get()) {
    e->SetDamager(shooter, damage);
    e->transform().SetParent(nullptr);
    e->Explode();
    scene().Destroy(e->gameObject(), kExplosionLife);
  }
  scene().Destroy(gameObject());
}
