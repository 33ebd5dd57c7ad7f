// Template loaders of the stickman body. References are paths from the template root; a reference
// that is left out keeps its default (for `info`: the root's CharacterInformation). Values that cannot
// be used are reported through the build context and the default is kept.
//
//   CharacterInformation  headTransform, mainRig, holderRig, tweener, crown (paths), isDemo,
//                         sounds {"gethit", "jump", "pickup", "swing", "die"}: stock sound names
//   CharacterStanding     rigToLift, standForceCurve [[d, f], ...], standForceMultiplier,
//                         gravityForceMultiplayer, useGravity, leftKneeForce, rightKneeForce, info
//   CharacterBalance      leftKnee, rightKnee, leftLeg, rightLeg, balanceForce, info
//   CharacterRotation     hip, rotationForce, lookingRight
//   CharacterStep         leftLeg, rightLeg, leftElbow, leftHand, rightElbow, rightHand, leftKnee and
//                         rightKnee (objects with the knee joints), hip, torque, force, legAngle,
//                         switchTime, runKnee {"spring", "damper"}, standKnee {...}, info
//   CharacterMovement     rigsToMove, rigsToDown [paths], forceMultiplier, jumpForceMultiplier,
//                         jumpTime, extraRunPush, noRunAfterPunch, standing, info
//   CharacterStayInDimension  mode: "position" | "rotation" | "positionAndRotation" (its type;
//                         "type" names the component)
//   CharacterPart         isHead, pushScale, maxPushSpeed
//   PartCheckCollision    info
//   PartRenderer          transforms [paths], line {"width", "color", "caps", "sortingOrder"} (adds
//                         the LineRenderer when the object has none)
//   CharacterFighting     leftHand, rightHand, leftKnee, torso, holdPosition, punchForce, punchTime,
//                         punchCurve, rotationHoldForce, positionHoldForce, punchWait,
//                         kneeMultiplier, handMultiplier
//   AimHelper             aimTarget, aimPosition, aimAccuracy
//   CharacterPunch        aimHelper (path), forceMultiplier, damage
#include "character/body_components.h"

#include <string>
#include <vector>

#include "character/character_balance.h"
#include "character/character_information.h"
#include "character/character_movement.h"
#include "character/character_part.h"
#include "character/character_rotation.h"
#include "character/character_standing.h"
#include "character/character_stay_in_dimension.h"
#include "character/character_step.h"
#include "character/part_check_collision.h"
#include "character/part_renderer.h"
#include "combat/aim_helper.h"
#include "combat/character_fighting.h"
#include "combat/character_punch.h"
#include "engine/audio/synth.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/constant_force.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/line_renderer.h"
#include "engine/render/render_components.h"
#include "engine/scene/template.h"
#include "engine/ui/tween.h"
#include "game/game_media.h"

namespace {

using engine::BuildContext;
using engine::FieldReader;
using engine::GameObject;
using engine::Ref;
using nlohmann::json;

// A path field; false when absent. A present value that is not text is reported.
bool PathField(const FieldReader& r, const char* key, std::string& out) {
  const json* v = r.Get(key);
  if (!v) return false;
  if (!v->is_string()) {
    r.Error(key, "must be a path");
    return false;
  }
  out = v->get<std::string>();
  return true;
}

// Links component T at the path in `key` into c->*slot once the copy exists.
template <class T, class C>
void LinkField(const FieldReader& r, BuildContext& ctx, C* c, const char* key, Ref<T> C::*slot,
               const char* typeName) {
  std::string path;
  if (!PathField(r, key, path)) return;
  Ref<C> owner(c);
  ctx.Link<T>(path, std::string(key) + ": no " + typeName, [owner, slot](T* t) {
    if (owner) (owner.get()->*slot) = t;
  });
}

template <class C>
void LinkObject(const FieldReader& r, BuildContext& ctx, C* c, const char* key, Ref<GameObject> C::*slot) {
  std::string path;
  if (!PathField(r, key, path)) return;
  Ref<C> owner(c);
  BuildContext* context = &ctx;
  ctx.Later([owner, slot, path, context, key] {
    GameObject* o = context->FindObject(path);
    if (!o)
      context->Error(std::string(key) + ": no object at \"" + path + "\"");
    else if (owner)
      (owner.get()->*slot) = o;
  });
}

// The hub: the given path, else the root's.
template <class C>
void LinkInfo(const FieldReader& r, BuildContext& ctx, C* c) {
  std::string path;
  if (!PathField(r, "info", path)) path = "";
  Ref<C> owner(c);
  ctx.Link<CharacterInformation>(path, "info: no CharacterInformation",
                                 [owner](CharacterInformation* i) { if (owner) owner->info = i; });
}

void LinkBodies(const FieldReader& r, BuildContext& ctx, const char* key,
                std::vector<Ref<engine::Rigidbody>>& out, Ref<engine::Component> owner) {
  const json* v = r.Get(key);
  if (!v) return;
  if (!v->is_array()) {
    r.Error(key, "must be a list of paths");
    return;
  }
  for (const json& p : *v) {
    if (!p.is_string()) {
      r.Error(key, "has an entry that is not a path");
      continue;
    }
    auto* list = &out;
    ctx.Link<engine::Rigidbody>(p.get<std::string>(), std::string(key) + ": no Rigidbody",
                                [owner, list](engine::Rigidbody* rb) { if (owner) list->emplace_back(rb); });
  }
}

engine::Curve CurveField(const FieldReader& r, const char* key) {
  engine::Curve c;
  if (const json* v = r.Get(key))
    if (!engine::Curve::FromJson(*v, c)) r.Error(key, "is not a list of [time, value] keys");
  return c;
}

void LoadInformation(GameObject& obj, const json& d, BuildContext& ctx) {
  FieldReader r(obj, "CharacterInformation", d, ctx);
  auto* c = obj.AddComponent<CharacterInformation>();
  LinkObject(r, ctx, c, "headTransform", &CharacterInformation::headTransform);
  LinkField(r, ctx, c, "mainRig", &CharacterInformation::mainRig, "Rigidbody");
  LinkField(r, ctx, c, "holderRig", &CharacterInformation::holderRig, "Rigidbody");
  LinkField(r, ctx, c, "tweener", &CharacterInformation::tweener, "TweenPosition");
  LinkObject(r, ctx, c, "crown", &CharacterInformation::crown);
  c->isDemo = r.Bool("isDemo", c->isDemo);
  if (const json* s = r.Get("sounds")) {
    if (!s->is_object()) {
      r.Error("sounds", "must be an object of clip names");
    } else {
      FieldReader sr = r.Over(*s);
      struct Slot { const char* key; engine::AudioClipPtr CharacterInformation::*clip; };
      for (Slot slot : {Slot{"gethit", &CharacterInformation::gethit}, Slot{"jump", &CharacterInformation::jump},
                        Slot{"pickup", &CharacterInformation::pickup}, Slot{"swing", &CharacterInformation::swing},
                        Slot{"die", &CharacterInformation::die}}) {
        std::string name = sr.String(slot.key, "");
        if (name.empty()) continue;
        engine::AudioClipPtr clip = engine::StockSound(name);
        if (!clip)
          sr.Error(std::string("sounds.") + slot.key, "names no stock sound (\"" + name + "\")");
        else
          c->*slot.clip = clip;
      }
    }
  }
}

void LoadStanding(GameObject& obj, const json& d, BuildContext& ctx) {
  FieldReader r(obj, "CharacterStanding", d, ctx);
  auto* c = obj.AddComponent<CharacterStanding>();
  LinkField(r, ctx, c, "rigToLift", &CharacterStanding::rigToLift, "Rigidbody");
  c->standForceCurve = CurveField(r, "standForceCurve");
  c->standForceMultiplier = r.Float("standForceMultiplier", c->standForceMultiplier);
  c->gravityForceMultiplayer = r.Float("gravityForceMultiplayer", c->gravityForceMultiplayer);
  c->useGravity = r.Bool("useGravity", c->useGravity);
  LinkField(r, ctx, c, "leftKneeForce", &CharacterStanding::leftKneeForce, "ConstantForce");
  LinkField(r, ctx, c, "rightKneeForce", &CharacterStanding::rightKneeForce, "ConstantForce");
  LinkInfo(r, ctx, c);
}

void LoadBalance(GameObject& obj, const json& d, BuildContext& ctx) {
  FieldReader r(obj, "CharacterBalance", d, ctx);
  auto* c = obj.AddComponent<CharacterBalance>();
  LinkField(r, ctx, c, "leftKnee", &CharacterBalance::leftKnee, "Rigidbody");
  LinkField(r, ctx, c, "rightKnee", &CharacterBalance::rightKnee, "Rigidbody");
  LinkField(r, ctx, c, "leftLeg", &CharacterBalance::leftLeg, "Rigidbody");
  LinkField(r, ctx, c, "rightLeg", &CharacterBalance::rightLeg, "Rigidbody");
  c->balanceForce = r.Float("balanceForce", c->balanceForce);
  LinkInfo(r, ctx, c);
}

void LoadRotation(GameObject& obj, const json& d, BuildContext& ctx) {
  FieldReader r(obj, "CharacterRotation", d, ctx);
  auto* c = obj.AddComponent<CharacterRotation>();
  LinkField(r, ctx, c, "hip", &CharacterRotation::hip, "Rigidbody");
  c->rotationForce = r.Float("rotationForce", c->rotationForce);
  c->lookingRight = r.Bool("lookingRight", c->lookingRight);
}

void ReadSpring(const FieldReader& r, const char* key, float& spring, float& damper) {
  const json* v = r.Get(key);
  if (!v) return;
  if (!v->is_object()) {
    r.Error(key, "needs {\"spring\", \"damper\"}");
    return;
  }
  FieldReader s = r.Over(*v);
  spring = s.AtLeast("spring", spring, 0);
  damper = s.AtLeast("damper", damper, 0);
}

void LoadStep(GameObject& obj, const json& d, BuildContext& ctx) {
  FieldReader r(obj, "CharacterStep", d, ctx);
  auto* c = obj.AddComponent<CharacterStep>();
  LinkField(r, ctx, c, "leftLeg", &CharacterStep::leftLeg, "Rigidbody");
  LinkField(r, ctx, c, "rightLeg", &CharacterStep::rightLeg, "Rigidbody");
  LinkField(r, ctx, c, "leftElbow", &CharacterStep::leftElbow, "Rigidbody");
  LinkField(r, ctx, c, "leftHand", &CharacterStep::leftHand, "Rigidbody");
  LinkField(r, ctx, c, "rightElbow", &CharacterStep::rightElbow, "Rigidbody");
  LinkField(r, ctx, c, "rightHand", &CharacterStep::rightHand, "Rigidbody");
  LinkField(r, ctx, c, "leftKnee", &CharacterStep::leftKnee, "ConfigurableJoint");
  LinkField(r, ctx, c, "rightKnee", &CharacterStep::rightKnee, "ConfigurableJoint");
  LinkObject(r, ctx, c, "hip", &CharacterStep::hip);
  c->torque = r.Float("torque", c->torque);
  c->force = r.Float("force", c->force);
  c->legAngle = r.Float("legAngle", c->legAngle);
  c->switchTime = r.AtLeast("switchTime", c->switchTime, 0);
  ReadSpring(r, "runKnee", c->runKneeSpring, c->runKneeDamper);
  ReadSpring(r, "standKnee", c->standKneeSpring, c->standKneeDamper);
  LinkInfo(r, ctx, c);
}

void LoadMovement(GameObject& obj, const json& d, BuildContext& ctx) {
  FieldReader r(obj, "CharacterMovement", d, ctx);
  auto* c = obj.AddComponent<CharacterMovement>();
  LinkField(r, ctx, c, "rigsToMove", &CharacterMovement::rigsToMove, "Rigidbody");
  LinkBodies(r, ctx, "rigsToDown", c->rigsToDown, Ref<engine::Component>(c));
  c->forceMultiplier = r.Float("forceMultiplier", c->forceMultiplier);
  c->jumpForceMultiplier = r.Float("jumpForceMultiplier", c->jumpForceMultiplier);
  c->jumpTime = r.AtLeast("jumpTime", c->jumpTime, 0);
  c->extraRunPush = r.Float("extraRunPush", c->extraRunPush);
  c->noRunAfterPunch = r.AtLeast("noRunAfterPunch", c->noRunAfterPunch, 0);
  LinkField(r, ctx, c, "standing", &CharacterMovement::standing, "CharacterStanding");
  LinkInfo(r, ctx, c);
}

void LoadStayInDimension(GameObject& obj, const json& d, BuildContext& ctx) {
  FieldReader r(obj, "CharacterStayInDimension", d, ctx);
  auto* c = obj.AddComponent<CharacterStayInDimension>();
  using T = CharacterStayInDimension::Type;
  c->type = r.Choice<T>("mode", c->type,
                        {{"position", T::position}, {"rotation", T::rotation},
                         {"positionAndRotation", T::positionAndRotation}});
  r.Enabled(*c);
}

void LoadPartRenderer(GameObject& obj, const json& d, BuildContext& ctx) {
  FieldReader r(obj, "PartRenderer", d, ctx);
  auto* c = obj.AddComponent<PartRenderer>();
  if (const json* l = r.Get("line")) {
    if (!l->is_object()) {
      r.Error("line", "must be an object");
    } else {
      engine::LineRenderer* line = obj.GetComponent<engine::LineRenderer>();
      if (!line) line = obj.AddComponent<engine::LineRenderer>();
      engine::ReadLineRenderer(*line, r.Over(*l));
      c->line = line;
    }
  }
  if (const json* t = r.Get("transforms")) {
    if (!t->is_array()) {
      r.Error("transforms", "must be a list of paths");
      return;
    }
    c->transforms.resize(t->size());
    Ref<PartRenderer> owner(c);
    BuildContext* context = &ctx;
    for (size_t i = 0; i < t->size(); ++i) {
      if (!(*t)[i].is_string()) {
        r.Error("transforms", "has an entry that is not a path");
        continue;
      }
      std::string path = (*t)[i].get<std::string>();
      ctx.Later([owner, i, path, context] {
        GameObject* o = context->FindObject(path);
        if (!o)
          context->Error("PartRenderer: transforms: no object at \"" + path + "\"");
        else if (owner)
          owner->transforms[i] = o;
      });
    }
  }
}

void LoadFighting(GameObject& obj, const json& d, BuildContext& ctx) {
  FieldReader r(obj, "CharacterFighting", d, ctx);
  auto* c = obj.AddComponent<CharacterFighting>();
  LinkField(r, ctx, c, "leftHand", &CharacterFighting::leftHand, "Rigidbody");
  LinkField(r, ctx, c, "rightHand", &CharacterFighting::rightHand, "Rigidbody");
  LinkField(r, ctx, c, "leftKnee", &CharacterFighting::leftKnee, "Rigidbody");
  LinkField(r, ctx, c, "torso", &CharacterFighting::torso, "Rigidbody");
  LinkObject(r, ctx, c, "holdPosition", &CharacterFighting::holdPosition);
  c->punchForce = r.Float("punchForce", c->punchForce);
  c->punchTime = r.AtLeast("punchTime", c->punchTime, 0);
  c->punchCurve = CurveField(r, "punchCurve");
  c->rotationHoldForce = r.Float("rotationHoldForce", c->rotationHoldForce);
  c->positionHoldForce = r.Float("positionHoldForce", c->positionHoldForce);
  c->punchWait = r.AtLeast("punchWait", c->punchWait, 0);
  c->kneeMultiplier = r.AtLeast("kneeMultiplier", c->kneeMultiplier, 0);
  c->handMultiplier = r.AtLeast("handMultiplier", c->handMultiplier, 0);
  LinkInfo(r, ctx, c);
}

void LoadAim(GameObject& obj, const json& d, BuildContext& ctx) {
  FieldReader r(obj, "AimHelper", d, ctx);
  auto* c = obj.AddComponent<AimHelper>();
  LinkObject(r, ctx, c, "aimTarget", &AimHelper::aimTarget);
  LinkObject(r, ctx, c, "aimPosition", &AimHelper::aimPosition);
  c->aimAccuracy = r.Float("aimAccuracy", c->aimAccuracy);
}

void LoadPunch(GameObject& obj, const json& d, BuildContext& ctx) {
  FieldReader r(obj, "CharacterPunch", d, ctx);
  auto* c = obj.AddComponent<CharacterPunch>();
  LinkField(r, ctx, c, "aimHelper", &CharacterPunch::aimHelper, "AimHelper");
  c->forceMultiplier = r.AtLeast("forceMultiplier", c->forceMultiplier, 0);
  c->damage = r.AtLeast("damage", c->damage, 0);
}

}  // namespace

void RegisterBodyComponents() {
  RegisterGameSounds();  // a stickman names its hits, jumps and death
  using engine::ComponentRegistry;
  ComponentRegistry::Register("CharacterInformation", LoadInformation);
  ComponentRegistry::Register("CharacterStanding", LoadStanding);
  ComponentRegistry::Register("CharacterBalance", LoadBalance);
  ComponentRegistry::Register("CharacterRotation", LoadRotation);
  ComponentRegistry::Register("CharacterStep", LoadStep);
  ComponentRegistry::Register("CharacterMovement", LoadMovement);
  ComponentRegistry::Register("CharacterStayInDimension", LoadStayInDimension);
  ComponentRegistry::Register("CharacterPart", [](GameObject& obj, const json& d, BuildContext& ctx) {
    FieldReader r(obj, "CharacterPart", d, ctx);
    auto* part = obj.AddComponent<CharacterPart>();
    part->isHead = r.Bool("isHead", false);
    part->pushScale = r.AtLeast("pushScale", part->pushScale, 0);
    part->maxPushSpeed = r.AtLeast("maxPushSpeed", part->maxPushSpeed, 0);
  });
  ComponentRegistry::Register("PartCheckCollision", [](GameObject& obj, const json& d, BuildContext& ctx) {
    FieldReader r(obj, "PartCheckCollision", d, ctx);
    LinkInfo(r, ctx, obj.AddComponent<PartCheckCollision>());
  });
  ComponentRegistry::Register("PartRenderer", LoadPartRenderer);
  ComponentRegistry::Register("CharacterFighting", LoadFighting);
  ComponentRegistry::Register("AimHelper", LoadAim);
  ComponentRegistry::Register("CharacterPunch", LoadPunch);
}
