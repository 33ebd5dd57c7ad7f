// One frame of a match drawn twice, in a real 1920×1080 window under Xvfb (SDL's OpenGL renderer on
// Mesa) and off screen (SDL's software renderer), must show the same picture. The two rasterise on
// their own: OpenGL filters textures in floating point and places triangle edges by its own rules,
// the software renderer in fixed point. So a few channel levels of difference are allowed anywhere,
// and larger ones only on a thin share of pixels (edges of limbs, text and sprites); a missing or
// misplaced sprite, a wrong colour or a shifted backdrop shows in thousands of pixels at once.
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
std::vector<uint32_t> ReadBack(engine::SdlCanvas& canvas) {
  std::vector<uint32_t> px(static_cast<size_t>(kW) * kH);
  SDL_Rect all{0, 0, kW, kH};
  if (SDL_RenderReadPixels(canvas.renderer(), &all, SDL_PIXELFORMAT_ARGB8888, px.data(), kW * 4) != 0) px.clear();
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
  for (size_t i = 0; i < a.size(); ++i)
    for (int shift : {0, 8, 16})
      sum += std::abs(static_cast<int>((a[i] >> shift) & 0xFF) - static_cast<int>((b[i] >> shift) & 0xFF));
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

  engine::WindowConfig config;
  config.width = kW;
  config.height = kH;
  std::string error;
  auto window = engine::Window::Open(config, &error);
  ASSERT_TRUE(window) << error;
  window->UpdatePlacement();
  ASSERT_EQ(window->canvas().placement().outputW, kW);
  ASSERT_EQ(window->canvas().placement().outputH, kH);
  auto offscreen = engine::OffscreenCanvas::Create(kW, kH);
  ASSERT_TRUE(offscreen);

  engine::Log::SetQuiet(true);
  app::RegisterComponentTypes();
  engine::UseAtlasSpriteSizes();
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
    EXPECT_LT(d.meanLevels, 1.5) << "mean channel difference";
    EXPECT_LT(d.farShare, 0.0008) << "share of pixels more than " << Difference::kFar
                                  << " levels off everything around them";
    if (HasFailure()) {
      SavePng(shown, (dir / ("window-map" + std::to_string(f.map) + ".png")).string());
      SavePng(drawn, (dir / ("offscreen-map" + std::to_string(f.map) + ".png")).string());
    }
    std::printf("map %d: mean %.3f levels, %.4f %% of pixels more than %d levels off all around\n", f.map, d.meanLevels,
                d.farShare * 100, Difference::kFar);
  }
  if (!HasFailure()) fs::remove_all(dir);
}

}  // namespace
