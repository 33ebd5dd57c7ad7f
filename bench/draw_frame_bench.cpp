// How long one 1920×1080 frame of a match in play takes to draw: every arena in turn, an endless match
// with four stickmen fighting (the human slot autoplayed), their particles and the HUD. Each arena gets
// a fresh match that plays kWarmup frames untimed, then kFrames frames are stepped (untimed) and drawn
// (timed) one by one. Off screen always; in a window too when there is a display, the present included:
// by the renderer the game would pick (--renderer=auto: without a GPU the software one on the window's
// surface), or the one named (--renderer=gpu: under Xvfb Mesa's CPU OpenGL).
//
//   draw_frame_bench [--renderer=auto|gpu|software] [benchmark flags]
//   draw_frame_bench --redraw=N [--map=M]
//       draws one frame of arena M (default 0) off screen N times over, for perf: the drawing is
//       nearly all the run does.
//
// Prints each path's median over every drawn frame and its worst arena, against the goal; exits 1 when a
// path misses it.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game_engine.h"
#include "app/match_start.h"
#include "app/runner.h"
#include "app/scenes.h"
#include "engine/app/engine.h"
#include "engine/resources/resources.h"
#include "engine/render/sdl_canvas.h"
#include "engine/window/frame.h"
#include "engine/window/window.h"

namespace {

constexpr int kWarmup = 360;  // the first wave released and fighting, particles about
constexpr int kFrames = 60;   // drawn frames per arena
constexpr uint64_t kSeed = 3;

enum class Path { Offscreen, Window };
constexpr double kGoalMs[] = {5.0, 8.0};
constexpr const char* kPathName[] = {"off-screen", "window"};

struct Result {
  std::vector<double> ms;             // every drawn frame
  std::map<int, double> arenaMedian;  // by map id
};
Result g_results[2];

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// An autoplayed endless match on `map`, played long enough for a fight to be on.
std::unique_ptr<engine::Engine> StartedMatch(int map) {
  auto eng = MakeGameEngine(kSeed);
  app::MatchRequest request{"endless", 0, 0};
  request.autoplay = true;
  request.map = map;
  app::CurrentMatchRequest() = request;
  eng->scene().LoadSceneNow(app::kOpeningScene);
  for (int i = 0; i < kWarmup; ++i) eng->StepFrame();
  return eng;
}

bool HaveDisplay() {
  const char* d = std::getenv("DISPLAY");
  return d && *d;
}

engine::RendererChoice g_renderer = engine::RendererChoice::Auto;

// One window for every arena, as a running game has.
engine::Window* SharedWindow(std::string* error) {
  static std::unique_ptr<engine::Window> window;
  if (!window) {
    engine::WindowConfig config;
    config.width = 1920;
    config.height = 1080;
    config.renderer = g_renderer;
    window = engine::Window::Open(config, error);
    if (window) window->UpdatePlacement();
  }
  return window.get();
}

void DrawArena(benchmark::State& state, Path path, int map) {
  engine::Window* window = nullptr;
  std::unique_ptr<engine::OffscreenCanvas> offscreen;
  engine::Canvas* canvas = nullptr;
  if (path == Path::Window) {
    std::string error;
    window = SharedWindow(&error);
    if (!window) {
      state.SkipWithError(("no window: " + error).c_str());
      return;
    }
    canvas = &window->canvas();
  } else {
    offscreen = engine::OffscreenCanvas::Create(1920, 1080);
    if (!offscreen) {
      state.SkipWithError("no off-screen canvas");
      return;
    }
    canvas = offscreen.get();
  }
  auto eng = StartedMatch(map);
  auto drawOne = [&] {
    engine::DrawFrame(*eng, *canvas);
    canvas->EndFrame();
    if (offscreen) offscreen->PixelAt(0, 0);  // waits for the queued drawing to finish
  };
  drawOne();  // text runs and the atlas texture made once, as a running game has them
  std::vector<double> ms;
  for (auto _ : state) {
    eng->StepFrame();
    auto t0 = std::chrono::steady_clock::now();
    drawOne();
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(s);
    ms.push_back(s * 1000);
  }
  if (window) {
    // Events the window got meanwhile are nobody's.
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
  }
  state.counters["median_ms"] = Median(ms);
  Result& r = g_results[static_cast<int>(path)];
  r.arenaMedian[map] = Median(ms);
  r.ms.insert(r.ms.end(), ms.begin(), ms.end());
}

}  // namespace

// One match frame drawn again and again.
int Redraw(int times, int map) {
  auto canvas = engine::OffscreenCanvas::Create(1920, 1080);
  if (!canvas) return 1;
  auto eng = StartedMatch(map);
  for (int i = 0; i < times; ++i) {
    engine::DrawFrame(*eng, *canvas);
    canvas->EndFrame();
    canvas->PixelAt(0, 0);
  }
  return 0;
}

int main(int argc, char** argv) {
  int redraw = 0, redrawMap = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--redraw=", 9) == 0) redraw = std::max(1, std::atoi(argv[i] + 9));
    if (std::strncmp(argv[i], "--map=", 6) == 0) redrawMap = std::atoi(argv[i] + 6);
  }
  if (redraw > 0) return Redraw(redraw, redrawMap);
  // Ours, taken out before the benchmark library reads the rest.
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a.rfind("--renderer=", 0) != 0) {
      argv[kept++] = argv[i];
      continue;
    }
    const std::string v = a.substr(11);
    if (v == "gpu")
      g_renderer = engine::RendererChoice::Gpu;
    else if (v == "software")
      g_renderer = engine::RendererChoice::Software;
    else if (v != "auto") {
      std::fprintf(stderr, "draw_frame_bench: --renderer wants auto, gpu or software\n");
      return 2;
    }
  }
  argc = kept;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  std::vector<int> maps = app::MapIDs();
  if (maps.empty()) {
    std::fprintf(stderr, "draw_frame_bench: no maps in the assets\n");
    return 1;
  }
  std::vector<Path> paths{Path::Offscreen};
  if (HaveDisplay()) paths.push_back(Path::Window);
  for (Path p : paths)
    for (int m : maps)
      benchmark::RegisterBenchmark(
          (std::string(p == Path::Window ? "BM_DrawFrame_Window/" : "BM_DrawFrame_Offscreen/") + "map" +
           std::to_string(m))
              .c_str(),
          [p, m](benchmark::State& s) { DrawArena(s, p, m); })
          ->UseManualTime()
          ->Iterations(kFrames)
          ->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  bool ok = true;
  for (Path p : paths) {
    const Result& r = g_results[static_cast<int>(p)];
    if (r.ms.empty()) continue;  // filtered out
    auto worst = std::max_element(r.arenaMedian.begin(), r.arenaMedian.end(),
                                  [](const auto& a, const auto& b) { return a.second < b.second; });
    double median = Median(r.ms);
    double goal = kGoalMs[static_cast<int>(p)];
    bool met = median <= goal && worst->second <= goal;
    std::printf(
        "%s: a match frame %.2f ms (median of %zu frames on %zu arenas), worst arena map %d %.2f ms; "
        "goal <= %.1f ms for both: %s\n",
        kPathName[static_cast<int>(p)], median, r.ms.size(), r.arenaMedian.size(), worst->first, worst->second, goal,
        met ? "met" : "MISSED");
    ok = ok && met;
  }
  if (!HaveDisplay()) std::printf("window: skipped, no display (run under xvfb-run -a -s '-screen 0 1920x1080x24')\n");
  return ok ? 0 : 1;
}
