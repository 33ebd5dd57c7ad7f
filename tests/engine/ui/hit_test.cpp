// Pointer events on widgets: which widget a pointer finds, layer masks, inactive and disabled widgets,
// button clicks, several fingers at once, handler components, camera order and hover.
#include <gtest/gtest.h>

#include <string>

#include "ui_fixture.h"

using namespace engine;
using namespace engine::test;

namespace {

// The box is what lets a widget that is no button take the pointer. The position is in canvas
// units from the centre with y up, while the tests point in screen pixels with y down.
Widget* Box(UIFixture& f, const std::string& name, float w, float h, float x, float y, int depth = 0,
            GameObject* parent = nullptr) {
  Widget* b = f.Make(name, w, h, x, y, parent);
  b->boxCollider = true;
  b->depth = depth;
  return b;
}

// An empty name means that the pointer found nothing.
std::string NameAt(Scene& s, Vec2 p) {
  Widget* w = HitTest(s, p);
  return w ? w->gameObject()->name : "";
}

// Records what a widget's handler component hears, as a joystick would.
struct Recorder : Component, UIPointerHandler {
  // Hover is noted here but not in the events, since it brings no PointerEvent. The two lists
  // share indices only as long as no hover is heard.
  std::vector<std::string> heard;
  std::vector<PointerEvent> events;
  void Note(const char* what, const PointerEvent& e) {
    heard.push_back(what);
    events.push_back(e);
  }
  void OnPointerPress(const PointerEvent& e) override { Note("press", e); }
  void OnPointerRelease(const PointerEvent& e) override { Note("release", e); }
  void OnPointerClick(const PointerEvent& e) override { Note("click", e); }
  void OnPointerDrag(const PointerEvent& e) override { Note("drag", e); }
  void OnPointerHover(bool over) override { heard.push_back(over ? "over" : "out"); }
};

// The subscriptions keep a pointer to this log, so it has to stay in place and alive for as long
// as a watched button may fire.
struct ButtonLog {
  std::vector<std::string> log;
  void Watch(UIButton* b, const std::string& name) {
    b->onPress.Subscribe([this, name] { log.push_back(name + " press"); });
    b->onRelease.Subscribe([this, name] { log.push_back(name + " release"); });
    b->onClick.Subscribe([this, name] { log.push_back(name + " click"); });
  }
};

}  // namespace

// Points are checked against depth first, then tree order, with widgets that take no events passed
// over.
TEST_F(UIFixture, TheTopMostWidgetThatWantsEventsIsHit) {
  // back: 600 × 400 at the centre (660..1260, 340..740); front overlaps its right half; the label on
  // top of everything takes no events; the list's clip hides its item's right part.
  Box(*this, "back", 600, 400, 0, 0);
  Box(*this, "front", 300, 400, 150, 0, 1);
  // It covers 660..760 in x, inside "back" and at the same depth, so being later in the tree is
  // what puts it on top at (715, 540).
  Box(*this, "same-depth-later", 100, 100, -250, 0);
  UILabel* label = Make<UILabel>("label", 1920, 1080);
  label->depth = 99;
  Widget* list = Make("list", 200, 200, -700, 300);  // 160..360 x, 140..340 y
  // The scroll view makes the list itself take the pointer without a box, which is why (200, 160),
  // beside the item, finds "list".
  list->gameObject()->AddComponent<UIScrollView>();
  Box(*this, "item", 400, 100, 100, 0, 0, list->gameObject());  // sticks out to x = 460
  struct Case {
    Vec2 at;
    std::string hit;
  };
  // (1260, 540) is exactly on the right edge of both "back" and "front", and the edge does not
  // belong to them. (400, 240) is on the item but past the list's right edge at 360, so the clip
  // hides it from the pointer too.
  const std::vector<Case> cases = {
      {{700, 400}, "back"}, {{1000, 400}, "front"}, {{1250, 735}, "front"}, {{715, 540}, "same-depth-later"},
      {{100, 100}, ""},     {{1260, 540}, ""},  // right edge is outside
      {{300, 240}, "item"}, {{400, 240}, ""},       {{200, 160}, "list"},
  };
  for (const Case& c : cases) EXPECT_EQ(NameAt(engine.scene(), c.at), c.hit) << c.at.x << ", " << c.at.y;
}

TEST_F(UIFixture, OnlyActiveEnabledWidgetsOnSeenLayersGetEvents) {
  // It lies behind "top" at the tested point, so a refused "top" shows as a hit on "under" rather
  // than as no hit.
  Box(*this, "under", 400, 400, 0, 0);
  struct Case {
    const char* name;
    std::function<void(Widget*)> change;
    uint32_t mask;
    std::string hit;
  };
  const std::vector<Case> cases = {
      {"plain", [](Widget*) {}, 0xFFFFFFFFu, "top"},
      {"layer outside the mask", [](Widget* w) { w->gameObject()->SetLayer(5); }, ~(1u << 5), "under"},
      {"layer inside the mask", [](Widget* w) { w->gameObject()->SetLayer(5); }, 1u << 5, "top"},
      {"inactive", [](Widget* w) { w->gameObject()->SetActive(false); }, 0xFFFFFFFFu, "under"},
      {"inactive parent", [](Widget* w) { w->transform().parent()->gameObject()->SetActive(false); }, 0xFFFFFFFFu,
       "under"},
      {"widget switched off", [](Widget* w) { w->SetEnabled(false); }, 0xFFFFFFFFu, "under"},
      {"no box", [](Widget* w) { w->boxCollider = false; }, 0xFFFFFFFFu, "under"},
      {"a button needs no box",
       [](Widget* w) {
         // With the box off, only the button can be what makes the widget take the pointer.
         w->boxCollider = false;
         w->gameObject()->AddComponent<UIButton>();
       },
       0xFFFFFFFFu, "top"},
      {"disabled button lets events through",
       [](Widget* w) { w->gameObject()->AddComponent<UIButton>()->SetIsEnabled(false); }, 0xFFFFFFFFu, "under"},
      {"button component switched off", [](Widget* w) { w->gameObject()->AddComponent<UIButton>()->SetEnabled(false); },
       0xFFFFFFFFu, "under"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The holder gives the "inactive parent" case a parent to switch off without touching "under".
    // It is destroyed after each case, so no change carries over.
    GameObject* holder = Group("holder");
    Widget* top = Box(*this, "top", 100, 100, 0, 0, 1, holder);
    camera->eventMask = c.mask;
    c.change(top);
    EXPECT_EQ(NameAt(engine.scene(), {960, 540}), c.hit);
    engine.scene().Destroy(holder);
    engine.StepFrame();
  }
  // The mask filters per layer for the whole canvas.
  camera->eventMask = 0;
  EXPECT_EQ(NameAt(engine.scene(), {960, 540}), "");
}

// A click needs the press and the release over the button; where the pointer goes between them
// does not matter. The release is heard by the pressed button even when it happens elsewhere.
TEST_F(UIFixture, ButtonClickIsPressAndReleaseOverIt) {
  struct Case {
    const char* name;
    std::vector<InputEvent> events;  // one a frame
    std::vector<std::string> log;
  };
  // The button covers 860..1060 by 490..590, so the first two points are on it and the third is
  // well to its right.
  const Vec2 in{960, 540}, in2{1000, 560}, out{1500, 540};
  const std::vector<Case> cases = {
      {"tap", {InputEvent::Down(in), InputEvent::Up(in)}, {"ok press", "ok release", "ok click"}},
      {"moved but still over it",
       {InputEvent::Down(in), InputEvent::Move(in2), InputEvent::Up(in2)},
       {"ok press", "ok release", "ok click"}},
      {"released outside",
       {InputEvent::Down(in), InputEvent::Move(out), InputEvent::Up(out)},
       {"ok press", "ok release"}},
      {"out and back in",
       {InputEvent::Down(in), InputEvent::Move(out), InputEvent::Up(in)},
       {"ok press", "ok release", "ok click"}},
      {"pressed outside", {InputEvent::Down(out), InputEvent::Up(in)}, {}},
      {"hover only", {InputEvent::Move(in), InputEvent::Move(out)}, {}},
  };
  Widget* w = Make("ok", 200, 100);
  UIButton* button = w->gameObject()->AddComponent<UIButton>();
  ButtonLog log;
  log.Watch(button, "ok");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.log.clear();
    for (const InputEvent& e : c.events) Frame(e);
    EXPECT_EQ(log.log, c.log);
    // Whatever the case did, the button has to end at rest, as the next case uses the same one.
    EXPECT_EQ(button->state(), UIButton::State::Normal);
  }

  // Press and release inside one frame still clicks, in order.
  log.log.clear();
  // Both events wait in the input for one step, so a tap shorter than a frame must not be lost or
  // merged.
  input().Feed(InputEvent::Down(in));
  input().Feed(InputEvent::Up(in));
  engine.StepFrame();
  EXPECT_EQ(log.log, (std::vector<std::string>{"ok press", "ok release", "ok click"}));

  // The pressed look while held; disabled looks disabled and hears nothing.
  Down(in);
  EXPECT_EQ(button->state(), UIButton::State::Pressed);
  EXPECT_EQ(w->stateTint, button->pressedColor);
  Up(in);
  EXPECT_EQ(w->stateTint, button->normalColor);
  button->SetIsEnabled(false);
  // The tint follows SetIsEnabled at once, with no frame between.
  EXPECT_EQ(w->stateTint, button->disabledColor);
  // The press and release above were logged, so they are cleared before the silence is checked.
  log.log.clear();
  Down(in);
  Up(in);
  EXPECT_TRUE(log.log.empty());
}

// Each pointer keeps its own pressed widget: the second finger's tap must neither end the first
// one's drag nor reach its handler.
TEST_F(UIFixture, FingersPressDifferentWidgetsAtOnce) {
  Widget* stick = Box(*this, "stick", 600, 1080, -660, 0);  // left part of the screen: 0..600
  Recorder* rec = stick->gameObject()->AddComponent<Recorder>();
  // Its centre is at (960 + 700, 540 + 300) = (1660, 840), where the second finger goes down.
  Widget* attack = Make("attack", 200, 200, 700, -300);
  ButtonLog log;
  log.Watch(attack->gameObject()->AddComponent<UIButton>(), "attack");

  Down({300, 800}, 0);
  Move({340, 780}, 0);
  Down({1660, 840}, 1);  // the other finger presses the button while the first holds the stick
  Move({360, 760}, 0);
  Up({1660, 840}, 1);
  Up({360, 760}, 0);

  EXPECT_EQ(log.log, (std::vector<std::string>{"attack press", "attack release", "attack click"}));
  // The stick is dragged and still gets a click, because the finger is let go over it.
  EXPECT_EQ(rec->heard, (std::vector<std::string>{"press", "drag", "drag", "release", "click"}));
  ASSERT_EQ(rec->events.size(), 5u);
  // A delta is the step since the pointer's last position, not since the press: (300, 800) to
  // (340, 780) is (40, -20), and on to (360, 760) is (20, -20). Negative y is up the screen.
  EXPECT_EQ(rec->events[1].delta, (Vec2{40, -20}));
  EXPECT_EQ(rec->events[2].delta, (Vec2{20, -20}));
  for (const PointerEvent& e : rec->events) {
    EXPECT_EQ(e.pointerId, 0);
    // The press position stays the same through the drags, the release and the click.
    EXPECT_EQ(e.pressPosition, (Vec2{300, 800}));
    EXPECT_EQ(e.camera, camera);
  }
  // A stick's conversion of the press into its own space (from its centre, y up).
  Vec2 local;
  ASSERT_TRUE(stick->ScreenToLocal(rec->events[0].position, &local, rec->events[0].camera));
  // The stick's centre is at (300, 540) and the press was 260 pixels below it, which is -260 with
  // y up.
  EXPECT_EQ(local, (Vec2{0, -260}));
}

// A press is not always followed by a release: a handler switched off or hidden in between never
// hears one, so it has to reset itself some other way.
TEST_F(UIFixture, ReleaseReachesOnlyActiveHandlers) {
  Widget* stick = Box(*this, "stick", 400, 400, 0, 0);
  Recorder* rec = stick->gameObject()->AddComponent<Recorder>();
  std::vector<std::string> widgetEvents;
  stick->onPress.Subscribe([&](const PointerEvent&) { widgetEvents.push_back("press"); });
  stick->onRelease.Subscribe([&](const PointerEvent&) { widgetEvents.push_back("release"); });

  Down({960, 540});
  // Only the handler is switched off; the widget stays active, so its own events still go out.
  rec->SetEnabled(false);
  Up({960, 540});  // the widget hears it; the switched-off handler does not
  EXPECT_EQ(rec->heard, (std::vector<std::string>{"press"}));
  EXPECT_EQ(widgetEvents, (std::vector<std::string>{"press", "release"}));

  rec->SetEnabled(true);
  Down({960, 540});
  stick->gameObject()->SetActive(false);
  Up({960, 540});  // released while hidden: nobody hears it
  stick->gameObject()->SetActive(true);
  // Showing the stick again does not deliver the missed release later.
  EXPECT_EQ(rec->heard, (std::vector<std::string>{"press", "press"}));
  EXPECT_EQ(widgetEvents, (std::vector<std::string>{"press", "release", "press"}));
}

TEST_F(UIFixture, HigherCameraTakesTheEventAndHoverFollowsTheMouse) {
  // The depth of 50 counts only against widgets of the same camera, so it does not help against
  // the overlay.
  Box(*this, "game", 400, 400, 0, 0, 50);
  GameObject* overlay = engine.scene().CreateObject("overlay");
  overlay->AddComponent<UIRoot>()->sortingOrder = -1;  // drawn below, but its camera is in front
  overlay->AddComponent<UICamera>()->depth = 1;
  Box(*this, "sdk", 100, 100, 0, 0, 0, overlay);
  EXPECT_EQ(NameAt(engine.scene(), {960, 540}), "sdk");
  // This point is on "game" (760..1160) but left of "sdk" (910..1010), so a front camera that
  // finds nothing leaves the pointer to the one behind.
  EXPECT_EQ(NameAt(engine.scene(), {800, 540}), "game");
  // An empty mask makes the front camera let everything through, even over its own box.
  overlay->GetComponent<UICamera>()->eventMask = 0;
  EXPECT_EQ(NameAt(engine.scene(), {960, 540}), "game");

  Widget* b = Make("hoverable", 100, 100, 500, 0);
  UIButton* button = b->gameObject()->AddComponent<UIButton>();
  button->hoverColor = Color::Green();
  // The button and this handler share one object, so one move has to reach both of them.
  Recorder* rec = b->gameObject()->AddComponent<Recorder>();
  Move({1460, 540});
  EXPECT_EQ(button->state(), UIButton::State::Hover);
  EXPECT_EQ(b->stateTint, Color::Green());
  Move({1465, 545});  // still over it: no new event
  Move({100, 100});
  EXPECT_EQ(button->state(), UIButton::State::Normal);
  // Hover is told on entering and leaving alone; the small move inside adds nothing between the
  // two.
  EXPECT_EQ(rec->heard, (std::vector<std::string>{"over", "out"}));
}
