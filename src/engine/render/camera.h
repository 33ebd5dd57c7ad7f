#pragma once
// The side-on camera. It looks along world +x: screen right is world -z, screen up is world +y.
// Orthographic: `orthographicSize` world units from the middle of the canvas to its top edge. Screen
// positions are logical canvas pixels (origin top left, y down), the same the input and UI use.
#include <cstdint>

#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace engine {

class Scene;

class Camera : public Component {
 public:
  float orthographicSize = 5;
  Color backgroundColor = Color::FromBytes(40, 44, 52);
  // Object layers drawn (bit per layer).
  uint32_t cullingMask = 0xffffffffu;
  // Size of the canvas the camera maps onto; the drawing back end keeps it up to date.
  Vec2 canvasSize{1920, 1080};

  // Canvas pixels per world unit.
  float pixelsPerUnit() const;
  Vec2 WorldToScreen(const Vec3& world) const;
  // The world point under a canvas position, `depth` units in front of the camera along +x.
  Vec3 ScreenToWorld(Vec2 screen, float depth = 0) const;
  // World units visible across the canvas.
  Vec2 worldSize() const;

  // The camera tagged "MainCamera" in the running engine's scene, else the first enabled one; null when
  // there is none.
  static Camera* main();
  static Camera* MainIn(const Scene& scene);

  ~Camera() override;
  void OnEnabled() override;
  void OnDisabled() override;
};

}  // namespace engine
