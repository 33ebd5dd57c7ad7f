// Input state per frame: keys, pointers and fingers, the primary pointer, the virtual stick, focus
// loss, and which engine's input Input::Current() is.
#include <gtest/gtest.h>

#include "engine/app/engine.h"
#include "engine/input/input.h"

using namespace engine;

namespace {

// The engine is declared before the reference because members are initialised in that order and
// the input belongs to a system installed in that engine. Each test gets a fixture of its own, so
// no key or pointer state passes from one test to another.
struct InputTest : ::testing::Test {
  Engine engine;
  Input& in = InputSystem::Install(engine).input();
  // Feeds a batch and runs one frame, so everything in the batch belongs to the same frame. Called
  // with nothing, it runs a frame without news, which ends the pressed and released flags of the
  // frame before.
  void Step(std::vector<InputEvent> events = {}) {
    for (auto& e : events) in.Feed(e);
    engine.StepFrame();
  }
};

}  // namespace

TEST_F(InputTest, KeysAreDownHeldAndUpByFrame) {
  const int d = 'd';
  struct Frame {
    std::vector<InputEvent> events;
    bool down, held, up;
  };
  // The rows share one engine, so each starts from the state the row before it left and their
  // order matters. The seventh row presses and releases within one frame: both edges are reported,
  // though the key is no longer held when the frame is read.
  const std::vector<Frame> frames = {
      {{InputEvent::KeyPress(d)}, true, true, false},
      {{}, false, true, false},
      {{InputEvent::KeyPress(d)}, false, true, false},  // a repeat is no new press
      {{InputEvent::KeyRelease(d)}, false, false, true},
      {{}, false, false, false},
      {{InputEvent::KeyRelease(d)}, false, false, false},  // up without down
      {{InputEvent::KeyPress(d), InputEvent::KeyRelease(d)}, true, false, true},
      {{}, false, false, false},
  };
  for (size_t i = 0; i < frames.size(); ++i) {
    SCOPED_TRACE(i);
    for (auto& e : frames[i].events) in.Feed(e);
    engine.StepFrame();
    EXPECT_EQ(in.GetKeyDown(d), frames[i].down);
    EXPECT_EQ(in.GetKey(d), frames[i].held);
    EXPECT_EQ(in.GetKeyUp(d), frames[i].up);
    EXPECT_FALSE(in.GetKey('e'));
  }
}

TEST_F(InputTest, FedEventsWaitForTheNextFrame) {
  in.Feed(InputEvent::KeyPress('h'));
  in.Feed(InputEvent::Down({10, 20}));
  // Feed only queues. The state changes when StepFrame takes the queue, so code reading input sees
  // the same answers throughout a frame.
  EXPECT_FALSE(in.GetKeyDown('h'));
  EXPECT_FALSE(in.GetPointerDown());
  EXPECT_EQ(in.queued(), 2u);
  Step();
  EXPECT_TRUE(in.GetKeyDown('h'));
  EXPECT_TRUE(in.GetPointerDown());
  EXPECT_EQ(in.queued(), 0u);
}

TEST_F(InputTest, PointerPressDragAndRelease) {
  struct Frame {
    std::vector<InputEvent> events;
    bool down, held, up;
    Vec2 position, delta;
  };
  // The delta is the sum of a frame's moves: from 960, 540 through 970, 540 to 990, 530 gives 30,
  // -10. A new press sets the position without counting as motion, so the jump from 110, 100 to
  // 960, 540 gives zero. In the last row the press lands at 5, 5 and the release at 6, 5, which
  // leaves a delta of 1, 0.
  const std::vector<Frame> frames = {
      {{InputEvent::Move({100, 100})}, false, false, false, {100, 100}, {0, 0}},   // first seen: no jump
      {{InputEvent::Move({110, 100})}, false, false, false, {110, 100}, {10, 0}},  // hover
      {{InputEvent::Down({960, 540})}, true, true, false, {960, 540}, {0, 0}},
      {{InputEvent::Move({970, 540}), InputEvent::Move({990, 530})}, false, true, false, {990, 530}, {30, -10}},
      {{}, false, true, false, {990, 530}, {0, 0}},
      {{InputEvent::Down({995, 530})}, false, true, false, {995, 530}, {5, 0}},  // a second down moves
      {{InputEvent::Up({1000, 530})}, false, false, true, {1000, 530}, {5, 0}},
      {{InputEvent::Up({1000, 530})}, false, false, false, {1000, 530}, {0, 0}},
      {{InputEvent::Down({5, 5}), InputEvent::Up({6, 5})}, true, false, true, {6, 5}, {1, 0}},
  };
  for (size_t i = 0; i < frames.size(); ++i) {
    SCOPED_TRACE(i);
    Step(frames[i].events);
    EXPECT_EQ(in.GetPointerDown(), frames[i].down);
    EXPECT_EQ(in.GetPointer(), frames[i].held);
    EXPECT_EQ(in.GetPointerUp(), frames[i].up);
    EXPECT_EQ(in.pointerPosition(), frames[i].position);
    EXPECT_EQ(in.pointerDelta(), frames[i].delta);
    EXPECT_EQ(in.pointerId(), Input::kMouse);
  }
  ASSERT_NE(in.FindPointer(Input::kMouse), nullptr);
  // The press position stays where the last press began, not at 6, 5 where it was released. The
  // mouse can still be found after its release, unlike a finger.
  EXPECT_EQ(in.FindPointer(Input::kMouse)->pressPosition, (Vec2{5, 5}));
}

TEST_F(InputTest, FingersAndThePrimaryPointer) {
  Step({InputEvent::Move({3, 3}, 4)});  // a finger exists only while down
  EXPECT_EQ(in.FindPointer(4), nullptr);
  Step({InputEvent::Down({100, 900}, 0)});
  // Finger 0 moves from 100, 900 to 120, 880 in the same frame that finger 1 lands, so the delta
  // of 20, -20 can only be the first finger's.
  Step({InputEvent::Down({1700, 900}, 1), InputEvent::Move({120, 880}, 0)});
  EXPECT_EQ(in.pointerId(), 0);  // the earliest press
  EXPECT_EQ(in.pointerDelta(), (Vec2{20, -20}));
  ASSERT_NE(in.FindPointer(1), nullptr);
  EXPECT_TRUE(in.FindPointer(1)->pressedThisFrame);
  EXPECT_EQ(in.pointers().size(), 2u);

  Step({InputEvent::Up({120, 880}, 0)});
  EXPECT_EQ(in.pointerId(), 0);  // released this frame, still the one to read
  EXPECT_TRUE(in.GetPointerUp());
  // A released finger lasts through its release frame so that the release can be read. The next
  // frame drops it and finger 1, still down, becomes the primary pointer.
  Step();
  EXPECT_EQ(in.pointerId(), 1);
  EXPECT_EQ(in.FindPointer(0), nullptr);
  EXPECT_TRUE(in.GetPointer());
  Step({InputEvent::Up({1700, 900}, 1)});
  // The second step is needed because finger 1 is still listed in the frame it is released.
  Step();
  EXPECT_TRUE(in.pointers().empty());
  EXPECT_FALSE(in.GetPointer());
}

TEST_F(InputTest, KeysAndStickMakeTheVirtualAxis) {
  struct Case {
    std::vector<int> keys;
    Vec2 stick;
    Vec2 axis;
  };
  // Up is positive y. Keys and stick add up and each component is limited to -1..1 by itself: 'd'
  // with a stick of 0.5 would be 1.5 and gives 1, and a stick of 3, -9 gives 1, -1 rather than a
  // vector scaled to length one. Opposite keys cancel, and a diagonal keeps both components at
  // full size.
  const std::vector<Case> cases = {
      {{}, {}, {0, 0}},
      {{'d'}, {}, {1, 0}},
      {{Key::Left}, {}, {-1, 0}},
      {{'w', 'a'}, {}, {-1, 1}},
      {{Key::Down, 's'}, {}, {0, -1}},  // both downs count once
      {{'a', 'd'}, {}, {0, 0}},
      {{}, {0.5f, -0.25f}, {0.5f, -0.25f}},
      {{'d'}, {0.5f, 0}, {1, 0}},  // clamped
      {{}, {3, -9}, {1, -1}},
  };
  for (const Case& c : cases) {
    std::vector<InputEvent> events;
    for (int k : c.keys) events.push_back(InputEvent::KeyPress(k));
    events.push_back(InputEvent::Stick(c.stick));
    Step(events);
    EXPECT_EQ(in.GetAxis(), c.axis) << c.keys.size() << " keys";
    // Lets go of the keys and centres the stick, so the next case starts from rest.
    Step({InputEvent::LoseFocus()});
  }
}

// A pad button holds the key it stands for, so the fight reads keys alone; the key is held while
// either the keyboard or a button holds it, and the frame's events tell the two apart.
TEST_F(InputTest, PadButtonsAreButtonsAndHoldTheirKeys) {
  using P = PadButton;
  struct Frame {
    std::vector<InputEvent> events;
    bool spaceDown, spaceHeld, spaceUp;
    bool aDown, bHeld;
  };
  // Space has three holders here: A, B and the keyboard. It goes down only when the first takes
  // hold, in the first row, and up only when the last lets go, in the seventh. The rows between
  // pass it from one holder to another without a new edge.
  const std::vector<Frame> frames = {
      {{InputEvent::PadPress(P::A)}, true, true, false, true, false},
      {{InputEvent::PadPress(P::A)}, false, true, false, false, false},  // a repeat is no new press
      {{InputEvent::PadPress(P::B)}, false, true, false, false, true},   // B stands for Space too
      {{InputEvent::PadRelease(P::A)}, false, true, false, false, true},
      {{InputEvent::KeyPress(Key::Space)}, false, true, false, false, true},
      {{InputEvent::PadRelease(P::B)}, false, true, false, false, false},  // the keyboard still holds it
      {{InputEvent::KeyRelease(Key::Space)}, false, false, true, false, false},
      {{InputEvent::PadRelease(P::B)}, false, false, false, false, false},  // up without down
  };
  for (size_t i = 0; i < frames.size(); ++i) {
    SCOPED_TRACE(i);
    Step(frames[i].events);
    EXPECT_EQ(in.GetKeyDown(Key::Space), frames[i].spaceDown);
    EXPECT_EQ(in.GetKey(Key::Space), frames[i].spaceHeld);
    EXPECT_EQ(in.GetKeyUp(Key::Space), frames[i].spaceUp);
    EXPECT_EQ(in.GetButtonDown(P::A), frames[i].aDown);
    EXPECT_EQ(in.GetButton(P::B), frames[i].bHeld);
  }

  // A key of 0 marks a button that stands for no key, so the key check below is skipped for it.
  struct Stands {
    PadButton button;
    int key;
  };
  for (const Stands& s : {Stands{P::X, 'j'}, Stands{P::RightTrigger, 'j'}, Stands{P::LeftShoulder, '1'},
                          Stands{P::RightShoulder, '2'}, Stands{P::Y, '3'}, Stands{P::DpadLeft, Key::Left},
                          Stands{P::DpadUp, Key::Up}, Stands{P::Start, 0}, Stands{P::Back, 0}}) {
    SCOPED_TRACE(static_cast<int>(s.button));
    EXPECT_EQ(PadKey(s.button), s.key);
    Step({InputEvent::PadPress(s.button)});
    EXPECT_TRUE(in.GetButtonDown(s.button));
    if (s.key) {
      EXPECT_TRUE(in.GetKeyDown(s.key));
    }
    // The frame's key events are the keyboard's: a menu pressing on Space must not hear B.
    for (const InputEvent& e : in.frameEvents()) EXPECT_NE(e.type, InputEvent::Type::KeyDown);
    // The release has to come before the next button: X and RightTrigger both hold 'j', and with X
    // still down the trigger would give no new key press.
    Step({InputEvent::PadRelease(s.button)});
  }
  // Left and Up were pressed through the d-pad above, so a zero axis shows that their releases let
  // the arrow keys go as well.
  EXPECT_EQ(in.GetAxis(), (Vec2{0, 0}));
  Step({InputEvent::PadPress(P::DpadRight)});
  EXPECT_EQ(in.GetAxis(), (Vec2{1, 0})) << "the d-pad steers like the arrows";
}

TEST_F(InputTest, BackAndPauseComeFromEscapeOrTheirPadButtons) {
  struct Case {
    InputEvent press;
    bool back, pause;
  };
  // B holds Space, yet Space alone neither goes back nor pauses, so going back with B has to be
  // read from the button and not from the key it stands for.
  for (const Case& c :
       {Case{InputEvent::KeyPress(Key::Escape), true, true}, Case{InputEvent::PadPress(PadButton::B), true, false},
        Case{InputEvent::PadPress(PadButton::Start), false, true}, Case{InputEvent::KeyPress(Key::Space), false, false},
        Case{InputEvent::PadPress(PadButton::A), false, false}}) {
    Step({c.press});
    EXPECT_EQ(in.GetBackDown(), c.back);
    EXPECT_EQ(in.GetPauseDown(), c.pause);
    Step();
    EXPECT_FALSE(in.GetBackDown() || in.GetPauseDown()) << "only in the frame of the press";
    // The step before leaves the key or button held; this releases it so the next case begins with
    // nothing down.
    Step({InputEvent::LoseFocus()});
  }
}

TEST_F(InputTest, LosingFocusReleasesEverything) {
  Step({InputEvent::KeyPress('j'), InputEvent::KeyPress(Key::Space), InputEvent::Down({50, 50}, 2),
        InputEvent::Stick({1, 0}), InputEvent::PadPress(PadButton::LeftShoulder)});
  Step({InputEvent::LoseFocus()});
  EXPECT_TRUE(in.GetButtonUp(PadButton::LeftShoulder));
  // Only the left shoulder button was holding '1', so releasing the button must release its key
  // too.
  EXPECT_FALSE(in.GetKey('1'));
  EXPECT_TRUE(in.GetKeyUp('j'));
  EXPECT_TRUE(in.GetKeyUp(Key::Space));
  EXPECT_FALSE(in.GetKey('j'));
  ASSERT_NE(in.FindPointer(2), nullptr);
  EXPECT_TRUE(in.FindPointer(2)->releasedThisFrame);
  EXPECT_EQ(in.GetAxis(), (Vec2{0, 0}));
  // The releases are events of the frame, so the UI hears them.
  int ups = 0;
  // One finger was down, so exactly one pointer release is expected among the frame's events.
  for (const InputEvent& e : in.frameEvents()) ups += e.type == InputEvent::Type::PointerUp;
  EXPECT_EQ(ups, 1);
}

TEST(InputCurrentTest, EachEngineReadsItsOwnInput) {
  EXPECT_FALSE(Input::Current().GetKey('h'));
  Engine outer;
  Input& idle = Input::Current();  // no input system yet: the idle one
  // The idle input accepts events, but stepping an engine that has no input system does not apply
  // them, so the key stays up.
  idle.Feed(InputEvent::KeyPress('h'));
  outer.StepFrame();
  EXPECT_FALSE(Input::Current().GetKey('h'));

  Input& mine = InputSystem::Install(outer).input();
  EXPECT_EQ(&InputSystem::Install(outer).input(), &mine);  // once per engine
  EXPECT_EQ(&Input::Current(), &mine);
  mine.Feed(InputEvent::KeyPress('o'));
  outer.StepFrame();
  EXPECT_TRUE(Input::Current().GetKey('o'));
  {
    // While it lives, the newer engine is the one Current() answers for, even without an input
    // system of its own. When the block ends, the outer engine's input is current again. Find only
    // looks and does not install.
    Engine inner;
    EXPECT_FALSE(Input::Current().GetKey('o'));
    EXPECT_EQ(InputSystem::Find(inner), nullptr);
  }
  EXPECT_EQ(&Input::Current(), &mine);
}

TEST(KeyNameTest, NamesToCodes) {
  struct Case {
    const char* name;
    int code;
  };
  // Names ignore case and a letter gives its lower-case code, so "H" and "h" are both 104.
  // Function keys are numbered in a row from F1, which makes F12 F1 + 11. Unknown names, the empty
  // one and numbers outside 1 to 12 give -1.
  const std::vector<Case> cases = {
      {"h", 104},          {"o", 111},       {"H", 104},
      {"d", 'd'},          {"7", '7'},       {"escape", 27},
      {"Esc", 27},         {"backspace", 8}, {"return", 13},
      {"enter", 13},       {"space", 32},    {"up", Key::Up},
      {"LEFT", Key::Left}, {"f1", Key::F1},  {"f12", Key::F1 + 11},
      {"f13", -1},         {"f0", -1},       {"", -1},
      {"?", -1},           {"jump", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(KeyFromName(c.name), c.code) << c.name;
}
