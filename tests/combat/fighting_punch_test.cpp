// Punches with the real stickman: the half-second wait, which limb strikes, what ends a strike, which
// contacts hit, and that a fist fight does not throw bodies about.
#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "character/character_part.h"
#include "character/jump_rule.h"
#include "character/stickman_probe.h"
#include "fighting_world.h"

namespace {

using body_test::BodyWorld;
using fighting_test::Fighter;

constexpr float kFrame = 1.0f / 60;

// The limb whose strike is running, by name: "right", "left", "knee" or "" (several: "many").
std::string Striking(const Fighter& f) {
  std::string s;
  auto check = [&](const engine::Ref<CharacterPunch>& p, const char* name) {
    if (p && p->isSetPunch) s = s.empty() ? name : "many";
  };
  check(f.fighting->rightHandPunch, "right");
  check(f.fighting->leftHandPunch, "left");
  check(f.fighting->leftKneePunch, "knee");
  return s;
}

// One stickman standing on the floor, facing screen right (-z) and aiming there.
struct Standing {
  Standing() {
    if (!w.info) return;
    a = fighting_test::Wrap(w.root);
    Settle(45);
  }
  bool ok() const { return a && a.fighting->rightHandPunch && a.fighting->leftHandPunch && a.fighting->leftKneePunch; }
  void Aim() { a.AimAt(a.Torso() + engine::Vec3{0, 0.1f, -1}); }
  void Settle(int frames) {
    for (int i = 0; i < frames; ++i) {
      Aim();
      w.Run(1);
    }
  }
  bool Grounded() const { return a.info->sinceGrounded <= 0.3f && a.info->sinceJumped >= 0.4f; }

  BodyWorld w;
  Fighter a;
};

class PunchTest : public ::testing::Test, public Standing {
 protected:
  void SetUp() override { ASSERT_TRUE(ok()) << "the template gives both hands and the left knee a CharacterPunch"; }
};

TEST_F(PunchTest, OneStrikePerHalfSecondAndTheHandsTakeTurnsFromTheRight) {
  std::vector<std::string> strikes;
  for (int n = 0; n < 4; ++n) {
    ASSERT_TRUE(Grounded()) << "strike " << n << " needs a stickman on its feet";
    ASSERT_TRUE(a.fighting->DoPunch());
    strikes.push_back(Striking(a));
    Settle(15);  // 0.25 s
    EXPECT_FALSE(a.fighting->DoPunch()) << "within half a second of strike " << n;
    Settle(13);  // 0.47 s
    EXPECT_FALSE(a.fighting->DoPunch()) << "still within half a second of strike " << n;
    EXPECT_EQ(Striking(a), "") << "a strike lasts punchTime";
    Settle(3);  // 0.52 s
  }
  EXPECT_EQ(strikes, (std::vector<std::string>{"right", "left", "right", "left"}));
}

TEST_F(PunchTest, AStrikeDrivesItsHandAlongTheAim) {
  float fastest = 0;
  for (int n = 0; n < 2; ++n) {
    SCOPED_TRACE(n == 0 ? "right" : "left");
    engine::Rigidbody* hand = n == 0 ? a.fighting->rightHand.get() : a.fighting->leftHand.get();
    const float start = hand->position().z - a.Torso().z;
    ASSERT_TRUE(a.fighting->DoPunch());
    float reach = 0;
    for (int i = 0; i < 31; ++i) {
      Settle(1);
      reach = std::max(reach, start - (hand->position().z - a.Torso().z));  // the aim is -z
      if (i < 12) fastest = std::max(fastest, hand->velocity().Length());
    }
    EXPECT_GT(reach, 0.3f) << "the fist visibly reaches forward";
  }
  EXPECT_GT(fastest, CharacterPunch::kMinHitSpeed) << "fast enough to hit within the hit window";
  EXPECT_LT(fastest, 60.0f);
}

// Off the ground for more than 0.3 s, or less than 0.4 s after a jump: the knee strikes with three
// times the force, and the hands take up their turns where they left them.
TEST_F(PunchTest, AirborneOrJustJumpedTheKneeStrikesWithoutBreakingTheHandTurns) {
  struct Case {
    const char* name;
    float sinceGrounded, sinceJumped;
    bool knee;
  };
  const std::vector<Case> cases = {
      {"on its feet", 0.0f, 1.0f, false},           {"0.3 s off the ground", 0.3f, 1.0f, false},
      {"0.31 s off the ground", 0.31f, 1.0f, true}, {"0.39 s after a jump", 0.0f, 0.39f, true},
      {"0.4 s after a jump", 0.0f, 0.4f, false},
  };
  bool expectLeft = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    a.fighting->sincePunch = 1;
    a.info->sinceGrounded = c.sinceGrounded;
    a.info->sinceJumped = c.sinceJumped;
    ASSERT_TRUE(a.fighting->DoPunch());
    if (c.knee) {
      EXPECT_EQ(Striking(a), "knee");
    } else {
      EXPECT_EQ(Striking(a), expectLeft ? "left" : "right");
      expectLeft = !expectLeft;
    }
    EXPECT_EQ(a.fighting->hitLeft, expectLeft);
    Settle(30);
  }

  // A real jump, started as the controllers start one: the knee comes up along the aim.
  JumpRule::Launch(*a.info, *a.movement);
  Settle(3);
  ASSERT_LT(a.info->sinceJumped, 0.4f);
  const float kneeBefore = a.fighting->leftKnee->position().z - a.Torso().z;
  ASSERT_TRUE(a.fighting->DoPunch());
  EXPECT_EQ(Striking(a), "knee");
  EXPECT_EQ(a.fighting->hitLeft, expectLeft);
  float kneeReach = 0;
  for (int i = 0; i < 15; ++i) {
    Settle(1);
    kneeReach = std::max(kneeReach, kneeBefore - (a.fighting->leftKnee->position().z - a.Torso().z));
  }
  EXPECT_GT(kneeReach, 0.2f) << "the knee is driven towards the aim";
}

// What the fist runs into: static geometry ends the strike at once and restarts the half-second wait;
// a loose body that is no stickman part neither stops it nor is hurt.
TEST(Punch, AWallStopsTheStrikeALooseCrateDoesNot) {
  struct Case {
    const char* name;
    bool dynamic;
  };
  for (const Case& c : {Case{"a wall", false}, Case{"a crate", true}}) {
    SCOPED_TRACE(c.name);
    Standing s;
    ASSERT_TRUE(s.ok());
    Fighter& a = s.a;
    // A first strike without anything in the way, so the second, the faster, meets the block.
    ASSERT_TRUE(a.fighting->DoPunch());
    s.Settle(31);
    // A little in front of the resting left fist, in its way.
    const engine::Vec3 fist = a.fighting->leftHand->position();
    const engine::Vec3 at{0, a.Torso().y - 0.1f, fist.z - 0.25f};
    engine::GameObject* block = body_test::AddBox(s.w.engine.scene(), "block", c.dynamic ? "" : "Ground", at,
                                                  {1, 0.8f, 0.2f});
    if (c.dynamic) {
      auto* rb = block->AddComponent<engine::Rigidbody>();
      rb->SetMass(3);
      rb->SetUseGravity(false);
    }
    ASSERT_TRUE(a.fighting->DoPunch());
    int frames = 0;
    while (Striking(a) == "left" && frames < 40) {
      s.Settle(1);
      ++frames;
    }
    if (!c.dynamic) {
      EXPECT_LT(frames, 15) << "the wall ends the strike before its time is up";
      EXPECT_LE(a.fighting->sincePunch, kFrame * 1.01f) << "the wait starts again at the wall";
      EXPECT_FALSE(a.fighting->stopHit);
      EXPECT_FALSE(a.fighting->isSwinging);
      s.Settle(27);  // 28 frames since the stop
      EXPECT_FALSE(a.fighting->DoPunch());
      s.Settle(3);
      EXPECT_TRUE(a.fighting->DoPunch()) << "half a second after the wall";
    } else {
      EXPECT_GE(frames, 20) << "the crate does not cut the strike short";
      EXPECT_GT(engine::Distance(block->transform().position(), at), 0.05f) << "the fist did reach the crate";
    }
  }
}

// A body with a CharacterPart and a health of its own, flying at a resting fist: what the fist's
// contact rules make of a touch at a given speed.
class ContactTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(w.info);
    a = fighting_test::Wrap(w.root);
    ASSERT_TRUE(a);
    for (int i = 0; i < 30; ++i) {
      a.AimAt(a.Torso() + engine::Vec3{0, 0, -1});
      w.Run(1);
    }
    a.info->Freeze(true);  // the fist stays put, so the relative speed is the ball's own

    engine::GameObject* victim = w.engine.scene().CreateObject("victim");
    hub = victim->AddComponent<CharacterInformation>();
    health = victim->AddComponent<CharacterHealth>();
    health->info = hub;
    Revive();
    ball = w.engine.scene().CreateObject("ball", &victim->transform());
    ball->SetLayer(10);
    ball->AddComponent<engine::SphereCollider>()->SetRadius(0.08f);
    body = ball->AddComponent<engine::Rigidbody>();
    body->SetUseGravity(false);
    ball->AddComponent<CharacterPart>();
  }

  void Revive() {
    health->Respawn(100);
    health->sinceSpawn = 10;  // past the spawn grace and the hit cool-down
    health->sinceDamage = 10;
  }

  // Sends the ball at the right fist with `speed`, as if the fist were `sinceStrike` into its strike.
  void Throw(float speed, float sinceStrike = 0.05f, bool striking = true) {
    const engine::Vec3 fist = a.fighting->rightHand->position();
    body->SetPosition(fist + engine::Vec3{0, 0, -0.4f});
    body->SetVelocity({0, 0, speed});
    a.fighting->rightHandPunch->isSetPunch = striking;
    a.fighting->sincePunch = sinceStrike;
    for (int i = 0; i < 12; ++i) w.Run(1);
    a.fighting->rightHandPunch->isSetPunch = false;
  }

  BodyWorld w;
  Fighter a;
  CharacterInformation* hub = nullptr;
  CharacterHealth* health = nullptr;
  engine::GameObject* ball = nullptr;
  engine::Rigidbody* body = nullptr;
};

TEST_F(ContactTest, OnlyAFastTouchEarlyInTheStrikeOfTheStrikingLimbHits) {
  struct Case {
    const char* name;
    float speed, sinceStrike;
    bool striking;
    float damage;
  };
  const std::vector<Case> cases = {
      {"a graze at 4.9", 4.9f, 0.05f, true, 0},
      {"a hit at 5.5", 5.5f, 0.05f, true, 15},
      {"late in a short strike", 8, 0.25f, true, 0},
      {"a limb that is not striking", 8, 0.05f, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Revive();
    Throw(c.speed, c.sinceStrike, c.striking);
    EXPECT_FLOAT_EQ(100 - health->currentHealth, c.damage);
    if (c.damage > 0) {
      EXPECT_EQ(health->lastEnemyAttack.get(), a.info) << "the striker is the attacker";
    }
  }
}

// A striker that is dead deals nothing, but its fist still counts as a fist.
TEST_F(ContactTest, ADeadStrikerDealsNothing) {
  a.info->isAlive = false;
  Throw(8);
  EXPECT_FLOAT_EQ(health->currentHealth, 100);
}

// Two stickmen in reach of each other. The aims follow the other's chest, as the controllers do.
class DuelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(w.info);
    a = fighting_test::Wrap(w.root);
    b = fighting_test::AddFighter(w, {0, 0, -0.9f}, 10);
    ASSERT_TRUE(a);
    ASSERT_TRUE(b);
  }
  void Frame() {
    a.AimAt(b.Torso() + engine::Vec3{0, 0.2f, 0});
    b.AimAt(a.Torso() + engine::Vec3{0, 0.2f, 0});
    w.Run(1);
  }
  BodyWorld w;
  Fighter a, b;
};

TEST_F(DuelTest, APunchDealsFifteenBeforeTheHealthMultipliers) {
  std::vector<float> dealt;
  std::vector<CharacterInformation*> attackers;
  b.health->OnStickmanTakeDamage.Subscribe([&](CharacterInformation* by, float d) {
    dealt.push_back(d);
    attackers.push_back(by);
  });
  b.health->damageReduceMultiplier = 0.5f;
  for (int i = 0; i < 40; ++i) Frame();
  const engine::Vec3 before = b.Torso();
  for (int i = 0; i < 150; ++i) {
    a.fighting->Attack();
    Frame();
  }
  ASSERT_FALSE(dealt.empty()) << "no punch landed";
  for (size_t i = 0; i < dealt.size(); ++i) {
    EXPECT_TRUE(dealt[i] == 15.0f || dealt[i] == 15.0f * b.health->headshotMultiplier) << dealt[i];
    EXPECT_EQ(attackers[i], a.info);
  }
  EXPECT_LT(b.Torso().z, before.z - 0.3f) << "the punches push the other stickman back";
}

TEST_F(DuelTest, NoBodyGoesFasterThanSixtyInAFistFight) {
  a.health->Respawn(10000);
  b.health->Respawn(10000);
  float fastest = 0;
  for (int i = 0; i < 240; ++i) {
    for (auto [f, every, at] : {std::tuple{&a, 70, 30}, std::tuple{&b, 90, 50}})
      if (i % every == at) {  // jumps, for knee strikes too
        f->info->sinceJumped = 0;
        f->movement->Jump(false, false);
      }
    if (i > 20) {
      a.fighting->Attack();
      b.fighting->Attack();
    }
    Frame();
    fastest = std::max({fastest, stickman_probe::MaxBodySpeed(*a.info), stickman_probe::MaxBodySpeed(*b.info)});
  }
  EXPECT_GT(a.info->damageDealt + b.info->damageDealt, 0.0f) << "a fight took place";
  EXPECT_LT(fastest, 60.0f);
}

}  // namespace
