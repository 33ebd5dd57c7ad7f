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

// The match figures of the report are there and make sense.
void ExpectMatchFigures(const nlohmann::json& j) {
  const double firstKill = j["firstKill"].get<double>();
  EXPECT_TRUE(firstKill == -1 || (firstKill > 0 && firstKill < j["seconds"].get<double>())) << j.dump();
  const int winner = j["winner"].get<int>();
  EXPECT_TRUE(winner >= -1 && winner < static_cast<int>(j["players"].size())) << j.dump();
  int deaths = 0;
  for (auto& p : j["players"]) {
    ASSERT_EQ(p["deaths"].size(), 5u) << p.dump();
    for (const char* cause : {"fall", "punch", "weapon", "explosion", "laser"}) {
      ASSERT_TRUE(p["deaths"][cause].is_number_integer()) << cause << " in " << p.dump();
      EXPECT_GE(p["deaths"][cause].get<int>(), 0);
      deaths += p["deaths"][cause].get<int>();
    }
    const double down = p["longestDown"].get<double>();
    EXPECT_TRUE(down >= 0 && down <= p["aliveSeconds"].get<double>() + 1e-3) << p.dump();
    EXPECT_GE(p["revives"].get<int>(), 0) << p.dump();
    const double lost = p["offscreenAfterRevive"].get<double>();
    EXPECT_TRUE(lost >= 0 && lost <= p["aliveSeconds"].get<double>() + 1e-3) << p.dump();
    if (p["revives"].get<int>() == 0) {
      EXPECT_EQ(lost, 0) << p.dump();
    }
  }
  EXPECT_EQ(deaths > 0, firstKill > 0) << j.dump();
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
    ExpectMatchFigures(j);
  }
}

// Real duels to the first death: the weapon in the human slot's hand from the release, the loser dead
// of a named cause, the winner the one left standing, and the run over soon after.
TEST(FullMatch, ADuelEndsAtTheFirstDeathWithAWinner) {
  struct Case {
    std::vector<std::string> args;
    bool armed;
  };
  const std::vector<Case> cases = {
      {{"--duel", "-1", "--seed", "1"}, false},
      {{"--duel", "0", "--seed", "2"}, true},
      {{"--duel", "8", "--map", "2", "--seed", "3"}, true},
  };
  std::string dir = e2e::TempDir("fullmatch_duel");
  int n = 0;
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.push_back("--autoplay");
    std::string shown;
    for (auto& a : args) shown += a + " ";
    SCOPED_TRACE(shown);
    auto j = Play(args, dir + "/prefs-" + std::to_string(n++) + ".db");
    ASSERT_TRUE(j.is_object());
    EXPECT_EQ(j["mode"], "duel");
    ASSERT_EQ(j["players"].size(), 2u) << j.dump();
    ExpectMatchFigures(j);
    const int winner = j["winner"].get<int>();
    ASSERT_TRUE(winner == 0 || winner == 1) << j.dump();
    EXPECT_EQ(j["result"], winner == 0 ? "youwin" : "youloose") << j.dump();
    int lost = 0;
    for (auto& [cause, count] : j["players"][1 - winner]["deaths"].items()) lost += count.get<int>();
    EXPECT_GE(lost, 1) << j.dump();
    const double firstKill = j["firstKill"].get<double>();
    EXPECT_GT(firstKill, 0) << j.dump();
    // The countdown before, the result's hold after: nothing more.
    EXPECT_LT(j["seconds"].get<double>(), firstKill + 7) << j.dump();
    EXPECT_EQ(j["players"][0]["shots"].get<int>() > 0, c.armed) << j.dump();
    EXPECT_EQ(j["players"][1]["shots"].get<int>(), 0) << "no weapon to pick up: " << j.dump();
    EXPECT_EQ(j["coins"].get<int>(), 0) << "a duel pays nothing";
  }
}

// Adventure 0, level 0: a win stores the human's kills as stars and unlocks level 1; a loss stores
// nothing. The autopilot wins this level; a human who never touches the controls loses it on most
// seeds (the opponents may all fall off by themselves), so the loss is the first of a few seeds.
TEST(FullMatch, AdventureWinStoresStarsAndUnlocksTheNextLevelALossStoresNothing) {
  struct Case {
    std::vector<std::string> args;
    std::string result;
  };
  const std::vector<Case> cases = {
      {{"--autoplay"}, "youwin"},
      {{}, "youloose"},
  };
  std::string dir = e2e::TempDir("fullmatch_adventure");
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    std::string prefs;
    nlohmann::json j;
    for (int seed = c.result == "youwin" ? 1 : 3; seed < 11; ++seed) {
      prefs = dir + "/prefs-" + std::to_string(n++) + ".db";
      std::vector<std::string> args = {"--mode",  "adventure", "--adventure", "0",
                                       "--level", "0",         "--seed",      std::to_string(seed)};
      args.insert(args.end(), c.args.begin(), c.args.end());
      j = Play(args, prefs);
      ASSERT_TRUE(j.is_object());
      if (j["result"] == c.result || c.result == "youwin") break;
    }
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
