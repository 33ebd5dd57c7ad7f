// Life of a stickman from the real template: frozen until released, limp when dead, killed by the
// arena bounds, back on its feet after Respawn, held by Freeze, shielded by Immortal.
#include <limits>
#include <cstdio>

#include "body_world.h"
#include "character/character_part.h"
#include "engine/physics/collider.h"
#include "engine/render/particle_system.h"
#include "control/controller.h"
#include "game/game.h"
#include "engine/time/time.h"
#include "progress/daily_mission_controller.h"

namespace {

using body_test::BodyWorld;

constexpr float kExplosionSpeed = 60;

float PlaneSpeedOfFastest(const CharacterInformation& info) {
  float best = 0;
  for (auto& rb : info.rigidbodies) {
    engine::Vec3 v = rb->velocity();
    best = std::max(best, std::sqrt(v.y * v.y + v.z * v.z));
  }
  return best;
}

TEST(BodyLife, AFreshCopyIsHeldStillUntilReleased) {
  BodyWorld w(1, {0, 0, 0}, false);
  ASSERT_TRUE(w.info);
  ASSERT_EQ(w.info->rigidbodies.size(), 15u);
  // Placed while frozen, the way the match puts a stickman on its spawn point.
  w.root->transform().SetPosition({0, 0.5f, 3});
  w.Run(30);
  EXPECT_FALSE(w.info->isAlive);
  EXPECT_LT(w.info->isFallen, -9.0f) << "a never respawned stickman counts as fallen";
  for (auto& rb : w.info->rigidbodies) {
    EXPECT_TRUE(rb->isKinematic()) << rb->gameObject()->name;
    EXPECT_NEAR(rb->position().z, 3, 0.2f) << rb->gameObject()->name;
  }
  w.Release();
  float fastest = 0;
  w.Run(120, [&](int) { fastest = std::max(fastest, stickman_probe::MaxBodySpeed(*w.info)); });
  for (auto& rb : w.info->rigidbodies) EXPECT_FALSE(rb->isKinematic());
  // The jump to the spawn point is not carried into the release.
  EXPECT_LT(fastest, 5.0f);
  EXPECT_TRUE(stickman_probe::IsUpright(*w.info));
}

TEST(BodyLife, FreezeKeepsOrDropsTheCollidersAndDeFreezeRestoresThem) {
  BodyWorld w;
  ASSERT_TRUE(w.info);
  w.Run(30);
  struct Case {
    bool enableCollider;
  };
  for (Case c : {Case{true}, Case{false}}) {
    w.info->Freeze(c.enableCollider);
    w.Run(10);
    EXPECT_TRUE(w.info->freeze);
    for (auto& rb : w.info->rigidbodies) {
      EXPECT_TRUE(rb->isKinematic());
      for (auto* col : rb->gameObject()->GetComponents<engine::Collider>())
        EXPECT_EQ(col->enabled(), c.enableCollider) << rb->gameObject()->name;
    }
    w.info->DeFreeze();
    w.Run(10);
    EXPECT_FALSE(w.info->freeze);
    for (auto& rb : w.info->rigidbodies) {
      EXPECT_FALSE(rb->isKinematic());
      for (auto* col : rb->gameObject()->GetComponents<engine::Collider>()) EXPECT_TRUE(col->enabled());
    }
  }
  w.Run(60);
  EXPECT_TRUE(stickman_probe::IsUpright(*w.info));
}

TEST(BodyLife, DeadItGoesLimpAndComesToRestThenRespawnStandsItUp) {
  BodyWorld w;
  ASSERT_TRUE(w.info);
  w.Run(60);
  w.health->Die(nullptr);
  ASSERT_FALSE(w.info->isAlive);
  float fastest = 0;
  int upright = 0;
  w.Run(6 * 60, [&](int) {
    fastest = std::max(fastest, stickman_probe::MaxBodySpeed(*w.info));
    if (stickman_probe::IsUpright(*w.info)) ++upright;
  });
  const float rest = PlaneSpeedOfFastest(*w.info);
  std::printf("dead: fastest body %.2f, at rest %.3f, head at %.2f\n", fastest, rest, w.info->HeadPosition().y);
  EXPECT_LT(fastest, kExplosionSpeed);
  EXPECT_LT(rest, 0.05f);
  EXPECT_LT(w.info->HeadPosition().y, 0.6f) << "a dead stickman lies down";
  EXPECT_FALSE(w.root->GetComponent<CharacterStep>()->running);

  w.health->Respawn(100);
  stickman_probe::UprightCounter c;
  w.Run(5 * 60, [&](int) { c.Sample(*w.info); });
  std::printf("respawned: upright in the last frame %d, fastest body %.2f\n", stickman_probe::IsUpright(*w.info),
              c.maxSpeed);
  EXPECT_TRUE(stickman_probe::IsUpright(*w.info));
  EXPECT_LT(c.maxSpeed, kExplosionSpeed);
}

TEST(BodyLife, TouchingAKillBoundKillsAndPlaysTheBurstTurnedByItsName) {
  BodyWorld w;
  ASSERT_TRUE(w.info);
  ASSERT_TRUE(w.particles && w.particles->fallOutEffect);
  // The ceiling bound, low enough for one jump to reach.
  body_test::AddBox(w.engine.scene(), "Top", "KillOnTouch", {0, 3.2f, 0}, {4, 0.4f, 4});
  w.Run(60);  // past the spawn grace of the health
  ASSERT_TRUE(w.info->isAlive);
  w.info->sinceJumped = 0;
  w.movement->Jump(false, false);
  int frames = 0;
  while (w.info->isAlive && frames < 120) {
    w.Run(1);
    ++frames;
  }
  ASSERT_FALSE(w.info->isAlive) << "the jump did not reach the bound";
  engine::Transform& burst = w.particles->fallOutEffect->transform();
  EXPECT_LT(engine::Angle(burst.rotation(), engine::Quat::Euler(90, 0, 0)), 1.0f);
  EXPECT_NEAR(burst.position().y, 3.0f, 0.3f) << "at the contact, under the bound";
  float fastest = 0;
  w.Run(3 * 60, [&](int) { fastest = std::max(fastest, stickman_probe::MaxBodySpeed(*w.info)); });
  EXPECT_LT(fastest, kExplosionSpeed);
}

// A touch that could not kill (immortal, just respawned) does once it can, while the body still lies on
// the bound; a body that got off it in time lives on.
TEST(BodyLife, AKillBoundTouchedWhileItCouldNotKillKillsOnceItCan) {
  struct Case {
    const char* what;
    bool immortal;     // else just respawned: the spawn grace
    float leaveAfter;  // seconds on the bound before it is taken off; 0: it stays
    float diesAfter;   // seconds after touching it dies at; 0: it lives
  };
  const Case cases[] = {
      {"immortal for 5 s", true, 0, 5},
      {"just respawned", false, 0, 0.5f},
      {"immortal, taken off the bound after 2 s", true, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BodyWorld w;
    ASSERT_TRUE(w.info);
    // A bound lying on the floor further along, for the stickman to be put onto.
    const engine::Vec3 away{0, 0.35f, 40};
    body_test::AddBox(w.engine.scene(), "Bottom", "KillOnTouch", {0, 0.15f, 40}, {4, 0.3f, 4});
    w.Run(60);
    ASSERT_TRUE(w.info->isAlive);
    if (c.immortal)
      w.info->Immortal(5);
    else
      w.health->Respawn(100);
    w.root->transform().SetPosition(w.root->transform().position() + away);
    const double t0 = w.engine.time().time();
    double diedAt = -1;
    bool tookOff = false;
    while (w.engine.time().time() - t0 < 6.5) {
      w.Run(1);
      const double t = w.engine.time().time() - t0;
      if (!w.info->isAlive && diedAt < 0) diedAt = t;
      if (c.leaveAfter > 0 && !tookOff && t >= c.leaveAfter) {
        tookOff = true;
        ASSERT_TRUE(w.info->isAlive) << "killed while it could not be";
        w.root->transform().SetPosition(w.root->transform().position() - away);
      }
    }
    if (c.diesAfter > 0) {
      EXPECT_GE(diedAt, c.diesAfter - 0.05) << "killed while it could not be";
      EXPECT_LE(diedAt, c.diesAfter + 0.1) << "lived on, lying on the bound";
    } else {
      EXPECT_LT(diedAt, 0) << "killed at " << diedAt << " s, off the bound";
    }
  }
}

// A body that has reached a kill bound is out of the fight: it stops there and touches nothing, so the
// dead piling up on a bound do not catch the living falling after them. Unfreezing brings it back.
TEST(BodyLife, ADeadBodyOnAKillBoundStopsThereAndTouchesNothing) {
  BodyWorld w;
  ASSERT_TRUE(w.info);
  const engine::Vec3 away{0, 0.35f, 40};
  body_test::AddBox(w.engine.scene(), "Bottom", "KillOnTouch", {0, 0.15f, 40}, {4, 0.3f, 4});
  w.Run(60);
  w.root->transform().SetPosition(w.root->transform().position() + away);
  int frames = 0;
  while (w.info->isAlive && frames++ < 60) w.Run(1);
  ASSERT_FALSE(w.info->isAlive) << "the bound did not kill";
  w.Run(30);
  auto colliders = [&] {
    int on = 0;
    for (auto& rb : w.info->rigidbodies)
      for (auto* c : rb->gameObject()->GetComponents<engine::Collider>()) on += c->enabled();
    return on;
  };
  for (auto& rb : w.info->rigidbodies) EXPECT_TRUE(rb->isKinematic()) << rb->gameObject()->name;
  EXPECT_EQ(colliders(), 0);
  w.health->Respawn(100);  // a revive: respawned and let go by the match
  w.info->DeFreeze();
  for (auto& rb : w.info->rigidbodies) EXPECT_FALSE(rb->isKinematic()) << rb->gameObject()->name;
  EXPECT_EQ(colliders(), static_cast<int>(w.info->rigidbodies.size()));
}

TEST(BodyLife, KillBoundNamesGiveTheBurstAngle) {
  struct Case {
    const char* name;
    bool burst;
    float degrees;
  };
  const Case cases[] = {{"Left", true, 180},   {"Right", true, 0},  {"Top", true, 90},
                        {"Bottom", true, -90}, {"Floor", false, 0}, {"top", false, 0}};
  for (const Case& c : cases) {
    float got = 12345;
    EXPECT_EQ(CharacterPart::FalloutAngle(c.name, got), c.burst) << c.name;
    if (c.burst) {
      EXPECT_EQ(got, c.degrees) << c.name;
    }
  }
}

TEST(BodyLife, ImmortalAgainAtThreeSecondsShieldsUntilEight) {
  BodyWorld w;
  ASSERT_TRUE(w.info);
  w.Run(60);
  const double t0 = w.engine.time().time();
  auto at = [&] { return w.engine.time().time() - t0; };
  w.info->Immortal(5);
  EXPECT_FALSE(w.health->CanTakeDamage);
  while (at() < 3 - 1e-6) w.Run(1);
  w.info->Immortal(5);
  bool blockedUntil8 = true;
  while (at() < 7.95) {
    w.Run(1);
    if (w.health->CanTakeDamage) blockedUntil8 = false;
  }
  EXPECT_TRUE(blockedUntil8);
  ASSERT_TRUE(w.particles && w.particles->immoEffect);
  EXPECT_TRUE(w.particles->immoEffect->isEmitting()) << "the glow lasts as long as the shield";
  const float before = w.health->currentHealth;
  w.root->GetComponentInChildren<CharacterPart>()->TakeDamage(10, nullptr, {});
  EXPECT_EQ(w.health->currentHealth, before);
  while (at() < 8.1) w.Run(1);
  EXPECT_TRUE(w.health->CanTakeDamage);
  EXPECT_FALSE(w.particles->immoEffect->isEmitting());
  w.root->GetComponentInChildren<CharacterPart>()->TakeDamage(10, nullptr, {});
  EXPECT_LT(w.health->currentHealth, before);
}

TEST(BodyLife, ASideHitIsShakenOffWithoutTheBodyFlyingApart) {
  struct Case {
    const char* part;
    engine::Vec3 push;
  };
  // A bullet's push is 1500; a punch's about a thousand.
  const Case cases[] = {{"hip/torso", {0, 0, 1500}},
                        {"hip/torso", {0, 600, -1500}},
                        {"hip/torso/head", {0, 0, -1500}},
                        {"hip/torso/upperArmR/lowerArmR/handR", {0, 0, 1500}}};
  for (const Case& c : cases) {
    BodyWorld w;
    ASSERT_TRUE(w.info);
    w.Run(60);
    engine::Transform* t = w.root->transform().Find(c.part);
    ASSERT_TRUE(t) << c.part;
    t->gameObject()->GetComponent<CharacterPart>()->TakeDamage(5, nullptr, c.push);
    float fastest = 0;
    w.Run(4 * 60, [&](int) { fastest = std::max(fastest, stickman_probe::MaxBodySpeed(*w.info)); });
    EXPECT_TRUE(stickman_probe::IsUpright(*w.info)) << c.part;
    EXPECT_LT(fastest, kExplosionSpeed) << c.part;
  }
}

// A hit's push is scaled down and the speed it gives one body capped, whatever the body weighs.
TEST(BodyLife, AHitPushIsScaledAndCappedPerBody) {
  CharacterPart part;
  part.pushScale = 0.02f;
  part.maxPushSpeed = 25;
  struct Case {
    engine::Vec3 force;
    float mass;
    float speed;  // the velocity change it gives
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {{0, 0, 1500}, 20, 1.5f},  // torso: 30 / 20
      {{0, 0, 1500}, 0.5f, 25},  // a hand: would be 60, capped
      {{0, 0, 0}, 5, 0},
      {{0, nan, 1500}, 5, 0},  // a broken push pushes nothing
  };
  for (const Case& c : cases) {
    engine::Vec3 impulse = part.PushImpulse(c.force, c.mass);
    EXPECT_NEAR(impulse.Length() / c.mass, c.speed, 1e-3f) << c.mass;
  }
  part.maxPushSpeed = 0;  // no cap
  EXPECT_NEAR(part.PushImpulse({0, 0, 1500}, 0.5f).Length(), 30, 1e-3f);
}

// Run progress goes to the daily missions only for the stickman the human controls.
TEST(BodyLife, OnlyThePlayersStickmanReportsRunProgress) {
  for (bool bound : {true, false}) {
    BodyWorld w;
    ASSERT_TRUE(w.info);
    engine::GameObject* g = w.engine.scene().CreateObject("game");
    g->SetActive(false);  // its own start-up is not the subject
    Game* game = g->AddComponent<Game>();
    Game::instance = game;
    auto* controller = w.engine.scene().CreateObject("controller")->AddComponent<Controller>();
    auto* missions = w.engine.scene().CreateObject("missions")->AddComponent<DailyMissionController>();
    game->playerController = controller;
    game->dailyMission = missions;
    auto* stranger = w.engine.scene().CreateObject("other")->AddComponent<CharacterInformation>();
    controller->info = bound ? w.info : stranger;
    w.Run(30);
    w.step->PlayRunAnimation();
    const float before = missions->reported[static_cast<size_t>(MissionType::Run)];
    float expected = 0;
    w.Run(120, [&](int) {
      w.movement->Move(-1);
      expected += w.info->mainRig->velocity().Length() / 250.0f;
    });
    const float got = missions->reported[static_cast<size_t>(MissionType::Run)] - before;
    if (bound) {
      EXPECT_GT(got, 2 * 2 / 250.0f * 60);  // at least 2 units/s on average
      // Each frame adds the speed of that frame (read before the velocity above moves on), handed on
      // a quarter unit at a time.
      EXPECT_NEAR(got, expected, 0.25f + 0.1f * expected);
      // Paused, the body keeps its velocity but does not run.
      engine::Time::Current().timeScale = 0;
      const float paused = missions->reported[static_cast<size_t>(MissionType::Run)];
      w.Run(30);
      EXPECT_EQ(missions->reported[static_cast<size_t>(MissionType::Run)], paused);
      engine::Time::Current().timeScale = 1;
    } else {
      EXPECT_EQ(got, 0);
    }
    Game::instance = nullptr;
  }
}

}  // namespace
