/*
 * Turns a named JSON layout into live objects and finds the parts that code needs in it.
 * LoadScreen comes first and gives the root; the binding functions then search below that root by
 * path. A failed lookup logs an error and gives null, so callers have to expect null from each of
 * them.
 */
#include "ui/screen_layout.h"

#include "engine/core/log.h"
#include "engine/scene/template.h"
#include "engine/ui/button.h"

namespace ui {

using engine::GameObject;

engine::GameObject* LoadScreen(engine::Scene& s, const std::string& name, engine::GameObject* parent) {
  std::optional<engine::Template> t = engine::Template::Load("ui/" + name + ".json");
  if (!t || !t->valid()) {
    engine::Log::Error("screen " + name + ": no layout at ui/" + name + ".json");
    return nullptr;
  }
  GameObject* root = t->Instantiate(s, {}, engine::Quat::Identity(), parent ? &parent->transform() : nullptr);
  // Instantiate places a copy in the world; a screen keeps its place in its parent's frame.
  if (root && parent) {
    // Without a three-element position the screen sits at its parent's origin. An element that is
    // not a number counts as 0, so [10, "x", 5] gives (10, 0, 5).
    engine::Vec3 local{};
    if (const auto& p = t->data().find("position"); p != t->data().end() && p->is_array() && p->size() == 3)
      local = {(*p)[0].is_number() ? (*p)[0].get<float>() : 0.0f, (*p)[1].is_number() ? (*p)[1].get<float>() : 0.0f,
               (*p)[2].is_number() ? (*p)[2].get<float>() : 0.0f};
    root->transform().SetLocalPosition(local);
  }
  return root;
}

void BindMissing(engine::GameObject* root, const std::string& path) {
  engine::Log::Error("screen " + (root ? root->name : std::string("?")) + ": \"" + path +
                     "\" lacks the part the code binds to");
}

engine::GameObject* BindObject(engine::GameObject* root, const std::string& path) {
  // An empty path means the root itself.
  engine::Transform* t = root ? (path.empty() ? &root->transform() : root->transform().Find(path)) : nullptr;
  if (!t) {
    engine::Log::Error("screen " + (root ? root->name : std::string("?")) + ": no \"" + path + "\" in its layout");
    return nullptr;
  }
  return t->gameObject();
}

engine::UIButton* BindButton(engine::GameObject* root, const std::string& path) {
  GameObject* o = BindObject(root, path);
  if (!o) return nullptr;
  auto* b = o->GetComponent<engine::UIButton>();
  // The object's own button wins over one further down. An object that was not found has already
  // been reported by BindObject, so only a missing button is reported here.
  if (!b) b = o->GetComponentInChildren<engine::UIButton>(true);
  if (!b) BindMissing(root, path);
  return b;
}

GameObject* PlaceCopy(engine::Scene& s, const engine::Template& t, GameObject* parent, const std::string& name) {
  // Unlike LoadScreen, this needs a parent that is not null.
  GameObject* o = t.Instantiate(s, {}, engine::Quat::Identity(), &parent->transform());
  if (!o) return nullptr;
  o->name = name;
  o->transform().SetLocalPosition({});
  return o;
}

}  // namespace ui
