// What a store write costs the frame: the game saves a counter or two every frame (the run mission),
// and reads settings every frame. A real file in /tmp, WAL, synchronous=NORMAL.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/prefs/sqlite_prefs.h"

namespace {

namespace fs = std::filesystem;

// A store of its own for each benchmark, with a few other keys in it as in a played game.
class Store {
 public:
  Store() {
    engine::Log::SetQuiet(true);
    dir_ = fs::temp_directory_path() / ("stickbrawl-prefs-bench-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    std::string error;
    prefs_ = engine::SqlitePrefs::Open((dir_ / "prefs.db").string(), &error);
    if (!error.empty()) std::fprintf(stderr, "%s\n", error.c_str());
    for (int i = 0; i < 50; ++i) prefs_->SetInt("weapon" + std::to_string(i), i);
    prefs_->SetString("language", "en");
  }
  ~Store() {
    prefs_.reset();
    fs::remove_all(dir_);
  }
  engine::Prefs& prefs() { return *prefs_; }

 private:
  fs::path dir_;
  std::unique_ptr<engine::Prefs> prefs_;
};

void BM_SetInt(benchmark::State& state) {
  Store store;
  int32_t i = 0;
  for (auto _ : state) store.prefs().SetInt("runDistance", ++i);
}
BENCHMARK(BM_SetInt);

void BM_SetFloat(benchmark::State& state) {
  Store store;
  float f = 0;
  for (auto _ : state) store.prefs().SetFloat("runSeconds", f += 0.25f);
}
BENCHMARK(BM_SetFloat);

// What a frame of the run mission does: both, each its own transaction.
void BM_SetIntAndFloat(benchmark::State& state) {
  Store store;
  int32_t i = 0;
  for (auto _ : state) {
    ++i;
    store.prefs().SetInt("runDistance", i);
    store.prefs().SetFloat("runSeconds", static_cast<float>(i) * 0.25f);
  }
}
BENCHMARK(BM_SetIntAndFloat);

// Saving a value the store already holds is skipped.
void BM_SetUnchanged(benchmark::State& state) {
  Store store;
  for (auto _ : state) store.prefs().SetInt("runDistance", 7);
}
BENCHMARK(BM_SetUnchanged);

void BM_GetInt(benchmark::State& state) {
  Store store;
  for (auto _ : state) benchmark::DoNotOptimize(store.prefs().GetInt("weapon17", 0));
}
BENCHMARK(BM_GetInt);

void BM_GetString(benchmark::State& state) {
  Store store;
  for (auto _ : state) benchmark::DoNotOptimize(store.prefs().GetString("language", "en"));
}
BENCHMARK(BM_GetString);

}  // namespace

BENCHMARK_MAIN();
