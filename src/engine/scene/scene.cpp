#include "engine/scene/scene.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "engine/core/log.h"
#include "engine/time/time.h"

namespace engine {

Scene::Scene(Engine* engine, Time& time) : engine_(engine), time_(time), scheduler_(time) {}

Scene::~Scene() { Clear(); }

std::map<std::string, Scene::Builder>& Scene::Builders() {
  static std::map<std::string, Builder> builders;
  return builders;
}
void Scene::RegisterBuilder(const std::string& name, Builder builder) { Builders()[name] = std::move(builder); }
bool Scene::HasBuilder(const std::string& name) { return Builders().count(name) > 0; }

GameObject* Scene::CreateObject(std::string name, Transform* parent) {
  objects_.push_back(std::make_unique<GameObject>(this, std::move(name)));
  GameObject* obj = objects_.back().get();
  if (parent) obj->transform().SetParent(parent, false);
  return obj;
}

void Scene::Destroy(GameObject* obj, float delay) {
  if (!obj || !obj->IsAlive()) return;
  pendingDestroy_.push_back({Ref<GameObject>(obj), {}, time_.time() + std::max(delay, 0.0f)});
}

void Scene::Destroy(Component* c, float delay) {
  if (!c || !c->IsAlive()) return;
  pendingDestroy_.push_back({{}, Ref<Component>(c), time_.time() + std::max(delay, 0.0f)});
}

void Scene::DontDestroyOnLoad(GameObject* obj) {
  if (!obj) return;
  obj->transform().SetParent(nullptr);
  obj->keepOnLoad_ = true;
}

GameObject* Scene::Find(std::string_view name) const {
  for (auto& o : objects_)
    if (!o->destroyRequested_ && o->activeInHierarchy() && o->name == name) return o.get();
  return nullptr;
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
  for (auto& o : objects_)
    if (!o->destroyRequested_ && o->activeInHierarchy() && o->tag == tag) return o.get();
  return nullptr;
}

std::vector<GameObject*> Scene::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (auto& o : objects_)
    if (!o->destroyRequested_ && o->activeInHierarchy() && o->tag == tag) out.push_back(o.get());
  return out;
}

std::vector<GameObject*> Scene::RootObjects() const {
  std::vector<GameObject*> out;
  for (auto& o : objects_)
    if (!o->destroyRequested_ && !o->transform().parent()) out.push_back(o.get());
  return out;
}

// --- lifecycle -------------------------------------------------------------------------------------

void Scene::Register(Component* c) {
  if (c->overrides_ & Component::kListBits) NoteCallbacks(c);
  if (construction_ > 0) {
    pendingCreate_.push_back(c);
    return;
  }
  if (c->owner_->activeInHierarchy()) Awaken(c);
}

void Scene::Awaken(Component* c) {
  if (c->created_ || construction_ > 0) return;
  c->created_ = true;
  Ref<Component> alive(c);
  c->OnCreate();
  if (alive && c->enabled_ && c->owner_->activeInHierarchy() && !c->destroyRequested_) SetLive(c, true);
}

void Scene::SetLive(Component* c, bool live) {
  if (live == c->live_) return;
  c->live_ = live;
  if (live) {
    if (!c->started_) pendingStart_.push_back(c);
    c->OnEnabled();
  } else {
    c->OnDisabled();
  }
}

void Scene::OnActiveChanged(GameObject* obj) {
  bool on = obj->activeInHierarchy_;
  auto& comps = obj->components_;
  for (size_t i = 0; i < comps.size(); ++i) {
    Component* c = comps[i].get();
    if (c->destroyRequested_) continue;
    if (on) {
      if (!c->created_)
        Awaken(c);
      else if (c->enabled_)
        SetLive(c, true);
    } else {
      scheduler_.StopAll(c);
      SetLive(c, false);
    }
  }
}

void Scene::BeginConstruction() { ++construction_; }

void Scene::EndConstruction() {
  if (construction_ == 0 || --construction_ > 0) return;
  auto pending = std::move(pendingCreate_);
  pendingCreate_.clear();
  std::vector<Ref<Component>> refs(pending.begin(), pending.end());
  for (auto& r : refs)
    if (r && r->owner_->activeInHierarchy()) Awaken(r.get());
}

void Scene::RebuildCallbackLists() {
  physicsStepList_.clear();
  frameList_.clear();
  afterFrameList_.clear();
  for (auto& o : objects_)
    for (auto& c : o->components_) {
      if (c->destroyRequested_) continue;
      if (c->overrides_ & Component::kPhysicsStepBit) physicsStepList_.push_back(c.get());
      if (c->overrides_ & Component::kFrameBit) frameList_.push_back(c.get());
      if (c->overrides_ & Component::kAfterFrameBit) afterFrameList_.push_back(c.get());
    }
  listsDirty_ = false;
  listsHoled_ = false;
}

void Scene::NoteCallbacks(Component* c) {
  // The newest object's newest component is where a rebuild would put it: last. (A walk in progress
  // passes over it, as it has not started.) Anything else waits for a rebuild.
  GameObject* o = c->owner_;
  if (listsDirty_ || objects_.empty() || objects_.back().get() != o || o->components_.back().get() != c) {
    listsDirty_ = true;
    return;
  }
  if (c->overrides_ & Component::kPhysicsStepBit) physicsStepList_.push_back(c);
  if (c->overrides_ & Component::kFrameBit) frameList_.push_back(c);
  if (c->overrides_ & Component::kAfterFrameBit) afterFrameList_.push_back(c);
}

void Scene::DropFromCallbackLists(Component* c) {
  if (!(c->overrides_ & Component::kListBits)) return;
  // Its place is emptied now (a walk in progress must not meet it) and closed up before the next walk.
  auto drop = [&](std::vector<Component*>& list, unsigned char bit) {
    if (!(c->overrides_ & bit)) return;
    auto it = std::find(list.begin(), list.end(), c);
    if (it == list.end()) return;
    *it = nullptr;
    listsHoled_ = true;
  };
  drop(physicsStepList_, Component::kPhysicsStepBit);
  drop(frameList_, Component::kFrameBit);
  drop(afterFrameList_, Component::kAfterFrameBit);
}

void Scene::CloseCallbackListHoles() {
  for (auto* list : {&physicsStepList_, &frameList_, &afterFrameList_})
    std::erase(*list, static_cast<Component*>(nullptr));
  listsHoled_ = false;
}

// Components created during the walk are not in the list: they have not started yet, so a walk of the
// objects themselves would not call them either.
template <class Fn>
void Scene::ForEachLive(std::vector<Component*>& list, Fn&& fn) {
  if (walking_ == 0) {
    if (listsDirty_)
      RebuildCallbackLists();
    else if (listsHoled_)
      CloseCallbackListHoles();
  }
  ++walking_;
  for (size_t i = 0; i < list.size(); ++i) {
    Component* c = list[i];
    if (c && c->live_ && c->started_ && c->owner_->activeInHierarchy_) fn(c);
  }
  --walking_;
}

void Scene::RunStarts() {
  while (!pendingStart_.empty()) {
    std::vector<Ref<Component>> batch;
    batch.swap(pendingStart_);
    for (auto& r : batch) {
      Component* c = r.get();
      if (!c || c->started_ || !c->live_) continue;
      c->started_ = true;
      c->OnStart();
    }
  }
}

void Scene::RunPhysicsStep() {
  RunStarts();
  ForEachLive(physicsStepList_, [](Component* c) { c->OnPhysicsStep(); });
}

void Scene::RunFrame() {
  RunStarts();
  ForEachLive(frameList_, [](Component* c) { c->OnFrame(); });
  scheduler_.RunFrame(time_.frameCount());
}

void Scene::RunAfterFrame() {
  ForEachLive(afterFrameList_, [](Component* c) { c->OnAfterFrame(); });
}

// --- destruction ------------------------------------------------------------------------------------

void Scene::DestroyNow(GameObject* root) {
  if (!root || !root->IsAlive() || root->destroyRequested_) return;
  std::vector<GameObject*> doomed;
  std::vector<GameObject*> stack{root};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    if (o->destroyRequested_) continue;
    o->destroyRequested_ = true;
    doomed.push_back(o);
    auto& ch = o->transform().children();
    for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back((*it)->gameObject());
  }
  // Index loops: a callback may still add components to a doomed object.
  for (GameObject* o : doomed)
    for (size_t j = 0; j < o->components_.size(); ++j) {
      Component* c = o->components_[j].get();
      scheduler_.StopAll(c);
      scheduler_.CancelInvoke(c, {});
      if (c->live_) {
        c->live_ = false;
        c->OnDisabled();
      }
    }
  for (GameObject* o : doomed)
    for (size_t j = 0; j < o->components_.size(); ++j) {
      Component* c = o->components_[j].get();
      c->destroyRequested_ = true;
      o->ForgetLookups();
      if (c->created_) c->OnDestroyed();
    }
  for (GameObject* o : doomed) {
    for (auto& c : o->components_) {
      DropFromCallbackLists(c.get());
      c->MarkDead();
    }
    o->MarkDead();
  }
  std::unordered_set<GameObject*> set(doomed.begin(), doomed.end());
  // The callbacks may have hung new objects under a doomed one: they go too.
  for (GameObject* o : doomed) {
    auto kids = o->transform().children();
    for (Transform* k : kids)
      if (!set.count(k->gameObject())) DestroyNow(k->gameObject());
  }
  // Each leaves its parent (a doomed one may have been moved under a live one), so no destructor walks
  // a freed parent and no live object keeps a freed child.
  for (GameObject* o : doomed) o->transform().DetachFromParent();
  // The end-of-frame pass removes its many objects from the list in one sweep when it is done.
  if (sweepLater_ > 0) {
    sweepPending_ = true;
    return;
  }
  std::vector<std::unique_ptr<GameObject>> dead;
  std::erase_if(objects_, [&](std::unique_ptr<GameObject>& o) {
    // The flag first: a hash lookup for each of hundreds of objects made every destroy costly. The set
    // still decides, since a destroy nested in this one's callbacks has doomed objects of its own.
    if (!o->destroyRequested_ || !set.count(o.get())) return false;
    dead.push_back(std::move(o));
    return true;
  });
  // dead goes out of scope here
}

void Scene::DestroyNow(Component* c) {
  if (!c || !c->IsAlive() || c->destroyRequested_) return;
  scheduler_.StopAll(c);
  scheduler_.CancelInvoke(c, {});
  if (c->live_) {
    c->live_ = false;
    c->OnDisabled();
  }
  c->destroyRequested_ = true;
  c->owner_->ForgetLookups();
  if (c->created_) c->OnDestroyed();
  c->MarkDead();
  DropFromCallbackLists(c);
  GameObject* owner = c->owner_;
  // No kept lookups while it goes: its type narrows as its destructors run.
  const bool tearingDown = owner->tearingDown_;
  owner->tearingDown_ = true;
  std::erase_if(owner->components_, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
  owner->tearingDown_ = tearingDown;
  owner->ForgetLookups();
}

void Scene::EndFrame() {
  // Destroys requested during OnDestroyed callbacks are handled in the same pass.
  ++sweepLater_;
  for (size_t i = 0; i < pendingDestroy_.size(); ++i) {
    if (pendingDestroy_[i].due > time_.time() + 1e-6) continue;
    PendingDestroy p = pendingDestroy_[i];
    pendingDestroy_[i].due = -1e300;  // consumed
    pendingDestroy_[i].obj.reset();
    pendingDestroy_[i].comp.reset();
    if (p.obj) DestroyNow(p.obj.get());
    if (p.comp) DestroyNow(p.comp.get());
  }
  std::erase_if(pendingDestroy_, [](const PendingDestroy& p) { return !p.obj && !p.comp; });
  --sweepLater_;
  if (sweepPending_) {
    sweepPending_ = false;
    // Every doomed object is dead by now; nothing else is between its destroy and this sweep.
    std::vector<std::unique_ptr<GameObject>> dead;
    std::erase_if(objects_, [&](std::unique_ptr<GameObject>& o) {
      if (!o->destroyRequested_) return false;
      dead.push_back(std::move(o));
      return true;
    });
  }
  inFrame_ = false;
  if (!loadRequest_.empty()) {
    std::string name = std::exchange(loadRequest_, {});
    PerformLoad(name);
  }
}

bool Scene::LoadScene(const std::string& name) {
  if (!HasBuilder(name)) {
    Log::Error("no scene named \"" + name + "\"");
    return false;
  }
  loadRequest_ = name;
  return true;
}

bool Scene::LoadSceneNow(const std::string& name) {
  if (!HasBuilder(name)) {
    Log::Error("no scene named \"" + name + "\"");
    return false;
  }
  if (inFrame_)
    loadRequest_ = name;
  else
    PerformLoad(name);
  return true;
}

void Scene::PerformLoad(const std::string& name) {
  for (GameObject* root : RootObjects())
    if (!root->keepOnLoad_) DestroyNow(root);
  std::erase_if(pendingDestroy_, [](const PendingDestroy& p) { return !p.obj && !p.comp; });
  name_ = name;
  Builder builder = Builders()[name];
  builder(*this);
  sceneLoaded(name_);
}

void Scene::Clear() {
  for (GameObject* root : RootObjects()) DestroyNow(root);
  objects_.clear();
  physicsStepList_.clear();
  frameList_.clear();
  afterFrameList_.clear();
  listsDirty_ = false;
  listsHoled_ = false;
  pendingDestroy_.clear();
  pendingStart_.clear();
  pendingCreate_.clear();
  scheduler_.Clear();
}

}  // namespace engine
