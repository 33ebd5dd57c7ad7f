#pragma once
// Turns the hip about the vertical to face screen right (world -z) or left (world +z).
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"

namespace engine {
class Rigidbody;
}

class CharacterRotation : public engine::Component {
 public:
  engine::Vec3 targetPosition;
  bool lookingRight = false;
  float rotationForce = 0;
  engine::Ref<engine::Rigidbody> hip;

  void OnFrame() override;
};
