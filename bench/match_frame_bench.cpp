// One frame of an endless match in play, as the headless program runs it: the gameplay scene built by
// name, the match started by the scene's own starter, four stickmen with their AI, weapons and bullets.
// Each episode loads the scene afresh (untimed), lets the match get going for kWarmup frames (untimed),
// then times kEpisode frames one by one.
//
//   match_frame_bench                            Google Benchmark timings
//   match_frame_bench --count [--frames=N]
//       runs N frames of one match without the timing loop, for perf or
//       valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*StepMany*',
//       and prints a digest of every object's world pose at the end: two builds that print the same
//       digest simulated the same match to the last bit.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "count_main.h"
#include "game_engine.h"
#include "app/match_start.h"
#include "app/runner.h"
#include "app/scenes.h"
#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/prefs/sqlite_prefs.h"
#include "engine/window/frame.h"
#include "engine/scene/scene.h"

namespace {

constexpr int kWarmup = 60;     // the menu frame, the match start, the first wave walking in
constexpr int kEpisode = 1200;  // timed frames per fresh match (20 s of play)
constexpr uint64_t kSeed = 7;

enum class Store { Sqlite, Memory };

// A fresh store file per match, as a first run of the program has.
std::string FreshStorePath() {
  static int n = 0;
  auto dir = std::filesystem::temp_directory_path();
  return (dir / ("match_frame_bench_" + std::to_string(::getpid()) + "_" + std::to_string(n++) + ".db")).string();
}

void RemoveStore(const std::string& path) {
  if (path.empty()) return;
  std::error_code ec;
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix, ec);
}

struct Match {
  std::unique_ptr<engine::Engine> engine;
  std::string storePath;

  explicit Match(Store store) {
    engine = MakeGameEngine(kSeed);
    if (store == Store::Sqlite) {
      storePath = FreshStorePath();
      std::string error;
      engine->SetPrefs(engine::SqlitePrefs::Open(storePath, &error));
    }
    app::CurrentMatchRequest() = app::MatchRequest{"endless", 0, 0};
    engine->scene().LoadSceneNow(app::kOpeningScene);
    for (int i = 0; i < kWarmup; ++i) engine->StepFrame();
  }
  ~Match() {
    engine.reset();
    RemoveStore(storePath);
  }
  void Frame() { engine->StepFrame(); }
};

void RunMatch(benchmark::State& state, Store store) {
  std::unique_ptr<Match> match;
  int n = 0;
  for (auto _ : state) {
    if (n++ % kEpisode == 0) {
      state.PauseTiming();
      match.reset();
      match = std::make_unique<Match>(store);
      state.ResumeTiming();
    }
    match->Frame();
  }
  if (match) state.counters["objects"] = static_cast<double>(match->engine->scene().objectCount());
}

// As the program runs: the store is SQLite on disk.
void BM_MatchFrame(benchmark::State& s) { RunMatch(s, Store::Sqlite); }
// The same with the store in memory: the difference is what the game's store writes cost.
void BM_MatchFrame_MemoryStore(benchmark::State& s) { RunMatch(s, Store::Memory); }

BENCHMARK(BM_MatchFrame)->Iterations(kEpisode * 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MatchFrame_MemoryStore)->Iterations(kEpisode * 3)->Unit(benchmark::kMicrosecond);

// FNV-1a over the names and the bits of the world poses, depth first from the roots.
struct Digest {
  uint64_t h = 1469598103934665603ull;
  void Add(const void* data, size_t n) {
    auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  }
  void Add(const engine::Transform& t) {
    const std::string& name = t.gameObject()->name;
    Add(name.data(), name.size());
    engine::Vec3 p = t.position();
    engine::Quat q = t.rotation();
    engine::Vec3 s = t.lossyScale();
    float v[10] = {p.x, p.y, p.z, q.x, q.y, q.z, q.w, s.x, s.y, s.z};
    Add(v, sizeof v);
    for (const engine::Transform* c : t.children()) Add(*c);
  }
};

[[gnu::noinline]] void StepMany(Match& match, int n) {
  for (int i = 0; i < n; ++i) match.Frame();
}

int Count(int frames) {
  Match match(Store::Sqlite);
  StepMany(match, frames);
  Digest d;
  for (engine::GameObject* root : match.engine->scene().RootObjects()) d.Add(root->transform());
  std::printf("%d frames after %d of warm-up; %zu objects in the scene; pose digest %016llx\n", frames, kWarmup,
              match.engine->scene().objectCount(), static_cast<unsigned long long>(d.h));
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return CountOrBenchmarkMain(argc, argv, 3600, Count); }
