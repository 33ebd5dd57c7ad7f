// Particle systems on the engine's frame clock: bursts, steady emission, stopping, children, seeds.
#include <gtest/gtest.h>

#include "engine/app/engine.h"
#include "engine/render/particle_system.h"

using namespace engine;

namespace {

// Time moves only through Frames, so the tests count frames instead of waiting. The systems belong
// to the engine's scene and the tests hold plain pointers to them.
class Particles : public ::testing::Test {
 protected:
  // A system that only bursts: 12 particles at 0.09 s (in the sixth frame), living 0.5 s.
  ParticleSystem* MakeBurst(const char* name = "fx", Transform* parent = nullptr) {
    ParticleSystem* ps = eng.scene().CreateObject(name, parent)->AddComponent<ParticleSystem>();
    ps->rateOverTime = 0;
    ps->bursts = {{0.09f, 12}};
    ps->startLifetime = 0.5f;
    ps->duration = 1;
    ps->looping = false;
    return ps;
  }
  // A frame is 1/60 s: six frames make 0.1 s, the first frame end past a burst at 0.09 s.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) eng.StepFrame();
  }
  Engine eng;
};

TEST_F(Particles, ABurstEmitsItsCountAtItsTimeAndTheyDieAtTheirLifetime) {
  ParticleSystem* ps = MakeBurst();
  Frames(5);  // 0.083 s
  EXPECT_TRUE(ps->isPlaying()) << "plays on awake";
  EXPECT_EQ(ps->particleCount(), 0);
  Frames(1);  // 0.1 s
  EXPECT_EQ(ps->particleCount(), 12);
  Frames(29);  // born in frame 6, 29 frames (0.483 s) old
  EXPECT_EQ(ps->particleCount(), 12);
  // Now 31 frames (0.517 s) old. The frame at exactly 0.5 s is stepped over, so rounding there
  // cannot matter.
  Frames(2);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_TRUE(ps->isPlaying()) << "the duration (1 s) is not over";
  // 67 frames in all, about 1.12 s, so the duration has run out as well.
  Frames(30);
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_FALSE(ps->IsAlive());
}

TEST_F(Particles, SteadyEmissionFollowsTheRateAndStopLetsLiveParticlesFinish) {
  ParticleSystem* ps = eng.scene().CreateObject("smoke")->AddComponent<ParticleSystem>();
  ps->rateOverTime = 30;
  // Longer than the 0.5 s run below, so no particle has died when they are counted.
  ps->startLifetime = 1;
  Frames(30);  // 0.5 s at 30 a second
  EXPECT_NEAR(ps->particleCount(), 15, 1);
  ps->Stop();
  EXPECT_FALSE(ps->isEmitting());
  EXPECT_TRUE(ps->IsAlive()) << "live particles stay";
  int before = ps->particleCount();
  Frames(10);
  EXPECT_LE(ps->particleCount(), before) << "nothing new after Stop";
  EXPECT_GT(ps->particleCount(), 0);
  // Even the youngest particle is now 70 frames old, past its 1 s lifetime.
  Frames(60);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->IsAlive());

  ps->Play();
  Frames(30);
  EXPECT_NEAR(ps->particleCount(), 15, 1) << "plays again from the start";
  // Unlike the plain Stop above, clearing removes the live particles at once, with no frame in
  // between.
  ps->Stop(true, /*clear=*/true);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isPlaying());

  // A rate from a careless effect file fills the system and no more.
  ps->rateOverTime = 1e12f;
  // At that rate one frame asks for about 1.7e10 particles, more than a 32-bit int holds, yet the
  // count must end exactly at the cap.
  ps->maxParticles = 50;
  ps->Play();
  Frames(3);
  EXPECT_EQ(ps->particleCount(), 50);
}

TEST_F(Particles, LoopingSystemsBurstEveryCycle) {
  ParticleSystem* ps = MakeBurst();
  ps->looping = true;
  ps->duration = 0.5f;
  // Long enough that the first burst is still alive at the second, so the count adds up to 2 x 12.
  ps->startLifetime = 10;
  Frames(60);  // cycles at 0 and 0.5: bursts at 0.09 and 0.59
  EXPECT_EQ(ps->particleCount(), 24);
}

TEST_F(Particles, PlayAndStopReachTheChildren) {
  ParticleSystem* parent = MakeBurst("parent");
  ParticleSystem* child = MakeBurst("child", &parent->transform());
  // Set before the first frame, so neither system starts by itself; otherwise both would burst in
  // frame 6 of the ten below.
  parent->playOnAwake = child->playOnAwake = false;
  Frames(10);
  EXPECT_FALSE(child->IsAlive());
  parent->Play();
  EXPECT_TRUE(child->isPlaying());
  // 0.117 s after Play. The burst time counts from Play, not from the start of the engine.
  Frames(7);
  EXPECT_EQ(child->particleCount(), 12);
  EXPECT_TRUE(parent->IsAlive());
  parent->Stop(true, true);
  EXPECT_FALSE(parent->IsAlive(true));
  // Only the child plays again, which separates the two answers of IsAlive on the parent.
  child->Play();
  EXPECT_TRUE(parent->IsAlive(true)) << "with children";
  EXPECT_FALSE(parent->IsAlive(false));
}

TEST_F(Particles, OneSeedMakesTheSameParticles) {
  // Each run builds its own engine, so nothing but the three arguments can make two results
  // differ.
  auto run = [](uint64_t engineSeed, bool autoSeed, uint32_t seed) {
    Engine e(EngineConfig{engineSeed});
    ParticleSystem* ps = e.scene().CreateObject("fx")->AddComponent<ParticleSystem>();
    ps->bursts = {{0, 20}};
    ps->rateOverTime = 0;
    // Speed and size are ranges, so the random draws show in the positions and sizes compared.
    ps->startSpeed = {1, 6};
    ps->startSize = {0.1f, 0.4f};
    ps->shape = ParticleShape::Sphere;
    ps->gravityModifier = 1;
    ps->autoRandomSeed = autoSeed;
    ps->randomSeed = seed;
    for (int i = 0; i < 20; ++i) e.StepFrame();
    std::vector<float> out;
    // Four numbers a particle: 20 particles give the 80 checked below.
    for (auto& p : ps->particles()) out.insert(out.end(), {p.position.x, p.position.y, p.position.z, p.size});
    return out;
  };
  auto a = run(1, true, 0);
  EXPECT_EQ(a.size(), 80u);
  EXPECT_EQ(a, run(1, true, 0)) << "seeded from the engine's random source";
  EXPECT_NE(a, run(2, true, 0));
  EXPECT_EQ(run(1, false, 42), run(9, false, 42)) << "a fixed seed ignores the engine's";
}

TEST_F(Particles, ConesSpreadAroundForwardAndPlanarStaysInTheScreen) {
  ParticleSystem* ps = MakeBurst();
  ps->bursts = {{0, 200}};
  ps->coneAngle = 30;
  ps->startSpeed = 2;
  // With +y as the axis, the y of a normalised velocity is the cosine of its angle to the axis, at
  // least 0.866 within 30 degrees.
  ps->transform().SetEulerAngles({-90, 0, 0});  // forward turned to +y
  Frames(1);
  ASSERT_EQ(ps->particleCount(), 200);
  for (auto& p : ps->particles()) {
    Vec3 d = p.velocity.Normalized();
    EXPECT_GE(d.y, std::cos(30 * kDeg2Rad) - 1e-4) << "inside the cone";
  }
  ps->Clear();
  ps->planar = true;
  ps->shape = ParticleShape::Sphere;
  // Emit adds particles at once, without a frame.
  ps->Emit(50);
  for (auto& p : ps->particles()) {
    EXPECT_EQ(p.velocity.x, 0);
    // The full speed of 2 remains, so going planar does not just drop the x part and leave slower
    // particles.
    EXPECT_NEAR(p.velocity.Length(), 2, 1e-4);
  }
}

TEST_F(Particles, MaxParticlesCapsAndDestroyActionRemovesTheObject) {
  ParticleSystem* ps = MakeBurst();
  ps->bursts = {{0, 500}};
  ps->maxParticles = 100;
  ps->stopAction = ParticleStopAction::Destroy;
  // Turns false when the object is destroyed, which the plain pointer ps cannot show; ps must not
  // be used after that.
  Ref<GameObject> obj(ps->gameObject());
  Frames(1);
  EXPECT_EQ(ps->particleCount(), 100);
  // 71 frames, about 1.18 s: past the 1 s duration, with the particles of frame 1 long dead.
  Frames(70);
  EXPECT_FALSE(obj) << "gone once its last particle died after the duration";
}

}  // namespace
