#include "game/arena_framing.h"

#include <algorithm>

#include "engine/physics/collider.h"
#include "engine/scene/game_object.h"

namespace {

void Collect(const engine::Transform& t, const engine::Vec3& rootPos, std::optional<ArenaBounds>& out) {
  const engine::GameObject* o = t.gameObject();
  if (o->CompareTag("Ground"))
    if (const auto* box = o->GetComponent<engine::BoxCollider>()) {
      // Every corner, so a ramp or a turned block counts with what it reaches.
      const engine::Vec3 h = box->size() * 0.5f;
      for (int i = 0; i < 8; ++i) {
        const engine::Vec3 corner{box->center().x + ((i & 1) ? h.x : -h.x), box->center().y + ((i & 2) ? h.y : -h.y),
                                  box->center().z + ((i & 4) ? h.z : -h.z)};
        const float z = t.TransformPoint(corner).z - rootPos.z;
        if (!out) out = ArenaBounds{z, z};
        out->zMin = std::min(out->zMin, z);
        out->zMax = std::max(out->zMax, z);
      }
    }
  for (const engine::Transform* c : t.children()) Collect(*c, rootPos, out);
}

}  // namespace

std::optional<ArenaBounds> GroundBounds(const engine::GameObject& map) {
  std::optional<ArenaBounds> out;
  Collect(map.transform(), map.transform().position(), out);
  return out;
}

CameraFrame FrameArena(const ArenaBounds& arena, const engine::Rect& free, engine::Vec2 canvas,
                       const CameraFrame& authored, float margin) {
  if (!(canvas.y > 0) || !(authored.orthographicSize > 0) || !(free.w > 0) || !(free.h > 0)) return authored;
  const float authoredPpu = canvas.y / (2 * authored.orthographicSize);
  const float width = arena.zMax - arena.zMin + 2 * margin;
  const float ppu = width > 0 ? std::min(authoredPpu, free.w / width) : authoredPpu;
  CameraFrame f = authored;
  f.orthographicSize = canvas.y / (2 * ppu);
  // The floor where it was authored: the canvas' bottom edge shows the same height as before.
  const float bottom = authored.position.y - authored.orthographicSize;
  f.position.y = bottom + f.orthographicSize;
  // The arena's middle under the free part's middle; screen right is world -z.
  const float middle = (arena.zMin + arena.zMax) / 2;
  const float freeMiddle = free.x + free.w / 2;
  f.position.z = middle + (freeMiddle - canvas.x / 2) / ppu;
  return f;
}
