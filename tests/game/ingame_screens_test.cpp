// The match's screens as the layout under assets/ui builds them: the how-to-play pager, the weapon
// choice, the pause panel's states, the result panel's two sections and its bonus, and the revive
// offer's bar in its track.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ads/qel_init.h"
#include "ads/qel_test_ads.h"
#include "character/character_information.h"
#include "control/controller.h"
#include "engine/scene/scene.h"
#include "engine/ui/ui.h"
#include "game_fixture.h"
#include "progress/persisten_data.h"
#include "progress/select_weapon_prefab.h"
#include "progress/shop_item_ui.h"
#include "ui/ingame_ui.h"
#include "ui/menu_ui.h"
#include "ui/watch_video_continue.h"

namespace {

using Mode = Game::GameplayMode;
using engine::GameObject;

// Works on the HUD that the layout really builds: buttons are looked up by their path, so renaming
// or moving one in the layout breaks these tests.
class IngameScreenTest : public GameTest {
 protected:
  IngameUI* Hud() { return game->ingameUI.get(); }
  // The page the pager has centred, by its place in the pages; -1 for none.
  int Centred() {
    // Compares object addresses, so the result holds even if two pages look alike. While nothing
    // is centred no page matches.
    IngameUI* hud = Hud();
    for (size_t i = 0; i < hud->guideObjects.size(); ++i)
      if (hud->guideObjects[i].get() == hud->center->centeredObject()) return static_cast<int>(i);
    return -1;
  }
  // Calls the button's handlers directly, without a pointer or a hit test, so it works on covered
  // buttons as well. A failed ASSERT leaves only this helper; the test itself goes on.
  void Click(const char* pathFromIngame) {
    engine::Transform* t = Hud()->gameObject()->transform().Find(pathFromIngame);
    ASSERT_NE(t, nullptr) << pathFromIngame;
    auto* b = t->gameObject()->GetComponent<engine::UIButton>();
    ASSERT_NE(b, nullptr) << pathFromIngame;
    b->onClick.Invoke();
  }
};

TEST_F(IngameScreenTest, TheHowToPlayArrowsPageRoundBothWays) {
  Start(Mode::ENDLESS);
  Frames(5);  // the pager centres its first page once the grid has laid the pages out
  ASSERT_EQ(Hud()->guideObjects.size(), 3u);
  ASSERT_EQ(Centred(), 0);
  struct Step {
    const char* arrow;
    int page;
  };
  // Starting from page 0 of 3, the first Prev wraps round to 2 and the second Next wraps from 2 to
  // 0; the other steps move to a neighbour.
  const std::vector<Step> steps = {{"Pregame/HowToPlay/card/Prev", 2},
                                   {"Pregame/HowToPlay/card/Prev", 1},
                                   {"Pregame/HowToPlay/card/Next", 2},
                                   {"Pregame/HowToPlay/card/Next", 0},
                                   {"Pregame/HowToPlay/card/Next", 1}};
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(s.arrow) + " to page " + std::to_string(s.page));
    Click(s.arrow);
    Frames(60);  // real time: the spring runs under the pause as well
    EXPECT_EQ(Centred(), s.page);
    // The centred page sits in the middle of the view.
    const engine::Rect view = Hud()->center->scrollView()->viewport()->worldRect();
    const engine::Vec2 page = Hud()->guideObjects[s.page]->GetComponent<engine::Widget>()->worldCenter();
    // The page is compared with the view's middle in world units, with 2 units left for a spring
    // that has not quite settled.
    EXPECT_NEAR(page.x, view.x + view.w / 2, 2);
  }
}

TEST_F(IngameScreenTest, TheWeaponChoiceListsTheOwnedWeaponsAfterTheNoWeaponEntryAndEquipsByClick) {
  game->weaponPool = {engine::Template(nlohmann::json::object()), engine::Template(nlohmann::json::object()),
                      engine::Template(nlohmann::json::object())};
  // Only 1 and 4 are bought, so 9 must be missing from the list. The pool's order puts 4 before 1,
  // while the ids and the purchases would both put 1 first.
  game->weaponPoolIDs = {4, 9, 1};  // not the order of the ids, nor of the purchases
  PersistenData::addNewPurchaseData("Weapon1");
  PersistenData::addNewPurchaseData("Weapon4");
  // The weapon in use decides where the tick stands at first, here in the last row.
  PersistenData::UseWeapon(1);
  Start(Mode::ENDLESS);
  IngameUI* hud = Hud();
  // Twice: back to the pages and on again lists the weapons afresh, not twice over.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    Click("Pregame/HowToPlay/card/Start");
    Frames(1);
    EXPECT_FALSE(hud->panelHowToPlay->activeSelf());
    ASSERT_TRUE(hud->panelSelectWeapon->activeSelf());
    EXPECT_FALSE(game->playerController->canControl) << "no countdown before the choice";
    // The no-weapon entry plus the two owned weapons. Were the old entries kept, the second round
    // would find six.
    ASSERT_EQ(hud->currentListing.size(), 3u);
    struct Row {
      int id;
      std::string name;
      bool level, tick;
    };
    const std::vector<Row> rows = {
        {-1, "No weapon", false, false}, {4, "Scattergun", true, false}, {1, "Revolver", true, true}};
    for (size_t i = 0; i < rows.size(); ++i) {
      SelectWeaponPrefab* e = hud->currentListing[i].get();
      ASSERT_NE(e, nullptr);
      EXPECT_EQ(e->connectWeaponID, rows[i].id);
      EXPECT_EQ(e->lbName->text, rows[i].name);
      // The level label sits in a holder that is hidden as a whole, so the no-weapon row shows no
      // empty badge.
      EXPECT_EQ(e->lbLevel->transform().parent()->gameObject()->activeSelf(), rows[i].level);
      if (rows[i].level) {
        EXPECT_EQ(e->lbLevel->text, "Lv.1");
      }
      EXPECT_EQ(e->tickicon->activeSelf(), rows[i].tick);
    }
    // The grid needs some frames to place the new entries; before that their positions mean
    // nothing.
    Frames(10);
    // Laid out left to right in that order.
    EXPECT_LT(hud->currentListing[0]->transform().localPosition().x,
              hud->currentListing[1]->transform().localPosition().x);
    EXPECT_LT(hud->currentListing[1]->transform().localPosition().x,
              hud->currentListing[2]->transform().localPosition().x);
    // Only the first round goes back to the pages. The second ends on the weapon choice, which the
    // clicks after the loop need.
    if (round == 0) {
      Click("Pregame/SelectWeapon/card/HowToPlay");
      EXPECT_TRUE(hud->panelHowToPlay->activeSelf());
    }
  }
  // A click on the no-weapon entry moves the tick there.
  hud->currentListing[0]->gameObject()->GetComponent<engine::UIButton>()->onClick.Invoke();
  // The choice is stored at the click, with -1 for no weapon, and does not wait for the Start
  // button.
  EXPECT_EQ(PersistenData::UsingWeapon(), -1);
  EXPECT_TRUE(hud->currentListing[0]->tickicon->activeSelf());
  EXPECT_FALSE(hud->currentListing[2]->tickicon->activeSelf());
  std::vector<GameObject*> entries;
  for (auto& e : hud->currentListing) entries.push_back(e->gameObject());
  Click("Pregame/SelectWeapon/card/Start");
  // The list is empty as soon as Start is clicked, but the objects leave the grid only with the
  // next frame.
  EXPECT_TRUE(hud->currentListing.empty());
  Frames(1);
  EXPECT_EQ(hud->grid->transform().children().size(), 0u) << "the entries are gone with the choice";
  // FramesUntil gives a negative number if the condition is never met. 300 frames are 5 seconds,
  // ample for the 2.75 s countdown.
  EXPECT_GE(FramesUntil([&] { return game->playerController->canControl; }, 300), 0) << "the countdown ran";
}

TEST_F(IngameScreenTest, WithoutAWeaponTheHowToPlayStartGoesStraightToTheCountdown) {
  Start(Mode::ENDLESS);
  Click("Pregame/HowToPlay/card/Start");
  // No weapon is owned here, so there is nothing to choose from and the same Start button skips
  // the panel.
  EXPECT_FALSE(Hud()->panelSelectWeapon->activeSelf());
  EXPECT_TRUE(Hud()->currentListing.empty());
  EXPECT_GE(FramesUntil([&] { return game->playerController->canControl; }, 300), 0);
}

TEST_F(IngameScreenTest, ThePausePanelShowsTheStoredSoundAndMusicStates) {
  const engine::Color green = engine::Color::FromBytes(38, 147, 40, 255), grey(0.5f, 0.5f, 0.5f, 1);
  struct Case {
    bool sound, music;
  };
  Start(Mode::ENDLESS);
  Release();
  IngameUI* hud = Hud();
  // Going through several pauses in one match shows that the panel reads the stored states at each
  // opening and does not keep those of the first.
  for (const Case& c : {Case{false, true}, Case{true, false}, Case{true, true}}) {
    SCOPED_TRACE(std::to_string(c.sound) + std::to_string(c.music));
    PersistenData::SetSound(c.sound);
    PersistenData::SetMusic(c.music);
    Click("Inplay/Pause");
    ASSERT_TRUE(hud->pausePanel->activeSelf());
    EXPECT_EQ(hud->sprSound->color, c.sound ? green : grey);
    EXPECT_EQ(hud->lbSound->text, c.sound ? "ON" : "OFF");
    EXPECT_EQ(hud->sprMusic->color, c.music ? green : grey);
    EXPECT_EQ(hud->lbMusic->text, c.music ? "ON" : "OFF");
    Click("Pause/box/Resume");
    EXPECT_FALSE(hud->pausePanel->activeSelf());
  }
}

TEST_F(IngameScreenTest, TheResultPanelShowsTheModesSectionPaysOnceAndOffersFiveTimesAsBonus) {
  struct Case {
    const char* what;
    Mode mode;
    // These are written straight into the match before the panel opens, so no fight has to be
    // played.
    int kills, headShots, waves;
    bool won;
    // The length of the level, turned into a start and an end time below.
    float seconds;
    // Shown.
    std::vector<std::pair<const char*, std::string>> labels;
    // The sum paid when the panel opens, without the bonus.
    int coins;
    bool bonus;
  };
  // In endless mode a score of 1730 pays a fifth of it, 346 coins, and the bonus is five times the
  // coins, which makes 1730 again. A quicker win pays more: 160 coins after 12.3 s against 90
  // after 22.5 s. Where no coins are earned, no bonus is offered, as five times nothing would be
  // nothing.
  const std::vector<Case> cases = {
      {"endless 7, 3, 2",
       Mode::ENDLESS,
       7,
       3,
       2,
       false,
       0,
       {{"Endless/kills", "7"},
        {"Endless/headShots", "3"},
        {"Endless/waves", "2"},
        {"Endless/score", "1730"},
        {"Endless/coins", "346"},
        {"Endless/X2Coin/amount", "+1730"}},
       346,
       true},
      {"endless, nothing",
       Mode::ENDLESS,
       0,
       0,
       0,
       false,
       0,
       {{"Endless/score", "0"}, {"Endless/coins", "0"}},
       0,
       false},
      {"adventure won in 12.3 s",
       Mode::ADVENTURE,
       3,
       0,
       0,
       true,
       12.3f,
       {{"result", "You win!"},
        {"Adventure/kills", "3"},
        {"Adventure/time", "12.3s"},
        {"Adventure/coins", "160"},
        {"Adventure/X2Coin/amount", "+800"},
        {"Adventure/won", "Level complete!"}},
       160,
       true},
      {"adventure won in 22.5 s",
       Mode::ADVENTURE,
       3,
       0,
       0,
       true,
       22.5f,
       {{"Adventure/time", "22.5s"}, {"Adventure/coins", "90"}},
       90,
       true},
      {"adventure lost",
       Mode::ADVENTURE,
       3,
       0,
       0,
       false,
       10,
       {{"result", "You lose!"},
        {"Adventure/coins", "0"},
        {"Adventure/lost", "Win the round to earn stars"},
        {"Adventure/Help/title", "Need a hand?"},
        {"Adventure/Help/ToShop/caption", "Go to shop"}},
       0,
       false},
  };
  // The bonus is paid for a reward video: the desktop's stand-in shows it.
  QelInit::AdManageInit(engine.scene(), Channel::NONE);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start(c.mode, c.mode == Mode::ADVENTURE ? 0 : -1, c.mode == Mode::ADVENTURE ? 0 : -1);
    IngameUI* hud = Hud();
    CharacterInformation* info = game->playerController->info.get();
    // The counts shown come from the human's stickman, so there must be one before they are set.
    ASSERT_NE(info, nullptr);
    info->kills = c.kills;
    info->headShots = c.headShots;
    info->waves = c.waves;
    game->isWinAdventureMode = c.won;
    game->timeStartAdventure = 100;
    // The panel shows the difference of the two times, so 100 to 112.3 reads as 12.3s; starting at
    // 100 would reveal an end time shown by itself.
    game->timeEndAdventure = 100 + c.seconds;
    // Set anew for each case, so that coins from the case before do not count.
    PersistenData::SetCoin(1000);
    hud->ShowPostGame();
    const bool endless = c.mode == Mode::ENDLESS;
    EXPECT_EQ(hud->panelEndless->activeSelf(), endless);
    EXPECT_EQ(hud->panelAdventure->activeSelf(), !endless);
    for (const auto& [path, text] : c.labels) {
      engine::Transform* t = hud->panelPostGame->transform().Find(std::string("box/") + path);
      ASSERT_NE(t, nullptr) << path;
      EXPECT_EQ(t->gameObject()->GetComponent<engine::UILabel>()->text, text) << path;
    }
    // Opening the panel is what pays, and reading the labels adds nothing.
    EXPECT_EQ(PersistenData::Coin(), 1000 + c.coins) << "paid once";
    // The buttons shown sit about the middle, whether the next level is offered or not.
    float sum = 0;
    // Hidden buttons are left out. Positions that add up to zero mean that the visible ones are
    // spread evenly to the left and right.
    for (engine::Transform* b : hud->buttonNextLevelA->transform().parent()->children())
      if (b->gameObject()->activeSelf()) sum += b->localPosition().x;
    EXPECT_NEAR(sum, 0, 0.5f);
    // A level's outcome line, and on a loss the way to the shop.
    const bool level = !endless;
    // Asks for visibility through all parents, because in endless mode the note may be on while
    // the section around it is hidden.
    EXPECT_EQ(hud->adventureWonNote->activeInHierarchy(), level && c.won);
    EXPECT_EQ(hud->adventureLostNote->activeInHierarchy(), level && !c.won);
    EXPECT_EQ(hud->adventureHelp->activeInHierarchy(), level && !c.won);
    // Each section has its own bonus button; the other one lies in the hidden section.
    GameObject* bonus = (endless ? hud->x2CoinButton : hud->x2CoinButtonA).get();
    EXPECT_EQ(bonus->activeSelf(), c.bonus);
    if (!c.bonus) continue;
    Click(endless ? "PostGame/box/Endless/X2Coin" : "PostGame/box/Adventure/X2Coin");
    QelTestAds* video = QelTestAds::Instance();
    ASSERT_NE(video, nullptr);
    ASSERT_GE(FramesUntil([&] { return video->rewardVideoOpen(); }, 5), 0);
    EXPECT_EQ(PersistenData::Coin(), 1000 + c.coins) << "nothing before the video is watched";
    // The video is left to run out before it is closed, with up to 10 seconds allowed for it.
    ASSERT_GE(FramesUntil([&] { return video->videoLeft() <= 0; }, 600), 0);
    video->CloseRewardVideo();
    Frames(2);
    // One share was paid when the panel opened and the bonus adds five more, so 346 coins bring
    // 1000 to 3076.
    EXPECT_EQ(PersistenData::Coin(), 1000 + 6 * c.coins);
    EXPECT_FALSE(bonus->activeSelf()) << "the bonus is taken once";
  }
}

// A lost level points to the shop: its button leaves the match for the menu with the shop open.
TEST_F(IngameScreenTest, ALostLevelsHelpOpensTheShopOverTheMenu) {
  Start(Mode::ADVENTURE, 0, 0);
  // The loss is set by hand and the result panel opened directly, which is enough to make the help
  // section appear.
  game->isWinAdventureMode = false;
  Hud()->ShowPostGame();
  Click("PostGame/box/Adventure/Help/ToShop");
  EXPECT_TRUE(game->menuUI->IsShown());
  EXPECT_FALSE(Hud()->IsShown());
  // The shop is a panel of the menu, so the menu has to be shown as well for it to be seen.
  EXPECT_TRUE(game->menuUI->shopItem->IsShown());
}

TEST_F(IngameScreenTest, TheReviveBarFillsItsTrackAndTheScreensDrawOverTheWorldsCanvases) {
  WatchVideoContinue* offer = WatchVideoContinue::instance;
  ASSERT_NE(offer, nullptr);
  // Both callbacks are empty, as only the layout is looked at.
  offer->ShowPanel({}, {});
  Frames(30);  // the panel has popped in
  const engine::Rect bar = offer->sprBar->worldRect();
  const engine::Rect track =
      offer->sprBar->transform().parent()->gameObject()->GetComponent<engine::Widget>()->worldRect();
  // World width and the widget's own width agree only at full scale, so this also shows that the
  // pop-in has ended.
  EXPECT_NEAR(bar.w, offer->sprBar->width, 1);
  // Full, the bar would sit in the middle of its track; it shrinks towards the track's left end.
  EXPECT_NEAR(bar.x - track.x, (track.w - 360) / 2, 1);
  // Equal gaps above and below the bar mean that it is centred in the track's height.
  EXPECT_NEAR(bar.y - track.y, (track.y + track.h) - (bar.y + bar.h), 1);
  offer->HidePanel();

  GameObject* ui = engine.scene().Find("UI");
  // With no object of that name the pointer stays null and the assertion below ends the test
  // before it is used.
  engine::UIRoot* screens = ui ? ui->GetComponent<engine::UIRoot>() : nullptr;
  ASSERT_NE(screens, nullptr);
  for (engine::UIRoot* other : engine.scene().FindObjectsOfType<engine::UIRoot>())
    if (other != screens) {
      // Strictly lower: with equal orders it would not be certain that the screens are drawn on
      // top.
      EXPECT_LT(other->sortingOrder, screens->sortingOrder) << other->gameObject()->name;
    }
}

}  // namespace
