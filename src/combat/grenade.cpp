#include "combat/grenade.h"

#include <algorithm>

#include "character/character_information.h"
#include "character/character_part.h"
#include "combat/bomb_crate.h"
#include "combat/explosion.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

void Grenade::Boom() {
  if (removed_) return;
  if (Explosion* e = explode.get()) {
    e->SetDamager(shooter.get(), damage);
    e->transform().SetParent(nullptr);
    e->Explode();
    scene().Destroy(e->gameObject(), kExplosionLife);
  }
  explode.reset();
  Remove();
}

void Grenade::OnContactBegin(const engine::Collision& c) {
  if (removed_) return;
  engine::GameObject* other = c.gameObject();
  if (!other) return;
  if (other->CompareTag("KillOnTouch")) {
    Remove();
    return;
  }
  bounceCount -= 1;
  engine::Rigidbody* otherBody = c.otherRigidbody.get();
  engine::Vec3 otherVel = otherBody ? otherBody->velocity() : engine::Vec3{};
  engine::Vec3 before = otherVel - c.relativeVelocity;
  if (otherBody) {
    if (otherBody->GetComponent<CharacterPart>()) {
      Boom();
      return;
    }
    if (auto* crate = otherBody->GetComponent<BombCrate>()) {
      crate->Blow(shooter.get());
      if (body) body->SetVelocity(before);  // the crate is gone: on its way
      return;
    }
  } else if (bounceCount <= 0) {
    Boom();
    return;
  }
  Bounce(c, before - otherVel);
}

void Grenade::Bounce(const engine::Collision& c, engine::Vec3 relative) {
  if (!body || c.contactCount() == 0) return;
  // Colliders combine bounciness by product, and arena geometry has none: the bounce is made here.
  // It leaves at minBounceSpeed at least, so a grenade never comes to rest on the floor unexploded.
  engine::Vec3 n = c.GetContact(0).normal;
  float into = engine::Dot(relative, n);
  if (into >= 0) return;
  engine::Vec3 along = relative - n * into;
  float out = std::max(-into * bounciness, minBounceSpeed);
  engine::Vec3 otherVel = c.otherRigidbody ? c.otherRigidbody->velocity() : engine::Vec3{};
  body->SetVelocity(otherVel + along * (1 - friction) + n * out);
}
