// The floating stick as the player touches it: pointer events go through the real input and UI event
// system onto the overlay that the gameplay scene builds.
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "control/controller.h"
#include "control/controller_overlay.h"
#include "control/desktop_controls.h"
#include "control/game_joystick.h"
#include "engine/app/engine.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widget.h"

namespace {

using engine::InputEvent;
using engine::Vec2;

// The overlay is built with no Game behind it, so these tests see the stick alone. Each test
// presses, drags and releases through Feed and then reads the stick's public state and the
// positions of its two widgets.
class JoystickTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::GameObject* ui = engine.scene().CreateObject("UI");
    ui->AddComponent<engine::UIRoot>();
    ui->AddComponent<engine::UICamera>();
    controller = BuildControllerOverlay(engine.scene(), ui, nullptr);
    ASSERT_TRUE(controller && controller->moveJoystick);
    stick = controller->moveJoystick.get();
    // With the desktop controls off, externalValue holds just what a test puts there.
    controller->gameObject()->GetComponent<DesktopControls>()->SetEnabled(false);
    controller->ShowController();
    engine.StepFrame();
  }

  // Canvas pixels of a point in the touch area's local space.
  Vec2 At(Vec2 local) const { return stick->joyBackground->LocalToScreen(local); }
  // One frame is stepped for each event, so its effect can be read as soon as the call returns,
  // and two events do not share a frame.
  void Feed(const InputEvent& e) {
    engine::InputSystem::Install(engine).input().Feed(e);
    engine.StepFrame();
  }
  void Down(Vec2 local) { Feed(InputEvent::Down(At(local))); }
  void Drag(Vec2 local) { Feed(InputEvent::Move(At(local))); }
  void Up(Vec2 local) { Feed(InputEvent::Up(At(local))); }

  // Knob and ring are read as local positions, which the tests compare directly with points of the
  // touch area.
  Vec2 Knob() const { return Pos(stick->joyButton.get()); }
  Vec2 Ring() const { return Pos(stick->joyBase.get()); }
  static Vec2 Pos(const engine::Widget* w) {
    auto p = w->transform().localPosition();
    return {p.x, p.y};
  }

  engine::Engine engine;
  Controller* controller = nullptr;
  GameJoystick* stick = nullptr;
};

void ExpectNear(Vec2 got, Vec2 want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
}

TEST_F(JoystickTest, FirstPressPutsRingAndKnobUnderTheFingerAndReadsZero) {
  const Vec2 p{-150, 40};
  Down(p);
  EXPECT_TRUE(stick->isButtonDown);
  ExpectNear(Ring(), p, "ring");
  ExpectNear(Knob(), p, "knob");
  // The value is the knob's offset from the ring. Both have just moved to the same point, so it is
  // zero wherever the finger lands.
  ExpectNear(stick->Value(), {}, "value");
  EXPECT_FLOAT_EQ(stick->joyButton->color.a, 1.0f);
  EXPECT_FLOAT_EQ(stick->joyBase->color.a, 60.0f / 255);
}

TEST_F(JoystickTest, DragsStayWithinTheRadiusInTheirOwnDirection) {
  const float r = stick->radius;
  struct Case {
    Vec2 offset;     // from the ring
    Vec2 wantValue;  // Value() after the drag
  };
  // Offsets are given in radii. For (3r, 4r) the length is 5r, so the knob is pulled back to
  // (0.6r, 0.8r) and the value is (0.6, 0.8).
  const std::vector<Case> cases = {
      {{r * 0.5f, 0}, {0.5f, 0}},      // inside: the knob follows the finger
      {{0, -r}, {0, -1}},              // exactly on the circle: stays there
      {{r * 3, r * 4}, {0.6f, 0.8f}},  // beyond: onto the circle, same direction
      {{-r * 10, 0}, {-1, 0}},
      {{0, 0}, {0, 0}},  // back on the centre
  };
  // The ring lies off the centre of the area, so a value measured from that centre instead of from
  // the ring would fail.
  const Vec2 ring{60, -30};
  Down(ring);
  // All cases run within one press, so each drag starts from where the last one left the knob. The
  // final case brings it back from the rim to zero.
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "offset " << c.offset.x << ", " << c.offset.y);
    Drag(ring + c.offset);
    ExpectNear(stick->Value(), c.wantValue, "value");
    ExpectNear(Knob() - Ring(), c.wantValue * r, "knob");
    ExpectNear(Ring(), ring, "the ring stays where the finger landed");
    EXPECT_LE(stick->Value().Length(), 1.0f + 1e-5f);
  }
}

TEST_F(JoystickTest, ReleaseRecentresTheKnobHidesBothAndKeepsTheRing) {
  const Vec2 ring{-40, 20};
  Down(ring);
  Drag(ring + Vec2{50, 0});
  Up(ring + Vec2{50, 0});
  EXPECT_FALSE(stick->isButtonDown);
  // The knob is at the origin while the ring stays at (-40, 20). The value must still read zero,
  // so after a release it cannot simply be the distance between the two.
  ExpectNear(Knob(), {}, "knob");
  ExpectNear(Ring(), ring, "ring");
  EXPECT_FLOAT_EQ(stick->joyButton->color.a, 0.0f);
  EXPECT_FLOAT_EQ(stick->joyBase->color.a, 0.0f);
  ExpectNear(stick->Value(), {}, "value");
}

TEST_F(JoystickTest, DisablingWhileHeldHidesAndCentresButKeepsItDown) {
  const Vec2 ring{30, 30};
  Down(ring);
  Drag(ring + Vec2{80, 0});
  // No frame is stepped between the two calls, so what is checked below is done by the switching
  // itself.
  stick->SetEnabled(false);
  stick->SetEnabled(true);
  EXPECT_TRUE(stick->isButtonDown);
  ExpectNear(Knob(), {}, "knob");
  ExpectNear(Ring(), {}, "ring");
  EXPECT_FLOAT_EQ(stick->joyButton->color.a, 0.0f);
  EXPECT_FLOAT_EQ(stick->joyBase->color.a, 0.0f);
  ExpectNear(stick->Value(), {}, "value");
  // The next move steers from the centre with a knob that stays invisible until the release.
  Drag(Vec2{stick->radius * 0.5f, 0});
  // The ring now sits at the origin, so a finger at half a radius reads 0.5 without a new press.
  ExpectNear(stick->Value(), {0.5f, 0}, "value after the move");
  EXPECT_FLOAT_EQ(stick->joyButton->color.a, 0.0f);
  Up(Vec2{stick->radius * 0.5f, 0});
  EXPECT_FALSE(stick->isButtonDown);
}

TEST_F(JoystickTest, AReleaseThatCannotBeConvertedLeavesTheStickDown) {
  Down({0, 0});
  engine::Widget* area = stick->joyBackground.get();
  area->transform().SetLocalScale({0, 0, 1});  // no local space to convert into
  engine::PointerEvent e;
  // The origin of the area maps to the same pixel at either scale, so this one event serves both
  // releases.
  e.position = At({0, 0});
  stick->OnPointerRelease(e);
  EXPECT_TRUE(stick->isButtonDown);
  area->transform().SetLocalScale({1, 1, 1});
  stick->OnPointerRelease(e);
  EXPECT_FALSE(stick->isButtonDown);
}

TEST_F(JoystickTest, ExternalValueCountsOnlyWhileTheKnobIsFreeAndIsClampedToLengthOne) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    Vec2 external, want;
  };
  // Only values longer than one are scaled: (-30, 40) has length 50 and becomes (-0.6, 0.8), while
  // (0.3, -0.4) passes unchanged. A NaN in one component zeroes both.
  const std::vector<Case> cases = {
      {{1, 0}, {1, 0}},
      {{0.3f, -0.4f}, {0.3f, -0.4f}},
      {{1, 1}, {std::sqrt(0.5f), std::sqrt(0.5f)}},  // keyboard diagonals are not longer
      {{-30, 40}, {-0.6f, 0.8f}},
      {{nan, 1}, {0, 0}},
  };
  for (const Case& c : cases) {
    stick->externalValue = c.external;
    ExpectNear(stick->Value(), c.want, "external");
  }
  // The external value is left set during the press, so the zero read below can only come from the
  // held knob.
  stick->externalValue = {1, 0};
  Down({0, 0});
  ExpectNear(stick->Value(), {}, "a held knob wins over the external value");
}

TEST_F(JoystickTest, AZeroRadiusReadsAsCentredInsteadOfDividingByIt) {
  stick->radius = 0;
  Down({0, 0});
  Drag({50, 50});
  ExpectNear(stick->Value(), {}, "value");
}

}  // namespace
