// A match in a real window under Xvfb: four stickmen in their own colours, their far limbs a shade
// darker, stand on the arena.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "support/x_display.h"

namespace {

namespace fs = std::filesystem;
using namespace testsupport;

Rgb ParseHex(const std::string& hex) {
  if (hex.size() < 7 || hex[0] != '#') return {};
  return {std::stoi(hex.substr(1, 2), nullptr, 16), std::stoi(hex.substr(3, 2), nullptr, 16),
          std::stoi(hex.substr(5, 2), nullptr, 16)};
}

TEST(MatchWindow, FourStickmenStandOnTheArena) {
  for (const char* tool : {"Xvfb"})
    if (!HaveTool(tool)) GTEST_SKIP() << tool << " is not installed (xvfb)";
  if (!fs::exists(STICKBRAWL_BINARY)) GTEST_SKIP() << "build the stickbrawl program first: " << STICKBRAWL_BINARY;

  fs::path dir = fs::path(STICKBRAWL_TEST_TMP) / "match_window";
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::string log = (dir / "log.txt").string();
  std::string out = (dir / "report.json").string();
  std::string shot = (dir / "match.png").string();

  XDisplay xd(log);
  ASSERT_FALSE(xd.display().empty()) << "Xvfb did not start; see " << log;

  // Three seconds of play, the picture at two and a half: the stickmen have been released and stand.
  Child game;
  game.pid = Spawn({"/bin/sh", "-c",
                    std::string("exec \"") + STICKBRAWL_BINARY +
                        "\" --mode endless --frames 180 --report --screenshot " + shot + " --at-frame 150 --prefs " +
                        (dir / "prefs.db").string() + " >" + out},
                   {"DISPLAY=" + xd.display(), "SDL_AUDIODRIVER=dummy"}, log);
  ASSERT_GT(game.pid, 0);
  ASSERT_EQ(game.Wait(120), 0) << ReadFile(log);

  auto report = nlohmann::json::parse(ReadFile(out), nullptr, false);
  ASSERT_TRUE(report.is_object()) << ReadFile(out);
  EXPECT_EQ(report["mode"], "endless");
  ASSERT_EQ(report["players"].size(), 4u) << report.dump();
  ASSERT_TRUE(fs::exists(shot));
  // The far arm and leg are drawn a shade darker: the template's share of the colour.
  double farShade = 0;
  auto stickman = nlohmann::json::parse(
      ReadFile(std::string(STICKBRAWL_SOURCE_DIR) + "/assets/templates/stickman.json"), nullptr, false);
  for (auto& c : stickman.value("components", nlohmann::json::array()))
    if (c.value("type", "") == "CharacterRenderer") farShade = c.value("farShade", 0.0);
  ASSERT_GT(farShade, 0.3);
  ASSERT_LT(farShade, 0.9);
  for (auto& p : report["players"]) {
    EXPECT_GT(p["upright"].get<double>(), 0.9) << p.dump();
    // Each stickman's limbs are drawn in its colour: some hundreds of pixels of it are on screen, and
    // some of its darker shade.
    Rgb c = ParseHex(p.value("color", ""));
    long n = CountNear(shot, c, 10);
    EXPECT_GT(n, 300) << "slot " << p["slot"] << " colour " << p.value("color", "") << " in " << shot;
    Rgb far{static_cast<int>(std::lround(c.r * farShade)), static_cast<int>(std::lround(c.g * farShade)),
            static_cast<int>(std::lround(c.b * farShade))};
    long nFar = CountNear(shot, far, 10);
    EXPECT_GT(nFar, 100) << "slot " << p["slot"] << " far shade " << far.r << "," << far.g << "," << far.b << " in "
                         << shot;
  }
  if (!HasFailure()) fs::remove_all(dir);
}

// A person at the keyboard on the first level (the flat arena): D held runs the human stickman towards
// screen right, J strikes.
TEST(MatchWindow, HoldingDRunsRightAndJStrikes) {
  for (const char* tool : {"Xvfb", "xdotool"})
    if (!HaveTool(tool)) GTEST_SKIP() << tool << " is not installed (xvfb, xdotool)";
  if (!fs::exists(STICKBRAWL_BINARY)) GTEST_SKIP() << "build the stickbrawl program first: " << STICKBRAWL_BINARY;

  fs::path dir = fs::path(STICKBRAWL_TEST_TMP) / "match_keys";
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::string log = (dir / "log.txt").string();
  std::string out = (dir / "report.json").string();

  XDisplay xd(log);
  ASSERT_FALSE(xd.display().empty()) << "Xvfb did not start; see " << log;

  Child game;
  game.pid = Spawn({"/bin/sh", "-c",
                    std::string("exec \"") + STICKBRAWL_BINARY +
                        "\" --mode adventure --adventure 0 --level 0 --frames 600 --report --prefs " +
                        (dir / "prefs.db").string() + " >" + out},
                   {"DISPLAY=" + xd.display(), "SDL_AUDIODRIVER=dummy"}, log);
  ASSERT_GT(game.pid, 0);
  std::string id = FindWindow(xd, "stickbrawl");
  ASSERT_FALSE(id.empty()) << ReadFile(log);
  // Past the 2.75 s countdown, D is held for three seconds, then J is pressed three times. The press
  // of D is sent again every 0.3 s: a repeat changes nothing for a key that is down, and it heals a
  // key state the window system may reset while the window is still settling.
  const std::string x = xd.Prefix();
  Capture(x + "xdotool windowfocus --sync " + id);
  std::this_thread::sleep_for(std::chrono::milliseconds(3000));
  for (int i = 0; i < 10; ++i) {
    Capture(x + "xdotool keydown d");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  Capture(x + "xdotool keyup d");
  for (int i = 0; i < 3; ++i) {
    Capture(x + "xdotool keydown j");
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    Capture(x + "xdotool keyup j");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }
  ASSERT_EQ(game.Wait(60), 0) << ReadFile(log);

  auto report = nlohmann::json::parse(ReadFile(out), nullptr, false);
  ASSERT_TRUE(report.is_object()) << ReadFile(out);
  ASSERT_EQ(report["players"].size(), 4u) << report.dump();
  const auto& human = report["players"][0];
  EXPECT_GT(human["movedRight"].get<double>(), 2.0) << human.dump();
  EXPECT_GE(human["strikes"].get<int>(), 1) << human.dump();
  if (!HasFailure()) fs::remove_all(dir);
}

}  // namespace
