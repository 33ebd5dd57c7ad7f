// Template loaders of the stickman body. References are paths from the template root; a reference
// that is left out keeps its default (for `info`: the root's CharacterInformation). Values that cannot
// be used are reported through the build context and the default is kept.
//
//   CharacterInformation  headTransform, mainRig, holderRig, tweener, crown (paths), isDemo,
//                         sounds {"gethit", "jump", "pickup", "swing", "die"}: stock sound names
//   CharacterStanding     rigToLift, standForceCurve [[d, f], ...], standForceMultiplier,
//                         gravityForceMultiplayer, useGravity, leftKneeForce, rightKneeForce, info,
//                         restAngle (degrees, 0 to 90), wallAngle (degrees, 0 to 180),
//                         restMaxRise and restStandDistance (0 to 100), downLiftAfter and
//                         downLiftRamp (seconds, 0 to 100), downRighting, downRightingDamping and
//                         downCrawl (0 to 1e6)
//   CharacterBalance      leftKnee, rightKnee, leftLeg, rightLeg, balanceForce, info
//   CharacterRotation     hip, rotationForce, lookingRight
//   CharacterStep         leftLeg, rightLeg, leftElbow, leftHand, rightElbow, rightHand, leftKnee and
//                         rightKnee (objects with the knee joints), hip, torque, force, legAngle,
//                         switchTime, runKnee {"spring", "damper"}, standKnee {...}, info
//   CharacterMovement     rigsToMove, rigsToDown [paths], forceMultiplier, jumpForceMultiplier,
//                         jumpTime, extraRunPush, noRunAfterPunch, maxJumpTilt (degrees, 0 to 180),
//                         standing, info
//   CharacterStayInDimension  mode: "position" | "rotation" | "positionAndRotation" (its type;
//                         "type" names the component)
//   CharacterPart         isHead, pushScale, maxPushSpeed
//   PartCheckCollision    info
//   PartCheckSupport      info
//   PartRenderer          transforms [paths], line {"width", "color", "caps", "sortingOrder"} (adds
//                         the LineRenderer when the object has none)
//
// Forces (standForceMultiplier, gravityForceMultiplayer, balanceForce, rotationForce, torque, force,
// forceMultiplier, jumpForceMultiplier, extraRunPush) and the knee springs are 0 to 1e6, times
// (switchTime, jumpTime, noRunAfterPunch) 0 or more, legAngle -180 to 180 degrees, pushScale and
// maxPushSpeed 0 to 1000; a value outside is refused (reported, the default kept).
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
#include "character/part_check_support.h"
#include "character/part_renderer.h"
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
using engine::Rigidbody;
using nlohmann::json;

constexpr float kMaxForce = 1e6f;

void LoadInformation(GameObject& obj, const json& d, BuildContext& ctx) {
  FieldReader r(obj, "CharacterInformation", d, ctx);
  auto* c = obj.AddComponent<CharacterInformation>();
  r.Link("headTransform", c, c->headTransform);
  r.Link("mainRig", c, c->mainRig);
  r.Link("holderRig", c, c->holderRig);
  r.Link("tweener", c, c->tweener);
  r.Link("crown", c, c->crown);
  c->isDemo = r.Bool("isDemo", c->isDemo);
  if (const json* s = r.Get("sounds")) {
    if (!s->is_object()) {
      r.Error("sounds", "must be an object of clip names");
    } else {
      FieldReader sr = r.Over(*s, "sounds");
      struct Slot {
        const char* key;
        engine::AudioClipPtr CharacterInformation::*clip;
      };
      for (Slot slot : {Slot{"gethit", &CharacterInformation::gethit}, Slot{"jump", &CharacterInformation::jump},
                        Slot{"pickup", &CharacterInformation::pickup}, Slot{"swing", &CharacterInformation::swing},
                        Slot{"die", &CharacterInformation::die}}) {
        std::string name = sr.String(slot.key, "");
        if (name.empty()) continue;
        engine::AudioClipPtr clip = engine::StockSound(name);
        if (!clip)
          sr.Error(slot.key, "names no stock sound (\"" + name + "\")");
        else
          c->*slot.clip = clip;
      }
    }
  }
}

void LoadStanding(GameObject& obj, const json& d, BuildContext& ctx) {
  FieldReader r(obj, "CharacterStanding", d, ctx);
  auto* c = obj.AddComponent<CharacterStanding>();
  r.Link("rigToLift", c, c->rigToLift);
  c->standForceCurve = r.Keys("standForceCurve");
  c->standForceMultiplier = r.Within("standForceMultiplier", c->standForceMultiplier, 0, kMaxForce);
  c->gravityForceMultiplayer = r.Within("gravityForceMultiplayer", c->gravityForceMultiplayer, 0, kMaxForce);
  c->useGravity = r.Bool("useGravity", c->useGravity);
  r.Link("leftKneeForce", c, c->leftKneeForce);
  r.Link("rightKneeForce", c, c->rightKneeForce);
  c->restAngle = r.Within("restAngle", c->restAngle, 0, 90);
  c->wallAngle = r.Within("wallAngle", c->wallAngle, 0, 180);
  c->restMaxRise = r.Within("restMaxRise", c->restMaxRise, 0, 100);
  c->restStandDistance = r.Within("restStandDistance", c->restStandDistance, 0, 100);
  c->downLiftAfter = r.Within("downLiftAfter", c->downLiftAfter, 0, 100);
  c->downLiftRamp = r.Within("downLiftRamp", c->downLiftRamp, 0, 100);
  c->downRighting = r.Within("downRighting", c->downRighting, 0, kMaxForce);
  c->downRightingDamping = r.Within("downRightingDamping", c->downRightingDamping, 0, kMaxForce);
  c->downCrawl = r.Within("downCrawl", c->downCrawl, 0, kMaxForce);
  LinkCharacterInfo(r, c, c->info);
}

void LoadBalance(GameObject& obj, const json& d, BuildContext& ctx) {
  FieldReader r(obj, "CharacterBalance", d, ctx);
  auto* c = obj.AddComponent<CharacterBalance>();
  r.Link("leftKnee", c, c->leftKnee);
  r.Link("rightKnee", c, c->rightKnee);
  r.Link("leftLeg", c, c->leftLeg);
  r.Link("rightLeg", c, c->rightLeg);
  c->balanceForce = r.Within("balanceForce", c->balanceForce, 0, kMaxForce);
  LinkCharacterInfo(r, c, c->info);
}

void LoadRotation(GameObject& obj, const json& d, BuildContext& ctx) {
  FieldReader r(obj, "CharacterRotation", d, ctx);
  auto* c = obj.AddComponent<CharacterRotation>();
  r.Link("hip", c, c->hip);
  c->rotationForce = r.Within("rotationForce", c->rotationForce, 0, kMaxForce);
  c->lookingRight = r.Bool("lookingRight", c->lookingRight);
}

void ReadSpring(const FieldReader& r, const char* key, float& spring, float& damper) {
  const json* v = r.Get(key);
  if (!v) return;
  if (!v->is_object()) {
    r.Error(key, "needs {\"spring\", \"damper\"}");
    return;
  }
  FieldReader s = r.Over(*v, key);
  spring = s.Within("spring", spring, 0, kMaxForce);
  damper = s.Within("damper", damper, 0, kMaxForce);
}

void LoadStep(GameObject& obj, const json& d, BuildContext& ctx) {
  FieldReader r(obj, "CharacterStep", d, ctx);
  auto* c = obj.AddComponent<CharacterStep>();
  r.Link("leftLeg", c, c->leftLeg);
  r.Link("rightLeg", c, c->rightLeg);
  r.Link("leftElbow", c, c->leftElbow);
  r.Link("leftHand", c, c->leftHand);
  r.Link("rightElbow", c, c->rightElbow);
  r.Link("rightHand", c, c->rightHand);
  r.Link("leftKnee", c, c->leftKnee);
  r.Link("rightKnee", c, c->rightKnee);
  r.Link("hip", c, c->hip);
  c->torque = r.Within("torque", c->torque, 0, kMaxForce);
  c->force = r.Within("force", c->force, 0, kMaxForce);
  c->legAngle = r.Within("legAngle", c->legAngle, -180, 180);
  c->switchTime = r.AtLeast("switchTime", c->switchTime, 0);
  ReadSpring(r, "runKnee", c->runKneeSpring, c->runKneeDamper);
  ReadSpring(r, "standKnee", c->standKneeSpring, c->standKneeDamper);
  LinkCharacterInfo(r, c, c->info);
}

void LoadMovement(GameObject& obj, const json& d, BuildContext& ctx) {
  FieldReader r(obj, "CharacterMovement", d, ctx);
  auto* c = obj.AddComponent<CharacterMovement>();
  r.Link("rigsToMove", c, c->rigsToMove);
  r.LinkEach<Rigidbody>("rigsToDown", c, [c](size_t, Rigidbody* rb) { c->rigsToDown.emplace_back(rb); });
  c->forceMultiplier = r.Within("forceMultiplier", c->forceMultiplier, 0, kMaxForce);
  c->jumpForceMultiplier = r.Within("jumpForceMultiplier", c->jumpForceMultiplier, 0, kMaxForce);
  c->jumpTime = r.AtLeast("jumpTime", c->jumpTime, 0);
  c->extraRunPush = r.Within("extraRunPush", c->extraRunPush, 0, kMaxForce);
  c->noRunAfterPunch = r.AtLeast("noRunAfterPunch", c->noRunAfterPunch, 0);
  c->maxJumpTilt = r.Within("maxJumpTilt", c->maxJumpTilt, 0, 180);
  r.Link("standing", c, c->standing);
  LinkCharacterInfo(r, c, c->info);
}

void LoadStayInDimension(GameObject& obj, const json& d, BuildContext& ctx) {
  FieldReader r(obj, "CharacterStayInDimension", d, ctx);
  auto* c = obj.AddComponent<CharacterStayInDimension>();
  using T = CharacterStayInDimension::Type;
  c->type = r.Choice<T>(
      "mode", c->type,
      {{"position", T::position}, {"rotation", T::rotation}, {"positionAndRotation", T::positionAndRotation}});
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
      engine::ReadLineRenderer(*line, r.Over(*l, "line"));
      c->line = line;
    }
  }
  c->transforms.resize(r.LinkEach<GameObject>("transforms", c, [c](size_t i, GameObject* o) { c->transforms[i] = o; }));
}

}  // namespace

void LinkCharacterInfo(const FieldReader& r, engine::Component* owner, engine::Ref<CharacterInformation>& info) {
  std::string path;
  if (!r.Path("info", path)) path = "";
  r.LinkAt<CharacterInformation>("info", path, owner, [&info](CharacterInformation* i) { info = i; });
}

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
    part->pushScale = r.Within("pushScale", part->pushScale, 0, 1000);
    part->maxPushSpeed = r.Within("maxPushSpeed", part->maxPushSpeed, 0, 1000);
  });
  ComponentRegistry::Register("PartCheckCollision", [](GameObject& obj, const json& d, BuildContext& ctx) {
    auto* c = obj.AddComponent<PartCheckCollision>();
    LinkCharacterInfo(FieldReader(obj, "PartCheckCollision", d, ctx), c, c->info);
  });
  ComponentRegistry::Register("PartCheckSupport", [](GameObject& obj, const json& d, BuildContext& ctx) {
    auto* c = obj.AddComponent<PartCheckSupport>();
    LinkCharacterInfo(FieldReader(obj, "PartCheckSupport", d, ctx), c, c->info);
  });
  ComponentRegistry::Register("PartRenderer", LoadPartRenderer);
}
