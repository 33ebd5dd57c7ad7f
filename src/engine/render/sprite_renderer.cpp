#include "engine/render/sprite_renderer.h"

#include "engine/render/camera.h"
#include "engine/render/sprite_atlas.h"
#include "engine/scene/game_object.h"

namespace engine {

Vec2 SpriteRenderer::drawnSize() const {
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
  Vec3 right = q * Vec3{0, 0, -sz.x * 0.5f * s.z};
  Vec3 up = q * Vec3{0, sz.y * 0.5f * s.y, 0};
  Vec3 c = tr.position();
  Vec2 corners[4] = {camera.WorldToScreen(c - right + up), camera.WorldToScreen(c + right + up),
                     camera.WorldToScreen(c + right - up), camera.WorldToScreen(c - right - up)};
  float u0 = flipX ? 1.0f : 0.0f, u1 = 1 - u0;
  float v0 = flipY ? 1.0f : 0.0f, v1 = 1 - v0;
  Vertex2D v[4] = {{corners[0], color, {u0, v0}},
                   {corners[1], color, {u1, v0}},
                   {corners[2], color, {u1, v1}},
                   {corners[3], color, {u0, v1}}};
  static const int idx[6] = {0, 1, 2, 0, 2, 3};
  canvas.DrawTriangles(v, idx, sprite);
}

}  // namespace engine
