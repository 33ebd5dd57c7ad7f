#include "progress/backpack_ui.h"

#include <algorithm>

#include "engine/scene/game_object.h"
#include "engine/ui/grid.h"

void BackpackUI::InitBackPack(const std::vector<int>& list) {
  backPackWeapons = list;
  SetBackPackButtons();
}

void BackpackUI::SetBackPackButtons() {
  bool any = false;
  for (auto& item : listItems) {
    bool shown = std::find(backPackWeapons.begin(), backPackWeapons.end(), item.id) != backPackWeapons.end();
    if (item.button) item.button->SetActive(shown);
    any = any || (shown && item.button);
  }
  if (backpackGrid) backpackGrid->Reposition();
  if (backPackGroup) backPackGroup->SetActive(any);
}
