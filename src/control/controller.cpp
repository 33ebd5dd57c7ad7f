#include "control/controller.h"

#include "character/character_information.h"
#include "engine/scene/game_object.h"
#include "game/game.h"

void Controller::SetControl(CharacterInformation* target, Game* g) {
  game = g;
  info = target;
  if (target && target->crown) target->crown->SetActive(true);
}

void Controller::ShowController() {
  canControl = true;
  gameObject()->SetActive(true);
}

void Controller::HideController(bool selfHide) {
  if (selfHide) gameObject()->SetActive(false);
  holdAttack = false;
  canControl = false;
}
