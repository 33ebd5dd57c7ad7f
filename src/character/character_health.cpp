#include "character/character_health.h"

#include "character/character_information.h"
#include "character/show_damage.h"
#include "combat/character_fighting.h"
#include "control/controller.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"
#include "engine/ui/sprite.h"
#include "game/game.h"
#include "progress/daily_mission_controller.h"

namespace {

// Hits at least this strong (kill zones, the debug key) ignore the cool-down.
constexpr float kUnstoppableDamage = 500;
constexpr float kHitCooldown = 0.1f;
constexpr float kSpawnGrace = 0.5f;
// A death this soon after an enemy's hit is that enemy's kill, even without an attacker.
constexpr float kKillCreditWindow = 5;

bool IsHumanPlayer(const CharacterInformation* who) {
  if (!who || !Game::instance) return false;
  Controller* pc = Game::instance->playerController.get();
  return pc && pc->info.get() == who;
}

}  // namespace

void CharacterHealth::OnFrame() {
  float dt = engine::Time::Current().deltaTime();
  sinceSpawn += dt;
  sinceDamage += dt;
  sinceLastEnemyAttack += dt;
}

const char* DamageCauseName(DamageCause cause) {
  switch (cause) {
    case DamageCause::Fall: return "fall";
    case DamageCause::Punch: return "punch";
    case DamageCause::Weapon: return "weapon";
    case DamageCause::Explosion: return "explosion";
    case DamageCause::Laser: return "laser";
  }
  return "punch";
}

bool CharacterHealth::AcceptsDamage(float damage) const {
  const CharacterInformation* hub = info.get();
  // !(damage > 0) also turns away a NaN, which would otherwise leave the stickman unkillable.
  if (sinceSpawn < kSpawnGrace || !(damage > 0) || !hub || !hub->isAlive) return false;
  if (damage < kUnstoppableDamage && sinceDamage <= kHitCooldown) return false;
  return CanTakeDamage && !EndingGame;
}

void CharacterHealth::TakeDamage(float damage, CharacterInformation* attacker, bool isHeadShot, DamageCause cause) {
  if (!AcceptsDamage(damage)) return;
  CharacterInformation* hub = info.get();

  if (IsHumanPlayer(attacker)) {
    if (DailyMissionController* missions = Game::instance->dailyMission.get()) {
      missions->AddMissionProgress(MissionType::DealDamage, damage);
      if (isHeadShot) missions->AddMissionProgress(MissionType::Headshot, 1);
    }
  }

  hub->ShowHit();
  sinceDamage = 0;
  hub->PlayGetHit();

  if (attacker) {
    sinceLastEnemyAttack = 0;
    lastEnemyAttack = attacker;
  }

  if (isHeadShot) {
    damage *= headshotMultiplier;
    if (attacker) attacker->headShots += 1;
  }

  if (!hub->isDemo) {
    float lost = damage * damageReduceMultiplier;
    currentHealth -= lost;
    if (attacker && attacker != hub) attacker->damageDealt += lost;
    if (Game::instance) {
      if (ShowDamage* display = Game::instance->damageDisplay.get()) {
        engine::GameObject* head = hub->headTransform.get();
        engine::Vec3 at = head ? head->transform().position() : hub->transform().position();
        display->OnTakeDamage(lost, isHeadShot, at);
      }
    }
  }

  ShowHealthBar();

  if (currentHealth <= 0) {
    deathCause = cause;
    Die(attacker);
  }

  // Listeners see the kill first, then the hit that caused it.
  OnStickmanTakeDamage.Invoke(attacker, damage);
}

void CharacterHealth::Die(CharacterInformation* attacker) {
  CharacterInformation* hub = info.get();
  if (hub) {
    hub->PlayDie();
    hub->isAlive = false;
  }
  if (CharacterFighting* f = fighting.get()) f->DropWeapon();

  CharacterInformation* killer = nullptr;
  if (attacker) {
    killer = attacker;
  } else if (CharacterInformation* last = lastEnemyAttack.get(); last && sinceLastEnemyAttack < kKillCreditWindow) {
    killer = last;
  }
  // Blowing yourself up is no kill to your name.
  if (killer && killer != hub) killer->kills += 1;
  OnStickmanDie.Invoke(hub, killer);
}

void CharacterHealth::Respawn(float newHealth) {
  sinceLastEnemyAttack = 0;
  lastEnemyAttack.reset();
  if (CharacterInformation* hub = info.get()) hub->isAlive = true;
  // 0, -1 (the revive) and NaN all mean "full health at the current maximum".
  if (newHealth > 0)
    maxHealth = newHealth;
  else
    newHealth = maxHealth;
  currentHealth = newHealth;
  sinceSpawn = 0;
  sinceDamage = 0;
  if (CharacterInformation* hub = info.get()) hub->isFallen = 0;
  ShowHealthBar();
}

void CharacterHealth::HealStickman() {
  currentHealth = maxHealth;
  ShowHealthBar();
}

void CharacterHealth::ShowHealthBar() {
  engine::UISprite* bar = sprHealthBar.get();
  if (!bar) return;
  // A maximum of 0 would divide to NaN or infinity; show the bar empty then.
  bar->SetFillAmount(maxHealth > 0 ? currentHealth / maxHealth : 0.0f);
}

DamageInfomation::DamageInfomation(CharacterInformation* a) : attacker(a) {}
