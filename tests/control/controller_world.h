#pragma once
// The human player's controls on the real floor with the real stickman: the body world's stickman is
// the human ("me", slot 0 of a started Game), the overlay is the one the gameplay scene builds, on a
// canvas. Opponents are real stickmen added along the arena. The desktop controls are off unless a
// test switches them on, so tests can set the stick's externalValue themselves.
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "character/body_world.h"
#include "character/character_health.h"
#include "combat/aim_helper.h"
#include "combat/character_fighting.h"
#include "control/controller.h"
#include "control/controller_overlay.h"
#include "control/desktop_controls.h"
#include "control/game_joystick.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "game/game.h"
#include "progress/daily_mission_controller.h"

namespace control_test {

class ControlWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    w = std::make_unique<body_test::BodyWorld>(seed_);
    ASSERT_TRUE(w->info);
    me = w->info;
    engine::Scene& s = w->engine.scene();
    engine::GameObject* g = s.CreateObject("Game");
    game = g->AddComponent<Game>();
    mission = g->AddComponent<DailyMissionController>();
    game->dailyMission = mission;
    engine::GameObject* ui = s.CreateObject("UI");
    ui->AddComponent<engine::UIRoot>();
    ui->AddComponent<engine::UICamera>();
    controller = BuildControllerOverlay(s, ui, game);
    ASSERT_TRUE(controller && controller->moveJoystick);
    stick = controller->moveJoystick.get();
    desktop = controller->gameObject()->GetComponent<DesktopControls>();
    ASSERT_TRUE(desktop);
    desktop->SetEnabled(false);
    // The game's start clears the arena of its players: let it run before it gets them.
    w->engine.StepFrame();
    game->players[0] = me;
  }

  // Binds the controller and switches control on, as the end of the countdown does.
  void Bind() {
    controller->SetControl(me, game);
    controller->ShowController();
  }

  // A real stickman at (0, 0, z) on its slot's layer, alive, entered into the game's players.
  CharacterInformation* AddStickman(float z, int slot) {
    auto t = engine::Template::Load("templates/stickman.json");
    if (!t) {
      ADD_FAILURE() << "no stickman template";
      return nullptr;
    }
    engine::GameObject* root = t->Instantiate(w->engine.scene(), {0, 0, z}, engine::Quat::Identity());
    body_test::SetLayerDeep(root, body_test::kStickmanLayer + slot);
    auto* info = root->GetComponent<CharacterInformation>();
    root->GetComponent<CharacterHealth>()->Respawn(100);
    info->DeFreeze();
    game->players[slot] = info;
    return info;
  }

  engine::Input& Input() { return engine::InputSystem::Install(w->engine).input(); }
  void Frames(int n) { w->engine.RunFrames(n); }
  static int FramesFor(float seconds) { return static_cast<int>(std::lround(seconds * 60)); }
  float Z(const CharacterInformation* c) const { return c->mainRig->position().z; }

  uint64_t seed_ = 3;
  std::unique_ptr<body_test::BodyWorld> w;
  CharacterInformation* me = nullptr;
  Game* game = nullptr;
  DailyMissionController* mission = nullptr;
  Controller* controller = nullptr;
  GameJoystick* stick = nullptr;
  DesktopControls* desktop = nullptr;
};

}  // namespace control_test
