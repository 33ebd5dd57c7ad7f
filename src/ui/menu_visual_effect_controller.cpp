/*
 * Starts and stops the demo fight as a whole. Show prepares every stickman again on each call, and
 * Hide freezes them before switching off the stage, so Show must thaw them.
 */
#include "ui/menu_visual_effect_controller.h"

#include <string>

#include "character/character_health.h"
#include "character/character_information.h"
#include "control/ai_controller.h"
#include "engine/scene/game_object.h"
#include "game/game.h"
#include "game/tuning.h"

void MenuVisualEffectController::Show(bool start) {
  if (visualObject) visualObject->SetActive(true);
  for (size_t i = 0; i < demoPlayers.size(); ++i) {
    CharacterInformation* p = demoPlayers[i].get();
    if (!p) continue;
    p->gameObject()->name = "DemoPlayer" + std::to_string(i);
    if (i < playerColors.size()) p->SetColor(playerColors[i]);
    // Each stickman gets a layer of its own, counted up from kFirstPlayerLayer: index 2 lands two
    // layers above it.
    Game::SetCharacterLayer(p->gameObject(), Game::kFirstPlayerLayer + static_cast<int>(i));
    if (auto* ai = p->GetComponent<AIController>()) {
      ai->SetEnabled(true);
      // Every AI receives the full list, its own stickman included.
      ai->RegisterEnemies(demoPlayers);
      if (start) ai->ResetDelay();
    }
    if (auto* h = p->GetComponent<CharacterHealth>()) h->Respawn(Tuning::Current().demoHealth);
    p->DeFreeze();
  }
}

void MenuVisualEffectController::Hide() {
  for (auto& p : demoPlayers)
    if (p) p->Freeze(false);
  if (visualObject) visualObject->SetActive(false);
}

bool MenuVisualEffectController::CanPlaySound() const {
  for (auto& panel : topPanel)
    if (panel && panel->activeInHierarchy()) return false;
  return true;
}
