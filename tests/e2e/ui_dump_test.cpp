// --ui-dump: the widgets of a frame as the program draws them, and what a test does with them: find a
// button by its text and click it through --input, with no position written into the test.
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

// Returns the first match, or nullptr. The pointer points into dump, so it is valid only while
// that object lives unchanged. Unlike a label with the same caption, the entry must be of kind
// "button"; whether it is interactable is left to the caller.
const json* ButtonWithText(const json& dump, const std::string& text) {
  for (const json& w : dump)
    if (w.value("kind", "") == "button" && w.value("text", "") == text) return &w;
  return nullptr;
}

// The menu once its buttons have slid in.
constexpr int kMenuUp = 90;

TEST(UIDump, TheMenuListsItsButtonsWithTheirTextsAndPlaces) {
  std::string dir = e2e::TempDir("uidump-menu");
  const std::string dumpPath = dir + "/menu.json", shot = dir + "/menu.png";
  auto r = RunProgram({"--headless", "--today", e2e::kNoRewardDue, "--ui-dump", dumpPath, "--screenshot", shot,
                       "--at-frame", std::to_string(kMenuUp), "--prefs", dir + "/prefs.db"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(std::filesystem::exists(shot)) << "a screenshot of the same frame is written too";
  json dump = ReadJson(dumpPath);
  ASSERT_TRUE(dump.is_array() && !dump.empty()) << dumpPath;

  int focused = 0;
  for (const json& w : dump) {
    for (const char* field : {"path", "kind", "text"}) EXPECT_TRUE(w[field].is_string()) << w.dump();
    for (const char* field : {"x", "y", "w", "h", "alpha"}) EXPECT_TRUE(w[field].is_number()) << w.dump();
    EXPECT_TRUE(w["interactable"].is_boolean() && w["focused"].is_boolean()) << w.dump();
    EXPECT_EQ(w["path"].get<std::string>().find('['), std::string::npos);
    if (w.value("kind", "") == "label") {
      EXPECT_EQ(w["text"].get<std::string>().find("[-]"), std::string::npos);
    }
    // The flag adds as 0 or 1, and an entry without it counts as unfocused.
    focused += w.value("focused", false);
  }
  EXPECT_EQ(focused, 1) << "one button has the keyboard's focus";

  const json* title = nullptr;
  for (const json& w : dump)
    if (w.value("path", "") == "UI/Menu/title") title = &w;
  ASSERT_NE(title, nullptr);
  EXPECT_EQ((*title)["text"], "stickbrawl") << "the text as drawn, without its colour codes";

  for (const char* key : {"endlessgame", "adventuregame"}) {
    SCOPED_TRACE(key);
    const std::string text = English(key);
    ASSERT_FALSE(text.empty());
    const json* b = ButtonWithText(dump, text);
    ASSERT_NE(b, nullptr) << "no button \"" << text << "\" in " << dumpPath;
    EXPECT_TRUE((*b)["interactable"].get<bool>());
    // x and y are the top left corner, with y growing downwards, so the four checks below keep the
    // whole rectangle inside the 1920 by 1080 canvas.
    const double x = (*b)["x"], y = (*b)["y"], w = (*b)["w"], h = (*b)["h"];
    EXPECT_GT(w, 100);
    EXPECT_GT(h, 50);
    EXPECT_GE(x, 0);
    EXPECT_GE(y, 0);
    EXPECT_LE(x + w, 1920);
    EXPECT_LE(y + h, 1080);
    // Its caption is a label inside it.
    const json* caption = nullptr;
    // There is no break, so the last label with this text is the one compared. Only its horizontal
    // extent is checked against the button.
    for (const json& l : dump)
      if (l.value("kind", "") == "label" && l.value("text", "") == text) caption = &l;
    ASSERT_NE(caption, nullptr);
    EXPECT_GE((*caption)["x"].get<double>(), x);
    EXPECT_LE((*caption)["x"].get<double>() + (*caption)["w"].get<double>(), x + w);
  }
  const json* endless = ButtonWithText(dump, English("endlessgame"));
  const json* adventure = ButtonWithText(dump, English("adventuregame"));
  ASSERT_TRUE(endless && adventure);
  // The bottom edge of the upper button must lie strictly above the top edge of the lower one;
  // touching edges would fail.
  EXPECT_LT((*endless)["y"].get<double>() + (*endless)["h"].get<double>(), (*adventure)["y"].get<double>())
      << "the two do not overlap: endless above adventure";
  if (!HasFailure()) std::filesystem::remove_all(dir);
}

TEST(UIDump, AButtonFoundByItsTextAndClickedStartsItsMode) {
  struct Case {
    const char* key;
    const char* mode;
  };
  // Without the click the run stays on the menu.
  std::string base = e2e::TempDir("uidump-noclick");
  // The control run: it lasts as many frames as the clicked run below, 120, so a change of mode
  // there can come only from the tap.
  auto idle = RunProgram({"--headless", "--today", e2e::kNoRewardDue, "--frames", std::to_string(kMenuUp + 30),
                          "--report", "--prefs", base + "/prefs.db"});
  EXPECT_EQ(json::parse(idle.out, nullptr, false).value("mode", ""), "menu") << idle.out;
  // The adventure button opens the adventure screen first: adventure_path_test.cpp goes on from there.
  for (const Case& c : {Case{"endlessgame", "endless"}}) {
    SCOPED_TRACE(c.key);
    std::string dir = e2e::TempDir(std::string("uidump-click-") + c.mode);
    const std::string dumpPath = dir + "/menu.json";
    // The look and the clicked run each get their own store, so nothing the first saves can change
    // the menu the second one sees. Both use the same --today value for the same reason, which
    // lets a position read in one be clicked in the other.
    auto look = RunProgram({"--headless", "--today", e2e::kNoRewardDue, "--ui-dump", dumpPath, "--at-frame",
                            std::to_string(kMenuUp), "--prefs", dir + "/look.db"});
    ASSERT_EQ(look.exitCode, 0) << look.err;
    json dump = ReadJson(dumpPath);
    const json* b = ButtonWithText(dump, English(c.key));
    ASSERT_NE(b, nullptr) << dumpPath;
    // The tap goes to the button's centre, cut to whole pixels: x = 100 and w = 301 give 250.5,
    // hence 250.
    const int x = static_cast<int>((*b)["x"].get<double>() + (*b)["w"].get<double>() / 2);
    const int y = static_cast<int>((*b)["y"].get<double>() + (*b)["h"].get<double>() / 2);
    const std::string script = dir + "/click.txt";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the program reads it. The line has the form "90 tap x y": the tap falls on the
    // same frame number as the dump, when the button is known to be at that place.
    std::ofstream(script) << kMenuUp << " tap " << x << " " << y << "\n";

    // The 30 frames after the tap leave the program time to take the click and change mode before
    // the report is written.
    auto run = RunProgram({"--headless", "--today", e2e::kNoRewardDue, "--input", script, "--frames",
                           std::to_string(kMenuUp + 30), "--report", "--prefs", dir + "/run.db"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(json::parse(run.out, nullptr, false).value("mode", ""), c.mode) << run.out;
    if (!HasFailure()) std::filesystem::remove_all(dir);
  }
}

TEST(UIDump, ADumpThatCannotBeWrittenFailsTheRunInOneLine) {
  std::string dir = e2e::TempDir("uidump-fail");
  // The parent folder is never created, so the dump file cannot be opened for writing. The store
  // path lies in the existing folder, which keeps the dump as the only cause of failure.
  const std::string path = dir + "/no-such-folder/menu.json";
  auto r = RunProgram(
      {"--headless", "--today", e2e::kNoRewardDue, "--ui-dump", path, "--at-frame", "3", "--prefs", dir + "/prefs.db"});
  // The exit code is 1 here, while store_test.cpp expects 2 for an unusable --prefs path: a failed
  // write is told apart from a usage error.
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find(path), std::string::npos) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

}  // namespace
