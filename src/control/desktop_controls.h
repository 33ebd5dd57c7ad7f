#pragma once
// Keyboard, mouse and game controller for the human player, on the control overlay next to the
// Controller. Each frame it writes the stick's externalValue from Input::GetAxis() (A/D or arrows,
// W/S or Up/Down, the game controller's stick; Space also pushes up, which jumps), and turns J (the
// game controller's X and right trigger arrive as J), or a mouse press on the right half of the
// screen that no HUD button takes, into holding and releasing the attack button. 1, 2 and 3 use the
// heal, immortality and freeze power-ups. The autopilot switches it off and drives the same stick.
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"

class Controller;
class GameJoystick;

class DesktopControls : public engine::Component {
 public:
  engine::Ref<Controller> controller;  // found on the same object when not set
  engine::Ref<GameJoystick> joystick;  // the controller's moveJoystick when not set

  static constexpr int kAttackKey = 'j';
  static constexpr int kHealKey = '1';
  static constexpr int kImmortalKey = '2';
  static constexpr int kFreezeKey = '3';

  void OnStart() override;
  void OnFrame() override;
  // Lets go of the stick and the attack button it holds.
  void OnDisabled() override;

 private:
  void Release();
  bool keyHeld_ = false;     // J held
  int mousePointer_ = -2;    // the pointer id of the press that attacks; -2 while none
  bool attackHeld_ = false;  // this component pressed the attack button
  bool wroteStick_ = false;  // this component last wrote externalValue
};
