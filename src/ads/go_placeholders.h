#pragma once
// Components of the ad subsystem that carry little or no behaviour the game uses, kept so that scenes
// and templates may name them: a mobile-ads component whose loads and shows do nothing, a visibility
// hook that stops game time while the game is hidden, the channel SDK's panel check, and empty ones.
#include <functional>
#include <string>

#include "engine/scene/component.h"

class GOAD : public engine::Component {
 public:
  using Completion = std::function<void()>;
  std::string appId, bannerId, interstitialId, rewardedId;  // account settings
  float timeShowAd = 60;
  bool isClose = false;  // set once the shown ad closed: the stored completion runs at the next frame

  void RequestBanner() {}
  void RequestInterstitial() {}
  void RequestRewarded() {}
  void ShowBanner() {}
  void HideBanner() {}
  bool IsRewardedReady() const { return true; }
  void ShowInterstial(Completion done) { completion_ = std::move(done); }
  void ShowRewarded(Completion done) { completion_ = std::move(done); }
  void OnFrame() override;

 private:
  Completion completion_;
};

class GOFB : public engine::Component {
 public:
  void OnHideGame(bool isGameShown);
};

class GOFA : public engine::Component {};

// On a panel that asks the channel SDK for its ads while it is shown.
class CheckPanelAD : public engine::Component {
 public:
  int id = 0;
  void OnEnabled() override;
  void OnDisabled() override;
};

// Components of the channel SDK's scenes with no behaviour.
class CloseBanner : public engine::Component {};
class ShowAD2001 : public engine::Component {};
