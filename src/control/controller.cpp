#include "control/controller.h"

#include <algorithm>

#include "character/character_health.h"
#include "character/character_information.h"
#include "character/character_movement.h"
#include "character/character_particles.h"
#include "character/character_rotation.h"
#include "character/character_step.h"
#include "character/jump_rule.h"
#include "combat/aim_helper.h"
#include "combat/character_fighting.h"
#include "control/game_joystick.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/game_object.h"
#include "game/game.h"
#include "game/tuning.h"
#include "progress/daily_mission_controller.h"
#include "progress/persisten_data.h"
#include "progress/storage.h"
#include "ui/ingame_ui.h"

using engine::Vec2;
using engine::Vec3;

namespace {

Vec3 BodyCentre(const CharacterInformation& c) { return c.mainRig ? c.mainRig->position() : c.transform().position(); }

// One less in a stock, never below zero (nor wrapped round from a damaged store's lowest int).
int Spend(int stock) { return std::max(0, SaturatingAdd(stock, -1)); }

}  // namespace

void Controller::SetControl(CharacterInformation* target, Game* g) {
  game = g;
  Unsubscribe();
  aimHelper = nullptr;
  fighting = nullptr;
  if (target) {
    AimHelper* aim = target->GetComponentInChildren<AimHelper>(true);
    aimHelper = aim ? aim : target->aimHelper.get();
    fighting = target->GetComponent<CharacterFighting>();
    if (!fighting) fighting = target->GetComponentInChildren<CharacterFighting>(true);
    if (fighting) {
      fighting->OnWeaponChange.Subscribe([this](bool armed) { ShowAttackIcon(armed); }, this);
      subscribed_ = fighting;
    }
  }
  info = target;
  step = target ? target->GetComponent<CharacterStep>() : nullptr;
  movement = target ? target->GetComponent<CharacterMovement>() : nullptr;
  rotation = target ? target->GetComponent<CharacterRotation>() : nullptr;
  if (target && target->crown) target->crown->SetActive(true);
  ShowAttackIcon(false);
}

void Controller::Unsubscribe() {
  if (subscribed_) subscribed_->OnWeaponChange.UnsubscribeOwner(this);
  subscribed_ = nullptr;
}

void Controller::OnDestroyed() { Unsubscribe(); }

void Controller::ShowController() {
  canControl = true;
  gameObject()->SetActive(true);
}

void Controller::HideController(bool selfHide) {
  if (selfHide) gameObject()->SetActive(false);
  holdAttack = false;
  canControl = false;
}

void Controller::Revive() {
  if (!info) return;
  if (auto* health = info->GetComponent<CharacterHealth>()) health->Respawn(-1);
  info->Immortal(Tuning::Current().immortalSeconds);
  ShowController();
}

void Controller::OnPhysicsStep() {
  if (!info || !info->isAlive || !canControl) return;
  AimAtNearestTarget();

  Vec2 v = moveJoystick ? moveJoystick->Value() : Vec2{};
  if (std::abs(v.x) > kRunThreshold) {
    if (step) step->PlayRunAnimation();
    // Pushing right runs towards screen right, which the body takes as a negative direction.
    if (movement) movement->Move(-v.x);
  } else if (step) {
    step->StopRunAnimation();
  }

  v = moveJoystick ? moveJoystick->Value() : Vec2{};
  if (v.y < kSitThreshold) {
    if (movement) movement->Sit();
  } else if (v.y > kJumpThreshold) {
    Jump();
  }

  if (holdAttack) Attack();
}

void Controller::AimAtNearestTarget() {
  if (!info || !aimHelper) return;
  const Vec3 self = BodyCentre(*info);
  CharacterInformation* nearest = nullptr;
  float best = kAimReach;
  if (game) {
    for (auto& p : game->players) {
      if (!p || p.get() == info.get() || !p->isAlive) continue;
      float d = (BodyCentre(*p) - self).Length();
      if (d < best) {  // strictly: a tie keeps the earlier entry
        best = d;
        nearest = p.get();
      }
    }
  }
  if (nearest) {
    if (aimHelper->aimTarget) aimHelper->aimTarget->transform().SetPosition(BodyCentre(*nearest));
    return;
  }
  Vec3 from = aimHelper->aimPosition ? aimHelper->aimPosition->transform().position()
                                     : aimHelper->transform().position();
  bool right = rotation && rotation->lookingRight;
  aimHelper->TargetAim(from + Vec3{0, 0, right ? -kAimAhead : kAimAhead});
}

void Controller::Jump() {
  if (!info || !info->isAlive || !canControl || !movement) return;
  JumpRule::Try(*info, *movement, JumpRule::OffWall::Push);
}

void Controller::Attack() {
  if (!info || !info->isAlive || !canControl || !fighting) return;
  // Counted for every try with a weapon in hand, also while it cools down.
  if (fighting->hasWeapon && game && game->dailyMission) game->dailyMission->AddMissionProgress(MissionType::Shoot, 1);
  fighting->Attack();
}

void Controller::UseHealthPowerUp() {
  if (!info || !info->isAlive || !canControl || PersistenData::HealPowerUps() < 1) return;
  UsePowerUp(static_cast<int>(PowerUpType::Heal));
}

void Controller::UseImmoPowerUp() {
  if (!info || !info->isAlive || !canControl || PersistenData::ImmoPowerUps() < 1) return;
  UsePowerUp(static_cast<int>(PowerUpType::Immortal));
}

void Controller::UseFreezePowerUp() {
  if (!info || !info->isAlive || !canControl || PersistenData::FreezePowerUps() < 1) return;
  UsePowerUp(static_cast<int>(PowerUpType::Freeze));
}

void Controller::UsePowerUp(int id) {
  if (!info) return;  // nothing is bound yet
  switch (static_cast<PowerUpType>(id)) {
    case PowerUpType::Freeze:
      PersistenData::SetFreezePowerUps(Spend(PersistenData::FreezePowerUps()));
      if (worldFreezeCoro) worldFreezeCoro.Stop();
      freezeCaster_ = info;
      worldFreezeCoro = StartRoutine(coroWorldFreeze(Tuning::Current().freezeSeconds, info));
      break;
    case PowerUpType::Immortal:
      PersistenData::SetImmoPowerUps(Spend(PersistenData::ImmoPowerUps()));
      info->Immortal(Tuning::Current().immortalSeconds);
      break;
    case PowerUpType::Heal:
      PersistenData::SetHealPowerUps(Spend(PersistenData::HealPowerUps()));
      info->Heal();
      break;
    default: break;
  }
  if (game && game->ingameUI) game->ingameUI->ShowPowerUpCount();
}

engine::Routine Controller::coroWorldFreeze(float duration, engine::Ref<CharacterInformation> caster) {
  if (game) {
    for (auto& p : game->players) {
      if (!p || p.get() == caster.get()) continue;
      if (auto* fx = p->GetComponent<CharacterParticles>()) fx->PlayFreezeEffect(BodyCentre(*p));
      p->Freeze(true);
    }
  }
  freezing_ = true;
  co_await engine::Wait(duration);
  freezing_ = false;
  ThawAllBut(caster.get());
}

void Controller::ThawAllBut(const CharacterInformation* caster) {
  // While the match flow holds everyone still (the revive offer, a wave change, the pre-game) it
  // thaws them itself, at its own time: a freeze ending or cut short by a pause meanwhile must not.
  if (!game || !caster || !caster->isAlive || game->HoldsPlayers()) return;
  for (auto& p : game->players) {  // read again: a stickman may have gone meanwhile
    if (!p || p.get() == caster) continue;
    p->DeFreeze();
  }
}

void Controller::OnDisabled() {
  // A pause hides the overlay, which ends the routine before its thaw: without this the others
  // would stay frozen until the match next thaws everyone, in an adventure level for good.
  // (The scene has stopped the routine already.)
  if (!freezing_) return;
  freezing_ = false;
  worldFreezeCoro.Stop();
  ThawAllBut(freezeCaster_.get());
}

void Controller::ShowAttackIcon(bool hasWeapon) {
  if (punchIcon) punchIcon->SetActive(!hasWeapon);
  if (shootIcon) shootIcon->SetActive(hasWeapon);
}
