#include "combat/bounce_bullet.h"

#include "character/character_part.h"
#include "combat/bomb_crate.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/game_object.h"

namespace {

// The velocity this side had before the step that made the contact.
engine::Vec3 PreVelocity(const engine::Collision& c) {
  engine::Vec3 other = c.otherRigidbody ? c.otherRigidbody->velocity() : engine::Vec3{};
  return other - c.relativeVelocity;
}

// Mirrors v off the contact's surface when it was heading into it. Colliders combine bounciness by
// product, so a ricochet off a wall without bounciness of its own would otherwise just stop dead.
engine::Vec3 Reflect(const engine::Collision& c, engine::Vec3 v) {
  if (c.contactCount() == 0) return v;
  engine::Vec3 n = c.GetContact(0).normal;  // from the surface towards us
  float into = engine::Dot(v, n);
  return into < 0 ? v - n * (2 * into) : v;
}

}  // namespace

void BounceBullet::OnAfterFrame() {
  if (removed_ || !body) return;
  engine::Vec3 v = body->velocity();
  v.x = 0;
  engine::Vec3 dir = v.Normalized();
  if (dir.SqrLength() == 0) dir = moveDirection;  // stopped dead: go on the way it was launched
  body->SetVelocity(dir * speed);
  DrawTrail();
}

void BounceBullet::OnContactBegin(const engine::Collision& c) {
  if (removed_) return;
  bounceCount -= 1;
  if (bounceCount <= 0) {
    Remove();
    return;
  }
  engine::Vec3 before = PreVelocity(c);
  engine::Rigidbody* otherBody = c.otherRigidbody.get();
  if (otherBody) {
    if (auto* part = otherBody->GetComponent<CharacterPart>()) {
      part->TakeDamage(damage, shooter.get(), transform().forward() * kPushPerHit, DamageCause::Weapon);
      Remove();
      return;
    }
    if (auto* crate = otherBody->GetComponent<BombCrate>()) {
      crate->Blow(shooter.get());
      if (body) body->SetVelocity(before);  // the crate is gone: straight on
      return;
    }
  }
  if (body) body->SetVelocity(Reflect(c, before));
}
