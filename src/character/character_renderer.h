#pragma once
// The stickman's colour: the base colour and the hit flash that fades back to it.
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"

namespace engine {
class GameObject;
class LineRenderer;
class SpriteRenderer;
}  // namespace engine

class CharacterRenderer : public engine::Component {
 public:
  engine::Color baseColor{0, 0, 0, 0};
  std::vector<engine::Ref<engine::LineRenderer>> lines;
  std::vector<engine::Ref<engine::SpriteRenderer>> sprites;
  float lerping = 0;
  engine::Color hitColor = engine::Color::White();
  float hitTime = 0.5f;
  // Objects the template names whose renderers may only appear at creation (parts that make their own):
  // their renderers join `lines` / `sprites` at the next SetColor or frame.
  std::vector<engine::Ref<engine::GameObject>> pendingLines, pendingSprites;

  void SetColor(engine::Color c, bool init);
  void FlashColorOnHit();

  void OnFrame() override;

 private:
  void TakePending();
};
