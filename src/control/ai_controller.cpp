/*
 * Drives one stickman from a per-frame callback: it settles on a target, decides on jumps, runs,
 * then aims and attacks, all through the stickman's sibling components. Damage events arrive
 * between frames and add up in a memory that the periodic look reads and clears, which can switch
 * the target. Both kinds of run pass through the edge probe, and the direction it allows is kept
 * in run_, where the later landing test for jumps reads it. RegisterEnemies has to supply the
 * opponents first, since with an empty list no target is found and the stickman just stands.
 */
#include "control/ai_controller.h"

#include <cmath>
#include <optional>

#include "character/character_information.h"
#include "character/character_movement.h"
#include "character/character_step.h"
#include "character/jump_rule.h"
#include "combat/aim_helper.h"
#include "combat/character_fighting.h"
#include "combat/weapon.h"
#include "control/edge_probe.h"
#include "control/weapon_search.h"
#include "engine/app/engine.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/time/time.h"

namespace {

// +1 for zero: facing forward is the choice when the two stand level.
float SignOrPlus(float v) { return v < 0 ? -1.0f : 1.0f; }

}  // namespace

void AIController::OnCreate() {
  if (!info) info = GetComponent<CharacterInformation>();
  if (!fighting) fighting = GetComponent<CharacterFighting>();
  if (!health) health = GetComponent<CharacterHealth>();
  if (!movement) movement = GetComponent<CharacterMovement>();
  if (!step) step = GetComponent<CharacterStep>();
  if (!aimHelper) aimHelper = info && info->aimHelper ? info->aimHelper.get() : GetComponentInChildren<AimHelper>(true);
  // The subscribed health is remembered apart from the public field, so a repeated call does not
  // count damage twice and OnDestroyed leaves the same event it joined, even if health is
  // reassigned.
  if (health && !subscribed_) {
    subscribed_ = health;
    health->OnStickmanTakeDamage.Subscribe(
        [this](CharacterInformation* attacker, float damage) { OnStickmanTakeDamage(attacker, damage); }, this);
  }
}

void AIController::OnDestroyed() {
  if (subscribed_) subscribed_->OnStickmanTakeDamage.UnsubscribeOwner(this);
  subscribed_ = nullptr;
}

engine::Random& AIController::Rng() { return random ? *random : scene().engine()->random(); }

int AIController::Draw() { return Rng().Range(0, 1000); }

bool AIController::Living(const CharacterInformation* c) { return c && c->isAlive; }

engine::Vec3 AIController::PositionOf(const CharacterInformation* c) {
  // A missing character yields the origin, so callers test the target first; otherwise the aim
  // would swing to the world's centre.
  if (!c) return {};
  if (c->mainRig) return c->mainRig->position();
  return c->transform().position();
}

engine::Vec3 AIController::OwnPosition() const { return PositionOf(info.get()); }

bool AIController::armed() const { return fighting && fighting->hasWeapon; }

float AIController::playingRange() const { return armed() ? gunRange : punchRange; }

void AIController::RegisterEnemies(const std::vector<engine::Ref<CharacterInformation>>& inputList) {
  listEnemy = inputList;
  damageInfos.clear();
  damageInfos.reserve(inputList.size());
  for (const auto& e : inputList) damageInfos.emplace_back(e.get());
  const Tuning& tune = Tuning::Current();
  rangeDelta = Rng().Range(tune.computerBandLeast, tune.computerBandMost);
}

void AIController::OnStickmanTakeDamage(CharacterInformation* attacker, float damage) {
  if (!attacker) return;
  for (auto& d : damageInfos)
    if (d.attacker.get() == attacker) {
      d.totalDamage += damage;
      return;
    }
}

void AIController::OnFrame() {
  if (!info || info->freeze) return;
  const float dt = engine::Time::Current().deltaTime();
  // The frame that uses up the delay still returns, so acting starts one frame later. delayCheck
  // does not run down meanwhile, which puts the first damage look after both waits.
  if (startDelay > 0) {
    startDelay -= dt;
    return;
  }
  if (!info->isAlive) return;

  // Searched afresh each frame while unarmed, so a weapon that is taken or a nearer one is noticed
  // at once. Once armed the old target may linger, but the branch below ignores it.
  if (!armed()) targetWeapon = GetTargetWeapon();
  if (!Living(targetEnemy.get())) targetEnemy = GetNearestTargetEnemy();

  delayCheck -= dt;
  if (delayCheck <= 0) {
    delayCheck = Tuning::Current().computerCheckEvery;
    if (!info->isDemo) {
      // Turn on whoever hurt it most lately: the random pick otherwise ignores being shot in the back.
      CharacterInformation* worst = GetMostDamageEnemy();
      // Only a living attacker replaces the target; with no damage since the last look the current
      // one stays.
      if (Living(worst) && worst != info.get()) targetEnemy = worst;
    }
  }

  if (!Living(targetEnemy.get())) {
    if (step) step->StopRunAnimation();
    return;
  }

  const Tuning& tune = Tuning::Current();
  // The draw comes first in the condition, so it is consumed every frame, at a wall or not. The
  // chance is per frame: a setting of 5 would mean 5 in 1000.
  if (Draw() < tune.computerJumpPerMille || !(info->wallNormal == engine::Vec3::Zero())) AIJump();
  if (info->isDemo && Draw() < tune.demoJumpPerMille) AIJump();

  if (!specialTarget) {
    if (!armed() && targetWeapon) {
      ToTargetWeapon();
      if (targetWeapon) {
        const engine::Vec3 w = targetWeapon->transform().position();
        const engine::Vec3 self = OwnPosition();
        if (w.y > self.y && std::abs(w.z - self.z) < punchRange) AIJump();
      }
    } else {
      KeepRangeWithStickman();
    }
  }

  if (!Living(targetEnemy.get())) return;  // a jump or a step may have ended it
  const engine::Vec3 enemy = PositionOf(targetEnemy.get());
  AimTargetStickman(enemy);
  // Armed, it fires from inside its band. The second test also covers an armed stickman still
  // backing off: with an enemy 1.0 away and a punchRange of 1.2 it attacks although canAttack is
  // false.
  if (armed() && canAttack)
    AttackTargetStickman();
  else if (engine::Distance(enemy, OwnPosition()) < punchRange)
    AttackTargetStickman();
}

Weapon* AIController::GetTargetWeapon() const {
  return NearestLooseWeapon(OwnPosition(), Tuning::Current().computerWeaponReach);
}

CharacterInformation* AIController::GetNearestTargetEnemy() {
  std::vector<CharacterInformation*> living;
  for (const auto& e : listEnemy)
    if (e.get() != info.get() && Living(e.get())) living.push_back(e.get());
  if (living.empty()) return nullptr;
  // The upper bound is exclusive, so the index stays inside the list; the empty case has already
  // returned.
  return living[Rng().Range(0, static_cast<int>(living.size()))];
}

CharacterInformation* AIController::GetMostDamageEnemy() {
  CharacterInformation* worst = nullptr;
  float most = 0;
  for (const auto& d : damageInfos) {
    if (d.attacker.get() == info.get()) continue;
    if (d.totalDamage > most) {
      most = d.totalDamage;
      worst = d.attacker.get();
    }
  }
  for (auto& d : damageInfos)
    if (d.attacker.get() != info.get()) d.Reset();
  return worst;
}

bool AIController::Patient() const { return heldAtEdge_ > Tuning::Current().edgePatience; }

// Only an unbroken hold counts: a single free frame drops the time back to zero.
void AIController::Held(bool held) { heldAtEdge_ = held ? heldAtEdge_ + engine::Time::Current().deltaTime() : 0; }

void AIController::RunTowards(float direction) {
  // Stored before the wall check, because a jump from there tests its landing with this run.
  run_ = direction;
  if (step) step->PlayRunAnimation();
  if (movement) movement->Move(direction);
  CheckWallToJump(direction);
}

void AIController::ToTargetWeapon() {
  if (!targetWeapon || !info) return;
  const engine::Vec3 weapon = targetWeapon->transform().position();
  // Never off the arena for it: a gap on the way is jumped, a weapon at the very edge is left there.
  const float wish = SignOrPlus(weapon.z - OwnPosition().z);
  const EdgeProbe::Step run = EdgeProbe::Steer(*info, wish, weapon, Patient());
  // Patience was read before this update, so a hold that passes the limit changes the probe's
  // answer on the next frame.
  Held(run.direction != wish);
  if (run.jump) JumpNow();
  if (run.direction == 0) {
    if (step) step->StopRunAnimation();
    run_ = 0;
    return;
  }
  RunTowards(run.direction);
}

void AIController::KeepRangeWithStickman() {
  if (!targetEnemy) return;
  const engine::Vec3 enemy = PositionOf(targetEnemy.get());
  const engine::Vec3 self = OwnPosition();
  const float d = std::abs(enemy.z - self.z);
  float m = 1;
  // Shortly after a punch an unarmed stickman's band doubles, so it steps back before closing in
  // again.
  if (!armed() && fighting && fighting->sincePunch < Tuning::Current().computerPunchBackOff) m = 2;
  const float range = playingRange();
  float dir = 0;
  // With gunRange 5 and rangeDelta 0.3 it backs off below 3.5, closes in above 6.5 and stands
  // between. Unarmed at punchRange 1.2 the limits are 0.84 and 1.56, or 1.68 and 3.12 while
  // doubled.
  if (d < range * (1 - rangeDelta) * m)
    dir = -1;
  else if (d > range * (1 + rangeDelta) * m)
    dir = 1;
  // Turns nearer or farther into a direction along z: enemy at 10, self at 8 and too close gives
  // -1 times +1, a run towards lower z.
  const float move = dir * SignOrPlus(enemy.z - self.z);
  // Off the arena is no way to keep a distance: at its edge it stands and fights instead, and a gap on
  // the way in is jumped. Elsewhere the run is the one chosen above.
  const EdgeProbe::Step run = info ? EdgeProbe::Steer(*info, move, dir > 0 ? std::optional(enemy) : std::nullopt,
                                                      Patient())
                                   : EdgeProbe::Step{move, false};
  // Only closing in builds up patience; being stopped while backing away resets it, since no jump
  // is wanted there.
  Held(dir > 0 && run.direction != move);
  if (run.jump) JumpNow();
  if (run.direction == 0) {
    if (step) step->StopRunAnimation();
    run_ = 0;
  } else {
    RunTowards(run.direction);
  }
  // Held at an edge it counts as inside its band.
  canAttack = move == 0 || run.direction != move;
}

void AIController::AimTargetStickman(engine::Vec3 target) {
  if (aimHelper) aimHelper->TargetAim(target);
}

void AIController::AttackTargetStickman() {
  if (Draw() < Tuning::Current().attackJumpPerMille) AIJump();
  if (fighting) fighting->Attack();
}

void AIController::CheckWallToJump(float) {
  if (info && info->sinceWall < Tuning::Current().computerWallMemory) AIJump();
}

void AIController::AIJump() {
  // Never a jump off the arena: the rules above jump at random and at walls, wherever it stands.
  if (info && !EdgeProbe::JumpLands(*info, run_)) return;
  JumpNow();
}

void AIController::JumpNow() {
  if (!info || !movement) return;
  // At most one jump in computerJumpEvery; otherwise the person's rule, except that off a wall the
  // opponent goes straight up instead of the person's wall jump.
  if (info->sinceJumped < Tuning::Current().computerJumpEvery) return;
  JumpRule::Try(*info, *movement, JumpRule::OffWall::StraightUp);
}
