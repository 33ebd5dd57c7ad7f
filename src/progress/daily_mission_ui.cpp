/*
 * Fills the rows of the missions panel from the controller's slots and passes a collect click back
 * to it. ClickShow hands each slot to its row's SetItem, which copies the values out, so a row
 * shows the state at opening until the next ClickShow or a collect. A row remembers its slot
 * number and the controller, and CollectPrize depends on both, so SetItem has to run first.
 */
#include "progress/daily_mission_ui.h"

#include <cmath>
#include <string>

#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/ui/tween.h"
#include "game/game.h"
#include "language/game_languguage.h"
#include "language/pack_format.h"
#include "progress/daily_mission_controller.h"

namespace {

std::string Text(const std::string& key) {
  Game* game = Game::instance;
  return game && game->language ? game->language->UsingPack()[key] : std::string();
}

// The finite test comes first because lround has no defined result for NaN or infinity. 19.6 reads
// "20".
std::string Rounded(float v) { return std::isfinite(v) ? std::to_string(std::lround(v)) : std::string("0"); }

void SetLabel(engine::UILabel* label, const std::string& text, engine::Color color) {
  if (!label) return;
  label->text = text;
  label->color = color;
}

}  // namespace

void DailyMissionPrefab::SetButton(bool live) {
  if (!sprButton) return;
  sprButton->color = live ? kReady : kGrey;
  if (auto* b = sprButton->GetComponent<engine::UIButton>()) b->SetIsEnabled(live);
}

void DailyMissionPrefab::SetItem(const Mission& mission, DailyMissionController* c) {
  misionOrder = mission.missionOrder;
  controller = c;
  if (missionDesc) missionDesc->text = mission.Description();
  if (missionReward) missionReward->text = std::to_string(mission.Reward());
  const float progress = mission.CurrentProgress(), amount = mission.Amount();
  // The same test as Mission::IsDone, on the unrounded values: 19.6 of 20 is still unfinished,
  // though both numbers print as 20.
  if (progress >= amount) {
    const bool collected = mission.Collected();
    SetButton(!collected);
    SetLabel(missionProgress.get(), Text(collected ? "shouji" : "lingqv"),
             collected ? engine::Color::Green() : engine::Color::White());
  } else {
    SetButton(false);
    SetLabel(missionProgress.get(), FormatPack("{0}/{1}", {Rounded(progress), Rounded(amount)}),
             engine::Color::White());
  }
  if (sprMission) {
    sprMission->spriteName = "mission" + std::to_string(mission.IntType());
    sprMission->MakePixelPerfect();
  }
}

void DailyMissionPrefab::CollectPrize() {
  // The controller decides: false for an unfinished or already collected slot, and the row then
  // stays as it is.
  if (!controller || !controller->CollectPrize(misionOrder)) return;
  SetButton(false);
  SetLabel(missionProgress.get(), Text("shouji"), engine::Color::Green());
}

void DailyMissionUI::ClickShow() {
  Show();
  // Stops at the shorter of the two lists, and row i takes slot i.
  if (controller)
    for (size_t i = 0; i < controller->todayMissions.size() && i < items.size(); ++i)
      if (items[i]) items[i]->SetItem(controller->todayMissions[i], controller.get());
  if (tweener) {
    tweener->ResetToBeginning();
    tweener->PlayForward();
  }
}
