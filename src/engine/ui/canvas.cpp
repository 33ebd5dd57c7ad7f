/*
 * Keeps per-scene lists of enabled canvases and cameras, and computes the canvas scale. Components
 * add themselves to their scene's list when enabled and leave it when disabled; Live() reads that
 * list. Creating a canvas also connects UI input when the scene has an engine.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/app/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {

// The live canvases and cameras of one scene, kept so that each frame's walks need not search the
// whole scene for them.
template <class T>
struct LiveList {
  std::vector<T*> items;
};

template <class T>
std::vector<T*> LiveIn(const Scene& scene) {
  // A fresh vector, so callers can switch canvases or cameras on and off while walking the result.
  // Objects already being destroyed are left out.
  std::vector<T*> out;
  for (T* t : scene.Registry<LiveList<T>>().items)
    if (!t->gameObject()->isDestroying()) out.push_back(t);
  return out;
}

template <class T>
void SetListed(T* t, bool listed) {
  auto& items = t->scene().template Registry<LiveList<T>>().items;
  if (listed)
    items.push_back(t);
  else
    std::erase(items, t);
}

}  // namespace

float UIRoot::ScaleFor(Vec2 screen, Vec2 reference, float match) {
  // Written as a negated test so that NaN sizes, which fail every comparison, also give scale 1.
  if (!(screen.x > 0 && screen.y > 0 && reference.x > 0 && reference.y > 0)) return 1;
  float m = std::isfinite(match) ? Clamp01(match) : 0.0f;
  float lw = std::log2(screen.x / reference.x);
  float lh = std::log2(screen.y / reference.y);
  // A 3840×1080 screen against 1920×1080 gives logs 1 and 0; match 0.5 yields 2^0.5, about 1.41.
  return std::exp2(LerpF(lw, lh, m));
}

Vec2 UIRoot::canvasSize() const {
  float s = scaleFactor();
  return {screenSize.x / s, screenSize.y / s};
}

std::vector<UIRoot*> UIRoot::Live(const Scene& scene) { return LiveIn<UIRoot>(scene); }
void UIRoot::OnEnabled() { SetListed(this, true); }
void UIRoot::OnDisabled() { SetListed(this, false); }

std::vector<UICamera*> UICamera::Live(const Scene& scene) { return LiveIn<UICamera>(scene); }
void UICamera::OnEnabled() { SetListed(this, true); }
void UICamera::OnDisabled() { SetListed(this, false); }

void UIRoot::OnCreate() {
  if (Engine* e = scene().engine()) UIEventSystem::Install(*e);
}

std::vector<UIRoot*> UICamera::roots() const {
  if (UIRoot* r = GetComponentInParent<UIRoot>()) return {r};
  return gameObject()->GetComponentsInChildren<UIRoot>();
}

}  // namespace engine
