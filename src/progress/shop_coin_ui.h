#pragma once
// The coin counter in the top right corner: follows the stored coins, hidden during a match. A change
// is counted out over about 15 frames, a step a frame, and always lands on the balance.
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
  int currentCoinShow = 0;  // the balance on the label
  int currentAdd = 0;       // the step a frame

  static constexpr int kFrames = 15;

  void OnChangeCoin(int coin);
  void ShowCoin();
  void ShowCoinTopRight(bool flag);

  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;
  void OnDestroyed() override;
};
