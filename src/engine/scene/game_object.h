#pragma once
// A scene object: name, tag, layer, active flag, a transform and its components. Objects are created
// and owned by the Scene; hold them elsewhere as Ref<GameObject>.
#include <array>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/ref.h"
#include "engine/scene/component.h"
#include "engine/scene/transform.h"

namespace engine {

class Scene;

class GameObject : public Tracked {
 public:
  GameObject(Scene* scene, std::string name);
  ~GameObject() override;

  std::string name;
  std::string tag = "Untagged";
  bool CompareTag(std::string_view t) const { return tag == t; }

  int layer() const { return layer_; }
  void SetLayer(int layer);  // 0..31; others are ignored

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool on);
  // Calls OnMessage(method, text) on each of this object's components, in order.
  void SendMessage(const std::string& method, const std::string& text);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Scene& scene() const { return *scene_; }
  bool isDestroying() const { return destroyRequested_; }
  bool keptAcrossLoads() const { return keepOnLoad_; }

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c), OverriddenCallbacks<T>());
    return raw;
  }

  template <class T>
  T* GetComponent() const {
    // The last few answers are kept until the list of components changes: a type test of each
    // component costs much more than this, and some lookups run many times a frame.
    const void* key = &typeid(T);
    if (!tearingDown_)
      for (const Lookup& l : lookups_)
        if (l.key == key) return static_cast<T*>(l.found);
    T* found = nullptr;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyRequested_) {
        found = t;
        break;
      }
    if (!tearingDown_) {
      lookups_[nextLookup_] = {key, found};
      nextLookup_ = (nextLookup_ + 1) % kLookups;
    }
    return found;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyRequested_) out.push_back(t);
    return out;
  }
  // Depth first, this object included. Inactive objects are skipped unless asked for.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* ch : transform_.children())
      if (T* t = ch->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  // This object first, then each parent up to the root.
  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
      if (T* c = t->gameObject()->GetComponent<T>()) return c;
    return nullptr;
  }

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class Scene;
  friend class Transform;
  friend class Component;
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyRequested_) out.push_back(t);
    for (Transform* ch : transform_.children()) ch->gameObject()->CollectInChildren<T>(out, includeInactive);
  }
  // The class is known here, so whether it overrides a callback is known at compile time: a member
  // pointer to a callback it does not override still has Component's type. Anything unclear (a
  // hidden or overloaded name) counts as overridden.
  template <class T>
  static constexpr unsigned char OverriddenCallbacks() {
    using Callback = void (Component::*)();
    unsigned char bits = 0;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::OnPhysicsStep), Callback>; })
      bits |= Component::kPhysicsStepBit;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::OnFrame), Callback>; }) bits |= Component::kFrameBit;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::OnAfterFrame), Callback>; })
      bits |= Component::kAfterFrameBit;
    using ContactCallback = void (Component::*)(const Collision&);
    if constexpr (
        !requires { requires std::is_same_v<decltype(&T::OnContactBegin), ContactCallback>; } ||
        !requires { requires std::is_same_v<decltype(&T::OnContactStay), ContactCallback>; } ||
        !requires { requires std::is_same_v<decltype(&T::OnContactEnd), ContactCallback>; })
      bits |= Component::kContactBit;
    return bits;
  }
  void Attach(std::unique_ptr<Component> c, unsigned char overrides);
  // After any change to the components or to whether one is being destroyed.
  void ForgetLookups() const { lookups_ = {}; }
  void OnParentChanged();
  void RefreshActive(bool parentActive);

  struct Lookup {
    const void* key = nullptr;  // the type asked for
    void* found = nullptr;      // as that type
  };
  static constexpr size_t kLookups = 4;

  Scene* scene_;
  Transform transform_;
  // Before the components, so they outlive them; not used once the object is being torn down, when
  // components leave one by one.
  mutable std::array<Lookup, kLookups> lookups_{};
  mutable size_t nextLookup_ = 0;
  bool tearingDown_ = false;
  std::vector<std::unique_ptr<Component>> components_;
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroyRequested_ = false;
  bool keepOnLoad_ = false;
};

template <class T>
T* Component::GetComponent() const {
  return owner_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return owner_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
  return owner_->GetComponentInParent<T>();
}

}  // namespace engine
