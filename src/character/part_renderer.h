#pragma once
// Draws one limb as a line through its joints, flattened onto the arena plane.
#include <vector>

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

  void OnStart() override;
  void OnFrame() override;
};
