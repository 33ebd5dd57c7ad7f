#pragma once
// Log checks for tests: a line said is matched whole, so a test names exactly what the player or the
// developer reads; on failure the check shows what was said instead.
#include <string_view>

#include <gtest/gtest.h>

#include "engine/core/log.h"

namespace test_support {

inline ::testing::AssertionResult ListKept(::testing::AssertionResult r) {
  const auto& lines = engine::Log::Lines();
  if (lines.empty()) return r << " (nothing was logged)";
  r << "; the log kept:";
  for (const auto& l : lines) r << "\n  " << l.text;
  return r;
}

// Some kept line is exactly `line`.
inline ::testing::AssertionResult Logged(std::string_view line) {
  if (engine::Log::HasLine(line)) return ::testing::AssertionSuccess();
  return ListKept(::testing::AssertionFailure() << "no log line is \"" << line << "\"");
}

// Nothing was logged since the lines were last cleared.
inline ::testing::AssertionResult NothingLogged() {
  if (engine::Log::Lines().empty()) return ::testing::AssertionSuccess();
  return ListKept(::testing::AssertionFailure() << "something was logged");
}

}  // namespace test_support
