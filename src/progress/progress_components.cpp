/*
 * Registers, under their template names, the loaders that add the storage and daily-mission
 * components to a game object. The storage loader also passes on its catalogue path.
 */
#include "progress/progress_components.h"

#include "engine/scene/template.h"
#include "progress/daily_mission_controller.h"
#include "progress/storage.h"

using nlohmann::json;

void RegisterProgressComponents() {
  engine::ComponentRegistry::Register("Storage", [](engine::GameObject& obj, const json& d, engine::BuildContext& ctx) {
    engine::FieldReader r(obj, "Storage", d, ctx);
    std::string path = r.String("catalogue", "catalogue.json");
    // Set before the component exists in full: the catalogue is read when it is created.
    auto* s = obj.AddComponent<Storage>();
    s->catalogue = path;
  });
  engine::ComponentRegistry::Register("DailyMissionController",
                                      [](engine::GameObject& obj, const json& d, engine::BuildContext& ctx) {
                                        // Nothing is read from the JSON, so slotCount stays -1 and
                                        // DailyRoll takes it from the mission data.
                                        obj.AddComponent<DailyMissionController>();
                                      });
}
