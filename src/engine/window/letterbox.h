#pragma once
// Fitting the fixed canvas (1920×1080) into a window of any shape: as large as fits, centred, with bars
// on the sides that are left over. Window points and output pixels differ on high-density screens.
#include "engine/core/math.h"
#include "engine/render/sdl_canvas.h"

namespace engine {

// FitCanvas (sdl_canvas.h) places the canvas in an output.

// A point in window coordinates (what mouse events carry) to canvas pixels. Points over the bars land
// outside 0..canvas.
Vec2 WindowToCanvas(Vec2 windowPoint, Vec2 windowSize, const CanvasPlacement& placement);
Vec2 CanvasToWindow(Vec2 canvasPoint, Vec2 windowSize, const CanvasPlacement& placement);

}  // namespace engine
