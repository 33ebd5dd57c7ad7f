#pragma once
// The scene: owns every scene object, runs their callbacks in the engine's order, destroys objects at
// the end of the frame, and loads scenes by name (objects marked to survive are kept).
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/event.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scheduler.h"

namespace engine {

class Engine;
class Time;

class Scene {
 public:
  Scene(Engine* engine, Time& time);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  Engine* engine() const { return engine_; }
  const std::string& name() const { return name_; }
  Scheduler& scheduler() { return scheduler_; }

  GameObject* CreateObject(std::string name, Transform* parent = nullptr);
  // Destroyed at the end of the frame, or once `delay` game seconds have passed. Children go too.
  void Destroy(GameObject* obj, float delay = 0);
  void Destroy(Component* c, float delay = 0);
  void DontDestroyOnLoad(GameObject* obj);

  // Active objects only, like a search of what is on screen.
  GameObject* Find(std::string_view name) const;
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (auto& o : objects_) {
      if (o->destroyRequested_ || (!includeInactive && !o->activeInHierarchy())) continue;
      if (T* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (auto& o : objects_) {
      if (o->destroyRequested_ || (!includeInactive && !o->activeInHierarchy())) continue;
      for (T* t : o->GetComponents<T>()) out.push_back(t);
    }
    return out;
  }
  std::vector<GameObject*> RootObjects() const;

  // State of one kind kept by this scene instead of by the process: lists of live components, a
  // service's records. Made on first use, kept across scene loads and freed after every object, so
  // two engines in one process never share one.
  template <class T>
  T& Registry() const {
    std::shared_ptr<void>& slot = registries_[std::type_index(typeid(T))];
    if (!slot) slot = std::make_shared<T>();
    return *static_cast<T*>(slot.get());
  }
  size_t objectCount() const { return objects_.size(); }

  // Scene building by name. LoadScene takes effect at the end of the current frame (or at once when
  // called outside a frame).
  using Builder = std::function<void(Scene&)>;
  static void RegisterBuilder(const std::string& name, Builder builder);
  static bool HasBuilder(const std::string& name);
  bool LoadScene(const std::string& name);
  // At once outside a frame; inside one (from a callback) it waits for the frame's end like LoadScene,
  // since the frame is still walking the objects a load would free.
  bool LoadSceneNow(const std::string& name);
  // Raised with the scene's name once a load has built it (objects kept across loads hear it).
  Event<const std::string&> sceneLoaded;

  // Template copies build their objects inside a construction: OnCreate of the new components waits
  // until the whole copy exists and is wired.
  void BeginConstruction();
  void EndConstruction();

  // Frame phases, called by the engine in this order.
  void BeginFrame() { inFrame_ = true; }
  void RunStarts();
  void RunPhysicsStep();
  void RunFrame();
  void RunAfterFrame();
  void EndFrame();  // destroys what is due, then performs a requested scene load

  // Destroys every object now (end of the scene).
  void Clear();

 private:
  friend class GameObject;
  friend class Component;
  void Register(Component* c);
  void Awaken(Component* c);
  void SetLive(Component* c, bool live);
  void OnActiveChanged(GameObject* obj);
  void DestroyNow(GameObject* obj);
  void DestroyNow(Component* c);
  void PerformLoad(const std::string& name);
  // Calls fn on the live, started components of a callback list, in object and component order.
  template <class Fn>
  void ForEachLive(std::vector<Component*>& list, Fn&& fn);
  void RebuildCallbackLists();
  // A component with callbacks joins the lists (at once where it goes last, else at the next rebuild).
  void NoteCallbacks(Component* c);
  // A component leaves the lists: its entries are emptied at once.
  void DropFromCallbackLists(Component* c);
  void CloseCallbackListHoles();

  static std::map<std::string, Builder>& Builders();

  Engine* engine_;
  Time& time_;
  Scheduler scheduler_;
  std::string name_;
  // Before objects_: components still reach their registries while they are destroyed.
  mutable std::unordered_map<std::type_index, std::shared_ptr<void>> registries_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  int sweepLater_ = 0;                     // inside the end-of-frame destroy pass
  bool sweepPending_ = false;              // destroyed objects wait in objects_ for that pass's sweep
  std::vector<Component*> pendingCreate_;  // added during a construction
  std::vector<Ref<Component>> pendingStart_;
  struct PendingDestroy {
    Ref<GameObject> obj;
    Ref<Component> comp;
    double due;
  };
  std::vector<PendingDestroy> pendingDestroy_;
  // The components whose class overrides each per-step or per-frame callback, in the order a walk of
  // every object and component would meet them; rebuilt when a component comes or goes.
  std::vector<Component*> physicsStepList_, frameList_, afterFrameList_;
  bool listsDirty_ = false;
  bool listsHoled_ = false;  // emptied entries wait to be closed up
  int walking_ = 0;          // callback lists being walked
  int construction_ = 0;
  bool inFrame_ = false;
  std::string loadRequest_;
};

}  // namespace engine
