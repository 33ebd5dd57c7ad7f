/*
 * Decides after each engine frame whether to draw it, and saves a requested picture between
 * drawing and EndFrame.
 */
#include "engine/window/offscreen_system.h"

#include <algorithm>

#include "engine/window/frame.h"

namespace engine {

OffscreenSystem* OffscreenSystem::Install(Engine& engine, int width, int height) {
  auto canvas = OffscreenCanvas::Create(width, height);
  if (!canvas) return nullptr;
  auto sys = std::unique_ptr<OffscreenSystem>(new OffscreenSystem(std::move(canvas)));
  // The engine takes over the system below, so the plain pointer is read first.
  OffscreenSystem* raw = sys.get();
  engine.AddSystem(std::move(sys));
  return raw;
}

void OffscreenSystem::RequestScreenshot(std::string path, int64_t frame) {
  path_ = std::move(path);
  frame_ = std::max<int64_t>(frame, 1);
  done_ = failed_ = false;
}

void OffscreenSystem::AfterFrame(Engine& engine) {
  // A late screenshot request still fires, at the next frame reached, while a plain draw needs its
  // exact frame.
  bool shot = !done_ && frame_ > 0 && engine.time().frameCount() >= frame_;
  const bool asked = drawFrame_ > 0 && engine.time().frameCount() == drawFrame_;
  if (!shot && !asked && !drawEveryFrame) return;
  DrawFrame(engine, *canvas_);
  ++drawn_;
  if (shot) {
    done_ = true;
    failed_ = !canvas_->SaveScreenshot(path_);
  }
  canvas_->EndFrame();
}

}  // namespace engine
