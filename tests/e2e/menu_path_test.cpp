// The menu with a mouse alone, as a newcomer meets it: every click is found through --ui-dump (by a
// button's text, or by its path where it shows an icon), never by a position written here. The shop
// and the daily missions open over the menu and close by their back buttons, the leave dialog opens
// and stays on "stay", and the endless button starts a match.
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
using nlohmann::json;

const json* Find(const json& dump, const std::string& path, const std::string& text) {
  for (const json& w : dump)
    if (w.value("kind", "") == "button" && w.value("interactable", false) &&
        (path.empty() ? w.value("text", "") == text : w.value("path", "") == path))
      return &w;
  return nullptr;
}

TEST(MenuPath, AMouseOpensAndClosesEachScreenOfTheMenuThenStartsAMatch) {
  const std::string dir = e2e::TempDir("menu-path");
  struct Step {
    const char* what;
    std::string path, text;  // the button to click: by path when given, else by its text
    const char* opens;       // a path shown once the click is taken, or "" for none
    const char* closes;      // a path gone once it is taken, or ""
  };
  const std::vector<Step> steps = {
      {"the shop", "", English("shop"), "UI/Shop/box/title", ""},
      {"back from the shop", "UI/Shop/box/Back", "", "", "UI/Shop"},
      {"the daily missions", "", English("dailymissions"), "UI/DailyMissions/box/title", ""},
      {"back from the missions", "UI/DailyMissions/box/Back", "", "", "UI/DailyMissions"},
      {"the leave dialog", "UI/Menu/Exit", "", "UI/Menu/ConfirmExit/box/question", ""},
      {"stay", "", English("keepplaying"), "", "UI/Menu/ConfirmExit"},
  };
  std::string script;
  int frame = 90;  // the menu's buttons are in
  const std::string scriptPath = dir + "/clicks.txt";
  auto dumpAt = [&](int at, json* out) {
    std::ofstream(scriptPath) << script;
    const std::string dumpPath = dir + "/frame" + std::to_string(at) + ".json";
    auto r = e2e::RunProgram({"--headless", "--today", e2e::kNoRewardDue, "--input", scriptPath, "--ui-dump", dumpPath,
                              "--at-frame", std::to_string(at), "--prefs", dir + "/run" + std::to_string(at) + ".db"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    *out = ReadJson(dumpPath);
    ASSERT_TRUE(out->is_array()) << dumpPath;
  };
  auto click = [&](const json& dump, const std::string& path, const std::string& text) {
    const json* b = Find(dump, path, text);
    ASSERT_NE(b, nullptr) << "no button " << (path.empty() ? "\"" + text + "\"" : path) << " at frame " << frame;
    script += std::to_string(frame) + " tap " +
              std::to_string(static_cast<int>((*b)["x"].get<double>() + (*b)["w"].get<double>() / 2)) + " " +
              std::to_string(static_cast<int>((*b)["y"].get<double>() + (*b)["h"].get<double>() / 2)) + "\n";
  };

  json dump;
  ASSERT_NO_FATAL_FAILURE(dumpAt(frame, &dump));
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    ASSERT_NO_FATAL_FAILURE(click(dump, s.path, s.text));
    frame += 30;  // the screen's pop-in is over
    ASSERT_NO_FATAL_FAILURE(dumpAt(frame, &dump));
    if (*s.opens) {
      EXPECT_TRUE(e2e::Shows(dump, s.opens)) << s.opens;
    }
    if (*s.closes) {
      EXPECT_FALSE(e2e::Shows(dump, s.closes)) << s.closes;
    }
    EXPECT_TRUE(e2e::Shows(dump, "UI/Menu/Endless")) << "the menu stays behind";
  }

  ASSERT_NO_FATAL_FAILURE(click(dump, "", English("endlessgame")));
  std::ofstream(scriptPath) << script;
  auto run = e2e::RunProgram({"--headless", "--today", e2e::kNoRewardDue, "--input", scriptPath, "--frames",
                              std::to_string(frame + 30), "--report", "--prefs", dir + "/last.db"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(json::parse(run.out, nullptr, false).value("mode", ""), "endless") << run.out;
  if (!HasFailure()) std::filesystem::remove_all(dir);
}

}  // namespace
