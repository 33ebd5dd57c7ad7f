#pragma once
// The on-screen controls of the human player, built into the HUD: a touch area over the left part of
// the screen with the floating stick (ring and knob), the attack button at the lower right with its
// punch and shoot icons, and on the overlay object the Controller and the desktop controls.
namespace engine {
class GameObject;
class Scene;
}  // namespace engine

class Controller;
class Game;

// Builds the overlay under `parent` and returns its Controller (its object is the overlay, left
// inactive). `game` may be null (the controller then waits for SetControl to learn it).
Controller* BuildControllerOverlay(engine::Scene& scene, engine::GameObject* parent, Game* game);
