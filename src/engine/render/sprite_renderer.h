#pragma once
// A sprite of the atlas in the world, facing the camera: drawn in the object's plane, turned and scaled
// with the object. `size` is in world units; (0, 0) sizes it to its pixels at pixelsPerUnit. An outline,
// when it has a width and a colour, is the same sprite that much larger on every side, tinted
// outlineColor and drawn just beneath it.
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
  float outlineWidth = 0;  // world units beyond the sprite's edge on each side; 0: none
  Color outlineColor = Color::Clear();

  bool HasOutline() const { return outlineWidth > 0 && outlineColor.a > 0; }

  // World size drawn, before the object's scale.
  Vec2 drawnSize() const;
  void Draw(Canvas& canvas, const Camera& camera) override;
};

}  // namespace engine
