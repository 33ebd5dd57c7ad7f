#pragma once
// A hittable body part: every hit on the stickman arrives through TakeDamage here. It also kills the
// stickman on touching a "KillOnTouch" bound and grabs a free weapon it bumps into.
#include <string>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "character/character_health.h"
#include "engine/scene/component.h"

namespace engine {
class Rigidbody;
}

class CharacterFighting;
class CharacterInformation;

class CharacterPart : public engine::Component {
 public:
  engine::Ref<CharacterFighting> fighting;
  engine::Ref<engine::Rigidbody> rig;
  engine::Ref<CharacterHealth> health;
  bool isHead = false;
  // Hits are written as big impulses (a bullet pushes 1500); on bodies of a few kilograms that would
  // throw a limb at hundreds of units a second. The push is scaled, and the speed it gives capped.
  float pushScale = 0.02f;
  float maxPushSpeed = 25;  // units per second of velocity change from one hit; 0: no cap

  static constexpr float kKillZoneDamage = 1000;

  // attacker may be null (damage without an author); force is the hit's push, applied as an impulse
  // scaled by pushScale and capped at maxPushSpeed. The damage effect sprays from the part along the
  // push, unless the stickman was already dead (a body shows no hits) or the hit is a beam's (it burns
  // every frame and shows its burn with its own end effect).
  void TakeDamage(float damage, CharacterInformation* attacker, engine::Vec3 force,
                  DamageCause cause = DamageCause::Punch);
  // The fall-out burst angle (degrees about x) for a kill bound by name; false for other names.
  static bool FalloutAngle(const std::string& boundName, float& degrees);
  // The impulse a push of `force` gives a body of `mass`.
  engine::Vec3 PushImpulse(engine::Vec3 force, float mass) const;

  void OnStart() override;
  void OnContactBegin(const engine::Collision& c) override;
  // A kill bound touched while the stickman could not be hurt (immortal, just spawned) kills it as
  // soon as it can be, if it still touches: nobody lives on a kill bound.
  void OnContactStay(const engine::Collision& c) override;

 private:
  void FindReferences();
  void PlayFallout(const engine::Collision& c, CharacterHealth& h) const;
  // A dead stickman that has reached a kill bound is out of the fight: its body stops there and
  // touches nothing more, or the bodies piling up on a bound would catch the living falling after
  // them and keep them alive out of sight. Unfreezing (a revive, the next release) brings it back.
  static void LeaveTheArena(CharacterInformation& hub);
};
