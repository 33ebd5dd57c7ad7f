// One seed, one game: a physics scene driven by seeded random pushes ends in the same state, bit for
// bit, every time it is run with that seed.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/app/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/rigidbody.h"

using namespace engine;

namespace {

// Pushes its body around at random, like a fighter that cannot make up its mind.
struct Jitter : Component {
  // Filled in OnStart, so the object must have its Rigidbody by then; RunScene adds the Rigidbody
  // first and Jitter last.
  Rigidbody* body = nullptr;
  void OnStart() override { body = GetComponent<Rigidbody>(); }
  void OnPhysicsStep() override {
    Random& r = scene().engine()->random();
    // The short circuit leaves the two force draws untaken when the first draw is not 0, and
    // braces evaluate left to right, so y is drawn before z. Reordering any draw changes the run a
    // seed gives.
    if (r.Range(0, 10) == 0) body->AddForce({0, r.Range(0.0f, 300.0f), r.Range(-200.0f, 200.0f)}, ForceMode::Impulse);
    body->AddTorque({r.Range(-50.0f, 50.0f), 0, 0}, ForceMode::Force);
  }
};

// Works on the float's bits, not its value, so the smallest rounding difference changes the hash,
// and 0 and -0 count as different. The result also depends on the order of the values mixed in.
uint64_t Mix(uint64_t h, float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return (h ^ bits) * 1099511628211ull;
}

// Builds a new engine on each call, so nothing carries over between runs but what the arguments
// say. The hash has to be taken before returning, because the engine and its bodies end with the
// function.
uint64_t RunScene(uint64_t seed, int frames) {
  EngineConfig cfg;
  cfg.seed = seed;
  Engine eng(cfg);
  Scene& s = eng.scene();
  GameObject* floor = s.CreateObject("floor");
  floor->transform().SetPosition({0, -0.5f, 0});
  floor->AddComponent<BoxCollider>()->SetSize({4, 1, 40});

  std::vector<Rigidbody*> bodies;
  for (int g = 0; g < 4; ++g) {
    GameObject* root = s.CreateObject("group");
    root->SetLayer(9 + g);
    root->transform().SetPosition({0, 0, -6.0f + 4.0f * g});
    Rigidbody* prev = nullptr;
    for (int i = 0; i < 5; ++i) {
      GameObject* part = s.CreateObject("part", &root->transform());
      part->SetLayer(9 + g);
      part->transform().SetLocalPosition({0, 0.3f + 0.45f * i, 0});
      auto* rb = part->AddComponent<Rigidbody>();
      rb->SetMass(4);
      auto* cap = part->AddComponent<CapsuleCollider>();
      cap->SetRadius(0.08f);
      cap->SetHeight(0.4f);
      if (prev) {
        auto* j = part->AddComponent<ConfigurableJoint>();
        // Half of the 0.45 spacing between parts, so the joint sits midway between this part's
        // centre and the one below.
        j->SetAnchor({0, -0.225f, 0});
        j->SetConnectedBody(prev);
        j->SetAngularMotion(JointMotion::Limited, JointMotion::Locked, JointMotion::Limited);
        j->SetAngularLimits({-1, 0, -0.2f}, {1, 0, 0.2f});
      }
      if (i == 4) part->AddComponent<Jitter>();
      bodies.push_back(rb);
      prev = rb;
    }
  }
  eng.RunFrames(frames);
  uint64_t h = 1469598103934665603ull;
  for (Rigidbody* rb : bodies) {
    Vec3 p = rb->position();
    Quat q = rb->rotation();
    for (float v : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) h = Mix(h, v);
  }
  // One more draw from the generator exposes a run that used a different number of draws even if
  // its bodies ended alike.
  h = Mix(h, static_cast<float>(eng.random().Value()));
  return h;
}

TEST(Determinism, SameSeedSameStateOtherSeedOtherState) {
  uint64_t a = RunScene(3, 300);
  uint64_t b = RunScene(3, 300);
  uint64_t c = RunScene(4, 300);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
}

}  // namespace
