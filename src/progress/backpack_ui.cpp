/*
 * Shows a button for each listed weapon still in backPackWeapons and gives the weapon to the
 * player on a press. `show` is the state wanted: opening and closing set it and run the fade
 * forward or in reverse, and the callback added in OnStart switches the panel object off once a
 * fade-out has ended. When the id list changes, SetBackPackButtons works out the buttons, the grid
 * and the panel height afresh.
 */
#include "progress/backpack_ui.h"

#include <algorithm>

#include "character/character_information.h"
#include "control/controller.h"
#include "engine/scene/game_object.h"
#include "engine/ui/grid.h"
#include "engine/ui/label.h"
#include "engine/ui/tween.h"
#include "engine/ui/widget.h"
#include "game/game.h"

void BackPackItemPrefab::ClickThisItem() {
  if (backpack) backpack->EquipWeapon(id);
}

namespace {
engine::GameObject* PanelOf(const engine::Ref<engine::TweenAlpha>& t) { return t ? t->gameObject() : nullptr; }
}  // namespace

void BackpackUI::OnStart() {
  if (!backpackTweener) return;
  backpackTweener->ResetToBeginning();
  // Faded out is closed: its buttons take no presses.
  engine::Ref<BackpackUI> self(this);
  // `show` is tested when the fade ends, so a panel opened again in the meantime stays active. The
  // Ref is tested first because the callback may outlive this component.
  backpackTweener->onFinished.Subscribe([self] {
    if (self && !self->show)
      if (engine::GameObject* panel = PanelOf(self->backpackTweener)) panel->SetActive(false);
  });
  if (engine::GameObject* panel = PanelOf(backpackTweener)) panel->SetActive(show);
}

void BackpackUI::InitBackPack(const std::vector<int>& list) {
  backPackWeapons = list;
  SetBackPackButtons();
}

void BackpackUI::SetBackPackButtons() {
  bool any = false;
  int shownCount = 0;
  for (auto& item : listItems) {
    bool shown = std::find(backPackWeapons.begin(), backPackWeapons.end(), item.id) != backPackWeapons.end();
    if (item.button) item.button->SetActive(shown);
    any = any || (shown && item.button);
    shownCount += shown && item.button ? 1 : 0;
  }
  if (backpackGrid) {
    // Comes after the buttons are switched, so that the grid is laid out for the new set. FitPanel
    // uses backpackGrid untested and relies on the check above.
    backpackGrid->Reposition();
    FitPanel(shownCount);
  }
  if (backPackGroup) backPackGroup->SetActive(any);
}

// The panel as tall as its rows of buttons, with the margin above the first row below the last too.
void BackpackUI::FitPanel(int shown) {
  auto* panel = backpackTweener ? backpackTweener->GetComponent<engine::Widget>() : nullptr;
  // A maxPerLine of zero would divide by zero below, and with no buttons the panel keeps its
  // height.
  if (!panel || backpackGrid->maxPerLine <= 0 || shown == 0) return;
  // Rounds up: 7 buttons at 4 a line give (7 + 3) / 4 = 2 rows.
  const int rows = (shown + backpackGrid->maxPerLine - 1) / backpackGrid->maxPerLine;
  // The grid's y is negative below the panel's top and marks the middle of the first row, so half
  // a cell comes off. With y = -70 and cells 100 high the margin is 20, and two rows make the
  // panel 2 * 100 + 2 * 20 = 240 high.
  const float margin = -backpackGrid->transform().localPosition().y - backpackGrid->cellHeight / 2;
  panel->height = rows * backpackGrid->cellHeight + 2 * std::max(0.0f, margin);
}

void BackpackUI::ShowBackPack() {
  show = true;
  // The end of the last fade-out may have switched the panel off, so it is made active before the
  // fade starts.
  if (engine::GameObject* panel = PanelOf(backpackTweener)) panel->SetActive(true);
  if (backpackTweener) backpackTweener->PlayForward();
  if (lbGuide) {
    if (game) lbGuide->text = game->Text("selecttoequip");
    lbGuide->gameObject()->SetActive(true);
  }
}

void BackpackUI::HideBackPack() {
  show = false;
  if (backpackTweener) backpackTweener->PlayReverse();
  if (lbGuide) lbGuide->gameObject()->SetActive(false);
}

void BackpackUI::ClickBackPack() {
  if (show)
    HideBackPack();
  else
    ShowBackPack();
}

void BackpackUI::EquipWeapon(int id) {
  CharacterInformation* player = game && game->playerController ? game->playerController->info.get() : nullptr;
  if (!player || player->freeze) return;
  // Takes out one entry only: an id listed twice keeps its button for a second draw.
  if (auto it = std::find(backPackWeapons.begin(), backPackWeapons.end(), id); it != backPackWeapons.end())
    backPackWeapons.erase(it);
  SetBackPackButtons();
  game->SpawnWeapon(id, player, {}, true);
  // This toggles, so it closes the panel because a button is pressed while the panel is open.
  // Called with the panel closed, EquipWeapon would open it.
  ClickBackPack();
}
