// A person with a keyboard and no mouse, in a real window under Xvfb: from the menu into an endless
// match and back, with arrows, Enter and Escape alone.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "support/x_display.h"

namespace {

namespace fs = std::filesystem;
using namespace testsupport;

// Waits up to `seconds` for a whole line of the log to end with `text` (the log's lines carry their
// time and level in front).
bool WaitForLogLine(const std::string& log, const std::string& text, double seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
  while (std::chrono::steady_clock::now() < until) {
    const std::string all = ReadFile(log);
    for (size_t at = 0; (at = all.find(text + "\n", at)) != std::string::npos; ++at)
      if (at >= 2 && all.compare(at - 2, 2, "] ") == 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

TEST(MenuKeysWindow, TheKeyboardAloneWalksIntoAMatchAndBackToTheMenu) {
  for (const char* tool : {"Xvfb", "xdotool"})
    if (!HaveTool(tool)) GTEST_SKIP() << tool << " is not installed (xvfb, xdotool)";
  if (!fs::exists(STICKBRAWL_BINARY)) GTEST_SKIP() << "build the stickbrawl program first: " << STICKBRAWL_BINARY;

  fs::path dir = fs::path(STICKBRAWL_TEST_TMP) / "menu_keys_window";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string out = (dir / "out.txt").string();
  const std::string prefs = (dir / "prefs.db").string(), gameLog = prefs + ".log";
  const std::string dump = (dir / "end.json").string();

  XDisplay xd(out);
  ASSERT_FALSE(xd.display().empty()) << "Xvfb did not start; see " << out;
  // Twenty seconds at most; the widgets of the last frame tell where the walk ended.
  const int frames = 1200;
  Child game;
  game.pid = Spawn({STICKBRAWL_BINARY, "--frames", std::to_string(frames), "--ui-dump", dump, "--at-frame",
                    std::to_string(frames), "--prefs", prefs},
                   {"DISPLAY=" + xd.display(), "SDL_AUDIODRIVER=dummy"}, out);
  ASSERT_GT(game.pid, 0);
  const std::string id = FindWindow(xd, "stickbrawl");
  ASSERT_FALSE(id.empty()) << ReadFile(out);
  const std::string x = xd.Prefix();
  Capture(x + "xdotool windowfocus --sync " + id);
  auto key = [&](const char* name) { Capture(x + "xdotool key --clearmodifiers " + name); };

  // The menu's buttons slide in, and take no focus until they are in: on a busy machine that may
  // take longer than the slide, so Enter is pressed again until a match starts.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  bool started = false;
  for (int tries = 0; tries < 5 && !started; ++tries) {
    key("Return");
    started = WaitForLogLine(gameLog, "222", 2);
  }
  ASSERT_TRUE(started) << "Enter on the menu starts no match\n" << ReadFile(gameLog);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  bool counting = false;  // the how-to-play card's start, pressed again while the card is still coming in
  for (int tries = 0; tries < 5 && !counting; ++tries) {
    key("Return");
    counting = WaitForLogLine(gameLog, "111", 2);
  }
  ASSERT_TRUE(counting) << "Enter on the card starts no countdown\n" << ReadFile(gameLog);
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  key("Escape");  // the pause: Resume has the focus, Menu is right of it
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  key("Right");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  key("Return");
  ASSERT_EQ(game.Wait(60), 0) << ReadFile(out);

  auto widgets = nlohmann::json::parse(ReadFile(dump), nullptr, false);
  ASSERT_TRUE(widgets.is_array()) << dump;
  bool menu = false, match = false;
  for (const auto& w : widgets) {
    const std::string path = w.value("path", "");
    menu |= path == "UI/Menu/Endless" && w.value("focused", false);
    match |= path.rfind("UI/Ingame", 0) == 0;
  }
  EXPECT_TRUE(menu) << "back on the menu, Endless focused again: " << dump;
  EXPECT_FALSE(match) << "the match's screen is gone: " << dump;
  if (!HasFailure()) fs::remove_all(dir);
}

}  // namespace
