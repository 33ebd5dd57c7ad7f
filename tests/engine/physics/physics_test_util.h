#pragma once
// Building blocks for the physics tests: a real engine and real Bullet, objects made in one line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/constant_force.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace physics_test {

using namespace engine;

constexpr float kDt = 1.0f / 60.0f;

inline GameObject* MakeBox(Engine& e, const std::string& name, const Vec3& pos, const Vec3& size, float mass,
                           int layer = 0, Transform* parent = nullptr) {
  GameObject* o = e.scene().CreateObject(name, parent);
  o->SetLayer(layer);
  o->transform().SetPosition(pos);
  o->AddComponent<BoxCollider>()->SetSize(size);
  if (mass > 0) o->AddComponent<Rigidbody>()->SetMass(mass);
  return o;
}

inline GameObject* MakeSphere(Engine& e, const std::string& name, const Vec3& pos, float radius, float mass,
                              int layer = 0, Transform* parent = nullptr) {
  GameObject* o = e.scene().CreateObject(name, parent);
  o->SetLayer(layer);
  o->transform().SetPosition(pos);
  o->AddComponent<SphereCollider>()->SetRadius(radius);
  if (mass > 0) o->AddComponent<Rigidbody>()->SetMass(mass);
  return o;
}

// A wide static slab whose top is at y = top.
inline GameObject* MakeFloor(Engine& e, float top = 0, int layer = 0) {
  return MakeBox(e, "floor", {0, top - 0.5f, 0}, {40, 1, 40}, 0, layer);
}

inline void Frames(Engine& e, int n) {
  for (int i = 0; i < n; ++i) e.StepFrame();
}

inline void ExpectVecNear(const Vec3& got, const Vec3& want, float tol, const char* what = "") {
  EXPECT_NEAR(got.x, want.x, tol) << what;
  EXPECT_NEAR(got.y, want.y, tol) << what;
  EXPECT_NEAR(got.z, want.z, tol) << what;
}

// Writes down every contact callback its object receives.
struct ContactLog : Component {
  struct Entry {
    char kind;  // 'B', 'S', 'E'
    std::string other;
    Vec3 normal;  // of the first point; zero in an End
    Vec3 relativeVelocity;
    int points;
    int64_t step;
  };
  std::vector<Entry> entries;
  void Note(char kind, const Collision& c) {
    GameObject* o = c.gameObject();
    entries.push_back({kind, o ? o->name : std::string("(gone)"), c.contacts.empty() ? Vec3{} : c.contacts[0].normal,
                       c.relativeVelocity, c.contactCount(), Time::Current().physicsStepCount()});
  }
  void OnContactBegin(const Collision& c) override { Note('B', c); }
  void OnContactStay(const Collision& c) override { Note('S', c); }
  void OnContactEnd(const Collision& c) override { Note('E', c); }
  int Count(char kind) const {
    int n = 0;
    for (auto& e : entries) n += e.kind == kind;
    return n;
  }
  std::string Kinds() const {
    std::string s;
    for (auto& e : entries) s += e.kind;
    return s;
  }
};

// Fresh engine per test, quiet logs, gravity as the game has it.
class PhysicsTest : public ::testing::Test {
 protected:
  void SetUp() override { Log::SetQuiet(true); }
  void TearDown() override { Log::SetQuiet(false); }
  Engine eng;
  PhysicsWorld& world() { return eng.physics(); }
};

}  // namespace physics_test
