#include "control/ai_components.h"

#include <nlohmann/json.hpp>

#include "control/ai_controller.h"
#include "engine/scene/game_object.h"
#include "engine/scene/template.h"

namespace {

void LoadAIController(engine::GameObject& obj, const nlohmann::json& d, engine::BuildContext& ctx) {
  engine::FieldReader r(obj, "AIController", d, ctx);
  auto* ai = obj.AddComponent<AIController>();
  // A range of 0 or less would leave the opponent unable to ever stand in its band.
  ai->punchRange = r.Above("punchRange", ai->punchRange, 0, 1000);
  ai->gunRange = r.Above("gunRange", ai->gunRange, 0, 1000);
  ai->startDelay = r.AtLeast("startDelay", ai->startDelay, 0);
  r.Link("specialTarget", ai, ai->specialTarget);
  r.Enabled(*ai);
}

}  // namespace

void RegisterAIComponents() { engine::ComponentRegistry::Register("AIController", LoadAIController); }
