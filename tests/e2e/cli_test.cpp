// The program's command line and report, run as a user would.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "e2e/run_program.h"

using e2e::RunProgram;

namespace {

TEST(CommandLine, BadFlagsGiveOneLineAndExitCode2) {
  std::string dir = e2e::TempDir("badflags");
  std::string prefs = dir + "/prefs.db";
  std::string badScript = dir + "/bad-input.txt";
  std::ofstream(badScript) << "10 down 960 540\n5 up 960 540\n";  // frames out of order
  const std::vector<std::vector<std::string>> cases = {
      {"--headless", "--input", badScript},
      {"--headless", "--input", dir + "/no-such-script.txt"},
      {"--bogus"},
      {"--headless", "--frames"},
      {"--headless", "--frames", "abc"},
      {"--headless", "--frames", "0"},
      {"--headless", "--frames", "-5"},
      {"--headless", "--seed", "1.5"},
      {"--headless", "--mode", "arcade"},
      {"--headless", "--level", "x"},
      {"--headless", "--level", "2"},  // a level belongs to an adventure
      {"--headless", "--mode", "adventure", "--adventure", "99"},
      {"--headless", "--mode", "adventure", "--adventure", "0", "--level", "8"},
      {"--headless", "--screenshot", "a.png"},
      {"--headless", "--at-frame", "3"},
      {"--headless", "--frames", "99999999999999999999999"},
      {"--headless", "--frames", "5", "--screenshot", dir + "/late.png", "--at-frame", "30"},  // never reached
  };
  for (auto args : cases) {
    args.push_back("--prefs");
    args.push_back(prefs);
    auto r = RunProgram(args);
    std::string shown;
    for (auto& a : args) shown += a + " ";
    EXPECT_EQ(r.exitCode, 2) << shown;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << shown << "\n" << r.err;
    EXPECT_TRUE(r.out.empty()) << shown;
  }
  EXPECT_FALSE(std::filesystem::exists(prefs)) << "a bad command line touches no store";
}

TEST(CommandLine, HeadlessRunPrintsAReportThatRepeatsForASeed) {
  std::string dir = e2e::TempDir("report");
  auto run = [&](const std::string& seed) {
    return RunProgram({"--headless", "--frames", "600", "--seed", seed, "--report", "--prefs", dir + "/p" + seed + ".db"});
  };
  auto a = run("1"), b = run("1");
  ASSERT_EQ(a.exitCode, 0) << a.err;
  auto j = nlohmann::json::parse(a.out, nullptr, false);
  ASSERT_FALSE(j.is_discarded()) << a.out;
  EXPECT_EQ(j["seed"], 1);
  EXPECT_EQ(j["frames"], 600);
  EXPECT_DOUBLE_EQ(j["seconds"].get<double>(), 10.0);
  for (const char* key : {"mode", "result", "waves", "coins", "players"}) EXPECT_TRUE(j.contains(key)) << key;
  EXPECT_EQ(a.out, b.out) << "one seed, one report";
}

TEST(CommandLine, UnreadableStoreIsMovedAsideAndTheGameRuns) {
  std::string dir = e2e::TempDir("badstore");
  std::string prefs = dir + "/prefs.db";
  {
    std::ofstream f(prefs, std::ios::binary);
    f << "this is not a database, it is a note somebody left here";
  }
  auto r = RunProgram({"--headless", "--frames", "10", "--prefs", prefs});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  int moved = 0;
  for (auto& e : std::filesystem::directory_iterator(dir))
    if (std::string name = e.path().filename().string(); name.rfind("prefs.db.", 0) == 0 &&
        name.find("-wal") == std::string::npos && name.find("-shm") == std::string::npos && name != "prefs.db.log")
      ++moved;
  EXPECT_EQ(moved, 1) << "the unreadable file is kept, under another name";
  EXPECT_NE(r.err.find("prefs.db"), std::string::npos) << "one clear line names the file: " << r.err;
}

// A screenshot asked for is a file on disk, or a failed run that says why in one line.
TEST(CommandLine, HeadlessScreenshotIsWrittenOrTheRunFails) {
  std::string dir = e2e::TempDir("screenshot");
  struct Case {
    std::string path;
    bool written;
  };
  const std::vector<Case> cases = {
      {dir + "/shot.png", true},
      {dir + "/no-such-folder/shot.png", false},
  };
  for (const Case& c : cases) {
    auto r = RunProgram({"--headless", "--screenshot", c.path, "--at-frame", "2", "--prefs", dir + "/prefs.db"});
    EXPECT_EQ(std::filesystem::exists(c.path), c.written) << c.path;
    if (c.written) {
      EXPECT_EQ(r.exitCode, 0) << r.err;
    } else {
      EXPECT_NE(r.exitCode, 0) << "a screenshot that was not written is no success";
      EXPECT_NE(r.err.find(c.path), std::string::npos) << r.err;
    }
  }
}

}  // namespace

namespace {

TEST(CommandLine, WindowedRunWithoutADisplaySaysSoInOneLine) {
  std::string dir = e2e::TempDir("nodisplay");
  auto r = RunProgram({"--frames", "3", "--prefs", dir + "/prefs.db"}, {"DISPLAY=", "WAYLAND_DISPLAY="});
  EXPECT_EQ(r.exitCode, 3) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_NE(r.err.find("--headless"), std::string::npos) << "it tells the way out: " << r.err;
}

}  // namespace
