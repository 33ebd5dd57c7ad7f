// The program and its store: a --prefs path that cannot be a store, no per-user folder, a damaged
// store and a balance at the top of its range, each seen from the command line.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include <nlohmann/json.hpp>

#include "e2e/run_program.h"
#include "engine/prefs/prefs_test_util.h"
#include "engine/prefs/sqlite_prefs.h"

using e2e::RunProgram;
namespace fs = std::filesystem;

namespace {

// Every name under `dir` with its kind and, for a file, its bytes.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
  // The map is keyed by path relative to dir, so two snapshots compare equal only when nothing was
  // added, removed, retyped or rewritten. A stray journal or an empty store file left beside the
  // others would show up as an extra key.
  std::map<std::string, std::string> out;
  for (auto& e : fs::recursive_directory_iterator(dir)) {
    auto st = e.symlink_status();
    // symlink_status does not follow links, so a link is recorded as a link with its target. Only
    // regular files are read: opening the pipe for reading would block with no writer at its other
    // end.
    std::string what = std::to_string(static_cast<int>(st.type())) + " ";
    if (st.type() == fs::file_type::regular) what += prefs_test::ReadBytes(e.path());
    if (st.type() == fs::file_type::symlink) what += fs::read_symlink(e.path()).string();
    out[fs::relative(e.path(), dir).string()] = what;
  }
  return out;
}

int Lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

TEST(Store, APrefsPathThatCannotBeAStoreIsAUsageErrorAndNothingIsTouched) {
  fs::path dir = e2e::TempDir("prefs-paths");
  fs::create_directories(dir / "folder");
  prefs_test::WriteBytes(dir / "folder" / "keep.txt", "mine");
  mkfifo((dir / "pipe").c_str(), 0644);
  // The target is relative to the link's own folder, so it resolves to dir/folder whatever the
  // working directory is.
  fs::create_directory_symlink("folder", dir / "link-to-folder");
  prefs_test::WriteBytes(dir / "plain", "x");
  const auto before = Snapshot(dir);
  // In order: an empty path, a folder, a pipe, a link to a folder, and a path whose parent is a
  // regular file.
  for (const std::string& path : {std::string(), (dir / "folder").string(), (dir / "pipe").string(),
                                  (dir / "link-to-folder").string(), (dir / "plain" / "prefs.db").string()}) {
    SCOPED_TRACE("--prefs \"" + path + "\"");
    auto r = RunProgram({"--headless", "--frames", "10", "--prefs", path});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(Lines(r.err), 1) << r.err;
    // rfind with position 0 can match only at the start, so this checks the prefix of the line.
    EXPECT_EQ(r.err.rfind("stickbrawl: ", 0), 0u) << r.err;
    EXPECT_EQ(Snapshot(dir), before);
  }
}

TEST(Store, WithoutAPerUserFolderTheGameRunsOnTheInMemoryStore) {
  fs::path dir = e2e::TempDir("no-home");
  fs::path back = fs::current_path();
  fs::current_path(dir);  // where a store file would have been dropped
  auto r = RunProgram({"--headless", "--frames", "10"}, {"HOME=", "XDG_DATA_HOME="});
  fs::current_path(back);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("in memory"), std::string::npos) << r.err;
  EXPECT_TRUE(fs::is_empty(dir));
}

// The first adventure level, won by the autoplayer on seed 1 for 130 coins.
e2e::ProgramResult WinFirstLevel(const fs::path& store) {
  return RunProgram({"--headless", "--autoplay", "--mode", "adventure", "--adventure", "0", "--level", "0", "--seed",
                     "1", "--report", "--prefs", store.string()});
}

// Gives -1 for output that is not JSON, a match not won or a report without coins, so the callers'
// ASSERT_GT stops the test in each case.
int CoinsWon(const e2e::ProgramResult& r) {
  auto j = nlohmann::json::parse(r.out, nullptr, false);
  if (j.is_discarded() || j.value("result", "") != "youwin") return -1;
  return j.value("coins", -1);
}

std::string StoredCoins(const fs::path& store) {
  return prefs_test::Sql(store, "SELECT value FROM prefs WHERE key = 'UserCoin'");
}

// The 300 filler rows hold 100 equal letters each, cycling through a to z by index. The store is
// released on return, before a child program opens the same file.
void MakeStore(const fs::path& store, int coins) {
  engine::Log::SetQuiet(true);
  auto prefs = engine::SqlitePrefs::Open(store.string(), nullptr);
  for (int i = 0; i < 300; ++i) prefs->SetString("key" + std::to_string(i), std::string(100, 'a' + i % 26));
  prefs->SetInt("UserCoin", coins);
  engine::Log::SetQuiet(false);
}

TEST(Store, AStoreWithADamagedIndexKeepsTheCoinsOfTheNextMatchAcrossARestart) {
  fs::path dir = e2e::TempDir("damaged-index");
  fs::path store = dir / "prefs.db";
  MakeStore(store, 500);
  ASSERT_TRUE(prefs_test::DamageIndexEntry(store, "UserCoin"));
  // SQLite's quick_check does not compare index content with the table and integrity_check does,
  // so this pair proves that the damage lies in the index alone.
  ASSERT_EQ(prefs_test::Sql(store, "PRAGMA quick_check"), "ok");
  ASSERT_NE(prefs_test::Sql(store, "PRAGMA integrity_check"), "ok");

  auto r = WinFirstLevel(store);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  int won = CoinsWon(r);
  ASSERT_GT(won, 0) << r.out;
  EXPECT_NE(r.err.find("missing from index"), std::string::npos) << r.err;
  EXPECT_TRUE(fs::exists(dir / "prefs.db.broken-1"));

  // Restarted, the program opens the store without a word and has the coins.
  auto again = RunProgram({"--headless", "--frames", "1", "--prefs", store.string()});
  EXPECT_EQ(again.exitCode, 0) << again.err;
  EXPECT_EQ(again.err.find("preferences"), std::string::npos) << again.err;
  EXPECT_EQ(StoredCoins(store), std::to_string(500 + won));
  // A filler row must survive too: for key7 the letter is 'a' + 7, which is 'h'.
  EXPECT_EQ(prefs_test::Sql(store, "SELECT value FROM prefs WHERE key = 'key7'"), std::string(100, 'h'));
}

TEST(Store, ABalanceNearTheLimitStopsThereInsteadOfWrapping) {
  fs::path dir = e2e::TempDir("rich");
  fs::path store = dir / "prefs.db";
  MakeStore(store, 2147483600);
  auto r = WinFirstLevel(store);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // 2147483600 + 47 is exactly 2147483647, the largest 32-bit int, so only a win above 47 coins
  // reaches past the limit.
  ASSERT_GT(CoinsWon(r), 47) << r.out;
  EXPECT_EQ(StoredCoins(store), "2147483647");
}

}  // namespace
