// The match with the real stickman template: the whole ragdoll takes its slot's layer, stands at its
// spawn point, and the debug key H kills every opponent, credited to the human.
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "character/body_components.h"
#include "combat/fighting_components.h"
#include "character/character_health.h"
#include "character/character_information.h"
#include "character/feedback_components.h"
#include "combat/bomb_crate.h"
#include "control/controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/render_components.h"
#include "engine/resources/resources.h"
#include "engine/scene/scene.h"
#include "ui/menu_visual_effect_controller.h"
#include "engine/ui/label.h"
#include "ui/ingame_ui.h"
#include "game/map.h"
#include "game_fixture.h"
#include "progress/daily_mission_controller.h"
#include "progress/persisten_data.h"
#include "progress/storage.h"

namespace {

using Mode = Game::GameplayMode;

using RealStickmanTest = RealStickmanGameTest;

int Bodies(const engine::Scene& s) { return static_cast<int>(s.FindObjectsOfType<engine::Rigidbody>().size()); }

TEST_F(RealStickmanTest, EveryPartTakesTheSlotLayerAndAReplayLeavesNoOldParts) {
  // The menu's demo fight leaves the world while a match runs.
  const int outsideTheMatch =
      Bodies(engine.scene()) -
      static_cast<int>(game->visualEffect->visualObject->GetComponentsInChildren<engine::Rigidbody>().size());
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

TEST_F(RealStickmanTest, EndlessWavesGoRoundEveryShippedArena) {
  const size_t files = engine::Resources::List("maps").size();
  ASSERT_GE(files, 16u);
  ASSERT_EQ(game->mapPrefabIDs.size(), files) << "every arena under assets/maps is loaded";
  Start(Mode::ENDLESS);
  // Every arena but the adventures' own finales (their Map says "adventureOnly").
  std::set<int> all;
  for (size_t i = 0; i < game->mapPrefabs.size(); ++i) {
    bool finale = false;
    for (const auto& c : game->mapPrefabs[i].data().value("components", nlohmann::json::array()))
      finale |= c.value("type", "") == "Map" && c.value("adventureOnly", false);
    if (!finale) all.insert(game->mapPrefabIDs[i]);
  }
  EXPECT_GE(all.size(), 16u);
  EXPECT_LT(all.size(), files) << "the finales stay out";
  std::set<int> played = {game->gameSession->currentMapID};
  for (size_t wave = 1; wave < all.size(); ++wave) {
    game->gameSession->NextSession();
    played.insert(game->gameSession->currentMapID);
  }
  EXPECT_EQ(played, all) << "one round of waves plays every endless arena once";
}

// The error lines a match writes by design: the position of spawn point 0 at every start, and where a
// revive puts the human.
bool ExpectedErrorLine(const std::string& text) { return text.rfind("pos   (", 0) == 0 || text.rfind("(", 0) == 0; }

// A deadly bound's centre, moved by `side` times half its box (side -1: its lower or right face).
engine::Vec3 Face(engine::GameObject* bound, float side) {
  auto* box = bound->GetComponent<engine::BoxCollider>();
  const engine::Vec3 half = box ? box->size() * 0.5f : engine::Vec3{};
  return bound->transform().position() + half * side;
}

TEST_F(RealStickmanTest, EveryArenaHoldsItsFightInTheViewAndPlaysAShortMatchWithoutErrors) {
  // One adventure level for each arena: the level names its map, so the match is set up as in play.
  Storage* storage = Storage::instance();
  ASSERT_NE(storage, nullptr);
  engine::Camera* camera = engine::Camera::MainIn(engine.scene());
  ASSERT_NE(camera, nullptr);
  const engine::Vec2 view = camera->worldSize() * 0.5f;  // half the width (along z) and the height
  const float viewY = camera->transform().position().y;
  for (int id : game->mapPrefabIDs) {
    int adventure = -1, level = -1;
    for (int a = 0; a < static_cast<int>(storage->adventures.size()) && level < 0; ++a)
      for (int l = 0; l < static_cast<int>(storage->adventures[a].connectedPrefabID.size()) && level < 0; ++l)
        if (storage->adventures[a].connectedPrefabID[l] == id) adventure = a, level = l;
    ASSERT_GE(level, 0) << "no level plays map " << id;
    SCOPED_TRACE("map " + std::to_string(id));
    engine::Log::ClearLines();
    Start(Mode::ADVENTURE, adventure, level);
    ASSERT_TRUE(game->playingMap);
    ASSERT_EQ(game->playingMap->id, id);
    engine::Transform& arena = game->playingMap->transform();

    // The deadly bounds lie just outside the view: what leaves the picture dies, and nothing that can
    // still fight is off it.
    std::map<std::string, engine::GameObject*> bound;
    for (engine::GameObject* o : engine.scene().FindGameObjectsWithTag("KillOnTouch"))
      if (o->transform().IsChildOf(&arena)) bound[o->name] = o;
    ASSERT_TRUE(bound.count("Left") && bound.count("Right") && bound.count("Bottom"));
    // Screen left is world +z.
    const float left = Face(bound["Left"], -1).z, right = Face(bound["Right"], +1).z;
    const float bottom = Face(bound["Bottom"], +1).y;
    EXPECT_GE(left, view.x);
    EXPECT_LE(left, view.x + 1);
    EXPECT_LE(right, -view.x);
    EXPECT_GE(right, -view.x - 1);
    EXPECT_LE(bottom, viewY - view.y);
    EXPECT_GE(bottom, viewY - view.y - 1);

    // Stickmen start in the picture, and a dropped weapon lands on ground inside it.
    for (int i = 0; i < 4; ++i) {
      const engine::Vec3 p = game->playingMap->spawnPosition[i]->transform().position();
      EXPECT_LT(std::abs(p.z), view.x - 0.5f) << "spawn " << i;
      EXPECT_GT(p.y, viewY - view.y) << "spawn " << i;
      EXPECT_LT(p.y + 1, viewY + view.y) << "spawn " << i;
    }
    for (const engine::Vec3& drop : game->weaponSpawns) {
      // Stickmen and loose crates may catch it on the way: what counts is the ground beneath them.
      engine::Vec3 from = drop;
      std::optional<engine::RaycastHit> hit;
      for (int n = 0; n < 20; ++n) {
        hit = engine.physics().Raycast(from, {0, -1, 0}, 40);
        if (!hit) break;
        auto* rb = hit->gameObject->GetComponent<engine::Rigidbody>();
        if (hit->gameObject->transform().IsChildOf(&arena) && (!rb || rb->isKinematic())) break;
        from = hit->point + engine::Vec3{0, -0.05f, 0};
      }
      ASSERT_TRUE(hit) << "a weapon dropped at z " << drop.z << " falls out of the arena";
      EXPECT_TRUE(hit->gameObject->CompareTag("Ground"))
          << "a weapon dropped at z " << drop.z << " lands on " << hit->gameObject->name;
      EXPECT_GT(hit->point.y, viewY - view.y) << "a weapon dropped at z " << drop.z << " lands out of sight";
    }

    // A second after the release every stickman stands on the arena near where it started...
    Frames(20);
    game->TouchToStartGame();
    Frames(120);
    for (int i = 0; i < 4; ++i) {
      CharacterInformation* p = game->players[i].get();
      const engine::Vec3 spawn = game->playingMap->spawnPosition[i]->transform().position();
      EXPECT_TRUE(p->isAlive) << "slot " << i;
      // Spawn points are 1.2 above the ground they stand on.
      EXPECT_GT(p->HeadPosition().y, spawn.y - 1.7f) << "slot " << i << " fell through or out of the arena";
    }
    // ...and the fight that follows, opponents and all, says nothing is wrong.
    Frames(300);
    for (const auto& line : engine::Log::Lines()) {
      if (line.level == engine::LogLevel::Error) {
        EXPECT_TRUE(ExpectedErrorLine(line.text)) << line.text;
      }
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
    EXPECT_GT(p->HeadPosition().y, spawn.y - 1.7f) << "on the arena, not through it";
  }
}

TEST_F(RealStickmanTest, TheMatchDropsRealCrates) {
  ASSERT_TRUE(game->explodingBox.data().is_object());
  engine::GameObject* crate = game->explodingBox.Instantiate(engine.scene(), {0, 6, 0}, engine::Quat::Identity());
  ASSERT_NE(crate, nullptr);
  EXPECT_NE(crate->GetComponentInChildren<BombCrate>(true), nullptr);
}

}  // namespace
