#include "ads/qel_tools.h"

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/scene/game_object.h"

QelTools* QelTools::Instance() {
  engine::Engine* e = engine::Engine::Current();
  if (!e) return nullptr;
  engine::GameObject* o = e->scene().Find("QelTools");
  return o ? o->GetComponent<QelTools>() : nullptr;
}

void QelTools::ShowToast(const std::string& msg, int fontSize) { engine::Log::Info("toast: " + msg); }
void QelTools::ShowPrivacyPolicy() {}
void QelTools::ShowAgeAppropriateTips() {}

void QelTools::OnMessage(const std::string& method, const std::string& text) {
  if (method == "ShowPrivacyPolicy") ShowPrivacyPolicy();
  if (method == "ShowAgeAppropriateTips") ShowAgeAppropriateTips();
}
