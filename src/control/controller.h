#pragma once
// The human player's controller. The stick, buttons and power-ups come with the fight; for now it
// binds to its stickman, marks it with the crown, and holds the state the match flow sets. Its own
// object is the on-screen overlay.
#include "engine/core/ref.h"
#include "engine/scene/component.h"

class CharacterInformation;
class Game;

class Controller : public engine::Component {
 public:
  engine::Ref<CharacterInformation> info;  // the human player's stickman
  engine::Ref<Game> game;
  bool holdAttack = false;
  bool canControl = false;

  // Binds the stickman and shows its crown; does not change canControl.
  void SetControl(CharacterInformation* target, Game* game);
  // canControl on, overlay shown.
  void ShowController();
  // Overlay hidden when asked; attack and control cleared in every case.
  void HideController(bool selfHide);
};
