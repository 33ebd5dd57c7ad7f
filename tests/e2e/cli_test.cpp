// The program's command line and report, run as a user would.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <cctype>
#include <fstream>
#include <set>
#include <nlohmann/json.hpp>

#include "e2e/run_program.h"
#include "engine/prefs/prefs_test_util.h"

using e2e::RunProgram;

namespace {

// Each row is a complete command line that must be refused with exit code 2, one line on the error
// stream and nothing on the output. The rows cover unknown flags, missing, malformed or
// out-of-range values, repeated flags, and flags that need or exclude one another.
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
      {"--headless", "--ui-dump", "a.json"},
      {"--headless", "--ui-dump", "", "--at-frame", "3"},
      {"--headless", "--frames", "5", "--ui-dump", dir + "/late.json", "--at-frame", "30"},  // never reached
      {"--headless", "--frames", "99999999999999999999999"},
      {"--headless", "--frames", "5", "--screenshot", dir + "/late.png", "--at-frame", "30"},  // never reached
      {"--headless", "--screenshot", dir + "/zero.png", "--at-frame", "0"},                    // frames count from 1
      {"--headless", "--seed", "1", "--seed", "2"},
      {"--headless", "--seed=1", "--seed", "2"},
      {"--headless", "--headless"},
      {"--headless=yes"},
      {"--headless", "--frames="},
      {"--headless", "--autoplay"},  // no match to play
      {"--headless", "--input", ""},
      {"--headless", "--input", "/dev/zero"},  // would never end
      {"--headless", "--input", dir},
      {"--headless", "--mode", "\x1b[2J\x1b[31mred\nsecond line"},
      {"--headless", "--duel", "99"},  // no such weapon
      {"--headless", "--duel", "-2"},
      {"--headless", "--duel", "pistol"},
      {"--headless", "--duel", ""},
      {"--headless", "--duel", "0", "--mode", "endless"},  // a duel is a mode of its own
      {"--headless", "--duel", "0", "--duel", "1"},
      {"--headless", "--map", "1"},  // no match to play it on
      {"--headless", "--mode", "endless", "--map", "99"},
      {"--headless", "--duel", "-1", "--map", "-1"},
      {"--headless", "--mode", "adventure", "--map", "1.5"},
      {"--headless", "--autoplay", "--map", "0"},
      {"--headless", "--lang", "99"},  // no such pack
      {"--headless", "--lang", "-1"},
      {"--headless", "--lang", "zh"},
      {"--headless", "--today", "2023-02-29"},  // no leap year
      {"--headless", "--today", "2024-04-31"},
      {"--headless", "--today", "2024-13-01"},
      {"--headless", "--today", "2024-3-9"},
      {"--headless", "--today", "09.03.2024"},
      {"--headless", "--today", "2024-03-09x"},
      {"--headless", "--today", ""},
      {"--headless", "--today", "0000-01-01"},
      {"--headless", "--channel", "BOGUS"},  // no such ad channel
      {"--headless", "--channel", "vivo"},   // channels are named exactly
      {"--headless", "--channel", ""},
      {"--headless", "--mode", "endless", "--replays", "2"},  // no computer to press it
      {"--headless", "--mode", "endless", "--autoplay", "--replays", "-1"},
      {"--renderer", "opengl"},  // not one of the three
      {"--renderer", "GPU"},
      {"--renderer", ""},
      {"--headless", "--renderer", "software"},  // no window to draw
  };
  // The row is copied, since the store's path is appended to it.
  for (auto args : cases) {
    args.push_back("--prefs");
    // All rows name the same store, so the single check after the loop shows that none of them
    // created it. A row must not bring its own --prefs, because a repeated flag is refused for
    // that reason alone.
    args.push_back(prefs);
    auto r = RunProgram(args);
    std::string shown;
    for (auto& a : args) shown += a + " ";
    EXPECT_EQ(r.exitCode, 2) << shown;
    // Counting line ends proves both that there is a message and that it is a single line, even
    // for the mode value that contains a line break itself.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << shown << "\n" << r.err;
    EXPECT_TRUE(r.out.empty()) << shown;
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << "control characters are escaped: " << shown;
  }
  EXPECT_FALSE(std::filesystem::exists(prefs)) << "a bad command line touches no store";
  EXPECT_FALSE(std::filesystem::exists(prefs + ".log")) << "nor a log";
  // An empty store path is tried in both spellings. The empty string in this list stands for the
  // flag followed by an empty argument. These cases are apart from the table because the loop
  // above adds a --prefs of its own.
  for (const char* empty : {"--prefs=", ""}) {
    std::vector<std::string> args = {"--headless"};
    if (*empty) {
      args.push_back(empty);
    } else {
      args.push_back("--prefs");
      args.push_back("");
    }
    auto r = RunProgram(args);
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_NE(r.err.find("--prefs"), std::string::npos) << r.err;
  }
}

// Each run has its own store, so the second does not start from what the first saved. Equal
// reports then mean that both spellings were read alike.
TEST(CommandLine, FlagEqualsValueIsTheSameAsFlagThenValue) {
  std::string dir = e2e::TempDir("equals");
  auto a = RunProgram({"--headless", "--frames=30", "--seed=4", "--report", "--prefs=" + dir + "/a.db"});
  auto b = RunProgram({"--headless", "--frames", "30", "--seed", "4", "--report", "--prefs", dir + "/b.db"});
  ASSERT_EQ(a.exitCode, 0) << a.err;
  EXPECT_EQ(a.out, b.out);
  // Without this check, two runs that both ignored the seed would still agree with each other.
  EXPECT_NE(a.out.find("\"seed\":4"), std::string::npos) << a.out;
  // The file's name shows that the value after the equals sign was taken as it stands.
  EXPECT_TRUE(std::filesystem::exists(dir + "/a.db"));
}

// --help and the README's table of flags name the same flags, and --help says what the exit codes
// mean and where the store and the log are.
TEST(CommandLine, HelpNamesEveryFlagTheReadmeNames) {
  auto r = RunProgram({"--help"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(r.err.empty()) << r.err;
  // Collects the words that start with two dashes and a lower-case letter, and runs on over
  // lower-case letters and dashes. From "--at-frame N" it takes "--at-frame" and stops at the
  // space.
  auto flags = [](const std::string& text) {
    std::set<std::string> out;
    for (size_t i = text.find("--"); i != std::string::npos; i = text.find("--", i + 2)) {
      size_t end = i + 2;
      // Skips dashes that begin no flag, such as the rule under a table's header.
      if (end < text.size() && !std::islower(static_cast<unsigned char>(text[end]))) continue;
      while (end < text.size() && (std::islower(static_cast<unsigned char>(text[end])) || text[end] == '-')) ++end;
      if (end > i + 2) out.insert(text.substr(i, end - i));
      // The loop's step searches from i + 2, so this makes it go on exactly at the end of the flag
      // just read.
      i = end - 2;
    }
    return out;
  };
  std::ifstream in(std::string(STICKBRAWL_SOURCE_DIR) + "/README.md");
  std::string readme((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The section runs to the next heading of the same level. If it is the last one, `to` is npos
  // and substr takes the rest of the text.
  size_t from = readme.find("## Command line"), to = readme.find("\n## ", from + 1);
  // This has to stop the test before substr, which throws when `from` is npos.
  ASSERT_NE(from, std::string::npos);
  std::set<std::string> documented = flags(readme.substr(from, to - from));
  // The word "--flag" is dropped from both sets, so either text may use it as a sample without the
  // other having to.
  documented.erase("--flag");
  std::set<std::string> helped = flags(r.out);
  helped.erase("--flag");
  // The sets must be equal, so a flag that only one of the two texts knows fails in either
  // direction.
  EXPECT_EQ(helped, documented);
  for (const char* text : {"0 ", "1 ", "2 ", "3 ", "prefs.db", "stickbrawl.log", "FILE.log"})
    EXPECT_NE(r.out.find(text), std::string::npos) << text << " in\n" << r.out;
}

// Missing or broken assets end the run with one line and exit code 1; no report is printed.
TEST(CommandLine, MissingAssetsEndTheRunWithOneLine) {
  namespace fs = std::filesystem;
  std::string dir = e2e::TempDir("assets");
  fs::path source = fs::path(STICKBRAWL_SOURCE_DIR) / "assets";
  struct Case {
    std::string name;
    std::string remove;  // under a copy of the assets; "" for no copy
    std::string said;
  };
  // Each case names what is taken out of its own copy of the assets and a piece of text that the
  // error line must contain, so that the message points to the culprit.
  const std::vector<Case> cases = {
      {"nofolder", "", "does not exist"},  // not copied at all
      {"nocatalogue", "catalogue.json", "catalogue.json"},
      {"nomaps", "maps", "maps"},
      {"nostickman", "templates/stickman.json", "stickman.json"},
      {"badmap", "maps/flat.json", "flat.json"},  // replaced by text that is not JSON
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path assets = fs::path(dir) / c.name;
    // Without a copy, the folder named in the environment below does not exist, which is the first
    // case.
    if (!c.remove.empty()) {
      fs::copy(source, assets, fs::copy_options::recursive);
      fs::remove_all(assets / c.remove);
    }
    // The file was removed just above and is written again, cut off in the middle of an array. The
    // temporary stream closes at the end of the statement, so the text is on disk before the
    // program starts.
    if (c.name == "badmap") std::ofstream(assets / c.remove) << "{\"components\": [";
    // A report is asked for, so the empty output checked below means that it was held back and not
    // merely left out.
    auto r = RunProgram({"--headless", "--autoplay", "--mode", "endless", "--report", "--prefs", dir + "/p.db"},
                        {"STICKBRAWL_ASSETS=" + assets.string()});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
  }
}

// The console holds warnings and errors only; --verbose shows every line; the log file beside the
// store gets every line either way.
TEST(CommandLine, QuietByDefaultCompleteOnRequestAndInTheLogFile) {
  std::string dir = e2e::TempDir("verbosity");
  // Runs the same match for 120 frames on a store of its own and returns what the console's error
  // stream received. Only the verbosity differs between calls.
  auto run = [&](const std::string& name, bool verbose) {
    std::vector<std::string> args = {"--headless", "--mode", "endless", "--frames", "120", "--prefs", dir + "/" + name};
    if (verbose) args.push_back("--verbose");
    auto r = RunProgram(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r.err;
  };
  std::string quiet = run("quiet.db", false);
  std::string verbose = run("verbose.db", true);
  EXPECT_EQ(quiet.find("[info]"), std::string::npos) << quiet;
  // The console would show warnings even in the quiet run, so this also requires that an ordinary
  // match on a fresh store raises none.
  EXPECT_EQ(quiet.find("[warning]"), std::string::npos) << quiet;
  EXPECT_NE(verbose.find("[info]"), std::string::npos) << verbose;
  EXPECT_GT(verbose.size(), quiet.size());
  for (const char* name : {"quiet.db.log", "verbose.db.log"}) {
    std::ifstream in(dir + "/" + name);
    std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(log.find("Z [info] "), std::string::npos) << name << ": " << log;
    // Both logs are measured against the console of the verbose run. The quiet run must therefore
    // have logged as many lines as the verbose one, although it did not show them.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), std::count(verbose.begin(), verbose.end(), '\n')) << name;
  }
}

TEST(CommandLine, HeadlessRunPrintsAReportThatRepeatsForASeed) {
  std::string dir = e2e::TempDir("report");
  auto run = [&](const std::string& seed) {
    // The store's name is made from the seed, so two runs with one seed share a store.
    return RunProgram(
        {"--headless", "--frames", "600", "--seed", seed, "--report", "--prefs", dir + "/p" + seed + ".db"});
  };
  // The second run opens the store that the first left behind, and the report has to come out the
  // same all the same.
  auto a = run("1"), b = run("1");
  ASSERT_EQ(a.exitCode, 0) << a.err;
  auto j = nlohmann::json::parse(a.out, nullptr, false);
  // Parsing is told not to throw, so text that is not JSON gives a discarded value, which is
  // caught here before any key is read.
  ASSERT_FALSE(j.is_discarded()) << a.out;
  EXPECT_EQ(j["seed"], 1);
  EXPECT_EQ(j["frames"], 600);
  // A frame lasts a sixtieth of a second: 600 / 60 = 10.
  EXPECT_DOUBLE_EQ(j["seconds"].get<double>(), 10.0);
  for (const char* key : {"mode", "result", "waves", "coins", "players"}) EXPECT_TRUE(j.contains(key)) << key;
  EXPECT_EQ(a.out, b.out) << "one seed, one report";
}

// --lang stores the language before the first frame: the stickmen spawned at once carry the names of
// that pack, and the store keeps the index.
TEST(CommandLine, LangStoresTheLanguageBeforeTheFirstFrame) {
  std::string dir = e2e::TempDir("lang");
  std::ifstream in(std::string(STICKBRAWL_SOURCE_DIR) + "/assets/language/packs.json");
  auto packs = nlohmann::json::parse(in, nullptr, false);
  ASSERT_TRUE(packs.is_array());
  // A pack's position in this list is the number that --lang takes, so every pack is tried under
  // its own index.
  for (size_t i = 0; i < packs.size(); ++i) {
    SCOPED_TRACE(packs[i].get<std::string>());
    std::ifstream pin(std::string(STICKBRAWL_SOURCE_DIR) + "/assets/" + packs[i].get<std::string>());
    auto pack = nlohmann::json::parse(pin, nullptr, false);
    ASSERT_TRUE(pack.is_object());
    std::string store = dir + "/p" + std::to_string(i) + ".db";
    // Two frames are enough, because the names are given when the stickmen are spawned. A language
    // stored any later would miss them.
    auto r = RunProgram({"--headless", "--mode", "endless", "--frames", "2", "--report", "--lang", std::to_string(i),
                         "--prefs", store});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.find("language pack"), std::string::npos) << "no key is missing: " << r.err;
    auto j = nlohmann::json::parse(r.out, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << r.out;
    EXPECT_EQ(j["players"][0]["name"], pack["youhere"]);
    // The opponent's name is the pack's word followed by its number, so the second player ends in
    // " 2".
    EXPECT_EQ(j["players"][1]["name"], pack["enemyhere"].get<std::string>() + " 2");
    // The store is read directly once the program has ended, which shows that the choice was
    // really saved. The value is compared as text.
    EXPECT_EQ(prefs_test::Sql(store, "SELECT value FROM prefs WHERE key = 'Language'"), std::to_string(i));
  }
}

TEST(CommandLine, UnreadableStoreIsMovedAsideAndTheGameRuns) {
  std::string dir = e2e::TempDir("badstore");
  std::string prefs = dir + "/prefs.db";
  {
    // The inner block closes the file before the program is started, so the whole text is there
    // when it opens the store.
    std::ofstream f(prefs, std::ios::binary);
    f << "this is not a database, it is a note somebody left here";
  }
  auto r = RunProgram({"--headless", "--frames", "10", "--prefs", prefs});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  int moved = 0;
  // Counts the files that begin with "prefs.db." but are not the log or one of SQLite's -wal and
  // -shm companions. A new "prefs.db" has no dot after its name and is not counted either.
  for (auto& e : std::filesystem::directory_iterator(dir))
    if (std::string name = e.path().filename().string();
        name.rfind("prefs.db.", 0) == 0 && name.find("-wal") == std::string::npos &&
        name.find("-shm") == std::string::npos && name != "prefs.db.log")
      ++moved;
  EXPECT_EQ(moved, 1) << "the unreadable file is kept, under another name";
  // The run is not verbose, so the message has to be at least a warning to reach the console.
  EXPECT_NE(r.err.find("prefs.db"), std::string::npos) << "one clear line names the file: " << r.err;
}

// A screenshot asked for is a file on disk, or a failed run that says why in one line.
TEST(CommandLine, HeadlessScreenshotIsWrittenOrTheRunFails) {
  std::string dir = e2e::TempDir("screenshot");
  struct Case {
    std::string path;
    bool written;
  };
  // The second path lies in a folder that does not exist, so the file cannot be created there.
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
      // Any failing code will do, but the message must name the path that was asked for.
      EXPECT_NE(r.exitCode, 0) << "a screenshot that was not written is no success";
      EXPECT_NE(r.err.find(c.path), std::string::npos) << r.err;
    }
  }
}

}  // namespace

namespace {

TEST(CommandLine, WindowedRunWithoutADisplaySaysSoInOneLine) {
  std::string dir = e2e::TempDir("nodisplay");
  // Both variables are emptied for the child process only, so the test behaves the same on a
  // machine that has a display.
  auto r = RunProgram({"--frames", "3", "--prefs", dir + "/prefs.db"}, {"DISPLAY=", "WAYLAND_DISPLAY="});
  // Code 3 keeps a missing display apart from broken assets, which give 1, and a bad command line,
  // which gives 2.
  EXPECT_EQ(r.exitCode, 3) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_NE(r.err.find("--headless"), std::string::npos) << "it tells the way out: " << r.err;
}

}  // namespace
