// From the menu into an adventure level with nothing but clicks on what --ui-dump shows: the menu's
// adventure button opens the selection, whose first open level starts a match of adventure mode.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "e2e/run_program.h"

namespace {

using e2e::English;
using e2e::ReadJson;
using e2e::RunProgram;
using nlohmann::json;

// Returns the first widget that matches, or null. The path must start with `under`, and the empty
// default fits every path. The result points into `dump`, which has to outlive it.
const json* Find(const json& dump, const std::string& kind, const std::string& text, const std::string& under = "") {
  for (const json& w : dump)
    if (w.value("kind", "") == kind && w.value("text", "") == text && w.value("path", "").rfind(under, 0) == 0)
      return &w;
  return nullptr;
}

// "FRAME tap X Y" at the widget's centre.
std::string TapLine(int frame, const json& w) {
  // The cast drops the fraction: x 100 with width 41 gives 120.5, so the tap goes to 120.
  const int x = static_cast<int>(w["x"].get<double>() + w["w"].get<double>() / 2);
  const int y = static_cast<int>(w["y"].get<double>() + w["h"].get<double>() / 2);
  return std::to_string(frame) + " tap " + std::to_string(x) + " " + std::to_string(y) + "\n";
}

constexpr int kMenuUp = 90;              // the menu's buttons have slid in
constexpr int kScreenUp = kMenuUp + 10;  // the adventure screen is laid out

// Three runs, each on a fresh store, replay a growing click script. Each run finds the widget that
// the next one taps, which works only while the runs lay out the same screens at the same frames.
// That is why all of them get the same day.
TEST(AdventurePath, TheMenusAdventureButtonOpensTheLevelsAndLevelOneOfTheFirstStartsIt) {
  const std::string dir = e2e::TempDir("adventure-path");
  const std::string menuDump = dir + "/menu.json", screenDump = dir + "/adventures.json";
  const std::string clicks = dir + "/clicks.txt";

  auto menu = RunProgram({"--headless", "--today", e2e::kNoRewardDue, "--ui-dump", menuDump, "--at-frame",
                          std::to_string(kMenuUp), "--prefs", dir + "/a.db"});
  ASSERT_EQ(menu.exitCode, 0) << menu.err;
  const json menuWidgets = ReadJson(menuDump);
  const json* open = Find(menuWidgets, "button", English("adventuregame"));
  ASSERT_NE(open, nullptr) << menuDump;
  std::ofstream(clicks) << TapLine(kMenuUp, *open);

  // The tap falls on frame 90 and the dump is taken at frame 100, which leaves the screen ten
  // frames to open.
  auto screen = RunProgram({"--headless", "--today", e2e::kNoRewardDue, "--input", clicks, "--ui-dump", screenDump,
                            "--at-frame", std::to_string(kScreenUp), "--prefs", dir + "/b.db"});
  ASSERT_EQ(screen.exitCode, 0) << screen.err;
  const json dump = ReadJson(screenDump);
  EXPECT_NE(Find(dump, "label", English("adventuretitle")), nullptr) << "the screen's title";
  const json* name = Find(dump, "label", English("adventure0"));
  ASSERT_NE(name, nullptr) << screenDump;
  std::string row = name->value("path", "");
  // The trailing slash is kept, so that a row whose name merely begins like this one does not
  // match as a prefix.
  row = row.substr(0, row.rfind('/') + 1);  // the row of adventure 0
  // The text "1" alone could belong to another adventure's row, so the search is limited to this
  // one.
  const json* level = Find(dump, "button", "1", row);
  ASSERT_NE(level, nullptr) << "no level 1 in " << row;
  EXPECT_TRUE((*level)["interactable"].get<bool>());
  EXPECT_EQ(Find(dump, "button", "2", row), nullptr) << "level 2 is still locked on a fresh store";
  // Appended after the first tap, which keeps the script's frames in rising order.
  std::ofstream(clicks, std::ios::app) << TapLine(kScreenUp, *level);

  auto run = RunProgram({"--headless", "--today", e2e::kNoRewardDue, "--input", clicks, "--frames",
                         std::to_string(kScreenUp + 30), "--report", "--prefs", dir + "/c.db"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const json report = json::parse(run.out, nullptr, false);
  EXPECT_EQ(report.value("mode", ""), "adventure") << run.out;
  // The default is -1 because 0 is the expected index: a missing key must not pass for it.
  EXPECT_EQ(report.value("adventure", -1), 0) << run.out;
  EXPECT_EQ(report.value("level", -1), 0) << run.out;
  // After a failure the folder stays, with the dumps and the click script to look at.
  if (!HasFailure()) std::filesystem::remove_all(dir);
}

}  // namespace
