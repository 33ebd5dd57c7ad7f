#pragma once
// Building screens in code: a new child object with a widget of type T, its size, its anchor point in
// the parent's rectangle (also its pivot) and its position from there.
#include "engine/core/math.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace engine {

template <class T>
T* AddWidget(Scene& s, const char* name, GameObject* parent, float w, float h, Vec2 pos, Vec2 anchor = {0.5f, 0.5f}) {
  GameObject* o = s.CreateObject(name, parent ? &parent->transform() : nullptr);
  T* t = o->AddComponent<T>();
  t->width = w;
  t->height = h;
  t->SetAnchor(anchor);
  t->pivot = anchor;
  o->transform().SetLocalPosition({pos.x, pos.y, 0});
  return t;
}

}  // namespace engine
