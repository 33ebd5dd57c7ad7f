// Weapons made by the match: looked up by id in the pool, dropped spinning or put into a hand, and
// the equipped weapon handed over at release.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "character/character_information.h"
#include "combat/character_fighting.h"
#include "combat/weapon.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game_fixture.h"
#include "progress/persisten_data.h"

namespace {

using Mode = Game::GameplayMode;

class SpawnWeaponTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // Two entries share id 3 and differ only in tag, so a lookup that ran on past its first match
    // would bring out "second". The id list runs parallel to the pool: entry i of one belongs to
    // entry i of the other, so both change together.
    game->weaponPool = {SmallWeapon(3, "first"), SmallWeapon(5, "five"), SmallWeapon(3, "second")};
    game->weaponPoolIDs = {3, 5, 3};
  }
};

TEST_F(SpawnWeaponTest, ADroppedWeaponIsTheFirstOfItsIdTurnedIntoTheArenaAndSpinningInIt) {
  Weapon* w = game->SpawnWeapon(3, nullptr, {0, 6, 2}, false);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->gameObject()->tag, "first");
  EXPECT_EQ(w->transform().position(), (engine::Vec3{0, 6, 2}));
  const engine::Vec3 forward = w->transform().forward();
  // An unturned object faces along z; a quarter turn about y brings that direction onto x, hence
  // forward.x near 1.
  EXPECT_NEAR(forward.x, 1, 1e-5f) << "turned by 90 degrees about the vertical";
  ASSERT_EQ(game->weaponCreated.size(), 1u);
  EXPECT_EQ(game->weaponCreated[0].get(), w);

  engine.StepFrame();
  const engine::Vec3 spin = w->body->angularVelocity();
  EXPECT_GT(std::abs(spin.x), 1) << "spins about the axis across the arena";
  EXPECT_NEAR(spin.y, 0, 1e-3f);
  EXPECT_NEAR(spin.z, 0, 1e-3f);
}

TEST_F(SpawnWeaponTest, AnUnknownIdMakesNothing) {
  // 4 lies between the two ids the pool has, so a lookup that took the nearest id or an index
  // would be caught. The failed call must also leave no empty entry in weaponCreated.
  EXPECT_EQ(game->SpawnWeapon(4, nullptr, {}, false), nullptr);
  EXPECT_TRUE(game->weaponCreated.empty());
}

TEST_F(SpawnWeaponTest, KeyOPutsAPoolWeaponIntoTheHumansHands) {
  // The key draws an id from 0 to the pool's length - 1; these ids all exist.
  game->weaponPool = {SmallWeapon(0, ""), SmallWeapon(1, ""), SmallWeapon(2, "")};
  game->weaponPoolIDs = {0, 1, 2};
  Start(Mode::ENDLESS);
  game->TouchToStartGame();
  // 111 is the character code of a lower-case o. The match is started first, so there is a human
  // in players[0] to receive the weapon.
  Press(111);
  ASSERT_EQ(game->weaponCreated.size(), 1u);
  Weapon* w = game->weaponCreated[0].get();
  ASSERT_NE(w, nullptr);
  // The link is kept on both sides: the weapon knows its owner and the fighter holds the weapon.
  // Setting just one of them would fail here.
  EXPECT_EQ(w->owner, game->players[0]);
  EXPECT_EQ(game->players[0]->GetComponent<CharacterFighting>()->weapon.get(), w);
}

TEST_F(SpawnWeaponTest, ReleaseHandsOverTheEquippedWeaponOnlyAtTheStartOfARun) {
  struct Case {
    Mode mode;
    int equipped;
    int wavesCleared;
    bool handed;
  };
  const std::vector<Case> cases = {
      {Mode::ENDLESS, 5, 0, true},
      {Mode::ENDLESS, 5, 1, false},  // a later wave of the run
      {Mode::ADVENTURE, 5, 0, true},
      {Mode::ENDLESS, -1, 0, false},  // nothing equipped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("equipped " + std::to_string(c.equipped) + ", waves " + std::to_string(c.wavesCleared));
    PersistenData::SetUsingWeapon(c.equipped);
    Start(c.mode, c.mode == Mode::ADVENTURE ? 0 : -1, c.mode == Mode::ADVENTURE ? 0 : -1);
    // Set between Start and AfterCount, because the hand-over at release depends on it: with
    // weapon 5 equipped, 0 waves gives the weapon and 1 wave gives none.
    game->players[0]->waves = c.wavesCleared;
    game->AfterCount();
    Weapon* held = game->players[0]->GetComponent<CharacterFighting>()->weapon.get();
    if (c.handed) {
      ASSERT_NE(held, nullptr);
      EXPECT_EQ(held->id, 5);
      // One weapon, not a running total: the first and third cases both create one, so each Start
      // has to begin with an empty list.
      EXPECT_EQ(game->weaponCreated.size(), 1u);
    } else {
      EXPECT_EQ(held, nullptr);
      EXPECT_TRUE(game->weaponCreated.empty());
    }
  }
}

}  // namespace

namespace {

// The timed drop, with the pool above and three drop points.
TEST_F(SpawnWeaponTest, TheFirstDropFallsAtReleaseAndTheNextClearsOnlyUnclaimedWeapons) {
  game->weaponPool = {SmallWeapon(0), SmallWeapon(1), SmallWeapon(2)};
  game->weaponPoolIDs = {0, 1, 2};
  game->reDropTime = 2;  // read when the match starts
  // With nothing equipped, release puts no weapon into the human's hand, and the counts below are
  // of dropped weapons alone.
  PersistenData::SetUsingWeapon(-1);
  Start(Mode::ENDLESS);
  Frames(120);
  EXPECT_TRUE(game->weaponCreated.empty()) << "nothing falls before the countdown ends";
  Release();
  EXPECT_TRUE(game->previousSpawn.empty());
  engine.StepFrame();
  ASSERT_EQ(game->previousSpawn.size(), game->weaponSpawns.size())
      << "one weapon per drop point, one step after release";
  for (size_t i = 0; i < game->previousSpawn.size(); ++i) {
    ASSERT_TRUE(game->previousSpawn[i]);
    EXPECT_EQ(game->previousSpawn[i]->transform().position(), game->weaponSpawns[i]);
    EXPECT_FALSE(game->previousSpawn[i]->owner);
  }
  // A copy, since the next drop replaces the contents of previousSpawn and the old weapons could
  // not be followed through it.
  std::vector<engine::Ref<Weapon>> first = game->previousSpawn;
  game->players[0]->GetComponent<CharacterFighting>()->PickupWeapon(first[0].get(), true);
  ASSERT_EQ(first[0]->owner, game->players[0]);

  const int64_t step0 = engine.time().physicsStepCount();
  // Both conditions are needed: the size shows that the new drop is complete, and the changed
  // first entry that it is not still the old one. The limit of 200 frames leaves room beyond the
  // 120 expected, and a negative result means it ran out.
  const int frames = FramesUntil([&] { return game->previousSpawn.size() == 3 && game->previousSpawn[0] != first[0]; },
                                 200);
  ASSERT_GE(frames, 0) << "no second drop";
  // Two seconds at 60 physics steps a second make 120 steps; one step either way is allowed for
  // where the count begins.
  EXPECT_NEAR(engine.time().physicsStepCount() - step0, 120, 1) << "reDropTime later";
  engine.StepFrame();
  EXPECT_TRUE(first[0]) << "the held weapon stays";
  EXPECT_FALSE(first[1]);
  EXPECT_FALSE(first[2]);
  // One held weapon plus three new ones make 4. The two cleared weapons must have left the list as
  // well, or it would hold 6.
  EXPECT_EQ(game->weaponCreated.size(), 4u) << "the held one and the new drop";
}

}  // namespace
