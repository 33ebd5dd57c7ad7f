#include "app/scenes.h"

#include "engine/scene/scene.h"

namespace app {

void RegisterScenes() {
  // The match, the menu and their screens live here; the game fills it in.
  engine::Scene::RegisterBuilder(kOpeningScene, [](engine::Scene&) {});
}

}  // namespace app
