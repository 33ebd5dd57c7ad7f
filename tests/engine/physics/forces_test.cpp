// Force modes, explosions, the angular speed limit, constant forces and frozen axes, measured on the
// real Bullet world as velocity changes over one step.
#include <cmath>
#include <string>
#include <tuple>

#include "physics_test_util.h"

using namespace physics_test;

namespace {

// Bodies floating free: no gravity, no damping, no speed limit to get in the way.
class ForceModes : public PhysicsTest, public ::testing::WithParamInterface<std::tuple<ForceMode, float>> {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    world().SetGravity({});
  }
  Rigidbody* Free(GameObject* o) {
    auto* rb = o->GetComponent<Rigidbody>();
    rb->SetDrag(0);
    rb->SetAngularDrag(0);
    rb->SetMaxAngularVelocity(1000);
    return rb;
  }
};

// What each mode should do to a body of mass m (or inertia I) over one step of dt.
Vec3 Expected(ForceMode mode, const Vec3& f, float m) {
  switch (mode) {
    case ForceMode::Force: return f / m * kDt;
    case ForceMode::Acceleration: return f * kDt;
    case ForceMode::Impulse: return f / m;
    case ForceMode::VelocityChange: return f;
  }
  return {};
}

TEST_P(ForceModes, GiveTheExactVelocityChange) {
  auto [mode, mass] = GetParam();
  // A sphere (same inertia about every axis) and a box turned off the world axes, so a mode that
  // mixes up world and body axes or ignores the inertia tensor shows.
  Rigidbody* ball = Free(MakeSphere(eng, "ball", {0, 0, 0}, 0.5f, mass));
  Rigidbody* spinner = Free(MakeSphere(eng, "spinner", {5, 0, 0}, 0.5f, mass));
  GameObject* boxObj = MakeBox(eng, "box", {0, 0, 5}, {1, 2, 3}, mass, 1);
  boxObj->transform().SetRotation(Quat::Euler(30, 40, 10));
  Rigidbody* box = Free(boxObj);
  eng.StepFrame();  // all in the world

  const Vec3 f{3, -2, 1};
  const Vec3 torque{0.3f, -0.2f, 0.1f};
  const bool instant = mode == ForceMode::Impulse || mode == ForceMode::VelocityChange;
  const bool byMass = mode == ForceMode::Force || mode == ForceMode::Impulse;
  ball->AddForce(f, mode);
  spinner->AddTorque(torque, mode);
  box->AddTorque(torque, mode);
  Quat q = box->rotation();
  // Instant modes are read at once: a spinning box that is not a sphere precesses during a step.
  Vec3 boxSpin = box->angularVelocity();
  eng.StepFrame();
  if (!instant) boxSpin = box->angularVelocity();

  ExpectVecNear(ball->velocity(), Expected(mode, f, mass), 1e-5f, "linear");
  // Sphere: I = 0.4 m r^2 on every axis.
  float iBall = 0.4f * mass * 0.25f;
  ExpectVecNear(spinner->angularVelocity(), Expected(mode, torque, byMass ? iBall : 1), 1e-4f, "angular, sphere");
  // Box: principal moments m (b^2 + c^2) / 12 along its own axes; dw = R I^-1 R^T t (times dt).
  Vec3 inertia = Vec3{2 * 2 + 3 * 3, 1 * 1 + 3 * 3, 1 * 1 + 2 * 2} * (mass / 12);
  ExpectVecNear(box->inertiaTensor(), inertia, 1e-4f, "box inertia");
  Vec3 wantBox = Expected(mode, torque, 1);
  if (byMass) {
    Vec3 local = q.Inverse() * torque;
    wantBox = q * Vec3{local.x / inertia.x, local.y / inertia.y, local.z / inertia.z};
    if (mode == ForceMode::Force) wantBox *= kDt;
  }
  ExpectVecNear(boxSpin, wantBox, 1e-4f, "angular, turned box");

  // Continuous forces last one step; instant ones never repeat.
  Vec3 v = ball->velocity(), w = spinner->angularVelocity();
  eng.StepFrame();
  ExpectVecNear(ball->velocity(), v, 1e-6f, "after the next step");
  ExpectVecNear(spinner->angularVelocity(), w, 1e-6f, "after the next step");
}

std::string ForceModeCase(const ::testing::TestParamInfo<ForceModes::ParamType>& info) {
  static const char* const kModes[] = {"Force", "Acceleration", "Impulse", "VelocityChange"};
  return std::string(kModes[static_cast<int>(std::get<0>(info.param))]) + "_mass" +
         std::to_string(static_cast<int>(std::get<1>(info.param)));
}

INSTANTIATE_TEST_SUITE_P(TwoMasses, ForceModes,
                         ::testing::Combine(::testing::Values(ForceMode::Force, ForceMode::Acceleration,
                                                              ForceMode::Impulse, ForceMode::VelocityChange),
                                            ::testing::Values(1.0f, 4.0f)),
                         ForceModeCase);

TEST_F(PhysicsTest, ForcesAddUpWithinAStep) {
  world().SetGravity({});
  Rigidbody* rb = MakeSphere(eng, "ball", {}, 0.5f, 2)->GetComponent<Rigidbody>();
  rb->SetDrag(0);
  eng.StepFrame();
  rb->AddForce({6, 0, 0});
  rb->AddForce({6, 0, 0});
  rb->AddForce({0, 0, 4}, ForceMode::Acceleration);
  rb->AddForceAtPosition({0, 0, 0}, {1, 1, 1});  // nothing
  eng.StepFrame();
  ExpectVecNear(rb->velocity(), {12.0f / 2 * kDt, 0, 4 * kDt}, 1e-6f);
}

TEST_F(PhysicsTest, ExplosionFallsOffLinearlyAndLifts) {
  world().SetGravity({});
  struct Case {
    Vec3 pos;
    float upwards;
  };
  // Centre at the origin, radius 10, force 20, Impulse mode, mass 2: dv = 10 (1 - d / 10) along the push.
  const std::vector<Case> cases = {
      {{2, 0, 0}, 0}, {{0, 0, -5}, 0}, {{-9, 0, 0}, 0}, {{0, 11, 0}, 0},  // beyond the radius: nothing
      {{4, 0, 0}, 1},                                                     // shifted centre lifts
  };
  std::vector<Rigidbody*> bodies;
  for (size_t i = 0; i < cases.size(); ++i) {
    GameObject* o = MakeSphere(eng, "b" + std::to_string(i), cases[i].pos, 0.25f, 2, static_cast<int>(i));
    bodies.push_back(o->GetComponent<Rigidbody>());
  }
  eng.StepFrame();
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    const Case& c = cases[i];
    bodies[i]->SetVelocity({});
    bodies[i]->AddExplosionForce(20, {0, 0, 0}, 10, c.upwards, ForceMode::Impulse);
    float d = c.pos.Length();
    float strength = d >= 10 ? 0 : 20 * (1 - d / 10) / 2;
    Vec3 dir = (c.pos - Vec3(0, -c.upwards, 0)).Normalized();
    ExpectVecNear(bodies[i]->velocity(), dir * strength, 1e-4f);
    if (c.upwards > 0) {
      EXPECT_GT(bodies[i]->velocity().y, 0.5f);
    }
  }
}

TEST_F(PhysicsTest, AngularSpeedIsClampedToTheBodysLimit) {
  world().SetGravity({});
  struct Case {
    float limit;  // 0: keep the default
    Vec3 spin;
    float want;
  };
  const std::vector<Case> cases = {
      {0, {100, 0, 0}, 7},    // default 7 rad/s
      {20, {0, 60, 80}, 20},  // raised, any direction
      {20, {0, 0, 5}, 5},     // below the limit: untouched
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    Rigidbody* rb = MakeSphere(eng, "s", {static_cast<float>(i) * 3, 0, 0}, 0.5f, 1)->GetComponent<Rigidbody>();
    rb->SetAngularDrag(0);
    if (cases[i].limit > 0) rb->SetMaxAngularVelocity(cases[i].limit);
    eng.StepFrame();
    rb->SetAngularVelocity(cases[i].spin);
    eng.StepFrame();
    EXPECT_NEAR(rb->angularVelocity().Length(), cases[i].want, 1e-3f);
    EXPECT_NEAR(Angle(rb->angularVelocity(), cases[i].spin), 0, 0.1f) << "direction kept";
    // A torque that keeps winding it up never gets past the limit by more than one step's worth.
    for (int f = 0; f < 30; ++f) {
      rb->AddTorque(cases[i].spin.Normalized() * 50, ForceMode::Acceleration);
      eng.StepFrame();
    }
    float limit = cases[i].limit > 0 ? cases[i].limit : 7;
    EXPECT_LE(rb->angularVelocity().Length(), limit + 50 * kDt + 1e-3f);
  }
}

// The linear limit holds after the step, whatever the step itself added (here a hard push each frame).
TEST_F(PhysicsTest, LinearSpeedLeavesEveryStepAtMostTheBodysLimit) {
  world().SetGravity({});
  struct Case {
    float limit;  // 0: none
    Vec3 push;    // a velocity change each frame
    float want;   // the speed after three frames
  };
  const std::vector<Case> cases = {
      {0, {0, 50, 0}, 150},  // no limit by default
      {58, {0, 0, 50}, 58},  // held to the limit, direction kept
      {58, {10, 0, 0}, 30},  // below it: untouched
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    Rigidbody* rb = MakeSphere(eng, "s", {static_cast<float>(i) * 300, 0, 0}, 0.5f, 1)->GetComponent<Rigidbody>();
    rb->SetDrag(0);
    if (cases[i].limit > 0) rb->SetMaxLinearVelocity(cases[i].limit);
    for (int f = 0; f < 3; ++f) {
      rb->AddForce(cases[i].push, ForceMode::VelocityChange);
      eng.StepFrame();
      EXPECT_LE(rb->velocity().Length(), cases[i].want + 1e-3f);
    }
    EXPECT_NEAR(rb->velocity().Length(), cases[i].want, 1e-3f);
    EXPECT_NEAR(Angle(rb->velocity(), cases[i].push), 0, 0.1f);
  }
}

TEST_F(PhysicsTest, APushBetweenStepsIsHeldAtOnceButABlastMayPassTheLimitForAMoment) {
  world().SetGravity({});
  Rigidbody* pushed = MakeSphere(eng, "pushed", {0, 0, 0}, 0.5f, 1)->GetComponent<Rigidbody>();
  Rigidbody* blasted = MakeSphere(eng, "blasted", {50, 0, 0}, 0.5f, 1)->GetComponent<Rigidbody>();
  for (Rigidbody* rb : {pushed, blasted}) {
    rb->SetDrag(0);
    rb->SetMaxLinearVelocity(58);
  }
  eng.StepFrame();
  pushed->AddForce({0, 0, 200}, ForceMode::Impulse);
  EXPECT_NEAR(pushed->velocity().Length(), 58, 1e-3f) << "read before any step";
  pushed->SetVelocity({0, 300, 0});
  EXPECT_NEAR(pushed->velocity().Length(), 58, 1e-3f);

  blasted->AddExplosionForce(200, {49, 0, 0}, 10, 0, ForceMode::Impulse);
  const float thrown = blasted->velocity().Length();
  EXPECT_GT(thrown, 100);
  Frames(eng, Rigidbody::kBlastSteps - 1);
  EXPECT_NEAR(blasted->velocity().Length(), thrown, 1e-2f) << "still flying free";
  Frames(eng, 2);
  EXPECT_NEAR(blasted->velocity().Length(), 58, 1e-3f) << "held again once the moment is over";
}

TEST_F(PhysicsTest, ConstantForcePushesEveryStepWhileEnabled) {
  world().SetGravity({});
  GameObject* o = MakeSphere(eng, "pushed", {}, 0.5f, 2);
  o->GetComponent<Rigidbody>()->SetDrag(0);
  o->transform().SetRotation(Quat::Euler(0, 90, 0));  // local +z is world +x
  auto* cf = o->AddComponent<ConstantForce>();
  cf->force = {0, 4, 0};
  cf->relativeForce = {0, 0, 2};
  Frames(eng, 10);
  Rigidbody* rb = o->GetComponent<Rigidbody>();
  ExpectVecNear(rb->velocity(), Vec3{2, 4, 0} / 2 * kDt * 10, 1e-4f);
  cf->SetEnabled(false);
  Vec3 v = rb->velocity();
  Frames(eng, 10);
  ExpectVecNear(rb->velocity(), v, 1e-6f);
  // The body goes and another takes its place: the push follows the new one.
  cf->SetEnabled(true);
  eng.scene().Destroy(rb);
  eng.StepFrame();
  Rigidbody* fresh = o->AddComponent<Rigidbody>();
  fresh->SetMass(2);
  fresh->SetDrag(0);
  Frames(eng, 10);
  ExpectVecNear(fresh->velocity(), Vec3{2, 4, 0} / 2 * kDt * 10, 1e-4f);
}

TEST_F(PhysicsTest, FrozenAxesIgnoreForcesAndImpulses) {
  world().SetGravity({});
  Rigidbody* rb = MakeBox(eng, "planar", {}, {1, 1, 1}, 1)->GetComponent<Rigidbody>();
  rb->SetAngularDrag(0);
  rb->SetConstraints(RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezeRotationY |
                     RigidbodyConstraints::FreezeRotationZ);
  eng.StepFrame();
  rb->AddForce({3, 2, 1}, ForceMode::Impulse);
  rb->AddForce({3, 0, 0}, ForceMode::VelocityChange);
  rb->AddTorque({0.5f, 0.5f, 0.5f}, ForceMode::VelocityChange);
  Frames(eng, 5);
  ExpectVecNear(rb->velocity(), {0, 2, 1}, 1e-5f);
  ExpectVecNear(rb->angularVelocity(), {0.5f, 0, 0}, 1e-5f);
  EXPECT_NEAR(rb->position().x, 0, 1e-6f);
}

}  // namespace
