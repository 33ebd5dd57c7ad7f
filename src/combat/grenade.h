#pragma once
// A grenade: flies under gravity from its launch, bounces, and explodes through its Explosion child on
// a stickman at once, or on static geometry once bounceCount is used up. A kill zone swallows it.
//
// Template loader "Grenade": the Bullet fields, bounceCount, explode (path to the Explosion child),
// bounciness, friction and minBounceSpeed (the bounce off whatever it touches, made in code).
#include "combat/bullet.h"

class Explosion;

class Grenade : public Bullet {
 public:
  int bounceCount = 2;
  engine::Ref<Explosion> explode;
  float bounciness = 0.5f;      // part of the speed into a surface it leaves with
  float friction = 0.2f;        // part of the speed along a surface it loses at a bounce
  float minBounceSpeed = 2.5f;  // units per second it leaves a surface with at least

  static constexpr float kExplosionLife = 4;  // seconds the detached explosion is kept

  // The explosion gets the grenade's damage and shooter, goes off where the grenade is, and the
  // grenade is removed. Once.
  void Boom();

  void OnPhysicsStep() override {}  // no steering: gravity and bounces
  void OnContactBegin(const engine::Collision& c) override;

 private:
  void Bounce(const engine::Collision& c, engine::Vec3 relative);
};
