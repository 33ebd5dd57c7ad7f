// The balance table: the shipped file is the game as the defaults play it, a value the file gets
// wrong keeps its default with a line naming the key, and the health rules read from it.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "game/tuning.h"

namespace {

// Looks for part of a line, so a message may carry more text around the part a case names.
bool Said(const std::vector<std::string>& errors, const std::string& text) {
  for (const std::string& e : errors)
    if (e.find(text) != std::string::npos) return true;
  return false;
}

TEST(Tuning, TheShippedFileStatesEveryValueAtItsDefault) {
  std::ifstream in(std::string(STICKBRAWL_SOURCE_DIR) + "/assets/tuning.json");
  ASSERT_TRUE(in);
  std::stringstream text;
  text << in.rdbuf();
  // The last argument turns exceptions off: a syntax error gives a discarded value, which the next
  // line reports as an ordinary test failure.
  const nlohmann::json data = nlohmann::json::parse(text.str(), nullptr, false);
  ASSERT_FALSE(data.is_discarded());
  std::vector<std::string> errors;
  const Tuning read = Tuning::Read(data, &errors);
  // The streamed part is evaluated only when the expectation fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(errors.empty()) << errors.front();
  const Tuning defaults;
  // Equal as read, bit for bit: the file must not change a match.
#define STICKBRAWL_TUNING_CHECK(type, name, def, least, description) \
  EXPECT_TRUE(data.contains(#name)) << #name " is missing";          \
  EXPECT_EQ(read.name, defaults.name) << #name;
  // Expands to one pair of checks for each value in the table, so a value added there without a
  // line in the file fails. The contains check is needed because an absent key would leave the
  // default in place and pass the comparison.
  STICKBRAWL_TUNING(STICKBRAWL_TUNING_CHECK)
#undef STICKBRAWL_TUNING_CHECK
}

TEST(Tuning, AValueItCannotUseKeepsItsDefaultAndNamesTheKey) {
  struct Case {
    const char* name;
    nlohmann::json data;
    const char* said;  // "" for no complaint
  };
  const std::vector<Case> cases = {
      {"text for a number", {{"humanHealthEndless", "lots"}}, "humanHealthEndless: is not a number"},
      {"a fraction of a point", {{"scorePerKill", 2.5}}, "scorePerKill: is not a whole number"},
      {"no coin ever (a division by zero)", {{"scorePerCoin", 0}}, "scorePerCoin: must be at least 1"},
      {"a negative chance", {{"crateChance", -3}}, "crateChance: must be at least 0"},
      {"a dead opponent", {{"enemyHealthEndless", 0.5}}, "enemyHealthEndless: must be at least 1"},
      {"a whole number past int", {{"scorePerWave", 1000000000000LL}}, "scorePerWave: is too large"},
      {"a misspelt key", {{"humanHealthEndles", 300}}, "humanHealthEndles: is no tuning value"},
      {"not an object", nlohmann::json::array({1, 2}), "is not a JSON object"},
  };
  const Tuning defaults;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> errors;
    const Tuning t = Tuning::Read(c.data, &errors);
    // Exactly one complaint: a value that is refused must not be reported a second time by a later
    // check.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(Said(errors, c.said)) << errors.front();
    // The same six values are compared in every case, so a bad entry that spilled over into
    // another value would show too.
    EXPECT_EQ(t.humanHealthEndless, defaults.humanHealthEndless);
    EXPECT_EQ(t.scorePerKill, defaults.scorePerKill);
    EXPECT_EQ(t.scorePerCoin, defaults.scorePerCoin);
    EXPECT_EQ(t.crateChance, defaults.crateChance);
    EXPECT_EQ(t.enemyHealthEndless, defaults.enemyHealthEndless);
    EXPECT_EQ(t.scorePerWave, defaults.scorePerWave);
  }

  // Good values beside a bad one are taken.
  std::vector<std::string> errors;
  const Tuning t = Tuning::Read({{"humanHealthEndless", 300}, {"scorePerCoin", 4}, {"crateChance", "x"}}, &errors);
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_EQ(t.humanHealthEndless, 300);
  EXPECT_EQ(t.scorePerCoin, 4);
  EXPECT_EQ(t.crateChance, defaults.crateChance);
}

TEST(Tuning, HealthGrowsByAdventureAndByWaveUpToItsCap) {
  const Tuning t;
  EXPECT_EQ(t.HumanHealth(true), 175);
  EXPECT_EQ(t.HumanHealth(false), 240);
  EXPECT_EQ(t.EnemyHealth(true, 0), 100);
  // Three adventures add 21 to the base of 100, which is 7 for each. Outside adventure the second
  // argument changes nothing, so the next line stays at 150.
  EXPECT_EQ(t.EnemyHealth(true, 3), 121);
  EXPECT_EQ(t.EnemyHealth(false, 3), 150);
  struct Case {
    int wave;
    float health;
  };
  // Each wave adds 11 to 150: wave 9 gives 150 + 99 = 249, wave 10 would give 260 and is held at
  // 250. A negative wave counts as wave 0.
  for (const Case& c : std::vector<Case>{{0, 150}, {1, 161}, {9, 249}, {10, 250}, {40, 250}, {-2, 150}})
    EXPECT_EQ(t.EnemyWaveHealth(c.wave), c.health) << c.wave;

  // A steep growth is still capped, not overflowed.
  const Tuning steep = Tuning::Read({{"enemyHealthPerWave", 1000000000}});
  // Five waves of 1000000000 make 5000000000, more than a 32-bit int holds, so the product must
  // not be formed in int before the cap is applied.
  EXPECT_EQ(steep.EnemyWaveHealth(5), 250);
}

}  // namespace
