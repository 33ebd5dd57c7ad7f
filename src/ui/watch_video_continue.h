#pragma once
// The revive offer: a countdown (10 s) shown as a number and a shrinking bar, a control that revives
// the player and a decline control that appears after 1.5 s. Running out declines. The times and the
// revived stickman's drop are tuning values (game/tuning.h). Lives on
// the object named "PanelWatchToContinue", which stays active; `panel` is what shows and hides.
#include <functional>
#include <vector>

#include "engine/core/ref.h"
#include "engine/scene/component.h"
#include "game/tuning.h"

namespace engine {
class GameObject;
class UILabel;
class UISprite;
}  // namespace engine

class WatchVideoContinue : public engine::Component {
 public:
  using EventList = std::vector<std::function<void()>>;

  static WatchVideoContinue* instance;

  EventList onWatchDoneEvent;             // kept for the revive; the revive itself goes through WatchAdsToRevive2
  EventList onWatchFailEvent;             // run on decline or time-out
  engine::Ref<engine::GameObject> panel;  // carries a scale tween for its pop-in
  engine::Ref<engine::GameObject> nothanksbutton;
  float timeToCount = Tuning::Current().reviveCountSeconds;
  engine::Ref<engine::UISprite> sprBar;
  engine::Ref<engine::UILabel> lbTimeCount;
  bool counting = false;

  static constexpr float kBarWidthPerSecond = 36;

  void ShowPanel(EventList done, EventList fail);
  void NoThanks();
  void HidePanel();
  // The watch control: asks the ad layer for the revive's reward video; the revive follows once the
  // video was watched to its end, if the offer is still open then.
  static void Watch();
  // Finds the panel by its object's name and revives through it.
  static void WatchAdsToRevive();
  void WatchAdsToRevive2();

  void OnCreate() override;
  void OnFrame() override;
  void OnDestroyed() override;
};
