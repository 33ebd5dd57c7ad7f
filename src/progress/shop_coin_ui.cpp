#include "progress/shop_coin_ui.h"

#include <algorithm>
#include <cstdint>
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

void ShopCoinUI::OnStart() { ShowCoin(); }

namespace {
// A fifteenth of the way, at least one coin, in the direction of the change.
int StepToward(int from, int to) {
  const int64_t step = (static_cast<int64_t>(to) - from) / ShopCoinUI::kFrames;
  if (step != 0) return static_cast<int>(step);
  return to > from ? 1 : to < from ? -1 : 0;
}
}  // namespace

void ShopCoinUI::OnChangeCoin(int coin) { currentAdd = StepToward(currentCoinShow, coin); }

void ShopCoinUI::OnFrame() {
  const int coin = PersistenData::Coin();
  if (currentCoinShow == coin) return;
  // A balance written without a notice, or a change of direction, is counted toward too.
  if ((coin > currentCoinShow) != (currentAdd > 0) || currentAdd == 0) currentAdd = StepToward(currentCoinShow, coin);
  const int64_t next = static_cast<int64_t>(currentCoinShow) + currentAdd;
  currentCoinShow = static_cast<int>(currentAdd < 0 ? std::max<int64_t>(next, coin) : std::min<int64_t>(next, coin));
  if (lbCoin) lbCoin->text = std::to_string(currentCoinShow);
}

void ShopCoinUI::ShowCoin() {
  currentCoinShow = PersistenData::Coin();
  currentAdd = 0;
  if (lbCoin) lbCoin->text = std::to_string(currentCoinShow);
}

void ShopCoinUI::ShowCoinTopRight(bool flag) {
  if (coinTopRight) coinTopRight->SetActive(flag);
}
