// Joints on the real solver: a hanging chain holds together, limits hold and have the documented
// sign, the twist-limit spring is a soft limit that can be retuned, a held weapon follows its hand,
// and destroying either side is safe.
#include <cmath>

#include "physics_test_util.h"

using namespace physics_test;

namespace {

// Builds small jointed rigs, steps a real engine and checks what the solver makes of them. One
// helper places a capsule with a body, the other joins its upper end to a body or to the world.
// Links are set at their final positions before the joint is connected, and the tests expect the
// joint to keep that pose. After stepping, they read angles, pivot separation, contacts or joint
// counts. Several loops build a fresh engine for each case, while the twist spring loop keeps one
// joint, so each of its cases starts where the previous one came to rest.
GameObject* MakeLink(Engine& e, const std::string& name, const Vec3& centre, float length, float mass,
                     Transform* parent = nullptr) {
  GameObject* o = e.scene().CreateObject(name, parent);
  o->SetLayer(9);  // links of one chain do not collide with each other
  o->transform().SetPosition(centre);
  auto* c = o->AddComponent<CapsuleCollider>();
  c->SetRadius(0.05f);
  c->SetHeight(length);
  o->AddComponent<Rigidbody>()->SetMass(mass);
  return o;
}

// A joint at the top of `link`, to `to` (nullptr: the world).
ConfigurableJoint* HangFromTop(GameObject* link, float length, Rigidbody* to) {
  auto* j = link->AddComponent<ConfigurableJoint>();
  // The anchor is in the link's own space, so half the length up from the centre is the upper end:
  // y = 0.25 for a link of 0.5.
  j->SetAnchor({0, length / 2, 0});
  j->SetConnectedBody(to);
  return j;
}

TEST_F(PhysicsTest, AHangingChainKeepsItsPivotsTogether) {
  const int n = 6;
  const float len = 0.5f;
  std::vector<GameObject*> links;
  std::vector<ConfigurableJoint*> joints;
  Transform* parent = nullptr;
  for (int i = 0; i < n; ++i) {
    // Centres are 0.5 apart from y = 4.75 down, so link 1 (4.25) has its top at 4.5, exactly where
    // link 0 ends. The pivots therefore start with no gap to close.
    GameObject* l = MakeLink(eng, "link" + std::to_string(i), {0, 5 - len / 2 - len * i, 0}, len, 1, parent);
    // links.back() is still the previous link here, so the push onto links has to come after this
    // line. Link 0 has no previous link and hangs from the world.
    joints.push_back(HangFromTop(l, len, i ? links.back()->GetComponent<Rigidbody>() : nullptr));
    links.push_back(l);
    parent = &l->transform();
  }
  eng.StepFrame();
  EXPECT_EQ(world().jointCount(), n);
  links.back()->GetComponent<Rigidbody>()->SetVelocity({0, 0, 6});  // swing it hard
  float worst = 0;
  for (int f = 0; f < 180; ++f) {
    eng.StepFrame();
    // Takes the largest gap over every joint and every frame, so a chain that comes apart and
    // closes again still fails.
    for (auto* j : joints) worst = std::max(worst, j->pivotSeparation());
  }
  EXPECT_LT(worst, 0.05f);
  Vec3 top = links[0]->transform().TransformPoint({0, len / 2, 0});
  ExpectVecNear(top, {0, 5, 0}, 0.02f);
  EXPECT_EQ(joints[2]->connectedBody(), links[1]->GetComponent<Rigidbody>());
  // Nobody set this anchor: it follows from the starting pose, where the top of link 2 met the
  // lower end of link 1.
  ExpectVecNear(joints[2]->connectedAnchor(), {0, -len / 2, 0}, 1e-4f);
}

TEST_F(PhysicsTest, AngularLimitsHoldAndFollowTheDocumentedSign) {
  struct Case {
    float torqueX;
    float want;  // the limit it is pushed to
  };
  // Angles are this body relative to the connected one (here the world), right-handed about x.
  for (Case c : {Case{+3, 0.5f}, Case{-3, -0.3f}}) {
    SCOPED_TRACE(c.torqueX);
    Engine e;
    // Without gravity nothing pulls the link back to hanging, and the constant torque alone
    // decides which limit it rests on.
    e.physics().SetGravity({});
    GameObject* link = MakeLink(e, "link", {0, 2, 0}, 1, 1);
    auto* j = HangFromTop(link, 1, nullptr);
    j->SetAngularMotion(JointMotion::Limited, JointMotion::Locked, JointMotion::Locked);
    j->SetAngularLimits({-0.3f, 0, 0}, {0.5f, 0, 0});
    link->AddComponent<ConstantForce>()->torque = {c.torqueX, 0, 0};
    float extreme = 0;
    for (int f = 0; f < 120; ++f) {
      e.StepFrame();
      float a = j->angles().x;
      // Keeps the angle of greatest magnitude with its sign. The overshoot allowed below is then
      // 0.6 for the 0.5 limit and 0.4 for the -0.3 limit.
      extreme = std::fabs(a) > std::fabs(extreme) ? a : extreme;
    }
    EXPECT_NEAR(j->angles().x, c.want, 0.05f);
    EXPECT_NEAR(j->angles().y, 0, 0.02f);
    EXPECT_NEAR(j->angles().z, 0, 0.02f);
    EXPECT_LT(std::fabs(extreme), std::fabs(c.want) + 0.1f) << "soft, but not by much";
    // Turning +x swings the lower end towards -z.
    float bottomZ = link->transform().TransformPoint({0, -0.5f, 0}).z;
    // With the pivot at the top and a length of 1, an angle of 0.5 puts the lower end at z =
    // -sin(0.5), about -0.48; -0.3 puts it near +0.30.
    EXPECT_EQ(bottomZ<0, c.want> 0);
  }
}

TEST_F(PhysicsTest, TwistLimitSpringIsASoftLimitBeyondTheFreeRange) {
  world().SetGravity({});
  GameObject* link = MakeLink(eng, "shin", {0, 2, 0}, 1, 1);
  link->GetComponent<Rigidbody>()->SetAngularDrag(0.5f);
  auto* j = HangFromTop(link, 1, nullptr);
  j->SetAngularMotion(JointMotion::Limited, JointMotion::Locked, JointMotion::Locked);
  // These hard stops lie well outside the free range set next, which leaves the spring room to act
  // between 0.2 and 1.5.
  j->SetAngularLimits({-1.5f, 0, 0}, {1.5f, 0, 0});
  j->SetTwistFreeRange(-0.2f, 0.2f);
  j->SetTwistLimitSpring(10, 2);
  auto* push = link->AddComponent<ConstantForce>();
  push->torque = {2, 0, 0};
  struct Case {
    float spring, damper, torque;
  };
  // At rest the spring balances the push: k * (angle - 0.2) = torque.
  const std::vector<Case> cases = {{10, 2, 2}, {40, 4, 2}, {40, 4, -4}, {0, 0, 0.5f}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.spring);
    j->SetTwistLimitSpring(c.spring, c.damper);
    push->torque = {c.torque, 0, 0};
    // The formula holds only at rest, so the link gets 300 frames to settle before its angle is
    // read.
    Frames(eng, 300);
    // Worked through: 0.2 + 2/10 = 0.4, 0.2 + 2/40 = 0.25, -0.2 - 4/40 = -0.3, and 1.5 when the
    // spring is 0.
    float want = c.spring > 0 ? (c.torque > 0 ? 0.2f : -0.2f) + c.torque / c.spring : 1.5f;
    EXPECT_NEAR(j->angles().x, want, 0.03f);
  }
}

TEST_F(PhysicsTest, AWeaponJointMadeAtRunTimeFollowsTheHandAndSpinsFreely) {
  GameObject* hand = MakeSphere(eng, "hand", {0, 2, 0}, 0.05f, 0.5f);
  Rigidbody* handRb = hand->GetComponent<Rigidbody>();
  handRb->SetIsKinematic(true);
  GameObject* weapon = MakeBox(eng, "sword", {0, 1.6f, 0}, {0.1f, 0.8f, 0.1f}, 1, 3);
  Frames(eng, 5);  // the sword falls a little before it is caught

  auto* j = weapon->AddComponent<ConfigurableJoint>();
  j->SetLinearMotion(JointMotion::Locked, JointMotion::Locked, JointMotion::Locked);
  j->SetAngularMotion(JointMotion::Free, JointMotion::Free, JointMotion::Free);
  j->SetAnchor({0, 0.4f, 0});  // the hilt, in the sword's own space
  j->SetConnectedBody(handRb);
  EXPECT_TRUE(j->isConnected());
  EXPECT_EQ(world().jointCount(), 1);
  // The fall has left the hilt a little below the hand. The joint is expected to keep this gap
  // rather than snap it shut, so the final position is compared with it.
  Vec3 offset = weapon->transform().TransformPoint({0, 0.4f, 0}) - hand->transform().position();

  Rigidbody* sword = weapon->GetComponent<Rigidbody>();
  // The spin is about the blade's long axis, which passes through the hilt, so the locked pivot
  // has no reason to resist it.
  sword->SetAngularVelocity({0, 5, 0});
  Frames(eng, 10);
  EXPECT_GT(sword->angularVelocity().y, 4.9f) << "free angular motion does not brake a spin";
  sword->SetAngularVelocity({});

  for (int f = 0; f < 60; ++f) {
    // Sixty steps of 1/60 carry the hand one unit along z.
    hand->transform().Translate({0, 0, 1.0f / 60});
    eng.StepFrame();
    EXPECT_LT(j->pivotSeparation(), 0.03f);
  }
  ExpectVecNear(weapon->transform().TransformPoint({0, 0.4f, 0}) - hand->transform().position(), offset, 0.03f);
  EXPECT_GT(Angle(weapon->transform().up(), Vec3::Up()), 5.0f) << "it swings behind the moving hand";
}

TEST_F(PhysicsTest, JointedBodiesDoNotCollideUnlessAskedTo) {
  for (bool enable : {false, true}) {
    SCOPED_TRACE(enable);
    Engine e;
    e.physics().SetGravity({});
    GameObject* a = MakeBox(e, "a", {0, 0, 0}, {1, 1, 1}, 1);
    GameObject* b = MakeBox(e, "b", {0.9f, 0, 0}, {1, 1, 1}, 1);  // overlapping
    auto* log = b->AddComponent<ContactLog>();
    auto* j = b->AddComponent<ConfigurableJoint>();
    // Free linear motion lets the boxes be pushed apart, so the joint itself does not hide the
    // effect of the collision flag.
    j->SetLinearMotion(JointMotion::Free, JointMotion::Free, JointMotion::Free);
    j->SetEnableCollision(enable);
    j->SetConnectedBody(a->GetComponent<Rigidbody>());
    Frames(e, 10);
    EXPECT_EQ(log->Count('B') > 0, enable);
  }
}

TEST_F(PhysicsTest, DestroyingEitherSideOfAJointIsSafe) {
  struct Case {
    const char* what;
    bool jointSurvives;
  };
  const std::vector<Case> cases = {
      {"upper object", false}, {"lower object", false}, {"upper body", false},
      {"lower body", false},   {"the joint", false},    {"upper deactivated", true},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    Engine e;
    GameObject* upper = MakeLink(e, "upper", {0, 3, 0}, 1, 1);
    upper->GetComponent<Rigidbody>()->SetIsKinematic(true);
    // Made without a parent, so destroying or deactivating the upper object does not take this one
    // along in the hierarchy.
    GameObject* lower = MakeLink(e, "lower", {0, 2, 0}, 1, 1);
    auto* j = HangFromTop(lower, 1, upper->GetComponent<Rigidbody>());
    Ref<ConfigurableJoint> joint(j);
    Frames(e, 5);
    // One joint must exist first, or the count of zero after the change would prove nothing.
    ASSERT_EQ(e.physics().jointCount(), 1);
    std::string w = c.what;
    if (w == "upper object") e.scene().Destroy(upper);
    if (w == "lower object") e.scene().Destroy(lower);
    if (w == "upper body") e.scene().Destroy(upper->GetComponent<Rigidbody>());
    if (w == "lower body") e.scene().Destroy(lower->GetComponent<Rigidbody>());
    if (w == "the joint") e.scene().Destroy(j);
    if (w == "upper deactivated") upper->SetActive(false);
    Frames(e, 30);
    EXPECT_EQ(e.physics().jointCount(), 0);
    EXPECT_EQ(static_cast<bool>(joint), c.jointSurvives);
    // In these two cases there is no lower body left to fall.
    if (w != "lower object" && w != "lower body") {
      Ref<GameObject> lo(e.scene().Find("lower"));
      ASSERT_TRUE(lo);
      ASSERT_NE(lo->GetComponent<Rigidbody>(), nullptr);
      EXPECT_LT(lo->transform().position().y, 1.2f) << "falls freely once let go";
    }
    if (c.jointSurvives) {
      upper->SetActive(true);
      Frames(e, 1);
      EXPECT_TRUE(joint->isConnected()) << "comes back with its body";
    }
  }
}

}  // namespace
