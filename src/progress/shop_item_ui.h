#pragma once
// The shop screen, opened from the menu. For now its title, an empty body and the way back; the
// weapons, upgrades and power-ups come with the shop itself.
#include "ui/game_ui.h"

class ShopItemUI : public GameUI {
 public:
  // Shows the screen with its pop-in.
  void ShowShop();
  void HideShop();
};
