// A stickman laid flat on the floor stands up again by itself: the stand force and the feet's ground
// sensing of the template must lift it from lying, not only keep it standing. Lying still, running
// and punching all count, on its back or its front, slightly turned out of the arena plane too.
#include <string>

#include "body_world.h"
#include "combat/aim_helper.h"
#include "combat/character_fighting.h"

namespace {

using body_test::BodyWorld;

constexpr float kGetUpWithin = 1.5f;  // seconds; measured 0.3-0.9 s on the current template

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

}  // namespace
