#pragma once
// Runs the stickbrawl program as a user would and captures what it says.
#include <string>
#include <vector>

namespace e2e {

struct ProgramResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Arguments are passed as they are (no shell). Environment additions as "NAME=value".
ProgramResult RunProgram(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
                         int timeoutSeconds = 600);

// A fresh empty folder for one test.
std::string TempDir(const std::string& name);

}  // namespace e2e
