// Ricochets and grenades with the real Bullet world: how many contacts they take, what the last one
// does, and where a grenade goes off.
#include <vector>

#include <gtest/gtest.h>

#include "character/character_health.h"
#include "character/character_information.h"
#include "combat/bounce_bullet.h"
#include "combat/grenade.h"
#include "hazard_world.h"

namespace hazard_test {
namespace {

TEST_F(FarHazardTest, RicochetBouncesOffTwoWallsKeepingItsSpeedAndGoesAtTheThird) {
  Box("wallA", {0, 3, 4}, {2, 6, 0.4f});
  Box("wallB", {0, 3, -4}, {2, 6, 0.4f});
  auto* b = Launch<BounceBullet>("templates/projectiles/bounce_bullet.json", {0, 3, 0}, {0, 0, 1});
  // Each contact takes one off: wall A leaves 2, wall B leaves 1, and the third contact removes
  // the shot instead of turning it back.
  b->bounceCount = 3;
  // The shot is destroyed during the test, so its end is read from this reference turning empty;
  // the raw pointer would dangle.
  engine::Ref<BounceBullet> shot(b);
  // Off wall A: heading back at full speed.
  ASSERT_GE(FramesUntil([&] { return shot->body->velocity().z < 0; }, 20), 0);
  Frames(1);
  EXPECT_EQ(shot->bounceCount, 2);
  EXPECT_NEAR(shot->body->velocity().Length(), shot->speed, 1e-3f);
  // Speed alone would also pass for a shot glancing off sideways; this pins the return to straight
  // back along z.
  EXPECT_NEAR(shot->body->velocity().z, -shot->speed, 1e-2f);
  // Off wall B.
  ASSERT_GE(FramesUntil([&] { return shot->body->velocity().z > 0; }, 20), 0);
  Frames(1);
  EXPECT_EQ(shot->bounceCount, 1);
  EXPECT_NEAR(shot->body->velocity().Length(), shot->speed, 1e-3f);
  // Wall A again: gone.
  EXPECT_GE(FramesUntil([&] { return !shot; }, 20), 0);
}

TEST_F(HazardTest, RicochetHurtsAStickmanOnlyWhileItHasBouncesLeft) {
  // One wall behind the shot, then the stickman: the stickman is the second contact.
  struct Case {
    int bounceCount;
    bool hurts;
  };
  // Within the spawn grace a hit would be ignored, and the harmless case would pass for the wrong
  // reason.
  PastSpawnGrace();
  Box("wall", {0, 1.5f, 8}, {2, 3, 0.4f});
  // With 2, the wall leaves 1 and the stickman takes the last contact, so no damage. With 3, one
  // is still left after the stickman. The harmless case runs first, so no hit cool-down carries
  // into the second.
  for (const Case& c : std::vector<Case>{{2, false}, {3, true}}) {
    SCOPED_TRACE(c.bounceCount);
    float before = w->health->currentHealth;
    auto* b = Launch<BounceBullet>("templates/projectiles/bounce_bullet.json", {0, 1.3f, 5}, {0, 0, 1}, 10, nullptr);
    b->bounceCount = c.bounceCount;
    engine::Ref<BounceBullet> shot(b);
    ASSERT_GE(FramesUntil([&] { return !shot; }, 40), 0) << "never reached the stickman";
    if (c.hurts)
      EXPECT_LT(w->health->currentHealth, before);
    else
      EXPECT_EQ(w->health->currentHealth, before);
    Frames(10);
  }
}

TEST_F(FarHazardTest, GrenadeBouncesOffTheFloorOnceAndGoesOffAtTheSecondContact) {
  auto* g = Launch<Grenade>("templates/projectiles/grenade.json", {0, 3, 0}, {0, 0, 1}, 30, w->info);
  engine::Ref<Grenade> grenade(g);
  // Taken while the grenade still exists, because the blast outlives it and can't be reached
  // through it afterwards.
  engine::Ref<Explosion> blast(g->explode.get());
  ASSERT_TRUE(blast);
  EXPECT_EQ(g->bounceCount, 2);
  ASSERT_GE(FramesUntil([&] { return grenade->bounceCount == 1; }, 120), 0) << "never landed";
  Frames(1);
  ASSERT_TRUE(grenade);
  EXPECT_GT(grenade->body->velocity().y, 0) << "no bounce";
  EXPECT_FALSE(blast->exploded());
  ASSERT_GE(FramesUntil([&] { return !grenade; }, 120), 0) << "never went off";
  ASSERT_TRUE(blast);
  EXPECT_TRUE(blast->exploded());
  EXPECT_EQ(blast->damager.get(), w->info);
  EXPECT_EQ(blast->damage, 30);
  // Accepts heights from -0.02 to 0.38, far below the launch height of 3.
  EXPECT_NEAR(blast->transform().position().y, 0.18f, 0.2f);  // on the floor, where it landed
}

TEST_F(HazardTest, GrenadeGoesOffAtOnceOnAStickman) {
  PastSpawnGrace();
  float before = w->health->currentHealth;
  auto* g = Launch<Grenade>("templates/projectiles/grenade.json", {0, 1.4f, 3}, {0, 0, -1}, 30);
  // Without gravity it flies level and meets the stickman before any floor: at most 3 units at 15
  // per second, about 12 frames of the 30 allowed.
  g->body->SetUseGravity(false);
  g->body->SetVelocity({0, 0, -15});
  engine::Ref<Grenade> grenade(g);
  engine::Ref<Explosion> blast(g->explode.get());
  ASSERT_GE(FramesUntil([&] { return !grenade; }, 30), 0);
  ASSERT_TRUE(blast);
  EXPECT_TRUE(blast->exploded());
  EXPECT_LT(w->health->currentHealth, before);
}

TEST_F(FarHazardTest, GrenadeVanishesInAKillZoneWithoutGoingOff) {
  Box("Bottom", {0, 1, 4}, {2, 2, 2}, "KillOnTouch");
  auto* g = Launch<Grenade>("templates/projectiles/grenade.json", {0, 1, 0}, {0, 0, 1}, 30);
  // Keeps it at the height of the zone's centre, so the floor can't take a contact first.
  g->body->SetUseGravity(false);
  engine::Ref<Grenade> grenade(g);
  engine::Ref<Explosion> blast(g->explode.get());
  ASSERT_GE(FramesUntil([&] { return !grenade; }, 60), 0);
  // A blast that goes off stays behind after its grenade, so an empty reference here means it went
  // along with it.
  EXPECT_FALSE(blast) << "the explosion outlived the grenade";
}

}  // namespace
}  // namespace hazard_test
