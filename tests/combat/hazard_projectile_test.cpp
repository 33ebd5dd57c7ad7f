// Straight shots with the real Bullet world: flight in the arena plane, what a shot does to what it
// touches, and that a fast shot does not pass through thin things between two steps.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "character/character_health.h"
#include "character/character_information.h"
#include "character/character_part.h"
#include "combat/weapon.h"
#include "engine/render/particle_system.h"
#include "hazard_world.h"

namespace hazard_test {
namespace {

using engine::Vec3;

TEST_F(FarHazardTest, ShotLaunchedOutOfThePlaneFliesInItAlongTheInPlanePart) {
  struct Case {
    const char* name;
    Vec3 from;
    Vec3 dir;       // muzzle forward at launch
    Vec3 expected;  // flight direction
  };
  const float s = std::sqrt(0.5f);
  const std::vector<Case> cases = {
      {"tilted across", {0.7f, 5, 0}, {0.6f, 0, 0.8f}, {0, 0, 1}},
      {"tilted up and back", {-0.4f, 5, 0}, {0.5f, 0.5f, -0.5f}, {0, s, -s}},
      {"in the plane already", {0, 9, 0}, {0, -0.6f, 0.8f}, {0, -0.6f, 0.8f}},
  };
  float z = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Vec3 start = c.from + Vec3(0, 0, z += 40);
    Bullet* b = Launch("templates/projectiles/bullet.json", start, c.dir);
    ASSERT_NE(b, nullptr);
    engine::Rigidbody* body = b->body.get();
    ASSERT_NE(body, nullptr);
    EXPECT_FLOAT_EQ(b->transform().position().x, 0);
    EXPECT_NEAR(Distance(b->moveDirection, c.expected), 0, 1e-4f);
    Frames(6);
    Vec3 p = body->position();
    Vec3 travelled = p - Vec3(0, start.y, start.z);
    EXPECT_NEAR(p.x, 0, 1e-4f);
    EXPECT_NEAR(Distance(travelled.Normalized(), c.expected), 0, 1e-3f);
    EXPECT_NEAR(travelled.Length(), 6 * b->speed / 60, 0.05f);
    EXPECT_NEAR(body->velocity().Length(), b->speed, 1e-2f);
  }
}

TEST_F(FarHazardTest, ShotPointingStraightAcrossThePlaneStillFliesInIt) {
  // Nothing of the forward axis is left in the plane: the up axis stands in rather than a shot that
  // leaves the arena sideways and is never removed.
  engine::GameObject* o = Spawn("templates/projectiles/bullet.json", {0, 5, 0},
                                engine::Quat::LookRotation(Vec3::Right(), Vec3::Up()));
  Bullet* b = o->GetComponent<Bullet>();
  b->SetBullet(10, nullptr);
  Frames(3);
  EXPECT_NEAR(b->body->velocity().x, 0, 1e-4f);
  EXPECT_NEAR(b->body->velocity().Length(), b->speed, 1e-2f);
}

TEST_F(FarHazardTest, ShotFliesOnThroughLooseAndHeldWeapons) {
  struct Case {
    const char* name;
    int layer;
    bool owned;
  };
  for (const Case& c : std::vector<Case>{{"loose", 0, false}, {"held", 10, true}}) {
    SCOPED_TRACE(c.name);
    float z = c.owned ? 40 : 0;
    engine::Rigidbody* gun = Body("gun", {0, 3, z + 3}, 1, 0.4f);
    gun->SetUseGravity(false);
    gun->gameObject()->SetLayer(c.layer);
    Weapon* weapon = gun->gameObject()->AddComponent<Weapon>();
    weapon->body = gun;
    if (c.owned) weapon->owner = w->info;
    Bullet* b = Launch("templates/projectiles/bullet.json", {0, 3, z}, {0, 0, 1});
    engine::Ref<Bullet> shot(b);
    Frames(10);  // 16 units: well past the weapon
    ASSERT_TRUE(shot) << "the shot was removed at the weapon";
    EXPECT_GT(shot->transform().position().z, z + 10);
  }
}

TEST_F(FarHazardTest, ShotSetsOffACrateCreditingTheShooterAndIsRemoved) {
  engine::GameObject* crate = Spawn("templates/exploding_box.json", {0, 0.4f, 5});
  ASSERT_NE(crate, nullptr);
  BombCrate* bomb = crate->GetComponent<BombCrate>();
  engine::Ref<Explosion> blast(bomb->explode.get());
  engine::Ref<engine::GameObject> box(crate);
  ASSERT_TRUE(blast);
  Frames(1);
  engine::Ref<Bullet> shot(Launch("templates/projectiles/bullet.json", {0, 0.4f, 0}, {0, 0, 1}, 10, w->info));
  // The crate goes at the end of the frame it blew in; its explosion stays.
  int frames = FramesUntil([&] { return blast->exploded(); }, 10);
  ASSERT_GE(frames, 0) << "the crate was not set off";
  EXPECT_EQ(blast->damager.get(), w->info);
  EXPECT_TRUE(blast->exploded());
  EXPECT_FALSE(shot);
  EXPECT_FALSE(box);
}

TEST_F(FarHazardTest, WallHitLeavesTheImpactEffectForOnePointOneSecondsAfterTheShot) {
  Box("wall", {0, 3, 6}, {2, 6, 0.5f});
  Bullet* b = Launch("templates/projectiles/bullet.json", {0, 3, 0}, {0, 0, 1});
  engine::Ref<Bullet> shot(b);
  engine::Ref<engine::ParticleSystem> spark(b->hitpar.get());
  ASSERT_TRUE(spark);
  int frames = FramesUntil([&] { return !shot; }, 20);
  ASSERT_GE(frames, 0) << "the shot went on through the wall";
  ASSERT_TRUE(spark);
  EXPECT_EQ(spark->transform().parent(), nullptr);
  EXPECT_TRUE(spark->isPlaying());
  EXPECT_NEAR(spark->transform().position().z, 5.75f, 0.15f);  // at the wall's face
  Frames(62);                                                  // 1.03 s
  EXPECT_TRUE(spark);
  Frames(6);  // 1.13 s
  EXPECT_FALSE(spark);
}

TEST_F(FarHazardTest, KillZoneSwallowsTheShotWithoutAnImpact) {
  Box("Right", {0, 3, 6}, {2, 6, 1}, "KillOnTouch");
  Bullet* b = Launch("templates/projectiles/bullet.json", {0, 3, 0}, {0, 0, 1});
  engine::Ref<Bullet> shot(b);
  engine::Ref<engine::ParticleSystem> spark(b->hitpar.get());
  ASSERT_GE(FramesUntil([&] { return !shot; }, 20), 0);
  EXPECT_FALSE(spark) << "the impact effect went with the shot";
}

TEST_F(FarHazardTest, FastShotsDoNotPassThroughThinThings) {
  struct Case {
    const char* shot;
    Vec3 size;  // of the static obstacle
  };
  const std::vector<Case> cases = {
      {"templates/projectiles/bullet.json", {2, 4, 0.02f}},
      {"templates/projectiles/pellet.json", {2, 4, 0.02f}},
      {"templates/projectiles/heavy_bullet.json", {2, 4, 0.02f}},
      {"templates/projectiles/bullet.json", {0.1f, 0.1f, 0.1f}},  // a limb-sized post
  };
  float z = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shot);
    z += 40;
    // Off the step grid: the obstacle sits between two of the shot's step positions.
    Box("thin", {0, 3, z + 4.3f}, c.size);
    engine::Ref<Bullet> shot(Launch(c.shot, {0, 3, z}, {0, 0, 1}));
    int frames = FramesUntil([&] { return !shot || shot->transform().position().z > z + 5; }, 20);
    ASSERT_GE(frames, 0);
    EXPECT_FALSE(shot) << "passed through at z " << shot->transform().position().z;
  }
}

TEST_F(HazardTest, ShotsHitEveryPartOfAStickmanAndCreditTheShooter) {
  PastSpawnGrace();
  // A hub with no body: it is only credited.
  engine::GameObject* shooterObj = scene().CreateObject("shooter");
  auto* shooter = shooterObj->AddComponent<CharacterInformation>();
  std::vector<std::pair<CharacterInformation*, float>> hits;
  w->health->OnStickmanTakeDamage.Subscribe([&](CharacterInformation* a, float d) { hits.emplace_back(a, d); });
  int shots = 0;
  for (CharacterPart* part : w->root->GetComponentsInChildren<CharacterPart>()) {
    SCOPED_TRACE(part->gameObject()->name);
    Vec3 at = part->transform().position();
    at.y = std::max(at.y, 0.2f);  // a shot at a foot's centre would graze the floor first
    float before = w->health->currentHealth;
    size_t n = hits.size();
    engine::Ref<Bullet> shot(Launch("templates/projectiles/bullet.json", {0, at.y, at.z + 6}, {0, 0, -1}, 4, shooter));
    ++shots;
    ASSERT_GE(FramesUntil([&] { return !shot; }, 12), 0) << "the shot missed the stickman";
    ASSERT_EQ(hits.size(), n + 1);
    EXPECT_EQ(hits.back().first, shooter);
    EXPECT_LT(w->health->currentHealth, before);
    Frames(8);  // past the hit cool-down
  }
  EXPECT_GT(shots, 5);
}

}  // namespace
}  // namespace hazard_test
