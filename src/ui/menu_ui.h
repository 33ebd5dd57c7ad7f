#pragma once
// The main menu between matches: start the endless mode, open the adventure selection, the shop, the
// daily missions and the options, and the leave-the-app dialog.
#include "engine/core/ref.h"
#include "ui/game_ui.h"

namespace engine {
class GameObject;
class TweenScale;
}  // namespace engine

class DailyMissionUI;
class Game;
class ShopCoinUI;
class ShopItemUI;

class MenuUI : public GameUI {
 public:
  engine::Ref<Game> game;
  engine::Ref<ShopItemUI> shopItem;
  engine::Ref<ShopCoinUI> shopCoin;
  engine::Ref<DailyMissionUI> achievements;
  engine::Ref<engine::GameObject> confirmExit;
  engine::Ref<engine::TweenScale> exitTweener;
  // The screens that open over the menu, set by whoever builds them. A screen's GameUI (Show() is
  // virtual, so it may refresh itself there) is shown; a panel without one is switched on.
  engine::Ref<engine::GameObject> adventurePanel, optionsPanel;

  void LoadEndless();
  // Without an adventure screen, straight into the first level of the first adventure.
  void OpenAdventure();
  void OpenShop();
  void OpenDailyMissions();
  // Without an options screen, nothing happens.
  void OpenOptions();
  void ShowOptions() { OpenOptions(); }
  void ShowConfirmExit();
  void HideConfirmExit();
  // Leaves the app through the channel bridge.
  void Exit();

  // The demo fight behind the menu goes quiet while one of these screens covers it; they are known
  // only once every screen is built.
  void OnStart() override;
  // The back key (Escape on a desktop, B on a game controller) asks before leaving, unless a panel
  // over the menu took it for its own back button.
  void OnFrame() override;
};
