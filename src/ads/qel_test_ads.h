#pragma once
// The stand-in for the phone's ad side on a desktop: placeholder ads on their own canvas (a banner,
// a native interstitial, a native patch, a full video, an interstitial, and a reward video with a
// countdown and a close button), answering with the callback messages the phone's side would send
// to "SDKManager". A reward video pays only when it was watched to its end; while it plays the game
// stands still, as a phone's game does behind the video. The look and the video's length are data
// (ads/test_ads).
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/app/platform_side.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"

namespace engine {
class GameObject;
class UILabel;
}  // namespace engine

class QelTestAds : public engine::Component {
 public:
  static constexpr const char* kObjectName = "QelTestAds";
  static constexpr const char* kLayout = "ads/test_ads";

  // The panel of the running engine, or null.
  static QelTestAds* Instance();
  // Makes the panel unless there is one.
  static QelTestAds* Create(engine::Scene& scene);

  engine::Ref<engine::GameObject> nativeBanner, nativeInterstitial, nativePatch, fullVideo;
  engine::Ref<engine::GameObject> interstitial, rewardVideo;
  engine::Ref<engine::UILabel> videoCount;
  std::vector<engine::Color> ads;  // the placeholder pictures
  int32_t nowNativeInterstitialParam = 0;
  float videoSeconds = 5;  // real seconds a reward video runs

  // An outgoing call of the bridge, as the phone's side would take it.
  void Call(const std::string& method, const std::vector<engine::PlatformArg>& args);

  void ShowNativeBanner();
  void ShowFullVideo();
  void ShowNativePatch();
  void ShowNativeInterstitial(int32_t param);
  void CloseNativeBanner();
  void CloseNativePatch();
  void CloseNativeInterstitial();
  void CloseFullVideo();
  void ShowInterstitial(int32_t param);
  void CloseInterstitial();
  void ShowRewardVideo(int32_t param);
  // The close button of the video: pays if the countdown ran out.
  void CloseRewardVideo();
  void PlayVideo();

  bool rewardVideoOpen() const;
  float videoLeft() const { return videoLeft_; }

  void OnCreate() override;
  void OnFrame() override;
  void OnMessage(const std::string& method, const std::string& text) override;

 private:
  void ShowPicture(engine::GameObject* obj, const char* pictureChild);
  void ShowCount();
  void Answer(const char* method, const char* type, int32_t param);
  engine::Color PickPicture();
  std::minstd_rand pick_{1};
  int32_t interstitialParam_ = 0, videoParam_ = 0;
  float videoLeft_ = 0;
  float scaleBeforeVideo_ = 1;
  bool holding_ = false;
};
