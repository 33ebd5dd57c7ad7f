/*
 * Turns the match and revive layouts into working screens. BuildIngameScreen creates the IngameUI
 * component and passes it through one Bind function for each part: pre-game, play, result and
 * pause. Each function stores the parts it finds by path in the component's fields and subscribes
 * the buttons. Fixed captions go to the language object instead, through WireLabels.
 * BuildReviveScreen does the same for the revive offer. Buttons reach the game or the screen
 * through Refs that are tested at each click.
 */
#include "ui/ingame_screen.h"

#include <string>
#include <utility>

#include "control/controller.h"
#include "engine/core/log.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"
#include "engine/ui/ui.h"
#include "game/game.h"
#include "language/game_languguage.h"
#include "progress/select_weapon_prefab.h"
#include "ui/ingame_ui.h"
#include "ui/screen_layout.h"
#include "ui/watch_video_continue.h"

using engine::GameObject;
using engine::Ref;

namespace {

constexpr const char* kWeaponEntry = "ui/select_weapon_entry.json";

// The fixed labels of a screen: the language's field and the label's path below the screen's root.
using LabelPaths = std::initializer_list<std::pair<const char*, const char*>>;

// Points the language's label fields at this screen's labels. Each field is looked up by its name
// as text, so a name here must match one LabelField knows. A pair with either side missing is
// skipped and leaves the field as it was.
void WireLabels(GameObject* root, GameLanguguage* language, LabelPaths labels) {
  if (!language) return;
  for (const auto& [field, path] : labels) {
    engine::UILabel* label = ui::Bind<engine::UILabel>(root, path);
    Ref<engine::UILabel>* slot = language->LabelField(field);
    if (label && slot) *slot = label;
  }
}

// Subscribes `fn` if there is a button at `path`; a layout without that button simply lacks the
// action. The handlers must test their own Refs, as this does not do it for them.
template <class Fn>
void OnClick(GameObject* root, const std::string& path, Fn fn) {
  if (engine::UIButton* b = ui::BindButton(root, path)) b->onClick.Subscribe(std::move(fn));
}

// The weapon choice's entry: a button that equips its weapon.
void RegisterWeaponEntry() {
  // The builder is registered once in the whole run, though the match screen may be built more
  // often.
  static bool done = false;
  if (done) return;
  done = true;
  // Runs for each entry made from the template, binding that entry's own parts. The weapon itself
  // comes later, from SetItem in IngameUI::LoadOwnedWeaponList.
  engine::TemplateBuilders::Register("select weapon entry",
                                     [](GameObject& root, const nlohmann::json&, engine::BuildContext&) {
                                       auto* entry = root.AddComponent<SelectWeaponPrefab>();
                                       entry->sprIcon = ui::Bind<engine::UISprite>(&root, "iconHolder/icon");
                                       entry->lbName = ui::Bind<engine::UILabel>(&root, "name");
                                       entry->lbLevel = ui::Bind<engine::UILabel>(&root, "levelBack/level");
                                       entry->tickicon = ui::BindObject(&root, "tick");
                                       Ref<SelectWeaponPrefab> e(entry);
                                       // The click belongs to a button on the entry's root, so the
                                       // whole entry can be pressed. An entry without one is shown
                                       // but cannot be chosen.
                                       if (auto* b = root.GetComponent<engine::UIButton>())
                                         b->onClick.Subscribe([e] {
                                           if (e) e->ClickItem();
                                         });
                                     });
}

// Wires the two pre-game cards, the guide pages and the weapon choice, and the buttons that lead
// from one to the other and on into the match.
void BindPregame(GameObject* root, IngameUI* hud, Ref<IngameUI> h) {
  hud->panelPregame = ui::BindObject(root, "Pregame");
  hud->panelHowToPlay = ui::BindObject(root, "Pregame/HowToPlay");
  hud->panelSelectWeapon = ui::BindObject(root, "Pregame/SelectWeapon");
  hud->howtoplayTweener = ui::Bind<engine::TweenScale>(root, "Pregame/HowToPlay/card");
  hud->selectWeaponTweener = ui::Bind<engine::TweenScale>(root, "Pregame/SelectWeapon/card");
  hud->center = ui::Bind<engine::UICenterOnChild>(root, "Pregame/HowToPlay/card/pages/grid");
  // The pages are collected in the order of the grid's children. That order is the one NextGuide
  // and PrevGuide step through, so moving a page in the layout moves it in the guide too.
  if (hud->center)
    for (engine::Transform* page : hud->center->transform().children())
      hud->guideObjects.emplace_back(page->gameObject());
  OnClick(root, "Pregame/HowToPlay/card/Prev", [h] {
    if (h) h->PrevGuide();
  });
  OnClick(root, "Pregame/HowToPlay/card/Next", [h] {
    if (h) h->NextGuide();
  });
  OnClick(root, "Pregame/HowToPlay/card/Start", [h] {
    if (h) h->ShowSelectWeapon();
  });
  hud->scrView = ui::Bind<engine::UIScrollView>(root, "Pregame/SelectWeapon/card/list");
  hud->grid = ui::Bind<engine::UIGrid>(root, "Pregame/SelectWeapon/card/list/grid");
  // Registered before the template below is given the builder's name.
  RegisterWeaponEntry();
  // The layout's data is copied so that the builder name can be added without changing the loaded
  // file. If the layout cannot be loaded the template stays unset; LoadOwnedWeaponList then
  // returns false and the match starts without a weapon choice.
  if (auto t = engine::Template::Load(kWeaponEntry)) {
    nlohmann::json d = t->data();
    d["builder"] = "select weapon entry";
    hud->selectWeaponPrefab = engine::Template(std::move(d), kWeaponEntry);
  }
  OnClick(root, "Pregame/SelectWeapon/card/HowToPlay", [h] {
    if (h) h->ShowHowToPlay();
  });
  OnClick(root, "Pregame/SelectWeapon/card/Start", [h] {
    if (h) h->StartPlayGame();
  });
}

// Wires the display used during play: four name and health slots, the title, the pause button and
// the three power-ups.
void BindInplay(GameObject* root, IngameUI* hud, Game* game) {
  hud->panelInplay = ui::BindObject(root, "Inplay");
  for (int i = 0; i < 4; ++i) {
    const std::string slot = "Inplay/Slot" + std::to_string(i);
    hud->lbName[i] = ui::Bind<engine::UILabel>(root, slot + "Name");
    // The slot number appears twice in the bar's path. Slot 2 uses Inplay/Slot2Name for the name
    // and Inplay/Slot2Bar/Slot2Health for the bar.
    hud->sprHealthBar[i] = ui::Bind<engine::UISprite>(root, slot + "Bar/Slot" + std::to_string(i) + "Health");
  }
  hud->lbWaveName = ui::Bind<engine::UILabel>(root, "Inplay/Title");
  Ref<Game> g(game);
  OnClick(root, "Inplay/Pause", [g] {
    if (g) g->PauseGame();
  });
  hud->gridPowerUps = ui::Bind<engine::UIGrid>(root, "Inplay/PowerUps");
  const char* names[3] = {"heal", "immortal", "freeze"};
  // Runs parallel to `names`: index 0 heals, 1 makes immortal, 2 freezes. ShowPowerUpCount lists
  // its stocks in the same order, so a change here must be made there as well.
  void (Controller::*use[3])() = {&Controller::UseHealthPowerUp, &Controller::UseImmoPowerUp,
                                  &Controller::UseFreezePowerUp};
  for (int i = 0; i < 3; ++i) {
    const std::string button = std::string("Inplay/PowerUps/") + names[i];
    hud->lbPowerUpCount[i] = ui::Bind<engine::UILabel>(root, button + "/count");
    // The member pointer is copied into the handler because `use` ends with this function. The
    // player's controller is looked up at the click, so the button acts on the current one and
    // does nothing while there is none.
    OnClick(root, button, [g, fn = use[i]] {
      if (g && g->playerController) (g->playerController.get()->*fn)();
    });
  }
}

// Wires the result box, which holds one section for the endless mode and one for the adventure.
// ShowGameStats decides which of them is seen and fills it.
void BindPostGame(GameObject* root, IngameUI* hud, Ref<IngameUI> h) {
  hud->panelPostGame = ui::BindObject(root, "PostGame");
  const std::string box = "PostGame/box/";
  hud->lbWinOrLoose = ui::Bind<engine::UILabel>(root, box + "result");
  hud->panelEndless = ui::BindObject(root, box + "Endless");
  hud->lbKill = ui::Bind<engine::UILabel>(root, box + "Endless/kills");
  hud->lbHeadShot = ui::Bind<engine::UILabel>(root, box + "Endless/headShots");
  hud->lbWaves = ui::Bind<engine::UILabel>(root, box + "Endless/waves");
  hud->lbTotalScore = ui::Bind<engine::UILabel>(root, box + "Endless/score");
  hud->lbCoin = ui::Bind<engine::UILabel>(root, box + "Endless/coins");
  hud->x2CoinButton = ui::BindObject(root, box + "Endless/X2Coin");
  hud->lbx2Coin = ui::Bind<engine::UILabel>(root, box + "Endless/X2Coin/amount");
  hud->panelAdventure = ui::BindObject(root, box + "Adventure");
  hud->lbKillA = ui::Bind<engine::UILabel>(root, box + "Adventure/kills");
  hud->lbTimeA = ui::Bind<engine::UILabel>(root, box + "Adventure/time");
  hud->lbCoinA = ui::Bind<engine::UILabel>(root, box + "Adventure/coins");
  hud->x2CoinButtonA = ui::BindObject(root, box + "Adventure/X2Coin");
  hud->lbx2CoinA = ui::Bind<engine::UILabel>(root, box + "Adventure/X2Coin/amount");
  hud->adventureWonNote = ui::BindObject(root, box + "Adventure/won");
  hud->adventureLostNote = ui::BindObject(root, box + "Adventure/lost");
  hud->adventureHelp = ui::BindObject(root, box + "Adventure/Help");
  // This object is shown or hidden with the result, and its parent's grid is laid out again
  // afterwards, so it has to stay a child of the row of buttons.
  hud->buttonNextLevelA = ui::BindObject(root, box + "buttons/NextLevel");
  // No video player on the desktop: the bonus pays at once. It is paid once a result: the adventure's
  // button hides itself, as the endless one is hidden by the payment.
  OnClick(root, box + "Endless/X2Coin", [] { IngameUI::x2Coin(); });
  OnClick(root, box + "Adventure/X2Coin", [h] {
    IngameUI::x2Coin();
    if (h && h->x2CoinButtonA) h->x2CoinButtonA->SetActive(false);
  });
  OnClick(root, box + "Adventure/Help/ToShop", [h] {
    if (h) h->ToShop();
  });
  OnClick(root, box + "buttons/Menu", [h] {
    if (h) h->ToMenu();
  });
  OnClick(root, box + "buttons/Replay", [h] {
    if (h) h->Replay();
  });
  // This handler sits on the same object as buttonNextLevelA, so it can be clicked only when
  // ShowGameStats has left the button visible.
  OnClick(root, box + "buttons/NextLevel", [h] {
    if (h) h->NextLevel();
  });
  // The result's lines come in one after another.
  if (GameObject* b = ui::BindObject(root, "PostGame/box"))
    for (auto* t : b->GetComponentsInChildren<engine::UITweener>(true)) hud->tweenItems.emplace_back(t);
}

// Wires the pause box. The sound and music parts are only bound here; ShowPausePanel paints them.
// `game` must not be null, as its pauseTweener is set directly.
void BindPause(GameObject* root, IngameUI* hud, Game* game, Ref<IngameUI> h) {
  hud->pausePanel = ui::BindObject(root, "Pause");
  hud->sprSound = ui::Bind<engine::UISprite>(root, "Pause/box/sound");
  hud->lbSound = ui::Bind<engine::UILabel>(root, "Pause/box/soundState");
  hud->sprMusic = ui::Bind<engine::UISprite>(root, "Pause/box/music");
  hud->lbMusic = ui::Bind<engine::UILabel>(root, "Pause/box/musicState");
  game->pauseTweener = ui::Bind<engine::TweenScale>(root, "Pause/box");
  Ref<Game> g(game);
  // Resume goes straight to the game, while the other two buttons go through the screen, which
  // handles ads before it leaves the match.
  OnClick(root, "Pause/box/Resume", [g] {
    if (g) g->ResumeGame();
  });
  // The pause box uses Replay_Pause and ToMenu_Nat rather than the result box's Replay and ToMenu;
  // they differ in the ad calls they make.
  OnClick(root, "Pause/box/Replay", [h] {
    if (h) h->Replay_Pause();
  });
  OnClick(root, "Pause/box/ToMenu", [h] {
    if (h) h->ToMenu_Nat();
  });
}

}  // namespace

// Builds the whole match screen and returns its component. `game` must not be null, since its
// fields are set here; `ui` and `language` may be.
IngameUI* BuildIngameScreen(engine::Scene& s, GameObject* ui, Game* game, GameLanguguage* language) {
  GameObject* root = ui::LoadScreen(s, "ingame", ui);
  if (!root) {
    // Without the layout a bare panel filling its parent takes its place, switched off. The
    // binding below then finds no parts, and IngameUI tests its fields before using them.
    root = s.CreateObject("Ingame", ui ? &ui->transform() : nullptr);
    root->AddComponent<engine::Widget>()->StretchToParent();
    root->SetActive(false);
  }
  auto* hud = root->AddComponent<IngameUI>();
  hud->ShowPanel = root;
  hud->game = game;
  // The game gets the screen before the parts are bound, and it is this same component that the
  // steps below fill in.
  game->ingameUI = hud;
  Ref<IngameUI> h(hud);
  BindPregame(root, hud, h);
  BindInplay(root, hud, game);
  BindPostGame(root, hud, h);
  hud->lbTime = ui::Bind<engine::UILabel>(root, "Message");
  hud->arenaView = ui::Bind<engine::Widget>(root, "ArenaView");
  BindPause(root, hud, game, h);
  // On the left the name of the language's field, on the right the label's path below the root.
  // The captions are listed apart from the value labels bound above: "Endless/killsCaption" is the
  // word, "Endless/kills" the number.
  WireLabels(root, language,
             {{"lbHowToPlayTitle", "Pregame/HowToPlay/card/title"},
              {"lbMoveAndAim", "Pregame/HowToPlay/card/pages/grid/page0/moveAndAim"},
              {"controlLeft", "Pregame/HowToPlay/card/pages/grid/page0/controlLeft"},
              {"lbTapJump", "Pregame/HowToPlay/card/pages/grid/page1/tapJump"},
              {"lbHoldAttack", "Pregame/HowToPlay/card/pages/grid/page2/holdAttack"},
              {"controlRight", "Pregame/HowToPlay/card/pages/grid/page2/controlRight"},
              {"lbStart", "Pregame/HowToPlay/card/Start/caption"},
              {"lbSelectWeapon", "Pregame/SelectWeapon/card/title"},
              {"lbSelectWeaponToEquip", "Pregame/SelectWeapon/card/hint"},
              {"lbPausedTitle", "Pause/box/title"},
              {"lbContinue", "Pause/box/Resume/caption"},
              {"lbKills", "PostGame/box/Endless/killsCaption"},
              {"lbHeadshots", "PostGame/box/Endless/headshotsCaption"},
              {"lbWaves", "PostGame/box/Endless/wavesCaption"},
              {"lbScores", "PostGame/box/Endless/scoreCaption"},
              {"lbCoin", "PostGame/box/Endless/coinsCaption"},
              {"lbKillA", "PostGame/box/Adventure/killsCaption"},
              {"lbTimeA", "PostGame/box/Adventure/timeCaption"},
              {"lbCoinA", "PostGame/box/Adventure/coinsCaption"},
              {"lbGameCompleted", "PostGame/box/Adventure/won"},
              {"lbWinround", "PostGame/box/Adventure/lost"},
              {"lbNeedHelp", "PostGame/box/Adventure/Help/title"},
              {"lbHelpDesc", "PostGame/box/Adventure/Help/desc"},
              {"lbToShop", "PostGame/box/Adventure/Help/ToShop/caption"}});
  return hud;
}

// Builds the revive offer and returns its component. The component sits on the holder and the
// visible part is its child "panel", so the panel can be hidden while the holder stays on.
WatchVideoContinue* BuildReviveScreen(engine::Scene& s, GameObject* ui, GameLanguguage* language) {
  GameObject* holder = ui::LoadScreen(s, "revive", ui);
  if (!holder) {
    holder = s.CreateObject("PanelWatchToContinue", ui ? &ui->transform() : nullptr);
    holder->AddComponent<engine::Widget>()->StretchToParent();
  }
  auto* offer = holder->AddComponent<WatchVideoContinue>();
  offer->panel = ui::BindObject(holder, "panel");
  offer->lbTimeCount = ui::Bind<engine::UILabel>(holder, "panel/box/count");
  offer->sprBar = ui::Bind<engine::UISprite>(holder, "panel/box/barBack/bar");
  offer->nothanksbutton = ui::BindObject(holder, "panel/box/NoThanks");
  // Watch is static, so this handler needs no Ref to the offer, while NoThanks acts on the offer
  // itself and tests one.
  OnClick(holder, "panel/box/Watch", [] { WatchVideoContinue::Watch(); });
  Ref<WatchVideoContinue> o(offer);
  OnClick(holder, "panel/box/NoThanks", [o] {
    if (o) o->NoThanks();
  });
  // These fields belong to the same language object as the match screen's, and a missing language
  // leaves the layout's own captions in place.
  WireLabels(holder, language,
             {{"lbAskContinue", "panel/box/question"},
              {"lbWatchVideo", "panel/box/Watch/caption"},
              {"lbNoThanks", "panel/box/NoThanks/caption"}});
  return offer;
}
