#pragma once
// The engine's log: info, warning and error lines on standard error, also kept in memory so tests
// and the report can read what was said.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

class Log {
 public:
  static void Info(std::string_view text) { Write(LogLevel::Info, text); }
  static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  static void Error(std::string_view text) { Write(LogLevel::Error, text); }
  static void Write(LogLevel level, std::string_view text);

  // Lines below this level are not printed (still kept). Info by default; tests raise it.
  static void SetPrintLevel(LogLevel level);
  static void SetQuiet(bool quiet);  // prints nothing at all

  struct Line {
    LogLevel level;
    std::string text;
  };
  static const std::vector<Line>& Lines();
  static bool Contains(std::string_view fragment);
  static void ClearLines();
};

}  // namespace engine
