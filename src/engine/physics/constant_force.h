#pragma once
// Pushes the Rigidbody on its object every physics step while enabled, in ForceMode::Force.
#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace engine {

class ConstantForce : public Component {
 public:
  Vec3 force;           // world axes
  Vec3 relativeForce;   // the body's own axes
  Vec3 torque;          // world axes
  Vec3 relativeTorque;  // the body's own axes

  void OnPhysicsStep() override;
};

}  // namespace engine
