#pragma once
// How the game asks for an ad: QelGlobal::StartAds().CallAds("nat", onDone, onFail). There is no ad
// scheduler on a desktop, so a request does nothing and no callback ever fires; the latest requests are
// kept, by the running engine, so tests can see what the game asked for.
#include <functional>
#include <string>
#include <vector>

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

// The distribution channels an ad configuration can be written for.
enum class Channel { NONE, HUAWEI, XIAOMI, VIVO, OPPO, P_4399, TOUTIAO };

class QelGlobal {
 public:
  static QelResolve StartAds() { return {}; }
  // The active channel (NONE until the ad scheduler runs).
  static Channel GetChannel();
  // Opens the platform's more-games page.
  static void MoreGame();
};
