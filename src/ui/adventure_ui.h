#pragma once
// The adventure selection screen: one AdventureItem row per adventure of the catalogue, each with its
// LevelItem buttons. Opening it unlocks every adventure whose star requirement the player's total
// now meets, and fills the rows from the store; a snapshot, filled again at every opening.
#include <vector>

#include "engine/core/ref.h"
#include "ui/game_ui.h"

namespace engine {
class UILabel;
}

class AdventureItem;

class AdventureUI : public GameUI {
 public:
  std::vector<engine::Ref<AdventureItem>> items;  // row index = adventure index
  engine::Ref<engine::UILabel> lbTotalStars;      // the player's total, beside the title

  // The menu's adventure button.
  void ShowAdventurePanel();
  // The back button (Escape, B): back to the menu, whose buttons slide in again.
  void HideAdventurePanel();
  // A level button: starts that level.
  void LoadAdventure(int adventureID, int levelID);

  // The stars won over all adventures of the catalogue (locked levels count nothing).
  static int TotalStars();

  // Shown some other way (its panel switched on), it fills itself all the same.
  void OnEnabled() override;

 private:
  // Unlocks what the total allows and fills the rows, the total and the first focus.
  void Refresh();
  bool refreshed_ = false;  // ShowAdventurePanel has just filled it
};
