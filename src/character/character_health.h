#pragma once
// Health of one stickman: every hit arrives here through TakeDamage, which applies the guards, the
// head-shot factor and the damage reduction, and announces damage and death.
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"

namespace engine {
class UISprite;
}

class CharacterInformation;
class CharacterFighting;

// What dealt a hit. A fall is a touch of a "KillOnTouch" bound. The match figures count deaths by it.
enum class DamageCause { Fall, Punch, Weapon, Explosion, Laser };
inline constexpr int kDamageCauses = 5;
// "fall", "punch", "weapon", "explosion", "laser".
const char* DamageCauseName(DamageCause cause);

class CharacterHealth : public engine::Component {
 public:
  float currentHealth = 0;
  float maxHealth = 100;
  float sinceSpawn = 0;
  float sinceDamage = 0;
  engine::Ref<CharacterInformation> info;
  engine::Ref<CharacterFighting> fighting;
  engine::Ref<engine::UISprite> sprHealthBar;
  bool CanTakeDamage = true;
  bool EndingGame = false;
  float headshotMultiplier = 1.8f;
  float damageReduceMultiplier = 1;
  float sinceLastEnemyAttack = 0;
  engine::Ref<CharacterInformation> lastEnemyAttack;
  DamageCause deathCause = DamageCause::Punch;  // what dealt the killing hit; read once it is dead
  // (attacker, damage): damage with the head-shot factor, before the reduction.
  engine::Event<CharacterInformation*, float> OnStickmanTakeDamage;
  // (victim, killer); killer may be null.
  engine::Event<CharacterInformation*, CharacterInformation*> OnStickmanDie;

  void TakeDamage(float damage, CharacterInformation* attacker, bool isHeadShot,
                  DamageCause cause = DamageCause::Punch);
  // Whether TakeDamage would take a hit of `damage` now (alive, past the spawn grace and the hit
  // cool-down, not immortal, the match not ending for this stickman).
  bool AcceptsDamage(float damage) const;
  void Die(CharacterInformation* attacker);
  void Respawn(float newHealth);
  void HealStickman();
  void SetMaxHealth(float value) { maxHealth = value; }
  void ShowHealthBar();

  void OnFrame() override;
};

// How much damage one enemy has dealt to a computer opponent.
struct DamageInfomation {
  engine::Ref<CharacterInformation> attacker;
  float totalDamage = 0;

  DamageInfomation() = default;
  explicit DamageInfomation(CharacterInformation* a);
  void Reset() { totalDamage = 0; }
};
