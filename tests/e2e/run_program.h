#pragma once
// Runs the stickbrawl program as a user would and captures what it says.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace e2e {

struct ProgramResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Arguments are passed as they are (no shell). Environment additions as "NAME=value". A --prefs store
// that does not exist yet starts with the terms accepted (support/fresh_store.h).
ProgramResult RunProgram(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
                         int timeoutSeconds = 600);
// The same, with a store that does not exist yet left to the program: a player's very first start.
ProgramResult RunFirstStart(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
                            int timeoutSeconds = 600);

// A JSON file (a UI dump, a report, a language pack); a discarded value when missing or malformed.
nlohmann::json ReadJson(const std::string& path);
// A shipped language pack by its name ("en", "zh", ...); a discarded value when it cannot be read.
nlohmann::json Pack(const std::string& lang);
// The English text of a language key, as the screens show it; "" when the pack lacks it.
std::string English(const std::string& key);

// The --today of a run that drives the menu and is not about the daily reward: a fresh store has no
// reward due on this day (an absent last collection reads as this very day), so no panel covers the
// menu.
inline constexpr const char* kNoRewardDue = "1990-01-01";

// Whether a UI dump holds a widget whose path begins with `pathPrefix` (a whole path names one).
bool Shows(const nlohmann::json& dump, const std::string& pathPrefix);

// A fresh empty folder for one test.
std::string TempDir(const std::string& name);

}  // namespace e2e
