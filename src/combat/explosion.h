#pragma once
// A blast: pushes every rigid body in a sphere, damages stickman parts with a linear falloff from the
// centre, sets off crates it reaches, kicks the camera, and removes itself 5 seconds later. A child of
// a crate or grenade template, detached when it goes off.
//
// Template loader "Explosion": radius, force, damage, particle (path to a ParticleSystem, "" = this
// object), source (path to an AudioSource, "" = this object).
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"

namespace engine {
class AudioSource;
class ParticleSystem;
class Rigidbody;
}  // namespace engine

class CharacterInformation;

class Explosion : public engine::Component {
 public:
  engine::Ref<CharacterInformation> damager;  // credited with the damage; may be empty
  engine::Ref<engine::ParticleSystem> particle;
  engine::Ref<engine::AudioSource> source;
  float radius = 6;
  float force = 600;
  float damage = 0;

  static constexpr float kLife = 5;  // seconds the object stays after going off
  static constexpr float kUpwardsModifier = 1;
  static constexpr float kCameraKick = 4;

  void SetDamager(CharacterInformation* info, float damage);
  // Goes off once; later calls do nothing.
  void Explode();
  bool exploded() const { return exploded_; }
  // Game time of the latest blast in a scene, or a large negative number: the report leaves the
  // bodies' speed out for a moment after one.
  static double LastExplosionTime(const engine::Scene& scene);

  // The impulse strength a body of `mass` gets: clamp(mass / 500, 0.01, 1) * force.
  float ImpulseFor(float mass) const;
  // Damage for a part at distance d: damage * (radius - d) / radius (negative beyond the radius).
  float DamageAt(float d) const;

 private:
  void Push(engine::Rigidbody& body);
  bool exploded_ = false;
};
