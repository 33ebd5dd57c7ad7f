#pragma once
// The game's window: a resizable landscape window whose 1920×1080 canvas is letterboxed into it, sharp
// on high-density screens; F11 toggles full screen. WindowSystem runs it inside the engine's frame:
// SDL events become input (mouse, touch, keys and a game controller, in canvas pixels), the
// frame is drawn (world, then UI) and presented, and frames are held to Time::targetFrameRate on a
// real clock. Closing the window asks the engine to quit.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/app/engine.h"
#include "engine/render/sdl_canvas.h"
#include "engine/window/gamepad.h"

struct SDL_Window;
union SDL_Event;

namespace engine {

class Input;

// What draws the window: the GPU through SDL's accelerated renderer, or the CPU through the same
// software renderer the off-screen canvas uses, on the window's own pixels.
enum class RendererChoice { Auto, Gpu, Software };

// Whether this machine has a GPU to draw with: on Linux a render node under `driDir`; elsewhere taken
// to be so. Cheap, and run before any renderer is made.
bool HaveGpu(const std::string& driDir = "/dev/dri");
// Whether a window of this choice draws on the GPU (Auto: when HaveGpu); it falls back to software
// only for Auto, when no GPU renderer can be made.
bool WantsGpu(RendererChoice choice);

struct WindowConfig {
  std::string title = "stickbrawl";
  int width = 1280;  // window size in screen points; shrunk to fit the display
  int height = 720;
  bool fullscreen = false;
  Vec2 canvasSize{1920, 1080};
  // Auto: the software renderer when there is no GPU (HaveGpu), else the GPU one.
  RendererChoice renderer = RendererChoice::Auto;
};

class Window {
 public:
  // Null when there is no display or SDL cannot make a window; the reason goes to *error if given,
  // else to the log.
  static std::unique_ptr<Window> Open(const WindowConfig& config, std::string* error = nullptr);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  SdlCanvas& canvas() { return *canvas_; }
  // Drawn by the software renderer, on the window's surface.
  bool software() const { return software_; }
  SDL_Window* sdl() const { return window_; }
  uint32_t id() const;
  Vec2 windowSize() const;  // screen points
  bool fullscreen() const;
  void SetFullscreen(bool on);
  void ToggleFullscreen() { SetFullscreen(!fullscreen()); }
  // Refits the canvas to the output; called on every size change.
  void UpdatePlacement();
  Vec2 ToCanvas(Vec2 windowPoint) const;
  Vec2 ToWindow(Vec2 canvasPoint) const;

  // Turns one SDL event into input, or a quit request, or a full-screen toggle. False for events that
  // are not this window's business.
  bool Handle(const SDL_Event& e, Engine& engine, Input& input);

 private:
  Window() = default;
  SDL_Window* window_ = nullptr;
  struct SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SdlCanvas> canvas_;
  Vec2 canvasSize_;
  std::unique_ptr<Gamepad> gamepad_;
  bool software_ = false;
};

class WindowSystem : public EngineSystem {
 public:
  // Opens the window and hooks its events into the engine's input. Null (with *error) when no window
  // can be made.
  static WindowSystem* Install(Engine& engine, const WindowConfig& config = {}, std::string* error = nullptr);

  Window& window() { return *window_; }
  // Writes a PNG of frame `frame` (counted as Time::frameCount) once it is drawn.
  void RequestScreenshot(std::string path, int64_t frame);
  bool screenshotTaken() const { return screenshotDone_; }
  bool screenshotFailed() const { return screenshotFailed_; }
  // Milliseconds the last frame took to draw and present (pacing excluded).
  double lastDrawMs() const { return lastDrawMs_; }

  void AfterFrame(Engine& engine) override;

 private:
  explicit WindowSystem(std::unique_ptr<Window> w) : window_(std::move(w)) {}
  void Pace(int targetFrameRate);
  std::unique_ptr<Window> window_;
  std::string screenshotPath_;
  int64_t screenshotFrame_ = -1;
  bool screenshotDone_ = false;
  bool screenshotFailed_ = false;
  double lastDrawMs_ = 0;
  uint64_t nextFrame_ = 0;  // performance-counter time the next frame may start
};

// Runs frames on a real clock until the engine is asked to quit, or `maxFrames` (if > 0) have run.
// Each frame steps the engine by the real time since the last one (at most a quarter second).
void RunRealTime(Engine& engine, int64_t maxFrames = 0);

}  // namespace engine
