/*
 * Maps points between window coordinates and canvas pixels by way of output pixels, one function
 * undoing the other.
 */
#include "engine/window/letterbox.h"

#include <algorithm>

namespace engine {

Vec2 WindowToCanvas(Vec2 w, Vec2 windowSize, const CanvasPlacement& p) {
  // A 1280-wide window with 2560 output pixels gives 2; a window without width counts as 1.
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
