/*
 * Forwards a component's requests to its owner's scene and scheduler, keyed by the component
 * itself. They go through owner_, which GameObject::Attach sets only after construction, so a
 * component's constructor must not use them.
 */
#include "engine/scene/component.h"

#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace engine {

Transform& Component::transform() const { return owner_->transform(); }
Scene& Component::scene() const { return owner_->scene(); }

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // Before OnCreate only the flag is stored; Scene::Awaken reads it once OnCreate has run.
  if (created_ && owner_->activeInHierarchy() && !destroyRequested_) owner_->scene().SetLive(this, on);
}

bool Component::isActiveAndEnabled() const { return enabled_ && owner_->activeInHierarchy(); }

RoutineHandle Component::StartRoutine(Routine routine) {
  // The body never runs: a Routine starts suspended, and its destructor frees the coroutine.
  if (!owner_->activeInHierarchy() || destroyRequested_) return {};  // dropped, as on an inactive object
  return scene().scheduler().Start(this, std::move(routine));
}

void Component::StopAllRoutines() { scene().scheduler().StopAll(this); }

void Component::Invoke(std::string name, float delaySeconds, std::function<void()> fn) {
  scene().scheduler().Invoke(this, std::move(name), delaySeconds, std::move(fn));
}
void Component::CancelInvoke(std::string_view name) {
  // An empty name is what CancelAllInvokes passes to cancel everything, so it must not get through
  // here.
  if (name.empty()) return;
  scene().scheduler().CancelInvoke(this, name);
}
void Component::CancelAllInvokes() { scene().scheduler().CancelInvoke(this, {}); }
bool Component::IsInvoking(std::string_view name) const { return scene().scheduler().IsInvoking(this, name); }

}  // namespace engine
