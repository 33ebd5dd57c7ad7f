// The match with the real stickman template: the whole ragdoll takes its slot's layer, stands at its
// spawn point, and the debug key H kills every opponent, credited to the human.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "character/body_components.h"
#include "combat/fighting_components.h"
#include "character/character_health.h"
#include "character/character_information.h"
#include "character/feedback_components.h"
#include "combat/bomb_crate.h"
#include "control/controller.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/render_components.h"
#include "engine/scene/scene.h"
#include "engine/ui/label.h"
#include "ui/ingame_ui.h"
#include "game/map.h"
#include "game_fixture.h"
#include "progress/daily_mission_controller.h"
#include "progress/persisten_data.h"
#include "progress/storage.h"

namespace {

using Mode = Game::GameplayMode;

class RealStickmanTest : public GameTest {
 protected:
  void SetUp() override {
    engine::RegisterRenderComponents();
    RegisterBodyComponents();
    RegisterFightingComponents();
    RegisterFeedbackComponents();
    GameTest::SetUp();
    auto t = engine::Template::Load("templates/stickman.json");
    ASSERT_TRUE(t);
    game->playerPrefab = std::move(*t);
  }
};

int Bodies(const engine::Scene& s) { return static_cast<int>(s.FindObjectsOfType<engine::Rigidbody>().size()); }

TEST_F(RealStickmanTest, EveryPartTakesTheSlotLayerAndAReplayLeavesNoOldParts) {
  const int outsideTheMatch = Bodies(engine.scene());
  Start(Mode::ENDLESS);
  ASSERT_TRUE(game->HasMatchPlayers());
  int parts = 0;
  for (int i = 0; i < 4; ++i) {
    auto rigs = game->players[i]->gameObject()->GetComponentsInChildren<engine::Rigidbody>(true);
    ASSERT_FALSE(rigs.empty());
    parts = static_cast<int>(rigs.size());
    for (auto* rb : rigs) EXPECT_EQ(rb->gameObject()->layer(), 9 + i) << rb->gameObject()->name;
    EXPECT_EQ(game->players[i]->crown->activeSelf(), i == 0);
  }
  game->StartNewGame();
  engine.StepFrame();
  const int mapBodies = static_cast<int>(
      game->playingMap->gameObject()->GetComponentsInChildren<engine::Rigidbody>().size());
  EXPECT_EQ(Bodies(engine.scene()), outsideTheMatch + 4 * parts + mapBodies);
}

TEST_F(RealStickmanTest, KeyHKillsEveryOpponentCreditedToTheHuman) {
  Start(Mode::ENDLESS);
  game->TouchToStartGame();
  Frames(60);
  Press(104);
  EXPECT_TRUE(game->players[0]->isAlive);
  for (int i = 1; i < 4; ++i) EXPECT_FALSE(game->players[i]->isAlive) << "slot " << i;
  EXPECT_EQ(game->players[0]->kills, 3);
  EXPECT_EQ(game->dailyMission->reported[static_cast<int>(MissionType::Kill)], 3);
}

TEST_F(RealStickmanTest, ReleasedStickmenLandOnTheArenaOfEveryMap) {
  // One adventure level for each arena: the level names its map, so the match is set up as in play.
  Storage* storage = Storage::instance();
  ASSERT_NE(storage, nullptr);
  for (int id : game->mapPrefabIDs) {
    int adventure = -1, level = -1;
    for (int a = 0; a < static_cast<int>(storage->adventures.size()) && level < 0; ++a)
      for (int l = 0; l < static_cast<int>(storage->adventures[a].connectedPrefabID.size()) && level < 0; ++l)
        if (storage->adventures[a].connectedPrefabID[l] == id) adventure = a, level = l;
    ASSERT_GE(level, 0) << "no level plays map " << id;
    SCOPED_TRACE("map " + std::to_string(id));
    Start(Mode::ADVENTURE, adventure, level);
    ASSERT_EQ(game->playingMap->id, id);
    Frames(20);
    game->TouchToStartGame();
    Frames(120);
    for (int i = 0; i < 4; ++i) {
      CharacterInformation* p = game->players[i].get();
      EXPECT_TRUE(p->isAlive) << "slot " << i;
      EXPECT_GT(p->HeadPosition().y, -0.5f) << "slot " << i << " fell through or out of the arena";
    }
  }
}

}  // namespace

namespace {

TEST_F(RealStickmanTest, AfterAClearedWaveTheStickmenSlideOntoTheNextMapAndStandThereAtRelease) {
  PersistenData::SetUsingWeapon(-1);
  Start(Mode::ENDLESS);
  Release();
  Frames(40);
  Press(104);
  ASSERT_TRUE(game->nextGameCoro.IsRunning());
  const int firstMap = game->playingMap ? game->playingMap->id : -1;
  // One real second of slow motion, the slide, then the countdown to the release.
  ASSERT_GE(FramesUntil([this] { return game->ingameUI->lbTime->text == "3"; }, 200), 0);
  ASSERT_GE(FramesUntil([this] { return game->allowSpawn; }, 200), 0);
  ASSERT_TRUE(game->playingMap);
  EXPECT_NE(game->playingMap->id, firstMap);
  EXPECT_EQ(game->playingMap->transform().position(), (engine::Vec3{})) << "the map has arrived";
  Frames(60);
  for (int i = 0; i < 4; ++i) {
    CharacterInformation* p = game->players[i].get();
    SCOPED_TRACE("slot " + std::to_string(i));
    EXPECT_TRUE(p->isAlive);
    EXPECT_FALSE(p->freeze);
    const engine::Vec3 spawn = game->playingMap->spawnPosition[i]->transform().position();
    ASSERT_TRUE(p->mainRig);
    EXPECT_LT(std::abs(p->mainRig->position().z - spawn.z), 2.5f) << "near its spawn point on the new map";
    EXPECT_GT(p->HeadPosition().y, -0.5f) << "on the arena, not through it";
  }
}

TEST_F(RealStickmanTest, TheMatchDropsRealCrates) {
  ASSERT_TRUE(game->explodingBox.data().is_object());
  engine::GameObject* crate = game->explodingBox.Instantiate(engine.scene(), {0, 6, 0}, engine::Quat::Identity());
  ASSERT_NE(crate, nullptr);
  EXPECT_NE(crate->GetComponentInChildren<BombCrate>(true), nullptr);
}

}  // namespace
