#include "progress/daily_mission_ui.h"

#include "engine/scene/game_object.h"
#include "engine/ui/tween.h"

void DailyMissionUI::ClickShow() {
  Show();
  if (auto* pop = ShowPanel ? ShowPanel->GetComponent<engine::TweenScale>() : nullptr) {
    pop->ResetToBeginning();
    pop->PlayForward();
  }
}

void DailyMissionUI::ClickHide() { Hide(); }
