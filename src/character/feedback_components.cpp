// Template loaders for health, colour flash, particles, damage numbers and the camera rig. Every field
// may be left out; a value of the wrong kind is reported through the build context and the default kept.
#include "character/feedback_components.h"

#include <array>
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

// A number no smaller than `min`.
float AtLeast(const FieldReader& r, const char* key, float def, float min) {
  float v = r.Float(key, def);
  if (!(v >= min)) {
    r.Error(key, "must be at least " + std::to_string(min));
    return def;
  }
  return v;
}

// A constant, or [min, max].
engine::MinMax Range(const FieldReader& r, const char* key, engine::MinMax def) {
  const json* v = r.Get(key);
  if (!v) return def;
  if (v->is_number()) return engine::MinMax(v->get<float>());
  if (v->is_array() && v->size() == 2 && (*v)[0].is_number() && (*v)[1].is_number())
    return engine::MinMax((*v)[0].get<float>(), (*v)[1].get<float>());
  r.Error(key, "needs a number or [min, max]");
  return def;
}

// The settings of one particle system. Effects that code plays do not start by themselves.
void ReadParticleSystem(engine::ParticleSystem& ps, const FieldReader& r) {
  ps.duration = AtLeast(r, "duration", ps.duration, 0);
  ps.looping = r.Bool("looping", ps.looping);
  ps.playOnAwake = r.Bool("playOnAwake", ps.playOnAwake);
  ps.startLifetime = Range(r, "startLifetime", ps.startLifetime);
  ps.startSpeed = Range(r, "startSpeed", ps.startSpeed);
  ps.startSize = Range(r, "startSize", ps.startSize);
  ps.startColor = r.Colour("startColor", ps.startColor);
  ps.gravityModifier = r.Float("gravityModifier", ps.gravityModifier);
  ps.maxParticles = r.Int("maxParticles", ps.maxParticles);
  ps.colorOverLifetime = r.Bool("colorOverLifetime", ps.colorOverLifetime);
  ps.endColor = r.Colour("endColor", ps.endColor);
  ps.endSizeScale = r.Float("endSizeScale", ps.endSizeScale);
  ps.sprite = r.String("sprite", ps.sprite);
  ps.rateOverTime = AtLeast(r, "rateOverTime", ps.rateOverTime, 0);
  if (const json* b = r.Get("bursts")) {
    std::vector<engine::ParticleBurst> bursts;
    bool ok = b->is_array();
    for (size_t i = 0; ok && i < b->size(); ++i) {
      const json& e = (*b)[i];
      ok = e.is_object() && e.value("time", json(0)).is_number() && e.value("count", json(0)).is_number_integer();
      if (ok) bursts.push_back({e.value("time", 0.0f), e.value("count", 0)});
    }
    if (ok)
      ps.bursts = std::move(bursts);
    else
      r.Error("bursts", "needs a list of {\"time\", \"count\"}");
  }
  ps.shape = r.Choice<engine::ParticleShape>(
      "shape", ps.shape, {{"cone", engine::ParticleShape::Cone}, {"sphere", engine::ParticleShape::Sphere}});
  ps.coneAngle = r.Float("coneAngle", ps.coneAngle);
  ps.radius = AtLeast(r, "radius", ps.radius, 0);
  ps.planar = r.Bool("planar", ps.planar);
  ps.sortingLayerName = r.String("sortingLayer", ps.sortingLayerName);
  ps.sortingOrder = r.Int("sortingOrder", ps.sortingOrder);
  r.Enabled(ps);
}

// One effect object from the data file, under `parent`, with its child effects.
engine::ParticleSystem* BuildEffect(GameObject& parent, const std::string& name, const json& d,
                                    BuildContext& ctx, int depth = 0) {
  GameObject* obj = ctx.scene().CreateObject(name, &parent.transform());
  FieldReader r(*obj, "CharacterParticles", d, ctx);
  obj->transform().SetLocalPosition(r.Triple("position", {}));
  obj->transform().SetLocalRotation(engine::Quat::Euler(r.Triple("rotation", {})));
  auto* ps = obj->AddComponent<engine::ParticleSystem>();
  ps->playOnAwake = false;
  ReadParticleSystem(*ps, r);
  if (const json* kids = r.Get("children")) {
    if (!kids->is_array() || depth > 4) {
      r.Error("children", "needs a list of effects (at most a few levels deep)");
    } else {
      int i = 0;
      for (const json& k : *kids) {
        if (!k.is_object()) {
          r.Error("children", "holds something that is not an effect");
          continue;
        }
        BuildEffect(*obj, r.Over(k).String("name", name + "_" + std::to_string(i)), k, ctx, depth + 1);
        ++i;
      }
    }
  }
  return ps;
}

void LoadCharacterParticles(GameObject& obj, const json& d, BuildContext& ctx) {
  FieldReader r(obj, "CharacterParticles", d, ctx);
  auto* cp = obj.AddComponent<CharacterParticles>();
  std::string path = r.String("effects", "");
  if (path.empty()) {
    r.Error("effects", "names no effects file");
    return;
  }
  std::optional<json> file = engine::Resources::LoadJson(path);
  if (!file || !file->is_object()) {
    r.Error("effects", "\"" + path + "\" is not a readable JSON object");
    return;
  }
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
  for (auto& [key, value] : file->items()) {
    bool known = false;
    for (auto& s : slots) known = known || key == s.first;
    if (!known) r.Error(key, "in \"" + path + "\" is not one of the stickman's effects");
  }
}

// Paths to objects whose renderers of type R go into `into`; objects without one yet wait in `pending`.
template <class R>
void LinkRenderers(const FieldReader& r, const char* key, BuildContext& ctx, CharacterRenderer* cr,
                   std::vector<engine::Ref<R>> CharacterRenderer::*into,
                   std::vector<engine::Ref<GameObject>> CharacterRenderer::*pending) {
  const json* list = r.Get(key);
  if (!list) return;
  if (!list->is_array()) {
    r.Error(key, "needs a list of paths");
    return;
  }
  engine::Ref<CharacterRenderer> ref(cr);
  for (const json& p : *list) {
    if (!p.is_string()) {
      r.Error(key, "holds something that is not a path");
      continue;
    }
    std::string path = p.get<std::string>();
    ctx.Later([&ctx, ref, path, into, pending, key, r] {
      CharacterRenderer* c = ref.get();
      if (!c) return;
      GameObject* o = ctx.FindObject(path);
      if (!o) {
        r.Error(key, "names no object at \"" + path + "\"");
        return;
      }
      std::vector<R*> found = o->GetComponents<R>();
      if (found.empty()) (c->*pending).emplace_back(o);
      for (R* x : found) (c->*into).emplace_back(x);
    });
  }
}

}  // namespace

void RegisterFeedbackComponents() {
  using engine::ComponentRegistry;

  ComponentRegistry::Register("CharacterHealth", [](GameObject& obj, const json& d, BuildContext& ctx) {
    FieldReader r(obj, "CharacterHealth", d, ctx);
    auto* h = obj.AddComponent<CharacterHealth>();
    h->headshotMultiplier = AtLeast(r, "headshotMultiplier", h->headshotMultiplier, 0);
    h->damageReduceMultiplier = AtLeast(r, "damageReduceMultiplier", h->damageReduceMultiplier, 0);
    h->maxHealth = AtLeast(r, "maxHealth", h->maxHealth, 1e-3f);
    engine::Ref<CharacterHealth> ref(h);
    std::string name = obj.name;
    GameObject* self = &obj;
    ctx.Later([ref, self, name, &ctx] {
      CharacterHealth* c = ref.get();
      if (!c) return;
      c->info = self->GetComponent<CharacterInformation>();
      c->fighting = self->GetComponent<CharacterFighting>();
      if (!c->info) ctx.Error("CharacterHealth on \"" + name + "\": no CharacterInformation on the same object");
    });
  });

  ComponentRegistry::Register("CharacterRenderer", [](GameObject& obj, const json& d, BuildContext& ctx) {
    FieldReader r(obj, "CharacterRenderer", d, ctx);
    auto* cr = obj.AddComponent<CharacterRenderer>();
    cr->hitColor = r.Colour("hitColor", cr->hitColor);
    cr->hitTime = AtLeast(r, "hitTime", cr->hitTime, 0);
    LinkRenderers<engine::LineRenderer>(r, "lines", ctx, cr, &CharacterRenderer::lines, &CharacterRenderer::pendingLines);
    LinkRenderers<engine::SpriteRenderer>(r, "sprites", ctx, cr, &CharacterRenderer::sprites,
                                          &CharacterRenderer::pendingSprites);
  });

  ComponentRegistry::Register("CharacterParticles", LoadCharacterParticles);

  ComponentRegistry::Register("ShowDamage", [](GameObject& obj, const json& d, BuildContext& ctx) {
    FieldReader r(obj, "ShowDamage", d, ctx);
    auto* sd = obj.AddComponent<ShowDamage>();
    sd->moveAmount = r.Pair("moveAmount", sd->moveAmount);
    sd->rotateMin = r.Float("rotateMin", sd->rotateMin);
    sd->rotateMax = r.Float("rotateMax", sd->rotateMax);
    sd->duration = AtLeast(r, "duration", sd->duration, 0);
    engine::Ref<ShowDamage> ref(sd);
    std::string label = r.String("sampleLabel", "");
    if (!label.empty())
      ctx.Link<engine::UILabel>(label, "ShowDamage on \"" + obj.name + "\": sampleLabel: no label",
                                [ref](engine::UILabel* l) {
                                  if (ref) ref->sampleLabel = l;
                                });
    else
      r.Error("sampleLabel", "is missing");
    std::string camera = r.String("camera", "");
    if (!camera.empty())
      ctx.Link<engine::Camera>(camera, "ShowDamage on \"" + obj.name + "\": camera: no camera",
                               [ref](engine::Camera* c) {
                                 if (ref) ref->gameMainCamera = c;
                               });
  });

  ComponentRegistry::Register("CameraShakeController", [](GameObject& obj, const json& d, BuildContext& ctx) {
    FieldReader r(obj, "CameraShakeController", d, ctx);
    auto* cs = obj.AddComponent<CameraShakeController>();
    cs->restSpring = AtLeast(r, "restSpring", cs->restSpring, 0);
    cs->restDamping = AtLeast(r, "restDamping", cs->restDamping, 0);
  });

  if (!ComponentRegistry::Find("Camera"))
    ComponentRegistry::Register("Camera", [](GameObject& obj, const json& d, BuildContext& ctx) {
      FieldReader r(obj, "Camera", d, ctx);
      auto* c = obj.AddComponent<engine::Camera>();
      c->orthographicSize = AtLeast(r, "orthographicSize", c->orthographicSize, 1e-3f);
      c->backgroundColor = r.Colour("backgroundColor", c->backgroundColor);
      if (const json* m = r.Get("cullingMask")) {
        if (m->is_number_unsigned())
          c->cullingMask = static_cast<uint32_t>(m->get<uint64_t>());
        else
          r.Error("cullingMask", "is not a whole number >= 0");
      }
    });

  if (!ComponentRegistry::Find("ParticleSystem"))
    ComponentRegistry::Register("ParticleSystem", [](GameObject& obj, const json& d, BuildContext& ctx) {
      ReadParticleSystem(*obj.AddComponent<engine::ParticleSystem>(), FieldReader(obj, "ParticleSystem", d, ctx));
    });
}
