#pragma once
// A hittable body part: every hit on the stickman arrives through TakeDamage here. It also kills the
// stickman on touching a "KillOnTouch" bound and grabs a free weapon it bumps into.
#include <string>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"

namespace engine {
class Rigidbody;
}

class CharacterFighting;
class CharacterHealth;
class CharacterInformation;

class CharacterPart : public engine::Component {
 public:
  engine::Ref<CharacterFighting> fighting;
  engine::Ref<engine::Rigidbody> rig;
  engine::Ref<CharacterHealth> health;
  bool isHead = false;

  static constexpr float kKillZoneDamage = 1000;

  // attacker may be null (damage without an author); force is an impulse on this part.
  void TakeDamage(float damage, CharacterInformation* attacker, engine::Vec3 force);
  // The fall-out burst angle (degrees about x) for a kill bound by name; false for other names.
  static bool FalloutAngle(const std::string& boundName, float& degrees);

  void OnStart() override;
  void OnContactBegin(const engine::Collision& c) override;

 private:
  void FindReferences();
};
