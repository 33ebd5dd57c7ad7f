#pragma once
// The daily-missions screen, opened from the menu: one row a mission slot, each with its text, its
// prize, its progress and the button that collects a finished mission's prize.
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"
#include "ui/game_ui.h"

namespace engine {
class TweenScale;
class UIButton;
class UILabel;
class UISprite;
}  // namespace engine

class DailyMissionController;
class Mission;

class DailyMissionPrefab : public engine::Component {
 public:
  engine::Ref<engine::UILabel> missionDesc, missionReward, missionProgress;
  engine::Ref<engine::UISprite> sprMission, sprButton;
  int misionOrder = 0;
  engine::Ref<DailyMissionController> controller;

  static constexpr engine::Color kReady = {38 / 255.0f, 147 / 255.0f, 40 / 255.0f, 1};
  static constexpr engine::Color kGrey = {0.5f, 0.5f, 0.5f, 1};

  void SetItem(const Mission& mission, DailyMissionController* controller);
  // The collect button: pays through the controller, and the row then reads "collected".
  void CollectPrize();

 private:
  void SetButton(bool live);
};

class DailyMissionUI : public GameUI {
 public:
  engine::Ref<DailyMissionController> controller;
  std::vector<engine::Ref<DailyMissionPrefab>> items;  // one a slot, at least
  engine::Ref<engine::TweenScale> tweener;

  // Opens the screen with each slot's row filled, and plays its pop-in. (The panel operation of the
  // missions screen; GameUI's ShowPanel names the panel object, so it goes by the button's name.)
  void ClickShow();
  void ClickHide() { Hide(); }
};
