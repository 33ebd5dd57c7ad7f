#include "engine/window/letterbox.h"

#include <algorithm>

namespace engine {

CanvasPlacement FitCanvas(int outputW, int outputH, Vec2 canvas) {
  CanvasPlacement p;
  p.outputW = outputW;
  p.outputH = outputH;
  if (outputW <= 0 || outputH <= 0 || canvas.x <= 0 || canvas.y <= 0) {
    p.scale = 1;
    return p;
  }
  p.scale = std::min(outputW / canvas.x, outputH / canvas.y);
  p.x = (outputW - canvas.x * p.scale) * 0.5f;
  p.y = (outputH - canvas.y * p.scale) * 0.5f;
  return p;
}

Vec2 WindowToCanvas(Vec2 w, Vec2 windowSize, const CanvasPlacement& p) {
  float dx = windowSize.x > 0 ? p.outputW / windowSize.x : 1;
  float dy = windowSize.y > 0 ? p.outputH / windowSize.y : 1;
  return {(w.x * dx - p.x) / p.scale, (w.y * dy - p.y) / p.scale};
}

Vec2 CanvasToWindow(Vec2 c, Vec2 windowSize, const CanvasPlacement& p) {
  float dx = windowSize.x > 0 ? p.outputW / windowSize.x : 1;
  float dy = windowSize.y > 0 ? p.outputH / windowSize.y : 1;
  return {(p.x + c.x * p.scale) / dx, (p.y + c.y * p.scale) / dy};
}

}  // namespace engine
