// The terms-consent panel as a player meets it on a first start, and the phone's side played by a
// Java class in a whole run: every click found through --ui-dump, the store read back after each start.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "e2e/run_program.h"
#include "engine/jni/java_side.h"
#include "engine/prefs/prefs_test_util.h"

namespace {

using nlohmann::json;

constexpr const char* kPanel = "UI/Menu/Terms/box";
constexpr int kPanelUp = 30;

std::string Slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}

// The widgets of frame kPanelUp of a start on `store`.
json Dump(const std::string& dir, const std::string& store, const std::string& name) {
  const std::string path = dir + "/" + name + ".json";
  auto r = e2e::RunFirstStart({"--headless", "--today", e2e::kNoRewardDue, "--ui-dump", path, "--at-frame",
                               std::to_string(kPanelUp), "--prefs", store});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  return e2e::ReadJson(path);
}

// The middle of a shown, pressable widget, as a tap of the script format; "" when there is none.
std::string TapOn(const json& dump, const std::string& path, int frame) {
  for (const json& w : dump)
    if (w.value("path", "") == path && w.value("interactable", false))
      return std::to_string(frame) + " tap " +
             std::to_string(static_cast<int>(w["x"].get<double>() + w["w"].get<double>() / 2)) + " " +
             std::to_string(static_cast<int>(w["y"].get<double>() + w["h"].get<double>() / 2)) + "\n";
  return {};
}

std::string Accepted(const std::string& store) {
  return prefs_test::Sql(store, "SELECT value FROM prefs WHERE key = 'tongyi'");
}

TEST(Consent, RefusingLeavesTheGameAndAcceptingOnceIsForGood) {
  const std::string dir = e2e::TempDir("consent");
  const std::string store = dir + "/prefs.db";
  json first = Dump(dir, store, "first");
  ASSERT_TRUE(e2e::Shows(first, std::string(kPanel) + "/Accept")) << "a first start shows the terms";

  // Reading the privacy policy (a headless run only logs its address), then refusing: the game ends
  // at once, long before its frames are up, and nothing is accepted.
  const std::string script = dir + "/refuse.txt";
  std::ofstream(script) << TapOn(first, std::string(kPanel) + "/Privacy", kPanelUp)
                        << TapOn(first, std::string(kPanel) + "/Refuse", kPanelUp + 2);
  auto refused = e2e::RunFirstStart(
      {"--headless", "--today", e2e::kNoRewardDue, "--input", script, "--frames", "600", "--report", "--prefs", store});
  ASSERT_EQ(refused.exitCode, 0) << refused.err;
  auto report = json::parse(refused.out, nullptr, false);
  ASSERT_FALSE(report.is_discarded()) << refused.out;
  EXPECT_LE(report["frames"].get<int>(), kPanelUp + 3);
  EXPECT_EQ(Accepted(store), "");
  EXPECT_NE(Slurp(store + ".log").find("web page: https://"), std::string::npos);
  ASSERT_TRUE(e2e::Shows(Dump(dir, store, "after-refusing"), kPanel)) << "the terms come again";

  // Accepting: the panel goes, and stays gone on every start after.
  std::ofstream(script) << TapOn(first, std::string(kPanel) + "/Accept", kPanelUp);
  auto accepted = e2e::RunFirstStart(
      {"--headless", "--today", e2e::kNoRewardDue, "--input", script, "--frames", "40", "--prefs", store});
  ASSERT_EQ(accepted.exitCode, 0) << accepted.err;
  EXPECT_EQ(Accepted(store), "1");
  for (const char* restart : {"restart-1", "restart-2"}) {
    json dump = Dump(dir, store, restart);
    EXPECT_FALSE(e2e::Shows(dump, "UI/Menu/Terms")) << restart;
    EXPECT_TRUE(e2e::Shows(dump, "UI/Menu/Endless")) << restart;
  }
}

// A Java class plays the phone's side of a whole run: what its own thread sends reaches the scene
// objects it names on the game's main thread (the consent panel takes its acceptance that way), and a
// message for an object that does not exist is dropped with one line.
TEST(Consent, AJavaSideOfAWholeRunReachesTheSceneByName) {
  if (!engine::JavaBridgeBuilt() || std::string(STICKBRAWL_JAVA_CLASSES).empty())
    GTEST_SKIP() << "this build has no JDK (javac and jni.h)";
  if (engine::FindLibJvm().empty()) GTEST_SKIP() << "no Java VM (libjvm.so) on this machine";
  const std::string dir = e2e::TempDir("java-side");
  const std::string store = dir + "/prefs.db";
  // Frames go fast headless; the Java thread is given the run's first seconds of them.
  auto r = e2e::RunFirstStart({"--headless", "--today", e2e::kNoRewardDue, "--frames", "3000", "--android-side",
                               "stickbrawl.test.AcceptsTerms", "--android-classpath", STICKBRAWL_JAVA_CLASSES,
                               "--prefs", store},
                              // Under AddressSanitizer: the leak check at exit cannot stop the Java VM's threads.
                              {"ASAN_OPTIONS=detect_leaks=0"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string log = Slurp(store + ".log");
  EXPECT_NE(log.find("android side: stickbrawl.test.AcceptsTerms from the class path"), std::string::npos) << log;
  EXPECT_NE(log.find("message for missing object \"Nobody\" dropped"), std::string::npos) << log;
  EXPECT_NE(log.find("terms: accepted"), std::string::npos) << log;
  EXPECT_EQ(Accepted(store), "1");
  EXPECT_FALSE(e2e::Shows(Dump(dir, store, "after"), "UI/Menu/Terms"));
}

// A Java side that cannot be had is a bad command line: one line, exit 2, no store.
TEST(Consent, AJavaSideThatCannotBeHadIsAUsageError) {
  const std::string dir = e2e::TempDir("java-side-bad");
  const std::string store = dir + "/prefs.db";
  const std::string classes = std::string(STICKBRAWL_JAVA_CLASSES).empty() ? dir : STICKBRAWL_JAVA_CLASSES;
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> env;
    std::string says;
  };
  const std::vector<Case> cases = {
      {{"--android-side", "stickbrawl.test.NoSuchSide", "--android-classpath", classes}, {}, "NoSuchSide"},
      {{"--android-side", "stickbrawl.test.RecordingActivity"},
       {"JAVA_HOME=" + dir},
       engine::JavaBridgeBuilt() ? "no Java VM found" : "no Java bridge"},
      {{"--android-side", "1st.Side"}, {}, "wants a Java class name"},
      {{"--android-side", "a..b"}, {}, "wants a Java class name"},
      {{"--android-classpath", classes}, {}, "needs --android-side"},
      {{"--android-side", "stickbrawl.test.RecordingActivity", "--android-classpath", ""}, {}, "needs a class path"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--headless", "--frames", "5", "--prefs", store};
    args.insert(args.end(), c.args.begin(), c.args.end());
    SCOPED_TRACE(c.says);
    std::vector<std::string> env = c.env;
    env.push_back("ASAN_OPTIONS=detect_leaks=0");  // a Java VM may have started; see above
    auto r = e2e::RunFirstStart(args, env);
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(store)) << "a bad command line touches no store";
  }
}

}  // namespace
