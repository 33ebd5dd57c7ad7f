#pragma once
// A grenade: flies under gravity from its launch, bounces, and explodes through its Explosion child on
// a stickman at once, or on static geometry once bounceCount is used up. A kill zone swallows it.
//
// Template loader "Grenade": the Bullet fields, bounceCount and explode (path to the Explosion child).
#include "combat/bullet.h"

class Explosion;

class Grenade : public Bullet {
 public:
  int bounceCount = 2;
  engine::Ref<Explosion> explode;

  static constexpr float kExplosionLife = 4;  // seconds the detached explosion is kept

  // The explosion gets the grenade's damage and shooter, goes off where the grenade is, and the
  // grenade is removed. Once.
  void Boom();

  void OnPhysicsStep() override {}  // no steering: gravity and bounces
  void OnContactBegin(const engine::Collision& c) override;
};
