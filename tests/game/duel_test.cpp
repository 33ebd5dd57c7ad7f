// The duel (two stickmen, one weapon given at the release, over at the first death) and a map held for
// every round of a match.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "character/character_health.h"
#include "character/character_information.h"
#include "combat/character_fighting.h"
#include "combat/weapon.h"
#include "game/map.h"
#include "game_fixture.h"
#include "progress/persisten_data.h"
#include "progress/storage.h"
#include "engine/ui/label.h"
#include "ui/ingame_ui.h"
#include "ui/watch_video_continue.h"

namespace {

using Mode = Game::GameplayMode;

class DuelTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    game->weaponPool = {SmallWeapon(0), SmallWeapon(1), SmallWeapon(2)};
    game->weaponPoolIDs = {0, 1, 2};
    game->explodingBox = engine::Template({{"name", "crate marker"}}, "crate marker");
    PersistenData::SetUsingWeapon(2);  // the equipped weapon is not the duel's
  }
  CharacterHealth* Health(int slot) { return game->players[slot]->GetComponent<CharacterHealth>(); }
  Weapon* Held(int slot) { return game->players[slot]->GetComponent<CharacterFighting>()->weapon.get(); }
  void StartDuel(int weapon) {
    game->duelWeaponID = weapon;
    game->forcedMapID = 0;
    Start(Mode::DUEL);
    Release();
    Frames(40);  // past the spawn grace
  }
  bool OfferOpen() {
    engine::GameObject* o = engine.scene().Find("PanelWatchToContinue");
    auto* offer = o ? o->GetComponent<WatchVideoContinue>() : nullptr;
    return offer && offer->panel && offer->panel->activeSelf();
  }
};

TEST_F(DuelTest, TwoEvenStickmenTheHumanArmedNoDropsNoCrates) {
  StartDuel(1);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const bool inDuel = i < 2;
    EXPECT_EQ(game->players[i]->isAlive, inDuel);
    EXPECT_EQ(game->players[i]->gameObject()->activeSelf(), inDuel);
    ASSERT_TRUE(game->ingameUI && game->ingameUI->lbName[i]);
    EXPECT_EQ(game->ingameUI->lbName[i]->gameObject()->activeSelf(), inDuel) << "the HUD shows the two alone";
  }
  EXPECT_EQ(game->AlivePlayers(), 2);
  EXPECT_FLOAT_EQ(Health(0)->maxHealth, Health(1)->maxHealth);
  EXPECT_FLOAT_EQ(Health(0)->damageReduceMultiplier, Health(1)->damageReduceMultiplier);
  ASSERT_NE(Held(0), nullptr);
  EXPECT_EQ(Held(0)->id, 1);
  EXPECT_EQ(Held(1), nullptr);
  EXPECT_FALSE(game->spawnWeaponCoro.IsRunning()) << "no weapon drops";
  Frames(60 * 20);  // past a drop's time
  EXPECT_EQ(game->weaponCreated.size(), 1u) << "only the duel's weapon";
  for (int i = 0; i < 200; ++i) game->AfterCount();  // each release draws the crates again
  EXPECT_FALSE(game->SpawnExplodingBoxCoro.IsRunning()) << "no crates";
}

TEST_F(DuelTest, UnarmedWithMinusOne) {
  StartDuel(-1);
  EXPECT_EQ(Held(0), nullptr);
  EXPECT_EQ(Held(1), nullptr);
}

// A duel belongs to no adventure: its title names the weapon, not an adventure's level.
TEST_F(DuelTest, TheTitleIsTheDuelsWeapon) {
  const Storage* storage = Storage::instance();
  ASSERT_TRUE(storage && storage->FindWeapon(1));
  for (const auto& [weapon, title] :
       std::vector<std::pair<int, std::string>>{{1, storage->FindWeapon(1)->itemName}, {-1, game->Text("noweapon")}}) {
    SCOPED_TRACE(weapon);
    StartDuel(weapon);
    EXPECT_FALSE(title.empty());
    EXPECT_EQ(game->ingameUI->lbWaveName->text, title);
  }
}

// Whoever dies first, the duel is over: no revive offer, no next round.
TEST_F(DuelTest, TheFirstDeathEndsTheDuel) {
  struct Case {
    int victim;
    const char* result;
  };
  for (const Case& c : {Case{1, "youwin"}, Case{0, "youloose"}}) {
    SCOPED_TRACE(c.result);
    StartDuel(0);
    Health(c.victim)->TakeDamage(1000, game->players[1 - c.victim].get(), false, DamageCause::Weapon);
    EXPECT_EQ(Health(c.victim)->deathCause, DamageCause::Weapon);
    Frames(60);
    EXPECT_EQ(game->resultKey, c.result);
    EXPECT_TRUE(game->players[1 - c.victim]->isAlive);
    EXPECT_FALSE(OfferOpen());
    EXPECT_FALSE(game->nextGameCoro.IsRunning());
    ASSERT_GE(FramesUntil([this] { return game->postGameShown; }, 600), 0);
  }
}

// --map: the first round and every wave after it on that map; an adventure level too.
TEST_F(DuelTest, AForcedMapHoldsForEveryRound) {
  ASSERT_GE(game->mapPrefabIDs.size(), 2u);
  const int forced = game->mapPrefabIDs[1];
  game->forcedMapID = forced;
  PersistenData::SetUsingWeapon(-1);
  Start(Mode::ENDLESS);
  Release();
  Frames(40);
  ASSERT_TRUE(game->playingMap);
  EXPECT_EQ(game->playingMap->id, forced);
  for (int wave = 1; wave <= 2; ++wave) {
    SCOPED_TRACE(wave);
    for (int i = 1; i < 4; ++i) Health(i)->TakeDamage(1000, nullptr, false);
    ASSERT_GE(FramesUntil([&] { return game->gameSession->sessionCount == wave && game->allowSpawn; }, 1200), 0);
    ASSERT_TRUE(game->playingMap);
    EXPECT_EQ(game->playingMap->id, forced);
  }

  Start(Mode::ADVENTURE, 0, 0);
  ASSERT_TRUE(game->playingMap);
  EXPECT_EQ(game->playingMap->id, forced);
}

}  // namespace
