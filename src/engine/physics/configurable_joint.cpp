/*
 * Ties a Rigidbody to another one, or to the world, with a Bullet 6-DOF constraint that exists
 * only while the joint is connected. Setters store their value first, then either push it into the
 * live constraint through ApplyLimits or rebuild the constraint through Reconnect. TryConnect is
 * the one place that builds it: when a body is not ready the joint is parked in the world's
 * waitingJoints, and when a body it once had is gone the joint is destroyed. The world's lists
 * hold raw pointers, so the joint has to be out of them before it dies.
 */
#include "engine/physics/configurable_joint.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/physics/physics_internal.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace engine {

using namespace physics_detail;

namespace {

// A frame at `localPoint` of the body's object (unscaled local units) with `basis` relative to the
// object, expressed in the Bullet body's frame (which sits at the centre of mass).
btTransform FrameIn(Rigidbody& rb, const Vec3& localPoint, const Quat& basis) {
  // Uses the scale the shape was built with, because com was worked out at that scale. With
  // builtScale 2 on each axis, localPoint (0, 1, 0) and com (0, 0.5, 0), the frame's origin is (0,
  // 1.5, 0).
  BodyRecord* r = Access::Record(rb);
  Vec3 p = Scale(r->builtScale, localPoint) - r->com;
  return btTransform(ToBt(basis), ToBt(p));
}

void Erase(std::vector<ConfigurableJoint*>& list, ConfigurableJoint* j) {
  list.erase(std::remove(list.begin(), list.end(), j), list.end());
}

}  // namespace

ConfigurableJoint::ConfigurableJoint() = default;

ConfigurableJoint::~ConfigurableJoint() {
  // Normally disconnected in OnDisabled. The bodies may be freed by now: only Bullet is touched.
  if (world_) {
    WorldImpl& w = world_->impl();
    if (state_) {
      // Bullet holds a raw pointer, so the constraint leaves the world before state_ is freed with
      // the other members.
      w.world.removeConstraint(state_->constraint.get());
      Erase(w.springJoints, this);
      --w.connectedJoints;
    }
    Erase(w.waitingJoints, this);
  }
}

void ConfigurableJoint::SetConnectedBody(Rigidbody* body) {
  // Passing null still goes on after the earlier body was destroyed: get() is null too, but
  // hadConnected_ is true. Clearing that flag makes this a joint to the world, where TryConnect
  // would otherwise give it up.
  if (body == connected_.get() && (body != nullptr) == hadConnected_) return;
  connected_ = Ref<Rigidbody>(body);
  hadConnected_ = body != nullptr;
  framesSet_ = false;
  Reconnect();
}

void ConfigurableJoint::SetAnchor(const Vec3& p) {
  anchor_ = p;
  // The stored frames belong to the old anchor. The pose at the next connection becomes the new
  // zero for the angles.
  framesSet_ = false;
  Reconnect();
}

void ConfigurableJoint::SetLinearMotion(JointMotion x, JointMotion y, JointMotion z) {
  linear_[0] = x;
  linear_[1] = y;
  linear_[2] = z;
  ApplyLimits();
}

void ConfigurableJoint::SetAngularMotion(JointMotion x, JointMotion y, JointMotion z) {
  angular_[0] = x;
  angular_[1] = y;
  angular_[2] = z;
  ApplyLimits();
}

void ConfigurableJoint::SetLinearLimit(float metres) {
  // A negative limit would give low > high, which Bullet reads as free; -0.1 is kept as 0.1 and
  // means +-0.1.
  linearLimit_ = std::fabs(metres);
  ApplyLimits();
}

void ConfigurableJoint::SetAngularLimits(const Vec3& low, const Vec3& high) {
  // Bullet reads low > high as "free": keep each pair in order.
  angularLow_ = {std::min(low.x, high.x), std::min(low.y, high.y), std::min(low.z, high.z)};
  angularHigh_ = {std::max(low.x, high.x), std::max(low.y, high.y), std::max(low.z, high.z)};
  ApplyLimits();
}

void ConfigurableJoint::SetStopErp(float erp) {
  stopErp_ = std::clamp(erp, 0.0f, 1.0f);
  ApplyLimits();
}

void ConfigurableJoint::SetTwistLimitSpring(float spring, float damper) {
  twistSpring_ = std::max(0.0f, spring);
  twistDamper_ = std::max(0.0f, damper);
  if (!state_ || !world_) return;
  WorldImpl& w = world_->impl();
  // Erased before it is added, so repeated calls leave one entry at most. Unconnected joints
  // return above and are listed by TryConnect.
  Erase(w.springJoints, this);
  if (twistSpring_ > 0 || twistDamper_ > 0) w.springJoints.push_back(this);
}

void ConfigurableJoint::SetTwistFreeRange(float low, float high) {
  twistFreeLow_ = std::min(low, high);
  twistFreeHigh_ = std::max(low, high);
}

void ConfigurableJoint::SetEnableCollision(bool on) {
  if (enableCollision_ == on) return;
  // Bullet takes this flag only when the constraint is added, hence the reconnect.
  enableCollision_ = on;
  Reconnect();  // frames kept
}

bool ConfigurableJoint::isConnected() const { return state_ != nullptr; }

Vec3 ConfigurableJoint::angles() const {
  if (!state_) return {};
  btGeneric6DofSpring2Constraint* c = state_->constraint.get();
  // Works the angles out from the bodies' present transforms; without it they would date from the
  // constraint's last update.
  c->calculateTransforms();
  return {static_cast<float>(c->getAngle(0)), static_cast<float>(c->getAngle(1)), static_cast<float>(c->getAngle(2))};
}

float ConfigurableJoint::pivotSeparation() const {
  if (!state_) return 0;
  const btGeneric6DofSpring2Constraint* c = state_->constraint.get();
  // Only the two pivots, placed as Bullet places them (its full update also works out every angle).
  const btVector3 a = c->getRigidBodyA().getCenterOfMassTransform() * c->getFrameOffsetA().getOrigin();
  const btVector3 b = c->getRigidBodyB().getCenterOfMassTransform() * c->getFrameOffsetB().getOrigin();
  return static_cast<float>((a - b).length());
}

// --- connecting -------------------------------------------------------------------------------------

void ConfigurableJoint::OnEnabled() {
  // Set first, since TryConnect refuses a joint that is not live.
  live_ = true;
  TryConnect();
}

void ConfigurableJoint::OnDisabled() {
  live_ = false;
  Disconnect(false);
}

void ConfigurableJoint::Wait() {
  // The flag keeps the joint from being listed twice.
  if (waiting_ || !world_) return;
  world_->impl().waitingJoints.push_back(this);
  waiting_ = true;
}

void ConfigurableJoint::Unwait() {
  if (!waiting_) return;
  if (world_) Erase(world_->impl().waitingJoints, this);
  waiting_ = false;
}

void ConfigurableJoint::GiveUp() {
  Unwait();
  if (IsAlive()) scene().Destroy(this);
}

void ConfigurableJoint::ComputeFrames(Rigidbody* own, Rigidbody* connected) {
  // Both frames at the pivot, along the world axes of this moment.
  Transform& ot = own->transform();
  Vec3 pivot = ot.TransformPoint(anchor_);
  // The inverse rotation cancels the body's own, leaving the frame along the world axes. A body
  // turned 90 degrees about y gets a basis of -90 about y. Both frames coincide at this moment, so
  // the angles start at zero.
  ownBasis_ = ot.rotation().Inverse();
  if (connected) {
    Transform& ct = connected->transform();
    connectedAnchor_ = ct.InverseTransformPoint(pivot);
    connectedBasis_ = ct.rotation().Inverse();
  } else {
    connectedAnchor_ = pivot;
    connectedBasis_ = Quat::Identity();
  }
  framesSet_ = true;
}

// Can be called repeatedly: a connected joint returns true at once, and a failed try leaves no
// half-built constraint behind.
bool ConfigurableJoint::TryConnect() {
  if (state_) return true;
  if (!live_) return false;
  if (!world_) world_ = WorldOf(*this);
  if (!world_) return false;
  Rigidbody* conn = connected_.get();
  // The had flags tell a body that was lost from one that was never given; an empty connected_
  // alone just means the world.
  if ((hadConnected_ && !conn) || (hadOwn_ && !own_)) {
    GiveUp();
    return false;
  }
  Rigidbody* own = GetComponent<Rigidbody>();
  if (!own || own == conn) {
    if (!warned_)
      Log::Warning("ConfigurableJoint on \"" + gameObject()->name +
                   (own ? "\" is connected to its own body" : "\" has no Rigidbody on its object"));
    warned_ = true;
    Wait();
    return false;
  }
  if (!own->inWorld() || (conn && !conn->inWorld())) {
    Wait();
    return false;
  }
  // Frames survive a disconnect, so a joint that drops out while bent comes back with the same
  // zero angles. They are retaken only after a setter cleared them or when the own body is a
  // different one.
  if (!framesSet_ || own_.get() != own) ComputeFrames(own, conn);
  own_ = Ref<Rigidbody>(own);
  hadOwn_ = true;

  WorldImpl& w = world_->impl();
  // Without a connected body the other end is Bullet's shared static body. It sits at the world
  // origin, so the world pivot serves directly as its frame.
  btRigidBody* other = conn ? Access::Record(*conn)->body.get() : &btTypedConstraint::getFixedBody();
  btRigidBody* mine = Access::Record(*own)->body.get();
  btTransform frameOther = conn ? FrameIn(*conn, connectedAnchor_, connectedBasis_)
                                : btTransform(ToBt(connectedBasis_), ToBt(connectedAnchor_));
  btTransform frameOwn = FrameIn(*own, anchor_, ownBasis_);
  state_ = std::make_unique<JointState>();
  state_->own = mine;
  state_->other = other;
  // Bullet's angles read as body A relative to body B: A is this joint's own body.
  state_->constraint = std::make_unique<btGeneric6DofSpring2Constraint>(*mine, *other, frameOwn, frameOther, RO_XYZ);
  // Needs state_ in place, and runs before the constraint joins the world so that no step sees it
  // without its limits.
  ApplyLimits();
  w.world.addConstraint(state_->constraint.get(), !enableCollision_);
  if (!enableCollision_ && conn) w.DropPair(mine, other);
  own->joints_.push_back(this);
  if (conn) conn->joints_.push_back(this);
  ++w.connectedJoints;
  if (twistSpring_ > 0 || twistDamper_ > 0) w.springJoints.push_back(this);
  Unwait();
  return true;
}

// Also handles a joint that was only waiting: with wait false its list entry is removed.
// framesSet_ is left alone for the next connection.
void ConfigurableJoint::Disconnect(bool wait) {
  if (state_ && world_) {
    WorldImpl& w = world_->impl();
    // Must come before state_.reset(), which frees the constraint Bullet points to.
    w.world.removeConstraint(state_->constraint.get());
    if (Rigidbody* o = own_.get()) Erase(o->joints_, this);
    if (Rigidbody* c = connected_.get()) Erase(c->joints_, this);
    Erase(w.springJoints, this);
    --w.connectedJoints;
    state_.reset();
  }
  if (wait && live_)
    Wait();
  else
    Unwait();
}

void ConfigurableJoint::Reconnect() {
  // Puts the joint on the waiting list first; TryConnect takes it off again on success, so a
  // failed try stays listed.
  if (state_) Disconnect(true);
  if (live_) TryConnect();
}

// Frames are stored relative to the centre of mass, so they go stale when com or builtScale
// changes. If com rises by 0.5, the frame's origin must drop by 0.5 to keep the pivot in place.
// The anchors and bases are reused, so the zero angles do not move.
void ConfigurableJoint::UpdateFrames() {
  if (!state_) return;
  Rigidbody* own = own_.get();
  Rigidbody* conn = connected_.get();
  if (!own) return;
  btTransform frameOther = conn ? FrameIn(*conn, connectedAnchor_, connectedBasis_)
                                : btTransform(ToBt(connectedBasis_), ToBt(connectedAnchor_));
  state_->constraint->setFrames(FrameIn(*own, anchor_, ownBasis_), frameOther);
}

// Sends all six axes each time, whichever setter called. Unconnected joints skip it because
// TryConnect calls it again on the new constraint.
void ConfigurableJoint::ApplyLimits() {
  if (!state_) return;
  btGeneric6DofSpring2Constraint* c = state_->constraint.get();
  btVector3 llo, lhi, alo, ahi;
  for (int i = 0; i < 3; ++i) {
    switch (linear_[i]) {
      case JointMotion::Locked:
        llo[i] = 0;
        lhi[i] = 0;
        break;
      case JointMotion::Limited:
        llo[i] = -linearLimit_;
        lhi[i] = linearLimit_;
        break;
      case JointMotion::Free:
        llo[i] = 1;
        lhi[i] = -1;
        break;  // low > high: no limit
    }
    switch (angular_[i]) {
      case JointMotion::Locked:
        alo[i] = 0;
        ahi[i] = 0;
        break;
      case JointMotion::Limited:
        alo[i] = (&angularLow_.x)[i];
        ahi[i] = (&angularHigh_.x)[i];
        break;
      case JointMotion::Free:
        alo[i] = 1;
        ahi[i] = -1;
        break;
    }
  }
  c->setLinearLowerLimit(llo);
  c->setLinearUpperLimit(lhi);
  c->setAngularLowerLimit(alo);
  c->setAngularUpperLimit(ahi);
  // Bullet numbers the linear axes 0 to 2 and the angular ones 3 to 5.
  for (int axis = 0; axis < 6; ++axis) c->setParam(BT_CONSTRAINT_STOP_ERP, stopErp_, axis);
}

}  // namespace engine
