#pragma once
// The coin counter in the top right corner: follows the stored coins, hidden during a match.
#include "engine/core/ref.h"
#include "engine/scene/component.h"

namespace engine {
class GameObject;
class UILabel;
}  // namespace engine

class ShopCoinUI : public engine::Component {
 public:
  engine::Ref<engine::GameObject> coinTopRight;  // the badge
  engine::Ref<engine::UILabel> lbCoin;

  void OnChangeCoin(int coin);
  void ShowCoin();
  void ShowCoinTopRight(bool flag);

  void OnCreate() override;
  void OnDestroyed() override;
};
