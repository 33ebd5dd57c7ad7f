/*
 * Finds the object's Rigidbody on first use, then adds each non-zero vector to it every step.
 */
#include "engine/physics/constant_force.h"

#include "engine/physics/rigidbody.h"
#include "engine/scene/game_object.h"

namespace engine {

void ConstantForce::OnPhysicsStep() {
  Rigidbody* rb = body_.get();
  if (!rb) {
    rb = GetComponent<Rigidbody>();
    // Without a body the step does nothing, and the lookup is tried again next step.
    if (!rb) return;
    body_ = Ref<Rigidbody>(rb);
  }
  if (force.SqrLength() > 0) rb->AddForce(force, ForceMode::Force);
  if (relativeForce.SqrLength() > 0) rb->AddRelativeForce(relativeForce, ForceMode::Force);
  if (torque.SqrLength() > 0) rb->AddTorque(torque, ForceMode::Force);
  if (relativeTorque.SqrLength() > 0) rb->AddRelativeTorque(relativeTorque, ForceMode::Force);
}

}  // namespace engine
