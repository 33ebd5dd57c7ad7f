/*
 * Turns the ad enumerations into names and back, checks raw integers before they become
 * enumerators, and picks the show or close request for an ad unit. The lookups scan or index
 * constant tables, and the integer conversions take their upper bounds from those tables or from a
 * written limit, so tables and enumerations must change together. Parsing answers unknown input
 * with nullopt, while the opposite direction falls back to a default value.
 */
#include "ads/qel_type.h"

#include <array>
#include <utility>

namespace {
// Rows are matched by the enumerator they carry, so their order is free; a channel without a row
// reads as "NONE" and cannot be parsed by name.
constexpr std::array<std::pair<Channel, const char*>, 10> kChannels{{{Channel::NONE, "NONE"},
                                                                     {Channel::OPPO, "OPPO"},
                                                                     {Channel::VIVO, "VIVO"},
                                                                     {Channel::XIAOMI, "XIAOMI"},
                                                                     {Channel::HUAWEI, "HUAWEI"},
                                                                     {Channel::TOPON, "TOPON"},
                                                                     {Channel::P_233, "P_233"},
                                                                     {Channel::P_4399, "P_4399"},
                                                                     {Channel::Manual, "Manual"},
                                                                     {Channel::TOUTIAO, "TOUTIAO"}}};
// The size bounds ChannelFromInt: ten entries admit 0 to 9, which holds while the channel values
// run from 0 without gaps.
constexpr std::array<Channel, 10> kChannelList{Channel::NONE,   Channel::OPPO,   Channel::VIVO,  Channel::XIAOMI,
                                               Channel::HUAWEI, Channel::TOPON,  Channel::P_233, Channel::P_4399,
                                               Channel::Manual, Channel::TOUTIAO};
// Indexed by the enumerator's value, so the order must match InitAdType: entry 4 is
// "initRewardVideo", and initRewardVideo = 4.
constexpr std::array<const char*, 11> kInitNames{"initBanner",
                                                 "initInterstitialAd",
                                                 "initNativeBanner",
                                                 "initNativeInterstitialAd",
                                                 "initRewardVideo",
                                                 "initNativePatch",
                                                 "initNativeInterstitialTemplate",
                                                 "initNativeBannerTemplate",
                                                 "initIcon",
                                                 "initFullVideo",
                                                 "initInterstitialVideoAd"};
}  // namespace

namespace QelType {
std::string ChannelName(Channel c) {
  for (auto& [ch, name] : kChannels)
    if (ch == c) return name;
  return "NONE";
}
std::optional<Channel> ChannelFromName(std::string_view name) {
  for (auto& [ch, n] : kChannels)
    if (name == n) return ch;
  // Keeps an unknown name apart from "NONE", which parses to Channel::NONE.
  return std::nullopt;
}
// `count` is written unconditionally and must not be null. The array is static: it outlives the
// caller and is not to be freed.
const Channel* Channels(size_t* count) {
  *count = kChannelList.size();
  return kChannelList.data();
}
std::string InitAdTypeName(InitAdType t) {
  // A negative value turns into a huge size_t, so the one comparison below rejects both ends of
  // the range.
  const auto i = static_cast<size_t>(t);
  return i < kInitNames.size() ? kInitNames[i] : "initBanner";
}
std::optional<InitAdType> InitAdTypeFromName(std::string_view name) {
  for (size_t i = 0; i < kInitNames.size(); ++i)
    if (name == kInitNames[i]) return static_cast<InitAdType>(i);
  return std::nullopt;
}
std::optional<InitAdType> InitAdTypeFromInt(int64_t v) {
  // Checked at 64 bits before the cast: 4294967296 narrowed first to 32 bits would pass as 0.
  if (v < 0 || v >= static_cast<int64_t>(kInitNames.size())) return std::nullopt;
  return static_cast<InitAdType>(v);
}
std::optional<AlignAdType> AlignAdTypeFromInt(int64_t v) {
  // This enumeration has no name table to measure, so the last value, BOTTOM_CENTER = 5, is
  // written out.
  if (v < 0 || v > 5) return std::nullopt;
  return static_cast<AlignAdType>(v);
}
std::optional<Channel> ChannelFromInt(int64_t v) {
  if (v < 0 || v >= static_cast<int64_t>(kChannelList.size())) return std::nullopt;
  return static_cast<Channel>(v);
}
}  // namespace QelType

// Any `type` other than 1 counts as close. Kinds without a close request ignore it:
// initRewardVideo with 0 still gives showRewardVideo.
ShowAdType GetTyep(InitAdType adType, int type) {
  const bool show = type == 1;
  // Mapped case by case because the two enumerations are numbered differently: initRewardVideo is
  // 4, showRewardVideo is 7.
  switch (adType) {
    case InitAdType::initBanner: return show ? ShowAdType::showBanner : ShowAdType::closeBanner;
    case InitAdType::initInterstitialAd: return ShowAdType::showInterstitialAd;
    case InitAdType::initNativeBanner: return show ? ShowAdType::showNativeBanner : ShowAdType::closeNativeBanner;
    case InitAdType::initNativeInterstitialAd: return ShowAdType::showNativeInterstitialAd;
    case InitAdType::initRewardVideo: return ShowAdType::showRewardVideo;
    case InitAdType::initNativePatch: return show ? ShowAdType::showNativePatch : ShowAdType::closeNativePatch;
    case InitAdType::initNativeInterstitialTemplate: return ShowAdType::showNativeInterstitialTemplate;
    case InitAdType::initNativeBannerTemplate:
      return show ? ShowAdType::showNativeBannerTemplate : ShowAdType::closeNativeBannerTemplate;
    case InitAdType::initIcon: return ShowAdType::showIcon;
    case InitAdType::initFullVideo: return ShowAdType::showFullVideo;
    case InitAdType::initInterstitialVideoAd: return ShowAdType::showInterstitialVideoAd;
  }
  // Reached only by a value outside the enumeration, since every enumerator returns above.
  return ShowAdType::showBanner;
}
