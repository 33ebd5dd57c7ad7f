#include "control/ai_components.h"

#include <string>

#include <nlohmann/json.hpp>

#include "control/ai_controller.h"
#include "engine/scene/game_object.h"
#include "engine/scene/template.h"

namespace {

using engine::BuildContext;
using engine::FieldReader;
using engine::GameObject;
using nlohmann::json;

// A range of 0 or less would leave the opponent unable to ever stand in its band.
float Positive(const FieldReader& r, const char* key, float def) {
  const float v = r.Float(key, def);
  if (!(v > 0)) {
    r.Error(key, "must be above 0");
    return def;
  }
  return v;
}

void LoadAIController(GameObject& obj, const json& d, BuildContext& ctx) {
  FieldReader r(obj, "AIController", d, ctx);
  auto* ai = obj.AddComponent<AIController>();
  ai->punchRange = Positive(r, "punchRange", ai->punchRange);
  ai->gunRange = Positive(r, "gunRange", ai->gunRange);
  ai->startDelay = r.AtLeast("startDelay", ai->startDelay, 0);
  if (const json* v = r.Get("specialTarget")) {
    if (!v->is_string()) {
      r.Error("specialTarget", "must be a path");
    } else {
      engine::Ref<AIController> ref(ai);
      const std::string path = v->get<std::string>();
      const std::string what = "AIController on \"" + obj.name + "\": specialTarget";
      ctx.Later([&ctx, ref, path, what] {
        if (GameObject* o = ctx.FindObject(path)) {
          if (ref) ref->specialTarget = o;
        } else {
          ctx.Error(what + ": no object at \"" + path + "\"");
        }
      });
    }
  }
  r.Enabled(*ai);
}

}  // namespace

void RegisterAIComponents() { engine::ComponentRegistry::Register("AIController", LoadAIController); }
