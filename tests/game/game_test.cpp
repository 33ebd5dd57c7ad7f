// The match controller: menu and match lifecycle, set-up of the four stickmen, pause, levels, the
// debug keys.
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "character/character_health.h"
#include "character/character_information.h"
#include "combat/weapon.h"
#include "control/ai_controller.h"
#include "control/controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene.h"
#include "engine/ui/ui.h"
#include "game/map.h"
#include "game_fixture.h"
#include "language/game_languguage.h"
#include "progress/daily_mission_controller.h"
#include "progress/persisten_data.h"
#include "progress/storage.h"
#include "ui/ingame_ui.h"
#include "ui/menu_ui.h"
#include "support/log_lines.h"

namespace {

using Mode = Game::GameplayMode;
using engine::GameObject;

CharacterHealth* Health(const engine::Ref<CharacterInformation>& p) { return p->GetComponent<CharacterHealth>(); }

// Walks the whole tree, since a child left on another layer would not show up on the root. The
// trace gives the name of the object that differs.
void ExpectLayerOverTree(GameObject* o, int layer) {
  EXPECT_EQ(o->layer(), layer) << o->name;
  for (engine::Transform* c : o->transform().children()) ExpectLayerOverTree(c->gameObject(), layer);
}

TEST_F(GameTest, StartUpShowsTheMenuAndItsButtonsArriveHalfASecondAfterTheFirstFrame) {
  EXPECT_EQ(Game::instance, game);
  EXPECT_EQ(engine.time().targetFrameRate, 60);
  EXPECT_TRUE(game->menuUI->IsShown());
  EXPECT_FALSE(game->ingameUI->IsShown());
  ASSERT_EQ(game->players.size(), 4u);
  EXPECT_FALSE(game->HasMatchPlayers());

  Frames(25);  // 0.43 s
  EXPECT_FALSE(game->buttonEndless->enabled());
  Frames(8);  // 0.55 s
  EXPECT_TRUE(game->buttonEndless->enabled()) << "the entry animation plays";
  EXPECT_TRUE(game->coinTween->enabled());

  // Back from a match the buttons come in at once.
  Frames(90);
  // The entry animation must have run out by now; otherwise the check after the return to the menu
  // would pass on the old run.
  ASSERT_FALSE(game->buttonEndless->enabled());
  Start(Mode::ENDLESS);
  game->LoadMenu(false);
  // No frame is stepped after LoadMenu, so the animation has to be switched on within the call
  // itself.
  EXPECT_TRUE(game->buttonEndless->enabled());
  EXPECT_TRUE(game->buttonAdventure->enabled());
}

TEST_F(GameTest, EndlessMatchSetsUpFourStickmenTellingThemApart) {
  Start(Mode::ENDLESS);
  // An endless match belongs to no adventure or level, which -1 stands for in both fields.
  EXPECT_EQ(game->adventureID, -1);
  EXPECT_EQ(game->levelID, -1);
  EXPECT_EQ(game->playingMode, Mode::ENDLESS);
  EXPECT_FALSE(game->menuUI->IsShown());
  EXPECT_TRUE(game->ingameUI->IsShown());
  EXPECT_TRUE(game->ingameUI->panelPregame->activeSelf());
  EXPECT_FALSE(game->ingameUI->panelInplay->activeSelf());
  ASSERT_TRUE(game->HasMatchPlayers());

  const std::vector<std::string> names = {"You", "Enemy 2", "Enemy 3", "Enemy 4"};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE("slot " + std::to_string(i));
    CharacterInformation* p = game->players[i].get();
    EXPECT_EQ(p->gameObject()->name, names[i]);
    EXPECT_EQ(game->ingameUI->lbName[i]->text, names[i]);
    const engine::Color c = game->playerColors[i];
    EXPECT_EQ(game->ingameUI->lbName[i]->color, c);
    // The bar takes the slot's colour but its own alpha, 160 of 255 or about 0.63, while the name
    // label uses the colour unchanged.
    EXPECT_EQ(game->ingameUI->sprHealthBar[i]->color, (engine::Color{c.r, c.g, c.b, 160 / 255.0f}));
    // The health component must hold the bar of its own slot, or damage to one stickman would show
    // on another's bar.
    EXPECT_EQ(Health(game->players[i])->sprHealthBar, game->ingameUI->sprHealthBar[i]);
    // Each slot has a layer of its own, 9 for the human up to 12 for the last opponent, applied to
    // every part of the body.
    ExpectLayerOverTree(p->gameObject(), 9 + i);

    auto* ai = p->GetComponent<AIController>();
    ASSERT_NE(ai, nullptr);
    // The human's stickman carries an AIController too, but a disabled one; slot 0 is driven by
    // the player controller instead.
    EXPECT_EQ(ai->enabled(), i != 0);
    if (i > 0) {
      // The table has one entry for each slot, the stickman's own included, so the index k is the
      // same as in the players list.
      ASSERT_EQ(ai->damageInfos.size(), 4u);
      for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(ai->damageInfos[k].attacker, game->players[k]);
        EXPECT_EQ(ai->damageInfos[k].totalDamage, 0);
      }
      // Only the bounds are checked here, not an exact value.
      EXPECT_GE(ai->rangeDelta, 0.2f);
      EXPECT_LE(ai->rangeDelta, 0.5f);
      EXPECT_EQ(ai->startDelay, 2);
    }
    // The human takes three quarters of the damage, the opponents all of it.
    EXPECT_EQ(Health(game->players[i])->damageReduceMultiplier, i == 0 ? 0.75f : 1.0f);
    EXPECT_EQ(p->crown->activeSelf(), i == 0) << "the crown marks the human";

    // Each stands at its spawn point of the map in play.
    ASSERT_TRUE(game->playingMap);
    EXPECT_EQ(p->transform().position(), game->playingMap->spawnPosition[i]->transform().position());
  }
  EXPECT_EQ(game->playerController->info, game->players[0]);
  // Neither control nor weapon spawning is on yet; both wait for the end of the countdown that the
  // touch starts.
  EXPECT_FALSE(game->playerController->canControl);
  EXPECT_FALSE(game->allowSpawn);
  EXPECT_EQ(game->ingameUI->lbWaveName->text, "1 Wave");
  EXPECT_EQ(game->playingMap->id, game->gameSession->currentMapID);
  // More than one Map in the scene would mean that an arena was built twice or that an old one was
  // left standing.
  EXPECT_EQ(engine.scene().FindObjectsOfType<Map>().size(), 1u);
  // The line names spawn point 0 of the map the rotation drew, two decimals an axis.
  const engine::Vec3 spawn0 = game->playingMap->spawnPosition[0]->transform().position();
  char pos[64];
  std::snprintf(pos, sizeof pos, "pos   (%.2f, %.2f, %.2f)", spawn0.x, spawn0.y, spawn0.z);
  EXPECT_TRUE(test_support::Logged(pos));
}

struct HealthCase {
  // Endless cases give -1 as the adventure, and adventure cases stay at wave 0.
  Mode mode;
  int adventure;
  int wave;  // sessionCount when the wave is set up
  // The first value is for slot 0, the second for each of the slots 1 to 3.
  float human, opponent;
};

// GameTest is already a test fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class GameHealth : public GameTest, public ::testing::WithParamInterface<HealthCase> {};

TEST_P(GameHealth, FollowsModeAdventureAndWave) {
  const HealthCase& c = GetParam();
  Start(c.mode, c.adventure, c.mode == Mode::ADVENTURE ? 0 : -1);
  if (c.wave > 0) {
    // A later wave is reached by setting the counter and building the wave again, which saves
    // playing through the ones before it. Wave 0 needs neither, as Start has already built it.
    game->gameSession->sessionCount = c.wave;
    game->CreateSession();
  }
  for (int i = 0; i < 4; ++i) {
    CharacterHealth* h = Health(game->players[i]);
    const float expected = i == 0 ? c.human : c.opponent;
    EXPECT_FLOAT_EQ(h->maxHealth, expected) << "slot " << i;
    EXPECT_FLOAT_EQ(h->currentHealth, expected) << "slot " << i << " starts full";
  }
}

// The opponents' values fit 100 plus 7 for each adventure, so adventure 3 gives 121, and in
// endless mode 150 plus 11 for each wave up to a limit of 250. Wave 9 gives 150 + 99 = 249, just
// below the limit; wave 10 would give 260 and is held at 250, as is wave 25. The human's health
// depends on the mode alone.
INSTANTIATE_TEST_SUITE_P(
    Modes, GameHealth,
    ::testing::Values(HealthCase{Mode::ADVENTURE, 0, 0, 175, 100}, HealthCase{Mode::ADVENTURE, 3, 0, 175, 121},
                      HealthCase{Mode::ENDLESS, -1, 0, 240, 150}, HealthCase{Mode::ENDLESS, -1, 1, 240, 161},
                      HealthCase{Mode::ENDLESS, -1, 9, 240, 249}, HealthCase{Mode::ENDLESS, -1, 10, 240, 250},
                      HealthCase{Mode::ENDLESS, -1, 25, 240, 250}),
    [](const auto& info) {
      // Test names must be unique and may hold only letters, digits and underscores, so each mode
      // is named by the number that varies within it.
      const HealthCase& c = info.param;
      return c.mode == Mode::ADVENTURE ? "adventure" + std::to_string(c.adventure)
                                       : "endless_wave" + std::to_string(c.wave);
    });

TEST_F(GameTest, AdventureLevelShowsItsTitleAndPlaysItsOwnMap) {
  Storage* storage = Storage::instance();
  // Checked before the match starts, because the lines below index adventure 2 and its fifth level
  // directly.
  ASSERT_TRUE(storage && storage->adventures.size() > 2 && storage->adventures[2].connectedPrefabID.size() > 4);
  Start(Mode::ADVENTURE, 2, 4);
  const auto pack = game->language->UsingPack();
  // Levels are stored from 0 and shown from 1, so level 4 reads as 5.
  EXPECT_EQ(game->ingameUI->lbWaveName->text, pack["adventure2"] + "-" + pack["level"] + " 5");
  ASSERT_TRUE(game->playingMap);
  EXPECT_EQ(game->playingMap->id, storage->adventures[2].connectedPrefabID[4]);
}

TEST_F(GameTest, AnAdventureLevelTheCatalogueLacksStillGivesAMatch) {
  // The rotation is filled for adventure matches as well, which is why there is a map to fall back
  // on when the lookup finds none.
  Start(Mode::ADVENTURE, 99, 0);
  EXPECT_TRUE(game->HasMatchPlayers());
  ASSERT_TRUE(game->playingMap) << "the rotation's map is played";
  EXPECT_TRUE(test_support::Logged("Game: adventure 99 level 0 is not in the catalogue; playing map " +
                                   std::to_string(game->playingMap->id)));
}

TEST_F(GameTest, ReplayLeavesNothingOfTheOldMatch) {
  Start(Mode::ENDLESS);
  // A copy of the references, since the restart refills the list in the game. A reference turns
  // false once its object is destroyed, which is how the checks below tell.
  std::vector<engine::Ref<CharacterInformation>> oldPlayers = game->players;
  engine::Ref<Map> oldMap = game->playingMap;
  GameObject* w = engine.scene().CreateObject("dropped weapon");
  engine::Ref<Weapon> weapon(w->AddComponent<Weapon>());
  // The weapon and the crate are made by hand, so they have to be entered in the game's lists; the
  // restart is expected to destroy what those lists hold as well as to empty them.
  game->weaponCreated.push_back(weapon);
  engine::Ref<GameObject> crate(engine.scene().CreateObject("crate"));
  game->createdBox.push_back(crate);
  auto* oldBody = oldMap->gameObject()->GetComponentInChildren<engine::Rigidbody>();
  ASSERT_NE(oldBody, nullptr);

  game->StartNewGame();
  // The old arena leaves the simulation at once, so the new one, built in the same place, meets none of it.
  EXPECT_FALSE(oldBody->inWorld());
  // The references are looked at only after a full frame, by which time the destroyed objects must
  // be gone.
  engine.StepFrame();

  for (auto& p : oldPlayers) EXPECT_FALSE(p);
  EXPECT_FALSE(oldMap);
  EXPECT_FALSE(weapon);
  EXPECT_FALSE(crate);
  EXPECT_TRUE(game->weaponCreated.empty());
  EXPECT_TRUE(game->createdBox.empty());
  // Exactly four shows both that the old stickmen are gone and that the new ones are there.
  EXPECT_EQ(engine.scene().FindObjectsOfType<CharacterInformation>().size(), 4u);
  EXPECT_EQ(engine.scene().FindObjectsOfType<Map>().size(), 1u);
  EXPECT_TRUE(game->HasMatchPlayers());
}

TEST_F(GameTest, BackToTheMenuClearsTheMatchAndTheDebugKeysThenDoNothing) {
  Start(Mode::ENDLESS);
  engine::Ref<Map> map = game->playingMap;
  game->LoadMenu(false);
  engine.StepFrame();
  EXPECT_FALSE(map);
  EXPECT_FALSE(game->HasMatchPlayers());
  EXPECT_TRUE(game->menuUI->IsShown());
  EXPECT_FALSE(game->ingameUI->IsShown());
  // 104 is the h key and 111 the o key. In a match they kill the opponents and create a weapon;
  // here neither may act.
  Press(104);
  Press(111);
  for (CharacterInformation* c : engine.scene().FindObjectsOfType<CharacterInformation>())
    EXPECT_TRUE(c->isDemo) << c->gameObject()->name << " is left of the match; only the menu's demo fight is on";
  EXPECT_TRUE(game->weaponCreated.empty());
}

TEST_F(GameTest, PausingTwiceShowsThePanelAndAsksForTheAdEachTime) {
  Start(Mode::ENDLESS);
  game->TouchToStartGame();
  // Sound and music are set to opposite states, so that a mix-up of the two buttons would show.
  PersistenData::SetSound(false);
  PersistenData::SetMusic(true);
  for (int n = 1; n <= 2; ++n) {
    // The second pause comes without a resume in between and must still leave the game paused and
    // ask for one more ad.
    game->PauseGame();
    EXPECT_EQ(engine.time().timeScale, 0);
    EXPECT_TRUE(game->ingameUI->pausePanel->activeSelf());
    EXPECT_FALSE(game->playerController->gameObject()->activeSelf());
    EXPECT_FALSE(game->playerController->canControl);
    ASSERT_EQ(QelResolve::Requests().size(), static_cast<size_t>(n));
    EXPECT_EQ(QelResolve::Requests().back().key, "nat");
    // The pause ad is asked for without a callback, so nothing in the game waits for it to end.
    EXPECT_FALSE(QelResolve::Requests().back().hasCallBack);
  }
  IngameUI* hud = game->ingameUI.get();
  EXPECT_EQ(hud->sprSound->color, engine::Color(0.5f, 0.5f, 0.5f, 1));
  EXPECT_EQ(hud->lbSound->text, "OFF");
  EXPECT_EQ(hud->sprMusic->color, engine::Color::FromBytes(38, 147, 40));
  EXPECT_EQ(hud->lbMusic->text, "ON");

  // Resume brings back the overlay and the stick, also on the way out of a result panel.
  game->joystickObject->SetActive(false);
  game->ResumeGame();
  EXPECT_EQ(engine.time().timeScale, 1);
  EXPECT_FALSE(hud->pausePanel->activeSelf());
  EXPECT_TRUE(game->joystickObject->activeSelf());
  EXPECT_TRUE(game->playerController->gameObject()->activeSelf());
  // Resuming puts back the state from before the countdown ended; it must not hand over control
  // early.
  EXPECT_FALSE(game->playerController->canControl) << "paused in the countdown: no control before the release";
}

TEST_F(GameTest, TouchToStartCountsDownAndReleasesTheStickmenAfterTwoAndThreeQuarterSeconds) {
  Start(Mode::ADVENTURE, 0, 0);
  // Freezing all four here gives the release a visible effect: freeze goes from true to false.
  for (auto& p : game->players) p->Freeze(true);
  Frames(3);
  game->TouchToStartGame();
  EXPECT_TRUE(game->ingameUI->panelInplay->activeSelf());
  EXPECT_FALSE(game->ingameUI->panelPregame->activeSelf());

  // Each change of the centre message, with the game seconds since the touch.
  struct Shown {
    std::string text;
    double at;
  };
  const double t0 = engine.time().time();
  // The touch shows the 3 within the call, before any frame runs, so the list begins with it at
  // second 0.
  std::vector<Shown> shown = {{game->ingameUI->lbTime->text, 0}};
  double releasedAt = -1;
  // At 60 frames a second, 200 frames are about 3.3 seconds, enough to go past the release at
  // 2.75.
  for (int frame = 0; frame < 200; ++frame) {
    // Read before the step, so control and freeze are compared as the previous frame left them.
    // The two must change in the same frame: a stickman that can move but not be steered, or the
    // reverse, fails here.
    const bool frozen = game->players[0]->freeze;
    EXPECT_EQ(game->playerController->canControl, !frozen);
    engine.StepFrame();
    const double at = engine.time().time() - t0;
    if (game->ingameUI->lbTime->text != shown.back().text) shown.push_back({game->ingameUI->lbTime->text, at});
    // releasedAt is still negative only up to the release, so this block runs once, in the very
    // frame in which the first stickman is let go.
    if (releasedAt < 0 && !game->players[0]->freeze) {
      releasedAt = at;
      for (auto& p : game->players) EXPECT_FALSE(p->freeze) << "all four go at once";
      EXPECT_TRUE(game->playerController->canControl);
      EXPECT_TRUE(game->allowSpawn);
      // The wait for the next weapon starts at the release, so the time spent before it and in the
      // countdown does not count.
      EXPECT_EQ(game->sinceSpawnWeapon, 0);
      EXPECT_FLOAT_EQ(game->timeStartAdventure, static_cast<float>(engine.time().time()));
    }
  }
  // The three numbers stand for 0.75 s each, which puts FIGHT! at 2.25; it stays for 0.5 s, and
  // the message is emptied at 2.75.
  const std::vector<Shown> expected = {{"3", 0}, {"2", 0.75}, {"1", 1.5}, {"FIGHT!", 2.25}, {"", 2.75}};
  ASSERT_EQ(shown.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(shown[i].text, expected[i].text);
    // A change can only be seen at a frame's end, so one and a half frames, 0.025 s, are allowed
    // either way.
    EXPECT_NEAR(shown[i].at, expected[i].at, 1.5 / 60) << shown[i].text;
  }
  EXPECT_NEAR(releasedAt, 2.75, 1.5 / 60);

  // A second touch starts the count again instead of running two.
  game->TouchToStartGame();
  game->TouchToStartGame();
  EXPECT_EQ(game->ingameUI->lbTime->text, "3");
  // 50 frames are about 0.83 s, past the first change at 0.75 and well short of the next at 1.5,
  // so a single count reads 2.
  Frames(50);
  EXPECT_EQ(game->ingameUI->lbTime->text, "2");
}

TEST_F(GameTest, NextLevelMovesOnWithinAndAcrossAdventures) {
  Storage* storage = Storage::instance();
  ASSERT_TRUE(storage && storage->adventures.size() >= 2);
  const int last = static_cast<int>(storage->adventures.size()) - 1;
  const int levels0 = static_cast<int>(storage->adventures[0].connectedPrefabID.size());
  // The number of levels is also the first index past the end, which is what the last case
  // expects.
  const int levelsLast = static_cast<int>(storage->adventures[last].connectedPrefabID.size());
  struct Case {
    int adventure, level, nextAdventure, nextLevel;
  };
  const std::vector<Case> cases = {
      {0, 0, 0, 1},
      {0, levels0 - 1, 1, 0},                    // last level: first of the next adventure
      {last, levelsLast - 1, last, levelsLast},  // last of all: one past the end
  };
  for (const Case& c : cases) {
    // The ids are set directly and no match is started, so each case depends only on these two
    // numbers and the catalogue.
    game->adventureID = c.adventure;
    game->levelID = c.level;
    game->NextLevel();
    EXPECT_EQ(game->adventureID, c.nextAdventure) << c.adventure << "/" << c.level;
    EXPECT_EQ(game->levelID, c.nextLevel) << c.adventure << "/" << c.level;
  }
}

TEST_F(GameTest, KeyHKillsEveryOpponentCreditedToTheHuman) {
  Start(Mode::ENDLESS);
  game->TouchToStartGame();
  Frames(40);  // past the spawn grace
  Press(104);
  EXPECT_TRUE(game->players[0]->isAlive);
  for (int i = 1; i < 4; ++i) EXPECT_FALSE(game->players[i]->isAlive) << "slot " << i;
  // The kills go to the human's stickman although a key caused them, and the daily mission hears
  // of each one too.
  EXPECT_EQ(game->players[0]->kills, 3);
  EXPECT_EQ(game->dailyMission->reported[static_cast<int>(MissionType::Kill)], 3);
}

TEST_F(GameTest, TheWeaponPoolHoldsEveryCatalogueWeaponAndEachTemplateBuildsThatWeapon) {
  Storage* storage = Storage::instance();
  ASSERT_TRUE(storage && !storage->weapons.empty());
  // The pool is compared with the catalogue before anything is spawned, because a template that
  // was left out would shorten it.
  ASSERT_EQ(game->weaponPool.size(), storage->weapons.size()) << "a catalogue weapon without a usable template";
  for (const WeaponRecord& record : storage->weapons) {
    SCOPED_TRACE(record.templatePath);
    // Spawned without an owner, five units up; the id alone decides which template is built.
    Weapon* w = game->SpawnWeapon(record.id, nullptr, {0, 5, 0}, false);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->id, record.id);
    EXPECT_TRUE(w->body);
  }
  EXPECT_TRUE(test_support::NothingLogged());
}

TEST_F(GameTest, KeyOWithNoWeaponTemplateOfThatIdCreatesNothing) {
  Start(Mode::ENDLESS);
  // Both lists are emptied together, since a template and its id are matched by their place in the
  // two lists.
  game->weaponPool.clear();
  game->weaponPoolIDs.clear();
  Press(111);
  EXPECT_TRUE(game->weaponCreated.empty());
  // An id without a template gives a null pointer, so callers have to check the result before
  // using it.
  EXPECT_EQ(game->SpawnWeapon(12345, nullptr, {}, false), nullptr);
  EXPECT_TRUE(game->weaponCreated.empty());
}

TEST_F(GameTest, DestroyedGameStopsListeningToTheStickmenAndLeavesNoInstance) {
  Start(Mode::ENDLESS);
  // Copied because the game's own list goes away with it, while the stickmen stay in the scene.
  std::vector<engine::Ref<CharacterInformation>> players = game->players;
  // Exactly one handler for each stickman: a second would count every death twice.
  for (auto& p : players) ASSERT_EQ(Health(p)->OnStickmanDie.Count(), 1u);
  engine.scene().Destroy(game->gameObject());
  engine.StepFrame();
  EXPECT_EQ(Game::instance, nullptr);
  for (auto& p : players) {
    ASSERT_TRUE(p);
    // A handler left behind would call into the destroyed game at the next death.
    EXPECT_EQ(Health(p)->OnStickmanDie.Count(), 0u);
  }
}

}  // namespace

namespace {

TEST_F(GameTest, ArenaDataThatFallsShortStillGivesAMatchWithoutAnArenaOrWithFewerSpawns) {
  using nlohmann::json;
  struct Case {
    const char* what;
    json data;
    bool hasMap;
    int placed;  // stickmen moved to a spawn point
  };
  // The spawn points are given by the names of the children. Both lie away from the origin, so
  // that a stickman moved to one can be told from one that was never placed.
  json two = {{"name", "Two"},
              {"components", {{{"type", "Map"}, {"id", 0}, {"spawnPosition", {"A", "B"}}}}},
              {"children", {{{"name", "A"}, {"position", {0, 1, 4}}}, {{"name", "B"}, {"position", {0, 1, -4}}}}}};
  // The template builds an object but no Map, so there is no arena to play and no spawn point
  // either.
  json noMap = {{"name", "Bare"}, {"components", {{{"type", "ArenaBlock"}, {"size", {10, 1}}}}}};
  const std::vector<Case> cases = {{"two spawn points", two, true, 2}, {"no Map component", noMap, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Templates and ids are replaced as a pair. One map with id 0 leaves the rotation no other
    // choice, so each case surely gets its own data.
    game->mapPrefabs = {engine::Template(c.data, c.what)};
    game->mapPrefabIDs = {0};
    Start(Game::GameplayMode::ENDLESS);
    EXPECT_TRUE(game->HasMatchPlayers());
    EXPECT_EQ(static_cast<bool>(game->playingMap), c.hasMap);
    int placed = 0;
    // Each comparison adds 0 or 1. A stickman without a spawn point stays at the origin and is not
    // counted.
    for (auto& p : game->players) placed += p->transform().position() != engine::Vec3{};
    EXPECT_EQ(placed, c.placed);
    game->TouchToStartGame();
    // A few frames of the countdown show that the running match copes with the short data too, not
    // just the set-up.
    Frames(5);
  }
}

}  // namespace
