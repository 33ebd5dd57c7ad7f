#pragma once
// A sprite of the atlas in the world, facing the camera: drawn in the object's plane, turned and scaled
// with the object. `size` is in world units; (0, 0) sizes it to its pixels at pixelsPerUnit.
#include <string>

#include "engine/render/canvas.h"
#include "engine/render/renderer.h"

namespace engine {

class SpriteRenderer : public Renderer {
 public:
  std::string sprite = "square";
  Color color = Color::White();
  Vec2 size{1, 1};
  float pixelsPerUnit = 100;
  bool flipX = false;
  bool flipY = false;

  // World size drawn, before the object's scale.
  Vec2 drawnSize() const;
  void Draw(Canvas& canvas, const Camera& camera) override;
};

}  // namespace engine
