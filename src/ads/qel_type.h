#pragma once
// The ad SDK's enumerations, stored as int32 in its configuration assets, and their names.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The distribution channels an ad configuration can be written for. TOUTIAO is the channel SDK's own
// store: its panels take the default look.
enum class Channel : int32_t {
  NONE = 0,
  OPPO = 1,
  VIVO = 2,
  XIAOMI = 3,
  HUAWEI = 4,
  TOPON = 5,
  P_233 = 6,
  P_4399 = 7,
  Manual = 8,
  TOUTIAO = 9,
};

// The kind of ad unit to initialise on the phone's side.
enum class InitAdType : int32_t {
  initBanner = 0,
  initInterstitialAd = 1,
  initNativeBanner = 2,
  initNativeInterstitialAd = 3,
  initRewardVideo = 4,
  initNativePatch = 5,
  initNativeInterstitialTemplate = 6,
  initNativeBannerTemplate = 7,
  initIcon = 8,
  initFullVideo = 9,
  initInterstitialVideoAd = 10,
};

// What a request does.
enum class ShowAdType : int32_t {
  showBanner = 0,
  closeBanner = 1,
  showNativeBanner = 2,
  showNativeBannerTemplate = 3,
  closeNativeBanner = 4,
  closeNativeBannerTemplate = 5,
  showInterstitialAd = 6,
  showRewardVideo = 7,
  showNativeInterstitialAd = 8,
  showInterstitialVideoAd = 9,
  showSplashAd = 10,
  showNativePatch = 11,
  closeNativePatch = 12,
  showNativeInterstitialTemplate = 13,
  showIcon = 14,
  showFullVideo = 15,
};

enum class AlignAdType : int32_t {
  TOP_LEFT = 0,
  TOP_RIGHT = 1,
  TOP_CENTER = 2,
  BOTTOM_LEFT = 3,
  BOTTOM_RIGHT = 4,
  BOTTOM_CENTER = 5
};

// What an ad id was initialised as.
struct Ads {
  int32_t param = 0;
  InitAdType adType = InitAdType::initBanner;
};

namespace QelType {
std::string ChannelName(Channel c);
// By enumerator name ("VIVO"), exactly.
std::optional<Channel> ChannelFromName(std::string_view name);
// Every channel, in enumerator order.
const Channel* Channels(size_t* count);
std::string InitAdTypeName(InitAdType t);
std::optional<InitAdType> InitAdTypeFromName(std::string_view name);
std::optional<InitAdType> InitAdTypeFromInt(int64_t v);
std::optional<AlignAdType> AlignAdTypeFromInt(int64_t v);
std::optional<Channel> ChannelFromInt(int64_t v);
}  // namespace QelType

// The show type of a record made from a unit of kind `adType`: a show record (`type` 1) or a close
// record (0).
ShowAdType GetTyep(InitAdType adType, int type);
