#pragma once
// The shop (assets/ui/shop.json, one shop_item_entry.json a listed item) and the in-match backpack
// (assets/ui/backpack.json, one backpack_entry.json a catalogue weapon): code only wires the
// layouts' parts to the screens' fields and buttons.
namespace engine {
class GameObject;
class Scene;
}  // namespace engine

class BackpackUI;
class Game;
class ShopItemUI;

// The shop over the menu, hidden; nullptr when its layout is missing.
ShopItemUI* BuildShopScreen(engine::Scene& s, engine::GameObject* ui, Game* game);
// The backpack under `parent` (the fight's screen), hidden until a match gives it weapons. Without
// its layouts it is an empty holder that never shows.
BackpackUI* BuildBackpack(engine::Scene& s, engine::GameObject* parent, Game* game);
