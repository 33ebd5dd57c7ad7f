#pragma once
// The in-match backpack: one button per weapon id, shown for the owned weapons still available in
// this match. A press puts that weapon in the player's hands, once a match (once a wave in endless);
// the whole group goes when the last one is drawn.
#include <vector>

#include "engine/core/ref.h"
#include "engine/scene/component.h"

namespace engine {
class GameObject;
class TweenAlpha;
class UIGrid;
class UILabel;
}  // namespace engine

class Game;
class BackpackUI;

// One authored button of the backpack.
class BackPackItemPrefab : public engine::Component {
 public:
  int id = 0;  // the weapon it draws
  engine::Ref<BackpackUI> backpack;

  void ClickThisItem();
};

class BackpackUI : public engine::Component {
 public:
  struct Item {
    int id = 0;
    engine::Ref<engine::GameObject> button;
  };

  engine::Ref<engine::TweenAlpha> backpackTweener;  // fades the panel of buttons in and out
  engine::Ref<engine::UIGrid> backpackGrid;
  engine::Ref<engine::GameObject> backPackGroup;  // the backpack button and its panel
  engine::Ref<engine::UILabel> lbGuide;           // a hint while the panel is open
  std::vector<Item> listItems;                    // one authored button per weapon id
  engine::Ref<Game> game;
  bool show = false;                 // the panel is open
  std::vector<int> backPackWeapons;  // weapon ids still available in this match

  void InitBackPack(const std::vector<int>& list);
  // Shows the buttons of the ids in backPackWeapons, and the group when any is shown.
  void SetBackPackButtons();
  void ClickBackPack();
  void ShowBackPack();
  void HideBackPack();
  // Draws the weapon into the player's hands; nothing while the player is frozen.
  void EquipWeapon(int id);

  void OnStart() override;

 private:
  void FitPanel(int shown);
};
