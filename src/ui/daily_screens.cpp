/*
 * Builds the daily missions screen and the daily reward panel from their layouts. Each builder
 * loads its repeated piece first, then the screen, binds the parts to the components' fields, and
 * makes one copy for each mission slot or reward step. OnClick connects the buttons to the
 * component's methods. Both panels end up switched off; the components decide later when to show
 * them and what to write in the rows and cells.
 */
#include "ui/daily_screens.h"

#include <optional>
#include <string>

#include "engine/core/log.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"
#include "engine/ui/ui.h"
#include "game/game.h"
#include "progress/daily_data.h"
#include "progress/daily_mission_controller.h"
#include "progress/daily_mission_ui.h"
#include "progress/daily_reward_ui.h"
#include "ui/screen_layout.h"

using engine::GameObject;

namespace {

constexpr const char* kMissionRow = "ui/daily_mission_row.json";
constexpr const char* kRewardCell = "ui/daily_reward_cell.json";

// Calls `fn` on the target when the button at `path` is clicked. A missing button is skipped, and
// the target is tested at each click, so a click after it has gone does nothing.
template <class T, class Fn>
void OnClick(GameObject* root, const char* path, engine::Ref<T> target, Fn fn) {
  if (engine::UIButton* b = ui::BindButton(root, path))
    b->onClick.Subscribe([target, fn] {
      if (target) fn(*target);
    });
}

}  // namespace

DailyMissionUI* BuildDailyMissionScreen(engine::Scene& s, GameObject* ui, GameObject* menu, Game* game) {
  std::optional<engine::Template> rowLayout = engine::Template::Load(kMissionRow);
  // The row layout is checked before the screen is loaded, so a failure adds nothing to the scene.
  if (!rowLayout) {
    engine::Log::Error(std::string("daily missions: no row layout at ") + kMissionRow);
    return nullptr;
  }
  GameObject* root = ui::LoadScreen(s, "daily_missions", ui);
  if (!root) return nullptr;
  auto* screen = root->AddComponent<DailyMissionUI>();
  screen->ShowPanel = root;
  screen->tweener = ui::Bind<engine::TweenScale>(root, "");
  // The controller may be null. The screen is still built then, and the slot count comes from the
  // daily data.
  DailyMissionController* controller = game ? game->dailyMission.get() : nullptr;
  screen->controller = controller;
  // The badge lives in the menu, not on this screen, but the controller drives its tween, so it is
  // bound here where both are at hand.
  if (controller && menu) controller->tweener = ui::Bind<engine::TweenAlpha>(menu, "DailyMissions/badge");
  OnClick(root, "box/Back", engine::Ref<DailyMissionUI>(screen), [](DailyMissionUI& m) { m.Hide(); });

  // Rows for every slot a day can have: the controller knows its count only once it has rolled.
  GameObject* rows = ui::BindObject(root, "box/rows");
  // A slotCount below 0 means no count yet, so missionSlots is used. A count of 0 is a real answer
  // and gives no rows.
  const int slots = controller && controller->slotCount >= 0 ? controller->slotCount
                                                             : DailyData::Current().missionSlots;
  for (int i = 0; rows && i < slots; ++i) {
    GameObject* row = ui::PlaceCopy(s, *rowLayout, rows, "Row" + std::to_string(i));
    if (!row) continue;
    auto* item = row->AddComponent<DailyMissionPrefab>();
    // The row carries its own slot number, so it stays right even if an earlier copy failed and
    // `items` is shorter than the slot count.
    item->misionOrder = i;
    item->controller = controller;
    item->missionDesc = ui::Bind<engine::UILabel>(row, "desc");
    item->missionReward = ui::Bind<engine::UILabel>(row, "prize/amount");
    item->missionProgress = ui::Bind<engine::UILabel>(row, "Collect/progress");
    item->sprMission = ui::Bind<engine::UISprite>(row, "icon");
    item->sprButton = ui::Bind<engine::UISprite>(row, "Collect");
    // The Collect object serves three uses: its sprite is the row's button picture, its child
    // shows the progress, and a click on it collects the prize.
    OnClick(row, "Collect", engine::Ref<DailyMissionPrefab>(item), [](DailyMissionPrefab& p) { p.CollectPrize(); });
    screen->items.emplace_back(item);
  }
  // Switched off last, once the rows are in place and wired.
  root->SetActive(false);
  return screen;
}

DailyRewardUI* BuildDailyRewardScreen(engine::Scene& s, GameObject* menu) {
  std::optional<engine::Template> cellLayout = engine::Template::Load(kRewardCell);
  if (!cellLayout || !menu) {
    engine::Log::Error(std::string("daily reward: no cell layout at ") + kRewardCell);
    return nullptr;
  }
  GameObject* root = ui::LoadScreen(s, "daily_reward", menu);
  if (!root) return nullptr;
  // The deciding component sits on an object of its own that is always active: the panel it opens
  // starts hidden, and a hidden object's components do not start.
  auto* panel = s.CreateObject("DailyRewardUI")->AddComponent<DailyRewardUI>();
  // ShowPanel points at the separately loaded panel, not at the component's own object, so hiding
  // the panel leaves the component active.
  panel->ShowPanel = root;
  panel->tweener = ui::Bind<engine::TweenScale>(root, "");
  panel->rewards = DailyData::Current().ladder;
  engine::Ref<DailyRewardUI> self(panel);
  OnClick(root, "box/Claim", self, [](DailyRewardUI& p) { p.Collect(); });
  // Closed without collecting: the offer stays for the next start.
  OnClick(root, "box/Close", self, [](DailyRewardUI& p) { p.Hide(); });
  GameObject* cells = ui::BindObject(root, "box/cells");
  // One cell for each step of the ladder, in ladder order. Without the cell holder the panel is
  // still built, with no cells.
  for (size_t i = 0; cells && i < panel->rewards.size(); ++i) {
    GameObject* cell = ui::PlaceCopy(s, *cellLayout, cells, "Cell" + std::to_string(i));
    if (!cell) continue;
    auto* item = cell->AddComponent<DailyRewardPrefab>();
    item->lbDay = ui::Bind<engine::UILabel>(cell, "day");
    item->lbAmount = ui::Bind<engine::UILabel>(cell, "amount");
    item->spriteBG = ui::Bind<engine::UISprite>(cell, "");
    panel->rewardItems.emplace_back(item);
  }
  // Only the visible panel is switched off; the object that carries DailyRewardUI stays on.
  root->SetActive(false);
  return panel;
}
