#include "game/gameplay_scene.h"

#include <string>

#include "character/show_damage.h"
#include "control/controller.h"
#include "control/controller_overlay.h"
#include "engine/app/engine.h"
#include "engine/physics/physics_world.h"
#include "engine/core/log.h"
#include "engine/ui/add_widget.h"
#include "engine/ui/focus.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/resources/resources.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"
#include "engine/ui/ui.h"
#include "game/arena_backgrounds.h"
#include "game/game.h"
#include "game/game_media.h"
#include "language/game_languguage.h"
#include "language/music_box.h"
#include "language/options_ui.h"
#include "progress/backpack_ui.h"
#include "progress/daily_mission_controller.h"
#include "progress/shop_coin_ui.h"
#include "progress/storage.h"
#include "ui/adventure_screen.h"
#include "ui/adventure_ui.h"
#include "ui/ingame_ui.h"
#include "ui/menu_screen.h"
#include "ui/menu_ui.h"
#include "ui/menu_visual_effect_controller.h"
#include "ui/options_screen.h"
#include "ui/watch_video_continue.h"

using namespace engine;

namespace {

constexpr const char* kStickmanTemplate = "templates/stickman.json";
constexpr const char* kMapFolder = "maps";
constexpr const char* kCameraRig = "templates/camera_rig.json";
constexpr const char* kDamageDisplay = "templates/damage_display.json";
constexpr const char* kExplodingBox = "templates/exploding_box.json";
constexpr const char* kLanguagePacks = "language/packs.json";

const Color kPanelColor = Color::FromBytes(28, 34, 46, 235);
const Color kButtonColor = Color::FromBytes(250, 158, 56);
const Color kButtonText = Color::FromBytes(60, 30, 10);

// --- widget helpers ---

GameObject* Panel(Scene& s, const char* name, GameObject* parent) {
  Widget* w = AddWidget<Widget>(s, name, parent, 0, 0, {});
  w->StretchToParent();
  return w->gameObject();
}

UILabel* Label(Scene& s, const char* name, GameObject* parent, const std::string& text, int size, Vec2 pos,
               Vec2 anchor = {0.5f, 0.5f}, float w = 600, float h = 80) {
  auto* l = AddWidget<UILabel>(s, name, parent, w, h, pos, anchor);
  l->text = text;
  l->fontSize = size;
  return l;
}

// A button with a caption; `onClick` runs on a click.
template <class Fn>
GameObject* Button(Scene& s, const char* name, GameObject* parent, const std::string& caption, Vec2 pos, Fn onClick,
                   Vec2 anchor = {0.5f, 0.5f}, float w = 420, float h = 120) {
  auto* sprite = AddWidget<UISprite>(s, name, parent, w, h, pos, anchor);
  sprite->spriteName = "button";
  sprite->color = kButtonColor;
  auto* b = sprite->gameObject()->AddComponent<UIButton>();
  b->hoverColor = Color(1.08f, 1.08f, 1.08f);
  if (!caption.empty()) {
    auto* l = Label(s, "caption", sprite->gameObject(), caption, 48, {0, 4}, {0.5f, 0.5f}, w - 20, h - 10);
    l->color = kButtonText;
  }
  b->onClick.Subscribe(onClick);
  return sprite->gameObject();
}

// An icon button (pause, power-ups).
template <class Fn>
GameObject* IconButton(Scene& s, const char* name, GameObject* parent, const char* icon, Vec2 pos, Vec2 anchor,
                       Fn onClick, float size = 110) {
  auto* back = AddWidget<UISprite>(s, name, parent, size, size, pos, anchor);
  back->spriteName = "button";
  back->color = Color::FromBytes(60, 70, 90, 220);
  auto* b = back->gameObject()->AddComponent<UIButton>();
  b->hoverColor = Color(1.1f, 1.1f, 1.1f);
  auto* pic = AddWidget<UISprite>(s, "icon", back->gameObject(), size * 0.6f, size * 0.6f, {});
  pic->spriteName = icon;
  b->onClick.Subscribe(onClick);
  return back->gameObject();
}

// A panel the keyboard and a game controller move in on its own while it is in front.
UIFocusScope* FocusScope(GameObject* panel, GameObject* first = nullptr, GameObject* back = nullptr) {
  auto* scope = panel->AddComponent<UIFocusScope>();
  if (first) scope->firstSelected = first->GetComponent<Widget>();
  if (back) scope->backButton = back->GetComponent<Widget>();
  return scope;
}

// The labels of these screens that the language pack fills, by the field that holds each.
void WireFixedLabels(GameObject* ui, GameLanguguage* language) {
  static const std::pair<const char*, const char*> kLabels[] = {
      {"lbEndless", "Menu/Endless/caption"},
      {"lbAdventure", "Menu/Adventure/caption"},
      {"lbReallyWantToQuit", "Menu/ConfirmExit/box/question"},
      {"lbKeepPlay", "Menu/ConfirmExit/box/Stay/caption"},
      {"lbQuit", "Menu/ConfirmExit/box/Leave/caption"},
      {"lbShop", "Menu/Shop/caption"},
      {"lbDailyMission", "Menu/DailyMissions/caption"},
      {"lbShopTitle", "Shop/box/title"},
      {"lbDailyMissionTitle", "DailyMissions/box/title"},
      {"lbHowToPlayTitle", "Ingame/Pregame/HowToPlay/card/title"},
      {"lbMoveAndAim", "Ingame/Pregame/HowToPlay/card/moveAndAim"},
      {"lbTapJump", "Ingame/Pregame/HowToPlay/card/tapJump"},
      {"lbHoldAttack", "Ingame/Pregame/HowToPlay/card/holdAttack"},
      {"lbStart", "Ingame/Pregame/HowToPlay/card/Start/caption"},
      {"lbPausedTitle", "Ingame/Pause/box/title"},
      {"lbContinue", "Ingame/Pause/box/Resume/caption"},
      {"lbKills", "Ingame/PostGame/box/killsCaption"},
      {"lbHeadshots", "Ingame/PostGame/box/headshotsCaption"},
      {"lbWaves", "Ingame/PostGame/box/wavesCaption"},
      {"lbScores", "Ingame/PostGame/box/scoreCaption"},
      {"lbCoin", "Ingame/PostGame/box/coinsCaption"},
      {"lbAskContinue", "PanelWatchToContinue/panel/box/question"},
      {"lbWatchVideo", "PanelWatchToContinue/panel/box/Watch/caption"},
      {"lbNoThanks", "PanelWatchToContinue/panel/box/NoThanks/caption"},
  };
  for (const auto& [field, path] : kLabels) {
    Transform* t = ui->transform().Find(path);
    UILabel* label = t ? t->gameObject()->GetComponent<UILabel>() : nullptr;
    Ref<UILabel>* slot = language->LabelField(field);
    if (!label || !slot) {
      Log::Warning(std::string("gameplay scene: no label for ") + field + " at " + path);
      continue;
    }
    *slot = label;
  }
}

// --- the screens ---

void BuildIngame(Scene& s, GameObject* ui, Game* game) {
  GameObject* root = Panel(s, "Ingame", ui);
  auto* hud = root->AddComponent<IngameUI>();
  hud->ShowPanel = root;
  hud->game = game;
  game->ingameUI = hud;
  Ref<Game> g(game);

  // Before the fight: how to play, and the start.
  hud->panelPregame = Panel(s, "Pregame", root);
  hud->panelHowToPlay = Panel(s, "HowToPlay", hud->panelPregame.get());
  auto* card = AddWidget<UISprite>(s, "card", hud->panelHowToPlay.get(), 1100, 440, {0, 230});
  card->spriteName = "panel";
  card->color = kPanelColor;
  // The words come from the language pack.
  Label(s, "title", card->gameObject(), "", 56, {0, 160}, {0.5f, 0.5f}, 1000, 70);
  Label(s, "moveAndAim", card->gameObject(), "", 40, {0, 85}, {0.5f, 0.5f}, 1000, 56);
  Label(s, "tapJump", card->gameObject(), "", 40, {0, 30}, {0.5f, 0.5f}, 1000, 56);
  Label(s, "holdAttack", card->gameObject(), "", 40, {0, -25}, {0.5f, 0.5f}, 1000, 56);
  Button(s, "Start", card->gameObject(), "Fight!", {0, -135}, [g] {
    if (g) g->TouchToStartGame();
  });
  hud->howtoplayTweener = card->gameObject()->AddComponent<TweenScale>();
  hud->howtoplayTweener->from = {0.7f, 0.7f, 1};
  hud->howtoplayTweener->duration = 0.25f;
  hud->howtoplayTweener->SetEnabled(false);
  hud->panelSelectWeapon = Panel(s, "SelectWeapon", hud->panelPregame.get());
  hud->panelSelectWeapon->SetActive(false);

  // During the fight: names, health bars, the title, the power-ups and the pause button. The keys
  // are the fight's here, not the buttons'.
  hud->panelInplay = Panel(s, "Inplay", root);
  FocusScope(hud->panelInplay.get())->navigable = false;
  for (int i = 0; i < 4; ++i) {
    const float x = -690 + 460.0f * i;
    std::string slot = "Slot" + std::to_string(i);
    auto* name = Label(s, "name", hud->panelInplay.get(), "", 36, {x, -20}, {0.5f, 1}, 420, 50);
    name->gameObject()->name = slot + "Name";
    hud->lbName[i] = name;
    auto* back = AddWidget<UISprite>(s, "barBack", hud->panelInplay.get(), 400, 26, {x, -80}, {0.5f, 1});
    back->spriteName = "white";
    back->color = Color(0, 0, 0, 0.45f);
    auto* bar = AddWidget<UISprite>(s, "bar", back->gameObject(), 392, 18, {});
    bar->gameObject()->name = slot + "Health";
    bar->spriteName = "white";
    hud->sprHealthBar[i] = bar;
  }
  hud->lbWaveName = Label(s, "Title", hud->panelInplay.get(), "", 44, {0, -125}, {0.5f, 1}, 800, 60);
  IconButton(s, "Pause", hud->panelInplay.get(), "pause", {-30, -130}, {1, 1}, [g] {
    if (g) g->PauseGame();
  });
  GameObject* powerUps =
      AddWidget<Widget>(s, "PowerUps", hud->panelInplay.get(), 130, 400, {-40, -40}, {1, 0.5f})->gameObject();
  auto* grid = powerUps->AddComponent<UIGrid>();
  grid->arrangement = UIGrid::Arrangement::Vertical;
  grid->cellHeight = 130;
  grid->pivot = {0.5f, 0.5f};
  hud->gridPowerUps = grid;
  const char* icons[3] = {"heal", "immortal", "freeze"};
  void (Controller::*use[3])() = {&Controller::UseHealthPowerUp, &Controller::UseImmoPowerUp,
                                  &Controller::UseFreezePowerUp};
  for (int i = 0; i < 3; ++i) {
    GameObject* b = IconButton(s, icons[i], powerUps, icons[i], {}, {0.5f, 0.5f}, [g, fn = use[i]] {
      if (g && g->playerController) (g->playerController.get()->*fn)();
    });
    hud->lbPowerUpCount[i] = Label(s, "count", b, "0", 32, {40, -40}, {0.5f, 0.5f}, 60, 40);
  }
  hud->panelInplay->SetActive(false);

  // After the fight: the result, the human's counts, and the way on.
  hud->panelPostGame = Panel(s, "PostGame", root);
  auto* rbox = AddWidget<UISprite>(s, "box", hud->panelPostGame.get(), 1000, 760, {0, -20});
  rbox->spriteName = "panel";
  rbox->color = kPanelColor;
  GameObject* r = rbox->gameObject();
  hud->lbWinOrLoose = Label(s, "result", r, "", 84, {0, 290}, {0.5f, 0.5f}, 900, 110);
  struct Row {
    const char* caption;  // the object the language pack fills
    const char* value;
    Ref<UILabel>* field;
  };
  const Row rows[] = {{"killsCaption", "kills", &hud->lbKill},
                      {"headshotsCaption", "headShots", &hud->lbHeadShot},
                      {"wavesCaption", "waves", &hud->lbWaves},
                      {"scoreCaption", "score", &hud->lbTotalScore},
                      {"coinsCaption", "coins", &hud->lbCoin}};
  float y = 180;
  for (const Row& row : rows) {
    Label(s, row.caption, r, "", 44, {-160, y}, {0.5f, 0.5f}, 420, 60)->alignment = HAlign::Left;
    *row.field = Label(s, row.value, r, "0", 44, {220, y}, {0.5f, 0.5f}, 240, 60);
    y -= 70;
  }
  Ref<IngameUI> h(hud);
  Button(
      s, "Menu", r, "Menu", {-320, -290},
      [h] {
        if (h) h->ToMenu();
      },
      {0.5f, 0.5f}, 280, 110);
  GameObject* replay = Button(
      s, "Replay", r, "Replay", {0, -290},
      [h] {
        if (h) h->Replay();
      },
      {0.5f, 0.5f}, 280, 110);
  hud->buttonNextLevelA = Button(
      s, "NextLevel", r, "Next", {320, -290},
      [h] {
        if (h) h->NextLevel();
      },
      {0.5f, 0.5f}, 280, 110);
  FocusScope(hud->panelPostGame.get(), replay);
  hud->panelPostGame->SetActive(false);

  // The big message in the middle: pops in, then fades over the given time.
  hud->lbTime = Label(s, "Message", root, "", 150, {0, 80}, {0.5f, 0.5f}, 1400, 200);
  auto* pop = hud->lbTime->gameObject()->AddComponent<TweenScale>();
  pop->from = {1.8f, 1.8f, 1};
  pop->duration = 0.2f;
  pop->method = UITweener::Method::EaseOut;
  pop->SetEnabled(false);
  auto* fade = hud->lbTime->gameObject()->AddComponent<TweenAlpha>();
  fade->from = 1;
  fade->to = 0;
  fade->method = UITweener::Method::EaseIn;
  fade->SetEnabled(false);

  // Pause.
  hud->pausePanel = Panel(s, "Pause", root);
  auto* pbox = AddWidget<UISprite>(s, "box", hud->pausePanel.get(), 900, 620, {});
  pbox->spriteName = "panel";
  pbox->color = kPanelColor;
  Label(s, "title", pbox->gameObject(), "Paused", 72, {0, 220});
  hud->sprSound = AddWidget<UISprite>(s, "sound", pbox->gameObject(), 90, 90, {-200, 90});
  hud->sprSound->spriteName = "sound_on";
  hud->lbSound = Label(s, "soundState", pbox->gameObject(), "", 40, {-200, 10}, {0.5f, 0.5f}, 200, 60);
  hud->sprMusic = AddWidget<UISprite>(s, "music", pbox->gameObject(), 90, 90, {200, 90});
  hud->sprMusic->spriteName = "music";
  hud->lbMusic = Label(s, "musicState", pbox->gameObject(), "", 40, {200, 10}, {0.5f, 0.5f}, 200, 60);
  Button(
      s, "Resume", pbox->gameObject(), "Resume", {-200, -180},
      [g] {
        if (g) g->ResumeGame();
      },
      {0.5f, 0.5f}, 340, 120);
  Button(
      s, "ToMenu", pbox->gameObject(), "Menu", {200, -180},
      [g] {
        if (!g) return;
        g->ResumeGame();
        g->LoadMenu(false);
      },
      {0.5f, 0.5f}, 340, 120);
  FocusScope(hud->pausePanel.get());
  game->pauseTweener = pbox->gameObject()->AddComponent<TweenScale>();
  game->pauseTweener->from = {0.6f, 0.6f, 1};
  game->pauseTweener->duration = 0.2f;
  game->pauseTweener->SetEnabled(false);
  hud->pausePanel->SetActive(false);
  root->SetActive(false);
}

// The revive offer sits over every screen; its holder stays active so it can count.
void BuildReviveOffer(Scene& s, GameObject* ui) {
  GameObject* holder = Panel(s, "PanelWatchToContinue", ui);
  auto* offer = holder->AddComponent<WatchVideoContinue>();
  GameObject* panel = Panel(s, "panel", holder);
  offer->panel = panel;
  auto* pop = panel->AddComponent<TweenScale>();
  pop->from = {0.6f, 0.6f, 1};
  pop->duration = 0.2f;
  pop->method = UITweener::Method::EaseOut;
  pop->SetEnabled(false);
  auto* box = AddWidget<UISprite>(s, "box", panel, 900, 560, {});
  box->spriteName = "panel";
  box->color = kPanelColor;
  GameObject* b = box->gameObject();
  Label(s, "question", b, "", 60, {0, 200}, {0.5f, 0.5f}, 800, 80);
  offer->lbTimeCount = Label(s, "count", b, "10", 120, {0, 70}, {0.5f, 0.5f}, 300, 150);
  auto* barBack = AddWidget<UISprite>(s, "barBack", b, 372, 30, {0, -40});
  barBack->spriteName = "white";
  barBack->color = Color(0, 0, 0, 0.45f);
  offer->sprBar = AddWidget<UISprite>(s, "bar", barBack->gameObject(), 360, 20, {-180, 0}, {0, 0.5f});
  offer->sprBar->spriteName = "white";
  offer->sprBar->color = Color::FromBytes(250, 158, 56);
  // No video player on the desktop: watching revives at once.
  Button(
      s, "Watch", b, "", {0, -150}, [] { WatchVideoContinue::WatchAdsToRevive(); }, {0.5f, 0.5f}, 460, 110);
  Ref<WatchVideoContinue> o(offer);
  offer->nothanksbutton = Button(
      s, "NoThanks", b, "", {0, -240},
      [o] {
        if (o) o->NoThanks();
      },
      {0.5f, 0.5f}, 300, 70);
  FocusScope(panel, nullptr, offer->nothanksbutton.get());
  Label(s, "caption", b->transform().Find("Watch")->gameObject(), "", 44, {0, 4}, {0.5f, 0.5f}, 440, 100)->color =
      kButtonText;
  Label(s, "caption", offer->nothanksbutton.get(), "", 32, {0, 2}, {0.5f, 0.5f}, 280, 60)->color = kButtonText;
  panel->SetActive(false);
}

void BuildCorner(Scene& s, GameObject* ui, Game* game) {
  BuildCoinCounter(s, ui, game);

  // The overlay of the human player's controls, part of the fight's screen: resuming switches it on
  // also on the way to the menu, where the hidden screen keeps it out of sight.
  game->playerController = BuildControllerOverlay(s, game->ingameUI->panelInplay.get(), game);

  GameObject* pack = Panel(s, "Backpack", ui);
  auto* backpack = pack->AddComponent<BackpackUI>();
  backpack->game = game;
  backpack->backPackGroup = pack;
  game->backpackUI = backpack;
  pack->SetActive(false);
}

void LoadMaps(Game* game) {
  for (const std::string& path : Resources::List(kMapFolder)) {
    if (path.size() < 5 || path.substr(path.size() - 5) != ".json") continue;
    auto t = Template::Load(path);
    if (!t) continue;
    int id = Game::MapIDOf(*t);
    if (id < 0) {
      Log::Error("map " + path + ": no Map component with an id at its root");
      continue;
    }
    game->mapPrefabs.push_back(std::move(*t));
    game->mapPrefabIDs.push_back(id);
  }
}

void LoadWeapons(Game* game, const Storage* storage) {
  if (!storage) return;
  for (const WeaponRecord& w : storage->weapons) {
    if (w.templatePath.empty() || !Resources::Exists(w.templatePath)) continue;
    if (auto t = Template::Load(w.templatePath)) {
      game->weaponPool.push_back(std::move(*t));
      game->weaponPoolIDs.push_back(w.id);
    }
  }
}

}  // namespace

Game* BuildGameplayScene(Scene& s) {
  RegisterGameSprites();
  RegisterArenaBackgrounds();
  if (Engine* e = s.engine()) Game::DeclarePlayerLayers(e->physics());
  // The catalogue reads itself when created; the weapon pool is taken from it below.
  GameObject* storeObj = s.CreateObject("Storage");
  storeObj->AddComponent<Storage>();
  Storage* storage = Storage::instance();

  s.BeginConstruction();  // every OnCreate waits until the settings below are in
  GameObject* gameObj = s.CreateObject("Game");
  Game* game = gameObj->AddComponent<Game>();

  auto* language = gameObj->AddComponent<GameLanguguage>();
  if (auto list = Resources::LoadJson(kLanguagePacks); list && list->is_array())
    for (const auto& p : *list)
      if (p.is_string()) language->languagePacks.push_back(p.get<std::string>());
  language->ParsePacks();
  game->language = language;
  game->dailyMission = gameObj->AddComponent<DailyMissionController>();

  if (auto t = Template::Load(kStickmanTemplate)) game->playerPrefab = std::move(*t);
  LoadMaps(game);
  LoadWeapons(game, storage);
  if (Resources::Exists(kExplodingBox))
    if (auto t = Template::Load(kExplodingBox)) game->explodingBox = std::move(*t);

  game->playerColors = {Color::FromBytes(241, 110, 108), Color::FromBytes(237, 190, 40), Color::FromBytes(145, 194, 98),
                        Color::FromBytes(90, 163, 204)};
  game->weaponSpawns = {{0, 9, 7}, {0, 9, 0}, {0, 9, -7}};
  game->bgSprites = ArenaBackgroundSprites();

  // The camera: the rig when there is one, else a plain side-on camera.
  if (Resources::Exists(kCameraRig)) {
    if (auto t = Template::Load(kCameraRig)) t->Instantiate(s, {}, Quat::Identity());
  } else {
    GameObject* camObj = s.CreateObject("Main Camera");
    camObj->tag = "MainCamera";
    camObj->transform().SetPosition({-10, 4, 0});
    auto* cam = camObj->AddComponent<Camera>();
    cam->orthographicSize = 7.5f;
    cam->backgroundColor = Color::FromBytes(24, 28, 38);
  }
  if (Resources::Exists(kDamageDisplay))
    if (auto t = Template::Load(kDamageDisplay))
      if (GameObject* o = t->Instantiate(s, {}, Quat::Identity()))
        game->damageDisplay = o->GetComponentInChildren<ShowDamage>(true);

  // The picture behind the arena, well behind the plane the fight is in: the shape of the view around
  // the camera, with a margin for its shakes.
  GameObject* bg = s.CreateObject("Background");
  bg->transform().SetPosition({8, 3.5f, 0});
  auto* bgSprite = bg->AddComponent<SpriteRenderer>();
  bgSprite->size = {32, 18};
  bgSprite->sortingOrder = -100;
  game->mapBackground = bgSprite;

  GameObject* ui = s.CreateObject("UI");
  ui->AddComponent<UIRoot>();
  ui->AddComponent<UICamera>();
  BuildMenuScreen(s, ui, game);
  BuildIngame(s, ui, game);
  BuildCorner(s, ui, game);
  if (AdventureUI* adventure = BuildAdventureScreen(s, ui, game); adventure && game->menuUI)
    game->menuUI->adventurePanel = adventure->gameObject();
  BuildReviveOffer(s, ui);
  WireFixedLabels(ui, language);
  if (OptionsUI* options = BuildOptionsScreen(s, ui, language); options && game->menuUI)
    game->menuUI->optionsPanel = options->gameObject();
  BuildMusicBox(s);

  BuildMenuDemo(s, game);

  s.EndConstruction();
  return game;
}
