#pragma once
// The in-match backpack: one button per owned weapon still available in this match.
#include <vector>

#include "engine/core/ref.h"
#include "engine/scene/component.h"

namespace engine {
class GameObject;
class UIGrid;
}  // namespace engine

class Game;

class BackpackUI : public engine::Component {
 public:
  struct Item {
    int id = 0;
    engine::Ref<engine::GameObject> button;
  };

  engine::Ref<engine::UIGrid> backpackGrid;
  engine::Ref<engine::GameObject> backPackGroup;  // the backpack button and its panel
  std::vector<Item> listItems;                    // one authored button per weapon id
  engine::Ref<Game> game;
  std::vector<int> backPackWeapons;  // weapon ids still available in this match

  void InitBackPack(const std::vector<int>& list);
  // Shows the buttons of the ids in backPackWeapons, and the group when any is shown.
  void SetBackPackButtons();
};
