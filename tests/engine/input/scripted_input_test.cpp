// Scripted input: the parser's good and bad lines, loading a file, and replaying at the right frames
// into Input and onto widgets.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/app/engine.h"
#include "engine/input/scripted_input.h"
#include "engine/ui/ui.h"

using namespace engine;

namespace {

using T = InputEvent::Type;

ScriptedEvent Ev(int64_t frame, InputEvent e) { return {frame, e}; }

// Writes the events on one line for failure messages, with the event type as its enum number.
std::string Describe(const std::vector<ScriptedEvent>& events) {
  std::string s;
  for (auto& e : events)
    s += std::to_string(e.frame) + ":" + std::to_string(static_cast<int>(e.event.type)) + "@" +
         std::to_string(e.event.position.x) + "," + std::to_string(e.event.position.y) + " k" +
         std::to_string(e.event.key) + " id" + std::to_string(e.event.pointerId) + "; ";
  return s;
}

}  // namespace

TEST(ScriptedInputParseTest, GoodScripts) {
  struct Case {
    const char* text;
    std::vector<ScriptedEvent> events;
  };
  // A tap or a press expands to two events on the same frame, down before up, while drag and move
  // both become Move events. A pointer line without an id means the default pointer, so finger 1
  // and that pointer can be down together. 1919, 1079 is the last whole position inside the
  // canvas.
  const std::vector<Case> cases = {
      {"120 down 960 540\n125 drag 1000 540\n130 up 1000 540\n",
       {Ev(120, InputEvent::Down({960, 540})), Ev(125, InputEvent::Move({1000, 540})),
        Ev(130, InputEvent::Up({1000, 540}))}},
      {"200 key d down\n260 key d up", {Ev(200, InputEvent::KeyPress('d')), Ev(260, InputEvent::KeyRelease('d'))}},
      {"300 tap 400 300", {Ev(300, InputEvent::Down({400, 300})), Ev(300, InputEvent::Up({400, 300}))}},
      {"310 press j", {Ev(310, InputEvent::KeyPress('j')), Ev(310, InputEvent::KeyRelease('j'))}},
      {"5 press Escape\n5 press h",
       {Ev(5, InputEvent::KeyPress(27)), Ev(5, InputEvent::KeyRelease(27)), Ev(5, InputEvent::KeyPress(104)),
        Ev(5, InputEvent::KeyRelease(104))}},
      {"# a comment\n\n  \t\n10 move 0 0   # hover the corner\r\n", {Ev(10, InputEvent::Move({0, 0}))}},
      {"1 down 100.5 200.25 1\n2 drag 110 200 1\n2 down 1800 900\n3 up 110 200 1\n4 up 1800 900",
       {Ev(1, InputEvent::Down({100.5f, 200.25f}, 1)), Ev(2, InputEvent::Move({110, 200}, 1)),
        Ev(2, InputEvent::Down({1800, 900})), Ev(3, InputEvent::Up({110, 200}, 1)),
        Ev(4, InputEvent::Up({1800, 900}))}},
      {"7 key left down\n8 key LEFT up",
       {Ev(7, InputEvent::KeyPress(Key::Left)), Ev(8, InputEvent::KeyRelease(Key::Left))}},
      {"1919 tap 1919 1079", {Ev(1919, InputEvent::Down({1919, 1079})), Ev(1919, InputEvent::Up({1919, 1079}))}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ScriptedInput s;
    std::string error;
    ASSERT_TRUE(s.Parse(c.text, &error)) << error;
    // Compares the order as well as the contents, since events of one frame are replayed in
    // sequence: an up placed before its down would be no tap.
    EXPECT_EQ(s.events(), c.events) << Describe(s.events());
  }
}

TEST(ScriptedInputParseTest, BadScriptsGiveOneClearLine) {
  struct Case {
    const char* text;
    const char* error;
  };
  const std::vector<Case> cases = {
      {"10 jump 1 2", "script.txt:1: unknown event 'jump'"},
      {"abc down 1 2", "script.txt:1: bad frame number 'abc'"},
      {"10 down 1x 2", "script.txt:1: bad number '1x'"},
      {"10 down 1 nan", "script.txt:1: bad number 'nan'"},
      {"10 down 1", "script.txt:1: down needs x and y"},
      {"10", "script.txt:1: missing event"},
      {"0 press j", "script.txt:1: frame 0 is before the first frame (1)"},
      {"-3 press j", "script.txt:1: frame -3 is before"},
      {"20 press j\n# fine\n10 press k", "script.txt:3: frame 10 comes after frame 20"},
      {"10 down 1920 540", "script.txt:1: pointer (1920, 540) is outside the 1920x1080 canvas"},
      {"10 tap -1 540", "is outside the 1920x1080 canvas"},
      {"10 tap 5 1080", "is outside"},
      {"10 up 5 5", "up without a down"},
      {"10 drag 5 5", "drag without a down"},
      {"10 down 5 5\n11 down 6 6", "script.txt:2: down while the pointer is already down"},
      {"10 down 5 5\n11 move 6 6", "move while the pointer is down"},
      {"10 down 5 5 12", "finger id must be 0..9, not '12'"},
      {"10 tap 5 5 1 extra", "unexpected 'extra'"},
      {"10 key d", "key needs a key and down or up"},
      {"10 key d sideways", "key needs down or up, not 'sideways'"},
      {"10 key dd down", "unknown key 'dd'"},
      {"10 key d up", "key d up without a down"},
      {"10 key d down\n11 key d down", "key d down while it is already down"},
      {"10 key d down\n11 press d", "press of a key that is held down"},
      {"10 press", "press needs a key"},
      {"10 press j k", "unexpected 'k'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ScriptedInput s;
    // Gives the script two events, a press and its release, so the size check at the end can tell
    // whether the failed parse left them alone.
    ASSERT_TRUE(s.Parse("1 press a", nullptr));
    std::string error;
    EXPECT_FALSE(s.Parse(c.text, &error, "script.txt"));
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
    EXPECT_EQ(s.events().size(), 2u);  // a failed parse keeps what was there
  }
}

TEST(ScriptedInputLoadTest, FromAFile) {
  std::filesystem::path dir = STICKBRAWL_TEST_TMP;
  std::filesystem::path good = dir / "scripted_input_good.txt";
  std::ofstream(good) << "# menu\n60 tap 960 540\n90 press escape\n";
  ScriptedInput s;
  std::string error;
  ASSERT_TRUE(s.Load(good.string(), &error)) << error;
  // The tap and the press count two events each; the comment line adds none.
  EXPECT_EQ(s.events().size(), 4u);
  EXPECT_EQ(s.lastFrame(), 90);

  std::filesystem::path bad = dir / "scripted_input_bad.txt";
  std::ofstream(bad) << "60 tap 960 540\n90 tap 960\n";
  // Uses the same object that loaded the good file, so its four events are there to be kept when
  // this load and the refused ones below fail.
  EXPECT_FALSE(s.Load(bad.string(), &error));
  EXPECT_EQ(error, bad.string() + ":2: tap needs x and y");

  // A folder would read as an empty script, a device as an endless one; a huge file is refused unread.
  std::filesystem::path huge = dir / "scripted_input_huge.txt";
  std::ofstream(huge).close();
  // Stretches the empty file to one byte past the limit, the smallest size that must be refused,
  // without writing that much data.
  std::filesystem::resize_file(huge, ScriptedInput::kMaxScriptBytes + 1);
  struct Case {
    std::filesystem::path path;
    std::string error;
  };
  const std::vector<Case> refused = {
      {dir / "no-such-script.txt", "cannot open"},
      {dir, "not a regular file"},
      {"/dev/zero", "not a regular file"},
      {huge, "larger than 16 MB"},
  };
  for (const Case& c : refused) {
    EXPECT_FALSE(s.Load(c.path.string(), &error)) << c.path;
    // Searching backwards from position 0 can only match at the start, so this checks that the
    // message begins with the path.
    EXPECT_EQ(error.rfind(c.path.string() + ": ", 0), 0u) << error;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
  std::filesystem::remove(huge);
  EXPECT_EQ(s.events().size(), 4u) << "a failed load keeps the events held";
  Engine engine;
  // The file has to be read before anything is installed, or a bad script would leave the engine
  // with an input system it did not have.
  EXPECT_EQ(ScriptedInput::Attach(engine, bad.string(), &error), nullptr);
  EXPECT_EQ(InputSystem::Find(engine), nullptr);  // nothing installed for a bad file
}

TEST(ScriptedInputReplayTest, EventsHappenDuringTheirFrames) {
  Engine engine;
  // The input system takes ownership of the script and hands back a plain pointer, which is good
  // only while the engine lives. The events are parsed after the source is added, so a source may
  // start empty.
  auto* script = InputSystem::Install(engine).AddSource(std::make_unique<ScriptedInput>());
  std::string error;
  ASSERT_TRUE(
      script->Parse("3 down 100 100\n4 drag 150 100\n5 up 150 100\n5 key d down\n8 key d up\n9 press h", &error))
      << error;
  // Has to come after Install; before it, Current() would give the idle input, which never sees
  // the script.
  Input& in = Input::Current();
  struct Frame {
    bool pointerDown, pointer, pointerUp, keyDown, key, h;
  };
  // Row 0 is frame 1, since frames count from 1. The press of h in frame 9 goes down and up within
  // that frame, so its down edge is seen although the key is not held afterwards.
  const std::vector<Frame> frames = {
      {false, false, false, false, false, false},  // 1
      {false, false, false, false, false, false},  // 2
      {true, true, false, false, false, false},    // 3
      {false, true, false, false, false, false},   // 4
      {false, false, true, true, true, false},     // 5
      {false, false, false, false, true, false},   // 6
      {false, false, false, false, true, false},   // 7
      {false, false, false, false, false, false},  // 8: d goes up
      {false, false, false, false, false, true},   // 9
  };
  for (size_t i = 0; i < frames.size(); ++i) {
    // Stepping first makes the trace below name the frame whose state is being checked.
    engine.StepFrame();
    SCOPED_TRACE(engine.time().frameCount());
    EXPECT_EQ(in.GetPointerDown(), frames[i].pointerDown);
    EXPECT_EQ(in.GetPointer(), frames[i].pointer);
    EXPECT_EQ(in.GetPointerUp(), frames[i].pointerUp);
    EXPECT_EQ(in.GetKeyDown('d'), frames[i].keyDown);
    EXPECT_EQ(in.GetKey('d'), frames[i].key);
    EXPECT_EQ(in.GetKeyDown('h'), frames[i].h);
  }
  EXPECT_TRUE(script->finished());
  // No further frame has run, so this reads the up edge of the same frame 9 that reported the down
  // edge.
  EXPECT_TRUE(in.GetKeyUp('h'));
}

TEST(ScriptedInputReplayTest, AScriptedTapClicksAButton) {
  std::filesystem::path file = std::filesystem::path(STICKBRAWL_TEST_TMP) / "scripted_input_tap.txt";
  // The button is given no position and the tap at 960, 540, the middle of the 1920x1080 canvas,
  // lands on it. The second press starts there too but is let go at 1500, 540.
  std::ofstream(file) << "2 tap 960 540\n4 down 960 540\n5 drag 1500 540\n6 up 1500 540\n";
  Engine engine;
  GameObject* canvas = engine.scene().CreateObject("canvas");
  canvas->AddComponent<UIRoot>();
  canvas->AddComponent<UICamera>();
  GameObject* b = engine.scene().CreateObject("button", &canvas->transform());
  UIButton* button = b->AddComponent<UIButton>();
  int clicks = 0, releases = 0;
  button->onClick.Subscribe([&] { ++clicks; });
  button->onRelease.Subscribe([&] { ++releases; });
  std::string error;
  // Attached before any frame has run, so the script's frame numbers match the engine's.
  ASSERT_NE(ScriptedInput::Attach(engine, file.string(), &error), nullptr) << error;
  engine.RunFrames(2);
  EXPECT_EQ(clicks, 1);
  // Runs on to frame 7, one past the release in frame 6, so the whole second press has been
  // played.
  engine.RunFrames(5);
  EXPECT_EQ(clicks, 1);  // the second press was dragged off the button
  // One release comes from the tap and one from the press dragged away: onRelease fires wherever
  // the pointer is let go, while onClick needs it to be over the button.
  EXPECT_EQ(releases, 2);
}
