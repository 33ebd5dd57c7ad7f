// The layers of the code base, read from the source tree: the engine includes no game code, and game
// code reaches Bullet, SDL and SQLite only through the engine. A breach names the file, the line and
// the include.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Include {
  std::string file;  // relative to the source tree, e.g. "src/engine/scene/scene.cpp"
  int line;
  std::string header;  // as written between the quotes or brackets
};

std::vector<Include> IncludesUnder(const fs::path& root, const fs::path& folder) {
  static const std::regex kInclude(R"(^\s*#\s*include\s*[<"]([^>"]+)[>"])");
  std::vector<Include> out;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp" && ext != ".hpp" && ext != ".inl")) continue;
    std::ifstream in(entry.path());
    std::string text;
    for (int n = 1; std::getline(in, text); ++n) {
      std::smatch m;
      if (std::regex_search(text, m, kInclude))
        out.push_back({fs::relative(entry.path(), root).generic_string(), n, m[1].str()});
    }
  }
  return out;
}

// The top folders of src/ other than the engine: the game's folders and the program.
std::set<std::string> NonEngineFolders(const fs::path& src) {
  std::set<std::string> out;
  for (const auto& entry : fs::directory_iterator(src))
    if (entry.is_directory() && entry.path().filename() != "engine") out.insert(entry.path().filename().string());
  return out;
}

bool IsThirdPartyMedia(const std::string& header) {
  static const std::regex kMedia(R"(^(SDL|sqlite3|bt[A-Z]|Bullet|LinearMath/|BulletCollision/|BulletDynamics/))");
  return std::regex_search(header, kMedia);
}

std::string Describe(const Include& inc, const std::string& why) {
  return inc.file + ":" + std::to_string(inc.line) + " includes \"" + inc.header + "\": " + why;
}

class Layering : public ::testing::Test {
 protected:
  const fs::path root{STICKBRAWL_SOURCE_DIR};
  const fs::path src = root / "src";
};

TEST_F(Layering, TheEngineIncludesNoGameCode) {
  ASSERT_TRUE(fs::is_directory(src / "engine")) << src;
  const std::set<std::string> game = NonEngineFolders(src);
  ASSERT_TRUE(game.count("game") && game.count("app")) << "the source tree moved";
  int includes = 0;
  for (const Include& inc : IncludesUnder(root, src / "engine")) {
    ++includes;
    const std::string top = inc.header.substr(0, inc.header.find('/'));
    if (inc.header.find('/') != std::string::npos && game.count(top))
      ADD_FAILURE() << Describe(inc, "the engine knows nothing of the game");
  }
  EXPECT_GT(includes, 0) << "no include read under " << (src / "engine");
}

TEST_F(Layering, GameCodeReachesBulletSdlAndSqliteOnlyThroughTheEngine) {
  for (const std::string& folder : NonEngineFolders(src)) {
    if (folder == "app") continue;  // the program itself
    for (const Include& inc : IncludesUnder(root, src / folder))
      if (IsThirdPartyMedia(inc.header)) ADD_FAILURE() << Describe(inc, "game code goes through the engine for this");
  }
}

}  // namespace
