/*
 * Every enable requests an ad; with checkPanel set, isGame goes up before the request and drops on
 * disable.
 */
#include "game/check_game.h"

#include "ads/sdk_manager.h"

void CheckGame::OnEnabled() {
  SDKManager* sdk = SDKManager::GetInstance();
  if (checkPanel) sdk->isGame = true;
  sdk->AdShowRequest_Game(2, 1);
}

void CheckGame::OnDisabled() {
  if (checkPanel) SDKManager::GetInstance()->isGame = false;
}
