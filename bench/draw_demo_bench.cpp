// How long the off-screen back end takes to draw one frame of the demo (world, particles, UI with
// text), the panel in. Only the drawing is timed; the simulation steps between frames are not.
// Reports the median and the 90th percentile over the frames.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "app/demo_scene.h"
#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/render/sdl_canvas.h"
#include "engine/window/frame.h"

namespace {

void BM_DrawDemoFrame(benchmark::State& state) {
  engine::Log::SetQuiet(true);
  app::RegisterDemoScene();
  engine::UseAtlasSpriteSizes();
  engine::Engine eng;
  auto canvas = engine::OffscreenCanvas::Create();
  if (!canvas) {
    state.SkipWithError("no off-screen canvas");
    return;
  }
  eng.scene().LoadSceneNow(app::kDemoScene);
  engine::Input& input = engine::InputSystem::Install(eng).input();
  for (int i = 0; i < 90; ++i) {
    if (i == 10) input.Feed(engine::InputEvent::Down({app::kDemoButtonX, app::kDemoButtonY}));
    if (i == 11) input.Feed(engine::InputEvent::Up({app::kDemoButtonX, app::kDemoButtonY}));
    eng.StepFrame();
  }
  std::vector<double> ms;
  for (auto _ : state) {
    eng.StepFrame();
    auto t0 = std::chrono::steady_clock::now();
    engine::DrawFrame(eng, *canvas);
    canvas->EndFrame();
    canvas->PixelAt(0, 0);  // waits for the queued drawing to finish
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(s);
    ms.push_back(s * 1000);
  }
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["p90_ms"] = ms[ms.size() * 9 / 10];
}
BENCHMARK(BM_DrawDemoFrame)->UseManualTime()->Iterations(400)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
