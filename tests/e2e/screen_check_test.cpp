// The screenshot check itself, on a real headless frame of the menu: it passes the menu as drawn, and
// it finds a label drawn where nothing is, a text larger than its label, and a text that runs off the
// screen; a label under a screen drawn over it, or scrolled out of its list's view, is not looked for.
// A picture of the label's own panel over it is found.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "e2e/run_program.h"
#include "support/screen_check.h"

namespace {

using e2e::ReadJson;
using nlohmann::json;

json* LabelAt(json& dump, const std::string& path) {
  for (json& w : dump)
    if (w.value("path", "") == path) return &w;
  return nullptr;
}

// Frame 90 of the menu in a fresh folder `dir`: its screenshot menu.png and its dump menu.json.
e2e::ProgramResult ShootMenu(const std::string& dir) {
  return e2e::RunProgram({"--headless", "--today", e2e::kNoRewardDue, "--screenshot", dir + "/menu.png", "--ui-dump",
                          dir + "/menu.json", "--at-frame", "90", "--prefs", dir + "/prefs.db"});
}

TEST(ScreenCheck, PassesTheMenuAsDrawnAndFindsLabelsEmptyOrTooBig) {
  const std::string dir = e2e::TempDir("screen-check");
  const std::string shot = dir + "/menu.png", dumpPath = dir + "/menu.json";
  auto r = ShootMenu(dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;

  testsupport::ScreenCheckResult ok = testsupport::CheckLabels(shot, dumpPath);
  EXPECT_TRUE(ok.Problems().empty()) << ::testing::PrintToString(ok.Problems());
  EXPECT_GE(ok.labels.size(), 5u) << "the title and the captions of the menu's buttons";

  const std::string caption = "UI/Menu/Endless/caption";
  struct Case {
    const char* what;
    std::function<void(json&)> spoil;
    const char* expected;  // in the problem reported for the caption
  };
  const std::vector<Case> cases = {
      {"drawn where the screen is empty: the text is not there",
       [](json& w) {
         // The dark strip below the demo floor, right of the buttons: nothing is drawn there.
         w["x"] = 1500.0;
         w["y"] = 960.0;
         w["textRect"] = {1520.0, 970.0, 200.0, 50.0};
       },
       "no text drawn"},
      {"a text wider than its label", [](json& w) { w["textRect"][2] = w["w"].get<double>() + 40; },
       "does not fit its rectangle"},
      {"a text taller than its label", [](json& w) { w["textRect"][3] = w["h"].get<double>() * 2; },
       "does not fit its rectangle"},
      {"a text off the left of the screen",
       [](json& w) {
         w["x"] = -50.0;
         w["textRect"][0] = -40.0;
       },
       "runs off the screen"},
      {"a dump without the text's place", [](json& w) { w.erase("textRect"); }, "no textRect"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    json dump = ReadJson(dumpPath);
    json* w = LabelAt(dump, caption);
    ASSERT_NE(w, nullptr) << dumpPath;
    c.spoil(*w);
    const std::string spoilt = dir + "/spoilt.json";
    std::ofstream(spoilt) << dump.dump();
    testsupport::ScreenCheckResult res = testsupport::CheckLabels(shot, spoilt);
    std::vector<std::string> problems = res.Problems();
    ASSERT_EQ(problems.size(), 1u) << ::testing::PrintToString(problems);
    EXPECT_NE(problems[0].find(caption), std::string::npos) << problems[0];
    EXPECT_NE(problems[0].find(c.expected), std::string::npos) << problems[0];
  }
  {
    SCOPED_TRACE("under an opaque panel drawn later, as the menu is under the shop: not looked for");
    json dump = ReadJson(dumpPath);
    json* w = LabelAt(dump, caption);
    ASSERT_NE(w, nullptr);
    (*w)["textRect"] = {1520.0, 970.0, 200.0, 50.0};
    dump.push_back({{"path", "UI/Shop/box"},
                    {"kind", "sprite"},
                    {"text", ""},
                    {"x", 1400.0},
                    {"y", 900.0},
                    {"w", 500.0},
                    {"h", 170.0},
                    {"alpha", 0.92}});
    const std::string covered = dir + "/covered.json";
    std::ofstream(covered) << dump.dump();
    EXPECT_TRUE(testsupport::CheckLabels(shot, covered).Problems().empty());
  }
  EXPECT_FALSE(testsupport::CheckLabels(dir + "/none.png", dumpPath).error.empty());
  if (!HasFailure()) std::filesystem::remove_all(dir);
}

// The same menu frame, its Endless caption moved into a list or put under other pictures: a scroll
// view shows only what is in its view, and a panel's own picture over its label is found.
TEST(ScreenCheck, LooksAtWhatAListShowsAndFindsAPanelsOwnPictureOverItsLabel) {
  const std::string dir = e2e::TempDir("screen-check-cover");
  const std::string shot = dir + "/menu.png", dumpPath = dir + "/menu.json";
  auto r = ShootMenu(dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(testsupport::CoveredWithin(dumpPath, "UI/Menu").empty())
      << ::testing::PrintToString(testsupport::CoveredWithin(dumpPath, "UI/Menu"));

  const std::string caption = "UI/Menu/Endless/caption";
  auto sprite = [](const std::string& path, double x, double y, double w, double h, double alpha) {
    return json{{"path", path}, {"kind", "sprite"}, {"text", ""}, {"x", x},
                {"y", y},       {"w", w},           {"h", h},     {"alpha", alpha}};
  };

  {
    SCOPED_TRACE("in a list, scrolled out of its view and off the screen: not looked for");
    json dump = ReadJson(dumpPath);
    json view = sprite("UI/Menu/list", 0, 0, 1920, 1080, 1.0);
    view["kind"] = "scrollview";
    dump.insert(dump.begin(), view);
    json* w = LabelAt(dump, caption);
    ASSERT_NE(w, nullptr);
    (*w)["path"] = "UI/Menu/list/Endless/caption";
    (*w)["x"] = 1950.0;
    (*w)["textRect"][0] = 1960.0;
    const std::string file = dir + "/list.json";
    std::ofstream(file) << dump.dump();
    EXPECT_TRUE(testsupport::CheckLabels(shot, file).Problems().empty())
        << ::testing::PrintToString(testsupport::CheckLabels(shot, file).Problems());
    SCOPED_TRACE("in view, over an empty part of the screen: still no text drawn");
    (*w)["x"] = 1500.0;
    (*w)["y"] = 960.0;
    (*w)["textRect"] = {1520.0, 970.0, 200.0, 50.0};
    std::ofstream(file) << dump.dump();
    std::vector<std::string> problems = testsupport::CheckLabels(shot, file).Problems();
    ASSERT_EQ(problems.size(), 1u) << ::testing::PrintToString(problems);
    EXPECT_NE(problems[0].find("no text drawn"), std::string::npos) << problems[0];
  }

  json menu = ReadJson(dumpPath);
  const json* label = LabelAt(menu, caption);
  ASSERT_NE(label, nullptr);
  const json t = label->at("textRect");
  const double tx = t[0], ty = t[1], tw = t[2], th = t[3];
  struct Case {
    const char* what;
    json over;
    bool found;
  };
  const std::vector<Case> cases = {
      {"a button of the menu over the right half of the caption",
       sprite("UI/Menu/Adventure", tx + tw / 2, ty - 10, 300, th + 20, 1.0), true},
      {"a picture of the menu over all of it", sprite("UI/Menu/box", tx - 10, ty - 10, tw + 20, th + 20, 0.92), true},
      {"the shop's box over it: another screen", sprite("UI/Shop/box", tx - 10, ty - 10, tw + 20, th + 20, 1.0), false},
      {"a see-through picture of the menu over it", sprite("UI/Menu/shade", tx, ty, tw, th, 0.5), false},
      {"a picture of the menu beside it", sprite("UI/Menu/box", tx + tw + 4, ty, 100, th, 1.0), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    json dump = menu;
    dump.push_back(c.over);  // drawn after everything
    const std::string file = dir + "/covered.json";
    std::ofstream(file) << dump.dump();
    const std::vector<std::string> covered = testsupport::CoveredWithin(file, "UI/Menu");
    if (!c.found) {
      EXPECT_TRUE(covered.empty()) << ::testing::PrintToString(covered);
      continue;
    }
    ASSERT_EQ(covered.size(), 1u) << ::testing::PrintToString(covered);
    EXPECT_NE(covered[0].find(caption), std::string::npos) << covered[0];
    EXPECT_NE(covered[0].find(c.over["path"].get<std::string>()), std::string::npos) << covered[0];
  }
  if (!HasFailure()) std::filesystem::remove_all(dir);
}

}  // namespace
