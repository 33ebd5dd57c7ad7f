/*
 * Runs stored ad completions, ties game time to visibility, and asks the SDK for panel ads.
 */
#include "ads/go_placeholders.h"

#include "ads/sdk_manager.h"
#include "engine/time/time.h"

void GOAD::OnFrame() {
  if (!isClose || !completion_) return;
  isClose = false;
  Completion done = std::move(completion_);
  // Emptied before the call, so a completion that shows another ad can store its successor.
  completion_ = nullptr;
  done();
}

void GOFB::OnHideGame(bool isGameShown) { engine::Time::Current().timeScale = isGameShown ? 1.0f : 0.0f; }

void CheckPanelAD::OnEnabled() {
  SDKManager* sdk = SDKManager::GetInstance();
  sdk->isPanel = true;
  sdk->AdShowRequest_Game(3, id);
}

void CheckPanelAD::OnDisabled() {
  SDKManager* sdk = SDKManager::GetInstance();
  sdk->isPanel = false;
  sdk->AdShowRequest_Game(1, 101);
}
