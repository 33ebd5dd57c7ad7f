#include "engine/physics/rigidbody.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/physics_internal.h"
#include "engine/scene/game_object.h"

namespace engine {

using namespace physics_detail;

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
  // Normally gone already (OnDisabled); other components may be freed by now, so touch only Bullet.
  if (rec_ && rec_->inWorld && world_) world_->impl().Remove(*rec_);
}

BodyRecord& Rigidbody::Record() {
  if (!rec_) {
    world_ = WorldOf(*this);
    rec_ = NewRecord(&transform(), this);
    ApplyDynamics();
  }
  return *rec_;
}

void Rigidbody::ApplyDynamics() {
  BodyRecord& r = *rec_;
  btRigidBody* b = r.body.get();
  r.kinematic = kinematic_;
  r.maxAngularVelocity = maxAngularVelocity_;
  r.maxLinearVelocity = maxLinearVelocity_;
  if (kinematic_) {
    b->setMassProps(0, btVector3(0, 0, 0));  // also marks it static: undone next
    b->setCollisionFlags((b->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                         btCollisionObject::CF_KINEMATIC_OBJECT);
    b->setMotionState(&r.motion);
  } else {
    b->setCollisionFlags(b->getCollisionFlags() &
                         ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT));
    b->setMotionState(nullptr);
    // A single shape computes its own (the same numbers a direct Bullet user gets); a compound's is
    // summed per unit of mass when it is built.
    btVector3 inertia = ToBt(r.unitInertia * mass_);
    if (r.shape && !r.compound) r.shape->calculateLocalInertia(mass_, inertia);
    b->setMassProps(mass_, inertia);
  }
  b->updateInertiaTensor();
  if (useGravity_) {
    b->setFlags(b->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    b->setGravity(world_ ? world_->impl().world.getGravity() : btVector3(0, -9.81f, 0));
  } else {
    b->setFlags(b->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b->setGravity(btVector3(0, 0, 0));
  }
  b->setDamping(drag_, angularDrag_);
  auto axis = [&](uint32_t bit) { return (constraints_ & bit) ? btScalar(0) : btScalar(1); };
  b->setLinearFactor(btVector3(axis(RigidbodyConstraints::FreezePositionX), axis(RigidbodyConstraints::FreezePositionY),
                               axis(RigidbodyConstraints::FreezePositionZ)));
  b->setAngularFactor(btVector3(axis(RigidbodyConstraints::FreezeRotationX),
                                axis(RigidbodyConstraints::FreezeRotationY),
                                axis(RigidbodyConstraints::FreezeRotationZ)));
  if (ccd_ == CollisionDetectionMode::Continuous && r.minExtent > 0) {
    // Sweep once a step moves the body further than its thinnest half-size.
    b->setCcdMotionThreshold(r.minExtent);
    b->setCcdSweptSphereRadius(r.minExtent * 0.8f);
  } else {
    b->setCcdMotionThreshold(0);
    b->setCcdSweptSphereRadius(0);
  }
  b->forceActivationState(DISABLE_DEACTIVATION);
}

// --- settings ---------------------------------------------------------------------------------------

void Rigidbody::SetMass(float kg) {
  if (!(kg > 0)) {
    Log::Warning("Rigidbody on \"" + gameObject()->name + "\": mass must be positive");
    kg = 1e-7f;
  }
  mass_ = kg;
  if (rec_) ApplyDynamics();
}

void Rigidbody::SetDrag(float d) {
  drag_ = std::max(0.0f, d);
  if (rec_) rec_->body->setDamping(drag_, angularDrag_);
}

void Rigidbody::SetAngularDrag(float d) {
  angularDrag_ = std::max(0.0f, d);
  if (rec_) rec_->body->setDamping(drag_, angularDrag_);
}

void Rigidbody::SetUseGravity(bool on) {
  useGravity_ = on;
  if (rec_) ApplyDynamics();
}

void Rigidbody::SetIsKinematic(bool on) {
  if (kinematic_ == on) return;
  kinematic_ = on;
  if (!rec_) return;
  btRigidBody* b = rec_->body.get();
  // Both ways the body starts at rest: Bullet leaves a kinematic body the velocity of its last move.
  b->setLinearVelocity(btVector3(0, 0, 0));
  b->setAngularVelocity(btVector3(0, 0, 0));
  if (on) {
    // Starts where it is, so the first kinematic step has no jump velocity.
    rec_->motion.target = b->getWorldTransform();
    b->setInterpolationWorldTransform(b->getWorldTransform());
  }
  b->clearForces();
  ApplyDynamics();
}

void Rigidbody::SetDetectCollisions(bool on) {
  if (detectCollisions_ == on) return;
  detectCollisions_ = on;
  if (rec_ && world_) world_->impl().RefreshFilter(*rec_);
}

void Rigidbody::SetMaxAngularVelocity(float w) {
  maxAngularVelocity_ = std::max(0.0f, w);
  if (rec_) rec_->maxAngularVelocity = maxAngularVelocity_;
}

void Rigidbody::SetMaxLinearVelocity(float v) {
  maxLinearVelocity_ = std::max(0.0f, v);
  if (rec_) rec_->maxLinearVelocity = maxLinearVelocity_;
}

void Rigidbody::SetCollisionDetectionMode(CollisionDetectionMode mode) {
  ccd_ = mode;
  if (rec_) ApplyDynamics();
}

void Rigidbody::SetConstraints(uint32_t bits) {
  constraints_ = bits & RigidbodyConstraints::FreezeAll;
  if (rec_) ApplyDynamics();
}

// --- state ------------------------------------------------------------------------------------------

Vec3 Rigidbody::velocity() const { return rec_ ? ToVec(rec_->body->getLinearVelocity()) : Vec3{}; }
void Rigidbody::SetVelocity(const Vec3& v) {
  Record().body->setLinearVelocity(ToBt(v));
  HoldSpeed();
}

// A push between steps is held to the limit at once: the body never moves, nor reads, faster.
void Rigidbody::HoldSpeed() {
  if (!rec_ || maxLinearVelocity_ <= 0 || rec_->blastSteps > 0) return;
  btRigidBody* b = rec_->body.get();
  const btVector3& v = b->getLinearVelocity();
  const btScalar l2 = v.length2();
  if (l2 > maxLinearVelocity_ * maxLinearVelocity_) b->setLinearVelocity(v * (maxLinearVelocity_ / btSqrt(l2)));
}
Vec3 Rigidbody::angularVelocity() const { return rec_ ? ToVec(rec_->body->getAngularVelocity()) : Vec3{}; }
void Rigidbody::SetAngularVelocity(const Vec3& w) { Record().body->setAngularVelocity(ToBt(w)); }

Vec3 Rigidbody::GetPointVelocity(const Vec3& p) const {
  if (!rec_) return {};
  const btRigidBody* b = rec_->body.get();
  return ToVec(b->getVelocityInLocalPoint(ToBt(p) - b->getCenterOfMassPosition()));
}

// A transform moved by code is ahead of the body until the next step: it wins.
Vec3 Rigidbody::position() const {
  if (!rec_ || !rec_->inWorld || transform().hasChanged) return transform().position();
  const btTransform& bt = rec_->body->getWorldTransform();
  return ToVec(bt.getOrigin()) - ToQuat(bt.getRotation()) * rec_->com;
}

Quat Rigidbody::rotation() const {
  if (!rec_ || !rec_->inWorld || transform().hasChanged) return transform().rotation();
  return ToQuat(rec_->body->getWorldTransform().getRotation());
}

// Queries before the next step see the body at its new place too.
void Rigidbody::PlaceNow() {
  PlaceAtTransform(*rec_);
  if (world_) world_->impl().world.updateSingleAabb(rec_->body.get());
}

void Rigidbody::SetPosition(const Vec3& p) {
  transform().SetPosition(p);
  if (rec_ && rec_->inWorld && !kinematic_) PlaceNow();
}

void Rigidbody::SetRotation(const Quat& q) {
  transform().SetRotation(q);
  if (rec_ && rec_->inWorld && !kinematic_) PlaceNow();
}

Vec3 Rigidbody::worldCenterOfMass() const {
  if (rec_ && rec_->inWorld && !transform().hasChanged) return ToVec(rec_->body->getCenterOfMassPosition());
  Vec3 com = rec_ ? rec_->com : Vec3{};
  return transform().position() + transform().rotation() * com;
}

Vec3 Rigidbody::inertiaTensor() const { return (rec_ ? rec_->unitInertia : Vec3{0.1f, 0.1f, 0.1f}) * mass_; }

bool Rigidbody::inWorld() const { return rec_ && rec_->inWorld; }

// --- forces -----------------------------------------------------------------------------------------

void Rigidbody::AddForce(const Vec3& f, ForceMode mode) {
  if (!rec_ || !rec_->inWorld || kinematic_) return;
  btRigidBody* b = rec_->body.get();
  switch (mode) {
    case ForceMode::Force: b->applyCentralForce(ToBt(f)); break;
    case ForceMode::Acceleration: b->applyCentralForce(ToBt(f * mass_)); break;
    case ForceMode::Impulse: b->applyCentralImpulse(ToBt(f)); break;
    case ForceMode::VelocityChange:
      b->setLinearVelocity(b->getLinearVelocity() + ToBt(f) * b->getLinearFactor());
      break;
  }
  if (mode == ForceMode::Impulse || mode == ForceMode::VelocityChange) HoldSpeed();
}

void Rigidbody::AddTorque(const Vec3& t, ForceMode mode) {
  if (!rec_ || !rec_->inWorld || kinematic_) return;
  btRigidBody* b = rec_->body.get();
  switch (mode) {
    case ForceMode::Force: b->applyTorque(ToBt(t)); break;
    case ForceMode::Acceleration: {
      // The torque that gives this angular acceleration: I_world * a.
      const btMatrix3x3& rot = b->getWorldTransform().getBasis();
      btMatrix3x3 inertiaWorld = rot.scaled(ToBt(rec_->unitInertia * mass_)) * rot.transpose();
      b->applyTorque(inertiaWorld * ToBt(t));
      break;
    }
    case ForceMode::Impulse: b->applyTorqueImpulse(ToBt(t)); break;
    case ForceMode::VelocityChange:
      b->setAngularVelocity(b->getAngularVelocity() + ToBt(t) * b->getAngularFactor());
      break;
  }
}

void Rigidbody::AddRelativeForce(const Vec3& f, ForceMode mode) { AddForce(rotation() * f, mode); }
void Rigidbody::AddRelativeTorque(const Vec3& t, ForceMode mode) { AddTorque(rotation() * t, mode); }

void Rigidbody::AddForceAtPosition(const Vec3& f, const Vec3& p, ForceMode mode) {
  AddForce(f, mode);
  AddTorque(Cross(p - worldCenterOfMass(), f), mode);
}

void Rigidbody::AddExplosionForce(float force, const Vec3& centre, float radius, float upwardsModifier,
                                  ForceMode mode) {
  Vec3 com = worldCenterOfMass();
  float d = Distance(com, centre);
  float strength = force;
  if (radius > 0) {
    if (d >= radius) return;
    strength = force * (1 - d / radius);
  }
  Vec3 dir = (com - (centre - Vec3(0, upwardsModifier, 0))).Normalized();
  if (dir.SqrLength() == 0) dir = Vec3::Up();
  // A blast may throw a body past its speed limit for a moment: that is what a blast is for.
  if (rec_ && rec_->inWorld) rec_->blastSteps = kBlastSteps;
  AddForce(dir * strength, mode);
}

// --- colliders and life -----------------------------------------------------------------------------

void Rigidbody::AttachCollider(Collider* c) {
  BodyRecord& r = Record();
  if (std::find(r.colliders.begin(), r.colliders.end(), c) == r.colliders.end()) r.colliders.push_back(c);
  c->attached_ = this;
  c->rec_ = &r;
  CollidersChanged();
}

void Rigidbody::DetachCollider(Collider* c) {
  c->attached_ = nullptr;
  c->rec_ = nullptr;
  if (!rec_) return;
  auto& list = rec_->colliders;
  list.erase(std::remove(list.begin(), list.end(), c), list.end());
  CollidersChanged();
}

void Rigidbody::CollidersChanged() {
  if (!rec_) return;
  rec_->shapeDirty = true;
  if (!rec_->inWorld || !world_) return;  // rebuilt when it comes back
  BuildShape(world_->impl(), *rec_);
  ApplyDynamics();
  // The centre of mass may have moved: joint frames are kept relative to it.
  for (ConfigurableJoint* j : joints_) j->UpdateFrames();
}

void Rigidbody::OnEnabled() {
  live_ = true;
  BodyRecord& r = Record();
  if (!world_) return;
  WorldImpl& w = world_->impl();
  // Colliders below that were static (or on an upper body) until this body came.
  for (Collider* c : gameObject()->GetComponentsInChildren<Collider>())
    if (c->live_ && c->attached_ != this && c->FindBody() == this) {
      c->Detach();
      c->Attach();
    }
  if (r.shapeDirty || transform().lossyScale() != r.builtScale) {
    BuildShape(w, r);
    ApplyDynamics();
  } else {
    PlaceAtTransform(r);
  }
  w.Add(r);
  // Joints that waited for this body.
  std::vector<ConfigurableJoint*> waiting = w.waitingJoints;
  for (ConfigurableJoint* j : waiting)
    if (std::find(w.waitingJoints.begin(), w.waitingJoints.end(), j) != w.waitingJoints.end()) j->TryConnect();
}

void Rigidbody::OnDisabled() {
  live_ = false;
  if (!rec_ || !world_) return;
  // Bullet wants constraints gone before their bodies.
  std::vector<ConfigurableJoint*> joints = joints_;
  for (ConfigurableJoint* j : joints) j->Disconnect(true);
  world_->impl().Remove(*rec_);
}

void Rigidbody::OnDestroyed() {
  if (!rec_) return;
  // Colliders that stay (on objects that live on) move to the next body up, or become static.
  std::vector<Collider*> colliders = rec_->colliders;
  rec_->colliders.clear();
  for (Collider* c : colliders) {
    c->attached_ = nullptr;
    c->rec_ = nullptr;
  }
  for (Collider* c : colliders)
    if (c->live_) c->Attach();
  // Joints that waited on this body find it gone at their next try and go too.
}

void Rigidbody::OnLayerChanged() {
  if (rec_ && world_) world_->impl().RefreshFilter(*rec_);
}

}  // namespace engine
