#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/app/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {

// Live canvases and cameras of every scene; kept so that each frame's walks need not search the
// whole scene for them.
template <class T>
std::vector<T*>& LiveList() {
  static std::vector<T*> list;
  return list;
}

template <class T>
std::vector<T*> LiveIn(const Scene& scene) {
  std::vector<T*> out;
  for (T* t : LiveList<T>())
    if (&t->scene() == &scene && !t->gameObject()->isDestroying()) out.push_back(t);
  return out;
}

}  // namespace

float UIRoot::ScaleFor(Vec2 screen, Vec2 reference, float match) {
  if (!(screen.x > 0 && screen.y > 0 && reference.x > 0 && reference.y > 0)) return 1;
  float m = std::isfinite(match) ? Clamp01(match) : 0.0f;
  float lw = std::log2(screen.x / reference.x);
  float lh = std::log2(screen.y / reference.y);
  return std::exp2(LerpF(lw, lh, m));
}

Vec2 UIRoot::canvasSize() const {
  float s = scaleFactor();
  return {screenSize.x / s, screenSize.y / s};
}

std::vector<UIRoot*> UIRoot::Live(const Scene& scene) { return LiveIn<UIRoot>(scene); }
void UIRoot::OnEnabled() { LiveList<UIRoot>().push_back(this); }
void UIRoot::OnDisabled() { std::erase(LiveList<UIRoot>(), this); }

std::vector<UICamera*> UICamera::Live(const Scene& scene) { return LiveIn<UICamera>(scene); }
void UICamera::OnEnabled() { LiveList<UICamera>().push_back(this); }
void UICamera::OnDisabled() { std::erase(LiveList<UICamera>(), this); }

void UIRoot::OnCreate() {
  if (Engine* e = scene().engine()) UIEventSystem::Install(*e);
}

std::vector<UIRoot*> UICamera::roots() const {
  if (UIRoot* r = GetComponentInParent<UIRoot>()) return {r};
  return gameObject()->GetComponentsInChildren<UIRoot>();
}

}  // namespace engine
