#pragma once
// The menu's screens from their layouts (assets/ui/menu.json, shop.json, daily_missions.json,
// coins.json) and the demo fight behind it (assets/templates/menu_demo.json): code only wires the
// buttons, tweens and fields to the parts of the layouts.
namespace engine {
class GameObject;
class Scene;
}  // namespace engine

class Game;
class MenuUI;
class MenuVisualEffectController;
class ShopCoinUI;

// The menu, with the shop and daily-missions screens it opens, under the UI root `ui`.
MenuUI* BuildMenuScreen(engine::Scene& s, engine::GameObject* ui, Game* game);
// The coin counter of the top right corner.
ShopCoinUI* BuildCoinCounter(engine::Scene& s, engine::GameObject* ui, Game* game);
// The demo arena with one computer stickman at each of its spawn points, copies of the game's
// stickman template; hidden until the menu shows it.
MenuVisualEffectController* BuildMenuDemo(engine::Scene& s, Game* game);
