#include "combat/character_fighting.h"

#include <cmath>

#include "character/camera_shake_controller.h"
#include "character/character_information.h"
#include "character/character_particles.h"
#include "character/character_stay_in_dimension.h"
#include "combat/aim_helper.h"
#include "combat/character_punch.h"
#include "combat/weapon.h"
#include "control/controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/time/time.h"
#include "game/game.h"
#include "progress/daily_mission_controller.h"

namespace {

constexpr float kHoldOffset = 0.5f;   // how far in front of the pivot a weapon is held
constexpr float kDropLift = 50;       // impulse up on a dropped weapon
constexpr float kDropLiftForce = 10;  // and a small continuous lift on top

engine::Rigidbody* BodyOf(Weapon* w) {
  if (!w) return nullptr;
  return w->body ? w->body.get() : w->GetComponent<engine::Rigidbody>();
}

CharacterPunch* PunchOn(const engine::Ref<engine::Rigidbody>& limb) {
  return limb ? limb->GetComponent<CharacterPunch>() : nullptr;
}

}  // namespace

void CharacterFighting::FindReferences() {
  if (!info) info = GetComponent<CharacterInformation>();
  if (!aimHelper) aimHelper = GetComponentInChildren<AimHelper>();
  if (!leftHandPunch) leftHandPunch = PunchOn(leftHand);
  if (!rightHandPunch) rightHandPunch = PunchOn(rightHand);
  if (!leftKneePunch) leftKneePunch = PunchOn(leftKnee);
}

void CharacterFighting::OnCreate() { FindReferences(); }

void CharacterFighting::OnStart() { FindReferences(); }

void CharacterFighting::OnPhysicsStep() { hasWeapon = static_cast<bool>(weapon); }

void CharacterFighting::OnFrame() {
  hasWeapon = static_cast<bool>(weapon);
  const float dt = engine::Time::Current().deltaTime();
  if (Weapon* w = weapon.get()) {
    engine::Rigidbody* body = BodyOf(w);
    AimHelper* aim = aimHelper.get();
    engine::GameObject* target = aim ? aim->aimTarget.get() : nullptr;
    engine::GameObject* pivot = aim ? aim->aimPosition.get() : nullptr;
    if (body && target && pivot) {
      // The side of the aim point along the frame the aim point is measured in: the weapon is held on
      // the side it points to, whichever way the body has turned.
      const engine::Transform& t = target->transform();
      const float side = t.localPosition().z >= 0 ? 1.0f : -1.0f;
      const engine::Vec3 forward = t.parent() ? t.parent()->forward() : transform().forward();
      const engine::Vec3 hold = pivot->transform().position() + forward * side * kHoldOffset;
      HoldWeaponPosition(*body, hold, positionHoldForce * dt);
      HoldWeaponRotation(*body, aim->Value(), rotationHoldForce * dt);
    }
  }
  sincePunch += dt;
}

void CharacterFighting::OnDisabled() {
  // Stopped routines never reach their end: clear what a running strike had set.
  stopHit = false;
  isSwinging = false;
  for (auto* p : {leftHandPunch.get(), rightHandPunch.get(), leftKneePunch.get()})
    if (p) p->isSetPunch = false;
}

void CharacterFighting::HoldWeaponPosition(engine::Rigidbody& body, engine::Vec3 position, float gain) {
  body.AddForce((position - body.position()) * gain, engine::ForceMode::Acceleration);
}

void CharacterFighting::HoldWeaponRotation(engine::Rigidbody& body, engine::Vec3 direction, float gain) {
  if (direction.SqrLength() < 1e-12f) return;
  // The weapon's right axis is its barrel.
  const engine::Vec3 barrel = body.transform().right();
  const engine::Vec3 axis = engine::Cross(barrel, direction);
  body.AddTorque(axis * engine::Angle(barrel, direction) * gain, engine::ForceMode::Acceleration);
}

void CharacterFighting::Attack() {
  const bool done = weapon ? DoShoot() : DoPunch();
  if (!done) return;
  AimHelper* aim = aimHelper.get();
  CameraShakeController* shake = CameraShakeController::Instance();
  if (!aim || !shake || !aim->aimTarget || !aim->aimPosition) return;
  const engine::Vec3 toAim = aim->aimTarget->transform().position() - aim->aimPosition->transform().position();
  shake->AddShake(toAim.Normalized() * -1.0f);
}

bool CharacterFighting::DoShoot() {
  Weapon* w = weapon.get();
  AimHelper* aim = aimHelper.get();
  if (!w) return false;
  const engine::Vec3 target = aim && aim->aimTarget ? aim->aimTarget->transform().position() : transform().position();
  return w->Shoot(target);
}

bool CharacterFighting::DoPunch() {
  if (sincePunch < punchWait) return false;
  FindReferences();
  CharacterInformation* hub = info.get();
  if (!hub) return false;
  if (hub->sinceGrounded > kAirborneAfter || hub->sinceJumped < kJumpKneeWindow) {
    if (!leftKnee) return false;
    StartRoutine(DoPunch(leftKnee, kneeMultiplier, punchTime, punchCurve, leftKneePunch));
    return true;
  }
  const engine::Ref<engine::Rigidbody>& hand = hitLeft ? leftHand : rightHand;
  if (!hand) return false;
  StartRoutine(DoPunch(hand, handMultiplier, punchTime, punchCurve, hitLeft ? leftHandPunch : rightHandPunch));
  hitLeft = !hitLeft;
  return true;
}

engine::Routine CharacterFighting::DoPunch(engine::Ref<engine::Rigidbody> rig, float multiplier, float timeToPunch,
                                           engine::Curve curve, engine::Ref<CharacterPunch> punchPart) {
  sincePunch = 0;
  float t = 0;
  if (punchPart) punchPart->isSetPunch = true;
  AimHelper* aim = aimHelper.get();
  if (rig && aim && aim->aimTarget)
    if (auto* particles = GetComponent<CharacterParticles>())
      particles->PlayPunchEffect(rig->position(), aim->aimTarget->transform().position());
  if (info) info->PlaySwing();

  bool swung = false;
  while (t < 1 && info && info->isAlive && !stopHit && rig) {
    co_await engine::NextPhysicsStep();
    if (!rig) break;
    if (!swung && curve.Evaluate(t) > 0) {
      swung = true;
      isSwinging = true;
    }
    const float dt = engine::Time::Current().fixedDeltaTime;
    // A strike of no length is over after one step.
    t = timeToPunch > 0 ? t + dt / timeToPunch : 1;
    const engine::Vec3 d = aimHelper ? aimHelper->Value().Normalized() : engine::Vec3{};
    const float k = dt * multiplier * punchForce * curve.Evaluate(t);
    rig->AddForce(d * k, engine::ForceMode::Acceleration);
    if (torso) torso->AddForce(d * (k * kTorsoShare), engine::ForceMode::Acceleration);
    rig->SetVelocity(rig->velocity() * kLimbDamping);
  }
  stopHit = false;
  isSwinging = false;
  if (punchPart) punchPart->isSetPunch = false;
}

void CharacterFighting::PickupWeapon(Weapon* w, bool forcePick) {
  if (!w) return;
  if (weapon) {
    if (!forcePick) return;
    DropWeapon();
  }
  FindReferences();
  CharacterInformation* hub = info.get();
  if (Game* game = Game::instance; game && hub && game->playerController && game->playerController->info.get() == hub)
    if (game->dailyMission) game->dailyMission->AddMissionProgress(MissionType::PickUpWeapon, 1);

  engine::GameObject* obj = w->gameObject();
  obj->transform().SetLocalScale(engine::Vec3::One());
  engine::Rigidbody* body = BodyOf(w);
  if (body) body->SetAngularDrag(20);
  if (hub) hub->PlayPickup();

  weapon = w;
  hasWeapon = true;
  w->owner = hub;
  if (holdPosition) {
    if (body)
      body->SetPosition(holdPosition->transform().position());
    else
      obj->transform().SetPosition(holdPosition->transform().position());
  }
  if (torso) SetWeaponLayer(torso->gameObject()->layer(), w);
  if (rightHand && body) holdWeaponJoint = AttachHand(*rightHand, *body);
  // The hand carries it now; the plane pin would fight the hold.
  if (auto* pin = w->GetComponent<CharacterStayInDimension>()) pin->SetEnabled(false);
  OnWeaponChange.Invoke(true);
}

engine::ConfigurableJoint* CharacterFighting::AttachHand(engine::Rigidbody& hand, engine::Rigidbody& weaponBody) {
  auto* joint = hand.gameObject()->AddComponent<engine::ConfigurableJoint>();
  joint->SetAnchor(hand.transform().InverseTransformPoint(weaponBody.position()));
  joint->SetLinearMotion(engine::JointMotion::Locked, engine::JointMotion::Locked, engine::JointMotion::Locked);
  joint->SetAngularMotion(engine::JointMotion::Free, engine::JointMotion::Free, engine::JointMotion::Free);
  joint->SetConnectedBody(&weaponBody);
  return joint;
}

void CharacterFighting::DropWeapon() {
  Weapon* w = weapon.get();
  if (!w) {
    weapon.reset();
    hasWeapon = false;
    return;
  }
  w->owner.reset();
  engine::Rigidbody* body = BodyOf(w);
  // No torque about world up here: it would turn the barrel out of the arena plane, and the plane pin
  // of a loose weapon keeps only its position.
  if (body) body->AddForce(engine::Vec3::Up() * kDropLiftForce, engine::ForceMode::Force);
  if (auto* pin = w->GetComponent<CharacterStayInDimension>()) pin->SetEnabled(true);
  w->StartRoutine(FalseIgnorer(kDropIgnoreSeconds, engine::Ref<Weapon>(w)));
  if (holdWeaponJoint) scene().Destroy(holdWeaponJoint.get());
  holdWeaponJoint.reset();
  if (body) {
    body->AddForce(engine::Vec3::Up() * kDropLift, engine::ForceMode::Impulse);
    // Spins in the arena plane at the body's spin limit. A huge angular push would do the same, but the
    // limit is applied before a step, so for that one step it would spin thousands of turns a second.
    body->SetAngularVelocity(engine::Vec3::Right() * body->maxAngularVelocity());
    body->SetAngularDrag(0);
  }
  w->gameObject()->transform().SetLocalScale(engine::Vec3::One() * kLooseWeaponScale);
  weapon.reset();
  hasWeapon = false;
  OnWeaponChange.Invoke(false);
}

engine::Routine CharacterFighting::FalseIgnorer(float delay, engine::Ref<Weapon> w) {
  const int heldLayer = w ? w->gameObject()->layer() : 0;
  co_await engine::Wait(delay);
  // Someone else may have taken it meanwhile: a held weapon keeps its holder's layer.
  if (w && !w->owner && w->gameObject()->layer() == heldLayer) SetWeaponLayer(0, w.get());
}

void CharacterFighting::SetWeaponLayer(int layer, Weapon* w) {
  if (!w) return;
  // Contacts filter by the body's object, so the weapon's own object goes along with its colliders.
  w->gameObject()->SetLayer(layer);
  for (auto& c : w->cols)
    if (c) c->gameObject()->SetLayer(layer);
}
