// The screenshot check itself, on a real headless frame of the menu: it passes the menu as drawn, and
// it finds a label drawn where nothing is, a text larger than its label, and a text that runs off the
// screen; a label under a screen drawn over it is not looked for.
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

TEST(ScreenCheck, PassesTheMenuAsDrawnAndFindsLabelsEmptyOrTooBig) {
  const std::string dir = e2e::TempDir("screen-check");
  const std::string shot = dir + "/menu.png", dumpPath = dir + "/menu.json";
  auto r = e2e::RunProgram(
      {"--headless", "--screenshot", shot, "--ui-dump", dumpPath, "--at-frame", "90", "--prefs", dir + "/prefs.db"});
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

}  // namespace
