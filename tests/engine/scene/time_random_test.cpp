// Clocks, steps per frame, and the seeded random source.
#include <gtest/gtest.h>

#include <map>

#include "engine/app/engine.h"
#include "engine/core/random.h"

using namespace engine;

TEST(TimeTest, StepsPerFrameAndClocks) {
  struct Case {
    float scale;
    float step;
    int frames;
    int64_t steps;
    double gameSeconds;
  };
  // The steps are frames / 60 * scale / step. In the second case 60 frames give 0.5 s of game
  // time, which holds 60 steps of 1/120 s.
  const std::vector<Case> cases = {
      {1, 1.0f / 60, 60, 60, 1.0},
      {0.5f, 1.0f / 120, 60, 60, 0.5},  // the slow motion of a cleared wave
      {0, 1.0f / 60, 60, 0, 0.0},       // paused
      {1, 1.0f / 120, 30, 60, 0.5},
  };
  for (const Case& c : cases) {
    Engine e;
    e.time().timeScale = c.scale;
    e.time().fixedDeltaTime = c.step;
    e.RunFrames(c.frames);
    EXPECT_EQ(e.time().physicsStepCount(), c.steps) << c.scale << " " << c.step;
    EXPECT_NEAR(e.time().time(), c.gameSeconds, 1e-4);
    EXPECT_NEAR(e.time().unscaledTime(), c.frames / 60.0, 1e-4) << "real time ignores the scale";
  }
}

TEST(TimeTest, PhysicsTimeKeepsUpWithGameTimeAfterALongFrame) {
  struct Case {
    float scale, step, frameSeconds;
  };
  // A long frame is cut to maximumDeltaTime of game time; the steps it owes must all run.
  for (Case c : std::vector<Case>{{0.5f, 1.0f / 120, 1.0f}, {1, 1.0f / 120, 2.0f}, {1, 1.0f / 60, 0.9f}}) {
    Engine e;
    e.time().timeScale = c.scale;
    e.time().fixedDeltaTime = c.step;
    e.StepFrame(c.frameSeconds);
    e.StepFrame();
    // Physics time moves in whole steps, so it may differ from game time by up to one step; the
    // small extra allows for rounding.
    EXPECT_NEAR(e.time().fixedTime(), e.time().time(), c.step + 1e-6) << c.scale << " " << c.step;
  }
}

TEST(TimeTest, DeltaTimeInsideThePhysicsStepIsTheStepLength) {
  struct Probe : Component {
    // Both start at 0, so a callback that never ran would fail the checks.
    float inStep = 0, inFrame = 0;
    void OnPhysicsStep() override { inStep = Time::Current().deltaTime(); }
    void OnFrame() override { inFrame = Time::Current().deltaTime(); }
  };
  Engine e;
  e.time().timeScale = 0.5f;
  e.time().fixedDeltaTime = 1.0f / 120;
  auto* p = e.scene().CreateObject("p")->AddComponent<Probe>();
  e.StepFrame();
  EXPECT_FLOAT_EQ(p->inStep, 1.0f / 120);
  // The frame's 1/60 s is halved by the time scale.
  EXPECT_FLOAT_EQ(p->inFrame, 0.5f / 60);
}

TEST(RandomTest, SeededDrawsRepeatAndStayInRange) {
  Random a(7), b(7), c(8);
  bool differs = false;
  for (int i = 0; i < 1000; ++i) {
    int x = a.Range(0, 4);
    EXPECT_EQ(x, b.Range(0, 4));
    differs |= x != c.Range(0, 4);
    ASSERT_GE(x, 0);
    ASSERT_LT(x, 4);
    float f = a.Range(-2.0f, 3.0f);
    EXPECT_EQ(f, b.Range(-2.0f, 3.0f));
    // The result is not needed. The draw keeps c on the same sequence of calls as a and b, so only
    // the seed sets it apart.
    c.Range(-2.0f, 3.0f);
    ASSERT_GE(f, -2.0f);
    ASSERT_LE(f, 3.0f);
  }
  EXPECT_TRUE(differs);
  EXPECT_EQ(a.Range(5, 5), 5) << "an empty range gives its start";
  // A reversed range counts as empty too.
  EXPECT_EQ(a.Range(5, 2), 5);
}

TEST(RandomTest, IntegerDrawsAreUniform) {
  Random r(1);
  std::map<int, int> counts;
  const int n = 40000;
  // The upper bound is left out, so the possible values are -1, 0, 1 and 2.
  for (int i = 0; i < n; ++i) counts[r.Range(-1, 3)]++;
  ASSERT_EQ(counts.size(), 4u);
  // Each value is expected 10000 times, give or take 1000. The seed is fixed, so the counts repeat
  // from run to run.
  for (auto& [v, k] : counts) EXPECT_NEAR(k, n / 4, n / 40) << v;
}
