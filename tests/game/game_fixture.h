#pragma once
// A gameplay scene as the program builds it, with a small stickman made of the real hub, health and
// fighting components (no ragdoll: these tests are about the match rules, not the body).
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "ads/qel_global.h"
#include "ads/sdk_manager.h"
#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/scene/template.h"
#include "game/game.h"

void RegisterAllComponentTypes();
// The small stickman: root "stickman" (hub, health, fighting), children hip/leg/foot and a hidden
// crown.
engine::Template SmallStickman();
// A weapon of the given id: a small box with a body. `tag` (the object's tag) tells copies of one id
// apart.
engine::Template SmallWeapon(int id, const std::string& tag = "");

class GameTest : public ::testing::Test {
 protected:
  engine::Engine engine;
  Game* game = nullptr;

  void SetUp() override;
  void TearDown() override { engine::Log::SetQuiet(false); }

  // Starts a match the way the menu does, and lets the frame end.
  void Start(Game::GameplayMode mode, int adventure = -1, int level = -1);
  void Frames(int n) { engine.RunFrames(n); }
  void Press(int key);
  // Steps frames until `done` holds, at most `limit` of them; returns how many it stepped, or -1.
  template <class Fn>
  int FramesUntil(Fn done, int limit) {
    for (int n = 0; n <= limit; ++n) {
      if (done()) return n;
      if (n < limit) engine.StepFrame();
    }
    return -1;
  }
  // Touch to start, and the countdown up to the frame that releases the stickmen.
  void Release();
};

// A GameTest whose players are the shipped stickman, with every component it needs registered.
class RealStickmanGameTest : public GameTest {
 protected:
  void SetUp() override;
};
