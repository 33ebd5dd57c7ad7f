#pragma once
// Builds the adventure selection screen from its layouts under assets/ui (adventure.json, and one
// adventure_row.json and adventure_level.json copy per adventure and level of the catalogue) and wires
// it to the game.
namespace engine {
class GameObject;
class Scene;
}  // namespace engine

class AdventureUI;
class Game;

// The screen under `ui`, hidden, set as the game's adventureUI; nullptr when a layout is missing.
AdventureUI* BuildAdventureScreen(engine::Scene& s, engine::GameObject* ui, Game* game);
