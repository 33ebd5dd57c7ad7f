#include <iostream>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/runner.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  app::ParseResult parsed = app::ParseOptions(args);
  if (!parsed.error.empty()) {
    std::cerr << "stickbrawl: " << parsed.error << "\n";
    return app::kExitUsage;
  }
  if (parsed.options.help) {
    std::cout << app::UsageText();
    return app::kExitOk;
  }
  return app::Run(parsed.options, std::cout, std::cerr);
}
