#pragma once
// Bullet side of the physics layer. Included by the physics sources only: nothing else sees Bullet.
#include <btBulletDynamicsCommon.h>
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/ref.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/transform.h"

namespace engine::physics_detail {

inline btVector3 ToBt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
inline Vec3 ToVec(const btVector3& v) {
  return {static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z())};
}
inline btQuaternion ToBt(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quat ToQuat(const btQuaternion& q) {
  return {static_cast<float>(q.x()), static_cast<float>(q.y()), static_cast<float>(q.z()), static_cast<float>(q.w())};
}

// A collider's shape with its scale applied, in its own frame.
struct ShapeDesc {
  enum class Kind { Box, Sphere, Capsule } kind = Kind::Sphere;
  Vec3 halfExtents;  // box
  float radius = 0;  // sphere, capsule
  float height = 0;  // capsule: length of the straight part
  int axis = 1;      // capsule
  float Volume() const;
  float SmallestExtent() const;  // half the thinnest dimension
};

// Kinematic bodies read their target pose from here at the start of each step.
struct KinematicMotion : btMotionState {
  btTransform target = btTransform::getIdentity();
  void getWorldTransform(btTransform& t) const override { t = target; }
  void setWorldTransform(const btTransform&) override {}
};

// One Bullet collision object: a rigid body's, or a static collider's.
struct BodyRecord {
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCollisionShape> shape;  // direct shape or compound; null: the world's empty shape
  std::vector<std::unique_ptr<btCollisionShape>> children;
  std::vector<Collider*> colliders;  // compound child i is colliders[i]
  bool compound = false;
  Rigidbody* rigidbody = nullptr;  // null for static geometry
  Transform* transform = nullptr;  // of the object the body belongs to
  Vec3 com;                        // body origin from the object origin, object axes, scaled
  Vec3 builtScale{1, 1, 1};
  Vec3 unitInertia{1, 1, 1};  // principal moments for a mass of 1
  float minExtent = 0;        // for CCD
  float motionDisc = 0;       // the shape's reach from the body's centre, turned any way
  float maxAngularVelocity = 7;
  float maxLinearVelocity = 0;  // 0: none
  int blastSteps = 0;           // steps left in which a blast may carry the body past that limit
  bool kinematic = false;
  bool inWorld = false;
  bool shapeDirty = true;
  Vec3 preVelocity;  // linear velocity just before the last step
  // Write-back cache: the object's world pose after the last write.
  Vec3 worldPos;
  Quat worldRot;
  Vec3 worldScale{1, 1, 1};
  uint64_t wroteStep = 0;
  Transform* parent = nullptr;  // parent transform when the order was built
  BodyRecord* parentRecord = nullptr;
  int depth = 0;
  KinematicMotion motion;
  std::vector<BodyRecord*> ignoring;  // records this one ignores through IgnoreCollision

  BodyRecord() = default;
  BodyRecord(const BodyRecord&) = delete;
  BodyRecord& operator=(const BodyRecord&) = delete;
  // A freed body must not stay in a live one's ignore list (a new body could reuse its address).
  ~BodyRecord() {
    for (BodyRecord* o : ignoring) {
      o->body->setIgnoreCollisionCheck(body.get(), false);
      std::erase(o->ignoring, this);
    }
  }

  Collider* ColliderAt(int index) const {
    if (colliders.empty()) return nullptr;
    if (!compound) return colliders[0];
    return (index >= 0 && static_cast<size_t>(index) < colliders.size()) ? colliders[index] : nullptr;
  }
  GameObject* object() const { return transform ? transform->gameObject() : nullptr; }
};

struct JointState {
  // Bullet body A is the joint's own body, B the connected one (or Bullet's fixed body): Bullet's
  // angles then read as the own body relative to the connected one.
  std::unique_ptr<btGeneric6DofSpring2Constraint> constraint;
  btRigidBody* own = nullptr;
  btRigidBody* other = nullptr;
};

struct PairRecord {
  uint64_t id0 = 0, id1 = 0;  // collider ids, id0 < id1
  Ref<Collider> c0, c1;
  Ref<Rigidbody> rb0, rb1;
  Vec3 relVel0;                   // velocity of side 1 minus side 0
  uint32_t first = 0, count = 0;  // points: [first, first+count) for side 0, then the same mirrored
};

// Bullet's world, with one saving: a fast body sweeps its path (continuous collision) only when something
// it may meet lies near that path. A sweep with nothing within reach finds nothing, so leaving it out
// changes no result; the sweeps that are left run as Bullet runs them, in the same order.
class SweptWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  bool skipIdle = true;
  int64_t skipped = 0;

 protected:
  void createPredictiveContacts(btScalar dt) override;
  void integrateTransforms(btScalar dt) override;

 private:
  struct Bound {
    btVector3 lo, hi;
    int group = 0;  // index in groups_
    const btCollisionObject* object = nullptr;
  };
  struct Group {
    int group = 0, mask = 0;  // Bullet's filter
    btVector3 lo, hi;         // all its members' bounds
    size_t begin = 0, end = 0;
  };
  // Switches off, for this pass, the sweeps of bodies with nothing near their way. `moving`: the pass
  // that moves the bodies one by one, so each other body may be anywhere on its own way by then.
  // With `keep`, nothing is switched off: the bodies whose sweeps must run are listed there instead.
  void HoldIdleSweeps(btScalar dt, bool moving, std::vector<btRigidBody*>* keep = nullptr);
  void ReleaseHeldSweeps();
  std::vector<Bound> bounds_, byGroup_;
  std::vector<Group> groups_;
  std::vector<std::pair<btRigidBody*, btScalar>> held_;  // body, its own motion threshold
  std::vector<btRigidBody*> sweepers_;
};

// Bullet's broadphase, counting the proxies made and destroyed (an object added, removed or given
// another filter): what is kept about the proxies stays good while the count stays.
struct CountedBroadphase : btDbvtBroadphase {
  btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                 int collisionFilterGroup, int collisionFilterMask, btDispatcher* dispatcher) override {
    ++changes;
    return btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, userPtr, collisionFilterGroup,
                                         collisionFilterMask, dispatcher);
  }
  void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override {
    ++changes;
    btDbvtBroadphase::destroyProxy(proxy, dispatcher);
  }
  uint64_t changes = 0;
};

struct WorldImpl {
  WorldImpl();
  ~WorldImpl();

  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  CountedBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  SweptWorld world{&dispatcher, &broadphase, &solver, &config};
  btEmptyShape emptyShape;

  uint32_t rows[32];
  std::vector<BodyRecord*> dynamics;  // rigid bodies in the world, parents before children
  std::vector<BodyRecord*> statics;   // static colliders in the world
  std::vector<ConfigurableJoint*> waitingJoints;
  std::vector<ConfigurableJoint*> springJoints;  // connected joints with a twist-limit spring
  int connectedJoints = 0;
  bool orderDirty = false;
  uint64_t stepCount = 0;

  std::vector<PairRecord> current, previous;
  // Points as side 0 sees them, and mirrored (normals flipped) for side 1.
  std::vector<ContactPoint> currentPoints, currentMirror, previousPoints, previousMirror;
  bool gathered = false;

  int GroupOf(const BodyRecord& r) const;
  int MaskOf(const BodyRecord& r) const;
  void Add(BodyRecord& r);
  void Remove(BodyRecord& r);
  void RefreshFilter(BodyRecord& r);
  void RefreshLayers(int a, int b);
  // Forgets the contact points between two objects (the solver would keep pushing on stale ones
  // after their collision was switched off).
  void DropPair(btCollisionObject* a, btCollisionObject* b);

  void SortBodies();
  void SyncIn();
  void ConnectWaitingJoints();
  void ApplyJointSprings();
  void LimitSpeeds();  // after a step, each body to its linear speed limit
  void SyncOut();
  void Gather();
  void Dispatch();

  // Bullet's ray test, among the proxies whose filter group meets `mask`, with Bullet's result and
  // cheaper: see physics_world.cpp. Off, Bullet's own.
  void RayTest(const btVector3& from, const btVector3& to, uint32_t mask, btCollisionWorld::RayResultCallback& cb);
  bool ownRayTest = true;
  struct RayLeaf {
    bool fixed;     // in the broadphase's tree of resting proxies, walked second
    uint64_t path;  // its place in the walk of its tree
    btCollisionObject* object;
  };
  std::vector<RayLeaf> rayLeaves;
  // The proxies a mask lets through, for the few masks rays use, while the broadphase's proxies stay.
  struct RayFilter {
    uint32_t mask = 0;
    uint64_t changes = ~uint64_t{0};
    uint64_t used = 0;
    std::vector<btDbvtProxy*> proxies;
  };
  RayFilter rayFilters[4];
  uint64_t rayFilterUses = 0;
  const std::vector<btDbvtProxy*>& RayProxies(uint32_t mask);
};

// Private access for the physics sources.
struct Access {
  static BodyRecord* Record(Rigidbody& rb) { return rb.rec_.get(); }
  static BodyRecord* Record(Collider& c) { return c.rec_; }
  static uint64_t Id(const Collider& c) { return c.id_; }
  static void SetIndex(Collider& c, int i) { c.index_ = i; }
  static void Describe(const Collider& c, const Vec3& scale, ShapeDesc& out) { c.Describe(scale, out); }
  static JointState* State(ConfigurableJoint& j) { return j.state_.get(); }
  static void JointSpring(ConfigurableJoint& j, float& k, float& c, float& lo, float& hi) {
    k = j.twistSpring_;
    c = j.twistDamper_;
    lo = j.twistFreeLow_;
    hi = j.twistFreeHigh_;
  }
  static bool TryConnect(ConfigurableJoint& j) { return j.TryConnect(); }
  static void Rebuild(Rigidbody& rb) { rb.CollidersChanged(); }
  static void UpdateFrames(ConfigurableJoint& j) { j.UpdateFrames(); }
};

// The engine's physics world for a component (null without an engine).
PhysicsWorld* WorldOf(const Component& c);

// Makes a record's Bullet body (no shape yet; static when rb is null) for `t`.
std::unique_ptr<BodyRecord> NewRecord(Transform* t, Rigidbody* rb);
// Rebuilds the shape from the record's colliders and the transform's current scale (centre of mass,
// unit inertia, friction) and places the body at the transform. A body in the world is taken out and
// put back, so its contacts restart. Mass properties are the caller's (Rigidbody::ApplyDynamics).
void BuildShape(WorldImpl& w, BodyRecord& r);
// Puts the Bullet body at the transform's current world pose.
void PlaceAtTransform(BodyRecord& r);

}  // namespace engine::physics_detail
