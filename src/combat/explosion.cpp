/*
 * Sets off a one-shot blast around the object's position. Explode stamps the scene's last-blast
 * time, starts sound and particles, then walks the colliders within radius, pushing bodies,
 * hurting character parts and blowing crates. A crate's own blast runs nested inside that walk, so
 * radius, damage and damager must be set before Explode is called.
 */
#include "combat/explosion.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "character/camera_shake_controller.h"
#include "character/character_information.h"
#include "character/character_part.h"
#include "combat/bomb_crate.h"
#include "engine/app/engine.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "progress/persisten_data.h"

void Explosion::SetDamager(CharacterInformation* info, float dmg) {
  damager = info;
  damage = dmg;
}

float Explosion::ImpulseFor(float mass) const {
  if (!(mass > 0)) return 0;
  // Light bodies get a smaller impulse: mass 250 gives half of force, 500 or more all of it, 5 or
  // less one hundredth.
  return engine::Clamp(mass / 500.0f, 0.01f, 1.0f) * force;
}

float Explosion::DamageAt(float d) const {
  // Linear falloff from the centre: damage 75 and radius 6 give 50 at distance 2.
  if (!(radius > 0)) return 0;
  return damage * (radius - d) / radius;
}

void Explosion::Push(engine::Rigidbody& body) {
  if (body.isKinematic() || !body.inWorld()) return;
  body.AddExplosionForce(ImpulseFor(body.mass()), transform().position(), radius, kUpwardsModifier,
                         engine::ForceMode::Impulse);
}

namespace {
// Kept by the scene: a blast in one engine says nothing about another.
struct LastBlast {
  // Far in the past, so a scene without a blast yet does not seem to have just had one.
  double time = -1e9;
};
}  // namespace

double Explosion::LastExplosionTime(const engine::Scene& scene) { return scene.Registry<LastBlast>().time; }

void Explosion::Explode() {
  if (exploded_) return;
  // Set before any effects, so a chained blast that leads back here returns at once.
  exploded_ = true;
  engine::Engine* own = scene().engine();
  scene().Registry<LastBlast>().time = own ? own->time().time() : engine::Time::Current().time();
  if (PersistenData::Sound())
    if (auto* s = source.get()) s->Play();
  transform().SetParent(nullptr);
  scene().Destroy(gameObject(), kLife);
  if (auto* p = particle.get()) p->Play();

  if (engine::Engine* eng = own; eng && radius > 0) {
    const engine::Vec3 centre = transform().position();
    // Handles, not pointers: what a hit sets off (deaths, chained crates) may change the scene.
    std::vector<engine::Ref<engine::Collider>> hits;
    for (engine::Collider* c : eng->physics().OverlapSphere(centre, radius)) hits.emplace_back(c);
    // Only compared, never dereferenced, so an entry may outlive its body.
    std::vector<engine::Rigidbody*> pushed;
    for (auto& ref : hits) {
      engine::Collider* c = ref.get();
      if (!c) continue;
      engine::GameObject* obj = c->gameObject();
      // One push a body, however many of its colliders the sphere touches.
      if (engine::Rigidbody* rb = c->attachedRigidbody();
          rb && std::find(pushed.begin(), pushed.end(), rb) == pushed.end()) {
        pushed.push_back(rb);
        Push(*rb);
      }
      if (auto* part = obj->GetComponent<CharacterPart>(); part && damage > 0) {
        float d = engine::Distance(centre, part->transform().position());
        // No push is passed, as Push already handles the body's impulse.
        part->TakeDamage(DamageAt(d), damager.get(), engine::Vec3{}, DamageCause::Explosion);
      }
      BombCrate* crate = obj->GetComponent<BombCrate>();
      if (!crate)
        if (engine::Rigidbody* rb = c->attachedRigidbody()) crate = rb->GetComponent<BombCrate>();
      // Passing damager on credits chained blasts to the same character.
      if (crate) crate->Blow(damager.get());
    }
  }
  if (auto* cam = CameraShakeController::Instance()) cam->AddShake(engine::Vec3::Up() * kCameraKick);
}
