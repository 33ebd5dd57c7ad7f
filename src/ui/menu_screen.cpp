/*
 * Builds the menu, the coin counter and the demo fight, and ties them together through the Game
 * object. Each builder stores its result in Game, where the others look for it: the coin counter
 * finds the menu there, so the menu must be built first. The two screen builders return null
 * without a layout, while the demo builder returns its controller even when the arena fails to
 * load.
 */
#include "ui/menu_screen.h"

#include <cstdint>
#include <memory>
#include <string>

#include "character/character_information.h"
#include "control/ai_controller.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"
#include "engine/ui/ui.h"
#include "game/game.h"
#include "game/map.h"
#include "progress/daily_mission_ui.h"
#include "progress/shop_coin_ui.h"
#include "progress/shop_item_ui.h"
#include "ui/daily_screens.h"
#include "ui/menu_ui.h"
#include "ui/menu_visual_effect_controller.h"
#include "ui/screen_layout.h"
#include "ui/shop_screen.h"

using engine::GameObject;
using engine::Ref;

namespace {

constexpr const char* kDemoArena = "templates/menu_demo.json";
// The demo fight draws its chances from a source of its own: however long the menu shows, the
// match that follows sees the engine's seeded source as it was.
constexpr uint64_t kDemoSeed = 0x5eed'0de0;

// A path that yields no button is skipped, so one missing button leaves the rest of the menu
// wired.
template <class Fn>
void OnClick(GameObject* root, const char* path, Fn fn) {
  if (engine::UIButton* b = ui::BindButton(root, path)) b->onClick.Subscribe(fn);
}

}  // namespace

MenuUI* BuildMenuScreen(engine::Scene& s, GameObject* ui, Game* game) {
  GameObject* root = ui::LoadScreen(s, "menu", ui);
  if (!root) return nullptr;
  auto* menu = root->AddComponent<MenuUI>();
  menu->ShowPanel = root;
  menu->game = game;
  game->menuUI = menu;

  Ref<MenuUI> m(menu);
  // Turns a MenuUI method into a click handler. The handler keeps a Ref and tests it at each
  // click, so a click that finds it empty does nothing.
  auto call = [m](void (MenuUI::*fn)()) {
    return [m, fn] {
      if (m) (m.get()->*fn)();
    };
  };
  OnClick(root, "Endless", call(&MenuUI::LoadEndless));
  OnClick(root, "Adventure", call(&MenuUI::OpenAdventure));
  OnClick(root, "Shop", call(&MenuUI::OpenShop));
  OnClick(root, "DailyMissions", call(&MenuUI::OpenDailyMissions));
  OnClick(root, "Options", call(&MenuUI::OpenOptions));
  OnClick(root, "Exit", call(&MenuUI::ShowConfirmExit));
  OnClick(root, "ConfirmExit/box/Stay", call(&MenuUI::HideConfirmExit));
  OnClick(root, "ConfirmExit/box/Leave", call(&MenuUI::Exit));

  // Game gets the position tweens of the same six nodes whose buttons were wired above.
  game->buttonEndless = ui::Bind<engine::TweenPosition>(root, "Endless");
  game->buttonAdventure = ui::Bind<engine::TweenPosition>(root, "Adventure");
  game->buttonShop = ui::Bind<engine::TweenPosition>(root, "Shop");
  game->buttonDailyMisson = ui::Bind<engine::TweenPosition>(root, "DailyMissions");
  game->settingButton = ui::Bind<engine::TweenPosition>(root, "Options");
  game->exitTween = ui::Bind<engine::TweenPosition>(root, "Exit");
  menu->confirmExit = ui::BindObject(root, "ConfirmExit");
  menu->exitTweener = ui::Bind<engine::TweenScale>(root, "ConfirmExit");
  // The dialog stays off until ShowConfirmExit switches it on and replays its tween.
  if (menu->confirmExit) menu->confirmExit->SetActive(false);

  menu->shopItem = BuildShopScreen(s, ui, game);
  menu->achievements = BuildDailyMissionScreen(s, ui, root, game);
  return menu;
}

ShopCoinUI* BuildCoinCounter(engine::Scene& s, GameObject* ui, Game* game) {
  GameObject* root = ui::LoadScreen(s, "coins", ui);
  if (!root) return nullptr;
  auto* coins = root->AddComponent<ShopCoinUI>();
  coins->coinTopRight = ui::BindObject(root, "back");
  coins->lbCoin = ui::Bind<engine::UILabel>(root, "back/amount");
  game->shopcoin = coins;
  game->coinTween = ui::Bind<engine::TweenPosition>(root, "back");
  // The link is made only here, so a counter built before the menu would leave the menu's shopCoin
  // unset.
  if (game->menuUI) game->menuUI->shopCoin = coins;
  return coins;
}

MenuVisualEffectController* BuildMenuDemo(engine::Scene& s, Game* game) {
  // The controller is made and handed to Game before the arena is loaded. If loading fails, it has
  // no stage and no players, and its Show and Hide then find nothing to act on.
  auto* demo = s.CreateObject("MenuVisualEffect")->AddComponent<MenuVisualEffectController>();
  demo->game = game;
  demo->playerColors = game->playerColors;
  game->visualEffect = demo;

  std::optional<engine::Template> arena = engine::Template::Load(kDemoArena);
  GameObject* stage = arena ? arena->Instantiate(s, {}, engine::Quat::Identity()) : nullptr;
  if (!stage) {
    engine::Log::Error(std::string("menu demo: no arena at ") + kDemoArena + "; the menu shows no fight");
    return demo;
  }
  demo->visualObject = stage;
  demo->demoMap = stage->GetComponent<Map>();
  if (!demo->demoMap) return demo;
  // One source is shared by all the demo's stickmen and their AIs, so they draw from a single
  // sequence that starts from the same seed at every build.
  auto chances = std::make_shared<engine::Random>(kDemoSeed);
  for (const auto& spawn : demo->demoMap->spawnPosition) {
    // Skipped points leave no gap in demoPlayers: with four points and the second one empty, the
    // list holds three stickmen at indexes 0 to 2, and Show names and colours them by those
    // indexes.
    if (!spawn || !game->playerPrefab.valid()) continue;
    GameObject* obj = game->playerPrefab.Instantiate(s, spawn->transform().position(), engine::Quat::Identity(),
                                                     &stage->transform());
    CharacterInformation* info = obj ? obj->GetComponent<CharacterInformation>() : nullptr;
    if (!info) {
      // A copy without CharacterInformation can't join the fight, so it is removed rather than
      // left standing on the stage.
      if (obj) s.Destroy(obj);
      continue;
    }
    info->isDemo = true;
    info->menuVisual = demo;
    info->random = chances;
    auto* ai = obj->GetComponent<AIController>();
    if (!ai) ai = obj->AddComponent<AIController>();
    ai->random = chances;
    ai->SetEnabled(false);  // until the menu shows the fight
    demo->demoPlayers.emplace_back(info);
  }
  // Done last: the stickmen were created under the stage's transform, so this one switch hides
  // them along with it.
  stage->SetActive(false);
  return demo;
}
