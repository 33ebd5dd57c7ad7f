#pragma once
// Place of a scene object in the transform tree. Rotation is a quaternion; scale composes per axis
// (a simplification that is exact for the uniform scales our templates use).
// The world pose is kept once computed, and recomputed from the parent's when this transform or one
// above it changed: the same arithmetic as walking the parents each time, so the same numbers.
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject* owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject* gameObject() const { return owner_; }

  // Local (relative to the parent).
  const Vec3& localPosition() const { return localPosition_; }
  const Quat& localRotation() const { return localRotation_; }
  const Vec3& localScale() const { return localScale_; }
  void SetLocalPosition(const Vec3& p);
  void SetLocalRotation(const Quat& q);
  void SetLocalScale(const Vec3& s);
  // Both at once: the subtree is marked once (the physics write-back moves every body every step).
  void SetLocalPositionAndRotation(const Vec3& p, const Quat& q);
  Vec3 localEulerAngles() const { return localRotation_.EulerAngles(); }
  void SetLocalEulerAngles(const Vec3& deg) { SetLocalRotation(Quat::Euler(deg)); }

  // World.
  Vec3 position() const { return World().worldPosition_; }
  Quat rotation() const { return World().worldRotation_; }
  Vec3 lossyScale() const { return World().worldScale_; }
  void SetPosition(const Vec3& p);
  void SetRotation(const Quat& q);
  void SetPositionAndRotation(const Vec3& p, const Quat& q);
  Vec3 eulerAngles() const { return rotation().EulerAngles(); }
  void SetEulerAngles(const Vec3& deg) { SetRotation(Quat::Euler(deg)); }
  void Translate(const Vec3& worldDelta) { SetPosition(position() + worldDelta); }

  Vec3 right() const { return rotation() * Vec3::Right(); }
  Vec3 up() const { return rotation() * Vec3::Up(); }
  Vec3 forward() const { return rotation() * Vec3::Forward(); }
  // Turns so that forward points at `target`.
  void LookAt(const Vec3& target, const Vec3& worldUp = Vec3::Up());

  Vec3 TransformPoint(const Vec3& local) const;
  Vec3 InverseTransformPoint(const Vec3& world) const;
  Vec3 TransformDirection(const Vec3& local) const { return rotation() * local; }
  Vec3 InverseTransformDirection(const Vec3& world) const { return rotation().Inverse() * world; }

  // Hierarchy. With worldPositionStays the world pose is kept, otherwise the local one.
  Transform* parent() const { return parent_; }
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  // Child by name, or a path of names separated by '/'. Inactive children are found too.
  Transform* Find(std::string_view path) const;
  Transform* root();
  bool IsChildOf(const Transform* other) const;  // true for itself too
  int depth() const;

  // Set on every change of the pose by code, on this transform and all below it; whoever reads it
  // (the physics sync) clears it.
  bool hasChanged = true;

 private:
  friend class GameObject;
  friend class Scene;
  void MarkChanged();
  // Only the kept world pose of this transform and those below it; hasChanged is left alone.
  void InvalidateWorld();
  void DetachFromParent();
  const Transform& World() const {
    if (worldDirty_) UpdateWorld();
    return *this;
  }
  void UpdateWorld() const;

  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vec3 localPosition_;
  Quat localRotation_;
  Vec3 localScale_{1, 1, 1};
  // The kept world pose. A dirty transform has only dirty ones below it, so marking may stop at one.
  mutable Vec3 worldPosition_;
  mutable Quat worldRotation_;
  mutable Vec3 worldScale_{1, 1, 1};
  mutable bool worldDirty_ = true;
};

}  // namespace engine
