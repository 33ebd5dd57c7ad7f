#pragma once
// The human player's controller, on the control overlay (stick, attack button, power-up buttons).
// Every physics step it turns the stick into running, crouching and jumping of the bound stickman,
// keeps the aim on the nearest living opponent and repeats the attack while the button is held.
// It acts only after SetControl has bound a stickman, and only while canControl is set.
#include "engine/core/ref.h"
#include "engine/scene/component.h"
#include "engine/scene/routine.h"

namespace engine {
class GameObject;
}

class AimHelper;
class CharacterFighting;
class CharacterInformation;
class CharacterMovement;
class CharacterRotation;
class CharacterStep;
class Game;
class GameJoystick;

class Controller : public engine::Component {
 public:
  engine::Ref<CharacterMovement> movement;
  engine::Ref<CharacterInformation> info;  // the human player's stickman; none until SetControl
  engine::Ref<CharacterStep> step;
  engine::Ref<CharacterRotation> rotation;
  engine::Ref<AimHelper> aimHelper;
  engine::Ref<CharacterFighting> fighting;
  bool holdAttack = false;
  engine::Ref<GameJoystick> moveJoystick;
  engine::RoutineHandle worldFreezeCoro;
  engine::Ref<Game> game;
  bool canControl = false;
  engine::Ref<engine::GameObject> punchIcon;  // shown while no weapon is held
  engine::Ref<engine::GameObject> shootIcon;  // shown while a weapon is held

  // Stick thresholds: run beyond |x| 0.1, sit below y -0.9, jump above y 0.5 (all strict).
  static constexpr float kRunThreshold = 0.1f;
  static constexpr float kSitThreshold = -0.9f;
  static constexpr float kJumpThreshold = 0.5f;
  static constexpr float kAimReach = 1000;  // farther opponents are not aimed at
  static constexpr float kAimAhead = 10;    // aim this far ahead without a target

  // Binds the stickman (finds its aim, fighting, step, movement and rotation), shows its crown and
  // the punch icon; does not change canControl.
  void SetControl(CharacterInformation* target, Game* game);
  // canControl on, overlay shown.
  void ShowController();
  // Overlay hidden when asked; attack and control cleared in every case.
  void HideController(bool selfHide);
  // Full health again, a few seconds of immortality (tuning's immortalSeconds), controls shown.
  void Revive();

  void OnHoldButtonAttack() { holdAttack = true; }
  void OnReleaseButtonAttack() { holdAttack = false; }
  void SimpleCallAttack() { Attack(); }
  void Attack();
  // A ground or wall jump (pushing off the wall), or the one air jump each of those grants: JumpRule.
  void Jump();

  // Each spends one stored power-up of its kind, when there is one and control is on.
  void UseHealthPowerUp();
  void UseImmoPowerUp();
  void UseFreezePowerUp();
  // Applies power-up `id` (PowerUpType) without checks; other ids change nothing.
  void UsePowerUp(int id);

  void ShowAttackIcon(bool hasWeapon);
  void AimAtNearestTarget();
  // Freezes every stickman of the match but the caster for `duration` game seconds.
  engine::Routine coroWorldFreeze(float duration, engine::Ref<CharacterInformation> caster);

  void OnPhysicsStep() override;
  // A freeze still running ends here with its thaw: its routine does not outlive the hidden overlay.
  void OnDisabled() override;
  void OnDestroyed() override;

 private:
  void Unsubscribe();
  void ThawAllBut(const CharacterInformation* caster);
  bool freezing_ = false;                           // worldFreezeCoro has frozen and not yet thawed
  engine::Ref<CharacterInformation> freezeCaster_;  // of that freeze
  engine::Ref<CharacterFighting> subscribed_;       // whose OnWeaponChange calls ShowAttackIcon
};
