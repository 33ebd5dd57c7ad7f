#pragma once
// Floating damage numbers in the HUD.
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"

namespace engine {
class Camera;
class UILabel;
}  // namespace engine

class ShowDamage : public engine::Component {
 public:
  engine::Ref<engine::UILabel> sampleLabel;
  engine::Vec2 moveAmount{60, 120};
  float rotateMin = -20;
  float rotateMax = 20;
  float duration = 1;
  engine::Ref<engine::Camera> gameMainCamera;

  void OnTakeDamage(float damage, bool isHeadshot, engine::Vec3 worldPosition);
  // Returns the clone (for tests); null when there is no sample label.
  engine::GameObject* Show(int damage, bool isCritical, engine::Vec2 position);
};
