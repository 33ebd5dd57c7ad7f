// Every text the program looks up while it runs is in every shipped pack: the menu (every fixed label,
// the options' included, is filled at the start), an endless match and an adventure level played in each
// language say nothing of a missing text. And
// the check sees one when there is one: a pack without "enemyhere" is said once, not once per use.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "e2e/run_program.h"

namespace {

namespace fs = std::filesystem;
using e2e::RunProgram;

// The warnings about texts a pack lacks, one a line.
std::vector<std::string> MissingTexts(const std::string& err) {
  std::vector<std::string> out;
  size_t from = 0;
  for (size_t nl; (nl = err.find('\n', from)) != std::string::npos; from = nl + 1) {
    std::string line = err.substr(from, nl - from);
    if (line.find("no text for") != std::string::npos) out.push_back(line);
  }
  return out;
}

std::vector<std::vector<std::string>> Runs(const std::string& dir, int language) {
  const std::string lang = std::to_string(language);
  const std::string store = dir + "/lang" + lang + "-";
  return {
      {"--headless", "--frames", "150", "--lang", lang, "--prefs", store + "menu.db"},
      {"--headless", "--autoplay", "--mode", "endless", "--seed", "1", "--frames", "3000", "--lang", lang, "--prefs",
       store + "endless.db"},
      {"--headless", "--autoplay", "--mode", "adventure", "--seed", "2", "--lang", lang, "--prefs",
       store + "adventure.db"},
  };
}

TEST(PackLookup, NothingTheProgramLooksUpIsMissingFromAnyShippedPack) {
  const std::string dir = e2e::TempDir("pack-lookup");
  for (int language = 0; language < 4; ++language)
    for (const auto& args : Runs(dir, language)) {
      SCOPED_TRACE("language " + std::to_string(language) + ", " + args[2]);
      auto r = RunProgram(args);
      ASSERT_EQ(r.exitCode, 0) << r.err;
      for (const std::string& line : MissingTexts(r.err)) ADD_FAILURE() << line;
    }
  if (!::testing::Test::HasFailure()) fs::remove_all(dir);
}

TEST(PackLookup, APackWithoutATextSaysSoOnceAndTheRunGoesOn) {
  const std::string dir = e2e::TempDir("pack-lookup-missing");
  const fs::path assets = fs::path(dir) / "assets";
  fs::copy(fs::path(STICKBRAWL_SOURCE_DIR) / "assets", assets, fs::copy_options::recursive);
  const fs::path zh = assets / "language" / "zh.json";
  nlohmann::json pack;
  std::ifstream(zh) >> pack;
  ASSERT_TRUE(pack.contains("enemyhere"));
  pack.erase("enemyhere");  // the marker over each of the three opponents
  std::ofstream(zh, std::ios::trunc) << pack.dump();

  auto r = RunProgram({"--headless", "--autoplay", "--mode", "endless", "--seed", "1", "--frames", "600", "--lang", "1",
                       "--prefs", dir + "/prefs.db"},
                      {"STICKBRAWL_ASSETS=" + assets.string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(
      MissingTexts(r.err),
      std::vector<std::string>{"[warning] language pack language/zh.json: no text for \"enemyhere\"; it shows empty"});
  if (!::testing::Test::HasFailure()) fs::remove_all(dir);
}

}  // namespace
