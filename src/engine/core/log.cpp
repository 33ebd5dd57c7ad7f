#include "engine/core/log.h"

#include <cstdio>

namespace engine {

namespace {
struct LogState {
  LogLevel printLevel = LogLevel::Info;
  bool quiet = false;
  std::vector<Log::Line> lines;
};
LogState& State() {
  static LogState s;
  return s;
}
constexpr size_t kKeptLines = 2000;  // enough for a test to read, bounded for long runs
}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
  auto& s = State();
  if (s.lines.size() >= kKeptLines) s.lines.erase(s.lines.begin(), s.lines.begin() + kKeptLines / 2);
  s.lines.push_back({level, std::string(text)});
  if (s.quiet || level < s.printLevel) return;
  static const char* const kNames[] = {"info", "warning", "error"};
  std::fprintf(stderr, "[%s] %.*s\n", kNames[static_cast<int>(level)], static_cast<int>(text.size()), text.data());
}

void Log::SetPrintLevel(LogLevel level) { State().printLevel = level; }
void Log::SetQuiet(bool quiet) { State().quiet = quiet; }
const std::vector<Log::Line>& Log::Lines() { return State().lines; }
void Log::ClearLines() { State().lines.clear(); }
bool Log::Contains(std::string_view fragment) {
  for (auto& l : State().lines)
    if (l.text.find(fragment) != std::string::npos) return true;
  return false;
}

}  // namespace engine
