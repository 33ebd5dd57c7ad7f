#pragma once
// Builds the gameplay scene's match controller: the Game object with its scene settings (stickman
// and map templates, colours, drop points), the catalogue, the language pack, the daily missions,
// the camera, and the screens. The program's scene builder calls it.
namespace engine {
class Scene;
}

class Game;

Game* BuildGameplayScene(engine::Scene& scene);
