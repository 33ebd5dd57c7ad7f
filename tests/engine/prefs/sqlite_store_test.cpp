// The store on disk: what reaches the file and when, files that are not a store, a damaged index,
// hand-edited rows, a lock held by another program, a kill in the middle of writing, and where the
// file lives.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <functional>
#include <optional>
#include <random>

#include "engine/prefs/memory_prefs.h"
#include "engine/prefs/sqlite_prefs.h"
#include "prefs_test_util.h"
#include "support/log_lines.h"

using namespace engine;
using namespace prefs_test;

namespace {

// Puts SqlitePrefs through real files: a test prepares or damages `file`, opens it, then compares
// the values read back, the rows a second connection sees and the error lines in the log. The base
// set-up empties the log and gives a fresh folder, so error counts begin at zero and `file` does
// not exist until a test or the store makes it. Resetting the pointer closes a store, and a test
// that reopens afterwards sees what reached the disk, not what was held in memory. The path test
// at the end stands outside the fixture and looks after the log and the environment by itself.
class SqliteStore : public QuietLog {
 protected:
  void SetUp() override {
    // The base goes first because it assigns `dir`. The line after it only builds a path and
    // creates nothing.
    QuietLog::SetUp();
    file = dir / "prefs.db";
  }
  // Gives no `refused` flag, so a path that cannot be used yields a store in memory, not null.
  // Tests that need the disk therefore check the type with dynamic_cast. The EXPECT records a null
  // but does not stop the caller.
  std::unique_ptr<Prefs> Open(std::string* error = nullptr) {
    std::string e;
    auto p = SqlitePrefs::Open(file.string(), error ? error : &e);
    EXPECT_NE(p, nullptr);
    return p;
  }
  fs::path file;
};

TEST_F(SqliteStore, WritesReachTheFileAtOnceInWalMode) {
  auto prefs = Open();
  prefs->SetInt("coins", 346);
  // Both kinds of quote are in the value, so this would fail if the text were pasted into the SQL
  // without escaping.
  prefs->SetString("name", "O'Brien \"the fist\"");
  prefs->SetFloat("volume", 0.75f);
  // Read by another connection while the store is still open: nothing waits for a close.
  EXPECT_EQ(Sql(file, "SELECT type || ':' || value FROM prefs WHERE key = 'coins'"), "1:346");
  EXPECT_EQ(Sql(file, "SELECT value FROM prefs WHERE key = 'name'"), "O'Brien \"the fist\"");
  EXPECT_EQ(Sql(file, "SELECT typeof(value) FROM prefs WHERE key = 'volume'"), "real");
  EXPECT_EQ(Sql(file, "PRAGMA journal_mode"), "wal");
  prefs->SetInt("coins", 347);
  EXPECT_EQ(Sql(file, "SELECT value FROM prefs WHERE key = 'coins'"), "347");
}

TEST_F(SqliteStore, CreatesItsFoldersAndStartsEmpty) {
  file = dir / "a" / "b" / "prefs.db";
  // Filled beforehand to show that a successful open clears the string and does not merely leave
  // it alone.
  std::string error = "stale";
  auto prefs = Open(&error);
  EXPECT_EQ(error, "");
  EXPECT_NE(dynamic_cast<SqlitePrefs*>(prefs.get()), nullptr);
  EXPECT_TRUE(fs::is_regular_file(file));
  EXPECT_FALSE(prefs->HasKey("anything"));
  EXPECT_EQ(ErrorLines(), 0);
}

struct BadFile {
  const char* what;
  std::function<void(const fs::path&)> make;
  const char* reason;  // a fragment of the error line
};

// The same seed gives the same bytes on each run, so a failure can be repeated. Different seeds
// give different contents, which lets a test tell two bad files apart.
std::string Garbage(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(rng());
  return s;
}

// A real store of a few pages, closed cleanly.
void MakeStore(const fs::path& file, int keys) {
  auto prefs = SqlitePrefs::Open(file.string(), nullptr);
  // The value follows from the number: key0 holds a hundred 'a', key27 a hundred 'b'.
  // ExpectTheFixtureKeys works out the same formula, so the two must change together.
  for (int i = 0; i < keys; ++i) prefs->SetString("key" + std::to_string(i), std::string(100, 'a' + i % 26));
}

std::vector<BadFile> BadFiles() {
  return {
      {"garbage bytes", [](const fs::path& f) { WriteBytes(f, Garbage(5000, 1)); }, "not a database"},
      {"a database header followed by garbage",
       [](const fs::path& f) { WriteBytes(f, std::string("SQLite format 3\0", 16) + Garbage(8000, 2)); },
       "not a database"},
      {"a truncated database",
       [](const fs::path& f) {
         MakeStore(f, 300);
         // Half the file still has the header at its start, so SQLite takes it for a database and
         // reports it as malformed, unlike the two garbage cases.
         fs::resize_file(f, fs::file_size(f) / 2);
       },
       "malformed"},
  };
}

// Every file under `p` with its bytes, so a moved folder can be compared too.
std::map<std::string, std::string> Contents(const fs::path& p) {
  std::map<std::string, std::string> out;
  if (fs::is_regular_file(p)) {
    // A single file is stored under the empty name, so it compares equal after a rename. A path
    // that does not exist gives an empty map, which the caller uses to check that the bad file was
    // really made.
    out[""] = ReadBytes(p);
  } else if (fs::is_directory(p)) {
    for (auto& e : fs::recursive_directory_iterator(p)) out[fs::relative(e.path(), p).string()] = ReadBytes(e.path());
  }
  return out;
}

TEST_F(SqliteStore, AFileThatIsNotAStoreIsMovedAsideAndTheGameStartsWithDefaults) {
  for (const BadFile& bad : BadFiles()) {
    SCOPED_TRACE(bad.what);
    // Each case begins with an empty folder and log, so the moved file is .broken-1 again and
    // exactly one error line is expected.
    fs::remove_all(dir);
    fs::create_directories(dir);
    Log::ClearLines();
    bad.make(file);
    std::map<std::string, std::string> before = Contents(file);
    ASSERT_FALSE(before.empty());

    std::string error;
    auto prefs = Open(&error);
    ASSERT_EQ(ErrorLines(), 1);
    const std::string& line = Log::Lines().back().text;
    EXPECT_EQ(error, line);
    EXPECT_NE(line.find(file.string()), std::string::npos) << line;
    EXPECT_NE(line.find(bad.reason), std::string::npos) << line;
    fs::path moved = file.string() + ".broken-1";
    EXPECT_NE(line.find("moved it to " + moved.string()), std::string::npos) << line;
    EXPECT_EQ(Contents(moved), before) << "the bad file is kept as it was";

    // A working store on disk, with defaults: nothing could be read.
    ASSERT_NE(dynamic_cast<SqlitePrefs*>(prefs.get()), nullptr);
    EXPECT_FALSE(prefs->HasKey("x"));
    // key0 was written to the store that was then cut in half, so its absence shows that nothing
    // was carried over in that case.
    EXPECT_FALSE(prefs->HasKey("key0"));
    EXPECT_NE(line.find("starting with defaults"), std::string::npos) << line;
    prefs->SetInt("x", 5);
    prefs.reset();
    prefs = Open(&error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(prefs->GetInt("x", 0), 5);
    EXPECT_EQ(ErrorLines(), 1);
  }
}

TEST_F(SqliteStore, ASecondBadFileDoesNotReplaceTheFirstMovedOne) {
  const std::string first = Garbage(3000, 10), second = Garbage(3000, 20);
  fs::path moved1 = file.string() + ".broken-1", moved2 = file.string() + ".broken-2";
  WriteBytes(file, first);
  // The returned store is a temporary and closes at the end of this statement, before the new file
  // it made is overwritten with the second garbage.
  Open();
  WriteBytes(file, second);
  std::string error;
  auto prefs = Open(&error);
  EXPECT_NE(error.find(moved2.string()), std::string::npos) << error;
  EXPECT_EQ(ReadBytes(moved1), first);
  EXPECT_EQ(ReadBytes(moved2), second);
  EXPECT_EQ(ErrorLines(), 2);
  EXPECT_NE(dynamic_cast<SqlitePrefs*>(prefs.get()), nullptr);
}

TEST_F(SqliteStore, AnEmptyFileIsANewStoreNotABadOne) {
  // SQLite treats a file of zero bytes as a new database, so there is nothing to move aside or
  // report.
  WriteBytes(file, "");
  std::string error;
  auto prefs = Open(&error);
  EXPECT_EQ(error, "");
  prefs->SetInt("a", 1);
  EXPECT_FALSE(fs::exists(file.string() + ".broken-1"));
  EXPECT_EQ(Sql(file, "SELECT value FROM prefs WHERE key = 'a'"), "1");
}

TEST_F(SqliteStore, WhenNoFileCanBeMadeTheStoreIsKeptInMemory) {
  WriteBytes(dir / "plain-file", "x");
  file = dir / "plain-file" / "sub" / "prefs.db";  // a folder cannot be made inside a file
  std::string error;
  auto prefs = Open(&error);
  ASSERT_NE(dynamic_cast<MemoryPrefs*>(prefs.get()), nullptr);
  EXPECT_EQ(ErrorLines(), 1);
  EXPECT_EQ(error, Log::Lines().back().text);
  EXPECT_NE(error.find("in memory"), std::string::npos) << error;
  prefs->SetString("still", "works");
  EXPECT_EQ(prefs->GetString("still", ""), "works");
  EXPECT_EQ(ReadBytes(dir / "plain-file"), "x");
}

TEST_F(SqliteStore, HandEditedRowsOfTheWrongTypeReadAsTheDefault) {
  // Creates the table and closes the store within one statement, so the rows below are added to a
  // file nobody holds open.
  Open()->SetInt("good", 1);
  // The type column says 1 for int, 2 for float and 3 for string; 9 is a type the store does not
  // know. 4294967296 is 2^32, too big for 32 bits, and 1e300 is far above the largest float, about
  // 3.4e38.
  std::string done = Sql(file,
                         "INSERT INTO prefs VALUES"
                         "('int as text', 1, 'five'), ('int too big', 1, 4294967296), ('int as real', 1, 2.5),"
                         "('float as text', 2, 'x'), ('float as int', 2, 3), ('float too big', 2, 1e300),"
                         "('text as int', 3, 5), ('text as null', 3, NULL), ('unknown type', 9, 1),"
                         "('type as text', 'one', 1), ('text as blob', 3, X'616263'), ('good float', 2, 0.5)");
  ASSERT_EQ(done, "");
  std::string error;
  auto prefs = Open(&error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(prefs->GetInt("good", 0), 1);
  EXPECT_EQ(prefs->GetFloat("good float", 0), 0.5f);
  // A blob under the string type is read as its bytes: 61 62 63 in hex is "abc".
  EXPECT_EQ(prefs->GetString("text as blob", ""), "abc");
  for (const char* key : {"int as text", "int too big", "int as real", "float as text", "float as int", "float too big",
                          "text as int", "text as null", "unknown type", "type as text"}) {
    SCOPED_TRACE(key);
    // The row exists, so HasKey is true even though all three getters fall back. The defaults
    // match none of the stored values, so a default cannot be mistaken for a value that was read.
    EXPECT_TRUE(prefs->HasKey(key));
    EXPECT_EQ(prefs->GetInt(key, -3), -3);
    EXPECT_EQ(prefs->GetFloat(key, -3.5f), -3.5f);
    EXPECT_EQ(prefs->GetString(key, "def"), "def");
  }
  // The game can write over a bad row.
  prefs->SetInt("int as text", 8);
  prefs.reset();
  EXPECT_EQ(Open()->GetInt("int as text", 0), 8);
  EXPECT_EQ(ErrorLines(), 0);
}

TEST_F(SqliteStore, AWriteBlockedByAnotherProgramIsKeptAndSavedWhenItCanBe) {
  auto prefs = Open();
  prefs->SetInt("a", 1);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  // IMMEDIATE takes the write lock at once, without waiting for a first write. In WAL mode others
  // can still read, but the store's own writes now fail as locked.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  prefs->SetInt("a", 2);
  prefs->SetInt("b", 3);
  EXPECT_EQ(ErrorLines(), 1) << "said once, not for every write";
  EXPECT_EQ(prefs->GetInt("a", 0), 2) << "the game still sees what it wrote";
  // Frees the write lock; without this the repeated write of `a` below would be blocked as well.
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);

  // The same value again must not be skipped as already stored.
  prefs->SetInt("a", 2);
  // The line names `a` because that was the first write to be blocked; the failed write of `b`
  // added no line of its own.
  EXPECT_TRUE(test_support::Logged("preferences: cannot save a to " + file.string() +
                                   " (database is locked); keeping changes in memory until saving works again"));
  prefs.reset();
  prefs = Open();
  EXPECT_EQ(prefs->GetInt("a", 0), 2);
  // Only `a` was written again after the lock was gone. The value of `b` lived in memory and went
  // with the store when it was closed.
  EXPECT_FALSE(prefs->HasKey("b")) << "never saved";
}

// Kills the child when the test leaves early.
struct Child {
  pid_t pid = -1;
  ~Child() {
    // The test matters: kill with -1 signals every process it may reach, and with 0 the whole
    // process group. In the forked child the field is 0, so nothing is killed there.
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
};

TEST_F(SqliteStore, EveryAcknowledgedWriteSurvivesSigkill) {
  for (int run = 0; run < 3; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    Child child;
    child.pid = fork();
    ASSERT_GE(child.pid, 0);
    if (child.pid == 0) {
      close(fds[0]);
      std::string error;
      // The child opens its own store after the fork, since an SQLite connection must not be
      // carried across one.
      auto prefs = SqlitePrefs::Open(file.string(), &error);
      // _exit skips the exit handlers and buffers inherited from the test program. The parent then
      // sees an ordinary exit, code 3 here or 4 for a failed pipe write, and fails the check for
      // SIGKILL.
      if (!error.empty()) _exit(3);
      // Counts on from what the last run left, so the counter only ever grows.
      int32_t i = prefs->GetInt("counter", 0);
      for (;;) {
        prefs->SetInt("counter", ++i);
        // The number is sent only after SetInt has returned, so each one that arrives stands for a
        // write the store has already accepted.
        if (write(fds[1], &i, sizeof i) != sizeof i) _exit(4);
      }
    }
    // While the parent held its own copy of the write end, read would never report the end of the
    // pipe after the child's death, and the loop below would hang.
    close(fds[1]);
    const int killAfter = 2000 + 1500 * run;  // a different moment each run
    int received = 0;
    int32_t lastAcked = -1;
    int32_t buf[1024];
    size_t have = 0;  // bytes in buf
    for (;;) {
      ssize_t n = read(fds[0], reinterpret_cast<char*>(buf) + have, sizeof buf - have);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      have += static_cast<size_t>(n);
      // A read may end in the middle of a number. With 10 bytes in hand, whole is 2: two numbers
      // are taken, the last 2 bytes move to the front of buf, and have becomes 2 for the next
      // read.
      size_t whole = have / sizeof(int32_t);
      for (size_t k = 0; k < whole; ++k) {
        EXPECT_GT(buf[k], lastAcked);
        lastAcked = buf[k];
        // Keep draining after the kill, so the child is never parked on a full pipe when it lands.
        if (++received == killAfter) kill(child.pid, SIGKILL);
      }
      std::memmove(buf, buf + whole, have - whole * sizeof(int32_t));
      have -= whole * sizeof(int32_t);
    }
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child.pid, &status, 0), child.pid);
    // The child has been reaped and its pid may be given to another process, so the destructor
    // must not signal it.
    child.pid = -1;
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer stopped by itself: " << status;
    ASSERT_GE(received, killAfter);

    // This connection is the first to open the file after the kill, so it is the one that recovers
    // the write-ahead log.
    EXPECT_EQ(Sql(file, "PRAGMA integrity_check"), "ok");
    std::string error;
    auto prefs = SqlitePrefs::Open(file.string(), &error);
    EXPECT_EQ(error, "");
    int32_t stored = prefs->GetInt("counter", -1);
    // If 2100 was the last number to arrive, the file holds 2100, or 2101 when the kill fell
    // between SetInt and the write to the pipe.
    EXPECT_GE(stored, lastAcked);
    EXPECT_LE(stored, lastAcked + 1) << "at most the one write that was not reported yet";
  }
}

// A played store, closed cleanly: a few hundred keys, the coins written last and a row the game
// cannot read; then the index entries of `damaged` point at no row.
void MakeDamagedIndexStore(const fs::path& file, const std::vector<std::string>& damaged) {
  MakeStore(file, 300);
  SqlitePrefs::Open(file.string(), nullptr)->SetInt("UserCoin", 500);
  // No getter can read type 9, yet the row has to survive the rescue. It brings the store to 302
  // keys: 300 from MakeStore, UserCoin and this one.
  ASSERT_EQ(Sql(file, "INSERT INTO prefs VALUES('odd', 9, 'x')"), "");
  // The damage is done to the bytes of the main file alone, so no rows may still be waiting in a
  // log beside it.
  ASSERT_FALSE(fs::exists(file.string() + "-wal"));
  // The search for key1 also meets key10, but the record's type byte tells them apart: 13 + 2 * 4
  // = 21 for four letters, 23 for five.
  for (const std::string& key : damaged) ASSERT_TRUE(DamageIndexEntry(file, key)) << key;
}

void ExpectTheFixtureKeys(const Prefs& prefs) {
  for (int i = 0; i < 300; ++i) {
    std::string key = "key" + std::to_string(i);
    EXPECT_EQ(prefs.GetString(key, ""), std::string(100, 'a' + i % 26)) << key;
  }
}

TEST_F(SqliteStore, ADamagedIndexThatTheQuickCheckMissesIsFoundAtOpenAndEveryKeyIsKept) {
  MakeDamagedIndexStore(file, {"UserCoin", "key1", "key2", "key3", "key4"});
  // The fixture is what the quick check let through: it passes, and the coins cannot be saved.
  EXPECT_EQ(Sql(file, "PRAGMA quick_check"), "ok");
  EXPECT_NE(Sql(file, "PRAGMA integrity_check"), "ok");
  EXPECT_NE(Sql(file,
                "INSERT INTO prefs VALUES('UserCoin', 1, 630) "
                "ON CONFLICT(key) DO UPDATE SET value = excluded.value")
                .find("malformed"),
            std::string::npos);
  // Read after the failed insert above, so that this is the state the store is about to find.
  const std::string damagedBytes = ReadBytes(file);

  std::string error;
  auto prefs = Open(&error);
  ASSERT_NE(dynamic_cast<SqlitePrefs*>(prefs.get()), nullptr);
  ASSERT_EQ(ErrorLines(), 1);
  EXPECT_EQ(error, Log::Lines().back().text);
  fs::path moved = file.string() + ".broken-1";
  // Five problems, the first three said, in one line.
  EXPECT_NE(error.find("missing from index"), std::string::npos) << error;
  EXPECT_NE(error.find("; and "), std::string::npos) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  EXPECT_NE(error.find("moved it to " + moved.string() + " and kept its 302 readable keys"), std::string::npos)
      << error;
  EXPECT_EQ(ReadBytes(moved), damagedBytes);
  EXPECT_EQ(prefs->GetInt("UserCoin", 0), 500);
  ExpectTheFixtureKeys(*prefs);

  prefs->SetInt("UserCoin", 630);
  prefs.reset();
  EXPECT_EQ(Sql(file, "PRAGMA integrity_check"), "ok");
  EXPECT_EQ(Sql(file, "SELECT type || ':' || value FROM prefs WHERE key = 'odd'"), "9:x") << "kept as it was";
  prefs = Open(&error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(prefs->GetInt("UserCoin", 0), 630);
  EXPECT_EQ(ErrorLines(), 1);
}

TEST_F(SqliteStore, AWriteThatFindsTheFileDamagedSavesEveryKeyIntoANewStore) {
  auto prefs = Open();
  for (int i = 0; i < 300; ++i) prefs->SetString("key" + std::to_string(i), std::string(100, 'a' + i % 26));
  prefs->SetInt("UserCoin", 500);
  prefs->SetInt("Music", 0);
  // The damage comes while the store is open: its log is put into the file, then the index damaged.
  ASSERT_EQ(Sql(file, "PRAGMA wal_checkpoint(TRUNCATE)"), "0");
  // The edit goes around SQLite and sees only the main file, hence the checkpoint first; its
  // answer 0 means that it was not held up by another connection.
  ASSERT_TRUE(DamageIndexEntry(file, "UserCoin"));
  ASSERT_NE(Sql(file, "PRAGMA integrity_check"), "ok");

  prefs->SetInt("UserCoin", 630);
  ASSERT_EQ(ErrorLines(), 1);
  const std::string& line = Log::Lines().back().text;
  fs::path moved = file.string() + ".broken-1";
  EXPECT_NE(line.find("cannot save UserCoin"), std::string::npos) << line;
  EXPECT_NE(line.find("moved it to " + moved.string()), std::string::npos) << line;
  EXPECT_NE(Sql(moved, "PRAGMA integrity_check"), "ok") << "the damaged file is kept as it was";
  // The write that ran into the damage is not lost: the new store has 630, not the 500 that was
  // there before.
  EXPECT_EQ(prefs->GetInt("UserCoin", 0), 630);
  prefs->SetInt("Music", 1);
  EXPECT_EQ(ErrorLines(), 1) << "the new store takes the writes";

  prefs.reset();
  std::string error;
  prefs = Open(&error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(prefs->GetInt("UserCoin", 0), 630);
  EXPECT_EQ(prefs->GetInt("Music", 0), 1);
  ExpectTheFixtureKeys(*prefs);
  EXPECT_EQ(Sql(file, "PRAGMA integrity_check"), "ok");
}

TEST(DefaultPrefsPath, FollowsTheUsersDataFolderAndIsEmptyWithoutOne) {
  struct Case {
    const char* xdg;  // nullptr: unset
    const char* home;
    std::string want;  // the data folder; the store is prefs.db in it
  };
  // XDG_DATA_HOME counts only as an absolute path; when unset, empty or relative, .local/share
  // under HOME is used. HOME must be absolute too, otherwise the answer is empty. A slash at the
  // end is not doubled: "/" gives "/.local/share/stickbrawl".
  const std::vector<Case> cases = {
      {"/data/me", "/home/me", "/data/me/stickbrawl"},
      {"/data/me/", "/home/me", "/data/me/stickbrawl"},
      {nullptr, "/home/me", "/home/me/.local/share/stickbrawl"},
      {"", "/home/me", "/home/me/.local/share/stickbrawl"},
      {"relative/dir", "/home/me", "/home/me/.local/share/stickbrawl"},
      {nullptr, "/", "/.local/share/stickbrawl"},
      {nullptr, nullptr, ""},
      {nullptr, "", ""},
      {"relative/dir", "also/relative", ""},
  };
  auto saved = [](const char* name) -> std::optional<std::string> {
    const char* v = std::getenv(name);
    // Copied into a string because setenv may invalidate the pointer from getenv. An empty
    // optional keeps unset apart from set but empty.
    return v ? std::optional<std::string>(v) : std::nullopt;
  };
  auto put = [](const char* name, const char* v) { v ? setenv(name, v, 1) : unsetenv(name); };
  // The environment belongs to the whole process, so both values are put back at the end for later
  // tests. The checks in between are EXPECTs, since an ASSERT would return before that.
  std::optional<std::string> xdg = saved("XDG_DATA_HOME"), home = saved("HOME");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.xdg ? c.xdg : "(unset)") + " " + (c.home ? c.home : "(unset)"));
    put("XDG_DATA_HOME", c.xdg);
    put("HOME", c.home);
    EXPECT_EQ(DefaultDataDir(), c.want);
    // Without a data folder the path is empty as well, not "/prefs.db" in the root.
    EXPECT_EQ(DefaultPrefsPath(), c.want.empty() ? "" : c.want + "/prefs.db");
  }
  // With no data folder the store is in memory, said in one line, and no file is made anywhere.
  put("XDG_DATA_HOME", nullptr);
  put("HOME", nullptr);
  Log::SetQuiet(true);
  Log::ClearLines();
  std::string error;
  auto prefs = SqlitePrefs::OpenDefault(&error);
  EXPECT_NE(dynamic_cast<MemoryPrefs*>(prefs.get()), nullptr);
  EXPECT_EQ(ErrorLines(), 1);
  EXPECT_NE(error.find("in memory"), std::string::npos) << error;
  EXPECT_FALSE(fs::exists("stickbrawl-prefs.db"));
  Log::SetQuiet(false);
  put("XDG_DATA_HOME", xdg ? xdg->c_str() : nullptr);
  put("HOME", home ? home->c_str() : nullptr);
}

}  // namespace
