// The log: every line it keeps, prints or writes is one safe line, and its file stays bounded.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/log.h"

namespace engine {
namespace {

TEST(LogTest, ControlCharactersAndLineBreaksAreEscaped) {
  struct Case {
    std::string text, escaped;
  };
  const std::vector<Case> cases = {
      {"plain text, UTF-8 é 中", "plain text, UTF-8 é 中"},
      {"two\nlines", "two\\nlines"},
      {"cr\r lf\n tab\t", "cr\\r lf\\n tab\\t"},
      {"\x1b[31mred\x1b[0m", "\\x1b[31mred\\x1b[0m"},
      {std::string("nul\0byte", 8), "nul\\x00byte"},
      {"del\x7f bell\a", "del\\x7f bell\\x07"},
      {"c1 csi \xc2\x9b"
       "2J",
       "c1 csi \\xc2\\x9b2J"},  // U+009B, a one-byte ESC [
      {"\xc2\xa0 no-break space stays", "\xc2\xa0 no-break space stays"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Log::Escape(c.text), c.escaped);
    Log::SetQuiet(true);
    Log::Error(c.text);
    Log::SetQuiet(false);
    EXPECT_EQ(Log::Lines().back().text, c.escaped) << "what is kept is what is printed";
  }
}

TEST(LogTest, FileGetsEveryLineWithTimeAndLevelAndRotates) {
  namespace fs = std::filesystem;
  fs::path dir = fs::path(STICKBRAWL_TEST_TMP) / "log_test";
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::path file = dir / "stickbrawl.log";
  const uint64_t limit = 4096;

  Log::ClearLines();
  Log::SetQuiet(true);
  Log::Info("an info line\nwith a break");  // said before the file opens: it is written first
  ASSERT_TRUE(Log::OpenFile(file.string(), limit));
  Log::Record(LogLevel::Warning, "a recorded warning");
  {
    std::ifstream in(file);
    std::string first, second, extra;
    std::getline(in, first);
    std::getline(in, second);
    EXPECT_FALSE(std::getline(in, extra)) << "one call, one line";
    // 2026-01-02T03:04:05.678Z [info] ...
    ASSERT_GT(first.size(), 25u);
    EXPECT_EQ(first[4], '-');
    EXPECT_EQ(first[10], 'T');
    EXPECT_EQ(first.substr(23), "Z [info] an info line\\nwith a break");
    EXPECT_EQ(second.substr(23), "Z [warning] a recorded warning");
  }
  // Past the limit the file moves to .1 and a new one begins; only one old file is kept.
  for (int i = 0; i < 300; ++i) Log::Info("line " + std::to_string(i) + std::string(40, 'x'));
  Log::CloseFile();
  Log::SetQuiet(false);
  EXPECT_TRUE(fs::exists(dir / "stickbrawl.log.1"));
  EXPECT_FALSE(fs::exists(dir / "stickbrawl.log.2"));
  EXPECT_LE(fs::file_size(file), limit + 200);
  EXPECT_LE(fs::file_size(dir / "stickbrawl.log.1"), limit + 200);
  std::ifstream last(file);
  std::string text((std::istreambuf_iterator<char>(last)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("line 299x"), std::string::npos) << "the newest lines are in the current file";

  // Reopened, a full file is rotated at once.
  ASSERT_TRUE(Log::OpenFile(file.string(), 10));
  Log::CloseFile();
  EXPECT_EQ(fs::file_size(file), 0u);

  EXPECT_FALSE(Log::OpenFile((dir / "no-such-folder" / "x.log").string()));
  EXPECT_TRUE(Log::FilePath().empty());
}

}  // namespace
}  // namespace engine
