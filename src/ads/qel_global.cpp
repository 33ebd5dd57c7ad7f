#include "ads/qel_global.h"

namespace {
std::vector<QelResolve::Request>& Log() {
  static std::vector<QelResolve::Request> requests;
  return requests;
}
}  // namespace

QelResolve& QelResolve::CallAds(const std::string& key, Callback callBack, Callback failCallBack) {
  Log().push_back({key, static_cast<bool>(callBack), static_cast<bool>(failCallBack)});
  return *this;
}

const std::vector<QelResolve::Request>& QelResolve::Requests() { return Log(); }
void QelResolve::ClearRequests() { Log().clear(); }
