#pragma once
// Screens are data: each one is a template under assets/ui/ (one file a screen, at the 1920x1080
// canvas). Code only builds the copy and wires its bindings, found by the path of object names below
// the screen's root ("box/Stay").
#include <string>

#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"

namespace engine {
class Scene;
class Template;
class UIButton;
}  // namespace engine

namespace ui {

// Builds assets/ui/<name>.json under `parent`; nullptr (with an error line) when the layout is missing
// or broken, so a screen without its file is left out instead of half built.
engine::GameObject* LoadScreen(engine::Scene& s, const std::string& name, engine::GameObject* parent);

// The object at `path` below `root`; nullptr with one error line naming the screen and the path.
engine::GameObject* BindObject(engine::GameObject* root, const std::string& path);

// Reports a binding whose object lacks the component asked for.
void BindMissing(engine::GameObject* root, const std::string& path);

template <class T>
T* Bind(engine::GameObject* root, const std::string& path) {
  engine::GameObject* o = BindObject(root, path);
  T* c = o ? o->GetComponent<T>() : nullptr;
  if (o && !c) BindMissing(root, path);
  return c;
}

// The button at `path` (on the object or its first child that has one); nullptr when absent.
engine::UIButton* BindButton(engine::GameObject* root, const std::string& path);

// A copy of a part (a row, a cell) under `parent`, named for its index; the parent's grid places it.
engine::GameObject* PlaceCopy(engine::Scene& s, const engine::Template& t, engine::GameObject* parent,
                              const std::string& name);

}  // namespace ui
