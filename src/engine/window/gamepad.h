#pragma once
// One game controller, as SDL reports it, turned into the engine's input: its buttons as pad buttons,
// its left stick as the stick (with a small dead zone), its right trigger as a button with a press
// and a release point. The first controller plugged in is the one used; unplugging it lets go of
// everything it held.
#include <array>

#include "engine/core/math.h"
#include "engine/input/input.h"

union SDL_Event;
typedef struct _SDL_GameController SDL_GameController;

namespace engine {

class Gamepad {
 public:
  Gamepad() = default;
  ~Gamepad();
  Gamepad(const Gamepad&) = delete;
  Gamepad& operator=(const Gamepad&) = delete;

  // Starts SDL's game controller support; false (and nothing changes) when SDL has none.
  static bool Init();
  static void Quit();

  // Feeds what a controller event means; false for events that are not a controller's.
  bool Handle(const SDL_Event& e, Input& input);
  bool connected() const { return controller_ != nullptr; }

 private:
  void LetGo(Input& input);
  SDL_GameController* controller_ = nullptr;
  Vec2 stick_;
  std::array<bool, kPadButtons> held_{};
};

}  // namespace engine
