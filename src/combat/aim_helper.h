#pragma once
// A stickman's aim point and weapon pivot; controllers aim only by moving its target.
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"

namespace engine {
class GameObject;
}

class AimHelper : public engine::Component {
 public:
  engine::Ref<engine::GameObject> aimTarget;    // the aim point
  engine::Ref<engine::GameObject> aimPosition;  // pivot near the shoulders for a held weapon
  float aimAccuracy = 1;                        // radius of JoystickAim
  engine::Vec3 target;                          // the last world point aimed at

  // Unit vector from this object to the aim point (zero without one, or with the point on this one).
  engine::Vec3 Value() const;
  // Puts the aim point at a world position; a position that is not finite is ignored.
  void TargetAim(engine::Vec3 targetPosition);
  // Aim point at local (0, y, -x), normalised and scaled by aimAccuracy; a centred (or not finite)
  // stick gives no direction and leaves the aim point where it is.
  void JoystickAim(engine::Vec2 value);
};
