#pragma once
// The ad SDK's own UI host: an overlay canvas that survives scene loads, with the toasts and the
// privacy and age-tips panels the app stores ask for.
#include <string>

#include "engine/scene/component.h"

class QelTools : public engine::Component {
 public:
  // The host of the running engine, or null before the scheduler made one.
  static QelTools* Instance();

  void ShowToast(const std::string& msg, int fontSize);
  void ShowPrivacyPolicy();
  void ShowAgeAppropriateTips();
  void OnMessage(const std::string& method, const std::string& text) override;
};
