#include <iostream>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/runner.h"
#include "engine/core/log.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  app::ParseResult parsed = app::ParseOptions(args);
  if (!parsed.error.empty()) {
    // The flag is outside text: escaped like every log line, so it cannot drive the terminal.
    std::cerr << "stickbrawl: " << engine::Log::Escape(parsed.error) << "\n";
    return app::kExitUsage;
  }
  if (parsed.options.help) {
    std::cout << app::UsageText();
    return app::kExitOk;
  }
  return app::Run(parsed.options, std::cout, std::cerr);
}
