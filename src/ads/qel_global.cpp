/*
 * Notes each ad request in a log and then hands it to the scheduler, if there is one. The log is
 * written first, so a request is recorded even when nothing can serve it.
 */
#include "ads/qel_global.h"

#include "ads/qel_ad_manager.h"
#include "engine/app/engine.h"
#include "engine/scene/scene.h"

namespace {
struct RequestLog {
  std::vector<QelResolve::Request> requests;
};

// The log lives in the scene's registry of the running engine; the static one serves only while no
// engine runs.
std::vector<QelResolve::Request>& Log() {
  if (engine::Engine* e = engine::Engine::Current()) return e->scene().Registry<RequestLog>().requests;
  static RequestLog outsideAnEngine;
  return outsideAnEngine.requests;
}
}  // namespace

QelResolve& QelResolve::CallAds(const std::string& key, Callback callBack, Callback failCallBack) {
  auto& log = Log();
  // The oldest entry goes before the new one is added, so the log never exceeds 256.
  if (log.size() >= kMaxRequests) log.erase(log.begin());
  // Whether the callbacks are set must be read here, because the hand-over below moves them away.
  log.push_back({key, static_cast<bool>(callBack), static_cast<bool>(failCallBack)});
  if (QelAdManager* ads = QelAdManager::Instance()) ads->ShowAD(key, std::move(callBack), std::move(failCallBack));
  return *this;
}

const std::vector<QelResolve::Request>& QelResolve::Requests() { return Log(); }
void QelResolve::ClearRequests() { Log().clear(); }

Channel QelGlobal::GetChannel() {
  QelAdManager* ads = QelAdManager::Instance();
  return ads ? ads->channel : Channel::NONE;
}

void QelGlobal::MoreGame() {
  if (QelAdManager* ads = QelAdManager::Instance()) ads->ShowMoreGame();
}
