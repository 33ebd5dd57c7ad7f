// Timed routines and delayed calls against game time, real time, physics steps and frames.
#include <gtest/gtest.h>

#include <vector>

#include "engine/app/engine.h"
#include "engine/core/event.h"

using namespace engine;

namespace {

// Records the frame at which each wait of a routine ended.
struct Waiter : Component {
  // What a mark means depends on the routine: a frame number, a physics step count in Steps, or a
  // plain marker in StopsItself.
  std::vector<int64_t> marks;
  int64_t Frame() const { return scene().engine()->time().frameCount(); }
  Routine WaitGame(double s) {
    co_await Wait(s);
    marks.push_back(Frame());
  }
  Routine WaitRealTime(double s) {
    co_await WaitReal(s);
    marks.push_back(Frame());
  }
  // Marks the step count instead of the frame, so two steps run by one frame leave two different
  // marks.
  Routine Steps(int n) {
    for (int i = 0; i < n; ++i) {
      co_await NextPhysicsStep();
      marks.push_back(scene().engine()->time().physicsStepCount());
    }
  }
  Routine Frames(int n) {
    for (int i = 0; i < n; ++i) {
      co_await NextFrame();
      marks.push_back(Frame());
    }
  }
  // Has no end of its own. It stops through its handle, StopAllRoutines, deactivation or
  // destruction, which is what the tests below use it for.
  Routine Forever() {
    for (;;) {
      co_await NextFrame();
      marks.push_back(Frame());
    }
  }
  // Must be set from StartRoutine's result before the next frame, because StopsItself reads it
  // when its first wait ends.
  RoutineHandle self;
  Routine StopsItself() {
    co_await NextFrame();
    marks.push_back(1);
    // Stopping a routine from inside does not cut it off here: the body runs on to its next
    // co_await and is not resumed from there.
    self.Stop();
    co_await NextFrame();
    marks.push_back(2);  // never reached
  }
};

// Each test gets a fresh engine with its frame count at 0. The scene owns the Waiter, so w is
// valid only until its object is destroyed.
struct RoutineFixture : ::testing::Test {
  Engine eng;
  Waiter* w = nullptr;
  void SetUp() override { w = eng.scene().CreateObject("w")->AddComponent<Waiter>(); }
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) eng.StepFrame();
  }
};

TEST_F(RoutineFixture, GameAndRealWaitsUnderTimeScales) {
  struct Case {
    float scale;
    bool real;
    double seconds;
    int64_t frame;  // frame at which it resumes; -1: not within 300 frames
  };
  // A frame is 1/60 s by default, so 0.5 s takes 30 frames. At scale 0.5 a frame adds only 1/120 s
  // of game time, so the game wait takes 60 while the real wait still takes 30. At scale 0 game
  // time stands still and only the real wait ends.
  const std::vector<Case> cases = {
      {1, false, 0.5, 30},   {0.5f, false, 0.5, 60}, {0, false, 0.5, -1}, {1, true, 0.5, 30},
      {0.5f, true, 0.5, 30}, {0, true, 0.5, 30},     {1, false, 0, 1},  // even a zero wait lasts until the next frame
  };
  for (const Case& c : cases) {
    Engine e;
    e.time().timeScale = c.scale;
    auto* wt = e.scene().CreateObject("w")->AddComponent<Waiter>();
    wt->StartRoutine(c.real ? wt->WaitRealTime(c.seconds) : wt->WaitGame(c.seconds));
    // Stops at the first mark. The limit of 300 frames is 5 s of real time, far beyond the longest
    // expected wait of 60 frames.
    for (int i = 0; i < 300 && wt->marks.empty(); ++i) e.StepFrame();
    int64_t got = wt->marks.empty() ? -1 : wt->marks[0];
    EXPECT_EQ(got, c.frame) << "scale " << c.scale << (c.real ? " real " : " game ") << c.seconds;
  }
}

TEST_F(RoutineFixture, PhysicsStepWaitsFollowTheStepLength) {
  // At 1/120 s steps, a 1/60 s frame runs two physics steps.
  eng.time().fixedDeltaTime = 1.0f / 120;
  w->StartRoutine(w->Steps(4));
  // Two frames of two steps each give the four marks, one for each physics step.
  Run(2);
  EXPECT_EQ(w->marks, (std::vector<int64_t>{1, 2, 3, 4}));
  eng.time().fixedDeltaTime = 1.0f / 60;
  // The longer step takes effect while running: three frames of 1/60 s now owe one step each.
  int64_t before = eng.time().physicsStepCount();
  Run(3);
  EXPECT_EQ(eng.time().physicsStepCount() - before, 3);
}

TEST_F(RoutineFixture, StoppingEndsARoutineAndHandlesTellIt) {
  RoutineHandle h = w->StartRoutine(w->Forever());
  EXPECT_TRUE(h.IsRunning());
  Run(3);
  h.Stop();
  EXPECT_FALSE(h.IsRunning());
  Run(3);
  EXPECT_EQ(w->marks, (std::vector<int64_t>{1, 2, 3}));

  w->marks.clear();
  // StartRoutine runs the body up to its first co_await and then returns, so self is assigned
  // before the routine uses it.
  w->self = w->StartRoutine(w->StopsItself());
  Run(3);
  EXPECT_EQ(w->marks, std::vector<int64_t>{1});
  EXPECT_FALSE(w->self.IsRunning());
}

TEST_F(RoutineFixture, RoutinesEndWithTheirObjectButDelayedCallsSurviveStopping) {
  int called = 0;
  RoutineHandle h = w->StartRoutine(w->Forever());
  // A delay of 0.1 s is about six frames, so the ten frames below are enough for the call to be
  // made.
  w->Invoke("later", 0.1f, [&] { ++called; });
  w->StopAllRoutines();
  EXPECT_FALSE(h.IsRunning());
  EXPECT_TRUE(w->IsInvoking("later"));
  Run(10);
  EXPECT_EQ(called, 1) << "stopping routines does not cancel delayed calls";
  EXPECT_FALSE(w->IsInvoking("later"));

  // Deactivation ends routines; they do not come back on reactivation.
  h = w->StartRoutine(w->Forever());
  w->gameObject()->SetActive(false);
  EXPECT_FALSE(h.IsRunning());
  w->gameObject()->SetActive(true);
  w->marks.clear();
  Run(2);
  EXPECT_TRUE(w->marks.empty());

  // Destruction ends routines and cancels delayed calls.
  h = w->StartRoutine(w->Forever());
  w->Invoke("gone", 0.05f, [&] { ++called; });
  eng.scene().Destroy(w->gameObject());
  // From here on only the handle and the captured counter are read, since w went with its object.
  // The handle can still be asked after its routine is gone.
  Run(10);
  EXPECT_FALSE(h.IsRunning());
  EXPECT_EQ(called, 1);
}

TEST_F(RoutineFixture, DelayedCallsUnderTimeScalesAndCancel) {
  struct Case {
    float scale;
    float delay;
    int64_t frame;  // -1: not within 200 frames
  };
  for (Case c : std::vector<Case>{{1, 0.5f, 30}, {0.5f, 0.5f, 60}, {0, 0.5f, -1}}) {
    Engine e;
    e.time().timeScale = c.scale;
    auto* wt = e.scene().CreateObject("w")->AddComponent<Waiter>();
    int64_t at = -1;
    wt->Invoke("x", c.delay, [&] { at = e.time().frameCount(); });
    for (int i = 0; i < 200 && at < 0; ++i) e.StepFrame();
    EXPECT_EQ(at, c.frame) << "scale " << c.scale;
  }
  int called = 0;
  w->Invoke("a", 0.1f, [&] { ++called; });
  // Adding 10 rather than 1 lets the sum tell which calls ran: 10 is b alone, 1 is a alone, 11 is
  // both.
  w->Invoke("b", 0.1f, [&] { called += 10; });
  w->CancelInvoke("a");
  Run(20);
  EXPECT_EQ(called, 10);
}

TEST_F(RoutineFixture, RoutineStartedInsideARoutineRunsAtOnce) {
  struct Nest : Component {
    std::vector<int> order;
    Routine Inner() {
      order.push_back(2);
      co_await NextFrame();
      order.push_back(4);
    }
    Routine Outer() {
      order.push_back(1);
      StartRoutine(Inner());
      order.push_back(3);
      co_await NextFrame();
      order.push_back(5);
    }
  };
  auto* n = eng.scene().CreateObject("n")->AddComponent<Nest>();
  n->StartRoutine(n->Outer());
  Run(2);
  // Inner runs inside StartRoutine up to its wait, so 2 falls between 1 and 3. The next frame
  // resumes Outer first, although Inner reached its wait earlier, so 5 comes before 4.
  EXPECT_EQ(n->order, (std::vector<int>{1, 2, 3, 5, 4}));
}

TEST(EventTest, SubscribeUnsubscribeAlsoDuringInvoke) {
  Event<int> ev;
  std::vector<int> got;
  // Declared ahead of the first handler, which captures it by reference, and filled in before
  // Invoke runs that handler.
  Event<int>::Token second = 0;
  int owner = 0;
  ev.Subscribe([&](int v) {
    got.push_back(v);
    ev.Unsubscribe(second);                                // removed before its turn
    ev.Subscribe([&](int x) { got.push_back(100 + x); });  // not called this time
  });
  second = ev.Subscribe([&](int v) { got.push_back(-v); });
  ev.Subscribe([&](int v) { got.push_back(v * 2); }, &owner);
  ev.Invoke(3);
  // The first handler gives 3 and removes the second, so no -3 appears. The third gives 6, and the
  // handler just added waits for the next Invoke.
  EXPECT_EQ(got, (std::vector<int>{3, 6}));
  // Removes the third handler, the one subscribed with this owner. The second Invoke then reaches
  // the first handler and the one added during the first Invoke: 1 and 101.
  ev.UnsubscribeOwner(&owner);
  got.clear();
  ev.Invoke(1);
  EXPECT_EQ(got, (std::vector<int>{1, 101}));
}

}  // namespace
