#pragma once
// A stickman's fighting: punches, and picking up, holding and dropping a weapon. This holds the state
// the body and the match flow read, the punch settings of the template, and the weapon hand-over; the
// strike itself and the shot come with the fight.
#include "engine/core/curve.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"

namespace engine {
class ConfigurableJoint;
class GameObject;
class Rigidbody;
}  // namespace engine

class AimHelper;
class CharacterInformation;
class Weapon;

class CharacterFighting : public engine::Component {
 public:
  engine::Ref<AimHelper> aimHelper;
  engine::Ref<Weapon> weapon;
  engine::Ref<engine::ConfigurableJoint> holdWeaponJoint;
  float rotationHoldForce = 500;
  float positionHoldForce = 100;
  engine::Ref<engine::Rigidbody> leftHand, rightHand, leftKnee;
  engine::Ref<engine::Rigidbody> torso;
  engine::Ref<engine::GameObject> holdPosition;
  engine::Ref<CharacterInformation> info;
  float sincePunch = 10;  // seconds since the last punch started
  bool stopHit = false;
  bool isSwinging = false;
  float punchForce = 0;
  float punchTime = 0.3f;
  engine::Curve punchCurve;  // over 0..1 of the strike
  bool hitLeft = false;
  bool hasWeapon = false;  // kept equal to "weapon is a live weapon"
  engine::Event<bool> OnWeaponChange;

  void PickupWeapon(Weapon* w, bool forcePick);
  void DropWeapon();

  void OnStart() override;
  void OnFrame() override;
};
