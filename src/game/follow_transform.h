#pragma once
// Copies another object's world position every frame (not its rotation).
#include "engine/core/ref.h"
#include "engine/scene/component.h"

namespace engine {
class GameObject;
}

class FollowTransform : public engine::Component {
 public:
  engine::Ref<engine::GameObject> transformToFollow;

  void OnFrame() override;
};
