#pragma once
// A joint between this object's Rigidbody and a connected one (or a fixed point in the world when
// there is none), over Bullet's 6-DOF spring constraint.
//
// Frames: when the joint first connects, both frames are placed at the pivot (`anchor`, in this
// object's local space) with their axes along the world axes of that moment. Angles are the rotation
// of this body relative to the connected body about those axes, right-handed, in radians; x is the
// bending axis. Each axis is Locked, Limited (to its limits) or Free.
//
// The twist-limit spring makes the x limit soft: inside the free range [twistFreeLow, twistFreeHigh]
// nothing acts; beyond it a torque k * excess + c * (relative angular speed about x) pulls back. The
// hard x limits still apply outside it.
//
// Life: the joint connects once both bodies are in the simulation, drops out while either is not, and
// is destroyed when either body is destroyed. The two bodies do not collide with each other unless
// enableCollision is set. Changes made while connected take effect at once.
#include <memory>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"

namespace engine {

class Rigidbody;
class PhysicsWorld;

namespace physics_detail {
struct Access;
struct JointState;
}  // namespace physics_detail

enum class JointMotion { Locked, Limited, Free };

class ConfigurableJoint : public Component {
 public:
  ConfigurableJoint();
  ~ConfigurableJoint() override;

  Rigidbody* connectedBody() const { return connected_.get(); }
  // Set before the joint connects, or at run time: the joint reconnects with frames taken anew.
  void SetConnectedBody(Rigidbody* body);

  const Vec3& anchor() const { return anchor_; }
  void SetAnchor(const Vec3& localPoint);
  // The pivot in the connected body's local space (world space without one), worked out on connecting.
  Vec3 connectedAnchor() const { return connectedAnchor_; }

  JointMotion linearMotion(int axis) const { return linear_[Axis(axis)]; }
  JointMotion angularMotion(int axis) const { return angular_[Axis(axis)]; }
  void SetLinearMotion(JointMotion x, JointMotion y, JointMotion z);
  void SetAngularMotion(JointMotion x, JointMotion y, JointMotion z);
  // Limited linear axes may move within +-limit metres.
  float linearLimit() const { return linearLimit_; }
  void SetLinearLimit(float metres);
  const Vec3& angularLowLimit() const { return angularLow_; }
  const Vec3& angularHighLimit() const { return angularHigh_; }
  void SetAngularLimits(const Vec3& low, const Vec3& high);  // radians, per axis
  // How hard limits are enforced each step (Bullet's stop ERP, 0..1). 0.2 by default.
  float stopErp() const { return stopErp_; }
  void SetStopErp(float erp);

  float twistLimitSpring() const { return twistSpring_; }
  float twistLimitDamper() const { return twistDamper_; }
  void SetTwistLimitSpring(float spring, float damper);
  float twistFreeLow() const { return twistFreeLow_; }
  float twistFreeHigh() const { return twistFreeHigh_; }
  void SetTwistFreeRange(float low, float high);  // radians, 0..0 by default

  bool enableCollision() const { return enableCollision_; }
  void SetEnableCollision(bool on);

  bool isConnected() const;
  // Current angles (radians) of this body relative to the connected one; zero when not connected.
  Vec3 angles() const;
  // World distance between the pivot as carried by each body (how far the joint has stretched).
  float pivotSeparation() const;

  void OnEnabled() override;
  void OnDisabled() override;

 private:
  friend class Rigidbody;
  friend struct physics_detail::Access;
  static int Axis(int a) { return a < 0 ? 0 : (a > 2 ? 2 : a); }

  bool TryConnect();           // true once connected
  void Disconnect(bool wait);  // wait: stay in the list of joints waiting for their bodies
  void Wait();
  void Unwait();
  void GiveUp();  // a body is gone: the joint goes too
  void ComputeFrames(Rigidbody* own, Rigidbody* connected);
  void ApplyLimits();
  void UpdateFrames();
  void Reconnect();

  Ref<Rigidbody> connected_;
  bool hadConnected_ = false;  // a connected body was given (so its loss destroys the joint)
  Ref<Rigidbody> own_;         // the body the joint was connected from
  bool hadOwn_ = false;
  Vec3 anchor_;
  Vec3 connectedAnchor_;
  Quat ownBasis_;  // frame rotations relative to each object, fixed on first connection
  Quat connectedBasis_;
  bool framesSet_ = false;
  JointMotion linear_[3] = {JointMotion::Locked, JointMotion::Locked, JointMotion::Locked};
  JointMotion angular_[3] = {JointMotion::Free, JointMotion::Free, JointMotion::Free};
  float linearLimit_ = 0;
  Vec3 angularLow_;
  Vec3 angularHigh_;
  float stopErp_ = 0.2f;
  float twistSpring_ = 0;
  float twistDamper_ = 0;
  float twistFreeLow_ = 0;
  float twistFreeHigh_ = 0;
  bool enableCollision_ = false;
  bool live_ = false;
  bool waiting_ = false;
  bool warned_ = false;
  PhysicsWorld* world_ = nullptr;
  std::unique_ptr<physics_detail::JointState> state_;  // the Bullet constraint while connected
};

}  // namespace engine
