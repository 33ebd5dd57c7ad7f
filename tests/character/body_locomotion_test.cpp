// The stickman from the real template on the real physics world: it stands, runs, turns and jumps on
// forces alone, pushes off walls, and no body of it ever flies off (a ragdoll that explodes is a
// defect, so every run here also watches the fastest body).
#include <cstdio>

#include "body_world.h"
#include "character/jump_rule.h"
#include "engine/physics/physics_world.h"

namespace {

using body_test::BodyWorld;
using stickman_probe::UprightCounter;

constexpr float kExplosionSpeed = 60;

// A jump as the controllers start one, wherever the body is.
void ControllerJump(BodyWorld& w) { JumpRule::Launch(*w.info, *w.movement); }

TEST(BodyLocomotion, StandsUprightForAMinute) {
  BodyWorld w;
  ASSERT_TRUE(w.info);
  UprightCounter c;
  float lateTorso = 0;
  w.Run(60 * 60, [&](int i) {
    c.Sample(*w.info);
    if (i > 50 * 60) lateTorso = std::max(lateTorso, w.info->mainRig->velocity().Length());
  });
  std::printf("standing: upright %.3f over %d steps, fastest body %.2f, torso in the last 10 s %.3f\n", c.Fraction(),
              c.alive, c.maxSpeed, lateTorso);
  EXPECT_GE(c.Fraction(), 0.95f);
  EXPECT_LT(c.maxSpeed, kExplosionSpeed);
  EXPECT_LT(lateTorso, 0.2f) << "standing still should not jitter";
  EXPECT_TRUE(w.info->isGrounded);
}

TEST(BodyLocomotion, RunsTowardsScreenRightThenTurnsBack) {
  BodyWorld w;
  ASSERT_TRUE(w.info);
  w.Run(30);
  w.step->PlayRunAnimation();
  UprightCounter c;
  const float startZ = w.info->mainRig->position().z;
  int facingRight = 0;
  const int frames = 5 * 60;
  w.Run(frames, [&](int) {
    w.movement->Move(-1);
    c.Sample(*w.info);
    if (w.rotation->lookingRight) ++facingRight;
  });
  const float speed = (startZ - w.info->mainRig->position().z) / 5.0f;
  std::printf("running: %.2f units/s, upright %.3f, fastest body %.2f\n", speed, c.Fraction(), c.maxSpeed);
  EXPECT_EQ(facingRight, frames);
  EXPECT_GE(c.Fraction(), 0.9f);
  EXPECT_GE(speed, 4.0f);
  // The hip's front has come round to world -z.
  EXPECT_LT((w.rotation->hip->rotation() * engine::Vec3::Forward()).z, 0);

  // Back the other way: the hip turns round and the stickman runs to world +z.
  const float turnZ = w.info->mainRig->position().z;
  int turnedAt = -1;
  w.Run(3 * 60, [&](int i) {
    w.movement->Move(1);
    c.Sample(*w.info);
    if (turnedAt < 0 && (w.rotation->hip->rotation() * engine::Vec3::Forward()).z > 0) turnedAt = i;
  });
  std::printf("turning: hip faces +z after %.2f s, upright overall %.3f\n", turnedAt / 60.0f, c.Fraction());
  EXPECT_FALSE(w.rotation->lookingRight);
  EXPECT_GE(turnedAt, 0);
  EXPECT_LT(turnedAt, 60);
  EXPECT_GT(w.info->mainRig->position().z, turnZ + 4);
  EXPECT_GE(c.Fraction(), 0.9f);
  EXPECT_LT(c.maxSpeed, kExplosionSpeed);
}

TEST(BodyLocomotion, JumpLiftsTheTorsoAndLandingEndsTheExtraGravity) {
  BodyWorld w;
  ASSERT_TRUE(w.info);
  w.Run(60);
  const float startY = w.info->mainRig->position().y;
  ControllerJump(w);
  EXPECT_FLOAT_EQ(w.standing->gravity, w.movement->jumpTime * 0.5f);
  float top = startY, fastest = 0, airGravity = 0;
  bool left = false, landed = false;
  float gravityOnLanding = -1;
  w.Run(3 * 60, [&](int) {
    top = std::max(top, w.info->mainRig->position().y);
    fastest = std::max(fastest, stickman_probe::MaxBodySpeed(*w.info));
    if (!w.info->isGrounded) {
      left = true;
      airGravity = std::max(airGravity, w.standing->gravity);
    } else if (left && !landed) {
      landed = true;  // the next physics step is the first grounded one
    } else if (landed && gravityOnLanding < 0) {
      gravityOnLanding = w.standing->gravity;
    }
  });
  std::printf("jump: torso rose %.2f, fastest body %.2f\n", top - startY, fastest);
  EXPECT_GE(top - startY, 1.5f);
  EXPECT_GT(airGravity, w.movement->jumpTime * 0.5f) << "extra gravity grows in the air";
  EXPECT_TRUE(landed);
  EXPECT_EQ(gravityOnLanding, 0.0f);
  EXPECT_TRUE(stickman_probe::IsUpright(*w.info));
  EXPECT_LT(fastest, kExplosionSpeed);
}

// A jump out of a run may land badly; the stickman must be back on its feet soon after.
TEST(BodyLocomotion, ARunningJumpEndsBackOnItsFeet) {
  BodyWorld w;
  ASSERT_TRUE(w.info);
  w.Run(30);
  w.step->PlayRunAnimation();
  w.Run(60, [&](int) { w.movement->Move(-1); });
  ControllerJump(w);
  float fastest = 0;
  int upright = 0;
  w.Run(4 * 60, [&](int i) {
    w.movement->Move(-1);
    fastest = std::max(fastest, stickman_probe::MaxBodySpeed(*w.info));
    if (i >= 3 * 60 && stickman_probe::IsUpright(*w.info)) ++upright;
  });
  std::printf("running jump: upright %d of the last 60 frames, fastest body %.2f\n", upright, fastest);
  EXPECT_GE(upright, 54);
  EXPECT_LT(fastest, kExplosionSpeed);
}

TEST(BodyLocomotion, AWallContactAllowsOneWallJump) {
  BodyWorld w;
  ASSERT_TRUE(w.info);
  // A wall whose face is 0.6 in front of the stickman on screen right.
  body_test::AddBox(w.engine.scene(), "wall", "Ground", {0, 1.5f, -1.0f}, {4, 3, 0.8f});
  w.Run(30);
  w.step->PlayRunAnimation();
  float fastest = 0;
  int frames = 0;
  // The contact stamps sinceWall = 0 in the step; the frame after it adds one frame time.
  while (frames < 4 * 60 && !(w.info->sinceWall < 0.02f && !(w.info->wallNormal == engine::Vec3{}))) {
    w.movement->Move(-1);
    w.Run(1);
    fastest = std::max(fastest, stickman_probe::MaxBodySpeed(*w.info));
    ++frames;
  }
  ASSERT_LT(frames, 4 * 60) << "no foot touched the wall";
  const engine::Vec3 n = w.info->wallNormal;
  EXPECT_NEAR(n.z, 1.0f, 0.05f) << "the normal points from the wall to the foot";
  EXPECT_NEAR(n.y, 0.0f, 0.26f);

  std::vector<engine::Vec3> before;
  for (auto& rb : w.info->rigidbodies) before.push_back(rb->velocity());
  w.movement->Jump(false, false);
  const float j = w.movement->jumpForceMultiplier;
  for (size_t i = 0; i < before.size(); ++i) {
    engine::Vec3 v = w.info->rigidbodies[i]->velocity();
    EXPECT_NEAR(v.y, n.y * j * 0.35f + j * 0.85f, 1e-3f) << w.info->rigidbodies[i]->gameObject()->name;
    EXPECT_NEAR(v.z, before[i].z + n.z * j * 0.35f, 1e-3f) << w.info->rigidbodies[i]->gameObject()->name;
  }
  EXPECT_EQ(w.info->wallNormal, engine::Vec3{});

  // The normal is spent: a second jump straight after is a plain one.
  before.clear();
  for (auto& rb : w.info->rigidbodies) before.push_back(rb->velocity());
  w.movement->Jump(false, false);
  for (size_t i = 0; i < before.size(); ++i) {
    engine::Vec3 v = w.info->rigidbodies[i]->velocity();
    EXPECT_NEAR(v.y, j, 1e-3f);
    EXPECT_NEAR(v.z, before[i].z, 1e-3f);
  }
  w.Run(120, [&](int) { fastest = std::max(fastest, stickman_probe::MaxBodySpeed(*w.info)); });
  EXPECT_LT(fastest, kExplosionSpeed);
}


// Footing that is not the ground (a crate's top, a ledge caught by a hand) still gives a ground jump
// to an upright stickman: one caught on a corner could otherwise neither fall nor jump. In the air it
// is the air jump, and only once.
TEST(BodyLocomotion, UprightOnFootingThatIsNotGroundJumpsAsFromTheGround) {
  struct Case {
    const char* floorTag;
  };
  for (const Case& c : {Case{"Ground"}, Case{"Untagged"}}) {
    SCOPED_TRACE(c.floorTag);
    BodyWorld w;
    ASSERT_TRUE(w.info);
    w.floor->tag = c.floorTag;
    w.Run(60);
    ASSERT_TRUE(stickman_probe::IsUpright(*w.info));
    EXPECT_EQ(w.info->isGrounded, std::string(c.floorTag) == "Ground");
    EXPECT_TRUE(JumpRule::FromFooting(*w.info));
    w.info->jumpTick = 0;  // no air jump left: only footing can give this jump
    const float before = w.info->mainRig->position().y;
    ASSERT_TRUE(JumpRule::Try(*w.info, *w.movement, JumpRule::OffWall::StraightUp));
    EXPECT_EQ(w.info->jumpTick, 1) << "a footing jump grants the air jump";
    w.Run(12);
    EXPECT_GT(w.info->mainRig->position().y, before + 0.3f);
    EXPECT_FALSE(JumpRule::FromFooting(*w.info)) << "rising, it stands on nothing";
    EXPECT_TRUE(JumpRule::Try(*w.info, *w.movement, JumpRule::OffWall::StraightUp));
    EXPECT_FALSE(JumpRule::Try(*w.info, *w.movement, JumpRule::OffWall::StraightUp));
  }
}

}  // namespace
