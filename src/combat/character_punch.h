#pragma once
// On each striking limb (both hands and the left knee): turns the limb's contacts during a strike into
// hits. A wall ends the strike; another stickman's part takes the damage and the push.
#include "engine/core/ref.h"
#include "engine/scene/component.h"

class AimHelper;
class CharacterFighting;
class CharacterInformation;

class CharacterPunch : public engine::Component {
 public:
  engine::Ref<AimHelper> aimHelper;
  engine::Ref<CharacterFighting> fighting;
  engine::Ref<CharacterInformation> info;
  float forceMultiplier = 1;  // scales the push of a hit
  float damage = 15;          // of a hit; template value
  bool isSetPunch = false;    // true while this limb is the one striking

  static constexpr float kMinHitSpeed = 5;   // relative speed below which a touch is no hit
  static constexpr float kHitWindow = 0.2f;  // a short strike hits only this early

  void OnCreate() override;
  void OnStart() override;
  void OnContactBegin(const engine::Collision& c) override;

 private:
  void FindReferences();
};
