/*
 * Leaving the opening loads the gameplay scene, even with no animator set.
 */
#include "game/load_game.h"

#include "engine/core/log.h"
#include "engine/scene/scene.h"

void LoadGame::OnStateExit() {
  if (animator) animator->SetEnabled(false);
  scene().LoadScene(kSceneName);
  engine::Log::Info("end");
}
