#include "ui/menu_ui.h"

#include "ads/sdk_manager.h"
#include "engine/app/engine.h"
#include "engine/input/input.h"
#include "engine/scene/game_object.h"
#include "engine/ui/focus.h"
#include "engine/ui/tween.h"
#include "game/game.h"

void MenuUI::LoadEndless() {
  if (game) game->LoadGameplay(Game::GameplayMode::ENDLESS, -1, -1);
}

void MenuUI::ShowConfirmExit() {
  if (confirmExit) confirmExit->SetActive(true);
  if (exitTweener) {
    exitTweener->ResetToBeginning();
    exitTweener->PlayForward();
  }
}

void MenuUI::HideConfirmExit() {
  if (confirmExit) confirmExit->SetActive(false);
}

void MenuUI::Exit() { SDKManager::GetInstance()->Quit_Game(); }

void MenuUI::OnFrame() {
  if (!engine::Input::Current().GetBackDown()) return;
  const engine::Engine* e = scene().engine();
  const engine::UINavigator* nav = e ? engine::UINavigator::Find(*e) : nullptr;
  if (!nav || !nav->backTaken()) ShowConfirmExit();
}
