#pragma once
// The options screen (assets/ui/options.json) over the menu, wired to its OptionsUI, and the language's
// hold on its on/off texts and title.
namespace engine {
class GameObject;
class Scene;
}  // namespace engine

class GameLanguguage;
class OptionsUI;

// Builds the screen under `ui`, hidden; nullptr (with an error line) when its layout is missing.
OptionsUI* BuildOptionsScreen(engine::Scene& s, engine::GameObject* ui, GameLanguguage* language);
