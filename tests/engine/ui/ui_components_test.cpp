// Screens as template data: a small screen built from JSON works like one built in code, and bad
// fields are reported and fall back to their defaults.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/scene/template.h"
#include "engine/ui/ui_components.h"
#include "ui_fixture.h"

using namespace engine;
using namespace engine::test;

namespace {

// Starts from a bare engine without the canvas of UIFixture, so the template has to bring its own
// UIRoot and UICamera.
struct UIComponentsTest : ::testing::Test {
  Engine engine;
  void SetUp() override {
    // The component types must be registered before a template that names them is instantiated.
    // The log is shared by the whole process, so it is emptied here, or lines from an earlier test
    // would upset the checks on its contents.
    RegisterUIComponents();
    Log::ClearLines();
    Log::SetQuiet(true);
  }
  void TearDown() override { Log::SetQuiet(false); }
  // Malformed JSON makes parse throw, which fails the test before any object exists; only
  // well-formed data reaches the field checks.
  GameObject* Build(const char* text) {
    Template t(nlohmann::json::parse(text));
    return t.Instantiate(engine.scene(), {}, Quat::Identity());
  }
};

}  // namespace

// Builds the whole screen first, then runs one frame so that layout is done before rectangles and
// positions are compared, and only then feeds a tap and draws.
TEST_F(UIComponentsTest, AScreenFromData) {
  GameObject* screen = Build(R"({
    "name": "screen",
    "components": [{"type": "UIRoot", "matchWidthOrHeight": 0.5}, {"type": "UICamera", "eventMask": [0, 3]}],
    "children": [
      {"name": "pause", "components": [{"type": "UIPanel", "alpha": 0.5, "depth": 2},
                                        {"type": "TweenScale", "from": 0, "to": [1, 1, 1], "duration": 0.25,
                                         "method": "easeOut", "enabled": false}],
       "children": [
         {"name": "resume", "position": [0, -100, 0], "components": [
            {"type": "UISprite", "sprite": "button", "width": 300, "height": 120, "color": "#FF000080"},
            {"type": "UIButton", "pressedColor": [0.5, 0.5, 0.5], "target": "pause/resume"}],
          "children": [{"name": "caption", "components": [
            {"type": "UILabel", "text": "[FFFF00]Resume[-]", "fontSize": 48, "stretch": true, "alignment": "left",
             "overflow": "resizeHeight"}]}]},
         {"name": "list", "components": [{"type": "Widget", "width": 600, "height": 200},
                                         {"type": "UIScrollView", "movement": "vertical", "momentumAmount": 0}],
          "children": [{"name": "grid", "components": [{"type": "UIGrid", "arrangement": "vertical", "cellHeight": 50}],
                        "children": [{"name": "a", "components": [{"type": "Widget"}]},
                                     {"name": "b", "components": [{"type": "Widget"}]}]}]}]}]
  })");
  ASSERT_NE(screen, nullptr);
  // A complaint about a UI component would name its type, so no line containing "UI" means the
  // fields were accepted; on failure the last logged line is shown.
  EXPECT_FALSE(Log::Contains("UI")) << (Log::Lines().empty() ? "" : Log::Lines().back().text);
  engine.StepFrame();

  UIRoot* root = screen->GetComponent<UIRoot>();
  EXPECT_FLOAT_EQ(root->matchWidthOrHeight, 0.5f);
  // Layers 0 and 3 become bits 0 and 3, 1 + 8 = 9.
  EXPECT_EQ(screen->GetComponent<UICamera>()->eventMask, 0b1001u);
  GameObject* resume = screen->transform().Find("pause/resume")->gameObject();
  auto* sprite = resume->GetComponent<UISprite>();
  // The object is 100 below the screen centre (960, 540). Local y points up and canvas y down, so
  // its centre is (960, 640), and half of 300 by 120 taken off gives the corner (810, 580).
  ExpectRect(sprite->worldRect(), {810, 580, 300, 120});
  // The last two hex digits are the alpha: 0x80 is 128 of 255.
  EXPECT_NEAR(sprite->color.a, 128.0f / 255, 1e-4f);
  auto* button = resume->GetComponent<UIButton>();
  // The target path is followed from the template's root, not from the button's own object, and
  // ends at the widget found there.
  EXPECT_EQ(button->tweenTarget.get(), sprite);
  auto* tween = screen->transform().Find("pause")->gameObject()->GetComponent<TweenScale>();
  // It has to stay disabled: a running tween from scale 0 would shrink the panel and with it the
  // rectangles checked here.
  EXPECT_FALSE(tween->enabled());
  EXPECT_EQ(tween->method, UITweener::Method::EaseOut);
  // A single number in the data fills all three components.
  EXPECT_EQ(tween->from, Vec3(0, 0, 0));
  auto* label = screen->transform().Find("pause/resume/caption")->gameObject()->GetComponent<UILabel>();
  EXPECT_EQ(label->alignment, HAlign::Left);
  ExpectRect(label->worldRect(), sprite->worldRect());
  // The second item of a vertical grid sits one cellHeight of 50 below the first, hence the
  // negative y.
  EXPECT_EQ(screen->transform().Find("pause/list/grid/b")->localPosition(), Vec3(0, -50, 0));

  // It works: a tap clicks the button, the panel fades it, the label is drawn in its colour codes.
  int clicks = 0;
  button->onClick.Subscribe([&] { ++clicks; });
  Input& in = InputSystem::Install(engine).input();
  // Press and release are both fed before a single frame, at the button's centre, so a tap that
  // begins and ends within one frame must still count as a click.
  in.Feed(InputEvent::Down({960, 640}));
  in.Feed(InputEvent::Up({960, 640}));
  engine.StepFrame();
  EXPECT_EQ(clicks, 1);
  RecordingDraw2D draw;
  DrawUI(engine.scene(), draw);
  // The recorder keeps the string as it was passed, so the search needs the colour codes too.
  const DrawCall* text = draw.Find("[FFFF00]Resume[-]");
  ASSERT_NE(text, nullptr);
  // The label's own alpha is 1, and the panel's 0.5 multiplies it.
  EXPECT_NEAR(text->color.a, 0.5f, 1e-5f);
  ExpectRect(text->rect, sprite->worldRect());  // resizing leaves a stretched label alone
}

// Each case puts one bad field into an otherwise valid object and looks for its message in the
// log; a last object then shows which values stand in for bad ones.
TEST_F(UIComponentsTest, BadFieldsAreReportedAndDefaulted) {
  struct Case {
    const char* component;
    // Part of the expected message; some cases also include the component type and object name, to
    // check that the report says where the fault is.
    const char* error;
  };
  const std::vector<Case> cases = {
      {R"({"type": "UILabel", "overflow": "squeeze"})", "UILabel on \"thing\": overflow must be one of shrink"},
      {R"({"type": "UILabel", "fontSize": "big"})", "fontSize is not a whole number"},
      {R"({"type": "UISprite", "fillAmount": [1]})", "fillAmount is not a number"},
      {R"({"type": "Widget", "pivot": [1, 2, 3]})", "pivot needs two numbers"},
      {R"({"type": "Widget", "color": "#12"})", "color is not a colour"},
      {R"({"type": "Widget", "stretch": "yes"})", "stretch must be true or"},
      {R"({"type": "UICamera", "eventMask": [40]})", "layers must be 0..31"},
      {R"({"type": "UIButton", "target": "nowhere"})", "UIButton on \"thing\": target: no Widget at \"nowhere\""},
      {R"({"type": "TweenPosition", "to": [1, 2]})", "to needs three numbers"},
      {R"({"type": "TweenAlpha", "style": "bounce"})", "style must be one of once, loop, pingpong"},
      {R"({"type": "TweenAlpha", "curve": "smooth"})", "curve is not a list"},
      {R"({"type": "UIGrid", "maxPerLine": 2.5})", "maxPerLine is not a whole number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.component);
    // Without this, a message left by an earlier case could satisfy the check for this one.
    Log::ClearLines();
    std::string text = std::string(R"({"name": "thing", "components": [)") + c.component + "]}";
    GameObject* o = Build(text.c_str());
    // A bad field costs only that field: the object must still be built.
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(Log::Contains(c.error)) << (Log::Lines().empty() ? "(nothing logged)" : Log::Lines().back().text);
    // Every case reuses the name "thing", so the old object is destroyed and a frame run before
    // the next is built.
    engine.scene().Destroy(o);
    engine.StepFrame();
  }
  // The defaults stand where a value was bad.
  GameObject* o = Build(R"({"name": "x", "components": [{"type": "UILabel", "overflow": 3, "width": "wide"}]})");
  // Two bad fields of different kinds in one component, a number for a named choice and a word for
  // a number, each fall back on their own, and the label is still added.
  auto* l = o->GetComponent<UILabel>();
  EXPECT_EQ(l->overflow, UILabel::Overflow::ShrinkContent);
  EXPECT_EQ(l->width, 100);
}
