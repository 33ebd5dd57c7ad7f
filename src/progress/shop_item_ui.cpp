#include "progress/shop_item_ui.h"

#include "engine/scene/game_object.h"
#include "engine/ui/tween.h"

void ShopItemUI::ShowShop() {
  Show();
  if (auto* pop = ShowPanel ? ShowPanel->GetComponent<engine::TweenScale>() : nullptr) {
    pop->ResetToBeginning();
    pop->PlayForward();
  }
}

void ShopItemUI::HideShop() { Hide(); }
