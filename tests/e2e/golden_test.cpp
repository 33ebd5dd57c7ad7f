// Results kept in files under tests/golden: one seed's report and the state of every body a few
// hundred frames into a match, so a change that moves the game by one bit shows, even when both runs
// of one build agree with each other. A change that means to move them refreshes the files on purpose:
//   STICKBRAWL_UPDATE_GOLDEN=1 scripts/test -R Golden
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/match_start.h"
#include "app/runner.h"
#include "app/scenes.h"
#include "e2e/run_program.h"
#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/physics/rigidbody.h"
#include "engine/prefs/sqlite_prefs.h"
#include "engine/window/frame.h"

namespace {

const char* const kRefresh = "STICKBRAWL_UPDATE_GOLDEN=1 scripts/test -R Golden";

std::string GoldenPath(const std::string& name) { return std::string(STICKBRAWL_SOURCE_DIR) + "/tests/golden/" + name; }

bool Refreshing() {
  const char* v = std::getenv("STICKBRAWL_UPDATE_GOLDEN");
  return v && std::string(v) == "1";
}

// Compares `got` with the kept file, or rewrites the file when refreshing.
void MatchesGolden(const std::string& name, const std::string& got) {
  const std::string path = GoldenPath(name);
  if (Refreshing()) {
    std::ofstream(path, std::ios::binary) << got;
    std::printf("rewrote %s\n", path.c_str());
    return;
  }
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << path << " is missing; make it with " << kRefresh;
  std::stringstream kept;
  kept << in.rdbuf();
  EXPECT_EQ(got, kept.str()) << "the game no longer plays as " << path << " says; if that is meant, refresh it with "
                             << kRefresh;
}

uint64_t Mix(uint64_t h, float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  for (int i = 0; i < 4; ++i) h = (h ^ ((bits >> (8 * i)) & 0xff)) * 1099511628211ull;  // FNV-1a
  return h;
}

TEST(Golden, TheSeedOneEndlessReport) {
  std::string dir = e2e::TempDir("golden_report");
  auto r = e2e::RunProgram(
      {"--headless", "--autoplay", "--mode", "endless", "--seed", "1", "--report", "--prefs", dir + "/prefs.db"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  MatchesGolden("endless-seed1-report.json", r.out);
}

// Where the store lies moves every allocation of the run; the match must not follow memory addresses.
TEST(Golden, AStoreElsewherePlaysTheSameMatch) {
  const std::string dir = e2e::TempDir("golden_paths");
  std::vector<std::string> reports;
  for (const std::string& store : {dir + "/a.db", dir + "/a-store-kept-in-a-folder-with-a-much-longer-name.db"}) {
    auto r = e2e::RunProgram({"--headless", "--autoplay", "--mode", "endless", "--seed", "1", "--frames", "3000",
                              "--report", "--prefs", store});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    reports.push_back(r.out);
  }
  EXPECT_EQ(reports[0], reports[1]);
}

// The program's own start of an autoplayed endless match, in this process, so every body can be read.
TEST(Golden, EveryBodyOfAMatchAfterSixHundredFrames) {
  constexpr uint64_t kSeed = 1;
  constexpr int kFrames = 600;  // the countdown, the opponents' wait and a good few seconds of fighting
  engine::Log::SetQuiet(true);
  app::RegisterComponentTypes();
  engine::EngineConfig config;
  config.seed = kSeed;
  engine::Engine eng(config);
  std::string error;
  eng.SetPrefs(engine::SqlitePrefs::Open(e2e::TempDir("golden_state") + "/prefs.db", &error));
  ASSERT_TRUE(error.empty()) << error;
  engine::UseAtlasSpriteSizes();
  app::CurrentMatchRequest() = app::MatchRequest{"endless", 0, 0, true, true};
  eng.scene().LoadSceneNow(app::kOpeningScene);
  eng.RunFrames(kFrames);
  ASSERT_EQ(eng.time().frameCount(), kFrames);

  const auto bodies = eng.scene().FindObjectsOfType<engine::Rigidbody>(true);
  ASSERT_GT(bodies.size(), 4u * 10) << "four ragdolls and the arena";
  uint64_t h = 14695981039346656037ull;
  for (const engine::Rigidbody* rb : bodies) {
    engine::Vec3 p = rb->position();
    engine::Quat q = rb->rotation();
    for (float v : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) h = Mix(h, v);
  }
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
  std::ostringstream state;
  state << "seed " << kSeed << ", endless, autoplay\nframes " << kFrames << "\nbodies " << bodies.size() << "\nhash "
        << hex << "\n";
  MatchesGolden("endless-seed1-state.txt", state.str());
}

}  // namespace
