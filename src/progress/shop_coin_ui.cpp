#include "progress/shop_coin_ui.h"

#include <string>

#include "engine/scene/game_object.h"
#include "engine/ui/label.h"
#include "progress/persisten_data.h"

void ShopCoinUI::OnCreate() {
  PersistenData::OnCoinChange().Subscribe([this](int coin) { OnChangeCoin(coin); }, this);
  ShowCoin();
}

// The notification outlives every scene: leave it before this screen goes.
void ShopCoinUI::OnDestroyed() { PersistenData::OnCoinChange().UnsubscribeOwner(this); }

void ShopCoinUI::OnChangeCoin(int coin) {
  if (lbCoin) lbCoin->text = std::to_string(coin);
}

void ShopCoinUI::ShowCoin() { OnChangeCoin(PersistenData::Coin()); }

void ShopCoinUI::ShowCoinTopRight(bool flag) {
  if (coinTopRight) coinTopRight->SetActive(flag);
}
