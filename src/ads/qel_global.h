#pragma once
// How the game asks for an ad: QelGlobal::StartAds().CallAds("nat", onDone, onFail) hands the request
// to the ad scheduler, which decides by the key's rules whether and when an ad is shown; the callback
// runs once the ad has done what the key is for (a reward video watched to its end, an interstitial
// closed). Without a scheduler a request does nothing. The running engine keeps the latest requests,
// so tests can see what the game asked for.
#include <functional>
#include <string>
#include <vector>

#include "ads/qel_type.h"

class QelResolve {
 public:
  using Callback = std::function<void()>;
  struct Request {
    std::string key;
    bool hasCallBack = false;
    bool hasFailCallBack = false;
  };

  // Either callback may be empty. Returns this handle, so requests can be chained.
  QelResolve& CallAds(const std::string& key, Callback callBack = {}, Callback failCallBack = {});

  // The running engine's requests since the last ClearRequests(), oldest first; only the latest
  // kMaxRequests are kept (a long session asks at every result screen).
  static constexpr size_t kMaxRequests = 256;
  static const std::vector<Request>& Requests();
  static void ClearRequests();
};

class QelGlobal {
 public:
  static QelResolve StartAds() { return {}; }
  // The active channel (NONE while there is no scheduler).
  static Channel GetChannel();
  // Opens the platform's more-games page.
  static void MoreGame();
};

// The ad keys the game's own screens ask for.
namespace AdKeys {
// Pause, replay, back to the menu, the shop.
inline constexpr const char* kNat = "nat";
// The reward videos behind the revive offer and the coin bonus of the result panel.
inline constexpr const char* kRevive = "revive";
inline constexpr const char* kCoinBonus = "x2coin";
}  // namespace AdKeys
