#include "progress/daily_reward_ui.h"

#include <string>

#include "engine/scene/game_object.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/ui/tween.h"
#include "game/game.h"
#include "progress/daily_data.h"
#include "progress/persisten_data.h"
#include "ui/menu_visual_effect_controller.h"

namespace {
// The panel is up before the pop-in starts: it plays once the menu has settled.
constexpr float kPopInDelay = 0.5f;
}  // namespace

void DailyRewardPrefab::SetItem(int amount, int day, int today) {
  if (lbDay) lbDay->text = day == today ? std::string("Today") : std::to_string(day) + " Day";
  if (spriteBG) spriteBG->color = day < today ? kCollected : day == today ? kToday : kLater;
  if (lbAmount) lbAmount->text = "+" + std::to_string(amount);
}

void DailyRewardUI::OnStart() {
  // It covers the menu like the other screens: the demo fight behind it keeps quiet while it shows.
  if (Game* game = Game::instance; game && game->visualEffect && ShowPanel) {
    bool known = false;
    for (const auto& p : game->visualEffect->topPanel) known |= p.get() == ShowPanel.get();
    if (!known) game->visualEffect->topPanel.emplace_back(ShowPanel.get());
  }
  if (!decided_) Decide();
}

bool DailyRewardUI::Decide() {
  decided_ = true;
  if (rewards.empty()) rewards = DailyData::Current().ladder;
  if (!(PersistenData::Today() > PersistenData::DailyRewardDay())) return false;
  Show(PersistenData::DailyRewardProgress() + 1);
  return true;
}

void DailyRewardUI::Show(int day) {
  if (rewards.empty()) rewards = DailyData::Current().ladder;
  const int cells = static_cast<int>(rewardItems.size());
  // A stored index past the ladder (a ladder made shorter, a damaged store) starts it again too.
  rewardDay = day >= cells || day < 0 ? 0 : day;
  for (int i = 0; i < cells; ++i)
    if (rewardItems[i])
      rewardItems[i]->SetItem(i < static_cast<int>(rewards.size()) ? rewards[i] : 0, i + 1, rewardDay + 1);
  GameUI::Show();
  if (tweener) {
    tweener->ResetToBeginning();
    engine::Ref<engine::TweenScale> pop = tweener;
    Invoke("PopIn", kPopInDelay, [pop] {
      if (pop) pop->PlayForward();
    });
  }
}

void DailyRewardUI::Collect() {
  if (rewardDay < 0 || rewardDay >= static_cast<int>(rewards.size())) {
    Hide();
    return;
  }
  PersistenData::AddCoin(rewards[rewardDay]);
  PersistenData::SaveRewardProgress(rewardDay);
  rewardDay = -1;  // one claim per offer, however often the button is hit
  Hide();
}
