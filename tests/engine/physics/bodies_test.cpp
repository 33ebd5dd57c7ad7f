// Bodies and their transforms: teleports by code, write-back through a hierarchy, kinematic switches,
// leaving and rejoining the world, compound shapes, continuous collision detection.
#include <cmath>

#include "physics_test_util.h"

using namespace physics_test;

namespace {

TEST_F(PhysicsTest, MovingATransformByCodeTeleportsItsBodyAndKeepsTheVelocity) {
  world().SetGravity({});
  GameObject* o = MakeSphere(eng, "ball", {0, 0, 0}, 0.5f, 1);
  Rigidbody* rb = o->GetComponent<Rigidbody>();
  rb->SetDrag(0);
  rb->SetVelocity({1, 0, 0});
  Frames(eng, 3);
  o->transform().SetPosition({10, 5, 0});
  EXPECT_NEAR(rb->position().x, 10, 1e-5f) << "reads the moved transform before the step";
  eng.StepFrame();
  ExpectVecNear(rb->position(), {10 + kDt, 5, 0}, 1e-4f);
  ExpectVecNear(rb->velocity(), {1, 0, 0}, 1e-5f);
  ExpectVecNear(o->transform().position(), rb->position(), 1e-5f);
}

// A ragdoll-like tree: a root with no body, bodies below it, a plain object between two bodies, the
// root turned and scaled. The write-back must keep every transform on its body.
class Hierarchy : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    MakeFloor(eng, 0);
    root = eng.scene().CreateObject("root");
    root->transform().SetPosition({1, 0, 2});
    root->transform().SetRotation(Quat::Euler(0, 30, 0));
    root->transform().SetLocalScale({2, 2, 2});
    hip = MakeBox(eng, "hip", {1, 1.5f, 2}, {0.3f, 0.2f, 0.3f}, 10, 9, &root->transform());
    GameObject* pivot = eng.scene().CreateObject("pivot", &hip->transform());
    pivot->transform().SetLocalPosition({0, 0.2f, 0});
    torso = MakeBox(eng, "torso", {1, 2.5f, 2}, {0.3f, 0.4f, 0.2f}, 20, 9, &pivot->transform());
    hand = MakeSphere(eng, "hand", {1.5f, 2.5f, 2}, 0.05f, 1, 9, &torso->transform());
    bodies = {hip, torso, hand};
  }
  void ExpectTransformsOnBodies() {
    for (GameObject* o : bodies) {
      Rigidbody* rb = o->GetComponent<Rigidbody>();
      ExpectVecNear(o->transform().position(), rb->position(), 2e-4f, o->name.c_str());
      // Degrees; float acos cannot resolve much below 0.1 of one.
      EXPECT_LT(Angle(o->transform().rotation(), rb->rotation()), 0.2f) << o->name;
      EXPECT_FALSE(o->transform().hasChanged) << o->name;
    }
  }
  GameObject* root = nullptr;
  GameObject *hip = nullptr, *torso = nullptr, *hand = nullptr;
  std::vector<GameObject*> bodies;
};

TEST_F(Hierarchy, EveryBodyWritesItsPoseBackThroughItsParents) {
  hip->GetComponent<Rigidbody>()->SetAngularVelocity({1, 2, 0.5f});
  torso->GetComponent<Rigidbody>()->SetVelocity({0, 0, 3});
  for (int i = 0; i < 90; ++i) {
    eng.StepFrame();
    if (i % 30 == 29) ExpectTransformsOnBodies();
  }
  EXPECT_LT(hip->transform().position().y, 1.0f) << "fell";
}

TEST_F(Hierarchy, MovingTheRootTeleportsEveryBodyBelowIt) {
  Frames(eng, 5);
  std::vector<Vec3> before;
  for (GameObject* o : bodies) before.push_back(o->transform().position());
  root->transform().Translate({0, 10, -4});
  eng.StepFrame();
  for (size_t i = 0; i < bodies.size(); ++i) {
    SCOPED_TRACE(bodies[i]->name);
    Vec3 moved = bodies[i]->GetComponent<Rigidbody>()->position() - before[i];
    // One step of falling on top of the jump.
    EXPECT_NEAR(moved.x, 0, 0.05f);
    EXPECT_NEAR(moved.y, 10, 0.1f);
    EXPECT_NEAR(moved.z, -4, 0.05f);
  }
  ExpectTransformsOnBodies();
}

TEST_F(PhysicsTest, KinematicRoundTripKeepsWorkingAndKeepsItsContact) {
  MakeFloor(eng, 0)->AddComponent<ContactLog>();
  GameObject* box = MakeBox(eng, "box", {0, 0.6f, 0}, {1, 1, 1}, 1);
  auto* log = box->AddComponent<ContactLog>();
  Rigidbody* rb = box->GetComponent<Rigidbody>();
  Frames(eng, 60);
  ASSERT_NEAR(rb->position().y, 0.5f, 0.02f);
  ASSERT_EQ(log->Count('B'), 1);

  rb->SetIsKinematic(true);
  Frames(eng, 30);
  EXPECT_NEAR(rb->position().y, 0.5f, 0.02f) << "no gravity for a kinematic body";
  // Moved by its transform; its velocity follows from the motion.
  for (int i = 0; i < 10; ++i) {
    box->transform().Translate({0.05f, 0, 0});
    eng.StepFrame();
  }
  EXPECT_NEAR(rb->position().x, 0.5f, 1e-4f);
  EXPECT_NEAR(rb->velocity().x, 0.05f / kDt, 0.05f);
  EXPECT_EQ(log->Count('E'), 0) << "the contact lasts through the switch";

  rb->SetIsKinematic(false);
  ExpectVecNear(rb->velocity(), {}, 1e-6f, "released at rest");
  Frames(eng, 30);
  EXPECT_NEAR(rb->position().y, 0.5f, 0.02f) << "rests again";
  EXPECT_EQ(log->Count('E'), 0);
  EXPECT_EQ(log->Count('B'), 1);
  box->transform().SetPosition({0, 3, 0});
  Frames(eng, 90);
  EXPECT_NEAR(rb->position().y, 0.5f, 0.02f) << "falls and lands once dynamic again";
  EXPECT_EQ(log->Count('E'), 1);
  EXPECT_EQ(log->Count('B'), 2);
}

TEST_F(PhysicsTest, AHeldBodyPlacedElsewhereIsReleasedAtRest) {
  MakeFloor(eng, 0);
  GameObject* box = MakeBox(eng, "box", {0, 0.5f, 0}, {1, 1, 1}, 1);
  Rigidbody* rb = box->GetComponent<Rigidbody>();
  rb->SetIsKinematic(true);
  Frames(eng, 5);
  // One big jump in one step, as a spawn or a wave change places a frozen stickman.
  box->transform().SetPosition({0, 0.5f, 12});
  eng.StepFrame();
  rb->SetIsKinematic(false);
  Frames(eng, 30);
  EXPECT_NEAR(rb->position().z, 12, 0.01f);
  EXPECT_LT(rb->velocity().Length(), 0.1f);
}

TEST_F(PhysicsTest, AKinematicBodyPushesDynamicOnes) {
  world().SetGravity({});
  GameObject* paddle = MakeBox(eng, "paddle", {0, 0, 0}, {1, 1, 1}, 1);
  paddle->GetComponent<Rigidbody>()->SetIsKinematic(true);
  GameObject* ball = MakeSphere(eng, "ball", {1.2f, 0, 0}, 0.25f, 1);
  eng.StepFrame();
  for (int i = 0; i < 20; ++i) {
    paddle->transform().Translate({0.05f, 0, 0});
    eng.StepFrame();
  }
  EXPECT_GT(ball->GetComponent<Rigidbody>()->position().x, 1.5f);
  EXPECT_GT(ball->GetComponent<Rigidbody>()->velocity().x, 1.0f);
}

TEST_F(PhysicsTest, InactiveOrDisabledBodiesLeaveTheWorldAndComeBackAtTheirTransform) {
  MakeFloor(eng, 0);
  GameObject* box = MakeBox(eng, "box", {0, 0.5f, 0}, {1, 1, 1}, 1);
  Rigidbody* rb = box->GetComponent<Rigidbody>();
  eng.StepFrame();
  EXPECT_EQ(world().bodyCount(), 1);
  EXPECT_EQ(world().staticCount(), 1);
  struct Case {
    const char* how;
    std::function<void(bool)> set;
  };
  const std::vector<Case> cases = {
      {"object", [&](bool on) { box->SetActive(on); }},
      {"component", [&](bool on) { rb->SetEnabled(on); }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.how);
    c.set(false);
    EXPECT_FALSE(rb->inWorld());
    EXPECT_EQ(world().bodyCount(), 0);
    Frames(eng, 10);
    box->transform().SetPosition({3, 2, 0});
    c.set(true);
    EXPECT_TRUE(rb->inWorld());
    ExpectVecNear(rb->position(), {3, 2, 0}, 1e-5f);
    Frames(eng, 60);
    EXPECT_NEAR(rb->position().y, 0.5f, 0.02f) << "and lands on the floor again";
    box->transform().SetPosition({0, 0.5f, 0});
  }
}

TEST_F(PhysicsTest, DisabledColliderStopsColliding) {
  GameObject* floor = MakeFloor(eng, 0);
  GameObject* box = MakeBox(eng, "box", {0, 0.5f, 0}, {1, 1, 1}, 1);
  Frames(eng, 10);
  floor->GetComponent<BoxCollider>()->SetEnabled(false);
  EXPECT_EQ(world().staticCount(), 0);
  Frames(eng, 60);
  EXPECT_LT(box->transform().position().y, -1);
}

TEST_F(PhysicsTest, ChildCollidersMakeOneCompoundBody) {
  MakeFloor(eng, 0)->AddComponent<ContactLog>();
  // A dumbbell: the body on the parent, two equal balls on child objects, one bigger box below.
  GameObject* bell = eng.scene().CreateObject("bell");
  bell->transform().SetPosition({0, 2, 0});
  auto* parentLog = bell->AddComponent<ContactLog>();
  GameObject* left = MakeSphere(eng, "left", {-1, 2, 0}, 0.25f, 0, 0, &bell->transform());
  GameObject* right = MakeSphere(eng, "right", {1, 2, 0}, 0.25f, 0, 0, &bell->transform());
  auto* rightLog = right->AddComponent<ContactLog>();
  Rigidbody* rb = bell->AddComponent<Rigidbody>();
  rb->SetMass(2);
  EXPECT_EQ(left->GetComponent<Collider>()->attachedRigidbody(), rb);
  EXPECT_EQ(right->GetComponent<Collider>()->attachedRigidbody(), rb);
  EXPECT_EQ(world().staticCount(), 1) << "only the floor is static";
  ExpectVecNear(rb->worldCenterOfMass(), {0, 2, 0}, 1e-4f);
  // Moments of two point-like balls 1 m out: about y and z ~ 2 * (1 kg * 1 m^2).
  EXPECT_NEAR(rb->inertiaTensor().y, 2.0f, 0.1f);
  EXPECT_LT(rb->inertiaTensor().x, 0.1f);

  auto hit = world().Raycast({1, 5, 0}, Vec3::Down());
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider.get(), right->GetComponent<Collider>());
  EXPECT_EQ(hit->rigidbody.get(), rb);

  Frames(eng, 90);
  EXPECT_NEAR(bell->transform().position().y, 0.25f, 0.02f) << "rests on both balls";
  EXPECT_NEAR(right->transform().position().x, 1, 0.02f);
  EXPECT_GE(rightLog->Count('B'), 1) << "the child collider's object hears its contact";
  EXPECT_GE(parentLog->Count('B'), 2) << "the body's object hears both children";

  // Taking the body away leaves the balls as static geometry where they are.
  eng.scene().Destroy(rb);
  eng.StepFrame();
  EXPECT_EQ(right->GetComponent<Collider>()->attachedRigidbody(), nullptr);
  EXPECT_EQ(world().staticCount(), 3);
}

TEST_F(PhysicsTest, ContinuousDetectionStopsASmallFastBodyAtAThinWall) {
  struct Case {
    CollisionDetectionMode mode;
    bool stopped;
  };
  // 100 units/s is 1.67 units a step: far more than the wall's 0.1 or the ball's 0.1 diameter.
  for (Case c : {Case{CollisionDetectionMode::Continuous, true}, Case{CollisionDetectionMode::Discrete, false}}) {
    SCOPED_TRACE(c.stopped ? "continuous" : "discrete");
    Engine e;
    e.physics().SetGravity({});
    MakeBox(e, "wall", {5.05f, 0, 0}, {0.1f, 2, 2}, 0);
    // Started so that no step ends inside the wall.
    GameObject* bullet = MakeSphere(e, "bullet", {0.5f, 0, 0}, 0.05f, 0.1f);
    Rigidbody* rb = bullet->GetComponent<Rigidbody>();
    rb->SetCollisionDetectionMode(c.mode);
    rb->SetVelocity({100, 0, 0});
    Frames(e, 10);
    if (c.stopped)
      EXPECT_LT(rb->position().x, 5.0f);
    else
      EXPECT_GT(rb->position().x, 5.1f);
  }
}

// A body is swept only once a step carries it well past its own half-size; every step left unswept
// must still end on the near side of the thinnest floor an arena has (0.25 thick), at any speed a body
// reaches (58 units/s at most), for sizes from a foot to a grenade.
TEST_F(PhysicsTest, NoContinuousBodyDropsThroughTheThinnestFloor) {
  constexpr float kThinnest = 0.25f;
  for (float radius : {0.04f, 0.07f, 0.12f, 0.18f}) {
    for (float speed = 1; speed <= 58; speed += 0.5f) {
      SCOPED_TRACE(testing::Message() << "radius " << radius << " at " << speed << " units/s");
      Engine e;
      e.physics().SetGravity({});
      MakeBox(e, "bridge", {0, -kThinnest / 2, 0}, {4, kThinnest, 4}, 0);
      // Just too far above it for a contact, so the first step goes as far into it as the speed takes it.
      GameObject* ball = MakeSphere(e, "ball", {0, radius + 0.03f, 0}, radius, 1);
      Rigidbody* rb = ball->GetComponent<Rigidbody>();
      rb->SetCollisionDetectionMode(CollisionDetectionMode::Continuous);
      rb->SetVelocity({0, -speed, 0});
      // Whatever went in is pushed back out on top, never out below.
      Frames(e, 30);
      EXPECT_GT(rb->position().y, 0.0f);
    }
  }
}

// A limb is swept as soon as a step carries it past its own half-size: a thin body that went further
// unswept would end a step inside another limb, past its middle, and be pushed out on the far side,
// the two hooked through each other. The other limb here is a fixed bar of a limb's thickness.
TEST_F(PhysicsTest, NoContinuousLimbPassesThroughAnotherLimb) {
  constexpr float kLimbHalf = 0.04f;
  for (float radius : {0.04f, 0.055f, 0.065f}) {
    for (float speed = 1; speed <= 58; speed += 0.5f) {
      SCOPED_TRACE(testing::Message() << "radius " << radius << " at " << speed << " units/s");
      Engine e;
      e.physics().SetGravity({});
      MakeBox(e, "limb", {0, 0, 0}, {4, 2 * kLimbHalf, 4}, 0);
      GameObject* ball = MakeSphere(e, "ball", {0, kLimbHalf + radius + 0.03f, 0}, radius, 1);
      Rigidbody* rb = ball->GetComponent<Rigidbody>();
      rb->SetCollisionDetectionMode(CollisionDetectionMode::Continuous);
      rb->SetVelocity({0, -speed, 0});
      Frames(e, 30);
      EXPECT_GT(rb->position().y, 0.0f);
    }
  }
}

// Fast bodies that fly free, hit a thin wall, a floor and one another:
// leaving out the sweeps of the ones with nothing near must leave every pose bit for bit as it was.
TEST_F(PhysicsTest, SkippedSweepsChangeNoPose) {
  auto run = [](bool skip, int64_t* skipped) {
    Engine e;
    e.physics().SetSkipIdleSweeps(skip);
    MakeFloor(e, 0);
    MakeBox(e, "wall", {6, 2, 0}, {0.1f, 4, 4}, 0);
    std::vector<Rigidbody*> bodies;
    // A heavy ball that moves first in a step, from well past a small one's way into it: the small
    // one's sweep, later in the same pass, must still meet it.
    GameObject* heavy = MakeSphere(e, "heavy", {1.35f, 10, 15}, 0.1f, 5);
    heavy->GetComponent<Rigidbody>()->SetVelocity({-60, 0, 0});
    bodies.push_back(heavy->GetComponent<Rigidbody>());
    GameObject* ball = MakeSphere(e, "ball", {0, 10, 15}, 0.05f, 0.1f);
    ball->GetComponent<Rigidbody>()->SetCollisionDetectionMode(CollisionDetectionMode::Continuous);
    ball->GetComponent<Rigidbody>()->SetVelocity({40, 0, 0});
    bodies.push_back(ball->GetComponent<Rigidbody>());
    for (int i = 0; i < 12; ++i) {
      const float fi = static_cast<float>(i);
      GameObject* o = i % 3 == 2 ? MakeBox(e, "box", {-4 + fi * 0.7f, 1 + 0.3f * fi, 0.2f * fi}, {0.1f, 0.3f, 0.1f}, 1)
                                 : MakeSphere(e, "ball", {-4 + fi * 0.7f, 1 + 0.3f * fi, 0.2f * fi}, 0.05f, 0.1f);
      Rigidbody* rb = o->GetComponent<Rigidbody>();
      rb->SetCollisionDetectionMode(CollisionDetectionMode::Continuous);
      // Some at the wall, some at one another, some down at the floor.
      rb->SetVelocity({i % 2 ? 40.0f : -25.0f, i % 4 == 0 ? -30.0f : 5.0f, i % 3 ? 10.0f : -10.0f});
      rb->SetAngularVelocity({0, 0, 20});
      bodies.push_back(rb);
    }
    std::vector<Vec3> trace;
    for (int f = 0; f < 120; ++f) {
      e.StepFrame();
      for (Rigidbody* rb : bodies) {
        trace.push_back(rb->position());
        trace.push_back(rb->velocity());
      }
    }
    *skipped = e.physics().sweepsSkipped();
    return trace;
  };
  int64_t skippedOn = 0, skippedOff = 0;
  const std::vector<Vec3> on = run(true, &skippedOn);
  const std::vector<Vec3> off = run(false, &skippedOff);
  EXPECT_GT(skippedOn, 0) << "the scene has sweeps to leave out";
  EXPECT_EQ(skippedOff, 0);
  ASSERT_EQ(on.size(), off.size());
  for (size_t i = 0; i < on.size(); ++i) {
    ASSERT_EQ(on[i].x, off[i].x) << "at " << i;
    ASSERT_EQ(on[i].y, off[i].y) << "at " << i;
    ASSERT_EQ(on[i].z, off[i].z) << "at " << i;
  }
}

TEST_F(PhysicsTest, ScaleAppliesToShapes) {
  MakeFloor(eng, 0);
  GameObject* box = MakeBox(eng, "big", {0, 3, 0}, {1, 1, 1}, 1);
  box->transform().SetLocalScale({2, 3, 2});
  GameObject* cap = eng.scene().CreateObject("capsule");
  cap->transform().SetPosition({5, 3, 0});
  auto* c = cap->AddComponent<CapsuleCollider>();
  c->SetRadius(0.25f);
  c->SetHeight(1);
  c->SetDirection(1);
  cap->AddComponent<Rigidbody>()->SetConstraints(RigidbodyConstraints::FreezeRotation);
  Frames(eng, 120);
  EXPECT_NEAR(box->transform().position().y, 1.5f, 0.03f);
  EXPECT_NEAR(cap->transform().position().y, 0.5f, 0.03f) << "height is the total length, caps included";
  c->SetDirection(0);  // lying down now
  Frames(eng, 60);
  EXPECT_NEAR(cap->transform().position().y, 0.25f, 0.03f);
}

}  // namespace
