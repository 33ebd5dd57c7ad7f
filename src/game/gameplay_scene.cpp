#include "game/gameplay_scene.h"

#include <string>

#include "ads/tiao_kuan.h"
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
#include "game/weapon_icons.h"
#include "language/game_languguage.h"
#include "language/music_box.h"
#include "language/options_ui.h"
#include "progress/backpack_ui.h"
#include "progress/daily_mission_controller.h"
#include "progress/shop_coin_ui.h"
#include "progress/storage.h"
#include "ui/adventure_screen.h"
#include "ui/adventure_ui.h"
#include "ui/daily_screens.h"
#include "ui/ingame_screen.h"
#include "ui/ingame_ui.h"
#include "ui/menu_screen.h"
#include "ui/menu_ui.h"
#include "ui/menu_visual_effect_controller.h"
#include "ui/options_screen.h"
#include "ui/shop_screen.h"
#include "ui/watch_video_continue.h"

using namespace engine;

namespace {

constexpr const char* kStickmanTemplate = "templates/stickman.json";
constexpr const char* kMapFolder = "maps";
constexpr const char* kCameraRig = "templates/camera_rig.json";
constexpr const char* kDamageDisplay = "templates/damage_display.json";
constexpr const char* kExplodingBox = "templates/exploding_box.json";
constexpr const char* kLanguagePacks = "language/packs.json";


// --- widget helpers ---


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
      {"lbDailyRewardTitle", "Menu/DailyReward/box/title"},
      {"lbClaim", "Menu/DailyReward/box/Claim/caption"},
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

void BuildCorner(Scene& s, GameObject* ui, Game* game) {
  BuildCoinCounter(s, ui, game);

  // The overlay of the human player's controls, part of the fight's screen: resuming switches it on
  // also on the way to the menu, where the hidden screen keeps it out of sight.
  game->playerController = BuildControllerOverlay(s, game->ingameUI->panelInplay.get(), game);

  // Part of the fight's screen, as the controls are.
  BuildBackpack(s, game->ingameUI ? game->ingameUI->panelInplay.get() : ui, game);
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
  if (storage) RegisterWeaponIcons(storage->weapons);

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
  // Over the world's own canvases (the damage numbers): the screens are always in front.
  ui->AddComponent<UIRoot>()->sortingOrder = 10;
  ui->AddComponent<UICamera>();
  BuildMenuScreen(s, ui, game);
  if (game->menuUI) BuildDailyRewardScreen(s, game->menuUI->gameObject());
  if (game->menuUI) BuildTermsPanel(s, game->menuUI->gameObject());  // over the menu until accepted
  BuildIngameScreen(s, ui, game, language);
  BuildCorner(s, ui, game);
  if (AdventureUI* adventure = BuildAdventureScreen(s, ui, game); adventure && game->menuUI)
    game->menuUI->adventurePanel = adventure->gameObject();
  BuildReviveScreen(s, ui, language);
  WireFixedLabels(ui, language);
  if (OptionsUI* options = BuildOptionsScreen(s, ui, language); options && game->menuUI)
    game->menuUI->optionsPanel = options->gameObject();
  BuildMusicBox(s);

  BuildMenuDemo(s, game);

  s.EndConstruction();
  return game;
}
