#pragma once
// The daily-missions screen, opened from the menu. For now its title, an empty body and the way
// back; the mission rows come with the missions screen itself.
#include "ui/game_ui.h"

class DailyMissionUI : public GameUI {
 public:
  // Shows the screen with its pop-in.
  void ClickShow();
  void ClickHide();
};
