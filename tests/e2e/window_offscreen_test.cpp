// One frame of a match drawn twice, in a real 1920×1080 window under Xvfb and off screen (SDL's
// software renderer), must show the same picture, with either renderer the window may use.
// In software the window draws on its own surface with the off-screen path's code: every pixel must
// match. On the GPU (SDL's OpenGL renderer; Mesa under Xvfb) the two rasterise on their own: OpenGL
// filters textures in floating point and places triangle edges by its own rules, the software
// renderer in fixed point. So a few channel levels of difference are allowed anywhere, and larger
// ones only on a thin share of pixels (edges of limbs, text and sprites); a missing or misplaced
// sprite, a wrong colour or a shifted backdrop shows in thousands of pixels at once.
// The two pictures stay in the build folder (test-tmp/window_offscreen) when they differ.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/match_start.h"
#include "app/runner.h"
#include "app/scenes.h"
#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/render/sdl_canvas.h"
#include "engine/window/frame.h"
#include "engine/window/window.h"
#include "support/x_display.h"

namespace {

namespace fs = std::filesystem;
using namespace testsupport;

constexpr int kW = 1920, kH = 1080;

// The frame's pixels as ARGB8888, read back from the renderer before it is shown.
std::vector<uint32_t> ReadBack(engine::SdlCanvas& canvas, int w = kW, int h = kH) {
  std::vector<uint32_t> px(static_cast<size_t>(w) * h);
  SDL_Rect all{0, 0, w, h};
  if (SDL_RenderReadPixels(canvas.renderer(), &all, SDL_PIXELFORMAT_ARGB8888, px.data(), w * 4) != 0) px.clear();
  return px;
}

void SavePng(const std::vector<uint32_t>& px, const std::string& path) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(px.data()), kW, kH, 32, kW * 4,
                                                      SDL_PIXELFORMAT_ARGB8888);
  if (s) {
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
  }
}

int Levels(uint32_t a, uint32_t b) {
  int worst = 0;
  for (int shift : {0, 8, 16})
    worst = std::max(worst, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
  return worst;
}

struct Difference {
  long pixels = 0;        // pixels not the same
  double meanLevels = 0;  // mean absolute difference per channel, in levels of 255
  double farShare = 0;    // share of pixels more than kFar levels off every pixel around their place in the other
  static constexpr int kFar = 24;
};

// An edge a pixel or two over is no difference; a pixel unlike anything near it in the other picture is.
constexpr int kReach = 2;
double FarShare(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  long far = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const uint32_t p = a[static_cast<size_t>(y) * kW + x];
      bool near = false;
      for (int dy = -kReach; dy <= kReach && !near; ++dy)
        for (int dx = -kReach; dx <= kReach && !near; ++dx) {
          const int nx = std::clamp(x + dx, 0, kW - 1), ny = std::clamp(y + dy, 0, kH - 1);
          near = Levels(p, b[static_cast<size_t>(ny) * kW + nx]) <= Difference::kFar;
        }
      far += !near;
    }
  return static_cast<double>(far) / (static_cast<double>(kW) * kH);
}

Difference Compare(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  Difference d;
  long long sum = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    d.pixels += Levels(a[i], b[i]) != 0;
    for (int shift : {0, 8, 16})
      sum += std::abs(static_cast<int>((a[i] >> shift) & 0xFF) - static_cast<int>((b[i] >> shift) & 0xFF));
  }
  d.meanLevels = static_cast<double>(sum) / (3.0 * static_cast<double>(a.size()));
  d.farShare = std::max(FarShare(a, b), FarShare(b, a));
  return d;
}

TEST(WindowAndOffscreen, AMatchFrameLooksTheSameBothWays) {
  if (!HaveTool("Xvfb")) GTEST_SKIP() << "Xvfb is not installed (xvfb)";
  const fs::path dir = fs::path(STICKBRAWL_TEST_TMP) / "window_offscreen";
  fs::remove_all(dir);
  fs::create_directories(dir);
  XDisplay xd((dir / "xvfb.txt").string());
  ASSERT_FALSE(xd.display().empty()) << "Xvfb did not start";
  ::setenv("DISPLAY", xd.display().c_str(), 1);

  auto offscreen = engine::OffscreenCanvas::Create(kW, kH);
  ASSERT_TRUE(offscreen);
  engine::Log::SetQuiet(true);
  app::RegisterComponentTypes();
  engine::UseAtlasSpriteSizes();

  struct Renderer {
    engine::RendererChoice choice;
    const char* name;
    bool exact;
  };
  for (const Renderer& r : {Renderer{engine::RendererChoice::Software, "software", true},
                            Renderer{engine::RendererChoice::Gpu, "gpu", false}}) {
    SCOPED_TRACE(std::string("renderer ") + r.name);
    engine::WindowConfig config;
    config.width = kW;
    config.height = kH;
    config.renderer = r.choice;
    std::string error;
    auto window = engine::Window::Open(config, &error);
    ASSERT_TRUE(window) << error;
    EXPECT_EQ(window->software(), r.choice == engine::RendererChoice::Software);
    window->UpdatePlacement();
    ASSERT_EQ(window->canvas().placement().outputW, kW);
    ASSERT_EQ(window->canvas().placement().outputH, kH);

    // Arenas with different backdrops and ground; frames with the fight, particles and the HUD.
    struct Frame {
      int map, frames;
    };
    for (const Frame& f : std::vector<Frame>{{0, 400}, {13, 360}, {19, 420}}) {
      SCOPED_TRACE("map " + std::to_string(f.map));
      engine::EngineConfig ec;
      ec.seed = 3;
      engine::Engine eng(ec);
      app::MatchRequest request{"endless", 0, 0};
      request.autoplay = true;
      request.map = f.map;
      app::CurrentMatchRequest() = request;
      eng.scene().LoadSceneNow(app::kOpeningScene);
      eng.RunFrames(f.frames);

      engine::DrawFrame(eng, window->canvas());
      const std::vector<uint32_t> shown = ReadBack(window->canvas());
      window->canvas().EndFrame();
      engine::DrawFrame(eng, *offscreen);
      const std::vector<uint32_t> drawn = ReadBack(*offscreen);
      offscreen->EndFrame();
      ASSERT_EQ(shown.size(), drawn.size()) << SDL_GetError();

      const Difference d = Compare(shown, drawn);
      if (r.exact) {
        EXPECT_EQ(d.pixels, 0) << "pixels unlike the off-screen picture";
      } else {
        EXPECT_LT(d.meanLevels, 1.5) << "mean channel difference";
        EXPECT_LT(d.farShare, 0.0008) << "share of pixels more than " << Difference::kFar
                                      << " levels off everything around them";
      }
      const std::string tag = std::string(r.name) + "-map" + std::to_string(f.map) + ".png";
      if (HasFailure()) {
        SavePng(shown, (dir / ("window-" + tag)).string());
        SavePng(drawn, (dir / ("offscreen-" + tag)).string());
      }
      std::printf(
          "%s, map %d: %ld pixels differ, mean %.3f levels, %.4f %% of pixels more than %d levels off all "
          "around\n",
          r.name, f.map, d.pixels, d.meanLevels, d.farShare * 100, Difference::kFar);
    }
  }
  if (!HasFailure()) fs::remove_all(dir);
}

// A resize gives the window a new surface: the software renderer must draw into that one, at the new
// size, and show the off-screen picture of that size.
TEST(WindowAndOffscreen, ASoftwareWindowResizedDrawsAtItsNewSize) {
  if (!HaveTool("Xvfb")) GTEST_SKIP() << "Xvfb is not installed (xvfb)";
  const fs::path dir = fs::path(STICKBRAWL_TEST_TMP) / "window_offscreen_resize";
  fs::remove_all(dir);
  fs::create_directories(dir);
  XDisplay xd((dir / "xvfb.txt").string());
  ASSERT_FALSE(xd.display().empty()) << "Xvfb did not start";
  ::setenv("DISPLAY", xd.display().c_str(), 1);
  engine::Log::SetQuiet(true);
  app::RegisterComponentTypes();
  engine::UseAtlasSpriteSizes();

  engine::WindowConfig config;
  config.width = kW;
  config.height = kH;
  config.renderer = engine::RendererChoice::Software;
  std::string error;
  auto window = engine::Window::Open(config, &error);
  ASSERT_TRUE(window) << error;
  engine::EngineConfig ec;
  ec.seed = 5;
  engine::Engine eng(ec);
  app::MatchRequest request{"endless", 0, 0};
  request.autoplay = true;
  request.map = 7;
  app::CurrentMatchRequest() = request;
  eng.scene().LoadSceneNow(app::kOpeningScene);
  eng.RunFrames(240);
  engine::DrawFrame(eng, window->canvas());
  window->canvas().EndFrame();

  // Smaller and not 16:9, so the canvas is letterboxed into it.
  constexpr int kNewW = 1100, kNewH = 700;
  SDL_SetWindowSize(window->sdl(), kNewW, kNewH);
  engine::Input input;
  for (int i = 0; i < 200 && window->canvas().placement().outputW != kNewW; ++i) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) window->Handle(e, eng, input);
    SDL_Delay(10);
  }
  ASSERT_EQ(window->canvas().placement().outputW, kNewW);
  ASSERT_EQ(window->canvas().placement().outputH, kNewH);

  auto offscreen = engine::OffscreenCanvas::Create(kNewW, kNewH, {1920, 1080});
  ASSERT_TRUE(offscreen);
  engine::DrawFrame(eng, window->canvas());
  const std::vector<uint32_t> shown = ReadBack(window->canvas(), kNewW, kNewH);
  window->canvas().EndFrame();
  engine::DrawFrame(eng, *offscreen);
  const std::vector<uint32_t> drawn = ReadBack(*offscreen, kNewW, kNewH);
  offscreen->EndFrame();
  ASSERT_EQ(shown.size(), drawn.size()) << SDL_GetError();
  long differ = 0;
  for (size_t i = 0; i < shown.size(); ++i) differ += Levels(shown[i], drawn[i]) != 0;
  EXPECT_EQ(differ, 0) << "pixels unlike the off-screen picture after the resize";
  if (!HasFailure()) fs::remove_all(dir);
}

}  // namespace
