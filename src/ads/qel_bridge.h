#pragma once
// The only link between the ad scheduler and the phone's side of the ad SDK. Outgoing operations are
// method calls on the activity (the engine's platform side; without one they do nothing). The phone's
// callbacks arrive as messages to this object, named "SDKManager": a JSON CallBackInfo
// {"type": code, "param": slot} for onAdReady, onAdClose, onAdFailed and onAdComplete, raised here as
// events the scheduler listens to.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/platform_side.h"
#include "engine/core/event.h"
#include "engine/scene/component.h"

// What the phone's side reports: an event code and the slot it concerns, both as text.
struct CallBackInfo {
  std::string type;
  std::string param;

  // nullopt, with `*error` saying why, when `text` is not a JSON object with two text members
  // `type` and `param` of sane length.
  static std::optional<CallBackInfo> Parse(std::string_view text, std::string* error = nullptr);
};

class QelBridge : public engine::Component {
 public:
  using ParamEvent = engine::Event<const std::string&>;

  // The name the phone's side sends its callbacks to.
  static constexpr const char* kObjectName = "SDKManager";
  // The slot of every reward video and interstitial shown, whatever the unit's own.
  static constexpr int32_t kShowSlot = 2712;
  static constexpr const char* kFailToastEnglish = "Advertisement request failed";
  static constexpr const char* kFailToastOther = "广告加载失败";

  bool isLoad = false;
  bool isRequestReward = false;  // a reward video was asked for and neither completed nor failed
  bool isComplete = false;       // the last reward video completed: swallows the next "60" close

  ParamEvent RewardCompleteCallBack;
  ParamEvent RewardFailCallBack;
  ParamEvent IsRewardAdAvaliable;
  ParamEvent NativeBannerCloseCallBack;
  ParamEvent NativeInterstitialCloseCallBack;
  ParamEvent NativePatchCloseCallBack;
  ParamEvent InterstitialCloseCallBack;
  engine::Event<const std::string&> ShowToast;

  // The device's language tag ("en-US", "zh_CN.UTF-8"); the environment's locale unless replaced.
  std::function<std::string()> systemLanguage;
  bool SystemIsEnglish() const;

  void InitBanner(const std::string& adId, const std::string& openId, int32_t param, int32_t limit);
  void InitInterstitialAd(const std::string& adId, const std::string& openId, int32_t param, int32_t limit);
  void InitNativeBanner(const std::string& adId, const std::string& openId, int32_t param, int32_t limit);
  void InitNativeInterstitialAd(const std::string& adId, const std::string& openId, int32_t param, int32_t limit);
  void InitRewardVideo(const std::string& adId, const std::string& openId, int32_t param, int32_t limit);
  void InitNativePatch(const std::string& adId, const std::string& openId, int32_t param, int32_t limit);
  void InitSpecAd(const std::string& adId, const std::string& openId, int32_t param, int32_t limit);
  void InitFullVideo(const std::string& adId, const std::string& openId, int32_t param, int32_t limit);
  void ShowBanner(int32_t param);
  void CloseBanner(int32_t param);
  void ShowNativeBanner(int32_t param);
  void CloseNativeBanner(int32_t param);
  void ShowInterstitialAd(int32_t param);
  void ShowNativeInterstitialAd(int32_t param);
  void CloseNativeInterstitialAd(int32_t param);
  void ShowNativePatch(int32_t param);
  void CloseNativePatch(int32_t param);
  void ShowSpecAd(int32_t param);
  void ShowFullVideo(int32_t param);
  void ShowRewardVideo(int32_t param);
  void MoreGame();
  void OnQuitGame();

  void onAdReady(const std::string& text);
  void onAdClose(const std::string& text);
  void onAdFailed(const std::string& text);
  void onAdComplete(const std::string& text);

  void OnCreate() override;
  void OnMessage(const std::string& method, const std::string& text) override;

 private:
  void Send(const char* method, const std::vector<engine::PlatformArg>& args);
  void Init4(const char* method, const std::string& adId, const std::string& openId, int32_t param, int32_t limit);
  void Call1(const char* method, int32_t param);
  // The close event of a code ("60", "61", "80", "30"); false for any other code.
  bool RaiseClose(const CallBackInfo& info);
  std::optional<CallBackInfo> Read(const char* method, const std::string& text);
};
