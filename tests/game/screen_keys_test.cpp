// The screens without a pointer, in the real gameplay scene: the keyboard and a game controller start
// each mode from the menu, press the how-to-play card's start, pause and resume a match, leave from
// the pause and the result, and leave the revive offer to its own keys.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "control/controller.h"
#include "engine/input/input.h"
#include "engine/time/time.h"
#include "engine/ui/focus.h"
#include "engine/ui/ui.h"
#include "game_fixture.h"
#include "ui/ingame_ui.h"
#include "language/options_ui.h"
#include "progress/daily_mission_ui.h"
#include "progress/shop_item_ui.h"
#include "ui/menu_ui.h"
#include "ui/watch_video_continue.h"

namespace {

using Mode = Game::GameplayMode;
namespace Key = engine::Key;
using engine::PadButton;

class ScreenKeysTest : public GameTest {
 public:
  // The tables' steps press keys from outside.
  using GameTest::Press;
  engine::Input& input() { return engine::InputSystem::Install(engine).input(); }
  void Pad(PadButton b) {
    input().Feed(engine::InputEvent::PadPress(b));
    engine.StepFrame();
    input().Feed(engine::InputEvent::PadRelease(b));
    engine.StepFrame();
  }
  std::string Focused() {
    engine::UINavigator* nav = engine::UINavigator::Find(engine);
    engine::Widget* w = nav ? nav->focused(engine.scene()) : nullptr;
    return w ? w->gameObject()->name : "";
  }
  bool Paused() { return game->ingameUI->pausePanel->activeSelf(); }
  // The menu's buttons slide in before they can be reached.
  void MenuUp() { Frames(60); }
};

TEST_F(ScreenKeysTest, TheKeyboardAndAControllerStartEachModeFromTheMenu) {
  struct Case {
    const char* what;
    std::function<void(ScreenKeysTest&)> keys;
    Mode mode;
  };
  const std::vector<Case> cases = {
      {"Enter", [](ScreenKeysTest& t) { t.Press(Key::Return); }, Mode::ENDLESS},
      {"Down, Space",
       [](ScreenKeysTest& t) {
         t.Press(Key::Down);
         t.Press(Key::Space);
         t.Press(Key::Space);  // the adventure screen's open level
       },
       Mode::ADVENTURE},
      {"Tab, Enter",
       [](ScreenKeysTest& t) {
         t.Press(Key::Tab);
         t.Press(Key::Return);
         t.Press(Key::Return);
       },
       Mode::ADVENTURE},
      {"A", [](ScreenKeysTest& t) { t.Pad(PadButton::A); }, Mode::ENDLESS},
      {"d-pad down, A",
       [](ScreenKeysTest& t) {
         t.Pad(PadButton::DpadDown);
         t.Pad(PadButton::A);
         t.Pad(PadButton::A);
       },
       Mode::ADVENTURE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game->LoadMenu(false);
    MenuUp();
    EXPECT_EQ(Focused(), "Endless") << "the menu's first button has the focus";
    c.keys(*this);
    EXPECT_FALSE(game->menuUI->IsShown());
    ASSERT_TRUE(game->ingameUI->IsShown());
    EXPECT_EQ(game->playingMode, c.mode);
    EXPECT_TRUE(game->ingameUI->panelPregame->activeSelf());
  }
}

// Escape asks before leaving (twice, it pops in again rather than going); Stay has the focus and
// gives it back to the menu's button.
TEST_F(ScreenKeysTest, TheLeaveDialogOpensOnBackAndClosesFromItsStayButton) {
  MenuUI* menu = game->menuUI.get();
  MenuUp();
  Press(Key::Down);
  for (const auto& open :
       std::vector<std::function<void()>>{[this] { Press(Key::Escape); }, [this] { Pad(PadButton::B); }}) {
    open();
    ASSERT_TRUE(menu->confirmExit->activeSelf());
    EXPECT_EQ(Focused(), "Stay");
    Press(Key::Up);
    EXPECT_EQ(Focused(), "Stay") << "the menu behind is out of reach";
    Press(Key::Escape);
    EXPECT_TRUE(menu->confirmExit->activeSelf()) << "back again pops the dialog in again";
    Press(Key::Return);
    EXPECT_FALSE(menu->confirmExit->activeSelf());
    EXPECT_EQ(Focused(), "Adventure") << "the menu has its button back";
  }
  Pad(PadButton::Start);
  EXPECT_FALSE(menu->confirmExit->activeSelf()) << "Start is no back key";
  EXPECT_FALSE(engine.quitRequested());
}

// The menu's other buttons by keys: Tab to each, Enter opens its screen over the menu with the focus on
// the screen's back button, and Escape or B closes it again, giving the button back its focus, without
// asking to leave.
TEST_F(ScreenKeysTest, TheMenuOpensItsScreensByKeysAndBackClosesThemWithoutTheLeaveDialog) {
  MenuUI* menu = game->menuUI.get();
  struct Case {
    const char* button;  // reached by Tab
    std::function<GameUI*()> screen;
    std::function<void(ScreenKeysTest&)> back;
    const char* first = "Back";  // the screen's focus once it is open
  };
  auto escape = [](ScreenKeysTest& t) { t.Press(Key::Escape); };
  auto b = [](ScreenKeysTest& t) { t.Pad(PadButton::B); };
  const std::vector<Case> cases = {
      {"Shop", [menu] { return static_cast<GameUI*>(menu->shopItem.get()); }, escape},
      {"DailyMissions", [menu] { return static_cast<GameUI*>(menu->achievements.get()); }, b},
      {"Options", [menu] { return static_cast<GameUI*>(menu->optionsPanel->GetComponent<OptionsUI>()); }, escape,
       "Switch"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    game->LoadMenu(false);
    MenuUp();
    for (int i = 0; i < 8 && Focused() != c.button; ++i) Press(Key::Tab);
    ASSERT_EQ(Focused(), c.button);
    Press(Key::Return);
    GameUI* screen = c.screen();
    ASSERT_TRUE(screen);
    EXPECT_TRUE(screen->IsShown());
    EXPECT_EQ(Focused(), c.first);
    Press(Key::Up);
    Press(Key::Up);
    EXPECT_NE(Focused(), c.button) << "the menu behind is out of reach";
    c.back(*this);
    EXPECT_FALSE(screen->IsShown());
    EXPECT_FALSE(menu->confirmExit->activeSelf()) << "the screen's back key is its own";
    EXPECT_EQ(Focused(), c.button);
    EXPECT_TRUE(menu->IsShown());
  }
  EXPECT_FALSE(engine.quitRequested());
}

// Through a whole match by keys: the card's start, pause and resume by Escape, Start and B, B jumping
// in play, and the menu from the pause.
TEST_F(ScreenKeysTest, EscapeAndStartPauseAndResumeAMatch) {
  engine::Time& time = engine::Time::Current();
  Start(Mode::ENDLESS);
  EXPECT_EQ(Focused(), "Start") << "the how-to-play card's start";
  Press(Key::Return);
  ASSERT_TRUE(game->ingameUI->panelInplay->activeSelf()) << "the countdown runs";
  ASSERT_GE(FramesUntil([this] { return game->allowSpawn; }, 300), 0);
  EXPECT_EQ(Focused(), "") << "in play the keys are the fight's";

  struct Step {
    const char* what;
    std::function<void(ScreenKeysTest&)> press;
    bool paused;
  };
  const std::vector<Step> steps = {
      {"Escape", [](ScreenKeysTest& t) { t.Press(Key::Escape); }, true},
      {"Escape again", [](ScreenKeysTest& t) { t.Press(Key::Escape); }, false},
      {"B in play", [](ScreenKeysTest& t) { t.Pad(PadButton::B); }, false},
      {"Enter in play", [](ScreenKeysTest& t) { t.Press(Key::Return); }, false},
      {"Start", [](ScreenKeysTest& t) { t.Pad(PadButton::Start); }, true},
      {"B in the pause", [](ScreenKeysTest& t) { t.Pad(PadButton::B); }, false},
      {"Start", [](ScreenKeysTest& t) { t.Pad(PadButton::Start); }, true},
      {"Start again", [](ScreenKeysTest& t) { t.Pad(PadButton::Start); }, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.press(*this);
    EXPECT_EQ(Paused(), s.paused);
    EXPECT_EQ(time.timeScale, s.paused ? 0.0f : 1.0f);
    EXPECT_EQ(game->playerController->canControl, !s.paused);
  }

  Press(Key::Escape);
  ASSERT_TRUE(Paused());
  EXPECT_EQ(Focused(), "Resume");
  Press(Key::Return);
  EXPECT_FALSE(Paused()) << "Enter on Resume";
  Press(Key::Escape);
  Press(Key::Right);
  EXPECT_EQ(Focused(), "ToMenu");
  Press(Key::Return);
  EXPECT_TRUE(game->menuUI->IsShown());
  EXPECT_FALSE(game->ingameUI->IsShown());
  EXPECT_EQ(time.timeScale, 1.0f);
  MenuUp();
  EXPECT_EQ(Focused(), "Endless");
}

TEST_F(ScreenKeysTest, BeforeTheFightBackPausesAndFromTheResultItGoesToTheMenu) {
  Start(Mode::ENDLESS);
  Pad(PadButton::B);
  EXPECT_TRUE(Paused()) << "on the how-to-play card B pauses: it does not jump there";
  Press(Key::Escape);
  EXPECT_FALSE(Paused());

  Release();
  game->ingameUI->ShowPostGame();
  engine.StepFrame();
  EXPECT_EQ(Focused(), "Replay");
  Pad(PadButton::Start);
  EXPECT_FALSE(Paused()) << "no pause over the result";
  EXPECT_TRUE(game->ingameUI->panelPostGame->activeSelf());
  Press(Key::Escape);
  EXPECT_TRUE(game->menuUI->IsShown());
  EXPECT_FALSE(Paused());
}

// While the revive offer counts, Escape neither pauses nor declines until the decline shows; then
// it declines.
TEST_F(ScreenKeysTest, TheReviveOfferKeepsItsOwnBackKey) {
  Start(Mode::ENDLESS);
  Release();
  WatchVideoContinue* offer = WatchVideoContinue::instance;
  ASSERT_NE(offer, nullptr);
  int declined = 0;
  offer->ShowPanel({}, {[&] { ++declined; }});
  engine.StepFrame();
  EXPECT_EQ(Focused(), "Watch");
  Press(Key::Escape);
  EXPECT_FALSE(Paused());
  EXPECT_EQ(declined, 0);
  EXPECT_TRUE(offer->panel->activeSelf());
  ASSERT_GE(FramesUntil([&] { return offer->nothanksbutton->activeSelf(); }, 200), 0);
  Press(Key::Escape);
  EXPECT_EQ(declined, 1);
  EXPECT_FALSE(offer->panel->activeSelf());
  EXPECT_FALSE(Paused());
}

}  // namespace
