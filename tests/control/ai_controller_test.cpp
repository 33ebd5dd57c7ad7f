// The computer opponent on the real floor with real stickmen: its idle start, how it picks enemies
// and weapons, its distance band armed and unarmed, its jumps, and the look at who hurt it most.
#include <cmath>
#include <string>
#include <vector>

#include "ai_world.h"
#include "character/character_movement.h"
#include "character/character_rotation.h"
#include "character/character_step.h"
#include "engine/core/log.h"
#include "support/log_lines.h"

namespace {

using ai_test::AIWorld;
using engine::Vec3;
using Refs = std::vector<engine::Ref<CharacterInformation>>;

class AIControllerTest : public AIWorld {
 protected:
  // Runs until the start delay is over; the next frame is the first in which it acts.
  void UntilActing() {
    // The limit of 600 frames, ten seconds, turns a delay that never runs down into a failure
    // instead of a hang. The ASSERT leaves only this helper; the calling test goes on.
    for (int i = 0; i < 600 && ai->startDelay > 0; ++i) Frames(1);
    ASSERT_LE(ai->startDelay, 0);
  }
};

// --- the idle start ---

struct DelayCase {
  // Ends up in the name of the generated test, so it may hold letters, digits and underscores but
  // no spaces.
  const char* what;
  float enemyZ;
  bool runs;     // far: it closes in; near: it steps back after its strike
  bool strikes;  // near: it punches
};

class StartDelayTest : public AIWorld, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(StartDelayTest, IdleForTwoUnfrozenSecondsThenActs) {
  const DelayCase c = GetParam();
  CharacterInformation* enemy = AddStickman(c.enemyZ, 1);
  // The band is the range widened by rangeDelta as a fraction: 2 * (1 - 0.5) = 1 up to 2 * (1 +
  // 0.5) = 3.
  ai->punchRange = 2;
  ai->RegisterEnemies({me, enemy});
  ai->rangeDelta = 0.5f;  // the band 1..3: the near one is inside it, the far one beyond
  ai->ResetDelay();

  me->Freeze(true);
  Frames(60);
  EXPECT_EQ(ai->startDelay, 2) << "frozen time does not count";
  me->DeFreeze();

  // sincePunch grows with time and starts again at a strike, so a value lower than the one a frame
  // earlier is how a strike is noticed here and in the loop below.
  float lastSincePunch = fighting->sincePunch;
  // Stops 0.1 s short of the two seconds, so rounding in the frame times cannot put the first
  // action inside this loop.
  for (int i = 0; i < FramesFor(1.9f); ++i) {
    Frames(1);
    ASSERT_FALSE(w->step->running) << "ran " << i << " frames into the delay";
    ASSERT_GE(fighting->sincePunch, lastSincePunch) << "struck " << i << " frames into the delay";
    lastSincePunch = fighting->sincePunch;
  }
  bool ran = false, struck = false;
  // Covers 1.9 s to 2.3 s, across the end of the delay. The flags gather over the whole span
  // because the strike and the run need not fall on the same frame.
  for (int i = 0; i < FramesFor(0.4f); ++i) {
    Frames(1);
    ran |= w->step->running;
    struck |= fighting->sincePunch < lastSincePunch;
    lastSincePunch = fighting->sincePunch;
  }
  EXPECT_EQ(ran, c.runs);
  EXPECT_EQ(struck, c.strikes);
}

// At 6 the enemy is beyond the band and is chased without a strike. At 1.2 it is inside 1..3 and
// gets struck; the strike doubles the band to 2..6, and now 1.2 is too close, so the opponent runs
// back.
INSTANTIATE_TEST_SUITE_P(Enemies, StartDelayTest,
                         ::testing::Values(DelayCase{"far", 6, true, false}, DelayCase{"near", 1.2f, true, true}),
                         [](const auto& info) { return std::string(info.param.what); });

// --- enemies ---

TEST_F(AIControllerTest, PicksLivingEnemiesEquallyNeverItselfAndReplacesADeadTarget) {
  CharacterInformation* a = AddStickman(6, 1);
  CharacterInformation* b = AddStickman(-6, 2);
  Enemies({me, a, b}, 0);
  int toA = 0, toB = 0;
  // For a fair draw the standard deviation over 4000 picks is about 32, so the tolerance of 200 is
  // more than six of them and chance alone practically never fails the test.
  constexpr int kDraws = 4000;
  for (int i = 0; i < kDraws; ++i) {
    CharacterInformation* pick = ai->GetNearestTargetEnemy();
    ASSERT_TRUE(pick == a || pick == b) << "never itself";
    (pick == a ? toA : toB) += 1;
  }
  EXPECT_NEAR(toA, kDraws / 2, kDraws * 0.05) << toA << " against " << toB;

  Frames(1);
  ai->targetEnemy = a;
  a->GetComponent<CharacterHealth>()->Die(nullptr);
  Frames(1);
  EXPECT_EQ(ai->targetEnemy.get(), b) << "a dead target is replaced on the next frame";
  // Repeated because the pick is random: a dead enemy still in the draw could stay hidden in a
  // single call, but hardly in 200.
  for (int i = 0; i < 200; ++i) EXPECT_EQ(ai->GetNearestTargetEnemy(), b);

  b->GetComponent<CharacterHealth>()->Die(nullptr);
  EXPECT_EQ(ai->GetNearestTargetEnemy(), nullptr);
  // Set running by hand, so that finding it stopped a frame later proves the controller stopped it
  // and not that it never ran.
  w->step->PlayRunAnimation();
  Frames(1);
  EXPECT_FALSE(ai->targetEnemy);
  EXPECT_FALSE(w->step->running) << "with nobody left it stops and waits";
}

// --- weapons ---

struct WeaponCase {
  const char* what;
  std::vector<Vec3> offsets;  // from its main body
  int owned;                  // index of a weapon someone holds, or -1
  int expected;               // index of the chosen one, or -1 for none
};

// The choice goes by full distance with height included, so {0, 3, 4} counts as 5 and loses to 4.
// Subtracting self.y in the offsets cancels the body's own height and puts the weapon at world
// height -7, under the limit of -6.5.
TEST_F(AIControllerTest, ChoosesTheNearestLooseWeaponAboveTheFloorOfTheWorld) {
  CharacterInformation* enemy = AddStickman(30, 1);
  Frames(10);
  const Vec3 self = me->mainRig->position();
  const std::vector<WeaponCase> cases = {
      {"5 against 4", {{0, 3, 4}, {0, 0, -4}}, -1, 1},
      {"one fallen below -6.5", {{0, -7 - self.y, 1}, {0, 0, 30}}, -1, 1},
      {"only one fallen below -6.5", {{0, -7 - self.y, 1}}, -1, -1},
      {"held ones are not loose", {{0, 0, 1}, {0, 0, 3}}, 0, 1},
      {"ties go to the first", {{0, 0, 2}, {0, 0, -2}}, -1, 0},
      {"beyond 1000 is too far", {{0, 0, 1001}}, -1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Weapon*> made;
    for (const Vec3& o : c.offsets) made.push_back(AddWeapon(self + o));
    // Setting the owner is all it takes to make a weapon count as held; the enemy stands 30 away
    // and never picks it up.
    if (c.owned >= 0) made[c.owned]->owner = enemy;
    EXPECT_EQ(ai->GetTargetWeapon(), c.expected < 0 ? nullptr : made[c.expected]);
    // Leftovers would be candidates in the next row, so they are destroyed and a frame is run
    // before more are added.
    for (Weapon* m : made) w->engine.scene().Destroy(m->gameObject());
    Frames(1);
  }
}

TEST_F(AIControllerTest, UnarmedItRunsForTheNearerWeapon) {
  CharacterInformation* enemy = AddStickman(30, 1);
  Frames(10);
  const Vec3 self = me->mainRig->position();
  AddWeapon(self + Vec3{0, 3, 4});                    // 5 away
  // On the other side from both the enemy and the farther weapon, so a run towards -z can only be
  // for this one.
  Weapon* nearer = AddWeapon(self + Vec3{0, 0, -4});  // 4 away
  Enemies({me, enemy});
  UntilActing();
  Frames(1);
  EXPECT_EQ(ai->targetWeapon.get(), nearer);
  EXPECT_TRUE(w->step->running);
  EXPECT_TRUE(w->rotation->lookingRight) << "runs towards -z, screen right";
  const float startZ = Z(me);
  Frames(60);
  EXPECT_LT(Z(me), startZ - 0.5f);
}

// --- the distance band ---

struct BandCase {
  const char* what;
  bool armed;
  float range;  // gunRange or punchRange
  float rangeDelta;
  float distance;  // enemy along +z
  // Chooses the band: 0.3 is within the half second after a strike, when both edges are doubled,
  // and 10 is long past it.
  float sincePunch;
  int move;      // -1 backs away, +1 closes in, 0 stands
  bool attacks;  // a shot (armed) or a strike (unarmed) this frame
};

class BandTest : public AIWorld, public ::testing::WithParamInterface<BandCase> {};

// Sets up the state by hand, runs exactly one frame and reads the decision from what that frame
// changed.
TEST_P(BandTest, BacksAwayStandsOrClosesIn) {
  const BandCase c = GetParam();
  CharacterInformation* enemy = AddStickman(c.distance, 1);
  Weapon* gun = c.armed ? Arm(me) : nullptr;
  if (gun) gun->currentAmmo = 10;
  Enemies({me, enemy});
  // Waits out the start delay first, because until then the controller neither moves nor attacks
  // and each row would look like standing still.
  for (int i = 0; i < 600 && ai->startDelay > 0; ++i) Frames(1);
  // Set after the delay: RegisterEnemies draws its own width.
  ai->rangeDelta = c.rangeDelta;
  (c.armed ? ai->gunRange : ai->punchRange) = c.range;
  fighting->sincePunch = c.sincePunch;
  if (gun) {
    // The flag is refreshed from the time since the last shot once a frame, so both are set;
    // otherwise the weapon's cool-down could refuse a shot the controller did ask for.
    gun->sinceShoot = 10;
    gun->canShoot = true;
  }
  // Facing the other way first, so a Move shows in the facing.
  w->rotation->lookingRight = c.move > 0;
  // Clears what the waiting frames left behind, so a run seen afterwards was started by the one
  // frame under test.
  w->step->StopRunAnimation();
  const float d = std::abs(Z(enemy) - Z(me));
  // The tolerance is smaller than the gap between any row and the edge of its band; the tightest
  // is 0.8 against the edge at 1.
  ASSERT_NEAR(d, c.distance, 0.15f) << "the two stand where they were put";

  Frames(1);
  EXPECT_EQ(w->step->running, c.move != 0);
  // canAttack follows standing still, not the strike itself: in unarmed_close it is false and a
  // punch still lands in that frame, while in unarmed_inside_out_of_reach it is true and nothing
  // is struck.
  EXPECT_EQ(ai->canAttack, c.move == 0);
  if (c.move != 0) {
    EXPECT_EQ(w->rotation->lookingRight, c.move < 0) << "-1 faces away from the enemy at +z";
  }
  // An attack is read from its traces: fewer than the 10 rounds loaded, or a sincePunch near zero,
  // which the starting values of 10 and 0.3 cannot reach without a new strike.
  if (gun)
    EXPECT_EQ(gun->currentAmmo < 10, c.attacks);
  else
    EXPECT_EQ(fighting->sincePunch < 0.1f, c.attacks);
}

// The doubling shows in pairs: 1.6 stands in the band 1..3 but backs away from 2..6, and 4, which
// would be too far before a strike, stands after one.
INSTANTIATE_TEST_SUITE_P(Ranges, BandTest,
                         ::testing::Values(
                             // gunRange 10, rangeDelta 0.25: the band is 7.5..12.5.
                             BandCase{"armed_close", true, 10, 0.25f, 6, 10, -1, false},
                             BandCase{"armed_inside", true, 10, 0.25f, 10, 10, 0, true},
                             BandCase{"armed_far", true, 10, 0.25f, 14, 10, +1, false},
                             // punchRange 2, rangeDelta 0.5: the band is 1..3, and 2..6 for 0.5 s after a strike began.
                             BandCase{"unarmed_close", false, 2, 0.5f, 0.8f, 10, -1, true},
                             BandCase{"unarmed_inside_in_reach", false, 2, 0.5f, 1.6f, 10, 0, true},
                             BandCase{"unarmed_inside_out_of_reach", false, 2, 0.5f, 2.6f, 10, 0, false},
                             BandCase{"unarmed_far", false, 2, 0.5f, 3.6f, 10, +1, false},
                             BandCase{"after_strike_close", false, 2, 0.5f, 1.6f, 0.3f, -1, false},
                             BandCase{"after_strike_inside", false, 2, 0.5f, 4, 0.3f, 0, false},
                             BandCase{"after_strike_far", false, 2, 0.5f, 6.6f, 0.3f, +1, false}),
                         [](const auto& info) { return std::string(info.param.what); });

// --- jumps ---

struct JumpCase {
  const char* what;
  bool grounded;
  float sinceGrounded, sinceWall, sinceJumped;
  Vec3 wallNormal;
  // Air jumps left. A jump from the ground or a wall sets it to 1, a jump in the air takes it back
  // to 0, and a refused jump leaves it as it was.
  int jumpTick;
  bool jumps;
  int tickAfter;
};

TEST_F(AIControllerTest, AJumpFromTheGroundOrAWallGrantsOneAirJumpAndIsAlwaysStraightUp) {
  Frames(30);
  // A wall counts when it was touched more recently than the ground: 0.05 s against 1 s jumps, 0.9
  // s against 0.5 s does not. Just after leaving the ground, at 0.1 s, the jump still counts as
  // one from the ground and grants the air jump.
  const std::vector<JumpCase> cases = {
      {"grounded", true, 0, 1, 1, {}, 0, true, 1},
      {"just left the ground", false, 0.1f, 1, 1, {}, 0, true, 1},
      {"in the air with its air jump", false, 1, 1, 1, {}, 1, true, 0},
      {"in the air without", false, 1, 1, 1, {}, 0, false, 0},
      {"too soon after the last", true, 0, 1, 0.1f, {}, 1, false, 1},
      {"at a wall touched after the ground", false, 1, 0.05f, 1, {0, 0, 1}, 0, true, 1},
      {"at a wall touched before the ground", false, 0.5f, 0.9f, 1, {0, 0, 1}, 0, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    me->isGrounded = c.grounded;
    me->sinceGrounded = c.sinceGrounded;
    me->sinceWall = c.sinceWall;
    me->sinceJumped = c.sinceJumped;
    me->wallNormal = c.wallNormal;
    me->jumpTick = c.jumpTick;
    const Vec3 before = me->mainRig->velocity();
    ai->AIJump();
    // No frame runs between the call and the checks, so a jump leaves exactly 0 here and gravity
    // has not yet changed the velocity compared below.
    EXPECT_EQ(me->sinceJumped == 0, c.jumps);
    EXPECT_EQ(me->jumpTick, c.tickAfter);
    const Vec3 after = me->mainRig->velocity();
    if (c.jumps) {
      EXPECT_EQ(me->wallNormal, Vec3::Zero());
      EXPECT_NEAR(after.y, w->movement->jumpForceMultiplier, 1e-3f);
      EXPECT_NEAR(after.z, before.z, 1e-3f) << "no push off the wall";
    } else {
      EXPECT_EQ(after, before);
    }
    Frames(40);  // lands again
  }
}

TEST_F(AIControllerTest, JumpsForAWeaponOnALedgeAtMostEveryFifthOfASecondWithOneAirJump) {
  CharacterInformation* enemy = AddStickman(30, 1);
  Frames(10);
  ai->punchRange = 2;
  AddWeapon(me->mainRig->position() + Vec3{0, 1.5f, 0.8f});
  Enemies({me, enemy});
  UntilActing();
  std::vector<int> jumpFrames;
  int sinceGround = 0, mostInTheAir = 0;
  float last = me->sinceJumped;
  for (int i = 0; i < FramesFor(2); ++i) {
    Frames(1);
    // The reset has to come before the count: on the frame of a jump from the ground the body
    // still reads as grounded, and resetting afterwards would lose that jump.
    if (me->isGrounded) sinceGround = 0;  // read before this frame's jump
    if (me->sinceJumped < last) {
      jumpFrames.push_back(i);
      mostInTheAir = std::max(mostInTheAir, ++sinceGround);
    }
    last = me->sinceJumped;
  }
  // With fewer than two jumps the loop over the gaps would compare nothing and pass.
  ASSERT_GE(jumpFrames.size(), 2u);
  // 12 frames at 60 a second are the fifth of a second between jumps.
  for (size_t k = 1; k < jumpFrames.size(); ++k) EXPECT_GE(jumpFrames[k] - jumpFrames[k - 1], 12);
  EXPECT_EQ(mostInTheAir, 2) << "the jump and its one air jump";
}

TEST_F(AIControllerTest, RunningIntoAWallMakesItJumpStraightUp) {
  CharacterInformation* enemy = AddStickman(30, 1);
  constexpr float kWallFace = -1.0f;
  // Centred at z -1.2 and 0.4 thick, the box reaches from -1.4 to -1.0, which puts its near side
  // at kWallFace; it stands 3 high from the floor at 0.
  body_test::AddBox(w->engine.scene(), "wall", "Ground", {0, 1.5f, kWallFace - 0.2f}, {4, 3, 0.4f});
  Frames(10);
  AddWeapon({0, 1, -6});  // behind the wall, level with it: no reason to jump but the wall
  Enemies({me, enemy});
  UntilActing();
  bool jumped = false;
  float last = me->sinceJumped;
  // Ends on the frame of the jump, so the position, normal and velocity below are those of the
  // take-off and not of a later moment in the air.
  for (int i = 0; i < FramesFor(2) && !jumped; ++i) {
    Frames(1);
    jumped = me->sinceJumped < last;
    last = me->sinceJumped;
  }
  ASSERT_TRUE(jumped);
  EXPECT_LT(std::abs(Z(me) - kWallFace), 0.5f) << "at the wall";
  EXPECT_EQ(me->wallNormal, Vec3::Zero()) << "cleared before the jump";
  EXPECT_GT(me->mainRig->velocity().y, 0.5f * w->movement->jumpForceMultiplier);
  EXPECT_LT(me->mainRig->velocity().z, 1.0f) << "not pushed off the wall";
}

// --- who hurt it most ---

class DamageLookTest : public AIWorld, public ::testing::WithParamInterface<bool> {};

// The frames are counted from the first acting one: looks fall at 3 s and 5 s, and the target is
// read shortly before and after both.
TEST_P(DamageLookTest, EveryTwoSecondsFirstAfterThreeItTurnsOnWhoHurtItMostExceptOnTheMenu) {
  const bool demo = GetParam();
  CharacterInformation* a = AddStickman(8, 1);
  CharacterInformation* b = AddStickman(-8, 2);
  me->isDemo = demo;
  Enemies({me, a, b}, 0);
  Frames(1);  // acting from this frame on
  ai->targetEnemy = a;
  Frames(30);  // past the spawn grace
  w->health->TakeDamage(5, b, false);
  w->health->TakeDamage(0, a, false);    // no hit at all
  Frames(7);                             // past the hit cool-down
  w->health->TakeDamage(20, me, false);  // its own blast: never its enemy
  EXPECT_EQ(ai->damageInfos[2].totalDamage, 5);
  EXPECT_EQ(ai->damageInfos[1].totalDamage, 0);
  // Its own damage is recorded and is the largest total, so the later switch to b, with 5, shows
  // that the search passes over its own entry.
  EXPECT_EQ(ai->damageInfos[0].totalDamage, 20);
  Frames(138);  // 2.93 s of acting
  EXPECT_EQ(ai->targetEnemy.get(), a);
  Frames(12);  // 3.13 s
  EXPECT_EQ(ai->targetEnemy.get(), demo ? a : b);
  // Acting on the look clears the attacker's total, so the next look weighs fresh damage: a's 7
  // against b's 0. On the menu no look happens, and the 5 stays.
  EXPECT_EQ(ai->damageInfos[2].totalDamage, demo ? 5 : 0);
  EXPECT_EQ(ai->damageInfos[0].totalDamage, 20) << "its own entry is left alone";
  if (demo) return;
  w->health->TakeDamage(7, a, false);
  Frames(102);  // 4.83 s
  EXPECT_EQ(ai->targetEnemy.get(), b);
  Frames(24);  // 5.23 s
  EXPECT_EQ(ai->targetEnemy.get(), a);
}

INSTANTIATE_TEST_SUITE_P(Stickmen, DamageLookTest, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "demo" : "match"); });

TEST_F(AIControllerTest, LeavesTheDamageEventWhenDestroyed) {
  auto& event = w->health->OnStickmanTakeDamage;
  const size_t with = event.Count();
  w->engine.scene().Destroy(ai);
  // Also outlasts the spawn grace, as the 30 frames in the damage test above do, so the hit below
  // is not turned away before it reaches the event.
  Frames(31);
  EXPECT_EQ(event.Count(), with - 1);
  w->health->TakeDamage(5, me, false);  // no listener left behind to call
}

// --- the loader ---

TEST(AIControllerLoader, BadValuesAreNamedAndKeepTheDefaults) {
  body_test::BodyWorld w;
  // Has to come before Instantiate, which finds the class for "AIController" through this
  // registration.
  RegisterAIComponents();
  // Supplies the expected values, so the test keeps working when a default in the class changes.
  const AIController defaults;
  struct Case {
    nlohmann::json fields;
    const char* error;  // "" for none
  };
  const std::vector<Case> cases = {
      {{{"punchRange", 1.5}, {"gunRange", 4}}, ""},
      {{{"punchRange", -1}}, "template x: AIController on \"x\": punchRange must be above 0 and at most 1000"},
      {{{"gunRange", "far"}}, "template x: AIController on \"x\": gunRange is not a number"},
      {{{"gunRange", 0}}, "template x: AIController on \"x\": gunRange must be above 0 and at most 1000"},
      {{{"startDelay", -2}}, "template x: AIController on \"x\": startDelay must be 0 or more"},
      {{{"specialTarget", "nowhere"}}, "template x: AIController on \"x\": specialTarget: no object at \"nowhere\""},
      {{{"specialTarget", 3}}, "template x: AIController on \"x\": specialTarget must be a path"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fields.dump());
    nlohmann::json comp = c.fields;
    comp["type"] = "AIController";
    engine::Log::ClearLines();
    engine::Template t(nlohmann::json{{"name", "x"}, {"components", nlohmann::json::array({comp})}});
    auto* ai = t.Instantiate(w.engine.scene(), {}, engine::Quat::Identity())->GetComponent<AIController>();
    ASSERT_TRUE(ai);
    if (*c.error) {
      EXPECT_TRUE(test_support::Logged(c.error));
      // The fields are compared in each faulty row, not just the one at fault, so a bad value must
      // not disturb its neighbours either.
      EXPECT_EQ(ai->punchRange, defaults.punchRange);
      EXPECT_EQ(ai->gunRange, defaults.gunRange);
      EXPECT_EQ(ai->startDelay, defaults.startDelay);
      EXPECT_FALSE(ai->specialTarget);
    } else {
      // The one good row guards against a loader that complains about everything or ignores the
      // fields: nothing is logged and both values arrive.
      EXPECT_TRUE(test_support::NothingLogged());
      EXPECT_EQ(ai->punchRange, 1.5f);
      EXPECT_EQ(ai->gunRange, 4);
    }
  }
}

}  // namespace
