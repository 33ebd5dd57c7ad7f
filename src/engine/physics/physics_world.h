#pragma once
// The physics world: Bullet behind engine types. The engine owns one and steps it once per physics
// step (Step, then DispatchContacts); components reach it through Engine::physics().
//
// One step, in order:
//   1. bodies whose transform was moved by code (Transform::hasChanged) are teleported to it, keeping
//      their velocities; kinematic bodies take their transform as the target of this step; static
//      colliders that were moved follow;
//   2. joints waiting for their bodies are connected, twist-limit springs add their torques;
//   3. Bullet steps once by exactly dt (velocities are read and angular speeds clamped just before);
//   4. every dynamic body writes its world pose back to its transform, parents before children, and
//      hasChanged is cleared;
//   5. touching collider pairs are gathered. DispatchContacts then tells begin / stay / end to the
//      components of both objects.
//
// Layers: 32 of them, with a symmetric matrix of which pairs collide. By default every pair collides;
// a scene switches off the pairs its rules keep apart. A body's layer is its object's layer; static
// geometry uses its collider's object's layer.
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {

class Collider;
class Rigidbody;
class GameObject;

namespace physics_detail {
struct WorldImpl;
}

constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
constexpr uint32_t LayerBit(int layer) { return (layer >= 0 && layer < 32) ? (1u << layer) : 0u; }

struct RaycastHit {
  Ref<Collider> collider;
  Ref<Rigidbody> rigidbody;    // empty for static geometry
  Ref<GameObject> gameObject;  // the collider's object
  Vec3 point;
  Vec3 normal;  // unit, the surface normal at the hit
  float distance = 0;
};

class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  Vec3 gravity() const;
  void SetGravity(const Vec3& g);  // (0, -9.81, 0) by default

  // Layers outside 0..31 are ignored (Get answers false).
  void SetLayerCollision(int a, int b, bool collide);
  bool GetLayerCollision(int a, int b) const;
  uint32_t LayerCollisionMask(int layer) const;  // the layer's row of the matrix

  int solverIterations() const;
  void SetSolverIterations(int n);  // 10 by default; at least 1

  // Nearest collider along the ray within maxDistance, among the layers of layerMask (bits as in
  // LayerBit). A zero direction or a distance <= 0 finds nothing.
  std::optional<RaycastHit> Raycast(const Vec3& origin, const Vec3& direction,
                                    float maxDistance = std::numeric_limits<float>::infinity(),
                                    uint32_t layerMask = kAllLayers) const;
  // Every collider touching or inside the sphere, each once.
  std::vector<Collider*> OverlapSphere(const Vec3& centre, float radius, uint32_t layerMask = kAllLayers) const;
  // Whether a collider `pick` accepts is among those OverlapSphere finds: the same answer, without
  // testing the shapes of objects whose colliders it does not accept, and done at the first one.
  bool OverlapSphereAny(const Vec3& centre, float radius, const std::function<bool(const Collider&)>& pick,
                        uint32_t layerMask = kAllLayers) const;

  // Keeps the bodies (or static pieces) of two colliders from touching, or lets them touch again.
  void IgnoreCollision(Collider* a, Collider* b, bool ignore = true);

  // Called by the frame loop, once per physics step, in this order.
  void Step(float dt);
  void DispatchContacts();

  // Read-outs for tests and tools.
  int bodyCount() const;         // rigid bodies in the simulation
  int staticCount() const;       // static colliders in the simulation
  int jointCount() const;        // connected joints
  int contactPairCount() const;  // collider pairs touching after the last step
  // Fast bodies with nothing near their way skip Bullet's sweep for them (it would find nothing). On by
  // default; off, every sweep runs, to compare against.
  void SetSkipIdleSweeps(bool skip);
  int64_t sweepsSkipped() const;  // since the world was made
  // A ray tests the same shapes in the same order as Bullet's walk of its broadphase trees, found
  // straight from the objects its layers let through. On by default; off, Bullet walks, to compare
  // against.
  void SetSkipRayWalk(bool skip);

  // For the physics components only.
  physics_detail::WorldImpl& impl() { return *impl_; }

 private:
  std::unique_ptr<physics_detail::WorldImpl> impl_;
};

}  // namespace engine
