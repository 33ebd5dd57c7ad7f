// Resource paths against a small assets folder of our own: what is found, with which extension, and
// that nothing outside the folder is ever read, however the path tries to get there.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/resources/resources.h"
#include "support/log_lines.h"

using namespace engine;
namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

// Counts the error lines logged since the last Log::ClearLines(). A test that clears before each
// case reads a count for that case alone; one that doesn't reads a running total.
int ErrorLines() {
  int n = 0;
  for (auto& l : Log::Lines()) n += l.level == LogLevel::Error;
  return n;
}

// Missing parent folders are made first, because an ofstream creates only the file. The stream is
// a temporary, so it is flushed and closed when the statement ends, and callers can read the file
// or set its time straight after. An existing file is replaced.
void Put(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

const std::string kSecret = "outside the assets folder";

// Each test gets a freshly built tree, with the assets folder beside two folders that lie outside
// it. The root is set for the whole process, so TearDown() has to undo it.
class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetQuiet(true);
    Log::ClearLines();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The test's name and the process id keep tests that run at the same time in separate folders.
    // The id can come round again, so leftovers are removed before anything is written.
    base = fs::path(STICKBRAWL_TEST_TMP) / "resources" / (std::string(info->name()) + "." + std::to_string(getpid()));
    fs::remove_all(base);
    root = base / "assets";
    Put(root / "Ad/Init/VIVO", "vivo");
    Put(root / "Ad/Init/OPPO.json", R"({"interval": 30, "ids": ["a", "b"]})");
    Put(root / "Lang/en.txt", "hello");
    Put(root / "Lang/bad.json", R"({"a": 1,, })");
    Put(root / "Lang/empty.json", "");
    // The hidden file and the empty folder below are there for List(), which must leave both out
    // of the listing of "Lang".
    Put(root / "Lang/.hidden", "x");
    fs::create_directories(root / "Lang/sub");
    Put(root / "both.json", "[1]");
    Put(root / "both.txt", "text");
    // A sibling whose name starts like the root's must not count as inside it.
    Put(base / "assets-evil/secret.txt", kSecret);
    Put(base / "outside/secret.txt", kSecret);
    fs::create_symlink(root / "Lang/en.txt", root / "link_in");
    fs::create_symlink(base / "outside/secret.txt", root / "link_out");
    // A relative target is resolved from the folder that holds the link, so this leads to
    // assets-evil beside the root.
    fs::create_symlink("../assets-evil/secret.txt", root / "link_evil");
    // Through this link a path can leave the root with no ".." in it, as "dirlink/secret.txt"
    // does, so looking at the path's text alone would not catch it.
    fs::create_symlink(base / "outside", root / "dirlink");
    Resources::SetRoot(root.string());
  }
  void TearDown() override {
    Resources::SetRoot("");
    Log::SetQuiet(false);
    std::error_code ec;
    // After a failed check the tree stays on disk to be looked at. The error_code overload keeps a
    // failed removal from throwing out of TearDown().
    if (!HasFailure()) fs::remove_all(base, ec);
  }
  fs::path base, root;
};

struct TextCase {
  std::string path;
  std::optional<std::string> want;  // nullopt: not loaded, with one error line
  std::string error = "";           // that line
};

TEST_F(ResourcesTest, LoadTextFindsFilesInsideTheRootOnly) {
  auto Refused = [](const std::string& path, const std::string& why) {
    return "resources: refused \"" + path + "\": " + why;
  };
  auto NoResource = [&](const std::string& name) {
    return "resources: no resource \"" + name + "\" in " + root.string();
  };
  auto Outside = [&](const std::string& path) {
    return Refused(path, "it leads outside the assets folder " + root.string());
  };
  const std::string kDots = "\"..\" may not appear in a resource path";
  // This file exists, so its refusal comes from the path being absolute and not from the file
  // being missing.
  const std::string outside = (base / "outside/secret.txt").string();
  // "Ad/.." would end at the root itself and is still refused: the rule is about the path's form,
  // not where it ends. In the NUL case the s suffix keeps the whole literal; without it the string
  // would stop at "Lang/en" and load "hello". Its expected error spells the NUL as the four
  // characters \x00.
  const std::vector<TextCase> cases = {
      {"Ad/Init/VIVO", "vivo"},
      {"Ad/Init/OPPO", R"({"interval": 30, "ids": ["a", "b"]})"},  // extension left out
      {"Ad/Init/OPPO.json", R"({"interval": 30, "ids": ["a", "b"]})"},
      {"Lang/en", "hello"},
      {"both", "[1]"},  // .json before .txt
      {"both.txt", "text"},
      {"Lang/empty.json", ""},
      {"Ad//Init/./VIVO", "vivo"},
      {"link_in", "hello"},  // a symlink that stays inside is fine
      {"missing", std::nullopt, NoResource("missing")},
      {"Lang/en.json", std::nullopt, NoResource("Lang/en.json")},
      {"Ad/Init", std::nullopt, NoResource("Ad/Init")},  // a folder is not a resource
      {"", std::nullopt, Refused("", "the path is empty")},
      {"../outside/secret.txt", std::nullopt, Refused("../outside/secret.txt", kDots)},
      {"Ad/../../outside/secret.txt", std::nullopt, Refused("Ad/../../outside/secret.txt", kDots)},
      {"Ad/..", std::nullopt, Refused("Ad/..", kDots)},
      {outside, std::nullopt, Refused(outside, "absolute paths are not resource paths")},
      {"/etc/passwd", std::nullopt, Refused("/etc/passwd", "absolute paths are not resource paths")},
      {"..\\outside\\secret.txt", std::nullopt,
       Refused("..\\outside\\secret.txt", "folders are separated by \"/\", not \"\\\"")},
      {"Lang/en\0.txt"s, std::nullopt, Refused("Lang/en\\x00.txt", "the path holds a NUL character")},
      {"link_out", std::nullopt, Outside("link_out")},
      {"link_evil", std::nullopt, Outside("link_evil")},
      {"dirlink/secret.txt", std::nullopt, Outside("dirlink/secret.txt")},
      {"dirlink/secret", std::nullopt, Outside("dirlink/secret")},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE("path " + c.path);
    Log::ClearLines();
    std::optional<std::string> got = Resources::LoadText(c.path);
    EXPECT_EQ(got, c.want);
    // This asks whether a text is wanted, not whether it has content: the empty file wants "" and
    // so expects no error.
    EXPECT_EQ(ErrorLines(), c.want ? 0 : 1);
    if (!c.want) {
      EXPECT_TRUE(test_support::Logged(c.error));
    }
    // This comes after the error count because Exists() logs refused paths too. The next case
    // clears those lines.
    EXPECT_EQ(Resources::Exists(c.path), c.want.has_value());
  }
}

TEST_F(ResourcesTest, ExistsIsQuietAboutMissingFilesButNotAboutRefusedPaths) {
  EXPECT_FALSE(Resources::Exists("missing"));
  EXPECT_EQ(ErrorLines(), 0);
  EXPECT_FALSE(Resources::Exists("../outside/secret.txt"));
  EXPECT_FALSE(Resources::Exists("link_out"));
  // Nothing is cleared in between, so this is the total: none for the missing file and one for
  // each of the two refused paths.
  EXPECT_EQ(ErrorLines(), 2);
}

TEST_F(ResourcesTest, LoadJsonParsesOrSaysWhichFileIsBad) {
  std::optional<nlohmann::json> j = Resources::LoadJson("Ad/Init/OPPO");
  ASSERT_TRUE(j);
  EXPECT_EQ(j->value("interval", 0), 30);
  EXPECT_EQ((*j)["ids"], nlohmann::json::array({"a", "b"}));
  EXPECT_EQ(ErrorLines(), 0);

  struct Bad {
    const char* path;
    std::string named;  // the file the error line names
  };
  // A file that was found but doesn't parse is named by its full path with the extension that was
  // tried; a path that never led to a file is named as it was asked for.
  const std::vector<Bad> bad = {
      {"Lang/bad", (root / "Lang/bad.json").string()},
      {"Lang/empty", (root / "Lang/empty.json").string()},
      {"Lang/en", (root / "Lang/en.txt").string()},  // text, not JSON
      {"missing", "missing"},
      {"link_out", "link_out"},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.path);
    Log::ClearLines();
    EXPECT_EQ(Resources::LoadJson(b.path), std::nullopt);
    // An assertion, because back() below needs at least one line to exist.
    ASSERT_EQ(ErrorLines(), 1);
    EXPECT_NE(Log::Lines().back().text.find(b.named), std::string::npos) << Log::Lines().back().text;
  }
}

// A file is parsed once while it stays as it is on disk; a change to it, or a fault in it, is seen at
// the next load, never hidden behind the parse kept from before.
TEST_F(ResourcesTest, JsonIsParsedOnceUntilTheFileChanges) {
  // Held until the end of the test, so the last check can read it after the file has been
  // rewritten four times.
  auto first = Resources::LoadJsonShared("Ad/Init/OPPO");
  ASSERT_TRUE(first);
  EXPECT_EQ(Resources::LoadJsonShared("Ad/Init/OPPO.json"), first) << "the same file by another name";
  EXPECT_EQ(Resources::LoadJson("Ad/Init/OPPO"), *first);

  const fs::path file = root / "Ad/Init/OPPO.json";
  struct Change {
    const char* what;
    std::string text;
    bool valid;
  };
  // The first two texts have the same length and differ only in 45 and 46, so the size can't give
  // the second change away; the time has to. The last one shows that a failed parse doesn't stick
  // once the file is good again.
  const std::vector<Change> changes = {
      {"longer", R"({"interval": 45, "ids": []})", true},
      {"same size, new time", R"({"interval": 46, "ids": []})", true},
      {"broken", R"({"interval": )", false},
      {"mended", R"({"interval": 60})", true},
  };
  auto time = fs::last_write_time(file);
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    Put(file, c.text);
    // Past any coarse clock of the file system: every change has its own time.
    time += std::chrono::seconds(1);
    // This must follow Put(), since writing stamps the file with the current time. The four
    // changes get the starting time plus 1, 2, 3 and 4 seconds.
    fs::last_write_time(file, time);
    Log::ClearLines();
    auto j = Resources::LoadJsonShared("Ad/Init/OPPO");
    if (!c.valid) {
      EXPECT_FALSE(j);
      EXPECT_EQ(ErrorLines(), 1);
      EXPECT_FALSE(Resources::LoadJsonShared("Ad/Init/OPPO")) << "a broken file stays broken";
      EXPECT_EQ(ErrorLines(), 2) << "and says so at every load";
      continue;
    }
    ASSERT_TRUE(j);
    EXPECT_EQ(*j, nlohmann::json::parse(c.text));
    EXPECT_EQ(Resources::LoadJsonShared("Ad/Init/OPPO"), j);
    EXPECT_EQ(ErrorLines(), 0);
  }
  EXPECT_EQ(first->value("interval", 0), 30) << "a parse handed out never changes";
}

TEST_F(ResourcesTest, ListGivesSortedFilesOfOneFolder) {
  struct Case {
    std::string folder;
    std::vector<std::string> want;
    int errors;
  };
  // The empty folder name means the root here, though LoadText() refuses an empty path. A trailing
  // slash doesn't double up in the names returned, and an existing folder with no files is an
  // empty list without an error, unlike a missing one.
  const std::vector<Case> cases = {
      {"", {"both.json", "both.txt", "link_in"}, 0},  // no folders, nothing leading outside
      {"Lang", {"Lang/bad.json", "Lang/empty.json", "Lang/en.txt"}, 0},
      {"Ad/Init", {"Ad/Init/OPPO.json", "Ad/Init/VIVO"}, 0},
      {"Ad/Init/", {"Ad/Init/OPPO.json", "Ad/Init/VIVO"}, 0},
      {"Lang/sub", {}, 0},
      {"missing", {}, 1},
      {"Lang/en.txt", {}, 1},
      {"..", {}, 1},
      {"Lang/../../outside", {}, 1},
      {"/tmp", {}, 1},
      {"dirlink", {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("folder " + c.folder);
    Log::ClearLines();
    std::vector<std::string> got = Resources::List(c.folder);
    EXPECT_EQ(got, c.want);
    EXPECT_EQ(ErrorLines(), c.errors);
    // Everything listed can be loaded by the name given.
    for (const std::string& p : got) EXPECT_TRUE(Resources::LoadText(p)) << p;
  }
}

TEST_F(ResourcesTest, TheRootComesFromSetRootThenTheEnvironment) {
  const char* before = std::getenv("STICKBRAWL_ASSETS");
  // Copied before the first setenv(), which may invalidate the pointer getenv() gave.
  std::optional<std::string> saved = before ? std::optional<std::string>(before) : std::nullopt;

  setenv("STICKBRAWL_ASSETS", (base / "outside").c_str(), 1);
  EXPECT_EQ(Resources::Root(), root) << "SetRoot wins";
  Resources::SetRoot("");
  EXPECT_EQ(Resources::Root(), base / "outside");
  // The file that was out of reach in the other tests loads now, because inside and outside are
  // judged against the current root.
  EXPECT_EQ(Resources::LoadText("secret.txt"), kSecret);
  unsetenv("STICKBRAWL_ASSETS");
  // Without either, the build's own assets folder.
  EXPECT_EQ(Resources::Root(), fs::path(STICKBRAWL_SOURCE_DIR) / "assets");

  // If the variable was not set at the start, the unsetenv() above has already put things back.
  if (saved) setenv("STICKBRAWL_ASSETS", saved->c_str(), 1);
}

}  // namespace
