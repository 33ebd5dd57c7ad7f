// The edge probe on real ground with the real stickman, and the two computer drivers that ask it:
// what counts as an edge (the end of a floor over the void or a deadly bound, a deadly bound ahead, a
// gap) and what does not (a lower floor, a wall, a crate on the floor); an armed driver backing away
// from an enemy stops short of the end of its platform, with room to take a blow, and fights, where
// on open ground it backs on as before; and a gap on the way to an enemy is jumped, not walked into.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "combat/weapon.h"
#include "control/ai_controller.h"
#include "control/autopilot.h"
#include "control/edge_probe.h"
#include "controller_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene.h"

namespace {

using body_test::AddBox;
using control_test::ControlWorld;
using engine::Vec3;

constexpr float kFarEnd = 30;  // where the floors end that do not end near the stickman
constexpr float kBottom = -9;  // the deadly bound under the arena, as on the shipped maps

class EdgeWorld : public ControlWorld {
 public:
  // The body world's floor, from z = `from` to z = `to` (its top at height 0).
  void Floor(float from, float to) {
    w->floor->transform().SetPosition({0, -0.5f, (from + to) / 2});
    w->floor->GetComponent<engine::BoxCollider>()->SetSize({4, 1, to - from});
  }
  engine::GameObject* Box(const char* tag, Vec3 centre, Vec3 size) {
    return AddBox(w->engine.scene(), "box", tag, centre, size);
  }
  void BottomBound() { Box("KillOnTouch", {0, kBottom, 0}, {4, 2, 200}); }
  // A bare weapon in its hand, as far as the drivers can tell.
  void Arm(CharacterInformation* who) {
    engine::GameObject* o = w->engine.scene().CreateObject("weapon");
    o->transform().SetPosition(who->mainRig->position());
    auto* weapon = o->AddComponent<Weapon>();
    weapon->recoilForce = 0;
    weapon->owner = who;
    auto* f = who->GetComponent<CharacterFighting>();
    f->weapon = weapon;
    f->hasWeapon = true;
  }
  float Y(const CharacterInformation* c) const { return c->mainRig->position().y; }
};

// --- what the probe calls an edge ---

struct ProbeCase {
  const char* what;
  float floorEnd;                        // the stickman stands at z = 0 and looks towards +z
  void (*arena)(EdgeWorld&, float end);  // what else is there
  std::optional<float> least, most;      // where the edge is found; none: footing all the way
};

class EdgeProbeTest : public EdgeWorld, public ::testing::WithParamInterface<ProbeCase> {
 public:
  static void Nothing(EdgeWorld&, float) {}
  static void Bottom(EdgeWorld& e, float) { e.BottomBound(); }
  static void LowerFloor(EdgeWorld& e, float end) { e.Box("Ground", {0, -3.5f, end + 10}, {4, 1, 20}); }
  static void Gap(EdgeWorld& e, float end) { e.Box("Ground", {0, -0.5f, end + 1 + 10}, {4, 1, 20}); }
  static void BoundAhead(EdgeWorld& e, float) { e.Box("KillOnTouch", {0, 4, 3}, {4, 20, 1}); }
  static void WallAtTheEnd(EdgeWorld& e, float end) { e.Box("Ground", {0, 2, end - 0.3f}, {4, 4, 0.6f}); }
  static void CrateOnTheFloor(EdgeWorld& e, float) {
    engine::GameObject* crate = e.Box("Untagged", {0, 0.4f, 1.5f}, {0.8f, 0.8f, 0.8f});
    crate->AddComponent<engine::Rigidbody>()->SetMass(4);
  }
  static void CrateOverTheVoid(EdgeWorld& e, float end) {
    engine::GameObject* crate = e.Box("Untagged", {0, -1, end + 0.6f}, {0.8f, 0.8f, 0.8f});
    crate->AddComponent<engine::Rigidbody>()->SetMass(4);  // falling, under the ray
  }
};

TEST_P(EdgeProbeTest, FindsTheEndOfTheFootingOnly) {
  const ProbeCase c = GetParam();
  Floor(-10, c.floorEnd);
  c.arena(*this, c.floorEnd);
  Frames(30);  // stands
  const std::optional<float> edge = EdgeProbe::EdgeDistance(*me, +1, 4);
  if (!c.least) {
    EXPECT_FALSE(edge) << "an edge at " << edge.value_or(0);
  } else {
    ASSERT_TRUE(edge);
    const float at = *edge + Z(me);  // where along the arena
    EXPECT_GE(at, *c.least);
    EXPECT_LE(at, *c.most);
  }
  EXPECT_FALSE(EdgeProbe::EdgeDistance(*me, -1, 4)) << "the floor goes on behind it";
  EXPECT_FALSE(EdgeProbe::EdgeDistance(*me, 0, 4)) << "standing still goes nowhere";
}

INSTANTIATE_TEST_SUITE_P(
    Arenas, EdgeProbeTest,
    ::testing::Values(ProbeCase{"open_floor", kFarEnd, EdgeProbeTest::Nothing, {}, {}},
                      ProbeCase{"end_over_the_void", 2, EdgeProbeTest::Nothing, 2, 2.6f},
                      ProbeCase{"end_over_a_bound", 2, EdgeProbeTest::Bottom, 2, 2.6f},
                      ProbeCase{"end_over_a_lower_floor", 2, EdgeProbeTest::LowerFloor, {}, {}},
                      ProbeCase{"gap", 2, EdgeProbeTest::Gap, 2, 3},
                      ProbeCase{"bound_ahead", kFarEnd, EdgeProbeTest::BoundAhead, 2, 2.6f},
                      ProbeCase{"wall_at_the_end", 2, EdgeProbeTest::WallAtTheEnd, {}, {}},
                      ProbeCase{"crate_on_the_floor", kFarEnd, EdgeProbeTest::CrateOnTheFloor, {}, {}},
                      ProbeCase{"crate_over_the_void", 2, EdgeProbeTest::CrateOverTheVoid, 2, 2.6f}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(EdgeWorld, TheLookAheadGrowsWithTheSpeedTowardsTheEdge) {
  Frames(30);
  const float still = EdgeProbe::LookAhead(*me, +1);
  EXPECT_NEAR(still, 1, 0.2f);
  me->mainRig->SetVelocity({0, 0, 6});
  EXPECT_GT(EdgeProbe::LookAhead(*me, +1), still + 2) << "running at it";
  EXPECT_NEAR(EdgeProbe::LookAhead(*me, -1), still, 0.2f) << "running away from it";
}

// --- the drivers at an edge ---

enum class Driver { Opponent, Autopilot };

struct RetreatCase {
  const char* what;
  Driver driver;
  bool platform;     // the floor ends at `end` over the deadly bound; else it goes on
  float end = 1.5f;  // the stickman starts at z = 0
};

class RetreatTest : public EdgeWorld, public ::testing::WithParamInterface<RetreatCase> {
 protected:
  // The driver under test plays `me` against `enemy`, who stands still.
  void Drive(Driver d, CharacterInformation* enemy) {
    if (d == Driver::Autopilot) {
      game->playerController = controller;
      w->engine.scene().CreateObject("Autopilot")->AddComponent<Autopilot>();
      Bind();
      return;
    }
    auto* ai = me->GetComponent<AIController>();
    ASSERT_TRUE(ai);
    ai->SetEnabled(true);
    ai->RegisterEnemies({me, enemy});
    ai->rangeDelta = 0.3f;
    ai->gunRange = 5;  // backs away while nearer than 3.5
    ai->startDelay = 0.2f;
  }
};

TEST_P(RetreatTest, BacksAwayFromAnEnemyButNotOffItsPlatform) {
  const RetreatCase c = GetParam();
  Floor(-10, c.platform ? c.end : kFarEnd);
  BottomBound();
  CharacterInformation* enemy = AddStickman(-1, 1);  // too near for a gun: it backs away towards +z
  Arm(me);
  Drive(c.driver, enemy);
  auto* ai = me->GetComponent<AIController>();
  float farthest = -1e9f, lowest = 1e9f;
  int frames = 0, fighting = 0;  // of the last two seconds
  for (int i = 0; i < FramesFor(4); ++i) {
    Frames(1);
    farthest = std::max(farthest, Z(me));
    lowest = std::min(lowest, Y(me));
    if (i < FramesFor(2)) continue;
    ++frames;
    fighting += c.driver == Driver::Opponent ? ai->canAttack : controller->holdAttack;
  }
  ASSERT_TRUE(me->isAlive);
  if (c.platform) {
    EXPECT_LT(farthest, c.end) << "its body went past the end";
    // Not to the very brink either, where the next blow throws it off.
    const float room = std::min(Tuning::Current().edgeRetreatRoom, c.end);
    EXPECT_GT(c.end - farthest, room - 0.5f) << "it backed away to " << farthest;
    EXPECT_GT(lowest, 0) << "it stayed up on the platform";
    EXPECT_GT(fighting, frames / 2) << "cornered, it stands and fights";
  } else {
    EXPECT_GT(farthest, 2.0f) << "on open ground it backs away as far as its band asks";
  }
}

INSTANTIATE_TEST_SUITE_P(Drivers, RetreatTest,
                         ::testing::Values(RetreatCase{"opponent_platform", Driver::Opponent, true},
                                           RetreatCase{"opponent_wider_platform", Driver::Opponent, true, 4.5f},
                                           RetreatCase{"opponent_open", Driver::Opponent, false},
                                           RetreatCase{"autopilot_platform", Driver::Autopilot, true},
                                           RetreatCase{"autopilot_wider_platform", Driver::Autopilot, true, 4.5f},
                                           RetreatCase{"autopilot_open", Driver::Autopilot, false}),
                         [](const auto& info) { return std::string(info.param.what); });

class GapTest : public RetreatTest {};

TEST_P(GapTest, JumpsAGapOnTheWayToItsEnemy) {
  const RetreatCase c = GetParam();
  constexpr float kGapFrom = 1, kGapTo = 3;
  Floor(-10, kGapFrom);
  Box("Ground", {0, -0.5f, kGapTo + 10}, {4, 1, 20});
  BottomBound();
  CharacterInformation* enemy = AddStickman(7, 1);  // across the gap, unarmed as the driver is
  Drive(c.driver, enemy);
  float lowest = 1e9f;
  for (int i = 0; i < FramesFor(5) && Z(me) < kGapTo + 1; ++i) {
    Frames(1);
    lowest = std::min(lowest, Y(me));
  }
  EXPECT_TRUE(me->isAlive);
  EXPECT_GT(Z(me), kGapTo) << "it got across";
  EXPECT_GT(lowest, 0) << "over the gap, not into it";
}

INSTANTIATE_TEST_SUITE_P(Drivers, GapTest,
                         ::testing::Values(RetreatCase{"opponent", Driver::Opponent, false},
                                           RetreatCase{"autopilot", Driver::Autopilot, false}),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
