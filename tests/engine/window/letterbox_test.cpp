// Fitting the 1920×1080 canvas into windows of other shapes and densities, and mapping pointer
// positions back.
#include <gtest/gtest.h>

#include "engine/window/letterbox.h"

using namespace engine;

namespace {

struct Case {
  int outW, outH;  // output pixels
  Vec2 window;     // window points (smaller on a high-density screen)
  float scale, x, y;
};

TEST(Letterbox, FitsCentresAndMapsPointsBack) {
  const std::vector<Case> cases = {
      {1920, 1080, {1920, 1080}, 1, 0, 0},
      {1280, 720, {1280, 720}, 2 / 3.0f, 0, 0},
      {1920, 1200, {1920, 1200}, 1, 0, 60},   // taller: bars top and bottom
      {2560, 1080, {2560, 1080}, 1, 320, 0},  // wider: bars left and right
      {800, 800, {800, 800}, 800 / 1920.0f, 0, (800 - 1080 * 800 / 1920.0f) / 2},
      {2560, 1440, {1280, 720}, 4 / 3.0f, 0, 0},  // high density: twice the pixels of the points
  };
  for (const Case& c : cases) {
    CanvasPlacement p = FitCanvas(c.outW, c.outH);
    EXPECT_NEAR(p.scale, c.scale, 1e-5) << c.outW << "x" << c.outH;
    EXPECT_NEAR(p.x, c.x, 1e-3) << c.outW << "x" << c.outH;
    EXPECT_NEAR(p.y, c.y, 1e-3) << c.outW << "x" << c.outH;
    for (Vec2 canvasPoint : {Vec2{0, 0}, Vec2{960, 540}, Vec2{1919, 1079}, Vec2{100, 900}}) {
      Vec2 w = CanvasToWindow(canvasPoint, c.window, p);
      Vec2 back = WindowToCanvas(w, c.window, p);
      EXPECT_NEAR(back.x, canvasPoint.x, 1e-2);
      EXPECT_NEAR(back.y, canvasPoint.y, 1e-2);
    }
    // The window's middle is the canvas's middle.
    Vec2 mid = WindowToCanvas({c.window.x / 2, c.window.y / 2}, c.window, p);
    EXPECT_NEAR(mid.x, 960, 1e-2);
    EXPECT_NEAR(mid.y, 540, 1e-2);
  }
  // A click on a bar lands outside the canvas.
  CanvasPlacement wide = FitCanvas(2560, 1080);
  EXPECT_LT(WindowToCanvas({100, 500}, {2560, 1080}, wide).x, 0);
  // A window shrunk to nothing does not divide by zero.
  CanvasPlacement none = FitCanvas(0, 0);
  EXPECT_EQ(none.scale, 1);
}

}  // namespace
