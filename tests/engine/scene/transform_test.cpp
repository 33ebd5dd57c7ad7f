// The transform tree: world and local poses, axes, look rotation, reparenting.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/app/engine.h"

using namespace engine;

namespace {
// Compares by component with a tolerance, since rotating in floats does not give round numbers
// exactly.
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
  // The child's local (0,0,1) is scaled to (0,0,2), turned to (2,0,0) and added to (1,2,3).
  ExpectNear(c.position(), {3, 2, 3});
  ExpectNear(c.forward(), {1, 0, 0});
  ExpectNear(p.InverseTransformPoint(c.position()), {0, 0, 1});

  c.SetPosition({0, 0, 0});
  ExpectNear(c.position(), {0, 0, 0});
  // The way back down: the offset from the parent is (-1,-2,-3), undoing the turn gives (3,-2,-1),
  // and halving it for the scale gives the local position.
  ExpectNear(c.localPosition(), {1.5f, -1, -0.5f});

  // Keeping the world pose when reparenting, or the local one.
  Vec3 before = c.position();
  // By default SetParent keeps the world pose. With no parent, the local position then equals the
  // world position.
  c.SetParent(nullptr);
  ExpectNear(c.position(), before);
  // Passing false keeps the local numbers instead, so the child moves in the world along with its
  // new parent.
  c.SetParent(&p, false);
  ExpectNear(c.localPosition(), before);
  EXPECT_EQ(p.childCount(), 1);
  EXPECT_EQ(c.GetSiblingIndex(), 0);
  // p is already the parent of c, so accepting this would leave both in a loop with no root. The
  // call leaves p where it was.
  p.SetParent(&c);  // a cycle is refused
  EXPECT_EQ(p.parent(), nullptr);
}

TEST(TransformTest, AxesEulerAndLookRotation) {
  struct Case {
    Vec3 euler;
    Vec3 forward, up, right;
  };
  const std::vector<Case> cases = {
      {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}},     {{0, 90, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}},
      {{0, 180, 0}, {0, 0, -1}, {0, 1, 0}, {-1, 0, 0}}, {{-90, 0, 0}, {0, 1, 0}, {0, 0, -1}, {1, 0, 0}},
      {{0, 0, 90}, {0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
  };
  Engine e;
  Transform& t = e.scene().CreateObject("t")->transform();
  for (const Case& c : cases) {
    t.SetEulerAngles(c.euler);
    ExpectNear(t.forward(), c.forward);
    ExpectNear(t.up(), c.up);
    ExpectNear(t.right(), c.right);
    // The angles read back may differ from those set, since several triples describe one rotation,
    // above all at a pitch of -90. So the rotations are compared, not the numbers.
    Quat back = Quat::Euler(t.eulerAngles());
    EXPECT_LT(Angle(back, t.rotation()), 0.01f);
    // Forward and up together fix a rotation, so building one from the expected axes must give the
    // same result as the angles.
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
  // The flags stay set until code clears them, so they are reset before each move to show what
  // that move alone does.
  p.hasChanged = c.hasChanged = false;
  p.SetPosition({1, 0, 0});
  EXPECT_TRUE(p.hasChanged);
  EXPECT_TRUE(c.hasChanged);
  p.hasChanged = c.hasChanged = false;
  // The mark travels down the tree and not up: moving the child leaves its parent unmarked.
  c.SetLocalPosition({0, 1, 0});
  EXPECT_FALSE(p.hasChanged);
  EXPECT_TRUE(c.hasChanged);
}

// The world pose is kept between reads. After any change anywhere above or at a transform, every
// transform must read exactly what a walk up its parents gives (the same numbers, to the bit, or a
// seeded run would change).
namespace {
struct Pose {
  Vec3 position;
  Quat rotation;
  Vec3 scale;
};
// Works out the pose from local values alone, going up to the root first and composing on the way
// back, so it does not depend on any kept world pose. The parent's scale is applied to the local
// position before its rotation. The order of operations matters, because the results are compared
// exactly.
Pose WalkedPose(const Transform& t) {
  if (!t.parent()) return {t.localPosition(), t.localRotation(), t.localScale()};
  Pose p = WalkedPose(*t.parent());
  return {p.position + p.rotation * Scale(p.scale, t.localPosition()), p.rotation * t.localRotation(),
          Scale(p.scale, t.localScale())};
}
}  // namespace

TEST(TransformTest, KeptWorldPosesNeverGoStale) {
  struct Tree {
    Transform *a, *b, *c, *d, *other;  // a > b > c > d; other is a second root
  };
  struct Case {
    const char* what;
    std::function<void(Tree&)> change;
  };
  // The changes cover the root, the middle and the parent of the leaf, through local and world
  // setters, and then moves to another parent. Each one must reach the poses of everything below
  // it.
  const std::vector<Case> cases = {
      {"root local position",
       [](Tree& t) {
         t.a->SetLocalPosition({1, -2, 3});
       }},
      {"root local rotation", [](Tree& t) { t.a->SetLocalRotation(Quat::Euler(10, 20, 30)); }},
      {"root local scale",
       [](Tree& t) {
         t.a->SetLocalScale({2, 2, 2});
       }},
      {"middle world position",
       [](Tree& t) {
         t.b->SetPosition({4, 5, 6});
       }},
      {"middle world rotation", [](Tree& t) { t.b->SetRotation(Quat::Euler(0, 45, 0)); }},
      {"middle pose at once",
       [](Tree& t) {
         t.b->SetPositionAndRotation({1, 1, 1}, Quat::Euler(5, 0, 5));
       }},
      {"middle local pose at once",
       [](Tree& t) {
         t.b->SetLocalPositionAndRotation({0, 2, 0}, Quat::Euler(0, 0, 90));
       }},
      {"middle euler angles",
       [](Tree& t) {
         t.b->SetEulerAngles({30, 0, 0});
       }},
      {"middle translated",
       [](Tree& t) {
         t.b->Translate({0, 0, -3});
       }},
      {"middle looks at",
       [](Tree& t) {
         t.b->LookAt({10, 0, 10});
       }},
      {"leaf's parent only",
       [](Tree& t) {
         t.c->SetLocalPosition({0.5f, 0, 0});
       }},
      {"middle under the other root, world kept", [](Tree& t) { t.b->SetParent(t.other); }},
      {"middle under the other root, local kept", [](Tree& t) { t.b->SetParent(t.other, false); }},
      {"leaf's parent to the top", [](Tree& t) { t.c->SetParent(nullptr, false); }},
      {"other root under the leaf", [](Tree& t) { t.other->SetParent(t.d, false); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // A new engine and tree for each case, so that one change cannot hide or add to another.
    Engine e;
    Scene& s = e.scene();
    Tree t;
    t.a = &s.CreateObject("a")->transform();
    t.b = &s.CreateObject("b", t.a)->transform();
    t.c = &s.CreateObject("c", t.b)->transform();
    t.d = &s.CreateObject("d", t.c)->transform();
    t.other = &s.CreateObject("other")->transform();
    // The objects get poses that are not identity, so a pose left over from before the change
    // would show up as different numbers.
    t.a->SetPositionAndRotation({1, 2, 3}, Quat::Euler(0, 30, 0));
    t.a->SetLocalScale({1.5f, 1.5f, 1.5f});
    t.b->SetLocalPositionAndRotation({0, 1, 0}, Quat::Euler(20, 0, 0));
    t.c->SetLocalPosition({0, 0, 1});
    t.d->SetLocalPositionAndRotation({0.2f, 0, 0}, Quat::Euler(0, 0, 40));
    t.other->SetPositionAndRotation({-5, 0, 2}, Quat::Euler(0, -60, 0));
    t.other->SetLocalScale({0.5f, 0.5f, 0.5f});
    std::vector<Transform*> all = {t.a, t.b, t.c, t.d, t.other};
    // Without these reads the first read would come after the change and be worked out fresh, and
    // a stale pose could not be noticed.
    for (Transform* x : all) x->position();  // every pose kept before the change
    k.change(t);
    // Also checks the transforms that the change should not have touched.
    for (Transform* x : all) {
      SCOPED_TRACE(x->gameObject()->name);
      Pose want = WalkedPose(*x);
      // Exact comparison is intended here, unlike ExpectNear above: a difference in the last bit
      // counts as a failure.
      EXPECT_EQ(x->position(), want.position);
      EXPECT_EQ(x->rotation(), want.rotation);
      EXPECT_EQ(x->lossyScale(), want.scale);
      // Scales, then rotates, then moves, the same order WalkedPose uses for a child's position,
      // so that the result can match to the bit.
      EXPECT_EQ(x->TransformPoint({1, 2, 3}), want.position + want.rotation * Scale(want.scale, {1, 2, 3}));
    }
  }
}
