#include "ads/sdk_manager.h"

#include "engine/app/engine.h"
#include "engine/core/log.h"

SDKManager* SDKManager::GetInstance() {
  static SDKManager manager;
  return &manager;
}

void SDKManager::AdShowRequest_Game(int Type, int ID) { calls_.push_back({"AdShowRequest_Game", Type, ID}); }
void SDKManager::ShowPatch() { calls_.push_back({"ShowPatch"}); }
void SDKManager::ClosePatch() { calls_.push_back({"ClosePatch"}); }
void SDKManager::JieSuanAD() {
  calls_.push_back({"JieSuanAD"});
  engine::Log::Info("gameC  " + std::to_string(gameC));
}
void SDKManager::Quit_Game() {
  calls_.push_back({"Quit_Game"});
  if (engine::Engine* e = engine::Engine::Current()) e->RequestQuit();
}
