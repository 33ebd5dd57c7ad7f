#pragma once
// An exploding crate: a loose box that blows when shot, hit by a blast or, when autoExplode is set,
// once its fuse runs out. Blowing switches its collider off, sets off its Explosion child and removes
// the crate.
//
// Template loader "BombCrate": auto (bool), explodeAfter (seconds, 0 or more), explode (path to the
// Explosion child; found among the children when left out).
#include "engine/core/ref.h"
#include "engine/scene/component.h"

class CharacterInformation;
class Explosion;

class BombCrate : public engine::Component {
 public:
  engine::Ref<Explosion> explode;
  float damage = 75;
  bool autoExplode = false;  // "auto" in the template
  float explodeAfter = 0;    // seconds of fuse left while autoExplode

  static constexpr float kBlastRadius = 6;
  static constexpr float kExplosionLife = 4;

  // shooter may be null. Once: a crate already blown ignores later calls.
  void Blow(CharacterInformation* shooter);
  bool blown() const { return blown_; }

  void OnStart() override;
  void OnFrame() override;

 private:
  bool blown_ = false;
};
