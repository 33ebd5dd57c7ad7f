// A whole endless match's screens driven only by clicks: each step asks --ui-dump for the frame's
// widgets, finds what to click by its text or its name, and adds the tap to the --input script that
// the next run replays from the start (headless runs repeat frame for frame).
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

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

class Walk {
 public:
  explicit Walk(std::string dir) : dir_(std::move(dir)) {}

  // The widgets of frame `frame`, with the taps so far replayed.
  json At(int frame) {
    const std::string dump = dir_ + "/f" + std::to_string(frame) + ".json";
    std::vector<std::string> args = {"--headless",          "--today", e2e::kNoRewardDue,
                                     "--ui-dump",           dump,      "--at-frame",
                                     std::to_string(frame), "--prefs", dir_ + "/p" + std::to_string(frame) + ".db"};
    if (!script_.empty()) {
      const std::string path = dir_ + "/input.txt";
      std::ofstream(path) << script_;
      args.insert(args.end(), {"--input", path});
    }
    auto r = RunProgram(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    frame_ = frame;
    return ReadJson(dump);
  }
  // Taps the middle of `w` on the frame last looked at.
  void Tap(const json& w) {
    const int x = static_cast<int>(w["x"].get<double>() + w["w"].get<double>() / 2);
    const int y = static_cast<int>(w["y"].get<double>() + w["h"].get<double>() / 2);
    script_ += std::to_string(frame_) + " tap " + std::to_string(x) + " " + std::to_string(y) + "\n";
  }

 private:
  std::string dir_, script_;
  int frame_ = 0;
};

// The interactable button whose text is `text`, or whose path ends in "/" + `name`.
const json* Button(const json& dump, const std::string& text, const std::string& name = "") {
  for (const json& w : dump) {
    if (w.value("kind", "") != "button" || !w.value("interactable", false)) continue;
    if ((!text.empty() && w.value("text", "") == text) || (!name.empty() && EndsWith(w.value("path", ""), "/" + name)))
      return &w;
  }
  return nullptr;
}

const json* Label(const json& dump, const std::string& text) {
  for (const json& w : dump)
    if (w.value("kind", "") == "label" && w.value("text", "") == text) return &w;
  return nullptr;
}

// The how-to-play page shown: the one whose first label sits in the middle of the pages' view.
std::string PageInView(const json& dump) {
  const json* view = nullptr;
  for (const json& w : dump)
    if (EndsWith(w.value("path", ""), "/HowToPlay/card/pages")) view = &w;
  if (!view) return "";
  const double mid = (*view)["x"].get<double>() + (*view)["w"].get<double>() / 2;
  for (const json& w : dump) {
    const std::string path = w.value("path", "");
    const size_t at = path.find("/pages/grid/page");
    if (at == std::string::npos || w.value("kind", "") != "label" || w.value("text", "").empty()) continue;
    const double x = w["x"].get<double>(), width = w["w"].get<double>();
    if (x < mid && mid < x + width) return path.substr(at + 12, 5);
  }
  return "";
}

TEST(MatchScreens, MenuToEndlessThroughTheHowToPlayPagesCountdownPauseAndBackToTheMenuByClicks) {
  const std::string dir = e2e::TempDir("match-screens-walk");
  Walk walk(dir);
  int f = 90;  // the menu's buttons are in
  json d = walk.At(f);
  const json* endless = Button(d, English("endlessgame"));
  ASSERT_NE(endless, nullptr) << "the menu's endless button";
  walk.Tap(*endless);

  d = walk.At(f += 40);
  ASSERT_NE(Label(d, English("howtoplay")), nullptr) << "the how-to-play card";
  EXPECT_EQ(PageInView(d), "page0");
  // Forward one page, then back two: round to the last.
  struct Step {
    const char* arrow;
    const char* page;
  };
  for (const Step& s : {Step{"Next", "page1"}, Step{"Prev", "page0"}, Step{"Prev", "page2"}}) {
    SCOPED_TRACE(s.arrow);
    const json* arrow = Button(d, "", s.arrow);
    ASSERT_NE(arrow, nullptr);
    walk.Tap(*arrow);
    d = walk.At(f += 45);
    EXPECT_EQ(PageInView(d), s.page);
  }

  const json* start = Button(d, English("startgamenow"));
  ASSERT_NE(start, nullptr) << "the card's start";
  walk.Tap(*start);
  d = walk.At(f += 10);
  EXPECT_NE(Label(d, "3"), nullptr) << "the countdown begins: no weapon owned, no weapon choice";
  EXPECT_EQ(Label(d, English("howtoplay")), nullptr);

  d = walk.At(f += 200);  // 0.75 s a number and half a second for "fight"
  const json* pause = Button(d, "", "Pause");
  ASSERT_NE(pause, nullptr) << "the HUD's pause button, once the fight is on";
  walk.Tap(*pause);
  d = walk.At(f += 30);
  ASSERT_NE(Label(d, English("pausegame")), nullptr) << "the pause panel";
  const json* resume = Button(d, English("continue"));
  ASSERT_NE(resume, nullptr);
  walk.Tap(*resume);
  d = walk.At(f += 30);
  EXPECT_EQ(Label(d, English("pausegame")), nullptr) << "resumed";
  ASSERT_NE(Button(d, "", "Pause"), nullptr);

  walk.Tap(*Button(d, "", "Pause"));
  d = walk.At(f += 30);
  const json* home = Button(d, "", "ToMenu");
  ASSERT_NE(home, nullptr);
  walk.Tap(*home);
  d = walk.At(f += 60);
  EXPECT_NE(Button(d, English("endlessgame")), nullptr) << "back on the menu";
  EXPECT_EQ(Button(d, "", "Pause"), nullptr);
  if (!HasFailure()) std::filesystem::remove_all(dir);
}

}  // namespace
