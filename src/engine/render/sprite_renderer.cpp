/*
 * Turns a sprite's size, flips and the object's transform into one textured quad in screen space,
 * with a larger quad beneath it when an outline is set.
 */
#include "engine/render/sprite_renderer.h"

#include <cmath>

#include "engine/render/camera.h"
#include "engine/render/sprite_atlas.h"
#include "engine/scene/game_object.h"

namespace engine {

Vec2 SpriteRenderer::drawnSize() const {
  // One nonzero side is enough to keep `size`, so (2, 0) is returned as it stands and Draw then
  // shows nothing.
  if (size.x != 0 || size.y != 0) return size;
  const SpriteInfo* info = SpriteAtlas::Default().Find(sprite);
  if (!info || pixelsPerUnit <= 0) return {};
  return info->pixelSize / pixelsPerUnit;
}

void SpriteRenderer::Draw(Canvas& canvas, const Camera& camera) {
  Vec2 sz = drawnSize();
  if (sz.x == 0 || sz.y == 0 || color.a <= 0) return;
  const Transform& tr = gameObject()->transform();
  Vec3 s = tr.lossyScale();
  Quat q = tr.rotation();
  // The sprite's right is the object's -z (screen right), its up the object's +y.
  float halfW = sz.x * 0.5f * s.z, halfH = sz.y * 0.5f * s.y;
  Vec3 c = tr.position();
  float u0 = flipX ? 1.0f : 0.0f, u1 = 1 - u0;
  float v0 = flipY ? 1.0f : 0.0f, v1 = 1 - v0;
  static const int idx[6] = {0, 1, 2, 0, 2, 3};
  auto quad = [&](float grow, const Color& tint) {
    // The growth takes the sign of the half size, so the outline of a mirrored object still
    // extends outwards: -0.5 grown by 0.1 becomes -0.6, not -0.4.
    Vec3 right = q * Vec3{0, 0, -(halfW + std::copysign(grow, halfW))};
    Vec3 up = q * Vec3{0, halfH + std::copysign(grow, halfH), 0};
    Vertex2D v[4] = {{camera.WorldToScreen(c - right + up), tint, {u0, v0}},
                     {camera.WorldToScreen(c + right + up), tint, {u1, v0}},
                     {camera.WorldToScreen(c + right - up), tint, {u1, v1}},
                     {camera.WorldToScreen(c - right - up), tint, {u0, v1}}};
    canvas.DrawTriangles(v, idx, sprite);
  };
  if (HasOutline()) quad(outlineWidth, outlineColor);
  quad(0, color);
}

}  // namespace engine
