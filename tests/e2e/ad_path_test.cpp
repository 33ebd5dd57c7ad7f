// The ad layer in the whole program on a desktop: the stand-in's reward video pays for the revive, and
// the result panel's "nat" requests follow the channel's interval across replays.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/run_program.h"

using e2e::RunProgram;

namespace {

// The lines of the ad layer's log ("qel:::" after the time and level), in order.
std::vector<std::string> AdLines(const std::string& logFile) {
  std::ifstream in(logFile);
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);)
    if (size_t at = line.find("qel:::"); at != std::string::npos) out.push_back(line.substr(at + 6));
  return out;
}

int CountOf(const std::vector<std::string>& lines, const std::string& line) {
  return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

TEST(AdPath, AnEndlessMatchLostTakesTheReviveVideoAndTheReplaysFollowTheInterval) {
  const std::string prefs = e2e::TempDir("ad_path") + "/p.db";
  auto r = RunProgram(
      {"--headless", "--autoplay", "--mode", "endless", "--seed", "1", "--report", "--replays", "3", "--prefs", prefs});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  nlohmann::json report = nlohmann::json::parse(r.out, nullptr, false);
  ASSERT_TRUE(report.is_object()) << r.out;
  EXPECT_EQ(report["result"], "gameover");
  // Four matches, each lost: each took its one revive, paid with a video watched to its end.
  EXPECT_EQ(report["players"][0]["revives"], 4);
  for (size_t i = 1; i < report["players"].size(); ++i) EXPECT_EQ(report["players"][i]["revives"], 0);

  std::ifstream in(prefs + ".log");
  std::stringstream log;
  log << in.rdbuf();
  const std::string text = log.str();
  size_t videos = 0;
  for (size_t at = text.find("播放"); at != std::string::npos; at = text.find("播放", at + 1)) ++videos;
  EXPECT_EQ(videos, 4u);

  // Channel NONE: the first "nat" is let go, then one in every three is shown, pausing the game until
  // it closes. Three replays: let go, swallowed, shown.
  const std::vector<std::string> ads = AdLines(prefs + ".log");
  EXPECT_EQ(CountOf(ads, "current channel:NONE"), 1);
  EXPECT_EQ(CountOf(ads, "lock for first"), 1);
  EXPECT_EQ(CountOf(ads, "lock!!! , number of intervals - 1."), 2);
  EXPECT_EQ(CountOf(ads, "unlock!!! , show advertisement."), 1);
  EXPECT_EQ(CountOf(ads, "game pause"), 1);
  EXPECT_EQ(CountOf(ads, "game resum : timeScale = 1.0"), 1);
  auto at = [&](const std::string& line) { return std::find(ads.begin(), ads.end(), line) - ads.begin(); };
  EXPECT_LT(at("lock for first"), at("unlock!!! , show advertisement."));
  EXPECT_LT(at("unlock!!! , show advertisement."), at("game pause"));
  EXPECT_LT(at("game pause"), at("game resum : timeScale = 1.0"));
}

TEST(AdPath, TheChannelOfARunIsItsOwn) {
  const std::string dir = e2e::TempDir("ad_channel");
  auto r = RunProgram({"--headless", "--frames", "30", "--channel", "VIVO", "--prefs", dir + "/p.db"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::vector<std::string> ads = AdLines(dir + "/p.db.log");
  EXPECT_EQ(CountOf(ads, "current channel:VIVO"), 1);
  auto plain = RunProgram({"--headless", "--frames", "30", "--prefs", dir + "/q.db"});
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  EXPECT_EQ(CountOf(AdLines(dir + "/q.db.log"), "current channel:NONE"), 1) << "the settings' channel";
}

}  // namespace
