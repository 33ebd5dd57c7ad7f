// Tweens: value at a time for each style, rewinding, turning round midway, delays, easing, and which
// clock they follow under a time scale.
#include <gtest/gtest.h>

#include <cmath>

#include "ui_fixture.h"

using namespace engine;
using namespace engine::test;

namespace {

struct TweenTest : UIFixture {
  // A one-second move of x from 0 to 100; it starts playing with the next frame.
  TweenPosition* Mover(UITweener::Style style = UITweener::Style::Once) {
    GameObject* o = Group("mover");
    auto* t = o->AddComponent<TweenPosition>();
    t->from = {0, 0, 0};
    t->to = {100, 0, 0};
    t->duration = 1;
    t->style = style;
    return t;
  }
  float X(const UITweener* t) const { return t->transform().localPosition().x; }
};

}  // namespace

TEST_F(TweenTest, PositionAtTimeForEachStyle) {
  using S = UITweener::Style;
  struct Case {
    S style;
    int frames;  // of 1/60 s
    float x;
    bool running;
  };
  const std::vector<Case> cases = {
      {S::Once, 1, 100.0f / 60, true}, {S::Once, 30, 50, true},      {S::Once, 60, 100, false},
      {S::Once, 90, 100, false},       {S::Loop, 30, 50, true},      {S::Loop, 75, 25, true},
      {S::Loop, 150, 50, true},        {S::PingPong, 30, 50, true},  {S::PingPong, 75, 75, true},
      {S::PingPong, 90, 50, true},     {S::PingPong, 135, 25, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "style " << static_cast<int>(c.style) << ", " << c.frames << " frames");
    TweenPosition* t = Mover(c.style);
    int finished = 0;
    t->onFinished.Subscribe([&] { ++finished; });
    Frames(c.frames);
    EXPECT_NEAR(X(t), c.x, 0.01f);
    EXPECT_EQ(t->enabled(), c.running);
    EXPECT_EQ(finished, c.running ? 0 : 1);
    engine.scene().Destroy(t->gameObject());
    engine.StepFrame();
  }
}

TEST_F(TweenTest, RewindAndTurnRoundMidway) {
  TweenPosition* t = Mover();
  int finished = 0;
  t->onFinished.Subscribe([&] { ++finished; });
  Frames(30);
  ASSERT_NEAR(X(t), 50, 0.01f);

  t->ResetToBeginning();  // back to the start at once, still playing
  EXPECT_NEAR(X(t), 0, 1e-4f);
  Frames(30);
  EXPECT_NEAR(X(t), 50, 0.01f);

  t->PlayReverse();  // from where it is, back towards `from`
  EXPECT_NEAR(X(t), 50, 0.01f);
  Frames(15);
  EXPECT_NEAR(X(t), 25, 0.01f);
  Frames(15);
  EXPECT_NEAR(X(t), 0, 1e-4f);
  EXPECT_FALSE(t->enabled());
  EXPECT_EQ(finished, 1);

  // Rewinding a reversed tween goes to the start of the reverse run: the end.
  t->ResetToBeginning();
  EXPECT_NEAR(X(t), 100, 1e-4f);
  t->PlayForward();
  t->ResetToBeginning();
  EXPECT_NEAR(X(t), 0, 1e-4f);
  Frames(60);
  EXPECT_NEAR(X(t), 100, 1e-4f);
  EXPECT_EQ(finished, 2);
  Frames(10);
  EXPECT_EQ(finished, 2);  // once is once
}

TEST_F(TweenTest, DelayAndTheFrameOfStarting) {
  TweenPosition* t = Mover();
  t->delay = 0.25f;
  Frames(15);
  EXPECT_NEAR(X(t), 0, 1e-4f);
  Frames(15);
  EXPECT_NEAR(X(t), 25, 0.01f);

  // Stopped and played again: the delay counts again.
  t->SetEnabled(false);
  t->ResetToBeginning();
  t->PlayForward();
  Frames(15);
  EXPECT_NEAR(X(t), 0, 1e-4f);
  Frames(15);
  EXPECT_NEAR(X(t), 25, 0.01f);

  // Started by a component that runs before it in a frame: it first moves in the next frame, as it
  // would had the starter run after it.
  struct Starter : Component {
    UITweener* tween = nullptr;
    void OnFrame() override {
      if (tween) tween->PlayForward();
      tween = nullptr;
    }
  };
  auto* starter = Group("starter")->AddComponent<Starter>();
  TweenPosition* late = Mover();
  engine.StepFrame();  // it has started and run once
  late->SetEnabled(false);
  late->ResetToBeginning();
  starter->tween = late;
  engine.StepFrame();
  EXPECT_TRUE(late->enabled());
  EXPECT_NEAR(X(late), 0, 1e-4f);
  engine.StepFrame();
  EXPECT_NEAR(X(late), 100.0f / 60, 0.01f);
}

TEST_F(TweenTest, GameTimeFollowsTheTimeScaleRealTimeDoesNot) {
  struct Case {
    float timeScale;
    bool ignoreTimeScale;
    float x;  // after 30 frames
  };
  const std::vector<Case> cases = {{1, false, 50}, {0, false, 0}, {0.5f, false, 25}, {0, true, 50}, {0.5f, true, 50}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "time scale " << c.timeScale
                                      << (c.ignoreTimeScale ? ", real time" : ", game time"));
    TweenPosition* t = Mover();
    t->ignoreTimeScale = c.ignoreTimeScale;
    engine.time().timeScale = c.timeScale;
    Frames(30);
    EXPECT_NEAR(X(t), c.x, 0.01f);
    engine.time().timeScale = 1;
    engine.scene().Destroy(t->gameObject());
    engine.StepFrame();
  }
}

TEST_F(TweenTest, EasingShapesTheFactor) {
  using M = UITweener::Method;
  struct Case {
    M method;
    float factor, eased;
  };
  const std::vector<Case> cases = {
      {M::Linear, 0.5f, 0.5f},
      {M::EaseIn, 0.5f, 1 - std::sqrt(0.5f)},
      {M::EaseOut, 0.5f, std::sqrt(0.5f)},
      {M::EaseInOut, 0.25f, 0.25f - 1 / (2 * kPi)},
      {M::EaseInOut, 0.5f, 0.5f},
      {M::EaseIn, 0, 0},
      {M::EaseOut, 1, 1},
      {M::Linear, 3, 1},  // factors outside 0..1 are clamped
  };
  TweenPosition* t = Mover();
  for (const Case& c : cases) {
    t->method = c.method;
    EXPECT_NEAR(t->Ease(c.factor), c.eased, 1e-5f) << "method " << static_cast<int>(c.method) << " at " << c.factor;
  }
  t->method = M::Linear;
  t->animationCurve = Curve({{0, 0}, {0.5f, 1}, {1, 1}});
  EXPECT_NEAR(t->Ease(0.25f), 0.5f, 1e-5f);
}

TEST_F(TweenTest, ScaleRotationAndAlphaDriveTheirTargets) {
  Widget* w = Make("panel", 100, 100);
  auto* scale = w->gameObject()->AddComponent<TweenScale>();
  scale->from = {0, 0, 0};
  scale->to = {1, 1, 1};
  auto* rot = w->gameObject()->AddComponent<TweenRotation>();
  rot->to = {0, 0, 90};
  auto* fade = w->gameObject()->AddComponent<TweenAlpha>();
  fade->from = 1;
  fade->to = 0;
  GameObject* group = Group("group");
  UIPanel* panel = group->AddComponent<UIPanel>();
  auto* groupFade = group->AddComponent<TweenAlpha>();
  groupFade->from = 0;
  groupFade->to = 1;
  for (UITweener* t : std::vector<UITweener*>{scale, rot, fade, groupFade}) t->duration = 0.5f;

  Frames(15);  // a quarter second: half way
  EXPECT_NEAR(w->transform().localScale().x, 0.5f, 1e-3f);
  EXPECT_NEAR(w->transform().localEulerAngles().z, 45, 0.05f);
  EXPECT_NEAR(w->alpha, 0.5f, 1e-3f);
  EXPECT_NEAR(panel->alpha, 0.5f, 1e-3f);
  Frames(30);
  EXPECT_NEAR(w->transform().localScale().y, 1, 1e-5f);
  EXPECT_NEAR(w->alpha, 0, 1e-5f);
  EXPECT_NEAR(panel->alpha, 1, 1e-5f);
  EXPECT_NEAR(rot->to.z, 90, 0);
}
