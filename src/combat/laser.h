#pragma once
// A beam drawn from startRaycastPoint along its right axis to the first thing it hits (or
// maxLaserDistance), with endLaser moved to the beam's end every frame and turned so its forward axis
// points back out of the surface hit. Harmless; LaserTurret burns.
//
// Template loader "Laser" (and "LaserTurret"): laserbeam (path to a LineRenderer, "" = this object),
// startRaycastPoint, endLaser (paths), maxLaserDistance.
#include <optional>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/component.h"

namespace engine {
class GameObject;
class LineRenderer;
}  // namespace engine

struct LaserRay {
  engine::Vec3 origin;
  engine::Vec3 direction;  // unit
};

class Laser : public engine::Component {
 public:
  engine::Ref<engine::LineRenderer> laserbeam;
  engine::Ref<engine::GameObject> startRaycastPoint;
  engine::Ref<engine::GameObject> endLaser;
  std::optional<engine::RaycastHit> hit;  // the last cast's result; empty when it hit nothing
  float maxLaserDistance = 30;
  LaserRay ray;

  void OnFrame() override;

 protected:
  // Direction of the beam from the origin; zero when there is none this frame.
  virtual engine::Vec3 BeamDirection() const;
  // Casts, places endLaser and draws the beam; false when there is no origin.
  bool CastAndDraw();
};
