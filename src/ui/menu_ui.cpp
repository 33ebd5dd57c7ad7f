/*
 * Carries out the main menu's actions: it starts a mode through Game, opens other screens over the
 * menu and asks before leaving the app. OnStart gives the demo fight the list of screens that can
 * cover it, and OnFrame turns an unclaimed back key into the leave dialog. Targets that were not
 * set are skipped, except that the adventure button falls back to starting a level.
 */
#include "ui/menu_ui.h"

#include "ads/sdk_manager.h"
#include "engine/app/engine.h"
#include "engine/input/input.h"
#include "engine/scene/game_object.h"
#include "engine/ui/focus.h"
#include "engine/ui/tween.h"
#include "game/game.h"
#include "progress/daily_mission_ui.h"
#include "progress/shop_item_ui.h"
#include "ui/menu_visual_effect_controller.h"

namespace {

void OpenOver(engine::GameObject* panel) {
  if (!panel) return;
  if (auto* screen = panel->GetComponent<GameUI>()) {
    screen->Show();
    // A screen whose own panel sits below the component's object: the object must be on too.
    if (!panel->activeSelf()) panel->SetActive(true);
  } else {
    panel->SetActive(true);
  }
}

}  // namespace

void MenuUI::LoadEndless() {
  if (game) game->LoadGameplay(Game::GameplayMode::ENDLESS, -1, -1);
}

void MenuUI::OpenAdventure() {
  if (adventurePanel)
    OpenOver(adventurePanel.get());
  else if (game)
    game->LoadGameplay(Game::GameplayMode::ADVENTURE, 0, 0);
}

void MenuUI::OpenShop() {
  if (shopItem) shopItem->ShowShop();
}

void MenuUI::OpenDailyMissions() {
  if (achievements) achievements->ClickShow();
}

void MenuUI::OpenOptions() { OpenOver(optionsPanel.get()); }

void MenuUI::ShowConfirmExit() {
  if (confirmExit) confirmExit->SetActive(true);
  if (exitTweener) {
    // The rewind comes first so that a dialog opened a second time plays its tween from the start
    // again.
    exitTweener->ResetToBeginning();
    exitTweener->PlayForward();
  }
}

void MenuUI::HideConfirmExit() {
  if (confirmExit) confirmExit->SetActive(false);
}

void MenuUI::Exit() { SDKManager::GetInstance()->Quit_Game(); }

void MenuUI::OnStart() {
  MenuVisualEffectController* demo = game ? game->visualEffect.get() : nullptr;
  if (!demo) return;
  engine::GameObject* covers[] = {shopItem ? shopItem->ShowPanel.get() : nullptr,
                                  achievements ? achievements->ShowPanel.get() : nullptr, adventurePanel.get(),
                                  optionsPanel.get()};
  // CanPlaySound tests this list to silence the demo. Unset screens are left out, and a panel
  // already listed is not added twice.
  for (engine::GameObject* c : covers) {
    if (!c) continue;
    bool known = false;
    for (const auto& p : demo->topPanel) known |= p.get() == c;
    if (!known) demo->topPanel.emplace_back(c);
  }
}

void MenuUI::OnFrame() {
  if (!engine::Input::Current().GetBackDown()) return;
  const engine::Engine* e = scene().engine();
  const engine::UINavigator* nav = e ? engine::UINavigator::Find(*e) : nullptr;
  // Without an engine or a navigator nobody can have claimed the key, so the dialog opens.
  if (!nav || !nav->backTaken()) ShowConfirmExit();
}
