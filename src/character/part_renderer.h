#pragma once
// Draws one limb as a line through its joints, flattened onto the arena plane.
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"

namespace engine {
class GameObject;
class LineRenderer;
}  // namespace engine

class PartRenderer : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> transforms;
  engine::Ref<engine::LineRenderer> line;
  // Added to every point, in the arena plane: the stickman's renderer draws the far side's limbs a
  // little off the near ones, so two limbs in one place still show as two.
  engine::Vec3 offset;

  void OnStart() override;
  void OnFrame() override;
};
