// The adventure selection screen as the program builds it: the unlocks by the star total (>=), the
// tallies and requirements of the rows, the faces of the level buttons, and the ways on: a tap on an
// open level starts it, a tap on a locked one does nothing, back returns to the menu.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ads/sdk_manager.h"
#include "engine/input/input.h"
#include "engine/scene/game_object.h"
#include "engine/ui/focus.h"
#include "engine/ui/ui.h"
#include "game_fixture.h"
#include "language/game_languguage.h"
#include "progress/persisten_data.h"
#include "progress/storage.h"
#include "ui/adventure_item.h"
#include "ui/adventure_ui.h"
#include "ui/ingame_ui.h"
#include "ui/level_item.h"
#include "ui/menu_ui.h"

namespace {

using Mode = Game::GameplayMode;
using Stars = std::vector<int>;
namespace Key = engine::Key;

// Distinct from 0, which is an open level without stars: {3, 2, 0, L, L, L, L, L} has three open
// levels and tallies 5.
constexpr int L = -1;  // a locked level

// The fixture drives the game's own screen. A test usually writes stars with Store, shows the
// screen with Open, which fills the rows from the store, and then reads the widgets or acts
// through Tap, Pad and Press. These feed input and step the engine instead of calling handlers, so
// whatever really lies at a point or holds the focus gets the event.
class AdventureScreenTest : public GameTest {
 public:
  // The tables' steps press keys and tap from outside.
  using GameTest::Press;
  AdventureUI* screen() { return game->adventureUI.get(); }
  AdventureItem* row(int a) { return screen()->items.at(a).get(); }
  LevelItem* level(int a, int i) { return row(a)->items.at(i).get(); }

  // A store holding exactly these star values (adventures not given keep their default).
  void Store(const std::vector<Stars>& adventures) {
    // Clears every preference, not the stars alone, so a later case in a table doesn't inherit
    // stars from the one before it.
    engine.prefs().DeleteAll();
    for (size_t a = 0; a < adventures.size(); ++a)
      for (size_t i = 0; i < adventures[a].size(); ++i)
        PersistenData::SetLevelStar(static_cast<int>(a), static_cast<int>(i), adventures[a][i]);
  }
  // Opens the screen the way the menu does, and lets its grids lay out.
  void Open() {
    // The frames must follow the showing: Tap and the layout test read world rectangles, which are
    // settled only once the grids have laid out.
    screen()->ShowAdventurePanel();
    Frames(2);
  }
  std::string Requirement(int stars) {
    // Builds the expected text from the pack in use, so it follows the language. The pack's text
    // must contain "{0}": without it find returns npos and replace throws.
    std::string text = game->language->UsingPack()["unlockreq"];
    text.replace(text.find("{0}"), 3, std::to_string(stars));
    return text;
  }
  void Tap(engine::GameObject* o) {
    // Aims at the middle of the widget's rectangle, whether or not the object takes touches. A tap
    // on a locked level can therefore reach something behind it, which is what the tap test
    // watches for.
    const engine::Rect r = o->GetComponent<engine::Widget>()->worldRect();
    const engine::Vec2 p{r.x + r.w / 2, r.y + r.h / 2};
    auto& input = engine::InputSystem::Install(engine).input();
    input.Feed(engine::InputEvent::Down(p));
    // Press and release each get their own frame, so the UI sees the pointer held before it is let
    // go.
    engine.StepFrame();
    input.Feed(engine::InputEvent::Up(p));
    engine.StepFrame();
  }
  void Pad(engine::PadButton b) {
    auto& input = engine::InputSystem::Install(engine).input();
    // Like Tap, one frame for the press and one for the release, so the button isn't left held for
    // the next case.
    input.Feed(engine::InputEvent::PadPress(b));
    engine.StepFrame();
    input.Feed(engine::InputEvent::PadRelease(b));
    engine.StepFrame();
  }
  // "Row0/Level2": the focused button and its row.
  std::string Focused() {
    // Without a navigator or a focused widget the result is an empty string, so a comparison fails
    // instead of following a null pointer.
    engine::UINavigator* nav = engine::UINavigator::Find(engine);
    engine::Widget* w = nav ? nav->focused(engine.scene()) : nullptr;
    if (!w) return "";
    // A level button sits two transforms below its row, hence the parent's parent. The row is put
    // in front only for names that start with "Level"; the back button stays plain "Back".
    engine::Transform* up = w->transform().parent() ? w->transform().parent()->parent() : nullptr;
    return (up && w->gameObject()->name.rfind("Level", 0) == 0 ? up->gameObject()->name + "/" : "") +
           w->gameObject()->name;
  }
};

TEST_F(AdventureScreenTest, OneRowPerAdventureAndOneButtonPerLevelOfTheCatalogue) {
  const Storage* storage = Storage::instance();
  ASSERT_NE(storage, nullptr);
  ASSERT_EQ(screen()->items.size(), storage->adventures.size());
  // The expected sizes come from the catalogue itself, so this test still holds when adventures or
  // levels are added to it.
  for (size_t a = 0; a < storage->adventures.size(); ++a)
    EXPECT_EQ(row(static_cast<int>(a))->items.size(), storage->adventures[a].connectedPrefabID.size());
  EXPECT_FALSE(screen()->IsShown()) << "hidden until the menu's adventure button";
}

// However it is shown, the screen shows the store of now, not of the last time it was open.
TEST_F(AdventureScreenTest, TheScreenIsFilledAgainEachTimeItIsShown) {
  Open();
  // 24 is eight levels at three stars each.
  EXPECT_EQ(row(0)->lbStarCount->text, "0/24");
  screen()->HideAdventurePanel();
  PersistenData::SetLevelStar(0, 0, 2);
  // Zero stars opens level 1 without adding to the tally, which therefore reads 2 and not more.
  PersistenData::SetLevelStar(0, 1, 0);
  // No frame is stepped between this and the checks, so the rows have to be filled as the panel
  // becomes active, not on a later update.
  screen()->ShowPanel->SetActive(true);  // switched on without ShowAdventurePanel
  EXPECT_EQ(row(0)->lbStarCount->text, "2/24");
  EXPECT_TRUE(level(0, 1)->unlocked);
  EXPECT_TRUE(level(0, 0)->star2->activeSelf());
}

// The layout holds as many rows as the catalogue has: every part on the canvas, below the title, and
// no two of them over each other.
TEST_F(AdventureScreenTest, EveryRowAndLevelButtonSitsOnTheCanvasApart) {
  // 12 stars in all: adventures 0 and 1 are reached and hide their requirement, 2 and 3 still show
  // theirs.
  Store({{3, 3, 3, 3, 0, L, L, L}});  // open and locked rows, requirements shown and hidden
  Open();
  auto rect = [](engine::Component* c) { return c->GetComponent<engine::Widget>()->worldRect(); };
  // Rectangles that only share an edge count as apart: one from x 0 to 100 and one starting at x
  // 100 don't overlap.
  auto apart = [](const engine::Rect& a, const engine::Rect& b) {
    return a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
  };
  const engine::Rect title = rect(game->language->lbAdventureTitle.get());
  // Rows are held apart from the parts because they are compared only with each other; a row is
  // never checked against the labels and buttons it holds.
  std::vector<std::pair<std::string, engine::Rect>> parts, rows;
  for (size_t a = 0; a < screen()->items.size(); ++a) {
    AdventureItem* r = row(static_cast<int>(a));
    const std::string at = "row " + std::to_string(a) + " ";
    rows.push_back({at, rect(r)});
    // The requirement label is measured in each row, also where it is hidden, so its place stays
    // free for when it shows.
    for (engine::UILabel* l : {r->lbName.get(), r->lbStarCount.get(), r->lbRequire.get()})
      parts.push_back({at + l->gameObject()->name, rect(l)});
    for (size_t i = 0; i < r->items.size(); ++i)
      parts.push_back({at + "level " + std::to_string(i), rect(r->items[i].get())});
  }
  for (size_t i = 0; i < rows.size(); ++i)
    for (size_t j = i + 1; j < rows.size(); ++j) EXPECT_TRUE(apart(rows[i].second, rows[j].second)) << i << " / " << j;
  for (size_t i = 0; i < parts.size(); ++i) {
    const auto& [name, r] = parts[i];
    EXPECT_TRUE(r.x >= 0 && r.y >= title.y + title.h && r.x + r.w <= 1920 && r.y + r.h <= 1080) << name;
    // Starting at i + 1 takes each pair once and never compares a part with itself.
    for (size_t j = i + 1; j < parts.size(); ++j)
      EXPECT_TRUE(apart(r, parts[j].second)) << name << " / " << parts[j].first;
  }
}

// The catalogue asks 0, 12, 30 and 50 stars of adventures 0 to 3.
TEST_F(AdventureScreenTest, OpeningUnlocksEveryAdventureTheStarTotalReaches) {
  const Storage* storage = Storage::instance();
  // The table below is worked out for four adventures of eight levels and these requirements. A
  // changed catalogue stops the test here instead of failing in many rows further down.
  ASSERT_EQ(storage->adventures.size(), 4u);
  for (int a = 0; a < 4; ++a) ASSERT_EQ(storage->adventures[a].connectedPrefabID.size(), 8u);
  ASSERT_EQ(storage->adventures[1].requiredStars, 12);
  ASSERT_EQ(storage->adventures[2].requiredStars, 30);
  ASSERT_EQ(storage->adventures[3].requiredStars, 50);

  const Stars none(8, L), full(8, 3);
  struct Case {
    const char* what;
    std::vector<Stars> stored;
    int total;
    std::vector<std::string> tallies;
    std::vector<int> open;  // per row: how many levels from the first are open
  };
  // Each total is the sum of the stored stars without the locked entries: 24 + 20 + 5 = 49 in the
  // last case but one. Around each requirement one case falls a star short and the next just meets
  // it. A reached adventure with nothing stored opens its level 0 alone, as adventure 1 does at 12
  // stars.
  const std::vector<Case> cases = {
      {"fresh progress: level 0 of adventure 0 only", {}, 0, {"0/24", "0/24", "0/24", "0/24"}, {1, 0, 0, 0}},
      {"11 stars: one short of adventure 1",
       {{3, 3, 3, 2, 0, L, L, L}},
       11,
       {"11/24", "0/24", "0/24", "0/24"},
       {5, 0, 0, 0}},
      {"12 stars meet adventure 1's 12",
       {{3, 3, 3, 3, 0, L, L, L}},
       12,
       {"12/24", "0/24", "0/24", "0/24"},
       {5, 1, 0, 0}},
      {"29 stars: one short of adventure 2",
       {full, {3, 2, 0, L, L, L, L, L}},
       29,
       {"24/24", "5/24", "0/24", "0/24"},
       {8, 3, 0, 0}},
      {"30 stars meet adventure 2",
       {full, {3, 3, 0, L, L, L, L, L}},
       30,
       {"24/24", "6/24", "0/24", "0/24"},
       {8, 3, 1, 0}},
      {"49 stars: one short of adventure 3",
       {full, {3, 3, 3, 3, 3, 3, 2, 0}, {3, 2, 0, L, L, L, L, L}},
       49,
       {"24/24", "20/24", "5/24", "0/24"},
       {8, 8, 3, 0}},
      {"50 stars over three adventures meet adventure 3",
       {full, {3, 3, 3, 3, 3, 3, 3, 0}, {3, 2, 0, L, L, L, L, L}},
       50,
       {"24/24", "21/24", "5/24", "0/24"},
       {8, 8, 3, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Store(c.stored);
    Open();
    // Read after Open, when newly reached adventures already have their level 0 stored as 0; a
    // count that took that for a star would exceed the total.
    EXPECT_EQ(AdventureUI::TotalStars(), c.total) << "unlocking adds no stars";
    EXPECT_EQ(screen()->lbTotalStars->text, std::to_string(c.total));
    for (int a = 0; a < 4; ++a) {
      SCOPED_TRACE("adventure " + std::to_string(a));
      const int required = storage->adventures[a].requiredStars;
      const bool reached = c.total >= required;
      EXPECT_EQ(row(a)->lbStarCount->text, c.tallies[a]);
      EXPECT_EQ(row(a)->lbRequire->gameObject()->activeSelf(), !reached);
      EXPECT_EQ(row(a)->lbRequire->text, Requirement(required));
      EXPECT_EQ(row(a)->lbName->text, game->language->UsingPack()["adventure" + std::to_string(a)]);
      // What the store held for level 0 before opening; an adventure the case doesn't list counts
      // as locked.
      const int before = a < static_cast<int>(c.stored.size()) ? c.stored[a][0] : L;
      // Opening may raise a locked level to 0 but must not lower earned stars. At 12 stars
      // adventure 0 keeps its 3, adventure 1 goes from -1 to 0, and adventure 2, which asks 30,
      // stays at -1.
      EXPECT_EQ(PersistenData::GetAdventureStars(a)[0], reached ? std::max(before, 0) : before)
          << "level 0 is stored open exactly when the total reaches the requirement";
      for (int i = 0; i < 8; ++i) EXPECT_EQ(level(a, i)->unlocked, i < c.open[a]) << "level " << i;
    }
    // Hidden again so that the next case's Open is a fresh showing.
    screen()->HideAdventurePanel();
  }
}

TEST_F(AdventureScreenTest, AnOpenLevelShowsItsNumberAndStarsALockedOneItsLock) {
  // Adventure 1's requirement is met, yet its level 3 has not been reached.
  Store({{2, 3, 0, 1, 3, 3, L, L}, {1, 0, 2, L, L, L, L, L}});
  // The store holds 12 + 3 = 15 stars: enough for adventure 1, not for the 30 of adventure 2,
  // whose level 0 therefore stays locked.
  Open();
  struct Case {
    int adventure, level;
    bool open;
    std::vector<bool> stars;
  };
  const std::vector<Case> cases = {
      {0, 0, true, {true, true, false}},
      {0, 1, true, {true, true, true}},
      {0, 2, true, {false, false, false}},
      {0, 3, true, {true, false, false}},
      {0, 6, false, {}},
      {1, 0, true, {true, false, false}},
      {1, 1, true, {false, false, false}},
      {1, 2, true, {true, true, false}},
      {1, 3, false, {}},
      {2, 0, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("adventure " + std::to_string(c.adventure) + " level " + std::to_string(c.level));
    LevelItem* l = level(c.adventure, c.level);
    EXPECT_EQ(l->adventureID, c.adventure);
    EXPECT_EQ(l->levelID, c.level);
    EXPECT_EQ(l->locker->activeSelf(), !c.open);
    EXPECT_EQ(l->opener->activeSelf(), c.open);
    EXPECT_EQ(l->boxClick->isEnabled(), c.open) << "the touch area takes taps only while open";
    // Locked cases give no stars, so going on would index an empty vector.
    if (!c.open) continue;
    // Level ids count from 0, the numbers on the buttons from 1.
    EXPECT_EQ(l->lbName->text, std::to_string(c.level + 1));
    EXPECT_EQ(l->lbName->color, LevelItem::NumberColor());
    EXPECT_EQ(l->star1->activeSelf(), c.stars[0]);
    EXPECT_EQ(l->star2->activeSelf(), c.stars[1]);
    EXPECT_EQ(l->star3->activeSelf(), c.stars[2]);
  }
}

// A hand-edited store: too few entries, one that is not a number, one past three stars.
TEST_F(AdventureScreenTest, ADamagedStoreShowsLocksAndCountsWhatItCan) {
  // Written as raw text, past SetLevelStar. The tally adds 3 + 5 = 8, with the 5 uncut though only
  // three stars can show, and its limit is three for each of the three entries found, 9. The "x"
  // counts as a locked level.
  engine.prefs().SetString(PersistenData::getKeyAdventure(0), "3:x:5");
  Open();
  EXPECT_EQ(row(0)->lbStarCount->text, "8/9");
  EXPECT_TRUE(level(0, 0)->unlocked);
  EXPECT_FALSE(level(0, 1)->unlocked);
  EXPECT_TRUE(level(0, 2)->unlocked);
  EXPECT_TRUE(level(0, 2)->star3->activeSelf());
  for (int i = 3; i < 8; ++i) EXPECT_FALSE(level(0, i)->unlocked) << "no entry, no level " << i;
}

TEST_F(AdventureScreenTest, ATapOnAnOpenLevelStartsItAndOnALockedOneDoesNothing) {
  // Four stars reach no further adventure, so the locked buttons are row 0 from level 3 on and the
  // whole of the other rows.
  Store({{3, 1, 0, L, L, L, L, L}});
  game->LoadMenu(false);
  Frames(60);  // the menu's buttons are in, under the screen
  Open();
  // Locked levels of every row, also those over the menu's own buttons.
  for (int a = 0; a < 4; ++a)
    for (int i = a == 0 ? 3 : 0; i < 8; ++i) Tap(level(a, i)->gameObject());
  EXPECT_TRUE(screen()->IsShown());
  EXPECT_FALSE(game->ingameUI->IsShown()) << "no match started, nor the menu's endless behind the screen";

  // Cleared first, so that finding it true below proves that starting the level set it.
  SDKManager::GetInstance()->isGame = false;
  Tap(level(0, 1)->gameObject());
  EXPECT_FALSE(screen()->IsShown());
  EXPECT_FALSE(game->menuUI->IsShown());
  EXPECT_TRUE(game->ingameUI->IsShown());
  EXPECT_EQ(game->playingMode, Mode::ADVENTURE);
  EXPECT_EQ(game->adventureID, 0);
  EXPECT_EQ(game->levelID, 1);
  EXPECT_TRUE(SDKManager::GetInstance()->isGame);
  game->LoadMenu(false);
  EXPECT_FALSE(screen()->IsShown());
}

TEST_F(AdventureScreenTest, BackReturnsToTheMenuWithoutTheLeaveDialog) {
  struct Case {
    const char* what;
    // The lambdas capture nothing, as a plain function pointer requires; the fixture comes in as
    // the argument.
    void (*back)(AdventureScreenTest&);
  };
  const std::vector<Case> cases = {
      {"the back button",
       [](AdventureScreenTest& t) { t.Tap(t.screen()->ShowPanel->transform().Find("Back")->gameObject()); }},
      {"Escape", [](AdventureScreenTest& t) { t.Press(Key::Escape); }},
      {"B", [](AdventureScreenTest& t) { t.Pad(engine::PadButton::B); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game->LoadMenu(false);
    Frames(60);
    Open();
    // Switched off by hand, so that finding it enabled afterwards shows that the return to the
    // menu enabled it.
    game->buttonEndless->SetEnabled(false);
    c.back(*this);
    EXPECT_FALSE(screen()->IsShown());
    EXPECT_TRUE(game->menuUI->IsShown());
    // One key press must not act twice, closing the screen and then opening the menu's leave
    // dialog behind it.
    EXPECT_FALSE(game->menuUI->confirmExit->activeSelf()) << "the back key was the screen's";
    EXPECT_TRUE(game->buttonEndless->enabled()) << "the menu's buttons slide in again";
  }
}

TEST_F(AdventureScreenTest, TheKeysMoveOverTheOpenLevelsOnlyAndStartOne) {
  Store({{3, 2, 0, L, L, L, L, L}});
  game->LoadMenu(false);
  Frames(60);
  Open();
  EXPECT_EQ(Focused(), "Row0/Level2") << "the newest open level";
  Press(Key::Right);
  EXPECT_EQ(Focused(), "Row0/Level2") << "locked levels take no focus";
  // Five stars are short of adventure 1's 12, so no row below has a button to take the focus.
  Press(Key::Down);
  EXPECT_EQ(Focused(), "Row0/Level2");
  Press(Key::Left);
  EXPECT_EQ(Focused(), "Row0/Level1");
  Press(Key::Up);
  EXPECT_EQ(Focused(), "Back");
  // Down from the back button goes by position, not back to Level1, where the focus came from.
  Press(Key::Down);
  EXPECT_EQ(Focused(), "Row0/Level0") << "the nearest below";
  Press(Key::Return);
  EXPECT_TRUE(game->ingameUI->IsShown());
  EXPECT_EQ(game->playingMode, Mode::ADVENTURE);
  EXPECT_EQ(game->adventureID, 0);
  EXPECT_EQ(game->levelID, 0);
}

TEST_F(AdventureScreenTest, TheTitleAndTheRowsSpeakTheStoredLanguage) {
  const int languages = static_cast<int>(game->language->packNode.size());
  ASSERT_GE(languages, 2);
  // Going to 1 and back to 0 shows that the texts are set at each opening, not just once.
  for (int lang : {1, 0}) {
    SCOPED_TRACE(lang);
    PersistenData::SetLanguage(lang);
    Open();
    const GameLanguguage::Pack pack = game->language->UsingPack();
    EXPECT_EQ(game->language->lbAdventureTitle->text, pack["adventuretitle"]);
    // Guards the comparison above, which two empty texts would also pass.
    EXPECT_FALSE(pack["adventuretitle"].empty());
    EXPECT_EQ(row(3)->lbName->text, pack["adventure3"]);
    EXPECT_EQ(row(3)->lbRequire->text, Requirement(50));
    screen()->HideAdventurePanel();
  }
}

}  // namespace
