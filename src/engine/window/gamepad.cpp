/*
 * Turns SDL controller events into pad presses, releases and stick positions for one open
 * controller. Buttons and the trigger go through a shared table of held states, so a state that
 * repeats feeds nothing, while the two stick axes update one stored vector that is fed whole. When
 * the open controller goes away, those two records tell LetGo what the input still has to be
 * released from.
 */
#include "engine/window/gamepad.h"

#include <SDL.h>

#include <cmath>

namespace engine {

namespace {

// SDL's buttons by place; the rest (the sticks' clicks, the guide) play no part.
bool ButtonOf(Uint8 sdl, PadButton* out) {
  switch (sdl) {
    case SDL_CONTROLLER_BUTTON_A: *out = PadButton::A; return true;
    case SDL_CONTROLLER_BUTTON_B: *out = PadButton::B; return true;
    case SDL_CONTROLLER_BUTTON_X: *out = PadButton::X; return true;
    case SDL_CONTROLLER_BUTTON_Y: *out = PadButton::Y; return true;
    case SDL_CONTROLLER_BUTTON_BACK: *out = PadButton::Back; return true;
    case SDL_CONTROLLER_BUTTON_START: *out = PadButton::Start; return true;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: *out = PadButton::LeftShoulder; return true;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: *out = PadButton::RightShoulder; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: *out = PadButton::DpadUp; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: *out = PadButton::DpadDown; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: *out = PadButton::DpadLeft; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: *out = PadButton::DpadRight; return true;
    default: return false;
  }
}

}  // namespace

bool Gamepad::Init() { return SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0; }
void Gamepad::Quit() { SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER); }

Gamepad::~Gamepad() {
  if (controller_) SDL_GameControllerClose(controller_);
}

void Gamepad::LetGo(Input& input) {
  for (size_t i = 0; i < held_.size(); ++i)
    if (held_[i]) input.Feed(InputEvent::PadRelease(static_cast<PadButton>(i)));
  // Cleared once the releases are fed, so a second call feeds nothing and the next controller
  // starts with nothing held.
  held_ = {};
  if (!(stick_ == Vec2{})) input.Feed(InputEvent::Stick({}));
  stick_ = {};
}

bool Gamepad::Handle(const SDL_Event& e, Input& input) {
  auto set = [&](PadButton b, bool down) {
    bool& h = held_[static_cast<size_t>(b)];
    if (h == down) return;
    h = down;
    input.Feed(down ? InputEvent::PadPress(b) : InputEvent::PadRelease(b));
  };
  // Events carry an instance id, so it is compared with the id of the open controller's joystick;
  // with none open, nothing matches.
  auto mine = [&](SDL_JoystickID which) {
    return controller_ && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller_)) == which;
  };
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
      // `which` is a device index here, an instance id everywhere else.
      if (!controller_) controller_ = SDL_GameControllerOpen(e.cdevice.which);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (mine(e.cdevice.which)) {
        SDL_GameControllerClose(controller_);
        controller_ = nullptr;
        LetGo(input);
      }
      return true;
    case SDL_CONTROLLERAXISMOTION: {
      if (!mine(e.caxis.which)) return true;
      float v = e.caxis.value / 32767.0f;
      // The trigger presses above 0.6 and releases at 0.3 or below; at 0.45 it keeps the state it
      // had.
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
        // A gap between the press and release points keeps a trigger resting near one of them from
        // chattering.
        const bool pulled = held_[static_cast<size_t>(PadButton::RightTrigger)];
        set(PadButton::RightTrigger, pulled ? v > 0.3f : v > 0.6f);
        return true;
      }
      // A small dead zone, so a resting stick reads zero.
      if (std::fabs(v) < 0.2f) v = 0;
      // Each axis arrives in its own event, so one half of stick_ is replaced and the other kept.
      // SDL's y grows downward, hence the sign flip: a raw -32767 becomes y = 1.
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
        stick_.x = Clamp(v, -1, 1);
      else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
        stick_.y = Clamp(-v, -1, 1);
      else
        return true;
      input.Feed(InputEvent::Stick(stick_));
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      PadButton b;
      // The order of the tests matters: b is set only when ButtonOf returns true.
      if (mine(e.cbutton.which) && ButtonOf(e.cbutton.button, &b)) set(b, e.type == SDL_CONTROLLERBUTTONDOWN);
      return true;
    }
    default: return false;
  }
}

}  // namespace engine
