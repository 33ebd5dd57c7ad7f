// Beams with the real Bullet world: where the beam ends, and a turret burning a real stickman.
#include <algorithm>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "character/character_health.h"
#include "character/character_information.h"
#include "character/character_part.h"
#include "character/character_particles.h"
#include "character/character_renderer.h"
#include "combat/laser.h"
#include "combat/laser_turret.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/time/time.h"
#include "hazard_world.h"

namespace hazard_test {
namespace {

using engine::Vec3;
using nlohmann::json;

// The sparks the maps put at a beam's end.
const json kEndSparks = {{"type", "ParticleSystem"}, {"looping", true},
                         {"playOnAwake", true},      {"startLifetime", {0.1, 0.25}},
                         {"startSpeed", {1, 3}},     {"startSize", {0.08, 0.16}},
                         {"rateOverTime", 30},       {"shape", "cone"},
                         {"coneAngle", 75},          {"planar", true},
                         {"maxParticles", 20}};

// A beam object as the maps have one: a static block, a muzzle below it and an end marker.
engine::GameObject* Beam(engine::Scene& scene, const char* type, Vec3 at, Vec3 muzzle, Vec3 muzzleEuler,
                         float maxDistance, bool sparks = false) {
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
  if (sparks) t["children"][1]["components"] = json::array({kEndSparks});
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

// A turret over a body, alive and standing or dead on the floor: the beam ends on the body, and every
// particle it makes, its own sparks and the stickman's spray alike, stays at the body, never beyond it
// along the beam nor under the floor.
TEST_F(HazardTest, BeamOnABodyStopsAtTheBodyAndSoDoItsParticles) {
  for (bool dead : {false, true}) {
    SCOPED_TRACE(dead ? "dead on the floor" : "standing");
    SetUp();
    PastSpawnGrace();
    if (dead) {
      w->health->TakeDamage(1000, nullptr, false);
      Frames(120);  // limp, down on the floor
    }
    Vec3 torso = w->info->mainRig->position();
    engine::GameObject* turret = Beam(scene(), "LaserTurret", {0, 6, torso.z}, {0, -0.45f, 0}, {}, 30, true);
    auto* beam = turret->GetComponent<LaserTurret>();
    auto* sparks = turret->transform().Find("End")->gameObject()->GetComponent<engine::ParticleSystem>();
    ASSERT_TRUE(beam && sparks);
    const float healthBefore = w->health->currentHealth;
    float lowestEnd = 100;
    int sparksSeen = 0;
    for (int i = 0; i < 120; ++i) {
      Frames(1);
      ASSERT_TRUE(beam->hit.has_value());
      engine::GameObject* hitObj = beam->hit->gameObject.get();
      ASSERT_TRUE(hitObj && hitObj->GetComponent<CharacterPart>()) << "frame " << i << ": the beam passed the body";
      EXPECT_EQ(hitObj->GetComponentInParent<CharacterInformation>(), w->info);
      Vec3 end = beam->endLaser->transform().position();
      lowestEnd = std::min(lowestEnd, end.y);
      for (const auto& p : sparks->particles()) {
        ++sparksSeen;
        EXPECT_LT(Distance(p.position, end), 1.0f) << "frame " << i;
        EXPECT_GT(p.position.y, 0) << "frame " << i << ": a spark under the floor";
      }
      EXPECT_EQ(w->particles->takeDamageEffect->particleCount(), 0) << "frame " << i;
    }
    EXPECT_GT(sparksSeen, 0);
    EXPECT_GT(lowestEnd, 0.05f);
    if (!dead) {
      EXPECT_LT(w->health->currentHealth, healthBefore) << "the beam still burns";
    }
  }
}

// Every kind of hit on a dead body: it may still push the body, but shows no hit (no spray, no flash).
// The hit that kills does show.
TEST_F(HazardTest, HitOnADeadBodyPlaysNoHitEffect) {
  PastSpawnGrace();
  CharacterPart* torso = w->info->mainRig->GetComponent<CharacterPart>();
  ASSERT_NE(torso, nullptr);
  engine::ParticleSystem* spray = w->particles->takeDamageEffect.get();
  torso->TakeDamage(1000, nullptr, {0, 0, -1});
  EXPECT_FALSE(w->info->isAlive);
  EXPECT_TRUE(spray->isEmitting()) << "the killing hit shows";
  Frames(90);  // its spray has gone; the body lies down
  ASSERT_EQ(spray->particleCount(), 0);
  ASSERT_LE(w->info->characterRenderer->lerping, 0);

  struct Case {
    const char* name;
    std::function<void()> hit;
  };
  const std::vector<Case> cases = {
      {"a direct hit (fists and bullets)",
       [&] {
         torso->TakeDamage(30, nullptr, {0, 0, -1500});
       }},
      {"a bullet",
       [&] {
         Vec3 at = w->info->mainRig->position();
         Launch("templates/projectiles/bullet.json", at + Vec3{0, 0.3f, 3}, {0, -0.1f, -1}, 30);
       }},
      {"a blast",
       [&] {
         engine::GameObject* o = scene().CreateObject("blast");
         o->transform().SetPosition(w->info->mainRig->position() + Vec3{0, 0.5f, 0});
         auto* e = o->AddComponent<Explosion>();
         e->radius = 4;
         e->force = 500;
         e->damage = 60;
         e->Explode();
       }},
      {"a beam",
       [&] {
         Beam(scene(), "LaserTurret", w->info->mainRig->position() + Vec3{0, 4, 0}, {0, -0.45f, 0}, {}, 30);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.hit();
    for (int i = 0; i < 30; ++i) {
      Frames(1);
      EXPECT_FALSE(spray->isEmitting());
      EXPECT_EQ(spray->particleCount(), 0);
      EXPECT_LE(w->info->characterRenderer->lerping, 0);
    }
  }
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
