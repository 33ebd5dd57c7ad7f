#pragma once
// The main menu between matches: start the endless mode, and the leave-the-app dialog.
#include "engine/core/ref.h"
#include "ui/game_ui.h"

namespace engine {
class GameObject;
class TweenScale;
}  // namespace engine

class Game;

class MenuUI : public GameUI {
 public:
  engine::Ref<Game> game;
  engine::Ref<engine::GameObject> confirmExit;
  engine::Ref<engine::TweenScale> exitTweener;

  void LoadEndless();
  void ShowConfirmExit();
  void HideConfirmExit();
  // Leaves the app through the channel bridge.
  void Exit();

  // The back key (Escape on a desktop, B on a game controller) asks before leaving, unless a panel
  // over the menu took it for its own back button.
  void OnFrame() override;
};
