#pragma once
// Collision shapes. A collider belongs to the Rigidbody on its own object, else to the nearest one on
// a parent object (it then moves with that body as part of one compound shape); with neither it is
// static geometry that stays where its transform is (and follows it when code moves it).
//
// Sizes are in the object's local units and scale with the transform's lossyScale. Friction and
// restitution combine by multiplication (Bullet's rule); a body made of several colliders uses the
// first one's values. Switching a collider off (SetEnabled(false)) takes it out of collision.
#include <cstdint>
#include <memory>

#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace engine {

class Rigidbody;
class PhysicsWorld;

namespace physics_detail {
struct BodyRecord;
struct ShapeDesc;
struct Access;
}  // namespace physics_detail

class Collider : public Component {
 public:
  Collider();
  ~Collider() override;

  const Vec3& center() const { return center_; }
  void SetCenter(const Vec3& c);
  float friction() const { return friction_; }
  void SetFriction(float f);  // 0.5 by default
  float restitution() const { return restitution_; }
  void SetRestitution(float r);  // "bounciness", 0 by default
  float bounciness() const { return restitution_; }
  void SetBounciness(float b) { SetRestitution(b); }

  // The body this collider moves with; null for static geometry.
  Rigidbody* attachedRigidbody() const { return attached_; }
  // Centre of the shape in world space.
  Vec3 worldCenter() const;

  void OnEnabled() override;
  void OnDisabled() override;
  void OnDestroyed() override;
  void OnLayerChanged() override;

 protected:
  void ShapeChanged();  // subclasses call this after a size change

 private:
  friend class Rigidbody;
  friend struct physics_detail::Access;
  // The shape at a given lossy scale, in the collider's own frame (centre not applied).
  virtual void Describe(const Vec3& scale, physics_detail::ShapeDesc& out) const = 0;

  Rigidbody* FindBody() const;
  void Attach();
  void Detach();

  Vec3 center_;
  float friction_ = 0.5f;
  float restitution_ = 0;
  Rigidbody* attached_ = nullptr;
  std::unique_ptr<physics_detail::BodyRecord> static_;  // when static geometry
  PhysicsWorld* world_ = nullptr;                       // the static piece's world
  physics_detail::BodyRecord* rec_ = nullptr;           // the record this collider is part of
  int index_ = 0;                                       // its child index in a compound
  uint64_t id_;
  bool live_ = false;
};

class BoxCollider : public Collider {
 public:
  const Vec3& size() const { return size_; }  // full edge lengths
  void SetSize(const Vec3& s);

 private:
  void Describe(const Vec3& scale, physics_detail::ShapeDesc& out) const override;
  Vec3 size_{1, 1, 1};
};

class SphereCollider : public Collider {
 public:
  float radius() const { return radius_; }
  void SetRadius(float r);

 private:
  void Describe(const Vec3& scale, physics_detail::ShapeDesc& out) const override;
  float radius_ = 0.5f;
};

class CapsuleCollider : public Collider {
 public:
  float radius() const { return radius_; }
  void SetRadius(float r);
  // Total length, caps included; a height below 2 * radius gives a sphere.
  float height() const { return height_; }
  void SetHeight(float h);
  // Axis of the capsule: 0 = x, 1 = y, 2 = z.
  int direction() const { return direction_; }
  void SetDirection(int axis);

 private:
  void Describe(const Vec3& scale, physics_detail::ShapeDesc& out) const override;
  float radius_ = 0.5f;
  float height_ = 2;
  int direction_ = 1;
};

}  // namespace engine
