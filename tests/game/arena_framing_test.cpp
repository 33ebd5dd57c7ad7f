// The camera frames each arena inside what the HUD leaves free: the rule at a 16:9 and a 20:9
// canvas through a real camera, and every shipped arena in the real screen's free part.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "character/camera_shake_controller.h"
#include "engine/render/camera.h"
#include "engine/scene/scene.h"
#include "engine/ui/widget.h"
#include "game/arena_framing.h"
#include "game/map.h"
#include "game_fixture.h"
#include "ui/ingame_ui.h"

namespace {

// Runs FrameArena's answer through a real camera and checks where the arena's ends land on the
// canvas, so the framing rule and the projection have to agree.
TEST(ArenaFraming, AnArenaFitsTheFreePartWithItsFloorWhereItWasAndNeverCloserThanAuthored) {
  struct Case {
    const char* what;
    engine::Vec2 canvas;
    ArenaBounds arena;
    bool stepsBack;  // wider than the free part at the authored size
  };
  // At the authored size the canvas shows 14 units over 1080 pixels. The free 1660 pixels of the
  // 16:9 canvas hold about 21.5 units: an arena of 20 fits, one of 24 doesn't. The 20:9 canvas
  // leaves 2140 pixels, about 27.7 units, so there 24 fits too.
  const std::vector<Case> cases = {
      {"16:9, narrow", {1920, 1080}, {-10, 10}, false},
      {"16:9, wide", {1920, 1080}, {-12, 12}, true},
      {"16:9, off centre", {1920, 1080}, {-4, 16}, false},
      {"20:9, wide", {2400, 1080}, {-12, 12}, false},
  };
  const CameraFrame authored{{-10, 3.5f, 0}, 7};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Keeps 130 pixels clear at the top and 260 at the right; y runs downwards from the top edge.
    const engine::Rect free{0, 130, c.canvas.x - 260, c.canvas.y - 130};
    const CameraFrame f = FrameArena(c.arena, free, c.canvas, authored);
    engine::Engine engine;
    auto* cam = engine.scene().CreateObject("cam")->AddComponent<engine::Camera>();
    cam->canvasSize = c.canvas;
    cam->orthographicSize = f.orthographicSize;
    cam->transform().SetPosition(f.position);
    // The quarter turn lays world z across the screen, with zMax on the left.
    cam->transform().SetRotation(engine::Quat::Euler(0, 90, 0));
    const engine::Vec2 left = cam->WorldToScreen({0, 0, c.arena.zMax}),
                       right = cam->WorldToScreen({0, 0, c.arena.zMin});
    EXPECT_LT(left.x, right.x) << "screen right is world -z";
    EXPECT_GE(left.x, free.x);
    EXPECT_LE(right.x, free.x + free.w);
    EXPECT_NEAR((left.x + right.x) / 2, free.x + free.w / 2, 0.5f) << "in the middle of the free part";
    EXPECT_GE(f.orthographicSize, authored.orthographicSize - 1e-4f);
    EXPECT_EQ(f.orthographicSize > authored.orthographicSize + 1e-3f, c.stepsBack);
    // The bottom edge of the canvas shows the height it showed as authored.
    EXPECT_NEAR(cam->ScreenToWorld({0, c.canvas.y}).y, authored.position.y - authored.orthographicSize, 1e-3f);
  }
}

TEST_F(GameTest, EveryShippedArenaSitsInsideWhatTheHudLeavesFreeAndTheMenuGetsItsOwnViewBack) {
  engine::Camera* cam = engine::Camera::MainIn(engine.scene());
  ASSERT_NE(cam, nullptr);
  // The menu's view is noted before the match starts, as the framing changes this same camera.
  const float homeSize = cam->orthographicSize;
  const engine::Vec3 home = cam->transform().position();
  Start(Game::GameplayMode::ENDLESS);
  const engine::Widget* free = game->ingameUI->arenaView.get();
  ASSERT_NE(free, nullptr);
  const engine::Rect r = free->worldRect();
  EXPECT_GT(r.y, 100) << "below the names and bars";
  EXPECT_LT(r.x + r.w, 1920 - 200) << "left of the buttons' column";
  ASSERT_FALSE(game->mapPrefabIDs.empty());
  // Takes the ids from the game's own list, so a newly added map is checked without a change here.
  for (int id : game->mapPrefabIDs) {
    SCOPED_TRACE("map " + std::to_string(id));
    game->SpawnMap(id);
    engine.StepFrame();
    ASSERT_TRUE(game->playingMap);
    // Measured on the spawned map itself; a map without ground bounds fails here, before the
    // optional is read.
    std::optional<ArenaBounds> ground = GroundBounds(*game->playingMap->gameObject());
    ASSERT_TRUE(ground);
    const float ends[2] = {ground->zMin, ground->zMax};
    for (float z : ends) {
      const engine::Vec2 p = cam->WorldToScreen({0, 0, z});
      EXPECT_GE(p.x, r.x - 0.5f) << z;
      EXPECT_LE(p.x, r.x + r.w + 0.5f) << z;
    }
  }
  game->LoadMenu(false);
  // Leaving the match must undo both the size and the position that the last arena set.
  EXPECT_FLOAT_EQ(cam->orthographicSize, homeSize);
  EXPECT_NEAR(engine::Distance(cam->transform().position(), home), 0, 1e-3f);
}

}  // namespace
