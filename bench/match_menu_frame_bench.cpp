// One frame of the menu with its demo fight against one frame of an endless match, as the headless
// program runs them (the store in memory for both, so only the frames differ). Each episode loads the
// gameplay scene afresh (untimed) and lets it settle for kWarmup frames (untimed): the menu's buttons
// in and the demo stickmen released, or the match's first wave walking in. The _Drawn variants also
// draw every frame off screen (world and UI), as a window would.
//
//   match_menu_frame_bench     Google Benchmark timings
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "game_engine.h"
#include "app/match_start.h"
#include "app/runner.h"
#include "app/scenes.h"
#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/render/sdl_canvas.h"
#include "engine/scene/scene.h"
#include "engine/window/frame.h"

namespace {

constexpr int kWarmup = 180;    // past the demo's start delay: the demo stickmen fight
constexpr int kEpisode = 1200;  // timed frames per fresh scene (20 s)
constexpr uint64_t kSeed = 7;

struct Run {
  std::unique_ptr<engine::Engine> engine;
  std::unique_ptr<engine::OffscreenCanvas> canvas;

  Run(const std::string& mode, bool drawn) {
    engine = MakeGameEngine(kSeed);
    if (drawn) canvas = engine::OffscreenCanvas::Create();
    app::CurrentMatchRequest() = app::MatchRequest{mode, 0, 0};
    engine->scene().LoadSceneNow(app::kOpeningScene);
    for (int i = 0; i < kWarmup; ++i) Frame();
  }
  void Frame() {
    engine->StepFrame();
    if (canvas) {
      engine::DrawFrame(*engine, *canvas);
      canvas->EndFrame();
      canvas->PixelAt(0, 0);  // waits for the queued drawing to finish
    }
  }
};

void Episodes(benchmark::State& state, const std::string& mode, bool drawn) {
  std::unique_ptr<Run> run;
  int n = 0;
  for (auto _ : state) {
    if (n++ % kEpisode == 0) {
      state.PauseTiming();
      run.reset();
      run = std::make_unique<Run>(mode, drawn);
      if (drawn && !run->canvas) {
        state.SkipWithError("no off-screen canvas");
        return;
      }
      state.ResumeTiming();
    }
    run->Frame();
  }
  if (run) state.counters["objects"] = static_cast<double>(run->engine->scene().objectCount());
}

void BM_MenuFrame(benchmark::State& s) { Episodes(s, "", false); }
void BM_MatchFrame(benchmark::State& s) { Episodes(s, "endless", false); }
void BM_MenuFrame_Drawn(benchmark::State& s) { Episodes(s, "", true); }
void BM_MatchFrame_Drawn(benchmark::State& s) { Episodes(s, "endless", true); }

BENCHMARK(BM_MenuFrame)->Iterations(kEpisode * 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MatchFrame)->Iterations(kEpisode * 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MenuFrame_Drawn)->Iterations(kEpisode)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MatchFrame_Drawn)->Iterations(kEpisode)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
