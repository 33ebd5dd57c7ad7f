#pragma once
// Pushes the Rigidbody on its object every physics step while enabled, in ForceMode::Force.
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"

namespace engine {

class Rigidbody;

class ConstantForce : public Component {
 public:
  Vec3 force;           // world axes
  Vec3 relativeForce;   // the body's own axes
  Vec3 torque;          // world axes
  Vec3 relativeTorque;  // the body's own axes

  void OnPhysicsStep() override;

 private:
  // The body found last time: looked up again only once it is gone (a body added later comes after
  // it among the components, so the lookup would still find this one).
  Ref<Rigidbody> body_;
};

}  // namespace engine
