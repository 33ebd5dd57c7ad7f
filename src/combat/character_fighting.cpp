#include "combat/character_fighting.h"

#include "character/character_information.h"
#include "character/character_stay_in_dimension.h"
#include "combat/aim_helper.h"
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
void SetLayerDeep(engine::GameObject* obj, int layer) {
  obj->SetLayer(layer);
  for (int i = 0; i < obj->transform().childCount(); ++i)
    SetLayerDeep(obj->transform().GetChild(i)->gameObject(), layer);
}
}  // namespace

void CharacterFighting::OnStart() {
  if (!info) info = GetComponent<CharacterInformation>();
  if (!aimHelper) aimHelper = GetComponentInChildren<AimHelper>();
}

void CharacterFighting::OnFrame() {
  hasWeapon = static_cast<bool>(weapon);
  sincePunch += engine::Time::Current().deltaTime();
}

void CharacterFighting::PickupWeapon(Weapon* w, bool forcePick) {
  if (!w) return;
  if (weapon) {
    if (!forcePick) return;
    DropWeapon();
  }
  CharacterInformation* hub = info ? info.get() : GetComponent<CharacterInformation>();
  if (Game* game = Game::instance; game && game->playerController && hub &&
                                   game->playerController->info.get() == hub)
    if (game->dailyMission) game->dailyMission->AddMissionProgress(MissionType::PickUpWeapon, 1);

  engine::GameObject* obj = w->gameObject();
  obj->transform().SetLocalScale(engine::Vec3::One());
  engine::Rigidbody* body = w->body ? w->body.get() : obj->GetComponent<engine::Rigidbody>();
  if (body) body->SetAngularDrag(20);
  if (hub) hub->PlayPickup();

  weapon = w;
  hasWeapon = true;
  w->owner = hub;
  if (holdPosition) obj->transform().SetPosition(holdPosition->transform().position());
  if (torso) SetLayerDeep(obj, torso->gameObject()->layer());

  if (rightHand && body) {
    auto* joint = rightHand->gameObject()->AddComponent<engine::ConfigurableJoint>();
    joint->SetAnchor(rightHand->transform().InverseTransformPoint(obj->transform().position()));
    joint->SetLinearMotion(engine::JointMotion::Locked, engine::JointMotion::Locked, engine::JointMotion::Locked);
    joint->SetAngularMotion(engine::JointMotion::Free, engine::JointMotion::Free, engine::JointMotion::Free);
    joint->SetConnectedBody(body);
    holdWeaponJoint = joint;
  }
  // The hand carries it now; the plane pin would fight the hold.
  if (auto* pin = obj->GetComponent<CharacterStayInDimension>()) pin->SetEnabled(false);
  OnWeaponChange.Invoke(true);
}

void CharacterFighting::DropWeapon() {
  Weapon* w = weapon.get();
  if (!w) {
    weapon.reset();
    hasWeapon = false;
    return;
  }
  w->owner.reset();
  if (auto* pin = w->GetComponent<CharacterStayInDimension>()) pin->SetEnabled(true);
  if (holdWeaponJoint) scene().Destroy(holdWeaponJoint.get());
  holdWeaponJoint.reset();
  engine::Rigidbody* body = w->body ? w->body.get() : w->gameObject()->GetComponent<engine::Rigidbody>();
  if (body) {
    body->AddForce(engine::Vec3::Up() * 50, engine::ForceMode::Impulse);
    // Spins in the arena plane at the body's spin limit. A huge push would do the same but the limit
    // is applied before a step, so for one step it would spin thousands of turns a second.
    body->SetAngularVelocity(engine::Vec3::Right() * body->maxAngularVelocity());
    body->SetAngularDrag(0);
  }
  w->gameObject()->transform().SetLocalScale(engine::Vec3::One() * 1.25f);
  // The former holder cannot touch it for a while, so it is not grabbed straight back.
  engine::Ref<Weapon> dropped(w);
  Invoke("FalseIgnorer", 3, [dropped] {
    if (dropped && !dropped->owner) SetLayerDeep(dropped->gameObject(), 0);
  });
  weapon.reset();
  hasWeapon = false;
  OnWeaponChange.Invoke(false);
}
