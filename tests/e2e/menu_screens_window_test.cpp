// The menu and the screens it opens (the shop, the daily missions with their rows, the adventures, the options) and the
// daily reward panel over it, drawn in a real window under Xvfb in English and in Chinese: every label with text shows
// it, and every text fits its label. The screenshots stay in the build folder (test-tmp/menu_screens_window) for a
// person to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "e2e/run_program.h"
#include "support/screen_check.h"
#include "support/x_display.h"

namespace {

namespace fs = std::filesystem;
using namespace testsupport;
using e2e::Pack;
using nlohmann::json;

TEST(MenuScreensWindow, EveryLabelOfTheMenuAndItsScreensIsDrawnWholeInEnglishAndChinese) {
  if (!HaveTool("Xvfb")) GTEST_SKIP() << "Xvfb is not installed (xvfb)";
  if (!fs::exists(STICKBRAWL_BINARY)) GTEST_SKIP() << "build the stickbrawl program first: " << STICKBRAWL_BINARY;
  const fs::path dir = fs::path(STICKBRAWL_TEST_TMP) / "menu_screens_window";
  fs::remove_all(dir);
  fs::create_directories(dir);
  XDisplay xd((dir / "xvfb.txt").string());
  ASSERT_FALSE(xd.display().empty()) << "Xvfb did not start";

  struct Scene {
    const char* name;
    const char* input;                      // keys from the menu, once its buttons are in
    std::vector<const char*> keys;          // pack keys whose texts must be on this frame
    std::vector<std::string> drawn;         // labels (by path) whose texts, filled at run time, must be drawn
    const char* today = e2e::kNoRewardDue;  // a day with the daily reward due covers the menu with it
  };
  const std::string row = "UI/DailyMissions/box/rows/Row", cell = "UI/Menu/DailyReward/box/cells/Cell";
  const std::vector<Scene> scenes = {
      {"menu", "", {"endlessgame", "adventuregame", "shop", "dailymissions"}, {}},
      {"leave", "60 press escape\n", {"reallyquit", "keepplaying", "quit"}, {}},
      {"shop",
       "60 press down\n62 press down\n64 press return\n",
       {"shop", "weapontab", "powerupstab", "damage", "rateoffire", "recoil", "ammo", "level", "notunlocked",
        "youcanupgrade"},
       {}},
      {"missions",
       "60 press down\n62 press down\n64 press down\n66 press return\n",
       {"dailymissions"},
       {row + "0/desc", row + "0/prize/amount", row + "0/Collect/progress", row + "1/desc", row + "1/prize/amount",
        row + "1/Collect/progress", row + "2/desc", row + "2/prize/amount", row + "2/Collect/progress"}},
      {"adventure", "60 press down\n62 press return\n", {"adventuretitle", "adventure0", "adventure3"}, {}},
      {"options",
       "60 press down\n62 press down\n64 press down\n66 press down\n68 press left\n70 press return\n",
       {"options", "languagename"},
       {}},
      {"reward",
       "",
       {"dailyreward", "claim"},
       {cell + "0/day", cell + "0/amount", cell + "1/day", cell + "6/day", cell + "6/amount"},
       "2024-03-09"},
  };
  const int frame = 110;
  for (const auto& [lang, index] : std::vector<std::pair<std::string, int>>{{"en", 0}, {"zh", 1}}) {
    const json pack = Pack(lang);
    ASSERT_TRUE(pack.is_object()) << lang;
    for (const Scene& sc : scenes) {
      const std::string name = std::string(sc.name) + "-" + lang;
      SCOPED_TRACE(name);
      const std::string shot = (dir / (name + ".png")).string(), dump = (dir / (name + ".json")).string();
      const std::string script = (dir / (name + ".txt")).string(), log = (dir / (name + ".log")).string();
      std::ofstream(script) << sc.input;
      Child game;
      game.pid = Spawn({STICKBRAWL_BINARY, "--today", sc.today, "--lang", std::to_string(index), "--frames",
                        std::to_string(frame + 1), "--input", script, "--screenshot", shot, "--ui-dump", dump,
                        "--at-frame", std::to_string(frame), "--prefs", (dir / (name + ".db")).string()},
                       {"DISPLAY=" + xd.display(), "SDL_AUDIODRIVER=dummy"}, log);
      ASSERT_GT(game.pid, 0);
      ASSERT_EQ(game.Wait(60), 0) << ReadFile(log);

      ScreenCheckResult res = CheckLabels(shot, dump);
      EXPECT_TRUE(res.Problems().empty()) << ::testing::PrintToString(res.Problems());
      std::set<std::string> drawn, drawnPaths;
      for (const LabelCheck& l : res.labels)
        if (l.problem.empty()) {
          drawn.insert(l.text);
          drawnPaths.insert(l.path);
        }
      for (const std::string& path : sc.drawn)
        EXPECT_TRUE(drawnPaths.count(path)) << path << " is not drawn; see " << shot;
      for (const char* key : sc.keys) {
        const std::string text = pack.value(key, "");
        EXPECT_FALSE(text.empty()) << key;
        EXPECT_TRUE(drawn.count(text)) << "\"" << text << "\" (" << key << ") is not drawn; see " << shot;
      }
    }
  }
}

}  // namespace
