/*
 * Runs the revive offer from opening to revive or refusal. ShowPanel stores the two action lists
 * and starts the countdown, which OnFrame then drives until it declines through NoThanks. Watch
 * takes the other way: the ad's callback leads to WatchAdsToRevive, which finds the offer by
 * object name and has it revive and place the player. The flag `counting` tells both ways whether
 * the offer is still open.
 */
#include "ui/watch_video_continue.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "ads/qel_global.h"
#include "character/character_information.h"
#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/time/time.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/ui/tween.h"
#include "game/game.h"
#include "game/revive_landing.h"

WatchVideoContinue* WatchVideoContinue::instance = nullptr;

namespace {
std::string PositionText(const engine::Vec3& p) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", p.x, p.y, p.z);
  return buf;
}
}  // namespace

void WatchVideoContinue::OnCreate() { instance = this; }

void WatchVideoContinue::OnDestroyed() {
  // Only the current instance clears the pointer, so destroying an older panel does not disconnect
  // a newer one that has replaced it.
  if (instance == this) instance = nullptr;
}

void WatchVideoContinue::ShowPanel(EventList done, EventList fail) {
  onWatchDoneEvent = std::move(done);
  onWatchFailEvent = std::move(fail);
  if (panel) {
    panel->SetActive(true);
    if (auto* pop = panel->GetComponent<engine::TweenScale>()) {
      // Rewound first, so the pop-in plays from its start at each offer.
      pop->ResetToBeginning();
      pop->PlayForward();
    }
  }
  if (nothanksbutton) nothanksbutton->SetActive(false);
  timeToCount = Tuning::Current().reviveCountSeconds;
  counting = true;
}

void WatchVideoContinue::OnFrame() {
  if (!counting) return;
  timeToCount -= engine::Time::Current().deltaTime();
  // Cutting off the fraction makes 9.98 read 9, and the last second reads 0.
  if (lbTimeCount) lbTimeCount->text = std::to_string(static_cast<int>(std::trunc(timeToCount)));
  // 7.5 seconds left give 270 units. The clamp matters on the last frame, when the time may
  // already be below zero.
  if (sprBar) sprBar->width = std::round(std::max(timeToCount, 0.0f) * kBarWidthPerSecond);
  // Compares the time left, not the time passed: to appear 1.5 s into a 10 s count the threshold
  // has to be 8.5.
  if (timeToCount <= Tuning::Current().reviveDeclineShownAt && nothanksbutton && !nothanksbutton->activeSelf())
    nothanksbutton->SetActive(true);
  if (timeToCount <= 0) {
    NoThanks();
    counting = false;
  }
}

void WatchVideoContinue::NoThanks() {
  // A copy: the actions may open a new offer, which replaces the lists.
  EventList fail = onWatchFailEvent;
  // Calling an empty std::function throws, so empty entries are passed over.
  for (auto& action : fail)
    if (action) action();
  HidePanel();
}

void WatchVideoContinue::HidePanel() {
  counting = false;
  if (panel) panel->SetActive(false);
}

void WatchVideoContinue::Watch() {
  // The video ends some time later, so the callback looks at the instance again; an offer that was
  // declined or ran out meanwhile gives no revive.
  QelGlobal::StartAds().CallAds(AdKeys::kRevive, [] {
    if (instance && instance->counting) WatchAdsToRevive();
  });
}

// Runs once the reward video of the watch control has been watched.
void WatchVideoContinue::WatchAdsToRevive() {
  engine::Engine* e = engine::Engine::Current();
  engine::GameObject* obj = e ? e->scene().Find("PanelWatchToContinue") : nullptr;
  WatchVideoContinue* offer = obj ? obj->GetComponent<WatchVideoContinue>() : nullptr;
  if (!offer) {
    engine::Log::Warning("WatchVideoContinue: no PanelWatchToContinue in the scene; no revive");
    return;
  }
  offer->WatchAdsToRevive2();
}

void WatchVideoContinue::WatchAdsToRevive2() {
  Game* game = Game::instance;
  if (!game) return;
  game->Revive();
  // The revive has already happened here; only the placing needs the first player.
  CharacterInformation* human = game->players.empty() ? nullptr : game->players[0].get();
  if (!human) return;
  engine::GameObject* root = human->tweener ? human->tweener->gameObject() : human->gameObject();
  engine::Transform& t = root->transform();
  engine::Log::Error(PositionText(t.position()));
  // The revived stickman drops back into the arena from above, in sight and not onto a kill bound.
  ReviveLanding::Place(*game, *human, Tuning::Current().reviveLift);
  engine::Log::Error(PositionText(t.position()));
}
