#pragma once
// A stickman's fighting: physics punches (a limb driven along the aim by a force curve; its contacts
// hit through CharacterPunch), shots of a held weapon, and picking up, holding and dropping weapons.
// Controllers attack only through Attack() and aim only by moving the AimHelper's target.
#include "engine/core/curve.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"

namespace engine {
class ConfigurableJoint;
class GameObject;
class Rigidbody;
}  // namespace engine

class AimHelper;
class CharacterInformation;
class CharacterPunch;
class Weapon;

class CharacterFighting : public engine::Component {
 public:
  engine::Ref<AimHelper> aimHelper;
  engine::Ref<Weapon> weapon;
  engine::Ref<engine::ConfigurableJoint> holdWeaponJoint;
  float rotationHoldForce = 500;
  float positionHoldForce = 100;
  engine::Ref<engine::Rigidbody> leftHand, rightHand, leftKnee;
  engine::Ref<engine::Rigidbody> torso;  // pushed along with every strike; its layer goes to held weapons
  engine::Ref<CharacterPunch> leftHandPunch, rightHandPunch, leftKneePunch;
  engine::Ref<engine::GameObject> holdPosition;
  engine::Ref<CharacterInformation> info;
  float sincePunch = 10;  // seconds since the last strike began or was stopped by a wall
  bool stopHit = false;
  bool isSwinging = false;
  float punchForce = 0;
  float punchTime = 0.3f;
  engine::Curve punchCurve;  // over 0..1 of the strike
  bool hitLeft = false;      // the next hand strike is the left one; right first
  bool hasWeapon = false;    // kept equal to "weapon is a live weapon"
  engine::Event<bool> OnWeaponChange;

  // The strike's balance; template values, these are the defaults.
  float punchWait = 0.5f;       // least seconds between the starts of two strikes
  float kneeMultiplier = 3;     // force of a knee strike, times punchForce
  float handMultiplier = 1.5f;  // force of a hand strike, times punchForce

  static constexpr float kAirborneAfter = 0.3f;   // seconds off the ground that make a knee strike
  static constexpr float kJumpKneeWindow = 0.4f;  // ... as does a jump this recent
  static constexpr float kTorsoShare = 0.03f;     // of the limb's push, given to the torso
  static constexpr float kLimbDamping = 0.9f;     // the limb's velocity kept per strike step
  static constexpr float kDropIgnoreSeconds = 3;  // a dropped weapon ignores its former holder this long
  static constexpr float kLooseWeaponScale = 1.25f;

  // Shoots with a held weapon, else punches; a kick of the camera when it did either.
  void Attack();
  bool DoPunch();
  bool DoShoot();
  void PickupWeapon(Weapon* w, bool forcePick);
  void DropWeapon();
  // Puts the weapon (its object and the object of every collider in its list) on `layer`.
  static void SetWeaponLayer(int layer, Weapon* w);

  void OnCreate() override;
  void OnStart() override;
  void OnPhysicsStep() override;
  void OnFrame() override;
  void OnDisabled() override;

 private:
  void FindReferences();
  void HoldWeaponPosition(engine::Rigidbody& body, engine::Vec3 position, float gain);
  void HoldWeaponRotation(engine::Rigidbody& body, engine::Vec3 direction, float gain);
  engine::ConfigurableJoint* AttachHand(engine::Rigidbody& hand, engine::Rigidbody& weaponBody);
  engine::Routine DoPunch(engine::Ref<engine::Rigidbody> rig, float multiplier, float timeToPunch, engine::Curve curve,
                          engine::Ref<CharacterPunch> punchPart);
  // Runs on the weapon, so it outlives the former holder: the weapon goes back to layer 0 after `delay`.
  static engine::Routine FalseIgnorer(float delay, engine::Ref<Weapon> w);
};
