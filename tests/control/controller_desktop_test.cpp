// Keyboard and mouse through the real input on the overlay's desktop controls: they feed the same
// stick and buttons as a touch.
#include <vector>

#include "character/character_rotation.h"
#include "controller_world.h"
#include "engine/time/time.h"
#include "engine/ui/button.h"
#include "engine/ui/widget.h"
#include "progress/persisten_data.h"

namespace {

using engine::InputEvent;
using engine::Vec2;
namespace Key = engine::Key;

// Each test feeds raw input events or writes the stick itself, runs frames so the desktop controls
// and the controller react, then reads externalValue, isButtonDown, holdAttack or the stickman.
// SetUp switches the desktop controls on before binding the stickman. Keys only feeds events, so a
// test has to run frames after it before checking the result.
class ControllerDesktopTest : public control_test::ControlWorld {
 protected:
  void SetUp() override {
    ControlWorld::SetUp();
    // A fatal assertion in the base SetUp returns only from that function, so without this check
    // the lines below would go on with pointers that may be null.
    if (HasFatalFailure()) return;
    desktop->SetEnabled(true);
    Bind();
  }
  void Feed(const InputEvent& e) { Input().Feed(e); }
  void Keys(const std::vector<int>& keys, bool down) {
    for (int k : keys) Feed(down ? InputEvent::KeyPress(k) : InputEvent::KeyRelease(k));
  }
};

TEST_F(ControllerDesktopTest, KeysWriteTheStickValue) {
  struct Case {
    std::vector<int> keys;
    Vec2 want;  // externalValue
  };
  // Each axis adds up on its own: D with W gives the full (1, 1), not a vector scaled to length 1,
  // while D with A cancels to 0.
  const std::vector<Case> cases = {
      {{}, {0, 0}},           {{'d'}, {1, 0}},      {{Key::Right}, {1, 0}}, {{'a'}, {-1, 0}},
      {{Key::Left}, {-1, 0}}, {{'s'}, {0, -1}},     {{Key::Down}, {0, -1}}, {{'w'}, {0, 1}},
      {{Key::Space}, {0, 1}}, {{'d', 'w'}, {1, 1}}, {{'d', 'a'}, {0, 0}},
  };
  for (const Case& c : cases) {
    // The key count and the first key code print with no gap between them, so the row {'d'} reads
    // "keys 1100": one key, code 100.
    SCOPED_TRACE(::testing::Message() << "keys " << c.keys.size() << (c.keys.empty() ? 0 : c.keys[0]));
    Keys(c.keys, true);
    Frames(1);
    EXPECT_EQ(stick->externalValue, c.want);
    // Releasing and checking for zero keeps a stuck key from leaking into the next row.
    Keys(c.keys, false);
    Frames(1);
    EXPECT_EQ(stick->externalValue, Vec2{});
  }
}

TEST_F(ControllerDesktopTest, HoldingDRunsTheStickmanToScreenRight) {
  Frames(20);
  const float start = Z(me);
  Keys({'d'}, true);
  Frames(FramesFor(1.5f));
  EXPECT_TRUE(w->rotation->lookingRight);
  // Screen right is -z, so a run to the right has to lower z, here by more than 1.5 units in 1.5
  // s.
  EXPECT_LT(Z(me), start - 1.5f);
  Keys({'d'}, false);
}

TEST_F(ControllerDesktopTest, JAndAMouseOnTheRightHalfHoldTheAttackButButtonsKeepTheirPresses) {
  // A HUD button on the right half of the screen.
  engine::GameObject* ui = controller->transform().parent()->gameObject();
  engine::GameObject* hudButton = w->engine.scene().CreateObject("hudButton", &ui->transform());
  auto* wb = hudButton->AddComponent<engine::Widget>();
  wb->width = wb->height = 200;
  hudButton->transform().SetLocalPosition({500, 200, 0});
  hudButton->AddComponent<engine::UIButton>();
  // The button's centre is read after the button has been placed, so the press really lands on it.
  const Vec2 onButton = wb->worldCenter(), emptyRight{1500, 150}, leftHalf{400, 600};

  Frames(20);
  Keys({'j'}, true);
  Frames(2);
  EXPECT_TRUE(controller->holdAttack);
  // Only two frames have passed since the press, about 0.03 s, so a small sincePunch means this
  // press caused the punch.
  EXPECT_LT(controller->fighting->sincePunch, 0.1f) << "J punches";
  Keys({'j'}, false);
  Frames(1);
  EXPECT_FALSE(controller->holdAttack);

  struct Case {
    const char* what;
    Vec2 at;
    bool attacks, steers;
  };
  // The button row is the one that tells a position test from a hit test: it lies on the attacking
  // half, yet the press must neither attack nor steer.
  const std::vector<Case> cases = {
      {"the empty right half", emptyRight, true, false},
      {"a HUD button", onButton, false, false},
      {"the left half", leftHalf, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Feed(InputEvent::Down(c.at));
    Frames(2);
    EXPECT_EQ(controller->holdAttack, c.attacks);
    EXPECT_EQ(stick->isButtonDown, c.steers);
    Feed(InputEvent::Up(c.at));
    Frames(1);
    EXPECT_FALSE(controller->holdAttack);
    EXPECT_FALSE(stick->isButtonDown);
  }
}

TEST_F(ControllerDesktopTest, DigitKeysUsePowerUpsExceptWhilePaused) {
  PersistenData::SetHealPowerUps(1);
  PersistenData::SetImmoPowerUps(1);
  PersistenData::SetFreezePowerUps(1);
  // A time scale of 0 stands for the pause. The three presses must leave the total at 1 + 1 + 1 =
  // 3.
  engine::Time::Current().timeScale = 0;
  for (int k : {'1', '2', '3'}) {
    Keys({k}, true);
    Frames(1);
    Keys({k}, false);
    Frames(1);
  }
  EXPECT_EQ(PersistenData::HealPowerUps() + PersistenData::ImmoPowerUps() + PersistenData::FreezePowerUps(), 3);
  engine::Time::Current().timeScale = 1;
  // Pairs each key with the getter of the stock it must bring from 1 to 0, so a key wired to the
  // wrong power-up fails on its own row.
  const std::vector<std::pair<int, int (*)()>> keys = {
      {'1', &PersistenData::HealPowerUps}, {'2', &PersistenData::ImmoPowerUps}, {'3', &PersistenData::FreezePowerUps}};
  for (auto [key, stock] : keys) {
    Keys({key}, true);
    Frames(1);
    Keys({key}, false);
    Frames(1);
    EXPECT_EQ(stock(), 0) << "key " << static_cast<char>(key);
  }
  // The immortality from key 2 is still running, as only a few frames have passed since.
  EXPECT_FALSE(me->GetComponent<CharacterHealth>()->CanTakeDamage);
}

TEST_F(ControllerDesktopTest, SwitchingItOffLetsGoOfStickAndButton) {
  Keys({'d', 'j'}, true);
  Frames(2);
  ASSERT_TRUE(controller->holdAttack);
  ASSERT_EQ(stick->externalValue, (Vec2{1, 0}));
  desktop->SetEnabled(false);  // the autopilot takes over
  // No frame runs between the switch and these checks, so disabling itself has to let go of both.
  EXPECT_FALSE(controller->holdAttack);
  EXPECT_EQ(stick->externalValue, Vec2{});
  // D is still down here, so a keyboard that kept writing would push x back to 1 within the two
  // frames.
  stick->externalValue = {-1, 0};
  Frames(2);
  EXPECT_EQ(stick->externalValue, (Vec2{-1, 0})) << "the keyboard no longer writes it";
}

}  // namespace
