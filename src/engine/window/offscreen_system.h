#pragma once
// Drawing without a window, for headless runs: the frame is drawn into an off-screen canvas only when
// something wants it (a screenshot at a frame, or every frame when asked), so plain headless runs pay
// nothing for drawing. The pixels are the same on every run.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/app/engine.h"
#include "engine/render/sdl_canvas.h"

namespace engine {

class OffscreenSystem : public EngineSystem {
 public:
  // Null (and an error line) when the canvas cannot be made.
  static OffscreenSystem* Install(Engine& engine, int width = 1920, int height = 1080);

  OffscreenCanvas& canvas() { return *canvas_; }
  // Writes a PNG of frame `frame` (counted as Time::frameCount; 0 means the first).
  void RequestScreenshot(std::string path, int64_t frame);
  bool screenshotTaken() const { return done_; }
  bool screenshotFailed() const { return failed_; }
  // Draws frame `frame` without writing it anywhere (so that what is measured when drawn, such as
  // text, is as a window would have it).
  void RequestDraw(int64_t frame) { drawFrame_ = std::max<int64_t>(frame, 1); }
  bool drawEveryFrame = false;
  int64_t framesDrawn() const { return drawn_; }

  void AfterFrame(Engine& engine) override;

 private:
  explicit OffscreenSystem(std::unique_ptr<OffscreenCanvas> c) : canvas_(std::move(c)) {}
  std::unique_ptr<OffscreenCanvas> canvas_;
  std::string path_;
  int64_t frame_ = -1;
  int64_t drawFrame_ = -1;
  bool done_ = false;
  bool failed_ = false;
  int64_t drawn_ = 0;
};

}  // namespace engine
