// Template loaders for health, colour flash, particles, damage numbers and the camera rig. Every field
// may be left out; a value of the wrong kind is reported through the build context and the default kept.
#include "character/feedback_components.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "character/camera_shake_controller.h"
#include "character/character_health.h"
#include "character/character_information.h"
#include "character/character_particles.h"
#include "character/character_renderer.h"
#include "character/show_damage.h"
#include "combat/character_fighting.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_components.h"
#include "engine/render/sprite_renderer.h"
#include "engine/resources/resources.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"
#include "engine/ui/label.h"

namespace {

using engine::BuildContext;
using engine::FieldReader;
using engine::GameObject;
using nlohmann::json;


// One effect object from the data file, under `parent`, with its child effects.
engine::ParticleSystem* BuildEffect(GameObject& parent, const std::string& name, const json& d, BuildContext& ctx,
                                    int depth = 0) {
  GameObject* obj = ctx.scene().CreateObject(name, &parent.transform());
  FieldReader r(*obj, "CharacterParticles", d, ctx);
  // Position and rotation are local, so a child effect is placed relative to the effect above it.
  obj->transform().SetLocalPosition(r.Triple("position", {}));
  obj->transform().SetLocalRotation(engine::Quat::Euler(r.Triple("rotation", {})));
  auto* ps = obj->AddComponent<engine::ParticleSystem>();
  // Set before the fields are read, so this is the value ReadParticleSystem starts from.
  ps->playOnAwake = false;
  engine::ReadParticleSystem(*ps, r);
  if (const json* kids = r.Get("children")) {
    // The top effect has depth 0, so lists are accepted at depths 0 to 4 and the deepest effect
    // sits at depth 5. A list found there is reported and skipped, while the effect that holds it
    // is still built. The limit also bounds the recursion.
    if (!kids->is_array() || depth > 4) {
      r.Error("children", "needs a list of effects (at most a few levels deep)");
    } else {
      int i = 0;
      // The index counts only the entries that are built: an effect named footEffect with the list
      // object, number, object gets the children footEffect_0 and footEffect_1.
      for (const json& k : *kids) {
        if (!k.is_object()) {
          r.Error("children", "holds something that is not an effect");
          continue;
        }
        // The fallback name grows with each level, as in footEffect_0_1. The returned pointer is
        // dropped because a child is reached through its parent object; only the top effect gets a
        // slot in CharacterParticles.
        BuildEffect(*obj, r.Over(k).String("name", name + "_" + std::to_string(i)), k, ctx, depth + 1);
        ++i;
      }
    }
  }
  return ps;
}

void LoadCharacterParticles(GameObject& obj, const json& d, BuildContext& ctx) {
  FieldReader r(obj, "CharacterParticles", d, ctx);
  // Added before the file is looked at, so a missing or unreadable effects file still leaves the
  // object with a CharacterParticles component, its slots unfilled.
  auto* cp = obj.AddComponent<CharacterParticles>();
  std::string path = r.String("effects", "");
  if (path.empty()) {
    r.Error("effects", "names no effects file");
    return;
  }
  // The shared pointer is held to the end of the function because the loops below and BuildEffect
  // read the JSON by reference.
  std::shared_ptr<const json> file = engine::Resources::LoadJsonShared(path);
  if (!file || !file->is_object()) {
    r.Error("effects", "\"" + path + "\" is not a readable JSON object");
    return;
  }
  // Pairs each key of the effects file with the field it fills, and serves both loops below. A new
  // effect needs a row here and a larger array length: a length above the number of rows would
  // leave an entry with a null key and a null slot.
  const std::array<std::pair<const char*, engine::Ref<engine::ParticleSystem>*>, 8> slots{{
      {"fallOutEffect", &cp->fallOutEffect},
      {"footEffect", &cp->footEffect},
      {"jumpEffect", &cp->jumpEffect},
      {"punchEffect", &cp->punchEffect},
      {"takeDamageEffect", &cp->takeDamageEffect},
      {"healEffect", &cp->healEffect},
      {"immoEffect", &cp->immoEffect},
      {"freezeEffect", &cp->freezeEffect},
  }};
  for (auto& [key, slot] : slots) {
    auto it = file->find(key);
    if (it == file->end()) continue;  // that effect simply does not play
    if (!it->is_object()) {
      r.Error(key, "in \"" + path + "\" is not an effect");
      continue;
    }
    *slot = BuildEffect(obj, key, *it, ctx);
  }
  // The first loop asks only for known keys, so a misspelt one such as "footEfect" would pass
  // unnoticed there. This second pass walks the file's own keys and reports it.
  for (auto& [key, value] : file->items()) {
    bool known = false;
    for (auto& s : slots) known = known || key == s.first;
    if (!known) r.Error(key, "in \"" + path + "\" is not one of the stickman's effects");
  }
}

// Paths to objects whose renderers of type R go into `into`; objects without one yet wait in `pending`.
template <class R>
void LinkRenderers(const FieldReader& r, const char* key, CharacterRenderer* cr,
                   std::vector<engine::Ref<R>> CharacterRenderer::*into,
                   std::vector<engine::Ref<GameObject>> CharacterRenderer::*pending) {
  // The two member pointers let one template fill either the line lists or the sprite lists. An
  // object carrying two renderers of type R adds two entries to the list, and one carrying none
  // adds itself to the pending list instead.
  r.LinkEach<GameObject>(key, cr, [cr, into, pending](size_t, GameObject* o) {
    std::vector<R*> found = o->GetComponents<R>();
    if (found.empty()) (cr->*pending).emplace_back(o);
    for (R* x : found) (cr->*into).emplace_back(x);
  });
}

}  // namespace

// Ties each component name used in template data to a function that adds the component and reads
// its fields. The reads pass the member's present value as the fallback, so the defaults live in
// the component classes and need no copy here.
void RegisterFeedbackComponents() {
  using engine::ComponentRegistry;

  ComponentRegistry::Register("CharacterHealth", [](GameObject& obj, const json& d, BuildContext& ctx) {
    FieldReader r(obj, "CharacterHealth", d, ctx);
    auto* h = obj.AddComponent<CharacterHealth>();
    h->headshotMultiplier = r.Within("headshotMultiplier", h->headshotMultiplier, 0, 1000);
    h->damageReduceMultiplier = r.Within("damageReduceMultiplier", h->damageReduceMultiplier, 0, 1000);
    // The lower bound keeps maxHealth above zero.
    h->maxHealth = r.AtLeast("maxHealth", h->maxHealth, 1e-3f, 1e9f);
    // The hub and the fighting component are the ones on the same object.
    engine::Ref<CharacterHealth> ref(h);
    // The lookup is put off because the other components of this object may not have been added
    // yet. The component is held by a Ref and tested first, since it may be gone by then, and the
    // error prefix is copied now because the reader ends with this function. The context is
    // captured by reference, so it must outlive the callback.
    ctx.Later([ref, self = &obj, where = r.Where(""), &ctx] {
      if (!ref) return;
      ref->info = self->GetComponent<CharacterInformation>();
      // A missing fighting component just leaves the reference empty; only a missing hub is
      // reported.
      ref->fighting = self->GetComponent<CharacterFighting>();
      if (!ref->info) ctx.Error(where + "no CharacterInformation on the same object");
    });
  });

  ComponentRegistry::Register("CharacterRenderer", [](GameObject& obj, const json& d, BuildContext& ctx) {
    FieldReader r(obj, "CharacterRenderer", d, ctx);
    auto* cr = obj.AddComponent<CharacterRenderer>();
    cr->hitColor = r.Colour("hitColor", cr->hitColor);
    cr->hitTime = r.AtLeast("hitTime", cr->hitTime, 0);
    LinkRenderers<engine::LineRenderer>(r, "lines", cr, &CharacterRenderer::lines, &CharacterRenderer::pendingLines);
    LinkRenderers<engine::SpriteRenderer>(r, "sprites", cr, &CharacterRenderer::sprites,
                                          &CharacterRenderer::pendingSprites);
    // Limbs are kept as objects rather than renderers, so they need no pending list.
    r.LinkEach<GameObject>("leftLimbs", cr, [cr](size_t, GameObject* o) { cr->leftLimbs.emplace_back(o); });
    r.LinkEach<GameObject>("rightLimbs", cr, [cr](size_t, GameObject* o) { cr->rightLimbs.emplace_back(o); });
    r.Link<GameObject>("facing", cr, cr->facing);
    cr->farShade = r.Within("farShade", cr->farShade, 0, 1);
    cr->farOffset = r.Within("farOffset", cr->farOffset, 0, 10);
    cr->rimWidth = r.Within("rimWidth", cr->rimWidth, 0, 10);
  });

  ComponentRegistry::Register("CharacterParticles", LoadCharacterParticles);

  ComponentRegistry::Register("ShowDamage", [](GameObject& obj, const json& d, BuildContext& ctx) {
    FieldReader r(obj, "ShowDamage", d, ctx);
    auto* sd = obj.AddComponent<ShowDamage>();
    sd->moveAmount = r.Pair("moveAmount", sd->moveAmount);
    sd->rotateMin = r.Float("rotateMin", sd->rotateMin);
    sd->rotateMax = r.Float("rotateMax", sd->rotateMax);
    sd->duration = r.AtLeast("duration", sd->duration, 0);
    // Reported here because Show returns null without a sample, and no number would appear.
    if (!r.Get("sampleLabel")) r.Error("sampleLabel", "is missing");
    r.Link("sampleLabel", sd, sd->sampleLabel);
    // May be left out without an error: OnTakeDamage then falls back to the scene's main camera.
    r.Link("camera", sd, sd->gameMainCamera);
  });

  ComponentRegistry::Register("CameraShakeController", [](GameObject& obj, const json& d, BuildContext& ctx) {
    FieldReader r(obj, "CameraShakeController", d, ctx);
    auto* cs = obj.AddComponent<CameraShakeController>();
    cs->restSpring = r.Within("restSpring", cs->restSpring, 0, 1e6f);
    cs->restDamping = r.Within("restDamping", cs->restDamping, 0, 1e6f);
    cs->reaimTorque = r.Within("reaimTorque", cs->reaimTorque, 0, 1e6f);
  });
}
