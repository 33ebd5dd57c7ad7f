// What the ad layer costs: starting it on the shipped units (once per run), a request that its rules
// swallow (the screens ask at every replay and pause), and the phone's callbacks delivered through
// the queue at the start of a frame (each parsed as JSON).
#include <benchmark/benchmark.h>

#include <string>

#include "ads/qel_ad_manager.h"
#include "ads/qel_global.h"
#include "ads/qel_init.h"
#include "engine/app/engine.h"
#include "engine/core/log.h"

namespace {

void BM_StartOnTheShippedUnits(benchmark::State& state) {
  engine::Log::SetQuiet(true);
  for (auto _ : state) {
    engine::Engine eng;
    benchmark::DoNotOptimize(QelInit::AdManageInit(eng.scene(), Channel::VIVO));
    engine::Log::ClearLines();
  }
}
BENCHMARK(BM_StartOnTheShippedUnits)->Unit(benchmark::kMicrosecond);

void BM_ASwallowedRequest(benchmark::State& state) {
  engine::Log::SetQuiet(true);
  engine::Engine eng;
  QelAdManager* ads = QelInit::AdManageInit(eng.scene(), Channel::NONE);
  QelShowAD& nat = ads->adParamPool.emplace("nat", *ads->SearchAdParam("nat")).first->second;
  nat.isInterval = true;
  for (auto _ : state) {
    ads->intervalPool["nat"] = 1000000;  // always one more to swallow
    ads->ShowAD("nat", nullptr, nullptr);
    if (engine::Log::Lines().size() > 4096) engine::Log::ClearLines();
  }
}
BENCHMARK(BM_ASwallowedRequest);

void BM_CallbacksDeliveredAtTheFrameStart(benchmark::State& state) {
  engine::Log::SetQuiet(true);
  engine::Engine eng;
  QelInit::AdManageInit(eng.scene(), Channel::NONE);
  const int perFrame = static_cast<int>(state.range(0));
  const std::string ready = "{\"type\":\"40\",\"param\":\"2712\"}";
  for (auto _ : state) {
    for (int i = 0; i < perFrame; ++i) eng.messages().Post({"SDKManager", "onAdReady", ready});
    eng.StepFrame();
  }
  state.SetItemsProcessed(state.iterations() * perFrame);
}
BENCHMARK(BM_CallbacksDeliveredAtTheFrameStart)->Arg(0)->Arg(1)->Arg(100);

}  // namespace

BENCHMARK_MAIN();
