#pragma once
// Base of every behaviour attached to a scene object.
//
// Lifecycle, in the order the engine calls it:
//   OnCreate      once, when the component is added (for a template copy: after the whole copy is built
//                 and wired). Deferred until the object is first active in the hierarchy.
//   OnEnabled     after OnCreate, and whenever the component becomes enabled and its object active.
//   OnStart       once, before the component's first physics step or frame callback.
//   OnPhysicsStep every fixed physics step, before the physics world steps.
//   OnContactBegin/Stay/End  after a physics step, for contacts of this object's colliders (or of the
//                 colliders of the rigid body it carries).
//   OnFrame       every frame, after the physics steps that were due.
//   (delayed calls and timed routines run here)
//   OnAfterFrame  every frame, after every OnFrame and routine.
//   OnDisabled    when the component is disabled, its object deactivated, or before it is destroyed.
//   OnDestroyed   once, at the end of the frame in which it was destroyed.
// Only active objects' enabled components get the per-step and per-frame callbacks.
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/ref.h"
#include "engine/scene/routine.h"

namespace engine {

class GameObject;
class Transform;
class Scene;
class Collision;

class Component : public Tracked {
 public:
  Component() = default;
  ~Component() override = default;

  GameObject* gameObject() const { return owner_; }
  Transform& transform() const;
  Scene& scene() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  bool isActiveAndEnabled() const;

  // Component lookups on the same object and its relatives.
  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

  // Timed routines: run on the main thread, owned by this component; they end when stopped, or when
  // the object is destroyed or deactivated.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle& handle) { handle.Stop(); }
  void StopAllRoutines();

  // Delayed calls by name, on game time. Stopping routines does not cancel them; destroying the
  // component does.
  void Invoke(std::string name, float delaySeconds, std::function<void()> fn);
  void CancelInvoke(std::string_view name);
  void CancelAllInvokes();
  bool IsInvoking(std::string_view name) const;

  // Whether its class overrides any of the contact callbacks: contacts go to no other component.
  bool hearsContacts() const { return (overrides_ & kContactBit) != 0; }

  // Callbacks (see above).
  virtual void OnCreate() {}
  virtual void OnEnabled() {}
  virtual void OnStart() {}
  virtual void OnPhysicsStep() {}
  virtual void OnFrame() {}
  virtual void OnAfterFrame() {}
  virtual void OnDisabled() {}
  virtual void OnDestroyed() {}
  virtual void OnContactBegin(const Collision&) {}
  virtual void OnContactStay(const Collision&) {}
  virtual void OnContactEnd(const Collision&) {}
  // A message sent to the object by name (from the platform side, or SendMessage).
  virtual void OnMessage(const std::string& method, const std::string& text) {}
  // The object's layer changed (physics refreshes its filters here).
  virtual void OnLayerChanged() {}

 private:
  friend class GameObject;
  friend class Scene;
  GameObject* owner_ = nullptr;
  // Which of the per-step, per-frame and contact callbacks the component's class overrides; the scene
  // and the physics call only those.
  enum : unsigned char { kPhysicsStepBit = 1, kFrameBit = 2, kAfterFrameBit = 4, kContactBit = 8 };
  static constexpr unsigned char kListBits = kPhysicsStepBit | kFrameBit | kAfterFrameBit;
  unsigned char overrides_ = 0;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool live_ = false;  // OnEnabled has run without a matching OnDisabled
  bool destroyRequested_ = false;
};

}  // namespace engine
