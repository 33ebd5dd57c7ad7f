#pragma once
// A simulated body. Its colliders are the colliders on its own object and on child objects that have
// no body of their own; with none it still moves but touches nothing. The body's centre of mass is
// the centre of its colliders (volume-weighted); the object's transform stays where the object is.
//
// Units: metres, kilograms, seconds, radians. Bodies never sleep. The body leaves the simulation while
// its object is inactive or the component disabled, and comes back where its transform is.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace engine {

class Collider;
class ConfigurableJoint;
class PhysicsWorld;

namespace physics_detail {
struct BodyRecord;
struct Access;
}  // namespace physics_detail

// How a force or torque is applied:
//   Force           continuous over the next physics step, divided by mass:  dv = F / m * dt
//   Acceleration    continuous over the next step, mass ignored:             dv = a * dt
//   Impulse         at once, divided by mass:                                dv = J / m
//   VelocityChange  at once, mass ignored:                                   dv = v
// For torques "divided by mass" means by the inertia tensor (dw = I^-1 * t * dt, ...). Continuous
// forces add up until the next step and are then cleared.
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

enum class CollisionDetectionMode {
  Discrete,
  Continuous,  // swept against other bodies so a fast, small body cannot pass through a thin wall
};

// Axes a body may not move or turn along (world axes), for objects kept in a plane.
namespace RigidbodyConstraints {
enum : uint32_t {
  None = 0,
  FreezePositionX = 1u << 1,
  FreezePositionY = 1u << 2,
  FreezePositionZ = 1u << 3,
  FreezeRotationX = 1u << 4,
  FreezeRotationY = 1u << 5,
  FreezeRotationZ = 1u << 6,
  FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
  FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
  FreezeAll = FreezePosition | FreezeRotation,
};
}

class Rigidbody : public Component {
 public:
  Rigidbody();
  ~Rigidbody() override;

  float mass() const { return mass_; }
  void SetMass(float kg);  // values <= 0 become a tiny positive mass
  // Linear and angular damping: each step v *= (1 - drag)^dt. 0 and 0.05 by default.
  float drag() const { return drag_; }
  void SetDrag(float d);
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float d);
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool on);
  // A kinematic body is moved by its transform only (velocities follow from the motion) and pushes
  // dynamic bodies; it may be switched at any time, contacts survive the switch.
  bool isKinematic() const { return kinematic_; }
  // A kinematic body is moved only by its transform (its velocity follows that motion). Switched back
  // to dynamic it starts at rest: a held body that was placed somewhere else must not fly off with the
  // speed of the jump.
  void SetIsKinematic(bool on);
  // Off: touches nothing (ray casts and overlaps still find it).
  bool detectCollisions() const { return detectCollisions_; }
  void SetDetectCollisions(bool on);
  // Angular speed limit, applied before every step. 7 rad/s by default.
  float maxAngularVelocity() const { return maxAngularVelocity_; }
  void SetMaxAngularVelocity(float radPerSecond);
  // Linear speed limit, applied after every step so no body leaves a step faster than this. 0 (the
  // default): none. A ragdoll's light limbs use it against the solver's rare whip-crack spikes.
  // A blast (AddExplosionForce) lifts the limit for kBlastSteps steps.
  float maxLinearVelocity() const { return maxLinearVelocity_; }
  void SetMaxLinearVelocity(float unitsPerSecond);
  static constexpr int kBlastSteps = 30;
  CollisionDetectionMode collisionDetectionMode() const { return ccd_; }
  void SetCollisionDetectionMode(CollisionDetectionMode mode);
  uint32_t constraints() const { return constraints_; }  // RigidbodyConstraints bits
  void SetConstraints(uint32_t freezeBits);

  Vec3 velocity() const;
  void SetVelocity(const Vec3& v);
  Vec3 angularVelocity() const;  // world axes, rad/s
  void SetAngularVelocity(const Vec3& w);
  // Velocity of a world point carried by the body.
  Vec3 GetPointVelocity(const Vec3& worldPoint) const;

  // Pose of the object as the simulation has it. Setting it moves the transform and the body at once.
  Vec3 position() const;
  Quat rotation() const;
  void SetPosition(const Vec3& p);
  void SetRotation(const Quat& q);
  Vec3 worldCenterOfMass() const;
  Vec3 inertiaTensor() const;  // principal moments about the centre of mass, body axes

  void WakeUp() {}  // bodies never sleep; kept for callers that ask
  bool IsSleeping() const { return false; }

  void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(const Vec3& localForce, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
  void AddRelativeTorque(const Vec3& localTorque, ForceMode mode = ForceMode::Force);
  // A force at a world point: the force at the centre of mass plus the torque (point - com) x force,
  // both in `mode`.
  void AddForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode = ForceMode::Force);
  // A push away from `centre` shifted down by upwardsModifier (so a positive modifier also lifts),
  // of strength force * (1 - d / radius), d being the distance from `centre` to this body's centre of
  // mass; nothing at d >= radius (no falloff at all when radius <= 0). Applied at the centre of mass.
  void AddExplosionForce(float force, const Vec3& centre, float radius, float upwardsModifier = 0,
                         ForceMode mode = ForceMode::Force);

  // True while the body takes part in the simulation.
  bool inWorld() const;

  void OnEnabled() override;
  void OnDisabled() override;
  void OnDestroyed() override;
  void OnLayerChanged() override;

 private:
  void HoldSpeed();  // the linear limit, now
  friend class Collider;
  friend class ConfigurableJoint;
  friend struct physics_detail::Access;

  physics_detail::BodyRecord& Record();  // made on first use
  void AttachCollider(Collider* c);
  void DetachCollider(Collider* c);
  void CollidersChanged();
  void PlaceNow();       // the Bullet body to the transform, broadphase box included
  void ApplyDynamics();  // mass, inertia, flags, gravity, factors, damping, CCD onto the Bullet body

  std::unique_ptr<physics_detail::BodyRecord> rec_;
  PhysicsWorld* world_ = nullptr;
  std::vector<ConfigurableJoint*> joints_;  // connected joints that use this body

  float mass_ = 1;
  float drag_ = 0;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool kinematic_ = false;
  bool detectCollisions_ = true;
  float maxAngularVelocity_ = 7;
  float maxLinearVelocity_ = 0;
  CollisionDetectionMode ccd_ = CollisionDetectionMode::Discrete;
  uint32_t constraints_ = RigidbodyConstraints::None;
  bool live_ = false;
};

}  // namespace engine
