// The revive and the wave change with the real stickman on the real arenas: a revived human comes
// down in sight onto the arena, at a free spawn point when the lift would not land; a freeze ending
// inside a wave change leaves the stickmen the match holds held.
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "character/body_components.h"
#include "character/character_health.h"
#include "character/character_information.h"
#include "character/feedback_components.h"
#include "combat/fighting_components.h"
#include "control/controller.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/render_components.h"
#include "engine/scene/scene.h"
#include "engine/ui/tween.h"
#include "game/map.h"
#include "game/revive_landing.h"
#include "game/tuning.h"
#include "game_fixture.h"
#include "progress/persisten_data.h"
#include "progress/storage.h"
#include "ui/watch_video_continue.h"

namespace {

using Mode = Game::GameplayMode;
using engine::Vec3;

class ReviveLandingTest : public RealStickmanGameTest {
 protected:
  void SetUp() override {
    RealStickmanGameTest::SetUp();
    PersistenData::SetUsingWeapon(-1);
  }

  CharacterInformation* Player(int slot) { return game->players[slot].get(); }
  CharacterInformation* Human() { return Player(0); }

  // An adventure level that plays map `id`, started and released; false when no level plays it.
  bool PlayMap(int id) {
    Storage* storage = Storage::instance();
    for (int a = 0; storage && a < static_cast<int>(storage->adventures.size()); ++a)
      for (int l = 0; l < static_cast<int>(storage->adventures[a].connectedPrefabID.size()); ++l)
        if (storage->adventures[a].connectedPrefabID[l] == id) {
          Start(Mode::ADVENTURE, a, l);
          Release();
          Frames(40);  // past the spawn grace
          return true;
        }
    return false;
  }

  // Moves a stickman so that its main body is at `at`, still.
  static void MoveTo(CharacterInformation& who, Vec3 at) {
    engine::GameObject* root = who.tweener ? who.tweener->gameObject() : who.gameObject();
    root->transform().SetPosition(root->transform().position() + (at - who.mainRig->position()));
    for (auto& rb : who.rigidbodies) {
      rb->SetVelocity({});
      rb->SetAngularVelocity({});
    }
  }

  Vec3 SpawnPoint(int i) { return game->playingMap->spawnPosition[i]->transform().position(); }

  // Whether every body of `who` is in the camera's view.
  bool InView(const CharacterInformation& who) {
    std::optional<ReviveLanding::View> view = ReviveLanding::CameraView(engine.scene());
    if (!view) return false;
    for (const auto& rb : who.rigidbodies)
      if (rb && !view->Contains(rb->position())) return false;
    return true;
  }

  bool OfferOpen() {
    engine::GameObject* o = engine.scene().Find("PanelWatchToContinue");
    return o && o->GetComponent<WatchVideoContinue>()->panel->activeSelf();
  }
};

TEST_F(ReviveLandingTest, ARevivedHumanComesDownInSightOntoTheArena) {
  struct Case {
    const char* what;
    int map;             // 0 flat, 2 the pit, 10 the roofed laser hall
    Vec3 diesAt;         // where its main body is put to die: over the pit it falls onto the bottom bound
    bool shot;           // killed there at once by an opponent, else by what it falls onto
    int opponentOn;      // a spawn point an opponent is moved onto first, or -1
    int landsAt;         // the spawn point it must come down at; -1: lifted straight up
    bool lying = false;  // laid on its back along the floor to die
  };
  // Without the computer the opponents stand on spawn points 1 to 3: the human's own is the free one.
  const std::vector<Case> cases = {
      {"killed over the pit", 2, {0, -5, 2.5f}, false, -1, 0},
      // The lift would drop it onto the bomb crate on the middle step, which it topples off into the pit.
      {"killed falling into the pit, a crate on the step right above", 2, {0, -3, 0}, true, -1, 0},
      {"killed beside the left kill bound", 0, {0, 1, 14.4f}, false, -1, 0},
      {"killed on the open floor, the lift above the view", 0, {0, 1.3f, 1}, true, -1, 0},
      {"its own spawn point taken", 0, {0, 1, 14.4f}, false, 0, 1},
      // The hall's ceiling is in sight: a lift through it would land on the roof, out of the fight.
      {"killed lying on the floor of a roofed hall", 10, {0, 0.15f, 4.2f}, true, -1, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game->AllowComputer = false;  // the opponents stand at their spawn points
    ASSERT_TRUE(PlayMap(c.map));
    if (c.opponentOn >= 0) {
      MoveTo(*Player(1), SpawnPoint(c.opponentOn) + Vec3{0, 0.3f, 0});
      Frames(60);
    }
    if (c.lying) {
      engine::GameObject* root = Human()->tweener ? Human()->tweener->gameObject() : Human()->gameObject();
      root->transform().SetRotation(engine::Quat::Euler(90, 0, 0));
    }
    MoveTo(*Human(), c.diesAt);
    if (c.shot) Human()->GetComponent<CharacterHealth>()->TakeDamage(1000, Player(1), false);
    ASSERT_GE(FramesUntil([&] { return !Human()->isAlive; }, 150), 0);
    ASSERT_GE(FramesUntil([&] { return OfferOpen(); }, 60), 0);
    Frames(30);

    const Vec3 before = Human()->mainRig->position();
    WatchVideoContinue::WatchAdsToRevive();
    Frames(1);
    ASSERT_TRUE(Human()->isAlive);
    const Vec3 after = Human()->mainRig->position();
    std::printf("%s: from (%.2f, %.2f) to (%.2f, %.2f)\n", c.what, before.y, before.z, after.y, after.z);
    EXPECT_TRUE(InView(*Human())) << "from (" << before.y << ", " << before.z << ") to (" << after.y << ", " << after.z
                                  << ")";
    if (c.landsAt >= 0) {
      EXPECT_NEAR(after.z, SpawnPoint(c.landsAt).z, 0.5f) << "at the free spawn point " << c.landsAt;
      EXPECT_NEAR(after.y, SpawnPoint(c.landsAt).y + Tuning::Current().reviveSpawnDrop, 0.5f);
    } else {
      EXPECT_NEAR(after.y, before.y + Tuning::Current().reviveLift, 0.5f) << "the lift lands: it is kept";
      EXPECT_NEAR(after.z, before.z, 0.5f);
    }

    // Down on the arena and standing there, in sight, and still alive once the immortality is over:
    // no kill bound under it.
    Frames(90);
    EXPECT_TRUE(InView(*Human()));
    EXPECT_GT(Human()->HeadPosition().y, -0.5f) << "on the arena, not in the pit";
    Frames(static_cast<int>(Tuning::Current().immortalSeconds * 60));
    EXPECT_TRUE(Human()->GetComponent<CharacterHealth>()->CanTakeDamage);
    EXPECT_TRUE(Human()->isAlive);
    EXPECT_TRUE(InView(*Human()));
  }
}

TEST_F(ReviveLandingTest, AFreezeEndingInsideAWaveChangeLeavesTheHeldStickmenHeldUntilTheRelease) {
  struct Case {
    const char* what;
    bool pause;  // a pause and resume while the map slides in, the freeze still running
  };
  for (const Case& c : std::vector<Case>{{"left alone", false}, {"paused in the slide", true}}) {
    SCOPED_TRACE(c.what);
    game->AllowComputer = true;
    Start(Mode::ENDLESS);
    Release();
    Frames(40);
    PersistenData::SetFreezePowerUps(1);
    game->playerController->UseFreezePowerUp();
    Frames(20);
    Press(104);  // the last opponent falls: the wave change begins, the freeze has 3 s to run
    ASSERT_TRUE(game->nextGameCoro.IsRunning());
    ASSERT_GE(FramesUntil([&] { return game->HoldsPlayers(); }, 120), 0) << "the wave change never held them";
    if (c.pause) {
      Frames(10);
      ASSERT_TRUE(game->playerController->worldFreezeCoro.IsRunning());
      game->PauseGame();
      Frames(2);
      game->ResumeGame();
    }
    int thawed = 0;
    const int frames = FramesUntil(
        [&] {
          if (game->allowSpawn) return true;
          for (auto& p : game->players)
            if (!p->freeze) ++thawed;
          return false;
        },
        600);
    ASSERT_GE(frames, 0) << "never released";
    EXPECT_FALSE(game->playerController->worldFreezeCoro.IsRunning()) << "the freeze ended inside the wave change";
    EXPECT_EQ(thawed, 0) << "stickmen let go before the release";
    Frames(60);
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE("slot " + std::to_string(i));
      EXPECT_TRUE(Player(i)->isAlive);
      EXPECT_FALSE(Player(i)->freeze);
      EXPECT_LT(std::abs(Player(i)->mainRig->position().z - SpawnPoint(i).z), 2.5f) << "near its spawn point";
      EXPECT_GT(Player(i)->HeadPosition().y, -0.5f) << "on the new arena";
    }
  }
}

}  // namespace
