// Beams with the real Bullet world: where the beam ends, and a turret burning a real stickman.
#include <vector>

#include <gtest/gtest.h>

#include "character/character_health.h"
#include "character/character_information.h"
#include "combat/laser.h"
#include "combat/laser_turret.h"
#include "engine/render/line_renderer.h"
#include "engine/time/time.h"
#include "hazard_world.h"

namespace hazard_test {
namespace {

using engine::Vec3;
using nlohmann::json;

// A beam object as the maps have one: a static block, a muzzle below it and an end marker.
engine::GameObject* Beam(engine::Scene& scene, const char* type, Vec3 at, Vec3 muzzle, Vec3 muzzleEuler,
                         float maxDistance) {
  json t = {
      {"name", "Turret"},
      {"components",
       {{{"type", "BoxCollider"}, {"size", {0.6, 0.6, 0.6}}},
        {{"type", "LineRenderer"}, {"width", 0.08}, {"color", "#FF2020"}},
        {{"type", type}, {"startRaycastPoint", "Muzzle"}, {"endLaser", "End"}, {"maxLaserDistance", maxDistance}}}},
      {"children",
       {{{"name", "Muzzle"},
         {"position", {muzzle.x, muzzle.y, muzzle.z}},
         {"rotation", {muzzleEuler.x, muzzleEuler.y, muzzleEuler.z}}},
        {{"name", "End"}}}}};
  return engine::Template(t, "turret").Instantiate(scene, at, engine::Quat::Identity());
}

TEST_F(HazardTest, TurretBurnsAStickmanInItsBeamThreeAHitCreditedToNoOne) {
  PastSpawnGrace();
  Vec3 head = w->info->HeadPosition();
  engine::GameObject* turret = Beam(scene(), "LaserTurret", {0, 7, head.z}, {0, -0.45f, 0}, {}, 30);
  LaserTurret* beam = turret->GetComponent<LaserTurret>();
  ASSERT_NE(beam, nullptr);
  struct Hit {
    double at;
    CharacterInformation* attacker;
    float damage;
  };
  std::vector<Hit> hits;
  w->health->OnStickmanTakeDamage.Subscribe([&](CharacterInformation* a, float d) {
    hits.push_back({engine::Time::Current().time(), a, d});
  });
  float before = w->health->currentHealth;
  Frames(120);  // 2 s
  ASSERT_FALSE(hits.empty()) << "the beam missed the stickman";
  for (const Hit& h : hits) {
    EXPECT_EQ(h.attacker, nullptr);
    EXPECT_TRUE(h.damage == 3 || h.damage == 3 * 1.8f) << h.damage;  // the head takes its factor
  }
  for (size_t i = 1; i < hits.size(); ++i) EXPECT_GT(hits[i].at - hits[i - 1].at, 0.1);
  double rate = (hits.size() - 1) / (hits.back().at - hits.front().at);
  EXPECT_LT(rate, 10);
  EXPECT_GT(rate, 8);
  EXPECT_LT(w->health->currentHealth, before);
  // The end marker sits where the beam stops, on the stickman, and the beam is drawn to it.
  ASSERT_TRUE(beam->hit.has_value());
  Vec3 end = beam->endLaser->transform().position();
  EXPECT_NEAR(Distance(end, beam->hit->point), 0, 1e-4f);
  EXPECT_GT(end.y, 0.3f);
  EXPECT_NEAR(Distance(beam->laserbeam->GetPosition(1), end), 0, 1e-4f);
  EXPECT_NEAR(Distance(beam->laserbeam->GetPosition(0), turret->transform().Find("Muzzle")->position()), 0, 1e-4f);
}

TEST_F(HazardTest, PlainLaserEndsAtWhatItHitsOrAtFullLengthAndHurtsNoOne) {
  PastSpawnGrace();
  Box("wall", {0, 2, 16}, {2, 4, 0.5f});
  struct Case {
    const char* name;
    Vec3 at;
    Vec3 muzzleEuler;  // the beam runs along the muzzle's right axis
    Vec3 expectedEnd;
  };
  Vec3 head = w->info->HeadPosition();
  const std::vector<Case> cases = {
      // right axis turned from +x to +z: into the wall's face at z 15.75
      {"wall", {0, 2, 10}, {0, -90, 0}, {0, 2, 15.75f}},
      // up into empty sky: full length
      {"nothing", {0, 2, 40}, {0, 0, 90}, {0, 2 + 8, 40}},
      // down through the stickman's head: stops on it, harmless
      {"stickman", {0, 6, head.z}, {0, 0, -90}, {0, -1, head.z}},
  };
  float health = w->health->currentHealth;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::GameObject* o = Beam(scene(), "Laser", c.at, {}, c.muzzleEuler, 8);
    Laser* laser = o->GetComponent<Laser>();
    Frames(2);
    Vec3 end = laser->endLaser->transform().position();
    if (c.expectedEnd.y >= 0) {
      EXPECT_NEAR(Distance(end, c.expectedEnd), 0, 1e-3f) << end.x << " " << end.y << " " << end.z;
    } else {
      ASSERT_TRUE(laser->hit.has_value());
      EXPECT_GT(end.y, 0.3f);  // on the stickman, not the floor
    }
    EXPECT_NEAR(Distance(laser->laserbeam->GetPosition(1), end), 0, 1e-4f);
  }
  Frames(30);
  EXPECT_EQ(w->health->currentHealth, health);
}

TEST_F(FarHazardTest, BeamWithoutAStartPointDrawsNothingAndDoesNotFail) {
  json t = {{"name", "Turret"}, {"components", {{{"type", "LineRenderer"}}, {{"type", "LaserTurret"}}}}};
  engine::GameObject* o = engine::Template(t, "bare").Instantiate(scene(), {0, 5, 0}, engine::Quat::Identity());
  Frames(3);
  EXPECT_FALSE(o->GetComponent<LaserTurret>()->hit.has_value());
  EXPECT_EQ(o->GetComponent<engine::LineRenderer>()->positionCount(), 0);
}

}  // namespace
}  // namespace hazard_test
