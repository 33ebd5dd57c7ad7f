#pragma once
// The daily reward: on the first start of a local day the menu offers the next step of a ladder of
// coin gifts. Collecting pays it and moves one step up; after the last step the ladder starts again;
// missed days do not reset it. Closed any other way, the offer stays for the next start.
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"
#include "ui/game_ui.h"

namespace engine {
class TweenScale;
class UILabel;
class UISprite;
}  // namespace engine

class DailyRewardPrefab : public engine::Component {
 public:
  engine::Ref<engine::UILabel> lbDay, lbAmount;
  engine::Ref<engine::UISprite> spriteBG;

  static constexpr engine::Color kCollected = {38 / 255.0f, 147 / 255.0f, 40 / 255.0f, 1};
  static constexpr engine::Color kToday = {219 / 255.0f, 47 / 255.0f, 80 / 255.0f, 1};
  static constexpr engine::Color kLater = {0.5f, 0.5f, 0.5f, 1};

  // `day` and `today` count from 1. The day texts are the game's own, in no pack.
  void SetItem(int amount, int day, int today);
};

class DailyRewardUI : public GameUI {
 public:
  std::vector<int> rewards;                                 // coins of each step; from the ladder data unless set
  std::vector<engine::Ref<DailyRewardPrefab>> rewardItems;  // one cell a step
  int rewardDay = -1;                                       // the step offered, while the panel is open
  engine::Ref<engine::TweenScale> tweener;

  // Opens the panel when today is later than the day of the last collection; done once before the
  // first frame. True when it opened.
  bool Decide();
  void Show(int day);
  using GameUI::Show;
  // Pays today's step, stores it with today's date and closes.
  void Collect();

  void OnStart() override;

 private:
  bool decided_ = false;
};
