/*
 * Stores poses as local values and derives the world values on demand. Setters write local fields
 * and mark the subtree; the next world read climbs to the nearest up-to-date ancestor and computes
 * back down. World-space setters convert through the parent first, so they too end as local
 * values. Each link is held twice, as a parent pointer and as an entry in the parent's child list,
 * and both must change together.
 */
#include "engine/scene/transform.h"

#include <algorithm>

#include "engine/scene/game_object.h"

namespace engine {

void Transform::MarkChanged() {
  hasChanged = true;
  worldDirty_ = true;
  // Unlike InvalidateWorld, this cannot stop at a dirty child, whose hasChanged may have been
  // cleared while its world pose stayed dirty.
  for (Transform* c : children_) c->MarkChanged();
}

void Transform::InvalidateWorld() {
  if (worldDirty_) return;
  worldDirty_ = true;
  for (Transform* c : children_) c->InvalidateWorld();
}

void Transform::UpdateWorld() const {
  if (parent_) {
    // World() refreshes the parent first, so a clean transform has no dirty ancestor, which
    // InvalidateWorld's early stop relies on. With an unrotated parent at x = 10 and scale 2,
    // local x = 3 gives world x = 16.
    const Transform& p = parent_->World();
    worldPosition_ = p.worldPosition_ + p.worldRotation_ * Scale(p.worldScale_, localPosition_);
    worldRotation_ = p.worldRotation_ * localRotation_;
    worldScale_ = Scale(p.worldScale_, localScale_);
  } else {
    worldPosition_ = localPosition_;
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
  }
  worldDirty_ = false;
}

void Transform::SetLocalPosition(const Vec3& p) {
  localPosition_ = p;
  MarkChanged();
}
void Transform::SetLocalRotation(const Quat& q) {
  localRotation_ = q.Normalized();
  MarkChanged();
}
void Transform::SetLocalScale(const Vec3& s) {
  localScale_ = s;
  MarkChanged();
}
void Transform::SetLocalPositionAndRotation(const Vec3& p, const Quat& q) {
  localPosition_ = p;
  localRotation_ = q.Normalized();
  MarkChanged();
}

Vec3 Transform::TransformPoint(const Vec3& local) const {
  const Transform& w = World();
  return w.worldPosition_ + w.worldRotation_ * Scale(w.worldScale_, local);
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
  const Transform& w = World();
  const Vec3& s = w.worldScale_;
  Vec3 v = w.worldRotation_.Inverse() * (world - w.worldPosition_);
  // A zero scale flattens its axis, so the local value cannot be recovered and becomes 0.
  auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
  return {div(v.x, s.x), div(v.y, s.y), div(v.z, s.z)};
}

void Transform::SetPosition(const Vec3& p) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  MarkChanged();
}
void Transform::SetRotation(const Quat& q) {
  // World rotation is parent times local, so the parent's inverse must stand on the left.
  localRotation_ = (parent_ ? parent_->rotation().Inverse() * q : q).Normalized();
  MarkChanged();
}
void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
  if (parent_) {
    localPosition_ = parent_->InverseTransformPoint(p);
    localRotation_ = (parent_->rotation().Inverse() * q).Normalized();
  } else {
    localPosition_ = p;
    localRotation_ = q.Normalized();
  }
  MarkChanged();
}

void Transform::LookAt(const Vec3& target, const Vec3& worldUp) {
  Vec3 d = target - position();
  if (d.SqrLength() < 1e-12f) return;
  SetRotation(Quat::LookRotation(d, worldUp));
}

void Transform::DetachFromParent() {
  if (!parent_) return;
  auto& sib = parent_->children_;
  sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  parent_ = nullptr;
  InvalidateWorld();
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  if (newParent && newParent->IsChildOf(this)) return;  // would make a cycle
  // Read before detaching, since afterwards the world pose would be derived without the old
  // parent.
  Vec3 wp = position();
  Quat wr = rotation();
  Vec3 ws = lossyScale();
  DetachFromParent();
  parent_ = newParent;
  if (parent_) parent_->children_.push_back(this);
  if (worldPositionStays) {
    Vec3 ps = parent_ ? parent_->lossyScale() : Vec3::One();
    // World scale 6 under parent scale 2 becomes local 3; under a zero parent scale the world
    // value is taken unchanged.
    auto div = [](float a, float b) { return b != 0 ? a / b : a; };
    localScale_ = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
    SetPositionAndRotation(wp, wr);
  } else {
    MarkChanged();
  }
  owner_->OnParentChanged();
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[index];
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto& sib = parent_->children_;
  return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& sib = parent_->children_;
  sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  // Clamped against the list without this transform, so the index is its final place: moving A to
  // 2 in A, B, C gives B, C, A.
  index = std::clamp(index, 0, static_cast<int>(sib.size()));
  sib.insert(sib.begin() + index, this);
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view name = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    const Transform* next = nullptr;
    // The first child with the name wins and there is no backtracking: if two are called "a",
    // "a/b" looks only under the first. An empty path returns this transform.
    for (Transform* c : cur->children_)
      if (c->owner_->name == name) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
  }
  return const_cast<Transform*>(cur);
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == other) return true;
  return false;
}

int Transform::depth() const {
  int d = 0;
  for (const Transform* t = parent_; t; t = t->parent_) ++d;
  return d;
}

}  // namespace engine
