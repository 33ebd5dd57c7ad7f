/*
 * Keeps a collision shape in the physics world in one of two ways: as part of the Rigidbody found
 * on its object or a parent, or as a static record of its own. OnEnabled and OnDisabled run Attach
 * and Detach, which choose the way. Size and centre setters store the value and call ShapeChanged,
 * which updates a live shape. The subclasses supply Describe, which turns their sizes at a given
 * scale into a ShapeDesc.
 */
#include "engine/physics/collider.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/physics/physics_internal.h"
#include "engine/scene/game_object.h"

namespace engine {

using namespace physics_detail;

namespace {
// Atomic, so colliders made on different threads still get different ids; the first is 1.
std::atomic<uint64_t> g_nextColliderId{1};
// Keeps a flat or zero-scaled shape from having no extent: a box edge of 0 gets a half extent of
// 0.0001.
constexpr float kMinSize = 1e-4f;
}  // namespace

Collider::Collider() : id_(g_nextColliderId++) {}

Collider::~Collider() {
  // Normally taken out in OnDisabled; only Bullet is touched here.
  if (static_ && static_->inWorld && world_) world_->impl().Remove(*static_);
}

Rigidbody* Collider::FindBody() const { return gameObject()->GetComponentInParent<Rigidbody>(); }

void Collider::Attach() {
  if (Rigidbody* rb = FindBody()) {
    rb->AttachCollider(this);
    return;
  }
  world_ = WorldOf(*this);
  if (!world_) return;
  WorldImpl& w = world_->impl();
  // The record outlives Detach and is used again when the collider is switched back on.
  if (!static_) static_ = NewRecord(&transform(), nullptr);
  // Replaces the list instead of adding to it, so switching on again does not enter the collider
  // twice.
  static_->colliders.assign(1, this);
  rec_ = static_.get();
  BuildShape(w, *static_);
  w.Add(*static_);
}

void Collider::Detach() {
  if (attached_) {
    attached_->DetachCollider(this);
    return;
  }
  if (static_ && static_->inWorld && world_) world_->impl().Remove(*static_);
  rec_ = nullptr;
}

void Collider::OnEnabled() {
  live_ = true;
  Attach();
}

void Collider::OnDisabled() {
  // Cleared before Detach, so a shape change from here on is only stored.
  live_ = false;
  Detach();
}

void Collider::OnDestroyed() {
  // Catches a static piece still in the world when the object is destroyed.
  if (static_ && static_->inWorld) Detach();
}

void Collider::OnLayerChanged() {
  if (!attached_ && static_ && static_->inWorld && world_) world_->impl().RefreshFilter(*static_);
}

void Collider::ShapeChanged() {
  // While off, the new value waits for the next Attach, which builds the shape afresh.
  if (!live_) return;
  if (attached_) {
    attached_->CollidersChanged();
  } else if (static_ && static_->inWorld && world_) {
    BuildShape(world_->impl(), *static_);
  }
}

void Collider::SetCenter(const Vec3& c) {
  center_ = c;
  ShapeChanged();
}

void Collider::SetFriction(float f) {
  friction_ = std::max(0.0f, f);
  // Without a record, or when not first in it, the value is only stored.
  if (rec_ && rec_->ColliderAt(0) == this) rec_->body->setFriction(friction_);
}

void Collider::SetRestitution(float r) {
  restitution_ = std::clamp(r, 0.0f, 1.0f);
  if (rec_ && rec_->ColliderAt(0) == this) rec_->body->setRestitution(restitution_);
}

Vec3 Collider::worldCenter() const { return transform().TransformPoint(center_); }

// --- shapes -----------------------------------------------------------------------------------------

void BoxCollider::SetSize(const Vec3& s) {
  size_ = {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
  ShapeChanged();
}

void BoxCollider::Describe(const Vec3& scale, ShapeDesc& out) const {
  out.kind = ShapeDesc::Kind::Box;
  Vec3 s = Scale(size_, scale);
  out.halfExtents = {std::max(std::fabs(s.x) * 0.5f, kMinSize), std::max(std::fabs(s.y) * 0.5f, kMinSize),
                     std::max(std::fabs(s.z) * 0.5f, kMinSize)};
}

void SphereCollider::SetRadius(float r) {
  radius_ = std::fabs(r);
  ShapeChanged();
}

void SphereCollider::Describe(const Vec3& scale, ShapeDesc& out) const {
  out.kind = ShapeDesc::Kind::Sphere;
  // A sphere cannot be stretched, so the largest scale counts: radius 0.5 at scale (1, 3, 2)
  // becomes 1.5.
  float s = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
  out.radius = std::max(radius_ * s, kMinSize);
}

void CapsuleCollider::SetRadius(float r) {
  radius_ = std::fabs(r);
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float h) {
  height_ = std::fabs(h);
  ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
  // The clamp keeps the value a valid index into Describe's three scales.
  direction_ = std::clamp(axis, 0, 2);
  ShapeChanged();
}

void CapsuleCollider::Describe(const Vec3& scale, ShapeDesc& out) const {
  out.kind = ShapeDesc::Kind::Capsule;
  out.axis = direction_;
  float s[3] = {std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
  float along = s[direction_];
  // The modulo picks the two other axes: for direction 1 these are 2 and 0.
  float across = std::max(s[(direction_ + 1) % 3], s[(direction_ + 2) % 3]);
  out.radius = std::max(radius_ * across, kMinSize);
  // The straight part without the caps: radius 0.5 and height 2 along y at scale (2, 3, 1) give
  // radius 1 and 6 - 2 = 4. A negative rest becomes 0, leaving a sphere.
  out.height = std::max(height_ * along - 2 * out.radius, 0.0f);
}

}  // namespace engine
