// The aim of the real stickman template: its direction, and the two ways of placing its target.
#include <cmath>
#include <limits>
#include <vector>

#include "fighting_world.h"

namespace {

using body_test::BodyWorld;

void ExpectNear(engine::Vec3 got, engine::Vec3 want, float tol = 1e-4f) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.z, want.z, tol);
}

TEST(Aim, ValueIsTheUnitDirectionFromTheHelperToItsTarget) {
  BodyWorld w;
  auto a = fighting_test::Wrap(w.root);
  ASSERT_TRUE(a);
  ASSERT_TRUE(a.aim->aimTarget && a.aim->aimPosition);
  w.Run(20);
  const engine::Vec3 from = a.aim->transform().position();
  const engine::Vec3 to = from + engine::Vec3{0, 3, -4};
  a.aim->TargetAim(to);
  ExpectNear(a.aim->aimTarget->transform().position(), to);
  ExpectNear(a.aim->Value(), {0, 0.6f, -0.8f});
  // Measured from the helper itself, not from the weapon pivot beside it.
  EXPECT_GT(engine::Distance(a.aim->aimPosition->transform().position(), from), 0.01f);

  // A point that is no point leaves the aim alone.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  a.aim->TargetAim({nan, 0, 0});
  a.aim->TargetAim({0, std::numeric_limits<float>::infinity(), 0});
  ExpectNear(a.aim->aimTarget->transform().position(), to);
  a.aim->TargetAim(from);
  ExpectNear(a.aim->Value(), {});  // no direction with the target on the helper
}

TEST(Aim, TheStickPlacesTheTargetOnACircleOfTheAimAccuracy) {
  BodyWorld w;
  auto a = fighting_test::Wrap(w.root);
  ASSERT_TRUE(a);
  const float r = a.aim->aimAccuracy;
  ASSERT_GT(r, 0);
  struct Case {
    engine::Vec2 stick;
    engine::Vec3 local;  // expected local position of the target
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<Case> cases = {
      {{1, 0}, {0, 0, -r}},    // right on screen is -z
      {{0, 0.2f}, {0, r, 0}},  // any tilt reaches the full radius
      {{-3, 4}, {0, 0.8f * r, 0.6f * r}},
      {{0, 0}, {0, 0.8f * r, 0.6f * r}},  // centred: stays
      {{nan, 1}, {0, 0.8f * r, 0.6f * r}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "stick " << c.stick.x << ", " << c.stick.y);
    a.aim->JoystickAim(c.stick);
    ExpectNear(a.aim->aimTarget->transform().localPosition(), c.local);
  }
}

}  // namespace
