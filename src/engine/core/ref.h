#pragma once
// Weak handles to scene objects and components. A Ref turns false the moment its target is destroyed,
// so code that holds on to another object tests `if (ref)` instead of trusting a dangling pointer.
#include <memory>

namespace engine {

// Shared between an object and every handle to it; flipped once when the object dies.
struct Lifetime {
  bool alive = true;
};

// Anything a Ref can point at carries one of these.
class Tracked {
 public:
  Tracked() : lifetime_(std::make_shared<Lifetime>()) {}
  Tracked(const Tracked&) = delete;
  Tracked& operator=(const Tracked&) = delete;
  virtual ~Tracked() { lifetime_->alive = false; }

  bool IsAlive() const { return lifetime_->alive; }
  const std::shared_ptr<Lifetime>& lifetime() const { return lifetime_; }

  // Called by the scene when it destroys the object; handles turn false from here on.
  void MarkDead() { lifetime_->alive = false; }

 private:
  std::shared_ptr<Lifetime> lifetime_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : ptr_(p), life_(p ? p->lifetime() : nullptr) {}
  template <class U>
  Ref(const Ref<U>& o) : ptr_(o.raw()), life_(o.life()) {}

  T* get() const { return (life_ && life_->alive) ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  void reset() {
    ptr_ = nullptr;
    life_.reset();
  }

  // For conversions between Ref types; not for general use.
  T* raw() const { return ptr_; }
  const std::shared_ptr<Lifetime>& life() const { return life_; }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<Lifetime> life_;
};

// Dynamic cast between handle types; empty when the target is dead or of another type.
template <class To, class From>
Ref<To> RefCast(const Ref<From>& r) {
  return Ref<To>(dynamic_cast<To*>(r.get()));
}

}  // namespace engine
