// The dead lie on the arena but out of the living's way (limbs tangled in a corpse held a stickman
// down for seconds): two slots touch only while both live, with the real stickman and physics.
#include <gtest/gtest.h>

#include "character/character_health.h"
#include "character/character_information.h"
#include "engine/physics/physics_world.h"
#include "game_fixture.h"
#include "progress/persisten_data.h"

namespace {

class CorpseTest : public RealStickmanGameTest {
 protected:
  void SetUp() override {
    RealStickmanGameTest::SetUp();
    PersistenData::SetUsingWeapon(-1);
    game->AllowComputer = false;
    Start(Game::GameplayMode::ADVENTURE, 0, 0);  // the flat arena
    Release();
    Frames(40);  // past the spawn grace
  }

  CharacterInformation& Player(int slot) { return *game->players[slot]; }

  bool Touch(int a, int b) {
    return engine.physics().GetLayerCollision(Game::kFirstPlayerLayer + a, Game::kFirstPlayerLayer + b);
  }

  static void Kill(CharacterInformation& who) { who.GetComponent<CharacterHealth>()->TakeDamage(1000, nullptr, false); }
};

TEST_F(CorpseTest, TwoSlotsTouchOnlyWhileBothLive) {
  Frames(1);
  EXPECT_TRUE(Touch(0, 1));
  EXPECT_TRUE(Touch(1, 2));
  Kill(Player(1));
  Frames(1);
  EXPECT_FALSE(Touch(0, 1));
  EXPECT_FALSE(Touch(1, 2));
  EXPECT_FALSE(Touch(1, 3));
  EXPECT_TRUE(Touch(0, 2)) << "the living still fight body to body";
  EXPECT_TRUE(Touch(2, 3));
  Player(1).GetComponent<CharacterHealth>()->Respawn(0);
  Frames(1);
  EXPECT_TRUE(Touch(0, 1));
  EXPECT_TRUE(Touch(1, 2));
}

}  // namespace
