// Starting a match from the command line, read from the report.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <fstream>
#include <set>

#include "e2e/run_program.h"

using e2e::RunProgram;

namespace {

struct StartCase {
  std::vector<std::string> args;
  std::string mode;
};

TEST(MatchStart, FourColouredStickmenStandOnTheArena) {
  std::string dir = e2e::TempDir("matchstart");
  const std::vector<StartCase> cases = {
      {{"--mode", "endless"}, "endless"},
      {{"--mode", "adventure", "--adventure", "1", "--level", "3"}, "adventure"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"--headless", "--frames", "270",
                                     "--report",   "--prefs",  dir + "/" + c.mode + ".db"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto r = RunProgram(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto j = nlohmann::json::parse(r.out, nullptr, false);
    ASSERT_TRUE(j.is_object()) << r.out;
    EXPECT_EQ(j["mode"], c.mode);
    ASSERT_EQ(j["players"].size(), 4u) << r.out;
    std::set<std::string> names, colours;
    for (auto& p : j["players"]) {
      names.insert(p["name"].get<std::string>());
      colours.insert(p["color"].get<std::string>());
      // Released after the 2.75 s countdown; the opponents wait 2 s more before they fight, so at 4.5 s
      // everybody is alive and standing.
      EXPECT_GT(p["aliveSeconds"].get<double>(), 4.4) << p.dump();
      EXPECT_GE(p["upright"].get<double>(), 0.95) << p.dump();
      EXPECT_LT(p["maxBodySpeed"].get<double>(), 60.0) << p.dump();
    }
    EXPECT_EQ(names.size(), 4u) << r.out;
    EXPECT_EQ(colours.size(), 4u) << r.out;
    EXPECT_EQ(j["players"][0]["name"], "You");
    // The same seed plays the same match, to the last digit of the report.
    args[5] += ".again";
    EXPECT_EQ(RunProgram(args).out, r.out) << c.mode;
  }
}

}  // namespace

namespace {

TEST(MatchStart, TheHKeyKillsEveryOpponentForThePlayer) {
  std::string dir = e2e::TempDir("hkey");
  std::string script = dir + "/h.txt";
  ASSERT_TRUE(std::ofstream(script) << "200 press h\n");
  auto r = RunProgram(
      {"--headless", "--mode", "endless", "--frames", "260", "--input", script, "--report", "--prefs", dir + "/p.db"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto j = nlohmann::json::parse(r.out, nullptr, false);
  ASSERT_TRUE(j.is_object()) << r.out;
  ASSERT_EQ(j["players"].size(), 4u);
  EXPECT_EQ(j["players"][0]["kills"], 3);
  // The last opponent down clears the wave.
  EXPECT_EQ(j["waves"], 1);
  for (int slot = 1; slot < 4; ++slot) {
    // Frame 200 is 3.32 s in, after the countdown; from then on they lie limp.
    EXPECT_NEAR(j["players"][slot]["aliveSeconds"].get<double>(), 3.32, 0.05) << j["players"][slot].dump();
    EXPECT_EQ(j["players"][slot]["kills"], 0);
  }
}

}  // namespace
