// The options screen as the scene builds it from its layout: opened from the menu, the switches and the
// language arrows change the store at once and relabel the screen, and Escape closes it without the
// menu asking to leave.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/resources/resources.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/ui/ui.h"
#include "game_fixture.h"
#include "language/game_languguage.h"
#include "language/options_ui.h"
#include "progress/persisten_data.h"
#include "ui/menu_ui.h"
#include "ui/screen_layout.h"

namespace {

// The two tints a switch sprite is compared with exactly: kOn while its setting is on, kOff while
// it is off.
const engine::Color kOn = engine::Color::FromBytes(38, 147, 40, 255);
const engine::Color kOff{0.5f, 0.5f, 0.5f, 1};

// Drives the built screen through its own buttons: a test invokes a button's onClick, steps one
// frame, then compares the labels, sprite colours and stored settings. Expected texts are read
// from the shipped language packs, so rewording a pack does not break the tests.
class OptionsScreenTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // The null check on language lets a scene without it fail with the message below instead of
    // crashing. A fatal failure in SetUp also keeps the test body from running.
    options = game->language ? game->language->options.get() : nullptr;
    ASSERT_NE(options, nullptr) << "the scene has no options screen";
  }
  // The text of a key in shipped pack `index`.
  static std::string Pack(int index, const std::string& key) {
    // The order is a rule: tests pass the stored language number as the index, so 0 must be the
    // English pack and 3 the Japanese one.
    const char* files[] = {"language/en.json", "language/zh.json", "language/es.json", "language/ja.json"};
    auto j = engine::Resources::LoadJson(files[index]);
    // A pack that does not load and a key it lacks both give an empty string.
    return j ? j->value(key, "") : "";
  }
  // Calls the handler directly, with no pointer involved; `path` is relative to the options
  // object. The frame stepped afterwards lets the screen react before the caller checks it.
  void Click(const std::string& path) {
    engine::UIButton* b = ui::BindButton(options->gameObject(), path);
    ASSERT_NE(b, nullptr) << path;
    b->onClick.Invoke();
    engine.StepFrame();
  }
  void OpenFromMenu() {
    engine::GameObject* ui = engine.scene().Find("UI");
    ASSERT_NE(ui, nullptr);
    engine::UIButton* b = ui::BindButton(ui, "Menu/Options");
    ASSERT_NE(b, nullptr) << "the menu has no options button";
    b->onClick.Invoke();
    engine.StepFrame();
    ASSERT_TRUE(options->IsShown());
  }
  OptionsUI* options = nullptr;
};

TEST_F(OptionsScreenTest, FreshStoreShowsBothSwitchesOnAndTheFirstLanguage) {
  EXPECT_FALSE(options->IsShown()) << "hidden until asked for";
  OpenFromMenu();
  // Nothing has been stored yet, so these are the defaults: sound on, music on, language 0.
  EXPECT_EQ(options->lbSound->text, Pack(0, "on"));
  EXPECT_EQ(options->lbMusic->text, Pack(0, "on"));
  EXPECT_EQ(options->sprSound->color, kOn);
  EXPECT_EQ(options->sprMusic->color, kOn);
  EXPECT_EQ(options->lbLanguage->text, Pack(0, "languagename"));
  EXPECT_EQ(game->language->lbOptionTitle->text, Pack(0, "options"));
  EXPECT_TRUE(options->tweener->enabled()) << "the panel pops in";
}

// Each press is stored at once and shown on its own switch only; the language arrows relabel the
// screen's title and both switch texts in the new language.
TEST_F(OptionsScreenTest, EachControlStoresAtOnceAndTheScreenFollows) {
  OpenFromMenu();
  // One press and the whole state expected after it. The state carries over from row to row, so a
  // row cannot be moved or dropped without reworking those after it. With four languages the
  // arrows wrap: Prev goes from 0 to 3, and Next from 3 back to 0.
  struct Step {
    const char* button;
    bool sound, music;
    int language;
  };
  for (const Step& s : std::vector<Step>{{"box/Sound/Switch", false, true, 0},
                                         {"box/Music/Switch", false, false, 0},
                                         {"box/Language/Next", false, false, 1},
                                         {"box/Sound/Switch", true, false, 1},
                                         {"box/Language/Prev", true, false, 0},
                                         {"box/Language/Prev", true, false, 3},
                                         {"box/Music/Switch", true, true, 3},
                                         {"box/Language/Next", true, true, 0}}) {
    SCOPED_TRACE(std::string(s.button) + " to language " + std::to_string(s.language));
    Click(s.button);
    EXPECT_EQ(PersistenData::Sound(), s.sound);
    EXPECT_EQ(PersistenData::Music(), s.music);
    EXPECT_EQ(PersistenData::Language(), s.language);
    // The fallback of -1 tells a key that was never written from a stored 0.
    EXPECT_EQ(engine.prefs().GetInt("Sound", -1), s.sound ? 1 : 0) << "written as 1 or 0";
    EXPECT_EQ(options->lbSound->text, Pack(s.language, s.sound ? "on" : "off"));
    EXPECT_EQ(options->lbMusic->text, Pack(s.language, s.music ? "on" : "off"));
    EXPECT_EQ(options->sprSound->color, s.sound ? kOn : kOff);
    EXPECT_EQ(options->sprMusic->color, s.music ? kOn : kOff);
    EXPECT_EQ(options->lbLanguage->text, Pack(s.language, "languagename"));
    EXPECT_EQ(game->language->lbOptionTitle->text, Pack(s.language, "options"));
    EXPECT_EQ(game->language->lbEndless->text, Pack(s.language, "endlessgame")) << "the menu under it too";
    EXPECT_TRUE(options->IsShown());
  }
}

TEST_F(OptionsScreenTest, CloseButtonAndEscapeGoBackToTheMenuWithoutTheLeaveDialog) {
  MenuUI* menu = game->menuUI.get();
  OpenFromMenu();
  Click("box/Close");
  EXPECT_FALSE(options->IsShown());
  OpenFromMenu();
  Press(engine::Key::Escape);
  EXPECT_FALSE(options->IsShown());
  EXPECT_FALSE(menu->confirmExit->activeSelf()) << "Escape closed the options, it did not ask to leave";
  // The same key again, now with the options closed, shows that the first Escape was used up by
  // the options screen.
  Press(engine::Key::Escape);
  EXPECT_TRUE(menu->confirmExit->activeSelf()) << "on the bare menu it asks";
}

// Without a pointer: the keyboard and a game controller reach every control of the screen, press it and
// leave it.
TEST_F(OptionsScreenTest, KeyboardAndControllerReachEveryControlAndGoBack) {
  auto& input = engine::InputSystem::Install(engine).input();
  // Inside this test the name hides the fixture's Press(key) helper that the test above calls.
  struct Press {
    int key;                // a key, or -1 for the pad button
    engine::PadButton pad;  // with key -1
  };
  // Press and release each get a frame of their own, so pressing the same key twice in a row
  // counts as two presses.
  auto press = [&](const Press& p) {
    input.Feed(p.key >= 0 ? engine::InputEvent::KeyPress(p.key) : engine::InputEvent::PadPress(p.pad));
    engine.StepFrame();
    input.Feed(p.key >= 0 ? engine::InputEvent::KeyRelease(p.key) : engine::InputEvent::PadRelease(p.pad));
    engine.StepFrame();
  };
  using engine::PadButton;
  namespace K = engine::Key;
  struct Walk {
    const char* how;
    Press down, right, left, press, back;
  };
  // The braces fill Walk in field order: down, right, left, press, back.
  for (const Walk& w :
       {Walk{"keyboard", {K::Down, {}}, {K::Right, {}}, {K::Left, {}}, {K::Return, {}}, {K::Escape, {}}},
        Walk{"controller",
             {-1, PadButton::DpadDown},
             {-1, PadButton::DpadRight},
             {-1, PadButton::DpadLeft},
             {-1, PadButton::A},
             {-1, PadButton::B}}}) {
    SCOPED_TRACE(w.how);
    // Each walk starts from the same settings. The keyboard walk ends with sound and music off, so
    // without this reset the controller's first press would turn the sound on and fail the check.
    engine.prefs().SetInt("Sound", 1);
    engine.prefs().SetInt("Music", 1);
    engine.prefs().SetInt("Language", 0);
    OpenFromMenu();
    engine.RunFrames(20);  // popped in
    press(w.press);        // the sound switch has the focus on opening
    EXPECT_FALSE(PersistenData::Sound());
    press(w.down);
    press(w.press);
    EXPECT_FALSE(PersistenData::Music());
    press(w.down);  // the language row
    // Moves the focus within the language row to its previous arrow; the press then wraps the
    // language from 0 to 3.
    press(w.left);
    press(w.press);
    EXPECT_EQ(PersistenData::Language(), 3) << "the previous-language arrow, from the first language to the last";
    press(w.right);
    press(w.press);
    EXPECT_EQ(PersistenData::Language(), 0) << "right of it, past the name, the next-language arrow";
    // Leaving also returns to the menu, from which the next walk opens the screen again.
    press(w.back);
    EXPECT_FALSE(options->IsShown());
    EXPECT_FALSE(game->menuUI->confirmExit->activeSelf());
  }
}

}  // namespace
