#pragma once
// The real world of the body tests (floor, one stickman from the real template on layer 9) with the
// hazard loaders, and helpers to copy projectile and crate templates into it and launch shots.
#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "character/body_world.h"
#include "combat/bomb_crate.h"
#include "combat/bullet.h"
#include "combat/explosion.h"
#include "combat/hazard_components.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/template.h"

namespace hazard_test {

class HazardTest : public ::testing::Test {
 protected:
  // Where the stickman stands; tests that do not need it keep their things far from it.
  virtual engine::Vec3 StickmanAt() const { return {0, 0, 0}; }

  void SetUp() override {
    RegisterHazardComponents();
    w.reset();  // one engine at a time: the old one hands "current" back as it goes
    w = std::make_unique<body_test::BodyWorld>(1, StickmanAt());
    ASSERT_NE(w->info, nullptr);
    engine::Log::ClearLines();
  }

  engine::Engine& engine() { return w->engine; }
  engine::Scene& scene() { return w->engine.scene(); }
  void Frames(int n) { w->Run(n); }
  // Frames until `done` holds, at most `limit`; the number stepped, or -1.
  template <class F>
  int FramesUntil(F done, int limit) {
    for (int n = 0; n <= limit; ++n) {
      if (done()) return n;
      if (n < limit) w->engine.StepFrame();
    }
    return -1;
  }
  // Lets the stickman's spawn grace pass, so hits count.
  void PastSpawnGrace() { Frames(40); }

  engine::GameObject* Spawn(const std::string& path, engine::Vec3 at, engine::Quat rot = engine::Quat::Identity()) {
    auto t = engine::Template::Load(path);
    EXPECT_TRUE(t.has_value()) << path;
    if (!t) return nullptr;
    return t->Instantiate(scene(), at, rot);
  }
  // A projectile copied at `at` pointing along `dir` and armed as a weapon arms it.
  template <class T = Bullet>
  T* Launch(const std::string& path, engine::Vec3 at, engine::Vec3 dir, float damage = 10,
            CharacterInformation* shooter = nullptr) {
    engine::GameObject* o = Spawn(path, at, engine::Quat::LookRotation(dir.Normalized(), engine::Vec3::Up()));
    T* b = o ? o->GetComponent<T>() : nullptr;
    EXPECT_NE(b, nullptr) << path;
    if (b) b->SetBullet(damage, shooter);
    return b;
  }
  engine::GameObject* Box(const std::string& name, engine::Vec3 centre, engine::Vec3 size,
                          const std::string& tag = "Ground") {
    return body_test::AddBox(scene(), name, tag, centre, size);
  }
  // A loose box body.
  engine::Rigidbody* Body(const std::string& name, engine::Vec3 centre, float mass, float size = 0.5f) {
    engine::GameObject* o = scene().CreateObject(name);
    o->transform().SetPosition(centre);
    o->AddComponent<engine::BoxCollider>()->SetSize({size, size, size});
    auto* rb = o->AddComponent<engine::Rigidbody>();
    rb->SetMass(mass);
    return rb;
  }

  std::unique_ptr<body_test::BodyWorld> w;
};

// Far from the stickman, for tests about things without one.
class FarHazardTest : public HazardTest {
 protected:
  engine::Vec3 StickmanAt() const override { return {0, 0, -150}; }
};

}  // namespace hazard_test
