// The daily reward and missions over whole-program runs on one store, the days set with --today: the
// first start of a day offers the next step of the ladder and rolls the missions, a click on the
// claim button (found through --ui-dump) takes it, the same day offers nothing more, and the next day
// the next step and new missions. And a match the computer plays moves the rolled missions.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "e2e/run_program.h"
#include "engine/prefs/sqlite_prefs.h"

namespace {

using e2e::English;
using e2e::ReadJson;
using nlohmann::json;

struct Stored {
  std::string missionDay, rewardDay;
  int coins = 0;
  std::vector<std::tuple<int, float, float>> slots;  // type, target, progress
};

Stored ReadStore(const std::string& file) {
  std::string error;
  auto prefs = engine::SqlitePrefs::Open(file, &error);
  EXPECT_TRUE(prefs) << error;
  Stored s;
  if (!prefs) return s;
  s.missionDay = prefs->GetString("MissionDay", "");
  s.rewardDay = prefs->GetString("DailyRewardDay", "");
  s.coins = prefs->GetInt("UserCoin", 0);
  for (int i = 0; prefs->HasKey("DailyMissionType" + std::to_string(i)); ++i)
    s.slots.emplace_back(prefs->GetInt("DailyMissionType" + std::to_string(i), -1),
                         prefs->GetFloat("DailyMissionAmount" + std::to_string(i), -1),
                         prefs->GetFloat("DailyMissionProgress" + std::to_string(i), -1));
  return s;
}

const json* Widget(const json& dump, const std::string& path) {
  for (const json& w : dump)
    if (w.value("path", "") == path) return &w;
  return nullptr;
}

TEST(DailyPath, TheRewardIsOfferedOnceADayStepByStepAndTheMissionsRollWithTheDay) {
  const std::string dir = e2e::TempDir("daily-path");
  const std::string db = dir + "/prefs.db";
  const std::string panel = "UI/Menu/DailyReward";
  int run = 0;
  // One start on `day`; the widgets of frame 60 (the panel's pop-in is over), after `script`.
  auto start = [&](const std::string& day, const std::string& script, json* dump) {
    const std::string n = std::to_string(++run);
    const std::string scriptPath = dir + "/clicks" + n + ".txt", dumpPath = dir + "/frame" + n + ".json";
    std::ofstream(scriptPath) << script;
    auto r = e2e::RunProgram({"--headless", "--today", day, "--input", scriptPath, "--ui-dump", dumpPath, "--at-frame",
                              "60", "--frames", "70", "--prefs", db});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    *dump = ReadJson(dumpPath);
    ASSERT_TRUE(dump->is_array());
  };
  auto offered = [&](const json& dump) {
    int today = -1;
    for (int i = 0; i < 32; ++i)
      if (const json* cell = Widget(dump, panel + "/box/cells/Cell" + std::to_string(i) + "/day");
          cell && cell->value("text", "") == "Today")
        today = i;
    return today;
  };

  json dump;
  ASSERT_NO_FATAL_FAILURE(start("2024-03-09", "", &dump));
  EXPECT_EQ(offered(dump), 0) << "a fresh store offers the first step";
  Stored first = ReadStore(db);
  EXPECT_EQ(first.missionDay, "9:3:2024");
  EXPECT_EQ(first.slots.size(), 3u);
  EXPECT_EQ(first.rewardDay, "") << "shown is not taken";

  // Taken by a click on its claim button, as a player would.
  const json* claim = Widget(dump, panel + "/box/Claim");
  ASSERT_NE(claim, nullptr);
  EXPECT_EQ(Widget(dump, panel + "/box/Claim/caption")->value("text", ""), English("claim"));
  const std::string tap =
      "61 tap " + std::to_string(static_cast<int>((*claim)["x"].get<double>() + (*claim)["w"].get<double>() / 2)) +
      " " + std::to_string(static_cast<int>((*claim)["y"].get<double>() + (*claim)["h"].get<double>() / 2)) + "\n";
  ASSERT_NO_FATAL_FAILURE(start("2024-03-09", tap, &dump));
  Stored taken = ReadStore(db);
  EXPECT_EQ(taken.rewardDay, "2024:3:9:0");
  const json ladder = ReadJson(std::string(STICKBRAWL_SOURCE_DIR) + "/assets/daily_rewards.json")["ladder"];
  ASSERT_TRUE(ladder.is_array() && ladder.size() > 1);
  EXPECT_EQ(taken.coins, ladder[0].get<int>()) << "the first step paid";
  EXPECT_EQ(taken.slots, first.slots) << "the same day keeps its missions";

  ASSERT_NO_FATAL_FAILURE(start("2024-03-09", "", &dump));
  EXPECT_EQ(Widget(dump, panel), nullptr) << "nothing more that day";
  EXPECT_EQ(ReadStore(db).coins, taken.coins);

  ASSERT_NO_FATAL_FAILURE(start("2024-03-10", "", &dump));
  EXPECT_EQ(offered(dump), 1) << "the next day, the next step";
  Stored next = ReadStore(db);
  EXPECT_EQ(next.missionDay, "10:3:2024");
  EXPECT_EQ(next.slots.size(), 3u);
  EXPECT_NE(next.slots, first.slots) << "new missions";
  if (!HasFailure()) std::filesystem::remove_all(dir);
}

TEST(DailyPath, AMatchTheComputerPlaysForTheHumanMovesTheRolledMissionsAsTheReportCountsIt) {
  const std::string dir = e2e::TempDir("daily-match");
  const std::string db = dir + "/prefs.db";
  auto r = e2e::RunProgram({"--headless", "--autoplay", "--mode", "endless", "--seed", "1", "--today", "2024-03-09",
                            "--report", "--prefs", db});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const json report = json::parse(r.out, nullptr, false);
  ASSERT_TRUE(report.is_object()) << r.out;
  const json& you = report["players"][0];
  // What the report counts of the human the same way; the other kinds only have to have moved.
  const std::map<int, float> counted = {
      {0, you["kills"].get<float>()}, {2, report["waves"].get<float>()}, {6, you["headShots"].get<float>()}};
  const Stored s = ReadStore(db);
  ASSERT_EQ(s.slots.size(), 3u);
  for (const auto& [type, target, progress] : s.slots) {
    SCOPED_TRACE("mission kind " + std::to_string(type));
    if (auto it = counted.find(type); it != counted.end()) {
      EXPECT_EQ(progress, std::min(it->second, target)) << "a finished mission takes no more";
    }
    EXPECT_GT(progress, 0);
  }
  if (!HasFailure()) std::filesystem::remove_all(dir);
}

}  // namespace
