#include "ads/sdk_manager.h"

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/scene/scene.h"

SDKManager* SDKManager::GetInstance() {
  if (engine::Engine* e = engine::Engine::Current()) return &e->scene().Registry<SDKManager>();
  static SDKManager outsideAnEngine;
  return &outsideAnEngine;
}

void SDKManager::Record(Call call) {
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
  if (engine::Engine* e = engine::Engine::Current()) e->RequestQuit();
}
