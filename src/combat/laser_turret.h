#pragma once
// A turret: a beam like Laser's, pointing from the turret's own position through startRaycastPoint,
// that burns the stickman part it touches: kDamage a frame, credited to no one, pushed along the beam.
// The health's hit cool-down lets a little less than ten of those through a second. The burn shows
// as the end effect where the beam stops, on the body; the part's own spray, replayed every frame
// along the beam, would pour through the body and the floor beneath it.
#include "combat/laser.h"

class LaserTurret : public Laser {
 public:
  static constexpr float kDamage = 3;

  void OnFrame() override;

 protected:
  engine::Vec3 BeamDirection() const override;
};
