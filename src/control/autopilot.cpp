#include "control/autopilot.h"

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "character/character_health.h"
#include "character/character_information.h"
#include "character/stickman_probe.h"
#include "combat/character_fighting.h"
#include "combat/weapon.h"
#include "control/controller.h"
#include "control/desktop_controls.h"
#include "control/edge_probe.h"
#include "control/game_joystick.h"
#include "control/weapon_search.h"
#include "engine/app/engine.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/time/time.h"
#include "game/game.h"
#include "game/tuning.h"
#include "ui/watch_video_continue.h"

using engine::Vec2;
using engine::Vec3;

namespace {

Vec3 BodyOf(const CharacterInformation& c) { return c.mainRig ? c.mainRig->position() : c.transform().position(); }

// Run direction along world z towards `to`; the stick's x is its negative (the controller runs with
// Move(-x)).
float Towards(float from, float to) { return to < from ? -1.0f : 1.0f; }

// Lying where it fell, not still coming down (a drop from the sky, one knocked flying).
bool Resting(const Weapon& w) {
  const engine::Rigidbody* body = w.body.get();
  return !body || body->isKinematic() || body->velocity().SqrLength() < 0.25f;
}

}  // namespace

Controller* Autopilot::PlayerController() const {
  Game* game = Game::instance;
  return game ? game->playerController.get() : nullptr;
}

void Autopilot::OnDisabled() { Release(); }

void Autopilot::Release() {
  if (Controller* ctrl = controlled_.get()) {
    if (holdingAttack) ctrl->OnReleaseButtonAttack();
    if (GameJoystick* stickWidget = ctrl->moveJoystick.get()) stickWidget->externalValue = {};
  }
  holdingAttack = false;
  stick = {};
}

void Autopilot::SetAttack(Controller& ctrl, bool hold) {
  // Read from the button itself: the match may have let go of it (pause, hidden controls).
  if (hold && !ctrl.holdAttack)
    ctrl.OnHoldButtonAttack();
  else if (!hold && ctrl.holdAttack)
    ctrl.OnReleaseButtonAttack();
  holdingAttack = hold;
}

void Autopilot::Write(Controller& ctrl, Vec2 value) {
  stick = value;
  if (GameJoystick* stickWidget = ctrl.moveJoystick.get()) stickWidget->externalValue = value;
}

// As far as the arena goes, past the ones it gave up on.
Weapon* Autopilot::LooseWeaponToChase(Vec3 from) const {
  return NearestLooseWeapon(from, std::numeric_limits<float>::infinity(), givenUp_);
}

void Autopilot::OnFrame() {
  const float dt = engine::Time::Current().deltaTime();
  sinceJump_ += dt;
  sinceHeal_ += dt;
  sinceFreeze_ += dt;
  AnswerReviveOffer();

  Controller* ctrl = PlayerController();
  if (ctrl != controlled_.get()) {
    Release();
    controlled_ = ctrl;
  }
  if (!ctrl) return;
  // The keyboard and mouse would write the same stick: they stay off while the autopilot plays.
  if (!desktop_) desktop_ = ctrl->GetComponent<DesktopControls>();
  if (desktop_ && desktop_->enabled()) desktop_->SetEnabled(false);

  CharacterInformation* me = ctrl->info.get();
  if (!me || !me->isAlive) {
    SetAttack(*ctrl, false);
    Write(*ctrl, {});
    return;
  }
  Play(*ctrl, *me);
}

void Autopilot::Play(Controller& ctrl, CharacterInformation& me) {
  Game* game = Game::instance;
  // Time since its last hit on anyone; a new stickman (the next match) starts afresh.
  if (&me != hitter_.get() || me.damageDealt < damageSeen_) {
    hitter_ = &me;
    damageSeen_ = me.damageDealt;
    sinceHit_ = 0;
  }
  if (me.damageDealt > damageSeen_) {
    damageSeen_ = me.damageDealt;
    sinceHit_ = 0;
  }
  sinceHit_ += engine::Time::Current().deltaTime();
  const Tuning& tune = Tuning::Current();
  const Vec3 self = BodyOf(me);
  auto* fighting = me.GetComponent<CharacterFighting>();
  const bool armed = fighting && fighting->hasWeapon;

  // The nearest living opponent, and how many are close.
  CharacterInformation* enemy = nullptr;
  float enemyDistance = 1e30f;
  int near = 0;
  if (game)
    for (const auto& p : game->players) {
      CharacterInformation* other = p.get();
      if (!other || other == &me || !other->isAlive) continue;
      const float d = engine::Distance(BodyOf(*other), self);
      if (d < freezeNear) ++near;
      if (d < enemyDistance) {
        enemyDistance = d;
        enemy = other;
      }
    }

  float run = 0;
  std::optional<Vec3> goal;  // what a run goes for; none when it backs away
  bool jump = false;
  bool attack = false;
  Weapon* weapon = armed ? nullptr : LooseWeaponToChase(self);
  // A weapon it cannot get to (on a ledge with no way up from below) is left for others.
  if (weapon != chased_.get()) {
    chased_ = weapon;
    sinceChase_ = 0;
  } else if (weapon && (sinceChase_ += engine::Time::Current().deltaTime()) > giveUpAfter) {
    std::erase_if(givenUp_, [](const engine::Ref<Weapon>& g) { return !g || g->owner; });
    givenUp_.push_back(weapon);
    chased_ = nullptr;
    weapon = LooseWeaponToChase(self);
  }
  if (weapon) {
    const Vec3 w = weapon->transform().position();
    run = Towards(self.z, w.z);
    goal = w;
    // Up onto the ledge it lies on; the second push of the stick is the air jump. One still falling
    // is waited for: leaping at it in the air lands wherever the catch happens, often in a gap.
    if (w.y > self.y + 0.6f && std::abs(w.z - self.z) < 2.5f && Resting(*weapon)) jump = true;
    // An opponent in the way gets struck on the run.
    if (enemy && enemyDistance < punchReach) attack = true;
  } else if (enemy) {
    const Vec3 e = BodyOf(*enemy);
    const float d = std::abs(e.z - self.z);
    const float toward = Towards(self.z, e.z);
    // Shooting from where it stands that long without a hit (a ledge between, shots that miss):
    // it goes in close instead.
    const bool stalled = sinceHit_ > closeInAfter;
    if (armed && !stalled) {
      if (d < gunRange * (1 - gunBand)) {
        run = -toward;
      } else if (d > gunRange * (1 + gunBand)) {
        run = toward;
        goal = e;
      }
      attack = d < fireReach && std::abs(e.y - self.y) < 3;
    } else if (armed) {
      run = toward;
      goal = e;
      attack = d < fireReach && std::abs(e.y - self.y) < 3;
    } else {
      // Close in to striking distance; a step back only when right on top of it.
      if (d > punchReach * 0.7f) {
        run = toward;
        goal = e;
      }
      attack = enemyDistance < punchReach;
    }
    // Up to one that stands above; one that is only jumping comes down again.
    if (e.y > self.y + 1.5f && d < 3 && enemy->isGrounded) jump = true;
  }
  // Never off the arena: at its edge it stands (and fights) instead, and a gap on the way is jumped;
  // held there long, it takes a jump that lands across, room to stop or not.
  const EdgeProbe::Step step = EdgeProbe::Steer(me, run, goal, heldAtEdge_ > tune.edgePatience);
  const bool held = goal && run != 0 && step.direction != run;
  heldAtEdge_ = held ? heldAtEdge_ + engine::Time::Current().deltaTime() : 0;
  // An opponent it cannot get to is shot at across the gap.
  if (held && armed && !weapon && enemy) attack = std::abs(BodyOf(*enemy).y - self.y) < 3;
  run = step.direction;
  if (run != 0 && me.sinceWall < wallMemory) jump = true;
  if (scene().engine()->random().Value() < jumpChance) jump = true;

  // One frame of stick-up is one jump; holding it would spend the air jump at once. A jump of its own
  // is one that lands on footing; the edge probe's jumps are planned to.
  const bool pushUp = sinceJump_ >= jumpEvery && (step.jump || (jump && EdgeProbe::JumpLands(me, run)));
  if (pushUp) sinceJump_ = 0;
  Write(ctrl, {-run, pushUp ? 1.0f : 0.0f});
  SetAttack(ctrl, attack);
  UsePowerUps(ctrl, me, near);
}

void Autopilot::UsePowerUps(Controller& ctrl, CharacterInformation& me, int opponentsNear) {
  auto* health = me.GetComponent<CharacterHealth>();
  if (sinceHeal_ >= healEvery && health && health->maxHealth > 0 &&
      health->currentHealth < health->maxHealth * healBelow) {
    sinceHeal_ = 0;
    const float before = health->currentHealth;
    ctrl.UseHealthPowerUp();
    // No heal left in stock: a few seconds untouchable instead.
    if (health->currentHealth <= before) ctrl.UseImmoPowerUp();
  }
  // Only on its feet: opponents frozen on top of a stickman that lies down pin it there.
  if (sinceFreeze_ >= freezeEvery && opponentsNear >= 2 && stickman_probe::IsUpright(me)) {
    sinceFreeze_ = 0;
    ctrl.UseFreezePowerUp();
  }
}

void Autopilot::AnswerReviveOffer() {
  WatchVideoContinue* offer = WatchVideoContinue::instance;
  const bool open = offer && offer->counting && (!offer->panel || offer->panel->activeInHierarchy());
  if (!open) {
    offerSeen_ = 0;
    return;
  }
  // The game stands still under an ad (the revive's video): the offer waits, and so does the answer.
  if (engine::Time::Current().timeScale == 0) return;
  offerSeen_ += engine::Time::Current().unscaledDeltaTime();
  Game* game = Game::instance;
  CharacterInformation* human = game && game->playerController ? game->playerController->info.get() : nullptr;
  // Every match has fresh stickmen: a stickman revived once is declined the next time.
  if (human && revived_.get() != human) {
    revived_ = human;
    WatchVideoContinue::Watch();
    return;
  }
  const bool declineShown = !offer->nothanksbutton || offer->nothanksbutton->activeInHierarchy();
  if (declineShown && offerSeen_ >= declineAfter) offer->NoThanks();
}
