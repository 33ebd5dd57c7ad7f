// What the store does with a path that is not a regular file of its own: it refuses it and touches
// nothing, whoever runs it (CI runs as root, who may rename or write almost anything).
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <functional>
#include <map>

#include "engine/prefs/memory_prefs.h"
#include "engine/prefs/sqlite_prefs.h"
#include "prefs_test_util.h"

using namespace engine;
using namespace prefs_test;

namespace {

// Everything under `dir`, by lstat: kind, bytes of regular files, targets of links, device numbers.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
  std::map<std::string, std::string> out;
  for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator(); ++it) {
    const fs::path& p = it->path();
    struct stat st {};
    lstat(p.c_str(), &st);
    std::string what = std::to_string(st.st_mode) + " " + std::to_string(st.st_ino) + " ";
    if (S_ISREG(st.st_mode)) what += ReadBytes(p);
    if (S_ISLNK(st.st_mode)) what += fs::read_symlink(p).string();
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) what += std::to_string(st.st_rdev);
    out[fs::relative(p, dir).string()] = what;
  }
  return out;
}

struct RefusedPath {
  const char* what;
  // Makes the thing in the test folder and gives the path to hand the store; empty means skip,
  // with the reason in *skip.
  std::function<std::string(const fs::path& dir, std::string* skip)> make;
  const char* reason;  // a fragment of the error line
};

void PrintTo(const RefusedPath& p, std::ostream* os) { *os << p.what; }

std::string Garbage() { return std::string("SQLite format 3\0", 16) + std::string(3000, '\x5a'); }

const RefusedPath kRefused[] = {
    {"empty path", [](const fs::path&, std::string*) { return std::string(); }, "path is empty"},
    {"folder",
     [](const fs::path& d, std::string*) {
       fs::create_directories(d / "prefs.db");
       WriteBytes(d / "prefs.db" / "keep.txt", "mine");
       return (d / "prefs.db").string();
     },
     "it is a folder"},
    {"device like /dev/null",
     [](const fs::path& d, std::string* skip) {
       fs::path p = d / "null";
       if (mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
         *skip = std::string("mknod refused here: ") + std::strerror(errno);
         return std::string();
       }
       return p.string();
     },
     "character device"},
    {"named pipe",
     [](const fs::path& d, std::string*) {
       fs::path p = d / "prefs.db";
       mkfifo(p.c_str(), 0644);
       return p.string();
     },
     "named pipe"},
    {"socket",
     [](const fs::path& d, std::string* skip) {
       // Bound by a name relative to the folder: a socket's path has a short limit.
       sockaddr_un addr{};
       addr.sun_family = AF_UNIX;
       std::strcpy(addr.sun_path, "s.db");
       fs::path back = fs::current_path();
       fs::current_path(d);
       int fd = socket(AF_UNIX, SOCK_STREAM, 0);
       int bound = bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
       int err = errno;
       close(fd);
       fs::current_path(back);
       if (bound != 0) {
         *skip = std::string("cannot make a socket here: ") + std::strerror(err);
         return std::string();
       }
       return (d / "s.db").string();
     },
     "socket"},
    {"link to a folder",
     [](const fs::path& d, std::string*) {
       fs::create_directories(d / "real");
       fs::create_directory_symlink("real", d / "prefs.db");
       return (d / "prefs.db").string();
     },
     "link to a folder"},
    {"link to /dev/null",
     [](const fs::path& d, std::string*) {
       fs::create_symlink("/dev/null", d / "prefs.db");
       return (d / "prefs.db").string();
     },
     "link to a character device"},
    {"link to a missing file",
     [](const fs::path& d, std::string*) {
       fs::create_symlink("gone.db", d / "prefs.db");
       return (d / "prefs.db").string();
     },
     "link to nothing"},
    // Never moved: the file is someone else's name for it, and the link stays theirs too.
    {"link to a damaged store",
     [](const fs::path& d, std::string*) {
       WriteBytes(d / "elsewhere.db", Garbage());
       fs::create_symlink("elsewhere.db", d / "prefs.db");
       return (d / "prefs.db").string();
     },
     "link to a damaged store"},
    // Root may write anywhere but cannot make a folder inside a regular file.
    {"place under a regular file",
     [](const fs::path& d, std::string*) {
       WriteBytes(d / "plain", "x");
       return (d / "plain" / "sub" / "prefs.db").string();
     },
     "not a folder"},
    // Nor a file in /proc.
    {"place in /proc", [](const fs::path&, std::string*) { return std::string("/proc/self/stickbrawl-prefs.db"); },
     "cannot create a store"},
    {"another program's database",
     [](const fs::path& d, std::string*) {
       WriteBytes(d / "prefs.db", "");
       Sql(d / "prefs.db", "CREATE TABLE scores(who TEXT, points INTEGER); INSERT INTO scores VALUES('x', 1)");
       return (d / "prefs.db").string();
     },
     "without a preference table"},
    {"table with other columns",
     [](const fs::path& d, std::string*) {
       WriteBytes(d / "prefs.db", "");
       Sql(d / "prefs.db", "CREATE TABLE prefs(name TEXT, data BLOB); INSERT INTO prefs VALUES('x', 1)");
       return (d / "prefs.db").string();
     },
     "columns (name, data)"},
    {"folder named with a line break",
     [](const fs::path& d, std::string*) {
       fs::create_directories(d / "two\nlines");
       return (d / "two\nlines").string();
     },
     "two\\nlines"},
};

class StorePath : public QuietLog, public ::testing::WithParamInterface<RefusedPath> {};

TEST_P(StorePath, IsRefusedAndNothingIsRenamedDeletedOrWritten) {
  std::string skip;
  std::string path = GetParam().make(dir, &skip);
  if (!skip.empty()) GTEST_SKIP() << skip;
  const auto before = Snapshot(dir);
  const bool outside = !path.empty() && path.rfind(dir.string(), 0) != 0;

  // Asked to refuse (the --prefs case): null, the line handed back, nothing logged.
  std::string error;
  bool refused = false;
  auto prefs = SqlitePrefs::Open(path, &error, &refused);
  EXPECT_EQ(prefs, nullptr);
  EXPECT_TRUE(refused);
  EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  EXPECT_EQ(ErrorLines(), 0);
  EXPECT_EQ(Snapshot(dir), before);

  // The per-user store: in memory, one line, and still nothing touched after writes.
  prefs = SqlitePrefs::Open(path, &error);
  ASSERT_NE(dynamic_cast<MemoryPrefs*>(prefs.get()), nullptr);
  EXPECT_EQ(ErrorLines(), 1);
  EXPECT_EQ(error, Log::Lines().back().text);
  EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
  EXPECT_NE(error.find("in memory"), std::string::npos) << error;
  prefs->SetInt("UserCoin", 5);
  EXPECT_EQ(prefs->GetInt("UserCoin", 0), 5);
  prefs.reset();
  EXPECT_EQ(Snapshot(dir), before);
  if (outside) {
    EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
  }
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

INSTANTIATE_TEST_SUITE_P(Refused, StorePath, ::testing::ValuesIn(kRefused), [](const auto& info) {
  std::string name;
  for (const char* c = info.param.what; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  return name;
});

class StoreLink : public QuietLog {};

// A link to a good store is followed: the store is the file it points to, and the link stays.
TEST_F(StoreLink, ToAStoreIsUsedAndKeptAsALink) {
  fs::create_directories(dir / "real");
  SqlitePrefs::Open((dir / "real" / "prefs.db").string(), nullptr)->SetInt("UserCoin", 40);
  fs::create_symlink("real/prefs.db", dir / "prefs.db");
  std::string error;
  bool refused = false;
  auto prefs = SqlitePrefs::Open((dir / "prefs.db").string(), &error, &refused);
  ASSERT_NE(dynamic_cast<SqlitePrefs*>(prefs.get()), nullptr) << error;
  EXPECT_EQ(error, "");
  EXPECT_EQ(prefs->GetInt("UserCoin", 0), 40);
  prefs->SetInt("UserCoin", 41);
  prefs.reset();
  EXPECT_TRUE(fs::is_symlink(dir / "prefs.db"));
  EXPECT_EQ(Sql(dir / "real" / "prefs.db", "SELECT value FROM prefs WHERE key = 'UserCoin'"), "41");
  EXPECT_EQ(ErrorLines(), 0);
}

// The folders made for a store that then cannot be made go again: here the file's name is too long
// for the file system, which is only found once the folders are there.
TEST_F(StoreLink, AStoreThatCannotBeMadeLeavesNoFoldersBehind) {
  const auto before = Snapshot(dir);
  std::string path = (dir / "new" / "sub" / (std::string(300, 'n') + ".db")).string();
  std::string error;
  bool refused = false;
  EXPECT_EQ(SqlitePrefs::Open(path, &error, &refused), nullptr);
  EXPECT_TRUE(refused);
  EXPECT_NE(error.find("cannot create a store"), std::string::npos) << error;
  EXPECT_EQ(Snapshot(dir), before);
}

}  // namespace
