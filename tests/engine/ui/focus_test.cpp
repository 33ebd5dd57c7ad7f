// The focus of the keyboard and game controller: where each key moves it over a small layout, which
// buttons may take it, pressing and going back, the panel in front, holding a direction, the mouse
// and a finger, and its highlight.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/focus.h"
#include "ui_fixture.h"

using namespace engine;
using namespace engine::test;

namespace {

using Dir = UINavigator::Direction;

struct FocusTest : UIFixture {
  UINavigator& nav() { return UINavigator::Install(engine); }

  Widget* GetWidget(const std::string& name) {
    GameObject* o = engine.scene().Find(name);
    return o ? o->GetComponent<Widget>() : nullptr;
  }
  UIButton* Button(const std::string& name, float x, float y, GameObject* parent = nullptr, float w = 200,
                   float h = 100) {
    Widget* wd = Make(name, w, h, x, y, parent);
    return wd->gameObject()->AddComponent<UIButton>();
  }
  std::string Focused() {
    Widget* w = nav().focused(engine.scene());
    return w ? w->gameObject()->name : "";
  }
  std::vector<std::string> CandidateNames() {
    std::vector<std::string> out;
    for (Widget* w : nav().Candidates(engine.scene())) out.push_back(w->gameObject()->name);
    return out;
  }
  // A key or pad button pressed and let go within one frame, as a quick tap gives it.
  void Key(int key) {
    input().Feed(InputEvent::KeyPress(key));
    input().Feed(InputEvent::KeyRelease(key));
    engine.StepFrame();
  }
  void Pad(PadButton b) {
    input().Feed(InputEvent::PadPress(b));
    input().Feed(InputEvent::PadRelease(b));
    engine.StepFrame();
  }
  void Stick(Vec2 v) {
    input().Feed(InputEvent::Stick(v));
    engine.StepFrame();
    input().Feed(InputEvent::Stick({}));
    engine.StepFrame();
  }

  // Three rows (canvas y up): a b c on top, d and e with a gap between, f below and off centre with
  // g far to its right.
  void Grid() {
    Button("a", -300, 200);
    Button("b", 0, 200);
    Button("c", 300, 200);
    Button("d", -300, 0);
    Button("e", 300, 0);
    Button("f", -150, -200);
    Button("g", 800, -200);
  }
};

void Clicks(UIButton* b, int* counter) {
  b->onClick.Subscribe([counter] { ++*counter; });
}

}  // namespace

// Each direction goes to the nearest button that way; where there is none the focus stays. The same
// walk through the arrows, the d-pad and the left stick.
TEST_F(FocusTest, EachDirectionGoesToTheNearestButtonThatWay) {
  struct Step {
    Dir dir;
    const char* focused;
  };
  const std::vector<Step> walk = {
      {Dir::Left, "a"},  {Dir::Up, "a"},  // nothing that way
      {Dir::Right, "b"}, {Dir::Right, "c"}, {Dir::Up, "c"},
      {Dir::Down, "e"},  {Dir::Left, "d"},  // level across the gap, before b, which is nearer but a row up
      {Dir::Right, "e"}, {Dir::Down, "f"},  // nothing level below: the nearer of f and g
      {Dir::Right, "g"},                    // level and far, before e, which is nearer but up as well
      {Dir::Left, "f"},  {Dir::Up, "d"},    // the nearest of d, a and b, which all reach over f
      {Dir::Up, "a"},    {Dir::Right, "b"}, {Dir::Right, "c"},
      {Dir::Right, "g"},  // nothing level: the one button further right, down a row and more
  };
  struct Source {
    const char* name;
    std::function<void(FocusTest&, Dir)> press;
  };
  const std::vector<Source> sources = {
      {"arrows",
       [](FocusTest& t, Dir d) {
         const int keys[] = {Key::Up, Key::Down, Key::Left, Key::Right};
         t.Key(keys[static_cast<int>(d)]);
       }},
      {"d-pad",
       [](FocusTest& t, Dir d) {
         const PadButton pads[] = {PadButton::DpadUp, PadButton::DpadDown, PadButton::DpadLeft, PadButton::DpadRight};
         t.Pad(pads[static_cast<int>(d)]);
       }},
      {"left stick",
       [](FocusTest& t, Dir d) {
         const Vec2 pushes[] = {{0, 0.9f}, {0, -0.9f}, {-0.9f, 0.1f}, {0.9f, -0.1f}};
         t.Stick(pushes[static_cast<int>(d)]);
       }},
  };
  Grid();
  for (const Source& s : sources) {
    SCOPED_TRACE(s.name);
    ASSERT_TRUE(nav().Focus(engine.scene(), GetWidget("a")));
    for (size_t i = 0; i < walk.size(); ++i) {
      s.press(*this, walk[i].dir);
      EXPECT_EQ(Focused(), walk[i].focused) << "step " << i;
    }
  }
}

TEST_F(FocusTest, TabStepsInReadingOrderAndWrapsRound) {
  Grid();
  EXPECT_EQ(CandidateNames(), (std::vector<std::string>{"a", "b", "c", "d", "e", "f", "g"}));
  EXPECT_EQ(Focused(), "a") << "the first in reading order has the focus to begin with";
  const std::vector<std::pair<bool, const char*>> presses = {{false, "b"}, {false, "c"}, {false, "d"}, {true, "c"},
                                                             {true, "b"},  {true, "a"},  {true, "g"},  {false, "a"}};
  for (auto [shift, want] : presses) {
    if (shift) input().Feed(InputEvent::KeyPress(Key::LeftShift));
    Key(Key::Tab);
    if (shift) input().Feed(InputEvent::KeyRelease(Key::LeftShift));
    EXPECT_EQ(Focused(), want) << (shift ? "shift+tab" : "tab");
  }
}

// Only buttons a person could press take the focus.
TEST_F(FocusTest, OnlyVisiblePressableButtonsTakeTheFocus) {
  Button("plain", -600, 300);
  Make("box", 200, 100, -300, 300)->boxCollider = true;  // takes the pointer, but is no button
  Button("hidden", 0, 300)->gameObject()->SetActive(false);
  Button("disabled", 300, 300)->SetIsEnabled(false);
  Button("switchedOff", 600, 300)->SetEnabled(false);
  Button("faded", -600, 0)->GetComponent<Widget>()->alpha = 0;
  Button("offscreen", 2000, 0);
  GameObject* otherLayer = Button("otherLayer", 600, 0)->gameObject();
  otherLayer->SetLayer(5);
  camera->eventMask = ~(1u << 5);
  Widget* list = Make("list", 300, 150, 0, -300);
  list->gameObject()->AddComponent<UIScrollView>();
  Button("inView", 0, 0, list->gameObject(), 100, 80);
  Button("scrolledAway", 400, 0, list->gameObject(), 100, 80);
  EXPECT_EQ(CandidateNames(), (std::vector<std::string>{"plain", "inView"}));

  // A canvas without a camera is drawn, but nothing on it can be pressed.
  GameObject* bare = engine.scene().CreateObject("bare");
  bare->AddComponent<UIRoot>();
  Make("onBareCanvas", 200, 100, 0, 0, bare);
  bare->transform().Find("onBareCanvas")->gameObject()->AddComponent<UIButton>();
  EXPECT_EQ(CandidateNames(), (std::vector<std::string>{"plain", "inView"}));
}

TEST_F(FocusTest, EnterSpaceAndAPressTheFocusedButtonAsATapWould) {
  int aClicks = 0, bClicks = 0;
  Clicks(Button("a", -200, 0), &aClicks);
  UIButton* b = Button("b", 200, 0);
  Clicks(b, &bClicks);
  std::vector<std::string> heard;
  b->GetComponent<Widget>()->onPress.Subscribe([&](const PointerEvent& e) {
    heard.push_back("press");
    EXPECT_EQ(e.pointerId, kKeyPointer);
    EXPECT_EQ(e.position, b->GetComponent<Widget>()->worldCenter());
  });
  b->GetComponent<Widget>()->onRelease.Subscribe([&](const PointerEvent&) { heard.push_back("release"); });
  Key(Key::Right);
  Key(Key::Return);
  Key(Key::Space);
  Pad(PadButton::A);
  EXPECT_EQ(bClicks, 3);
  EXPECT_EQ(aClicks, 0);
  EXPECT_EQ(heard, (std::vector<std::string>{"press", "release", "press", "release", "press", "release"}));

  // Keys that play no part in the menus press nothing; B goes back, and there is no back here.
  Key('j');
  Pad(PadButton::B);
  Pad(PadButton::X);
  EXPECT_EQ(bClicks, 3);
}

// A finger needs no highlight; the next key shows it again before it moves or presses anything.
TEST_F(FocusTest, ATouchHidesTheHighlightUntilTheNextKey) {
  int clicks = 0;
  Clicks(Button("a", -200, 0), &clicks);
  Button("b", 200, 0);
  EXPECT_TRUE(nav().highlightVisible());
  Down({10, 10}, 0);
  Up({10, 10}, 0);
  EXPECT_FALSE(nav().highlightVisible());
  Key(Key::Return);
  EXPECT_EQ(clicks, 0) << "an unseen focus is not pressed";
  EXPECT_TRUE(nav().highlightVisible());
  Down({10, 10}, 0);
  Up({10, 10}, 0);
  Key(Key::Right);
  EXPECT_EQ(Focused(), "a") << "nor moved";
  Key(Key::Right);
  EXPECT_EQ(Focused(), "b");
  Down({10, 10});  // the mouse keeps it
  Up({10, 10});
  EXPECT_TRUE(nav().highlightVisible());
}

TEST_F(FocusTest, TheMouseTakesTheFocusToTheButtonItIsOver) {
  Button("a", -200, 0);
  Button("b", 200, 0);
  Make("label", 200, 100, 0, 300);
  EXPECT_EQ(Focused(), "a");
  Move({1160, 540});  // over b
  EXPECT_EQ(Focused(), "b");
  Move({960, 240});  // over no button: the focus stays
  EXPECT_EQ(Focused(), "b");
  Key(Key::Left);
  EXPECT_EQ(Focused(), "a");
}

// A dialog shown over a screen takes the focus and keeps it inside; Escape and B press its back
// button; once it goes the screen has its button back.
TEST_F(FocusTest, APanelInFrontTakesTheFocusAndGivesItBack) {
  GameObject* screen = Group("screen");
  screen->AddComponent<UIFocusScope>();
  Button("first", -300, 200, screen);
  Button("second", 300, 200, screen);
  GameObject* dialog = Group("dialog", 0, -200, screen);
  dialog->SetActive(false);
  auto* scope = dialog->AddComponent<UIFocusScope>();
  int closed = 0;
  UIButton* no = Button("no", -150, 0, dialog);
  UIButton* yes = Button("yes", 150, 0, dialog);
  no->onClick.Subscribe([&] {
    ++closed;
    dialog->SetActive(false);
  });
  scope->firstSelected = yes->GetComponent<Widget>();
  scope->backButton = no->GetComponent<Widget>();

  Key(Key::Right);
  EXPECT_EQ(Focused(), "second");
  dialog->SetActive(true);
  EXPECT_EQ(nav().front(engine.scene()), scope);
  EXPECT_EQ(Focused(), "yes") << "the panel's first button";
  EXPECT_EQ(CandidateNames(), (std::vector<std::string>{"no", "yes"})) << "the screen behind is out of reach";
  Key(Key::Up);
  EXPECT_EQ(Focused(), "yes");
  Key(Key::Escape);
  EXPECT_EQ(closed, 1);
  EXPECT_TRUE(nav().backTaken());
  EXPECT_EQ(Focused(), "second") << "the screen has its button back";

  // Shown again, it starts from its first button again; B is its back key too.
  dialog->SetActive(true);
  Key(Key::Left);
  EXPECT_EQ(Focused(), "no");
  dialog->SetActive(false);
  dialog->SetActive(true);
  EXPECT_EQ(Focused(), "yes");
  Pad(PadButton::B);
  EXPECT_EQ(closed, 2);

  // Without a back button, Escape is left to the screens.
  scope->backButton = {};
  dialog->SetActive(true);
  Key(Key::Escape);
  EXPECT_FALSE(nav().backTaken());
  EXPECT_TRUE(dialog->activeSelf());
}

// A screen hidden and shown again starts from its first button, though a panel once shown over it left
// it a button to come back to.
TEST_F(FocusTest, AScreenShownAgainStartsFromItsFirstButton) {
  GameObject* screen = Group("screen");
  screen->AddComponent<UIFocusScope>();
  Button("first", -300, 200, screen);
  Button("second", 300, 200, screen);
  GameObject* dialog = Group("dialog", 0, -200);
  dialog->SetActive(false);
  dialog->AddComponent<UIFocusScope>();
  Button("ok", 0, 0, dialog);

  Key(Key::Right);
  ASSERT_EQ(Focused(), "second");
  dialog->SetActive(true);
  ASSERT_EQ(Focused(), "ok");
  dialog->SetActive(false);
  ASSERT_EQ(Focused(), "second") << "back from the panel over it";
  screen->SetActive(false);
  screen->SetActive(true);
  EXPECT_EQ(Focused(), "first");
}

// A HUD played with keys of its own: its buttons take no focus, and Enter or Space press nothing.
TEST_F(FocusTest, APanelThatIsNotNavigableLeavesTheKeysToTheGame) {
  GameObject* hud = Group("hud");
  hud->AddComponent<UIFocusScope>()->navigable = false;
  int clicks = 0;
  Clicks(Button("pause", 0, 0, hud), &clicks);
  EXPECT_TRUE(CandidateNames().empty());
  Key(Key::Space);
  Key(Key::Return);
  Pad(PadButton::A);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(Focused(), "");
}

// A held arrow, d-pad direction or stick moves once, then again after a pause, then steadily.
TEST_F(FocusTest, AHeldDirectionRepeats) {
  for (int i = 0; i < 8; ++i) Button("b" + std::to_string(i), -840 + 240.0f * i, 0);
  struct Case {
    const char* what;
    InputEvent press, release;
  };
  const std::vector<Case> cases = {
      {"arrow", InputEvent::KeyPress(Key::Right), InputEvent::KeyRelease(Key::Right)},
      {"d-pad", InputEvent::PadPress(PadButton::DpadRight), InputEvent::PadRelease(PadButton::DpadRight)},
      {"stick", InputEvent::Stick({1, 0}), InputEvent::Stick({})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    nav().Focus(engine.scene(), GetWidget("b0"));
    input().Feed(c.press);
    engine.StepFrame();
    EXPECT_EQ(Focused(), "b1");
    // 0.4 s to the first repeat, then one every 0.12 s: at 0.4 and 0.52 s within 33 frames.
    Frames(33);
    EXPECT_EQ(Focused(), "b3");
    input().Feed(c.release);
    Frames(30);
    EXPECT_EQ(Focused(), "b3") << "let go, it stops";
  }
}

TEST_F(FocusTest, TheFocusedButtonIsDrawnWithAFrameAroundIt) {
  Button("a", -200, 0);
  Button("b", 200, 0);
  Key(Key::Right);
  const Rect b = GetWidget("b")->worldRect();
  RecordingDraw2D draw;
  DrawUI(engine.scene(), draw);
  auto framed = [&](const Rect& r) {
    int around = 0;
    for (const DrawCall& c : draw.calls) {
      if (c.kind != DrawCall::Fill) continue;
      // Strips that lie just outside the button, not over its face.
      const bool outside = c.rect.x + c.rect.w <= r.x + 0.5f || c.rect.x >= r.x + r.w - 0.5f ||
                           c.rect.y + c.rect.h <= r.y + 0.5f || c.rect.y >= r.y + r.h - 0.5f;
      const bool near = c.rect.x >= r.x - 30 && c.rect.x + c.rect.w <= r.x + r.w + 30 && c.rect.y >= r.y - 30 &&
                        c.rect.y + c.rect.h <= r.y + r.h + 30;
      around += outside && near;
    }
    return around;
  };
  EXPECT_GE(framed(b), 4) << "four sides";
  EXPECT_EQ(framed(GetWidget("a")->worldRect()), 0);

  Down({10, 10}, 0);
  Up({10, 10}, 0);
  draw.calls.clear();
  DrawUI(engine.scene(), draw);
  EXPECT_EQ(framed(b), 0) << "no frame after a touch";
}
