// A game controller as SDL reports it, through the Gamepad into the engine's input: a virtual
// controller that SDL opens like a real pad, its buttons pressed and its stick pushed.
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/app/engine.h"
#include "engine/input/input.h"
#include "engine/window/gamepad.h"

using namespace engine;

namespace {

struct GamepadTest : ::testing::Test {
  Engine engine;
  Input& in = InputSystem::Install(engine).input();
  Gamepad pad;
  SDL_GameController* controller = nullptr;
  SDL_Joystick* joystick = nullptr;
  int device = -1;

  void SetUp() override {
    if (!Gamepad::Init()) GTEST_SKIP() << "SDL has no game controller support here: " << SDL_GetError();
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "test pad";
    device = SDL_JoystickAttachVirtualEx(&desc);
    if (device < 0) GTEST_SKIP() << "no virtual controller: " << SDL_GetError();
    Pump();  // the pad is plugged in: the Gamepad opens it
    ASSERT_TRUE(pad.connected());
    joystick = SDL_JoystickOpen(device);
    ASSERT_NE(joystick, nullptr) << SDL_GetError();
  }
  void TearDown() override {
    if (joystick) SDL_JoystickClose(joystick);
    if (device >= 0) SDL_JoystickDetachVirtual(device);
    Pump();
    Gamepad::Quit();
  }
  // What SDL has to say goes through the Gamepad; then one frame applies it.
  void Pump() {
    SDL_GameControllerUpdate();
    SDL_Event e;
    while (SDL_PollEvent(&e)) pad.Handle(e, in);
    engine.StepFrame();
  }
  void Button(SDL_GameControllerButton b, bool down) {
    SDL_JoystickSetVirtualButton(joystick, b, down ? 1 : 0);
    Pump();
  }
  void Axis(SDL_GameControllerAxis a, Sint16 v) {
    SDL_JoystickSetVirtualAxis(joystick, a, v);
    Pump();
  }
};

}  // namespace

TEST_F(GamepadTest, ButtonsArriveByTheirPlaceOnThePad) {
  struct Case {
    SDL_GameControllerButton sdl;
    PadButton button;
    int key;  // the key it holds for the fight
  };
  const Case cases[] = {
      {SDL_CONTROLLER_BUTTON_A, PadButton::A, Key::Space},
      {SDL_CONTROLLER_BUTTON_B, PadButton::B, Key::Space},
      {SDL_CONTROLLER_BUTTON_X, PadButton::X, 'j'},
      {SDL_CONTROLLER_BUTTON_Y, PadButton::Y, '3'},
      {SDL_CONTROLLER_BUTTON_START, PadButton::Start, 0},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, PadButton::LeftShoulder, '1'},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, PadButton::DpadUp, Key::Up},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadButton::DpadRight, Key::Right},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.button));
    Button(c.sdl, true);
    EXPECT_TRUE(in.GetButtonDown(c.button));
    if (c.key) {
      EXPECT_TRUE(in.GetKey(c.key));
    }
    Button(c.sdl, false);
    EXPECT_TRUE(in.GetButtonUp(c.button));
    EXPECT_FALSE(in.GetButton(c.button));
  }
}

TEST_F(GamepadTest, TheStickHasADeadZoneAndTheTriggerAPressAndAReleasePoint) {
  Axis(SDL_CONTROLLER_AXIS_LEFTX, 3000);  // resting a little off centre
  EXPECT_EQ(in.padStick(), (Vec2{0, 0}));
  Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
  Axis(SDL_CONTROLLER_AXIS_LEFTY, -32767);  // SDL's y is down
  EXPECT_NEAR(in.padStick().x, 1, 1e-3);
  EXPECT_NEAR(in.padStick().y, 1, 1e-3);

  // Pressed past 0.6 of the way, let go under 0.3. A virtual pad's trigger spans the joystick's whole
  // range, which SDL turns into the controller's 0..1.
  struct Pull {
    float fraction;
    bool held;
  };
  SDL_GameController* c = SDL_GameControllerFromInstanceID(SDL_JoystickInstanceID(joystick));
  ASSERT_NE(c, nullptr);
  for (const Pull& p : {Pull{0.45f, false}, Pull{0.7f, true}, Pull{0.4f, true}, Pull{0.2f, false}}) {
    Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, static_cast<Sint16>(p.fraction * 65535 - 32768));
    ASSERT_NEAR(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) / 32767.0f, p.fraction, 0.01f);
    EXPECT_EQ(in.GetButton(PadButton::RightTrigger), p.held) << p.fraction;
  }
}

TEST_F(GamepadTest, UnpluggingLetsGoOfEverythingItHeld) {
  Button(SDL_CONTROLLER_BUTTON_X, true);
  Axis(SDL_CONTROLLER_AXIS_LEFTX, -32767);
  ASSERT_TRUE(in.GetKey('j'));
  SDL_JoystickClose(joystick);
  joystick = nullptr;
  SDL_JoystickDetachVirtual(device);
  device = -1;
  Pump();
  EXPECT_FALSE(pad.connected());
  EXPECT_FALSE(in.GetButton(PadButton::X));
  EXPECT_FALSE(in.GetKey('j'));
  EXPECT_EQ(in.padStick(), (Vec2{0, 0}));
}
