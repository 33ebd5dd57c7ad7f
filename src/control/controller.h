#pragma once
// The human player's controller. The stick, buttons and power-ups come with the fight; for now it
// binds to its stickman and holds the state the match flow sets.
#include "engine/core/ref.h"
#include "engine/scene/component.h"

class CharacterInformation;
class Game;

class Controller : public engine::Component {
 public:
  engine::Ref<CharacterInformation> info;  // the human player's stickman
  bool holdAttack = false;
  bool canControl = false;

  void SetControl(CharacterInformation* target, Game* game);
  void ShowController();
  void HideController(bool hideJoystick);
};
