/*
 * Keeps activeInHierarchy_ equal to the object's own flag combined with its parent's, pushing
 * changes down the tree and telling the scene, and hands new components to the scene.
 */
#include "engine/scene/game_object.h"

#include "engine/scene/scene.h"

namespace engine {

GameObject::GameObject(Scene* scene, std::string n) : name(std::move(n)), scene_(scene), transform_(this) {}

// Set before the members go, so a GetComponent during their destruction bypasses the kept lookups.
GameObject::~GameObject() { tearingDown_ = true; }

void GameObject::SetLayer(int layer) {
  if (layer < 0 || layer > 31 || layer == layer_) return;
  layer_ = layer;
  for (size_t i = 0; i < components_.size(); ++i) components_[i]->OnLayerChanged();
}

void GameObject::SendMessage(const std::string& method, const std::string& text) {
  // A handler may add components; walk by index over the ones there now.
  const size_t n = components_.size();
  for (size_t i = 0; i < n && i < components_.size(); ++i) components_[i]->OnMessage(method, text);
}

void GameObject::SetActive(bool on) {
  if (activeSelf_ == on) return;
  activeSelf_ = on;
  Transform* p = transform_.parent();
  // A root counts as having an active parent.
  RefreshActive(p ? p->gameObject()->activeInHierarchy_ : true);
}

void GameObject::OnParentChanged() {
  Transform* p = transform_.parent();
  RefreshActive(p ? p->gameObject()->activeInHierarchy_ : true);
}

void GameObject::RefreshActive(bool parentActive) {
  bool now = parentActive && activeSelf_;
  // An unchanged object shields its subtree: with activeSelf_ false, a parent turning active gives
  // true && false, still false, so the walk stops here.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  scene_->OnActiveChanged(this);
  // Children may be reparented or destroyed by the callbacks: walk a copy.
  auto children = transform_.children();
  for (Transform* c : children) c->gameObject()->RefreshActive(now);
}

void GameObject::Attach(std::unique_ptr<Component> c, unsigned char overrides) {
  Component* raw = c.get();
  raw->owner_ = this;
  raw->overrides_ = overrides;
  components_.push_back(std::move(c));
  // A kept nullptr for this type would otherwise hide the new component.
  ForgetLookups();
  // Comes last, since it may run OnCreate and OnEnabled at once, and these need the owner and list
  // in place.
  scene_->Register(raw);
}

}  // namespace engine
