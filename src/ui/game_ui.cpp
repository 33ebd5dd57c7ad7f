#include "ui/game_ui.h"

#include "engine/scene/game_object.h"

void GameUI::Show() {
  if (ShowPanel) ShowPanel->SetActive(true);
}

void GameUI::Hide() {
  if (ShowPanel) ShowPanel->SetActive(false);
}

bool GameUI::IsShown() const { return ShowPanel && ShowPanel->activeSelf(); }
