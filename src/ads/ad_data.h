#pragma once
// One ad unit's configuration asset, and the show record the scheduler makes of it.
//
// An asset is a JSON object with the fields below (a field left out keeps its default). `kind` names
// the asset's class, one per channel (`VIVOData`, `OPPOData`, ...); it sets `channel` when the asset
// is loaded, and without it the asset takes the channel of the folder it was loaded from. A unit
// whose `param` is 0 gets a slot number from its file's path, never 0.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "ads/qel_type.h"

struct AdData {
  Channel channel = Channel::NONE;
  InitAdType adType = InitAdType::initNativeBanner;
  std::string showKey, closeKey;
  std::string openId;
  int32_t param = 0;
  int32_t limit = -1;
  std::string style;
  std::string adId;
  bool hasAdId = false;  // the asset names an ad id (an empty one counts as missing)
  std::string testAdId;
  bool isFirst = true;
  bool isInterval = false;
  int32_t interval = 0;
  bool stopInterval = false;
  bool isPause = false;
  bool isCD = false;
  int32_t CDTime = 0;
  bool stopCDTime = false;
  bool isDealyTime = false;
  int32_t delayTime = 0;
  bool isRefresh = false;
  int32_t refreshTime = 0;
  bool isRemoveKey = false;
  std::string removeKey;
  bool isBannerRefreshForScene = false;
  std::string sceneName;
  std::string height, width;
  AlignAdType alignAdType = AlignAdType::TOP_LEFT;
  std::string top, left, bottom, right;

  // The asset of `file` (its resource path), loaded from the folder of channel `folder`; nullopt
  // with `*error` saying what is wrong when the text is no such asset.
  static std::optional<AdData> Parse(const nlohmann::json& j, std::string_view file, Channel folder,
                                     std::string* error);
  // The channel a class name sets ("VIVOData" -> VIVO), or nullopt.
  static std::optional<Channel> ChannelOfKind(std::string_view kind);
  // The slot number of a unit with no `param` of its own: stable for the file, positive.
  static int32_t SlotFor(std::string_view file);
};

// A show record: what one request key does, and the state its rules keep between requests.
struct QelShowAD {
  ShowAdType showAdType = ShowAdType::showBanner;
  std::string key;
  bool isFirst = true;
  bool isInterval = false;
  int32_t interval = 0;
  bool stopInterval = false;
  int32_t param = 0;
  bool isPause = false;
  bool isCD = false;
  int32_t CDTime = 0;
  bool stopCDTime = false;
  bool isDealyTime = false;
  int32_t delayTime = 0;
  bool isRefresh = false;
  int32_t refreshTime = 0;
  bool isRemoveKey = false;
  std::string removeKey;
  bool isBannerRefreshForScene = false;
  std::string sceneName;
  bool isClose = false;
};

// The ad SDK's settings asset.
struct QelAdEditor {
  Channel channel = Channel::NONE;
  bool isTest = false;
  bool isRefresh = false;            // banner rotation and scene banners
  float setBannerIntervalTime = 30;  // seconds between two banner requests of the rotation
  bool testAds = false;
  bool isLog = true;

  // Fields left out keep their defaults; nullopt with `*error` when the text is no such asset.
  static std::optional<QelAdEditor> Parse(const nlohmann::json& j, std::string* error);
};
