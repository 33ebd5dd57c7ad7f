#include "engine/window/window.h"

#include <SDL.h>
#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>
#endif

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/window/frame.h"
#include "engine/window/letterbox.h"

namespace engine {

namespace {

// The window's canvas presents what was drawn when the frame ends. Drawn by the software renderer,
// it draws straight into the window's surface, which a resize replaces: the surface is looked up
// again each frame (SDL keeps it while the size holds), so the quicker copies always write the one
// shown.
class WindowCanvas : public SdlCanvas {
 public:
  WindowCanvas(SDL_Renderer* renderer, Vec2 canvasSize, SDL_Window* window, bool software)
      : SdlCanvas(renderer, canvasSize), window_(window), software_(software) {}
  ~WindowCanvas() override { ReleaseTextures(); }
  void BeginFrame(const Color& background) override {
    if (software_) SetTargetSurface(SDL_GetWindowSurface(window_));
    SdlCanvas::BeginFrame(background);
  }
  void EndFrame() override {
    SDL_RenderPresent(renderer());
    TrimCaches();
  }

 private:
  SDL_Window* window_;
  bool software_;
};

// SDL key codes to the engine's: ASCII stays ASCII, the rest by name.
int KeyCode(SDL_Keycode k) {
  if (k >= 'A' && k <= 'Z') return k - 'A' + 'a';
  if (k > 0 && k < 128) return static_cast<int>(k);
  switch (k) {
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return Key::LeftShift;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return Key::LeftControl;
    case SDLK_KP_ENTER: return Key::Return;
    default: break;
  }
  if (k >= SDLK_F1 && k <= SDLK_F12) return Key::F1 + static_cast<int>(k - SDLK_F1);
  return 0;
}

// Finger ids are large and arbitrary; the input wants small ones, reused once a finger lifts.
int FingerSlot(SDL_FingerID f, bool release) {
  static std::map<SDL_FingerID, int> slots;
  auto it = slots.find(f);
  int slot;
  if (it != slots.end()) {
    slot = it->second;
  } else {
    slot = 0;
    while (std::any_of(slots.begin(), slots.end(), [&](const auto& kv) { return kv.second == slot; })) ++slot;
    slots[f] = slot;
  }
  if (release) slots.erase(f);
  return slot;
}

class WindowEvents : public InputSource {
 public:
  explicit WindowEvents(Window* w) : window_(w) {}
  void Poll(Engine& engine, Input& input) override {
    SDL_Event e;
    while (SDL_PollEvent(&e)) window_->Handle(e, engine, input);
  }

 private:
  Window* window_;
};

int g_videoUsers = 0;

}  // namespace

bool HaveGpu(const std::string& driDir) {
#if defined(__linux__) && !defined(__ANDROID__)
  // A GPU the user can draw with has a render node; without one, OpenGL is Mesa on the CPU, slower
  // than the software renderer and many times its memory.
  std::error_code ec;
  for (std::filesystem::directory_iterator it(driDir, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().filename().string().rfind("renderD", 0) == 0) return true;
  return false;
#else
  (void)driDir;
  return true;
#endif
}

bool WantsGpu(RendererChoice choice) {
  return choice == RendererChoice::Gpu || (choice == RendererChoice::Auto && HaveGpu());
}

std::unique_ptr<Window> Window::Open(const WindowConfig& config, std::string* error) {
  // The caller who asks for the reason reports it; otherwise it goes to the log.
  auto fail = [&](const std::string& what) {
    std::string msg = what + ": " + SDL_GetError();
    if (error)
      *error = msg;
    else
      Log::Error("window: " + msg);
    return nullptr;
  };
#if defined(__linux__) && !defined(__ANDROID__)
  // Without a display SDL would probe every driver and print the probes' complaints; say it once.
  auto set = [](const char* name) {
    const char* v = SDL_getenv(name);
    return v && *v;
  };
  if (!set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER")) {
    SDL_SetError("neither DISPLAY nor WAYLAND_DISPLAY is set");
    return fail("no display to show a window on");
  }
#endif
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail("cannot start SDL video");
  // With no display SDL falls back to drivers that show nothing; a window nobody sees is no window,
  // unless someone asked for that driver by name.
  std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if ((driver == "offscreen" || driver == "dummy") && !SDL_getenv("SDL_VIDEODRIVER")) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    SDL_SetError("SDL found only its %s video driver", driver.c_str());
    return fail("no display to show a window on");
  }
  Gamepad::Init();  // optional: no controller support is no error
  ++g_videoUsers;
  std::unique_ptr<Window> w(new Window());
  w->gamepad_ = std::make_unique<Gamepad>();
  w->canvasSize_ = config.canvasSize;

  int width = config.width, height = config.height;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
    // Keep the landscape shape but fit the desktop.
    float fit = std::min({1.0f, usable.w / static_cast<float>(width), usable.h / static_cast<float>(height)});
    width = std::max(320, static_cast<int>(width * fit));
    height = std::max(180, static_cast<int>(height * fit));
  }
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  w->window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                flags);
  if (!w->window_) return fail("cannot open a window");
  SDL_SetWindowMinimumSize(w->window_, 320, 180);
  const bool gpu = WantsGpu(config.renderer);
  // The software renderer draws on the window's surface, which SDL would otherwise make a texture
  // of an OpenGL renderer: the very GL context, and its memory, the software path is there to avoid.
  auto software = [&] {
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    return SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_SOFTWARE);
  };
  w->renderer_ = gpu ? SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_ACCELERATED) : software();
  if (!w->renderer_ && gpu && config.renderer == RendererChoice::Auto) {
    Log::Warning(std::string("window: no GPU renderer (") + SDL_GetError() + "), drawing in software");
    w->renderer_ = software();
  }
  if (!w->renderer_) return fail("cannot make a renderer for the window");
  SDL_RendererInfo info;
  w->software_ = SDL_GetRendererInfo(w->renderer_, &info) == 0 && std::string_view(info.name) == "software";
  Log::Info(std::string("window: drawn by SDL's ") + (w->software_ ? "software" : info.name) + " renderer");
  w->canvas_ = std::make_unique<WindowCanvas>(w->renderer_, config.canvasSize, w->window_, w->software_);
  w->UpdatePlacement();
  return w;
}

namespace {
#if defined(__SANITIZE_ADDRESS__)
// Under LeakSanitizer: keeps every library loaded past SDL's shutdown. Blocks the GL driver still
// points to from its own globals would look leaked once SDL unloads it, and with no library to name.
void KeepLoadedLibraries() {
  std::vector<std::string> names;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* out) {
        if (info->dlpi_name && *info->dlpi_name)
          static_cast<std::vector<std::string>*>(out)->push_back(info->dlpi_name);
        return 0;
      },
      &names);
  for (const std::string& name : names) dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}
#else
void KeepLoadedLibraries() {}
#endif
}  // namespace

Window::~Window() {
  KeepLoadedLibraries();
  canvas_.reset();
  gamepad_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (g_videoUsers > 0 && --g_videoUsers == 0) {
    Gamepad::Quit();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }
}

uint32_t Window::id() const { return SDL_GetWindowID(window_); }

Vec2 Window::windowSize() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

bool Window::fullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0; }

void Window::SetFullscreen(bool on) {
  SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  UpdatePlacement();
}

void Window::UpdatePlacement() {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) SDL_GetWindowSize(window_, &w, &h);
  canvas_->SetPlacement(FitCanvas(w, h, canvasSize_));
}

Vec2 Window::ToCanvas(Vec2 p) const { return WindowToCanvas(p, windowSize(), canvas_->placement()); }
Vec2 Window::ToWindow(Vec2 p) const { return CanvasToWindow(p, windowSize(), canvas_->placement()); }

bool Window::Handle(const SDL_Event& e, Engine& engine, Input& input) {
  auto mine = [&](Uint32 windowId) { return windowId == 0 || windowId == id(); };
  switch (e.type) {
    case SDL_QUIT: engine.RequestQuit(); return true;
    case SDL_WINDOWEVENT:
      if (!mine(e.window.windowID)) return false;
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) engine.RequestQuit();
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
        UpdatePlacement();
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) input.Feed(InputEvent::LoseFocus());
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // Touches also arrive as mouse events; the finger events below stand for them.
      if (!mine(e.button.windowID) || e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
        return false;
      Vec2 p = ToCanvas({static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
      input.Feed(e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Down(p, Input::kMouse) : InputEvent::Up(p, Input::kMouse));
      return true;
    }
    case SDL_MOUSEMOTION: {
      if (!mine(e.motion.windowID) || e.motion.which == SDL_TOUCH_MOUSEID) return false;
      input.Feed(
          InputEvent::Move(ToCanvas({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)}), Input::kMouse));
      return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Finger positions are 0..1 across the window.
      Vec2 size = windowSize();
      Vec2 p = ToCanvas({e.tfinger.x * size.x, e.tfinger.y * size.y});
      int slot = FingerSlot(e.tfinger.fingerId, e.type == SDL_FINGERUP);
      if (e.type == SDL_FINGERDOWN)
        input.Feed(InputEvent::Down(p, slot));
      else if (e.type == SDL_FINGERUP)
        input.Feed(InputEvent::Up(p, slot));
      else
        input.Feed(InputEvent::Move(p, slot));
      return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (!mine(e.key.windowID)) return false;
      if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && !e.key.repeat) ToggleFullscreen();
      if (e.key.repeat) return true;
      int k = KeyCode(e.key.keysym.sym);
      if (k) input.Feed(e.type == SDL_KEYDOWN ? InputEvent::KeyPress(k) : InputEvent::KeyRelease(k));
      return true;
    }
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERAXISMOTION:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: return gamepad_ && gamepad_->Handle(e, input);
    default: return false;
  }
}

// ---- the system

WindowSystem* WindowSystem::Install(Engine& engine, const WindowConfig& config, std::string* error) {
  std::unique_ptr<Window> w = Window::Open(config, error);
  if (!w) return nullptr;
  Window* raw = w.get();
  InputSystem::Install(engine).AddSource(std::make_unique<WindowEvents>(raw));
  auto sys = std::unique_ptr<WindowSystem>(new WindowSystem(std::move(w)));
  WindowSystem* out = sys.get();
  engine.AddSystem(std::move(sys));
  return out;
}

void WindowSystem::RequestScreenshot(std::string path, int64_t frame) {
  screenshotPath_ = std::move(path);
  screenshotFrame_ = std::max<int64_t>(frame, 1);
  screenshotDone_ = screenshotFailed_ = false;
}

void WindowSystem::AfterFrame(Engine& engine) {
  uint64_t t0 = SDL_GetPerformanceCounter();
  SdlCanvas& canvas = window_->canvas();
  DrawFrame(engine, canvas);
  if (!screenshotDone_ && screenshotFrame_ > 0 && engine.time().frameCount() >= screenshotFrame_) {
    screenshotDone_ = true;
    screenshotFailed_ = !canvas.SaveScreenshot(screenshotPath_);
  }
  canvas.EndFrame();
  lastDrawMs_ = (SDL_GetPerformanceCounter() - t0) * 1000.0 / SDL_GetPerformanceFrequency();
  Pace(engine.time().targetFrameRate);
}

void WindowSystem::Pace(int targetFrameRate) {
  uint64_t now = SDL_GetPerformanceCounter();
  if (targetFrameRate <= 0) {
    nextFrame_ = now;
    return;
  }
  const uint64_t freq = SDL_GetPerformanceFrequency();
  const uint64_t period = freq / static_cast<uint64_t>(targetFrameRate);
  if (nextFrame_ == 0 || now > nextFrame_ + period) {
    // First frame, or far behind (a stall): start counting again from now.
    nextFrame_ = now + period;
    return;
  }
  // Sleep most of the wait, then spin the last millisecond or so for an even rate.
  while (true) {
    now = SDL_GetPerformanceCounter();
    if (now >= nextFrame_) break;
    double msLeft = (nextFrame_ - now) * 1000.0 / freq;
    if (msLeft > 2) SDL_Delay(static_cast<Uint32>(msLeft - 1.5));
  }
  nextFrame_ += period;
}

void RunRealTime(Engine& engine, int64_t maxFrames) {
  const uint64_t freq = SDL_GetPerformanceFrequency();
  uint64_t last = SDL_GetPerformanceCounter();
  float dt = 1.0f / 60.0f;
  for (int64_t n = 0; !engine.quitRequested() && (maxFrames <= 0 || n < maxFrames); ++n) {
    engine.StepFrame(dt);
    uint64_t now = SDL_GetPerformanceCounter();
    dt = std::min(0.25f, static_cast<float>((now - last) / static_cast<double>(freq)));
    last = now;
  }
}

}  // namespace engine
