#include "combat/bullet.h"

#include <cmath>

#include "character/character_information.h"
#include "character/character_part.h"
#include "combat/bomb_crate.h"
#include "combat/weapon.h"
#include "engine/app/engine.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace {

void SetLayerDeep(engine::GameObject* o, int layer) {
  o->SetLayer(layer);
  for (engine::Transform* ch : o->transform().children()) SetLayerDeep(ch->gameObject(), layer);
}

}  // namespace

void Bullet::OnCreate() {
  if (!body) body = GetComponent<engine::Rigidbody>();
  if (!trail) trail = GetComponent<engine::LineRenderer>();
}

engine::Vec3 Bullet::Forward() const { return transform().forward(); }

void Bullet::SetBullet(float dmg, CharacterInformation* who) {
  if (!body) body = GetComponent<engine::Rigidbody>();
  if (who && who->mainRig) SetLayerDeep(gameObject(), who->mainRig->gameObject()->layer());
  shooter = who;

  engine::Vec3 p = transform().position();
  p.x = 0;
  // Flatten the forward axis into the plane x = 0. A muzzle pointing straight across the plane has no
  // in-plane part: its up axis is then in the plane and stands in, so the shot still flies in the arena.
  engine::Vec3 f = transform().forward();
  engine::Vec3 flat(0, f.y, f.z);
  if (flat.SqrLength() < 1e-8f) {
    engine::Vec3 u = transform().up();
    flat = engine::Vec3(0, u.y, u.z);
    if (flat.SqrLength() < 1e-8f) flat = engine::Vec3::Forward();
  }
  flat = flat.Normalized();
  // Up as the hint keeps the right axis across the plane; a shot straight up or down needs another.
  engine::Vec3 hint = std::fabs(flat.y) > 0.999f ? engine::Vec3::Forward() : engine::Vec3::Up();
  engine::Quat q = engine::Quat::LookRotation(flat, hint);

  if (body) {
    body->SetPosition(p);
    body->SetRotation(q);
  } else {
    transform().SetPositionAndRotation(p, q);
  }
  damage = dmg;
  moveDirection = Forward();
  if (body) body->SetVelocity(moveDirection * speed);
}

void Bullet::OnPhysicsStep() {
  if (removed_ || !body) return;
  body->SetVelocity(Forward() * speed);
}

void Bullet::OnAfterFrame() { DrawTrail(); }

void Bullet::DrawTrail() {
  engine::LineRenderer* line = trail.get();
  if (!line || !(trailLength > 0)) return;
  engine::Vec3 v = body ? body->velocity() : engine::Vec3{};
  engine::Vec3 back = v.SqrLength() > 1e-6f ? v.Normalized() : Forward();
  engine::Vec3 p = transform().position();
  line->useWorldSpace = true;
  line->SetPositionCount(2);
  line->SetPosition(0, p - back * trailLength);
  line->SetPosition(1, p);
}

void Bullet::Remove() {
  if (removed_) return;
  removed_ = true;
  // Out of the simulation now, so a second step in this frame cannot touch anything else.
  if (body) body->SetEnabled(false);
  scene().Destroy(gameObject());
}

void Bullet::LeaveImpact(engine::Vec3 at) {
  engine::ParticleSystem* ps = hitpar.get();
  if (!ps) return;
  engine::GameObject* o = ps->gameObject();
  if (o == gameObject()) return;  // on the projectile itself it would go with it
  o->transform().SetParent(nullptr);
  o->transform().SetPosition(at);
  ps->Play();
  scene().Destroy(o, kHitparLife);
  hitpar.reset();
}

void Bullet::OnContactBegin(const engine::Collision& c) {
  if (removed_) return;
  engine::GameObject* other = c.gameObject();
  if (!other) return;
  if (other->CompareTag("KillOnTouch")) {
    Remove();
    return;
  }
  engine::Rigidbody* otherBody = c.otherRigidbody.get();
  if (otherBody) {
    if (otherBody->GetComponent<Weapon>()) {
      // Flies on: this step's bump is undone by the next step's steering, and the pair no longer
      // touches, so a heavy weapon cannot hold the shot up.
      if (engine::Engine* eng = engine::Engine::Current())
        eng->physics().IgnoreCollision(c.collider.get(), c.otherCollider.get());
      return;
    }
    if (auto* part = otherBody->GetComponent<CharacterPart>()) {
      part->TakeDamage(damage, shooter.get(), moveDirection * kPushPerHit, DamageCause::Weapon);
      Remove();
      return;
    }
    if (auto* crate = otherBody->GetComponent<BombCrate>()) {
      crate->Blow(shooter.get());
      Remove();
      return;
    }
  }
  engine::Vec3 at = transform().position();
  if (c.contactCount() > 0) {
    // On the surface that was hit: a contact found ahead of the shot in its sweep lies halfway across
    // the gap that is left.
    const engine::ContactPoint& p = c.GetContact(0);
    at = p.point - p.normal * (p.separation > 0 ? p.separation * 0.5f : 0.0f);
  }
  LeaveImpact(at);
  Remove();
}
