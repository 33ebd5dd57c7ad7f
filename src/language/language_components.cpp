#include "language/language_components.h"

#include <string>

#include "engine/scene/template.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "language/game_languguage.h"
#include "language/options_ui.h"

using nlohmann::json;

namespace {

template <class T>
void LinkField(const engine::FieldReader& r, engine::BuildContext& ctx, const engine::GameObject& obj,
               const char* type, const char* key, engine::Ref<T>& field, engine::Component* owner) {
  const json* v = r.Get(key);
  if (!v) return;
  if (!v->is_string()) {
    r.Error(key, "is not a path");
    return;
  }
  engine::Ref<engine::Component> alive(owner);
  engine::Ref<T>* slot = &field;
  ctx.Link<T>(v->get<std::string>(), std::string(type) + " on \"" + obj.name + "\": " + key + ": nothing of the right kind",
              [alive, slot](T* t) {
                if (alive) *slot = t;
              });
}

}  // namespace

void RegisterLanguageComponents() {
  engine::ComponentRegistry::Register(
      "GameLanguguage", [](engine::GameObject& obj, const json& d, engine::BuildContext& ctx) {
        engine::FieldReader r(obj, "GameLanguguage", d, ctx);
        auto* g = obj.AddComponent<GameLanguguage>();
        g->languagePacks = GameLanguguage::ReadPackList(r.String("packs", "language/packs.json"));
        if (g->languagePacks.empty()) r.Error("packs", "gives no language packs");
        if (const json* labels = r.Get("labels")) {
          if (!labels->is_object()) {
            r.Error("labels", "must map label fields to paths");
          } else {
            for (auto& [field, path] : labels->items()) {
              engine::Ref<engine::UILabel>* slot = g->LabelField(field);
              if (!slot) {
                r.Error("labels", "\"" + field + "\" is not a label field");
                continue;
              }
              LinkField(r.Over(*labels), ctx, obj, "GameLanguguage", field.c_str(), *slot, g);
            }
          }
        }
        LinkField(r, ctx, obj, "GameLanguguage", "options", g->options, g);
      });
  engine::ComponentRegistry::Register("OptionsUI", [](engine::GameObject& obj, const json& d, engine::BuildContext& ctx) {
    engine::FieldReader r(obj, "OptionsUI", d, ctx);
    auto* o = obj.AddComponent<OptionsUI>();
    if (const json* names = r.Get("allLanguages")) {
      bool ok = names->is_array();
      if (ok)
        for (const json& n : *names) ok = ok && n.is_string();
      if (ok)
        o->allLanguages = names->get<std::vector<std::string>>();
      else
        r.Error("allLanguages", "must be a list of names");
    }
    LinkField(r, ctx, obj, "OptionsUI", "sprSound", o->sprSound, o);
    LinkField(r, ctx, obj, "OptionsUI", "sprMusic", o->sprMusic, o);
    LinkField(r, ctx, obj, "OptionsUI", "lbSound", o->lbSound, o);
    LinkField(r, ctx, obj, "OptionsUI", "lbMusic", o->lbMusic, o);
    LinkField(r, ctx, obj, "OptionsUI", "sprSound2", o->sprSound2, o);
    LinkField(r, ctx, obj, "OptionsUI", "sprMusic2", o->sprMusic2, o);
    LinkField(r, ctx, obj, "OptionsUI", "lbSound2", o->lbSound2, o);
    LinkField(r, ctx, obj, "OptionsUI", "lbMusic2", o->lbMusic2, o);
    LinkField(r, ctx, obj, "OptionsUI", "lbLanguage", o->lbLanguage, o);
  });
}
