#pragma once
// A ricochet: it bounces off what it touches, keeps its speed, and is removed at the contact that
// brings bounceCount to 0 (doing no damage then, even on a stickman).
//
// Template loader "BounceBullet": the Bullet fields and bounceCount.
#include "combat/bullet.h"

class BounceBullet : public Bullet {
 public:
  int bounceCount = 3;

  void OnPhysicsStep() override {}  // no steering: contacts turn it
  void OnAfterFrame() override;     // velocity back to speed, in the direction it now has; the trail
  void OnContactBegin(const engine::Collision& c) override;
};
