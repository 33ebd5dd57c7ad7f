#include "app/scenes.h"

#include "app/match_start.h"
#include "engine/scene/scene.h"
#include "game/gameplay_scene.h"

namespace app {

void RegisterScenes() {
  // The match, the menu and their screens.
  engine::Scene::RegisterBuilder(kOpeningScene, [](engine::Scene& scene) {
    BuildGameplayScene(scene);
    AddMatchStarter(scene);
  });
}

}  // namespace app
