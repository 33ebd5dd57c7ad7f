// What a store write costs the frame: the game saves a counter or two every frame (the run mission),
// and reads settings every frame; and what opening the store costs the start. A real file in /tmp,
// WAL, synchronous=NORMAL.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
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

// A purchase: the coins taken and the level bought, one batch, so a kill keeps both or neither.
void BM_PurchaseBatch(benchmark::State& state) {
  Store store;
  int32_t i = 0;
  for (auto _ : state) {
    ++i;
    engine::PrefsBatch batch(&store.prefs());
    store.prefs().SetInt("UserCoin", 1000000 - i);
    store.prefs().SetInt("Weapon3", i % 10);
  }
}
BENCHMARK(BM_PurchaseBatch);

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

// A store file of `keys` keys like the game's (texts of 20 bytes), made once per size and closed.
std::string StoreFile(int keys) {
  fs::path dir = fs::temp_directory_path() / ("stickbrawl-prefs-open-bench-" + std::to_string(getpid()));
  fs::path file = dir / ("prefs-" + std::to_string(keys) + ".db");
  if (!fs::exists(file)) {
    engine::Log::SetQuiet(true);
    auto prefs = engine::SqlitePrefs::Open(file.string(), nullptr);
    for (int i = 0; i < keys; ++i) prefs->SetString("Adventure" + std::to_string(i), "3:3:2:1:0:-1:-1:-1");
  }
  return file.string();
}

struct RemoveOpenBenchFiles {
  ~RemoveOpenBenchFiles() {
    std::error_code ec;
    fs::remove_all(fs::temp_directory_path() / ("stickbrawl-prefs-open-bench-" + std::to_string(getpid())), ec);
  }
} removeOpenBenchFiles;

// What the game pays at start: open, the full integrity check, and the load of every key.
void BM_Open(benchmark::State& state) {
  std::string file = StoreFile(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::string error;
    auto prefs = engine::SqlitePrefs::Open(file, &error);
    benchmark::DoNotOptimize(prefs);
  }
}
BENCHMARK(BM_Open)->Arg(300)->Arg(100000)->Unit(benchmark::kMillisecond);

// The check alone, quick (0) against full (1): what the full check adds to the start.
void BM_Check(benchmark::State& state) {
  std::string file = StoreFile(static_cast<int>(state.range(0)));
  const char* sql = state.range(1) ? "PRAGMA integrity_check" : "PRAGMA quick_check";
  for (auto _ : state) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW) {
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
  }
}
BENCHMARK(BM_Check)->ArgsProduct({{300, 100000}, {0, 1}})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
