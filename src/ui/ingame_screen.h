#pragma once
// The match's screens from their layouts: assets/ui/ingame.json (pre-game, HUD, pause, result) and
// assets/ui/revive.json (the revive offer); the code here only wires the parts to their fields and
// the buttons to what they do.
namespace engine {
class GameObject;
class Scene;
}  // namespace engine

class Game;
class GameLanguguage;
class IngameUI;
class WatchVideoContinue;

// Under `ui`; sets game->ingameUI and game->pauseTweener. Without its layout the screen is an empty
// panel, so the match still runs.
IngameUI* BuildIngameScreen(engine::Scene& s, engine::GameObject* ui, Game* game, GameLanguguage* language);
// Over every other screen; its holder stays active so the countdown can run.
WatchVideoContinue* BuildReviveScreen(engine::Scene& s, engine::GameObject* ui, GameLanguguage* language);
