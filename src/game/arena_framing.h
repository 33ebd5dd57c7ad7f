#pragma once
// The camera frames each arena inside the part of the screen the HUD leaves free (the names and bars
// above, the pause, power-up and attack buttons at the right): it never comes closer than its
// authored view, steps back when an arena is too wide for the free part, and moves so that the
// arena's middle is the free part's middle. The floor keeps the height on screen it was authored at.
#include <optional>

#include "engine/core/math.h"
#include "engine/render/draw2d.h"

namespace engine {
class Camera;
class GameObject;
}  // namespace engine

struct ArenaBounds {
  float zMin = 0, zMax = 0;  // along the arena (screen right is -z)
};

struct CameraFrame {
  engine::Vec3 position;
  float orthographicSize = 5;
};

// The ground of an arena (objects tagged "Ground" below `map`, as it stands once in place: relative
// to its root); none when it has no ground.
std::optional<ArenaBounds> GroundBounds(const engine::GameObject& map);

// Where the camera goes for `arena`, from its authored place and size, the free rectangle of the
// canvas (canvas pixels, origin top left) and the canvas size. `margin` world units are kept free
// at each end of the arena.
CameraFrame FrameArena(const ArenaBounds& arena, const engine::Rect& free, engine::Vec2 canvas,
                       const CameraFrame& authored, float margin = 0.5f);
