// The transform tree: world and local poses, axes, look rotation, reparenting.
#include <gtest/gtest.h>

#include "engine/app/engine.h"

using namespace engine;

namespace {
void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(TransformTest, WorldPoseComposesDownTheTree) {
  Engine e;
  Transform& p = e.scene().CreateObject("p")->transform();
  Transform& c = e.scene().CreateObject("c", &p)->transform();
  p.SetPosition({1, 2, 3});
  p.SetRotation(Quat::Euler(0, 90, 0));  // local +z now points at world +x
  p.SetLocalScale({2, 2, 2});
  c.SetLocalPosition({0, 0, 1});
  ExpectNear(c.position(), {3, 2, 3});
  ExpectNear(c.forward(), {1, 0, 0});
  ExpectNear(p.InverseTransformPoint(c.position()), {0, 0, 1});

  c.SetPosition({0, 0, 0});
  ExpectNear(c.position(), {0, 0, 0});
  ExpectNear(c.localPosition(), {1.5f, -1, -0.5f});

  // Keeping the world pose when reparenting, or the local one.
  Vec3 before = c.position();
  c.SetParent(nullptr);
  ExpectNear(c.position(), before);
  c.SetParent(&p, false);
  ExpectNear(c.localPosition(), before);
  EXPECT_EQ(p.childCount(), 1);
  EXPECT_EQ(c.GetSiblingIndex(), 0);
  p.SetParent(&c);  // a cycle is refused
  EXPECT_EQ(p.parent(), nullptr);
}

TEST(TransformTest, AxesEulerAndLookRotation) {
  struct Case {
    Vec3 euler;
    Vec3 forward, up, right;
  };
  const std::vector<Case> cases = {
      {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}},
      {{0, 90, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}},
      {{0, 180, 0}, {0, 0, -1}, {0, 1, 0}, {-1, 0, 0}},
      {{-90, 0, 0}, {0, 1, 0}, {0, 0, -1}, {1, 0, 0}},
      {{0, 0, 90}, {0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
  };
  Engine e;
  Transform& t = e.scene().CreateObject("t")->transform();
  for (const Case& c : cases) {
    t.SetEulerAngles(c.euler);
    ExpectNear(t.forward(), c.forward);
    ExpectNear(t.up(), c.up);
    ExpectNear(t.right(), c.right);
    Quat back = Quat::Euler(t.eulerAngles());
    EXPECT_LT(Angle(back, t.rotation()), 0.01f);
    Quat look = Quat::LookRotation(c.forward, c.up);
    EXPECT_LT(Angle(look, t.rotation()), 0.01f);
  }
  t.SetPosition({0, 0, 0});
  t.LookAt({0, 0, -5});
  ExpectNear(t.forward(), {0, 0, -1});
}

TEST(TransformTest, CodeMovesMarkTheSubtreeChanged) {
  Engine e;
  Transform& p = e.scene().CreateObject("p")->transform();
  Transform& c = e.scene().CreateObject("c", &p)->transform();
  p.hasChanged = c.hasChanged = false;
  p.SetPosition({1, 0, 0});
  EXPECT_TRUE(p.hasChanged);
  EXPECT_TRUE(c.hasChanged);
  p.hasChanged = c.hasChanged = false;
  c.SetLocalPosition({0, 1, 0});
  EXPECT_FALSE(p.hasChanged);
  EXPECT_TRUE(c.hasChanged);
}
