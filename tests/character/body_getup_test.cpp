// A stickman laid down stands up again by itself: the stand force and the body's sense of what it
// rests on must lift it from lying, not only keep it standing. Lying still, running and punching
// all count, on its back or its front, slightly turned out of the arena plane too; and so does where
// it lies: over a platform's edge, against a wall, under a turret or a low ceiling, on a dead
// stickman, head down in a gap. A stickman that lies there may not jump its way out.
#include <cstdio>
#include <string>

#include "body_world.h"
#include "character/jump_rule.h"
#include "combat/aim_helper.h"
#include "engine/physics/configurable_joint.h"
#include "combat/character_fighting.h"

namespace {

using body_test::BodyWorld;

constexpr float kGetUpWithin = 1.5f;  // seconds; measured 0.3-0.9 s on the current template
constexpr int kSlumpSteps = 60;

struct LyingCase {
  const char* name;
  float roll;     // degrees about the arena normal: + lies on its back, - on its front
  float yaw;      // degrees out of the arena plane
  float run;      // Move direction held every frame; 0 runs not
  float punchAt;  // z offset of a target struck at all the time; 0 strikes not
  bool lookingRight;
};

class BodyGetUp : public ::testing::TestWithParam<LyingCase> {};

TEST_P(BodyGetUp, StandsUpFromLyingFlat) {
  const LyingCase& c = GetParam();
  BodyWorld w(1, {0, 0, 0}, false);
  ASSERT_TRUE(w.info);
  auto* fighting = w.root->GetComponent<CharacterFighting>();
  ASSERT_TRUE(fighting && w.info->aimHelper);
  // Head and torso resting on the floor, the body along the arena.
  w.root->transform().SetPosition({0, 0.14f, 0});
  w.root->transform().SetRotation(engine::Quat::Euler(c.roll, c.yaw, 0));
  w.rotation->lookingRight = c.lookingRight;
  w.Release();
  if (c.run != 0) w.step->PlayRunAnimation();
  int upAt = -1;
  float fastest = 0;
  w.Run(static_cast<int>(kGetUpWithin * 60), [&](int i) {
    if (c.run != 0) w.movement->Move(c.run);
    if (c.punchAt != 0) {
      w.info->aimHelper->TargetAim({0, 0.3f, c.punchAt});
      fighting->Attack();
    }
    fastest = std::max(fastest, stickman_probe::MaxBodySpeed(*w.info));
    if (upAt < 0 && stickman_probe::IsUpright(*w.info)) upAt = i;
  });
  EXPECT_GE(upAt, 0) << "still down after " << kGetUpWithin << " s, torso tilt " << stickman_probe::TorsoTilt(*w.info)
                     << ", grounded " << w.info->isGrounded;
  EXPECT_LT(fastest, 60.0f) << "getting up must not fling a body";
}

INSTANTIATE_TEST_SUITE_P(Lying, BodyGetUp,
                         ::testing::Values(LyingCase{"Back", 90, 0, 0, 0, false},
                                           LyingCase{"Front", -90, 0, 0, 0, false},
                                           LyingCase{"BackTurnedFacingRight", 90, 20, 0, 0, true},
                                           LyingCase{"FrontTurnedFacingRight", -90, -20, 0, 0, true},
                                           LyingCase{"BackRunningHeadFirst", 90, 0, 1, 0, false},
                                           LyingCase{"FrontRunningFeetFirst", -90, 0, -1, 0, true},
                                           LyingCase{"BackPunchingOverItsFeet", 90, 0, 0, 3, false},
                                           LyingCase{"FrontPunchingOverItsFeet", -90, 0, 0, -3, false},
                                           LyingCase{"BackRunningAndPunching", 90, 0, 1, -3, false}),
                         [](const auto& p) { return std::string(p.param.name); });


// Lying anywhere: the same within 1.5 s wherever it came down, not only with a foot on the floor.
// The places are the ones a fight leaves stickmen in: half over a platform's edge, against a wall,
// under a turret or a low ceiling, on a dead stickman.

enum class Pose { Back, Front, Side, HeadDown };

enum class Place { Floor, EdgeLegsOff, EdgeHeadOff, FeetAtWall, HeadAtWall, UnderTurret, LowCeiling, OnBody, Gap };

struct PlacedCase {
  const char* name;
  Pose pose;
  Place place;
};

// The template's rest pose laid down with its feet at the origin and its head towards +z (back and
// side) or -z (front).
engine::Quat Lying(Pose pose) {
  switch (pose) {
    case Pose::Back: return engine::Quat::Euler(90, 0, 0);
    case Pose::Front: return engine::Quat::Euler(-90, 0, 0);
    case Pose::Side:
      return engine::Quat::AngleAxis(90, engine::Vec3::Right()) * engine::Quat::AngleAxis(90, engine::Vec3::Up());
    case Pose::HeadDown: return engine::Quat::Euler(180, 0, 0);
  }
  return engine::Quat::Identity();
}

// Head towards +z for back and side, towards -z for front.
float HeadWay(Pose pose) { return pose == Pose::Front ? -1.0f : 1.0f; }

class BodyGetUpAnywhere : public ::testing::TestWithParam<PlacedCase> {};

TEST_P(BodyGetUpAnywhere, StandsUpWithin1point5Seconds) {
  const PlacedCase& c = GetParam();
  BodyWorld w(1, {0, 0, 0}, false);
  ASSERT_TRUE(w.info);
  engine::Scene& scene = w.engine.scene();
  const float way = HeadWay(c.pose);
  // Where the feet go (y is the height of the surface under the body), the head lying `way` along z.
  engine::Vec3 feet{0, 0, 0};
  switch (c.place) {
    case Place::Floor: break;
    case Place::EdgeLegsOff:
      // A ledge one unit high whose edge is under the hip: the legs hang over the drop.
      body_test::AddBox(scene, "ledge", "Ground", {0, 0.5f, way * 2.1f}, {4, 1, 4});
      feet = {0, 1, way * -1.0f};
      break;
    case Place::EdgeHeadOff:
      // The same ledge under the legs, the head and chest over the drop.
      body_test::AddBox(scene, "ledge", "Ground", {0, 0.5f, way * -1.3f}, {4, 1, 4});
      feet = {0, 1, way * -0.5f};
      break;
    case Place::FeetAtWall:
      // The soles against it.
      body_test::AddBox(scene, "wall", "Ground", {0, 2, way * -0.47f}, {4, 4, 1});
      break;
    case Place::HeadAtWall:
      // The crown of the head against it.
      body_test::AddBox(scene, "wall", "Ground", {0, 2, way * 2.28f}, {4, 4, 1});
      break;
    case Place::UnderTurret: {
      // A turret hanging under a ledge, the way the arenas have them, over the chest.
      body_test::AddBox(scene, "ledge", "Ground", {0, 3.0f, way * 1.2f}, {4, 0.4f, 5});
      body_test::AddBox(scene, "turret", "Untagged", {0, 2.6f, way * 1.2f}, {4, 0.4f, 0.6f});
      break;
    }
    case Place::LowCeiling:
      // Just over the head of a standing stickman, all along the body.
      body_test::AddBox(scene, "ceiling", "Ground", {0, 2.45f, 0}, {4, 1, 8});
      break;
    case Place::Gap:
      // Head first into the gap between a pillar and a crate.
      body_test::AddBox(scene, "pillar", "Ground", {0, 1.75f, -0.55f}, {4, 3.5f, 0.8f});
      body_test::AddBox(scene, "crate", "Untagged", {0, 0.4f, 0.55f}, {4, 0.8f, 0.8f});
      break;
    case Place::OnBody: {
      // A dead stickman lying on its back along the floor under this one.
      auto t = engine::Template::Load("templates/stickman.json");
      ASSERT_TRUE(t);
      engine::GameObject* other = t->Instantiate(scene, {0, 0.14f, -0.3f}, engine::Quat::Euler(90, 0, 0));
      body_test::SetLayerDeep(other, body_test::kStickmanLayer + 1);
      auto* health = other->GetComponent<CharacterHealth>();
      auto* info = other->GetComponent<CharacterInformation>();
      ASSERT_TRUE(health && info);
      health->Respawn(100);
      info->DeFreeze();
      health->Die(nullptr);
      w.Run(60);
      feet = {0, 0.3f, 0};
      break;
    }
  }
  // Upside down the feet are a body's length over the surface.
  if (c.pose == Pose::HeadDown) feet.y += 1.66f;
  w.root->transform().SetPosition(feet + engine::Vec3{0, 0.14f, 0});
  w.root->transform().SetRotation(Lying(c.pose));
  // Limp for a second, it comes to rest the way a knocked-down body does (legs over the edge, feet
  // against the wall, draped over the other body); then it lives again and has to get up from there.
  w.Release();
  w.health->Die(nullptr);
  w.Run(kSlumpSteps);
  w.health->Respawn(100);
  int upAt = -1;
  float fastest = 0;
  w.Run(static_cast<int>(kGetUpWithin * 60), [&](int i) {
    fastest = std::max(fastest, stickman_probe::MaxBodySpeed(*w.info));
    if (upAt < 0 && stickman_probe::IsUpright(*w.info)) upAt = i;
  });
  // Up means standing: a second later it stands still (one that came up tumbling has landed by then).
  int upright = 0;
  w.Run(2 * 60, [&](int i) {
    fastest = std::max(fastest, stickman_probe::MaxBodySpeed(*w.info));
    if (i >= 60 && stickman_probe::IsUpright(*w.info)) ++upright;
  });
  std::printf("%s: up after %.2f s, upright %d of 60 steps a second later, fastest body %.1f\n", c.name, upAt / 60.0f,
              upright, fastest);
  EXPECT_GE(upAt, 0) << "still down after " << kGetUpWithin << " s, torso tilt " << stickman_probe::TorsoTilt(*w.info)
                     << ", grounded " << w.info->isGrounded;
  EXPECT_GE(upright, 45) << "it came up but does not stand";
  EXPECT_LT(fastest, 60.0f) << "getting up must not fling a body";
}

INSTANTIATE_TEST_SUITE_P(Places, BodyGetUpAnywhere,
                         ::testing::Values(PlacedCase{"BackOnFloor", Pose::Back, Place::Floor},
                                           PlacedCase{"FrontOnFloor", Pose::Front, Place::Floor},
                                           PlacedCase{"SideOnFloor", Pose::Side, Place::Floor},
                                           PlacedCase{"BackLegsOverAnEdge", Pose::Back, Place::EdgeLegsOff},
                                           PlacedCase{"FrontLegsOverAnEdge", Pose::Front, Place::EdgeLegsOff},
                                           PlacedCase{"SideLegsOverAnEdge", Pose::Side, Place::EdgeLegsOff},
                                           PlacedCase{"BackHeadOverAnEdge", Pose::Back, Place::EdgeHeadOff},
                                           PlacedCase{"FrontHeadOverAnEdge", Pose::Front, Place::EdgeHeadOff},
                                           PlacedCase{"SideHeadOverAnEdge", Pose::Side, Place::EdgeHeadOff},
                                           PlacedCase{"BackFeetAtAWall", Pose::Back, Place::FeetAtWall},
                                           PlacedCase{"FrontFeetAtAWall", Pose::Front, Place::FeetAtWall},
                                           PlacedCase{"SideFeetAtAWall", Pose::Side, Place::FeetAtWall},
                                           PlacedCase{"BackHeadAtAWall", Pose::Back, Place::HeadAtWall},
                                           PlacedCase{"FrontHeadAtAWall", Pose::Front, Place::HeadAtWall},
                                           PlacedCase{"SideHeadAtAWall", Pose::Side, Place::HeadAtWall},
                                           PlacedCase{"BackUnderATurret", Pose::Back, Place::UnderTurret},
                                           PlacedCase{"FrontUnderATurret", Pose::Front, Place::UnderTurret},
                                           PlacedCase{"SideUnderATurret", Pose::Side, Place::UnderTurret},
                                           PlacedCase{"BackUnderALowCeiling", Pose::Back, Place::LowCeiling},
                                           PlacedCase{"FrontUnderALowCeiling", Pose::Front, Place::LowCeiling},
                                           PlacedCase{"SideUnderALowCeiling", Pose::Side, Place::LowCeiling},
                                           PlacedCase{"BackOnADeadStickman", Pose::Back, Place::OnBody},
                                           PlacedCase{"FrontOnADeadStickman", Pose::Front, Place::OnBody},
                                           PlacedCase{"SideOnADeadStickman", Pose::Side, Place::OnBody},
                                           PlacedCase{"HeadDownOnFloor", Pose::HeadDown, Place::Floor},
                                           PlacedCase{"HeadDownAtAWall", Pose::HeadDown, Place::FeetAtWall},
                                           PlacedCase{"HeadDownInAGap", Pose::HeadDown, Place::Gap}),
                         [](const auto& p) { return std::string(p.param.name); });

// A jump would throw the lying body into the air as it lies: only a stickman that stands may jump.
TEST(BodyGetUpJump, ALyingStickmanDoesNotJumpUntilItStands) {
  BodyWorld w(1, {0, 0, 0}, false);
  ASSERT_TRUE(w.info);
  w.root->transform().SetPosition({0, 0.14f, 0});
  w.root->transform().SetRotation(engine::Quat::Euler(90, 0, 0));
  w.Release();
  w.Run(2);
  w.info->sinceJumped = 10;
  w.info->jumpTick = 1;  // an air jump is left, so only the pose can refuse it
  EXPECT_FALSE(JumpRule::Try(*w.info, *w.movement, JumpRule::OffWall::StraightUp));
  EXPECT_EQ(w.info->sinceJumped, 10) << "a refused jump starts no jump";
  w.Run(90);
  ASSERT_TRUE(stickman_probe::IsUpright(*w.info));
  EXPECT_TRUE(JumpRule::Try(*w.info, *w.movement, JumpRule::OffWall::StraightUp));
  EXPECT_EQ(w.info->sinceJumped, 0);
}

}  // namespace

namespace {

using body_test::AddBox;
using body_test::BodyWorld;

// A part caught inside a wall (a foot that went through it in a tangle) is held there by its joint:
// the limb is drawn stretched across the arena and the stickman cannot stand. The part is put back at
// its joint, and the stickman stands again.
TEST(BodyGetUpTorn, APartCaughtInsideAWallIsPutBackAtItsJointAndTheStickmanStands) {
  struct Case {
    const char* part;
    engine::Vec3 into;  // where the part is put, inside the wall
  };
  for (const Case& c : std::vector<Case>{{"footL", {0, 0.6f, -3.0f}}, {"handR", {0, 1.6f, -3.0f}}}) {
    SCOPED_TRACE(c.part);
    BodyWorld w;
    ASSERT_TRUE(w.info);
    AddBox(w.engine.scene(), "wall", "Ground", {0, 3, -3.5f}, {4, 6, 2});  // z from -4.5 to -2.5
    w.Run(60);
    engine::Rigidbody* part = nullptr;
    for (auto* rb : w.root->GetComponentsInChildren<engine::Rigidbody>())
      if (rb->gameObject()->name == c.part) part = rb;
    ASSERT_TRUE(part) << "the template names its parts";
    part->SetPosition(c.into);
    w.Run(2);
    float worst = 0;
    for (auto* j : w.root->GetComponentsInChildren<engine::ConfigurableJoint>())
      worst = std::max(worst, j->pivotSeparation());
    EXPECT_LT(worst, 0.3f) << "every joint holds its parts together again";
    EXPECT_GT(part->position().z, -2.5f) << "out of the wall";
    w.Run(120);
    EXPECT_TRUE(stickman_probe::IsUpright(*w.info)) << "and it stands";
  }
}


// Pinned under a ledge too low to stand beneath, a stickman crawls out towards the side with open air
// above and stands there; a ledge open on neither side leaves it where it is.
TEST(BodyGetUpPinned, UnderALedgeTooLowToStandItCrawlsOutToTheOpenSide) {
  struct Case {
    const char* name;
    float from, to;   // the ledge along z; the body lies from its feet at z = 0 to its head near 1.8
    float expectWay;  // the way out along z, 0: none
  };
  const Case cases[] = {
      {"open towards -z", -1.0f, 5.0f, -1}, {"open towards +z", -6.2f, 2.4f, 1}, {"closed", -20, 20, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BodyWorld w(1, {0, 0, 0}, false);
    ASSERT_TRUE(w.info);
    // Its underside 1.0 over the floor: lying fits, standing does not.
    body_test::AddBox(w.engine.scene(), "ledge", "Ground", {0, 1.2f, (c.from + c.to) / 2}, {4, 0.4f, c.to - c.from});
    w.root->transform().SetPosition({0, 0.14f, 0});
    w.root->transform().SetRotation(Lying(Pose::Back));
    w.Release();
    w.health->Die(nullptr);
    w.Run(kSlumpSteps);
    w.health->Respawn(100);
    const float startZ = w.info->mainRig->position().z;
    int upAt = -1;
    w.Run(5 * 60, [&](int i) {
      if (upAt < 0 && stickman_probe::IsUpright(*w.info)) upAt = i;
    });
    const float moved = w.info->mainRig->position().z - startZ;
    std::printf("%s: up after %.2f s, moved %.2f along z\n", c.name, upAt / 60.0f, moved);
    if (c.expectWay == 0) {
      EXPECT_LT(std::abs(moved), 1.0f) << "no way out, no crawl";
      continue;
    }
    EXPECT_GE(upAt, 0) << "still down after 5 s";
    EXPECT_GT(moved * c.expectWay, 1.0f) << "it crawled the wrong way or not at all";
  }
}

}  // namespace
