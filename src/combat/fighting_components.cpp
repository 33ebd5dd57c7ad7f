/*
 * Turns JSON template entries into fighting, aiming and punching components. Each loader adds its
 * component first and then hands the component's current numbers to the reader as fallbacks, so
 * those defaults are kept in the component classes and not repeated here. References to other
 * objects go through Link, which is given the component and the field to fill.
 * RegisterFightingComponents ties the loaders to their type names.
 */
#include "combat/fighting_components.h"

#include "character/body_components.h"
#include "combat/aim_helper.h"
#include "combat/character_fighting.h"
#include "combat/character_punch.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/template.h"

namespace {

using engine::BuildContext;
using engine::FieldReader;
using engine::GameObject;
using nlohmann::json;

constexpr float kMaxForce = 1e6f;

void LoadFighting(GameObject& obj, const json& d, BuildContext& ctx) {
  FieldReader r(obj, "CharacterFighting", d, ctx);
  auto* c = obj.AddComponent<CharacterFighting>();
  r.Link("leftHand", c, c->leftHand);
  r.Link("rightHand", c, c->rightHand);
  r.Link("leftKnee", c, c->leftKnee);
  r.Link("torso", c, c->torso);
  r.Link("holdPosition", c, c->holdPosition);
  // The fallback is the value the new component already holds: a punchForce of 2e6 exceeds
  // kMaxForce, so that value stays.
  c->punchForce = r.Within("punchForce", c->punchForce, 0, kMaxForce);
  c->punchTime = r.AtLeast("punchTime", c->punchTime, 0);
  // No fallback is passed here, so whatever Keys returns replaces the component's curve.
  c->punchCurve = r.Keys("punchCurve");
  c->rotationHoldForce = r.Within("rotationHoldForce", c->rotationHoldForce, 0, kMaxForce);
  c->positionHoldForce = r.Within("positionHoldForce", c->positionHoldForce, 0, kMaxForce);
  c->punchWait = r.AtLeast("punchWait", c->punchWait, 0);
  c->kneeMultiplier = r.Within("kneeMultiplier", c->kneeMultiplier, 0, 1000);
  c->handMultiplier = r.Within("handMultiplier", c->handMultiplier, 0, 1000);
  LinkCharacterInfo(r, c, c->info);
}

void LoadAim(GameObject& obj, const json& d, BuildContext& ctx) {
  FieldReader r(obj, "AimHelper", d, ctx);
  auto* c = obj.AddComponent<AimHelper>();
  r.Link("aimTarget", c, c->aimTarget);
  r.Link("aimPosition", c, c->aimPosition);
  c->aimAccuracy = r.Within("aimAccuracy", c->aimAccuracy, 0, 1000);
}

void LoadPunch(GameObject& obj, const json& d, BuildContext& ctx) {
  FieldReader r(obj, "CharacterPunch", d, ctx);
  auto* c = obj.AddComponent<CharacterPunch>();
  r.Link("aimHelper", c, c->aimHelper);
  c->forceMultiplier = r.Within("forceMultiplier", c->forceMultiplier, 0, 1000);
  c->damage = r.Within("damage", c->damage, 0, 1e6f);
}

}  // namespace

// Has to run before a template naming one of these types is built.
void RegisterFightingComponents() {
  engine::ComponentRegistry::Register("CharacterFighting", LoadFighting);
  engine::ComponentRegistry::Register("AimHelper", LoadAim);
  engine::ComponentRegistry::Register("CharacterPunch", LoadPunch);
}
