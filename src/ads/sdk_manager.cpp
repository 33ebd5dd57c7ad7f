/*
 * Takes the game's ad and SDK hooks, records some of them in a bounded list and passes those that
 * need the phone to the engine's platform side. That side is looked up again for each call; when
 * there is none the call is dropped, except for quitting, which then goes to the engine. The
 * callbacks write log lines or do nothing, apart from a failure that can raise the toast.
 */
#include "ads/sdk_manager.h"

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/scene/scene.h"

namespace {
engine::PlatformSide* Activity() {
  engine::Engine* e = engine::Engine::Current();
  return e ? e->platformSide() : nullptr;
}
}  // namespace

SDKManager* SDKManager::GetInstance() {
  // The result depends on which engine is current, so ask again rather than keep the pointer
  // beyond that engine.
  if (engine::Engine* e = engine::Engine::Current()) return &e->scene().Registry<SDKManager>();
  static SDKManager outsideAnEngine;
  return &outsideAnEngine;
}

void SDKManager::Record(Call call) {
  // Makes room before adding, so the list stays within 256: the 257th call pushes out the first.
  if (calls_.size() >= kMaxCalls) calls_.erase(calls_.begin());
  calls_.push_back(std::move(call));
}

void SDKManager::AdShowRequest_Game(int Type, int ID) { Record({"AdShowRequest_Game", Type, ID}); }
void SDKManager::ShowPatch() { Record({"ShowPatch"}); }
void SDKManager::ClosePatch() { Record({"ClosePatch"}); }
void SDKManager::JieSuanAD() {
  Record({"JieSuanAD"});
  engine::Log::Info("gameC  " + std::to_string(gameC));
}

void SDKManager::Quit_Game() {
  Record({"Quit_Game"});
  if (engine::PlatformSide* ao = Activity()) {
    ao->Call("onQuitGame", {});
    // Without this return the game would quit whatever the activity decides.
    return;
  }
  if (engine::Engine* e = engine::Engine::Current()) e->RequestQuit();
}

void SDKManager::ShowToast(const std::string& msg) {
  if (engine::PlatformSide* ao = Activity()) ao->Call("showToast", {msg});
}

void SDKManager::ShowB() { engine::Log::Error("ShowB"); }

void SDKManager::Login() {
  engine::PlatformSide* ao = Activity();
  if (!ao) return;
  ao->Call("login", {});
  // Sent straight after "login", without waiting for an answer to it.
  ao->Call("verified", {});
}

void SDKManager::InitializeAds(const std::string& Method, engine::PlatformSide* ao, const std::string& adId,
                               const std::string& openId, int gravity, int limit) {
  if (ao) ao->Call(Method, {adId, openId, gravity, limit});
}

void SDKManager::InitializeAdsNew(const std::string& Method, const std::string& adId, const std::string& openId,
                                  int gravity, int limit) {
  InitializeAds(Method, Activity(), adId, openId, gravity, limit);
}

void SDKManager::onAdReady(const std::string& obj) { engine::Log::Info("RK_LOG--onAdReady--obj:" + obj); }
void SDKManager::onAdShow(const std::string& obj) { engine::Log::Info("RK_LOG--onAdShow--obj:" + obj); }
void SDKManager::onAdClick(const std::string& obj) {
  engine::Log::Info("RK_LOG--onAdClick--obj:" + obj + "       VIDEOSTATE:   " + videoState);
}
void SDKManager::onAdComplete(const std::string& obj) {
  engine::Log::Info("RK_LOG--onAdComplete--obj:" + obj + "       VIDEOSTATE:   " + videoState);
}
// "1001" and "1002" are the channel SDK's close codes; nothing follows from either here.
void SDKManager::onAdClose(const std::string& obj) {}
void SDKManager::onAdFailed(const std::string& obj) {
  // The code may stand anywhere in the text, so "code:3001" raises the toast too.
  if (obj.find("3001") != std::string::npos) ShowToast(kNotReadyToast);
}
