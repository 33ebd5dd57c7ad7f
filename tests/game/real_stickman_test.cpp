// The match with the real stickman template: the whole ragdoll takes its slot's layer, stands at its
// spawn point, and the debug key H kills every opponent, credited to the human.
#include <string>

#include <gtest/gtest.h>

#include "character/body_components.h"
#include "character/character_health.h"
#include "character/character_information.h"
#include "character/feedback_components.h"
#include "control/controller.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/render_components.h"
#include "engine/scene/scene.h"
#include "game/map.h"
#include "game_fixture.h"
#include "progress/daily_mission_controller.h"
#include "progress/storage.h"

namespace {

using Mode = Game::GameplayMode;

class RealStickmanTest : public GameTest {
 protected:
  void SetUp() override {
    engine::RegisterRenderComponents();
    RegisterBodyComponents();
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
  const int mapBodies = static_cast<int>(game->playingMap->gameObject()->GetComponentsInChildren<engine::Rigidbody>().size());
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
