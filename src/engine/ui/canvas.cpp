#include "engine/ui/canvas.h"

#include <cmath>

#include "engine/app/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/ui/ui_system.h"

namespace engine {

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

void UIRoot::OnCreate() {
  if (Engine* e = scene().engine()) UIEventSystem::Install(*e);
}

std::vector<UIRoot*> UICamera::roots() const {
  if (UIRoot* r = GetComponentInParent<UIRoot>()) return {r};
  return gameObject()->GetComponentsInChildren<UIRoot>();
}

}  // namespace engine
