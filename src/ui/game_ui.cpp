/*
 * Gives screens their common showing and hiding, all through ShowPanel; without a panel nothing
 * happens and IsShown answers false.
 */
#include "ui/game_ui.h"

#include "engine/scene/game_object.h"
#include "engine/ui/focus.h"

void GameUI::OnCreate() {
  if (ShowPanel && !ShowPanel->GetComponent<engine::UIFocusScope>()) ShowPanel->AddComponent<engine::UIFocusScope>();
}

void GameUI::Show() {
  if (ShowPanel) ShowPanel->SetActive(true);
}

void GameUI::Hide() {
  if (ShowPanel) ShowPanel->SetActive(false);
}

bool GameUI::IsShown() const { return ShowPanel && ShowPanel->activeSelf(); }
