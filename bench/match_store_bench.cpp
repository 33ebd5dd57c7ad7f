// What a whole match asks of the store, and what that costs on disk. First one headless endless match
// is played as the program plays it (the computer on the human slot, ads on, to game over), on a fresh
// SQLite file behind a recorder that notes every write the game makes, in order, with the batches
// around them. It prints how many writes that is (all asked, those that changed a value, those kept
// unchanged, the batches) in the match and per frame. Then the recorded writes are replayed on a fresh
// store file, five times, and the median time is set against the goals: a write at most 50 µs, and
// the writes of the whole match at most 1 % of the match's run at the headless goal of 75x real time.
// Exits 1 when a goal is missed.
//
//   match_store_bench [--seed=S]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "game_engine.h"
#include "ads/qel_type.h"
#include "app/ad_hooks.h"
#include "app/match_start.h"
#include "app/report.h"
#include "app/scenes.h"
#include "engine/audio/synth.h"
#include "engine/platform/web_page.h"
#include "engine/prefs/sqlite_prefs.h"
#include "engine/scene/scene.h"

namespace {

namespace fs = std::filesystem;

constexpr double kHeadlessGoal = 75;  // times real time
constexpr double kMatchShare = 0.01;  // of a match's run time at that speed
constexpr double kWriteGoalUs = 50;   // one write
constexpr int64_t kFrameLimit = 20 * 60 * 60;
constexpr int kReplays = 5;

struct Write {
  enum Kind { Int, Float, String, Delete, DeleteAll, Begin, End } kind;
  std::string key;
  std::variant<int32_t, float, std::string> value;
};

// Passes everything to the real store and notes each write, and whether it changed what was stored.
class Recorder : public engine::Prefs {
 public:
  explicit Recorder(std::unique_ptr<engine::Prefs> store) : store_(std::move(store)) {}
  int32_t GetInt(std::string_view k, int32_t d) const override { return store_->GetInt(k, d); }
  float GetFloat(std::string_view k, float d) const override { return store_->GetFloat(k, d); }
  std::string GetString(std::string_view k, std::string_view d) const override { return store_->GetString(k, d); }
  bool HasKey(std::string_view k) const override { return store_->HasKey(k); }
  void SetInt(std::string_view k, int32_t v) override {
    Note(store_->HasKey(k) && store_->GetInt(k, v + 1) == v, {Write::Int, std::string(k), v});
    store_->SetInt(k, v);
  }
  void SetFloat(std::string_view k, float v) override {
    Note(store_->HasKey(k) && store_->GetFloat(k, v + 1) == v, {Write::Float, std::string(k), v});
    store_->SetFloat(k, v);
  }
  void SetString(std::string_view k, std::string_view v) override {
    Note(store_->HasKey(k) && store_->GetString(k, "") == v, {Write::String, std::string(k), std::string(v)});
    store_->SetString(k, v);
  }
  void DeleteKey(std::string_view k) override {
    Note(!store_->HasKey(k), {Write::Delete, std::string(k), 0});
    store_->DeleteKey(k);
  }
  void DeleteAll() override {
    Note(false, {Write::DeleteAll, "", 0});
    store_->DeleteAll();
  }
  void BeginBatch() override {
    writes.push_back({Write::Begin, "", 0});
    ++batches;
    store_->BeginBatch();
  }
  void EndBatch() override {
    writes.push_back({Write::End, "", 0});
    store_->EndBatch();
  }

  std::vector<Write> writes;  // every write asked, and the batch marks
  int64_t asked = 0, unchanged = 0, batches = 0;

 private:
  void Note(bool same, Write w) {
    ++asked;
    if (same) ++unchanged;
    writes.push_back(std::move(w));
  }
  std::unique_ptr<engine::Prefs> store_;
};

std::string StorePath(const char* what) {
  static int n = 0;
  return (fs::temp_directory_path() /
          ("match_store_bench_" + std::to_string(getpid()) + "_" + what + std::to_string(n++) + ".db"))
      .string();
}

void RemoveStore(const std::string& path) {
  std::error_code ec;
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(path + suffix, ec);
}

std::unique_ptr<engine::Prefs> OpenStore(const std::string& path) {
  std::string error;
  auto prefs = engine::SqlitePrefs::Open(path, &error);
  if (!prefs) {
    std::fprintf(stderr, "cannot open the store %s: %s\n", path.c_str(), error.c_str());
    std::exit(2);
  }
  return prefs;
}

// The writes again, in order, on a fresh file (those that change nothing are skipped by the store, as
// in the match); seconds taken.
double Replay(const std::vector<Write>& writes) {
  std::string path = StorePath("replay");
  double seconds = 0;
  {
    auto store = OpenStore(path);
    auto start = std::chrono::steady_clock::now();
    for (const Write& w : writes) {
      switch (w.kind) {
        case Write::Int: store->SetInt(w.key, std::get<int32_t>(w.value)); break;
        case Write::Float: store->SetFloat(w.key, std::get<float>(w.value)); break;
        case Write::String: store->SetString(w.key, std::get<std::string>(w.value)); break;
        case Write::Delete: store->DeleteKey(w.key); break;
        case Write::DeleteAll: store->DeleteAll(); break;
        case Write::Begin: store->BeginBatch(); break;
        case Write::End: store->EndBatch(); break;
      }
    }
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  RemoveStore(path);
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  uint64_t seed = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--seed=", 7) == 0) {
      seed = std::strtoull(argv[i] + 7, nullptr, 10);
    } else {
      std::fprintf(stderr, "usage: %s [--seed=S]\n", argv[0]);
      return 2;
    }
  }

  // The match, set up as `stickbrawl --headless --autoplay --mode endless --seed S` sets it up.
  std::string matchStore = StorePath("match");
  auto eng = MakeGameEngine(seed);
  auto recorder = std::make_unique<Recorder>(OpenStore(matchStore));
  Recorder* rec = recorder.get();
  eng->SetPrefs(std::move(recorder));
  engine::SetWebPageOpener([](const std::string&) { return true; });
  engine::SetStockSoundsSilent(true);
  eng->SetPicturesUnseen(true);
  app::RunReport::Current() = app::RunReport{};
  app::MatchRequest request;
  request.mode = "endless";
  request.autoplay = true;
  request.endAtResult = true;
  app::CurrentMatchRequest() = request;
  eng->scene().LoadSceneNow(app::kOpeningScene);
  app::StartAds(eng->scene(), std::nullopt);
  app::AddAdViewer(eng->scene());
  while (eng->time().frameCount() < kFrameLimit && !eng->quitRequested()) eng->StepFrame();
  const int64_t frames = eng->time().frameCount();
  const double gameSeconds = eng->time().time();
  const std::vector<Write> writes = rec->writes;
  const int64_t asked = rec->asked, unchanged = rec->unchanged, batches = rec->batches;
  eng.reset();
  RemoveStore(matchStore);

  const int64_t changed = asked - unchanged;
  std::printf("seed %llu: a match of %lld frames (%.2f s of game time)\n", static_cast<unsigned long long>(seed),
              static_cast<long long>(frames), gameSeconds);
  std::printf(
      "store writes in the match: %lld asked (%.2f a frame), %lld changed a value (%.3f a frame), %lld "
      "unchanged and skipped; %lld batches\n",
      static_cast<long long>(asked), static_cast<double>(asked) / std::max<int64_t>(frames, 1),
      static_cast<long long>(changed), static_cast<double>(changed) / std::max<int64_t>(frames, 1),
      static_cast<long long>(unchanged), static_cast<long long>(batches));

  // Which keys the writes go to, most written first.
  std::map<std::string, int64_t> perKey;
  for (const Write& w : writes)
    if (w.kind != Write::Begin && w.kind != Write::End) ++perKey[w.key];
  std::vector<std::pair<int64_t, std::string>> keys;
  for (auto& [k, n] : perKey) keys.emplace_back(n, k);
  std::sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::printf("by key:");
  for (size_t i = 0; i < keys.size() && i < 8; ++i)
    std::printf(" %s %lld,", keys[i].second.c_str(), static_cast<long long>(keys[i].first));
  std::printf(" %zu keys in all\n", keys.size());

  std::vector<double> times;
  for (int i = 0; i < kReplays; ++i) times.push_back(Replay(writes));
  std::sort(times.begin(), times.end());
  const double median = times[times.size() / 2];
  // Per write that reached the disk: the skipped ones cost next to nothing.
  const double perWriteUs = changed > 0 ? median / static_cast<double>(changed) * 1e6 : 0;
  const double matchRun = gameSeconds / kHeadlessGoal;
  const double share = matchRun > 0 ? median / matchRun : 0;
  std::printf("the match's writes on a fresh store file, median of %d: %.2f ms, %.1f us a changed value\n", kReplays,
              median * 1e3, perWriteUs);
  const bool writeOk = perWriteUs <= kWriteGoalUs;
  const bool shareOk = share <= kMatchShare;
  std::printf("goal: a write at most %.0f us: %s\n", kWriteGoalUs, writeOk ? "PASS" : "FAIL");
  std::printf(
      "goal: the match's writes at most %.0f %% of its headless run at %.0fx (%.1f ms of %.0f ms): %.2f %%: %s\n",
      kMatchShare * 100, kHeadlessGoal, kMatchShare * matchRun * 1e3, matchRun * 1e3, share * 100,
      shareOk ? "PASS" : "FAIL");
  return writeOk && shareOk ? 0 : 1;
}
