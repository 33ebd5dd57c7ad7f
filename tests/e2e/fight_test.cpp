// Whole matches with the computer on both sides, read from the report and the store they leave.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "e2e/run_program.h"
#include "engine/app/engine.h"
#include "engine/prefs/sqlite_prefs.h"
#include "progress/persisten_data.h"

using e2e::RunProgram;

namespace {

nlohmann::json Play(const std::vector<std::string>& extra, const std::string& prefs) {
  std::vector<std::string> args = {"--headless", "--report", "--prefs", prefs};
  args.insert(args.end(), extra.begin(), extra.end());
  auto r = RunProgram(args);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  auto j = nlohmann::json::parse(r.out, nullptr, false);
  EXPECT_TRUE(j.is_object()) << r.out << r.err;
  return j;
}

// An endless run plays wave after wave until the human slot falls for good, then ends by itself.
TEST(FullMatch, EndlessWithTheComputerOnBothSidesEndsInGameOver) {
  std::string dir = e2e::TempDir("fullmatch_endless");
  for (const char* seed : {"1", "2"}) {
    SCOPED_TRACE(std::string("seed ") + seed);
    auto j = Play({"--autoplay", "--mode", "endless", "--seed", seed}, dir + "/prefs-" + seed + ".db");
    ASSERT_TRUE(j.is_object());
    EXPECT_EQ(j["result"], "gameover") << j.dump();
    EXPECT_LE(j["seconds"].get<double>(), 20 * 60.0) << j.dump();
    int kills = 0, shots = 0;
    for (auto& p : j["players"]) {
      kills += p["kills"].get<int>();
      shots += p["shots"].get<int>();
      EXPECT_LT(p["maxBodySpeed"].get<double>(), 60.0) << p.dump();
    }
    EXPECT_GT(kills, 0) << j.dump();
    EXPECT_GT(shots, 0) << j.dump();
  }
}

// Adventure 0, level 0: a win stores the human's kills as stars and unlocks level 1; a loss stores
// nothing. The autopilot wins this level; a human who never touches the controls loses it.
TEST(FullMatch, AdventureWinStoresStarsAndUnlocksTheNextLevelALossStoresNothing) {
  struct Case {
    std::vector<std::string> args;
    std::string result;
  };
  const std::vector<Case> cases = {
      {{"--autoplay", "--seed", "1"}, "youwin"},
      {{"--seed", "4"}, "youloose"},
  };
  std::string dir = e2e::TempDir("fullmatch_adventure");
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    std::string prefs = dir + "/prefs-" + std::to_string(n++) + ".db";
    std::vector<std::string> args = {"--mode", "adventure", "--adventure", "0", "--level", "0"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto j = Play(args, prefs);
    ASSERT_TRUE(j.is_object());
    ASSERT_EQ(j["result"], c.result) << j.dump();

    engine::Engine eng;
    std::string error;
    eng.SetPrefs(engine::SqlitePrefs::Open(prefs, &error));
    ASSERT_TRUE(error.empty()) << error;
    std::vector<int> stars = PersistenData::GetAdventureStars(0);
    ASSERT_GE(stars.size(), 2u);
    if (c.result == "youwin") {
      EXPECT_EQ(stars[0], j["players"][0]["kills"].get<int>()) << j.dump();
      EXPECT_EQ(stars[1], 0);
    } else {
      EXPECT_FALSE(eng.prefs().HasKey(PersistenData::getKeyAdventure(0)));
      EXPECT_EQ(stars[1], -1);
    }
  }
}

}  // namespace
