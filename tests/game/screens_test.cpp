// The least screens and controllers as the match flow drives them: phase panels, the centre message,
// power-up counters, coins, backpack, the player's controller and the menu's demo fight.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "character/character_health.h"
#include "character/character_information.h"
#include "combat/character_fighting.h"
#include "combat/weapon.h"
#include "engine/ui/grid.h"
#include "control/ai_controller.h"
#include "control/controller.h"
#include "engine/scene/scene.h"
#include "engine/ui/ui.h"
#include "game_fixture.h"
#include "language/game_languguage.h"
#include "progress/backpack_ui.h"
#include "progress/daily_mission_ui.h"
#include "progress/persisten_data.h"
#include "progress/shop_coin_ui.h"
#include "progress/shop_item_ui.h"
#include "engine/input/input.h"
#include "ui/ingame_ui.h"
#include "ui/event_new.h"
#include "ui/menu_ui.h"
#include "ui/ray_new.h"
#include "ui/menu_visual_effect_controller.h"
#include "game/tuning.h"
#include "engine/physics/rigidbody.h"
#include "support/log_lines.h"

namespace {

using Mode = Game::GameplayMode;
using engine::GameObject;

// Start leaves the match on the how-to-play card, so ShowInplay goes first: each of the two calls
// then has to turn one phase panel on and the other off. In the opposite order ShowPreGame could
// do nothing at all and still pass its panel checks.
TEST_F(GameTest, PhasePanelsShowExactlyOnePhase) {
  Start(Mode::ENDLESS);
  IngameUI* hud = game->ingameUI.get();
  struct Case {
    void (IngameUI::*show)();
    bool pre, in;
    const char* said;
  };
  for (const Case& c :
       {Case{&IngameUI::ShowInplay, false, true, "111"}, Case{&IngameUI::ShowPreGame, true, false, "222"}}) {
    // The log is emptied in each round, so the expected line must come from this very call and not
    // from Start or the round before.
    engine::Log::ClearLines();
    (hud->*c.show)();
    EXPECT_EQ(hud->panelPregame->activeSelf(), c.pre);
    EXPECT_EQ(hud->panelInplay->activeSelf(), c.in);
    EXPECT_FALSE(hud->panelPostGame->activeSelf());
    EXPECT_TRUE(test_support::Logged(c.said));
  }
  // The loop ended with ShowPreGame, so these last checks read the state that call leaves: the
  // card is up and the weapon choice is not.
  EXPECT_TRUE(hud->panelHowToPlay->activeSelf());
  EXPECT_FALSE(hud->panelSelectWeapon->activeSelf());
  EXPECT_TRUE(hud->howtoplayTweener->enabled()) << "the how-to-play card pops in";
}

// Text, scale and fade sit on one label, and each ShowTime call has to restart the tweens with its
// own duration. The test steps the same 45 frames after a short and after a long message to tell
// the two apart.
TEST_F(GameTest, CentreMessagePopsInAndFadesOverItsDuration) {
  Start(Mode::ENDLESS);
  IngameUI* hud = game->ingameUI.get();
  auto* pop = hud->lbTime->GetComponent<engine::TweenScale>();
  auto* fade = hud->lbTime->GetComponent<engine::TweenAlpha>();
  hud->ShowTime("3", 0.5f);
  EXPECT_EQ(hud->lbTime->text, "3");
  EXPECT_FLOAT_EQ(fade->duration, 0.5f);
  EXPECT_TRUE(pop->enabled());
  EXPECT_TRUE(fade->enabled());
  // 45 frames at 60 a second are 0.75 s, past the 0.5 s fade.
  Frames(45);
  EXPECT_FALSE(fade->enabled()) << "faded out after its half second";
  // The first fade has run out and is disabled here, so this call must enable it again as well as
  // give it the new duration.
  hud->ShowTime("gameover", 3);
  EXPECT_FLOAT_EQ(fade->duration, 3);
  // The same 0.75 s is only a quarter of the 3 s fade, so it must still be running. A duration
  // left at 0.5 s would have ended it.
  Frames(45);
  EXPECT_TRUE(fade->enabled());
  // An empty message is a valid call: it clears the text of a message that is still fading.
  hud->ShowTime("", 0.5f);
  EXPECT_EQ(hud->lbTime->text, "");
}

// Each case ties a slot in lbPowerUpCount to the function that reads its stored stock, so a button
// wired to the wrong power-up shows up as a wrong stock or a wrong label.
TEST_F(GameTest, EachPowerUpButtonSpendsOneOfItsOwnAndTheCountFollows) {
  struct Case {
    const char* what;
    int index;
    int (*stock)();
  };
  const std::vector<Case> cases = {{"heal", 0, &PersistenData::HealPowerUps},
                                   {"immortality", 1, &PersistenData::ImmoPowerUps},
                                   {"freeze", 2, &PersistenData::FreezePowerUps}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The stocks are stored outside the scene and the round before spent one, so all three are set
    // back to 2 before the match starts and reads them.
    PersistenData::SetHealPowerUps(2);
    PersistenData::SetImmoPowerUps(2);
    PersistenData::SetFreezePowerUps(2);
    Start(Game::GameplayMode::ENDLESS);
    game->TouchToStartGame();
    // The press has to wait until the countdown hands control to the player. FramesUntil gives a
    // negative number if that does not happen within 200 frames, which ends the test here.
    ASSERT_GE(FramesUntil([this] { return game->playerController->canControl; }, 200), 0);
    IngameUI* hud = game->ingameUI.get();
    // The count label is a child of its button, so the button is reached through the label's
    // parent.
    auto* button = hud->lbPowerUpCount[c.index]->transform().parent()->gameObject()->GetComponent<engine::UIButton>();
    ASSERT_NE(button, nullptr);
    button->onClick.Invoke();
    EXPECT_EQ(c.stock(), 1);
    EXPECT_EQ(hud->lbPowerUpCount[c.index]->text, "1");
    // The sum takes in the spent stock too: 1 + 2 + 2 = 5. As the pressed one is already known to
    // be 1, 5 means that the other two still hold 2 each.
    const int others = PersistenData::HealPowerUps() + PersistenData::ImmoPowerUps() + PersistenData::FreezePowerUps();
    EXPECT_EQ(others, 5) << "the other two untouched";
  }
}

TEST_F(GameTest, PowerUpButtonsWithNoStockHideAndTheRestCloseUp) {
  IngameUI* hud = game->ingameUI.get();
  auto button = [&](int i) { return hud->lbPowerUpCount[i]->transform().parent()->gameObject(); };
  auto gap = [&](int a, int b) {
    return engine::Distance(button(a)->transform().localPosition(), button(b)->transform().localPosition());
  };
  // Writes the stored stocks; each step below then calls ShowPowerUpCount to bring the buttons in
  // line with them.
  auto stock = [](int heal, int immo, int freeze) {
    PersistenData::SetHealPowerUps(heal);
    PersistenData::SetImmoPowerUps(immo);
    PersistenData::SetFreezePowerUps(freeze);
  };
  // With all three in stock nothing is hidden, so the distance between the first two buttons gives
  // the width of one grid cell. It must be above zero, or the later comparison could pass with all
  // buttons piled on one spot.
  stock(1, 1, 1);
  hud->ShowPowerUpCount();
  const float cell = gap(0, 1);
  ASSERT_GT(cell, 0);

  stock(0, 2, 1);
  hud->ShowPowerUpCount();
  EXPECT_FALSE(button(0)->activeSelf());
  EXPECT_EQ(hud->lbPowerUpCount[1]->text, "2");
  EXPECT_EQ(hud->lbPowerUpCount[2]->text, "1");
  EXPECT_FLOAT_EQ(gap(1, 2), cell) << "the grid closes the gap";

  // Heal goes from 0 back to 3, yet its button stays away: ShowPowerUpCount hides buttons that
  // have run out but does not bring one back. Freeze drops to 0 and joins it.
  stock(3, 2, 0);
  hud->ShowPowerUpCount();
  EXPECT_FALSE(button(0)->activeSelf()) << "a hidden button stays hidden for the match";
  EXPECT_TRUE(button(1)->activeSelf());
  EXPECT_FALSE(button(2)->activeSelf());
  EXPECT_EQ(hud->lbPowerUpCount[1]->text, "2");

  stock(3, -4, 0);  // a broken stored stock is none, not a button that offers "-4" and does nothing
  hud->ShowPowerUpCount();
  EXPECT_FALSE(button(1)->activeSelf());
}

TEST_F(GameTest, CoinBadgeFollowsTheStoreAndHidesDuringAMatch) {
  ShopCoinUI* coins = game->shopcoin.get();
  PersistenData::SetCoin(250);
  for (int frame = 0; frame < ShopCoinUI::kFrames + 1; ++frame) engine.StepFrame();  // counted out
  EXPECT_EQ(coins->lbCoin->text, "250");
  EXPECT_TRUE(coins->coinTopRight->activeSelf());
  Start(Mode::ENDLESS);
  EXPECT_FALSE(coins->coinTopRight->activeSelf());
  game->LoadMenu(false);
  EXPECT_TRUE(coins->coinTopRight->activeSelf());

  // Other objects may listen to the coin change as well, so the test compares with the count
  // before the badge goes instead of expecting zero.
  const size_t listeners = PersistenData::OnCoinChange().Count();
  engine.scene().Destroy(coins->gameObject());
  // Destroy takes effect with the frame, so the listener count is read after one step. A listener
  // left behind would make the next SetCoin call into a destroyed badge.
  engine.StepFrame();
  EXPECT_EQ(PersistenData::OnCoinChange().Count(), listeners - 1);
  PersistenData::SetCoin(300);  // nobody left to call into
}

// A weapon is offered if it is both in the match's pool and unlocked, and the order is the pool's,
// not that of the buttons or of the unlocked list.
TEST_F(GameTest, BackpackOffersTheOwnedWeaponsInPoolOrder) {
  BackpackUI* pack = game->backpackUI.get();
  std::vector<GameObject*> buttons;
  for (int id : {1, 4, 7}) {
    GameObject* b = engine.scene().CreateObject("weapon" + std::to_string(id), &pack->gameObject()->transform());
    pack->listItems.push_back({id, b});
    buttons.push_back(b);
  }
  // The weapon templates run parallel to weaponPoolIDs, so both need three entries. Their content
  // does not matter here, as no weapon is drawn.
  game->weaponPool = {engine::Template(nlohmann::json::object()), engine::Template(nlohmann::json::object()),
                      engine::Template(nlohmann::json::object())};
  game->weaponPoolIDs = {4, 9, 1};
  PersistenData::SetUnlockedItemData({"Weapon1", "Weapon4"});
  Start(Mode::ENDLESS);
  // From the pool 4, 9, 1 the 9 drops out because it is not unlocked, which leaves 4, 1. Button 7
  // is in neither list and stays hidden.
  EXPECT_EQ(pack->backPackWeapons, (std::vector<int>{4, 1}));
  EXPECT_TRUE(buttons[0]->activeSelf());
  EXPECT_TRUE(buttons[1]->activeSelf());
  EXPECT_FALSE(buttons[2]->activeSelf());
  EXPECT_TRUE(pack->backPackGroup->activeSelf());

  // An empty list must also undo what the first fill showed, since the buttons for 1 and 4 are
  // active at this point.
  pack->InitBackPack({});
  for (GameObject* b : buttons) EXPECT_FALSE(b->activeSelf());
  EXPECT_FALSE(pack->backPackGroup->activeSelf()) << "no button, no backpack";
}

// The backpack of the layout: a button for each weapon of the catalogue, the owned ones shown. A
// press puts that weapon in the human's hands once, closes the panel, and the last one drawn takes
// the whole group away; a frozen human draws nothing.
TEST_F(GameTest, BackpackDrawsEachOwnedWeaponOnceAndGoesWithTheLast) {
  BackpackUI* pack = game->backpackUI.get();
  ASSERT_TRUE(pack && pack->backpackGrid && pack->backpackTweener && pack->lbGuide);
  // Finds a button by its weapon id among the grid's children, whether it is shown or not, and
  // gives null if the layout has none for that id.
  auto button = [&](int id) -> BackPackItemPrefab* {
    for (engine::Transform* t : pack->backpackGrid->transform().children())
      if (auto* item = t->gameObject()->GetComponent<BackPackItemPrefab>(); item && item->id == id) return item;
    return nullptr;
  };
  ASSERT_TRUE(button(3) && button(5) && button(0));
  // The pool order 5, 3 differs from the order of the unlocked names, so the list checked below
  // can only have come from the pool.
  game->weaponPool = {SmallWeapon(5), SmallWeapon(3)};
  game->weaponPoolIDs = {5, 3};
  PersistenData::SetUnlockedItemData({"", "Weapon3", "Weapon5"});
  Start(Mode::ENDLESS);
  EXPECT_EQ(pack->backPackWeapons, (std::vector<int>{5, 3}));
  EXPECT_TRUE(pack->backPackGroup->activeSelf());
  EXPECT_TRUE(button(3)->gameObject()->activeSelf());
  EXPECT_FALSE(button(0)->gameObject()->activeSelf()) << "not owned";

  button(3)->ClickThisItem();  // still frozen before the countdown
  EXPECT_EQ(pack->backPackWeapons.size(), 2u);
  // Ends the frozen phase. Until then a click on an item must neither draw the weapon nor use it
  // up, which is why the list still had two entries above.
  Release();
  CharacterInformation* human = game->players[0].get();
  ASSERT_TRUE(human && !human->freeze);
  auto* fighting = human->GetComponent<CharacterFighting>();

  struct Draw {
    int id;
    std::vector<int> left;
    bool groupAfter;
  };
  // The first draw leaves 5 in the list and the group on screen; the second empties the list, and
  // the group goes with it. The second round also draws while the human already holds weapon 3, so
  // 5 has to take its place.
  for (const Draw& d : {Draw{3, {5}, true}, Draw{5, {}, false}}) {
    SCOPED_TRACE(d.id);
    // Each draw closes the panel, so it has to be opened anew in every round.
    pack->ClickBackPack();
    EXPECT_TRUE(pack->show);
    EXPECT_TRUE(pack->lbGuide->gameObject()->activeSelf());
    button(d.id)->ClickThisItem();
    engine.StepFrame();
    ASSERT_TRUE(fighting->weapon);
    EXPECT_EQ(fighting->weapon->id, d.id) << "in the human's hands";
    EXPECT_EQ(pack->backPackWeapons, d.left);
    EXPECT_FALSE(button(d.id)->gameObject()->activeSelf()) << "drawn once";
    EXPECT_FALSE(pack->show) << "the panel closes";
    EXPECT_EQ(pack->backPackGroup->activeSelf(), d.groupAfter);
  }
}

// Walks one controller through bound, shown, released and hidden. Control and visibility are
// separate: HideController takes control away in both forms, and its argument decides whether the
// object is switched off too.
TEST_F(GameTest, ControllerBindsWithoutControlAndHidesOnlyWhenAsked) {
  Start(Mode::ENDLESS);
  Controller* pc = game->playerController.get();
  EXPECT_FALSE(pc->canControl) << "binding gives no control before the countdown";
  pc->ShowController();
  // A held attack is faked so that HideController has something to let go. If the flag survived,
  // the stickman could go on attacking without a finger on the button.
  pc->holdAttack = true;
  pc->HideController(false);
  EXPECT_TRUE(pc->gameObject()->activeSelf());
  EXPECT_FALSE(pc->holdAttack);
  EXPECT_FALSE(pc->canControl);
  pc->HideController(true);
  EXPECT_FALSE(pc->gameObject()->activeSelf());
  // ShowController must undo the full hide, bringing back both the object and the control.
  pc->ShowController();
  EXPECT_TRUE(pc->gameObject()->activeSelf());
  EXPECT_TRUE(pc->canControl);
}

// Resume switches the overlay on also on the way to the menu: the overlay must belong to the fight's
// screen, or the stick stays over the menu.
TEST_F(GameTest, ControlOverlayShowsOnlyInPlayAndNotOverTheMenuAfterLeavingFromPause) {
  GameObject* stick = game->joystickObject.get();
  Start(Mode::ENDLESS);
  // activeInHierarchy takes the parents into account, unlike activeSelf. The stick's own switch
  // may be on while the screen it belongs to is hidden, and that case has to count as not shown.
  EXPECT_FALSE(stick->activeInHierarchy()) << "not over the how-to-play card";
  game->TouchToStartGame();
  EXPECT_TRUE(stick->activeInHierarchy());
  game->PauseGame();
  EXPECT_FALSE(stick->activeInHierarchy());
  // Leaving goes through the layout's real button, so the order of resume and menu is the one a
  // player gets, not one made up by the test.
  engine::Transform* toMenu = game->ingameUI->pausePanel->transform().Find("box/ToMenu");
  ASSERT_NE(toMenu, nullptr);
  toMenu->gameObject()->GetComponent<engine::UIButton>()->onClick.Invoke();
  engine.StepFrame();
  EXPECT_TRUE(game->menuUI->IsShown());
  EXPECT_FALSE(stick->activeInHierarchy()) << "the stick stays off the menu";
}

// The demo fight as the scene builds it: computer stickmen on slot layers, every one the others'
// enemy, at 500 health; quiet while a screen covers the menu; out of the world during a match; on
// the way back respawned and unfrozen, with the start delay reset only at start-up.
TEST_F(GameTest, MenuDemoFightsWithSlotLayersAndGoesQuietUnderAScreen) {
  MenuVisualEffectController* demo = game->visualEffect.get();
  MenuUI* menu = game->menuUI.get();
  ASSERT_TRUE(demo && demo->visualObject && menu);
  ASSERT_GE(demo->demoPlayers.size(), 2u);
  const size_t n = demo->demoPlayers.size();
  const float startDelay = Tuning::Current().computerStartDelay;
  // Used twice, at start-up and after a match, so that the demo has to come back in the same state
  // it began in.
  auto expectFighting = [&](const char* when) {
    SCOPED_TRACE(when);
    EXPECT_TRUE(demo->visualObject->activeInHierarchy());
    for (size_t i = 0; i < n; ++i) {
      CharacterInformation* p = demo->demoPlayers[i].get();
      ASSERT_TRUE(p);
      EXPECT_EQ(p->gameObject()->name, "DemoPlayer" + std::to_string(i));
      EXPECT_TRUE(p->isDemo);
      EXPECT_FALSE(p->freeze);
      // Every body part of a stickman shares its slot's layer: 9 for the first, 10 for the second
      // and so on.
      for (auto& rb : p->rigidbodies) EXPECT_EQ(rb->gameObject()->layer(), 9 + static_cast<int>(i));
      auto* ai = p->GetComponent<AIController>();
      EXPECT_TRUE(ai->enabled());
      // The enemy list is as long as the whole cast, not one shorter.
      EXPECT_EQ(ai->listEnemy.size(), n);
      EXPECT_FLOAT_EQ(p->GetComponent<CharacterHealth>()->maxHealth, 500);
      EXPECT_FLOAT_EQ(p->GetComponent<CharacterHealth>()->currentHealth, 500);
    }
  };
  expectFighting("at start-up");
  // The tolerance is one and a half frames, 0.025 s: the one frame that has run (about 0.017 s)
  // fits in, two frames would not.
  EXPECT_NEAR(demo->demoPlayers[0]->GetComponent<AIController>()->startDelay, startDelay, 1.5f / 60)
      << "reset at start-up, one frame ago";

  struct Cover {
    const char* what;
    void (MenuUI::*open)();
    GameUI* screen;
  };
  for (const Cover& c : {Cover{"shop", &MenuUI::OpenShop, menu->shopItem.get()},
                         Cover{"daily missions", &MenuUI::OpenDailyMissions, menu->achievements.get()}}) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(c.screen);
    // Checked before opening as well, so that the silence below is known to come from this screen
    // and not from the one before.
    EXPECT_TRUE(demo->CanPlaySound());
    (menu->*c.open)();
    EXPECT_TRUE(c.screen->IsShown());
    EXPECT_FALSE(demo->CanPlaySound()) << "silent while the screen covers the menu";
    engine::Transform* back = c.screen->ShowPanel->transform().Find("box/Back");
    ASSERT_NE(back, nullptr);
    back->gameObject()->GetComponentInChildren<engine::UIButton>(true)->onClick.Invoke();
    EXPECT_FALSE(c.screen->IsShown());
    EXPECT_TRUE(demo->CanPlaySound()) << "its sounds back once the screen is closed";
  }

  Frames(60);  // the start delay runs down
  // Kept as the reference for the way back: after 60 frames it is clearly below the full delay, so
  // a reset and no reset can be told apart.
  const float ranDown = demo->demoPlayers[0]->GetComponent<AIController>()->startDelay;
  EXPECT_LT(ranDown, startDelay);
  // Wounds one demo stickman on purpose. Only a respawn brings it back to the 500 that
  // expectFighting asks for after the match.
  demo->demoPlayers[1]->GetComponent<CharacterHealth>()->currentHealth = 40;

  Start(Mode::ENDLESS);
  EXPECT_FALSE(demo->visualObject->activeSelf()) << "hidden while a match runs";
  for (auto& p : demo->demoPlayers) EXPECT_TRUE(p->freeze);
  // The demo's stickmen still exist, held by demoPlayers, but the scene search must not find them:
  // code that looks for fighters this way would otherwise mix them into the match.
  for (CharacterInformation* c : engine.scene().FindObjectsOfType<CharacterInformation>())
    EXPECT_FALSE(c->isDemo) << "only the match's stickmen are in the world";

  game->LoadMenu(false);
  expectFighting("back from a match");
  EXPECT_FLOAT_EQ(demo->demoPlayers[0]->GetComponent<AIController>()->startDelay, ranDown)
      << "the start delay is not reset on the way back";
  // Show's argument asks for the reset, so the same call that start-up relies on puts the full
  // delay back.
  demo->Show(true);
  EXPECT_FLOAT_EQ(demo->demoPlayers[0]->GetComponent<AIController>()->startDelay, startDelay);
}

}  // namespace

namespace {

// The adventure and options screens are built elsewhere and handed to the menu; until they are, the
// adventure button goes straight into the first level and the options button does nothing.
TEST_F(GameTest, MenuOpensTheAdventureAndOptionsScreensItIsGivenElseFallsBack) {
  MenuUI* menu = game->menuUI.get();
  // Counts the calls of its own Show and then does the normal work, which tells a menu that calls
  // the screen's Show from one that merely switches the panel on.
  struct Screen : GameUI {
    int shown = 0;
    void Show() override {
      ++shown;
      GameUI::Show();
    }
  };
  // The scene hands the menu its real screens: take them away to see what the menu does without.
  menu->adventurePanel = nullptr;
  // With both links empty, OpenOptions must return without touching the menu, while OpenAdventure
  // starts adventure 0, level 0 straight away.
  menu->optionsPanel = nullptr;
  menu->OpenOptions();
  EXPECT_TRUE(menu->IsShown()) << "no options screen: nothing happens";
  menu->OpenAdventure();
  EXPECT_EQ(game->playingMode, Mode::ADVENTURE);
  EXPECT_EQ(game->adventureID, 0);
  EXPECT_EQ(game->levelID, 0);
  EXPECT_TRUE(game->ingameUI->IsShown());

  // The fallback above has started a match, so the menu has to be brought back before the screens
  // are opened over it.
  game->LoadMenu(false);
  struct Case {
    const char* what;
    // Points at the menu's own link, so the loop can plug a new screen into either one.
    engine::Ref<GameObject>* slot;
    void (MenuUI::*open)();
  };
  for (const Case& c : {Case{"adventure", &menu->adventurePanel, &MenuUI::OpenAdventure},
                        Case{"options", &menu->optionsPanel, &MenuUI::OpenOptions}}) {
    SCOPED_TRACE(c.what);
    GameObject* panel = engine.scene().CreateObject(std::string(c.what) + "Screen");
    auto* screen = panel->AddComponent<Screen>();
    screen->ShowPanel = panel;
    // The panel starts switched off, so finding it active later proves that the menu opened it.
    panel->SetActive(false);
    *c.slot = panel;
    (menu->*c.open)();
    EXPECT_EQ(screen->shown, 1) << "the screen's own Show, which may refresh it";
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_TRUE(menu->IsShown()) << "over the menu, no match started";
    EXPECT_FALSE(game->ingameUI->IsShown());
  }
}

// A notice on its own layer: EventNew opens it and lets only layer 0 take touches, RayNew widens the UI
// camera to every layer and back; both come from a layout with their links.
TEST_F(GameTest, ANoticeLetsTouchesThroughByLayerAsItsComponentsSay) {
  GameObject* ui = engine.scene().Find("UI");
  ASSERT_TRUE(ui && ui->GetComponent<engine::UICamera>());
  auto* ray = ui->AddComponent<RayNew>();
  GameObject* notice = engine.scene().CreateObject("Notice", &ui->transform());
  // Layer 5 sets the notice apart from the menu's buttons on layer 0, so the camera's layer mask
  // alone decides which of them a touch can hit.
  notice->SetLayer(5);
  auto* box = notice->AddComponent<engine::Widget>();
  box->width = 300;
  box->height = 200;
  box->boxCollider = true;
  notice->transform().SetLocalPosition({400, -300, 0});  // canvas 1250..1550, 740..940
  notice->SetActive(false);
  auto* event = ui->AddComponent<EventNew>();
  event->agepanel = notice;
  event->camera = ui->GetComponent<engine::UICamera>();
  // The notice's centre: local x 400 lies right of the canvas middle at 1000, giving 1400, and
  // local y -300 lies below the middle at 540, giving 840, as canvas y grows downwards.
  const engine::Vec2 onNotice{1400, 840};
  engine::Widget* endless =
      game->menuUI->ShowPanel->transform().Find("Endless")->gameObject()->GetComponent<engine::Widget>();
  const engine::Rect r = endless->worldRect();
  const engine::Vec2 onEndless{r.x + r.w / 2, r.y + r.h / 2};

  // Opening the notice also narrows the camera to layer 0, so the notice is visible while touches
  // go past it to the menu.
  event->show();
  EXPECT_TRUE(notice->activeSelf());
  EXPECT_NE(engine::HitTest(engine.scene(), onNotice), box) << "its layer 5 takes no touches";
  EXPECT_EQ(engine::HitTest(engine.scene(), onEndless), endless) << "layer 0 does";
  // With all layers let in, the hit test finds the notice itself. onClose has to narrow the camera
  // again, though the notice is still active, and the menu button must stay reachable throughout.
  ray->onShow();
  EXPECT_EQ(engine::HitTest(engine.scene(), onNotice), box);
  ray->onClose();
  EXPECT_NE(engine::HitTest(engine.scene(), onNotice), box);
  EXPECT_EQ(engine::HitTest(engine.scene(), onEndless), endless);

  // The same components are now built from data. The panel is switched off in the layout and must
  // be found by its path all the same.
  engine::Template layout(nlohmann::json::parse(R"({"name": "AgeNotice",
    "components": [{"type": "UICamera"}, {"type": "RayNew"}, {"type": "EventNew", "agepanel": "panel", "camera": ""}],
    "children": [{"name": "panel", "active": false}]})"));
  GameObject* built = layout.Instantiate(engine.scene(), {}, engine::Quat::Identity());
  ASSERT_NE(built, nullptr);
  auto* loaded = built->GetComponent<EventNew>();
  ASSERT_TRUE(loaded && built->GetComponent<RayNew>());
  EXPECT_EQ(loaded->agepanel.get(), built->transform().Find("panel")->gameObject());
  EXPECT_EQ(loaded->camera.get(), built->GetComponent<engine::UICamera>());
}

TEST_F(GameTest, BackKeyAsksBeforeLeavingOnlyFromTheMenu) {
  MenuUI* menu = game->menuUI.get();
  Start(Game::GameplayMode::ENDLESS);
  // During a match Escape belongs to the fight's screen; the menu must not take it and open its
  // dialog unseen.
  Press(engine::Key::Escape);
  EXPECT_FALSE(menu->confirmExit->activeSelf()) << "not during a match";

  game->LoadMenu(false);
  Press(engine::Key::Escape);
  EXPECT_TRUE(menu->confirmExit->activeSelf());
  // Closing the dialog is not leaving: the quit request must still be unset here, so that the Exit
  // call below is what raises it.
  menu->HideConfirmExit();
  EXPECT_FALSE(menu->confirmExit->activeSelf());
  EXPECT_FALSE(engine.quitRequested());
  menu->Exit();
  EXPECT_TRUE(engine.quitRequested());
}

}  // namespace

namespace {

// The screens' words are the pack's: every fixed label the scene wires shows its key's text in the
// chosen language, in every shipped language, and a language change refills them at once.
TEST_F(GameTest, ScreenWordsComeFromTheChosenLanguagePack) {
  GameLanguguage* language = game->language.get();
  ASSERT_TRUE(language);
  int wired = 0;
  // Walks all packs the game has loaded, so a language added later is covered without a change
  // here.
  for (int lang = 0; lang < static_cast<int>(language->packNode.size()); ++lang) {
    PersistenData::SetLanguage(lang);
    // No frame is stepped between SetLanguage and these checks, so the labels must be refilled
    // within the call itself.
    for (const auto& f : GameLanguguage::FixedLabels()) {
      engine::UILabel* label = (language->*(f.label)).get();
      // A label the scene has not linked is skipped. Linked ones are counted in the first language
      // alone, so that each counts once however many languages there are.
      if (!label) continue;
      if (lang == 0) ++wired;
      EXPECT_EQ(label->text, language->UsingPack()[f.key]) << f.field << " in language " << lang;
      // A key without text could leave both sides of the comparison above empty and still equal,
      // so emptiness is checked on its own.
      EXPECT_FALSE(label->text.empty()) << f.field;
    }
  }
  // The menu's two buttons, the quit dialog, how to play and the pause panel.
  EXPECT_GE(wired, 12);
  // The choice is stored outside the scene, so it is put back for whatever runs next.
  PersistenData::SetLanguage(0);
}

}  // namespace
