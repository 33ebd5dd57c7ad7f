#pragma once
// The ad scheduler: loads the ad units of the active channel, initialises them on the phone's side,
// and decides for every request by key whether it is shown now, later or not at all (first-time
// lock, interval, cool-down, delay, periodic re-request, game pause under an interstitial, banners
// that follow the scene). It routes the phone's callbacks to the requesters' callbacks, queues toasts
// until the SDK's UI host exists, and writes a log tagged "qel:::" when the settings ask for one.
//
// One scheduler per run, on the object "QelAdMananger", kept across scene loads. Its cool-downs,
// refreshes and banner rotation run on real time (on under a pause); request delays on game time.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ads/ad_data.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"

class QelBridge;
namespace engine {
class GameObject;
}

class QelAdManager : public engine::Component {
 public:
  using Callback = std::function<void()>;

  static constexpr const char* kObjectName = "QelAdMananger";
  static constexpr const char* kAdFolder = "ads/init/";
  static constexpr const char* kSettings = "ads/settings";
  static constexpr int kToastFontSize = 70;

  // The scheduler of the running engine, or null.
  static QelAdManager* Instance();

  Channel channel = Channel::NONE;
  bool isLoad = false;
  std::vector<QelShowAD> showAdList;
  std::vector<AdData> adParam;
  std::map<int32_t, Callback> rewardCompleteDict, rewardFailDict;
  std::map<int32_t, bool> rewardReadyDict;
  std::map<int32_t, Callback> nativeInterstitialCloseDict, nativeInterstitialClosePauseDict;
  std::map<int32_t, Callback> interstitialCloseDict, interstitialClosePauseDict;
  bool isTest = false;
  bool isRefresh = false;
  std::optional<QelShowAD> bannerParam;
  float setBannerIntervalTime = 30;
  float timer = 0;
  std::map<std::string, int32_t> intervalPool;
  std::map<std::string, QelShowAD> adParamPool;
  std::map<std::string, float> CDTimePool;
  std::map<std::string, float> adRefreshPool;
  std::map<std::string, Ads> adInitPool;
  QelAdEditor adEditor;
  bool testAds = false, isLog = true;
  std::vector<QelShowAD> sceneBanners;
  engine::Ref<engine::GameObject> qelToolsObj;
  std::vector<std::string> msgArr;
  engine::Ref<QelBridge> qelBridge;
  bool isPause = false;

  // True while a fight is on: no ad that covers the screen opens then (banners and closes still go).
  // Unset: never.
  std::function<bool()> fightTest;

  void ShowAD(const std::string& key, Callback callBack, Callback failCallBack);
  void ShowAdData(const std::string& key, Callback callBack);
  // `adShow` is the record whose state the rules change (a key's stored record, or the banner's).
  void RequestAd(QelShowAD* adShow, int32_t param, Callback callBack);
  void ShowRewardVideo(int32_t param, Callback callBack);
  bool IsRewardAdAvaliable(const std::string& key) const;
  const std::pair<std::string, bool>& ShowBannerAble() const { return showBannerAble_; }
  void SetShowBannerAble(const std::string& key, bool on);
  std::optional<QelShowAD> SearchAdParam(const std::string& key) const;
  static QelShowAD GetQelShowAd(const QelShowAD& ad) { return ad; }
  void ShowToast(const std::string& msg);
  void ShowMoreGame();
  void ShowLog(const std::string& msg) const;

  // Start-up: the settings (`editor`) and the channel's assets, then every unit initialised.
  void Setup(const QelAdEditor& editor);
  void InitAdParam();
  void InitAd(InitAdType adType, const std::string& adId, const std::string& openId, int32_t param, int32_t limit,
              const std::string& style);
  void CreateQelShowAD(const AdData& ad, int type);
  // Scene banners of a scene that finished loading.
  void OnSceneLoaded(const std::string& sceneName);

  void RewardVideo(const std::string& param);
  void RewardFailVideo(const std::string& param);
  void RewardIsReady(const std::string& param);
  void InterstitialClose(const std::string& param);
  void NativeInterstitialClose(const std::string& param);
  void NativeBannerClose(const std::string& param);
  void NativePatchClose(const std::string& param);

  void OnFrame() override;
  void OnDestroyed() override;

 private:
  engine::Routine coroRequest(std::string key, Callback callBack, double delay);
  void StartDelayedRequest(const std::string& key, const QelShowAD& r, Callback callBack);
  void CloseBannerRecord(const QelShowAD& r);
  // Runs the callback registered under the slot `param` in `dict` and removes it.
  static bool RunAndRemove(std::map<int32_t, Callback>& dict, const std::string& param);
  std::pair<std::string, bool> showBannerAble_;
  float scaleBeforePause_ = 1;
  uint64_t loadedToken_ = 0;
};
