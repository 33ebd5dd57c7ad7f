#pragma once
// The engine's log: info, warning and error lines, kept in memory so tests and the report can read
// what was said, printed on standard error from a level up (warnings by default), and written in full
// to a log file once one is open.
//
// Every line is made safe in one place, Escape(): control characters (ESC and the like, C1 codes too)
// and line breaks are written as visible escapes, so one call is always one line and outside text
// (a file name, a message) cannot drive the terminal.
#include <cstdint>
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
  // Kept and written to the file but not printed: for a line the caller prints in its own words.
  static void Record(LogLevel level, std::string_view text);

  // Lines below this level are not printed (still kept and written to the file). Warning by default.
  static void SetPrintLevel(LogLevel level);
  static void SetQuiet(bool quiet);  // prints nothing at all on the console; the file still gets every line

  // Appends every line to `path`, with a UTC timestamp and the level: first the lines kept while no
  // file was open (since the start, or ClearLines), then every new one. A file that has
  // grown past `maxBytes` is renamed to `path.1` (replacing the one before) and a new one begun, at
  // open and while writing. False when the file cannot be opened; an empty path closes the file.
  static bool OpenFile(const std::string& path, uint64_t maxBytes = kFileMaxBytes);
  static void CloseFile();
  static const std::string& FilePath();  // empty when no file is open
  static constexpr uint64_t kFileMaxBytes = 2 * 1024 * 1024;

  // `text` with control characters and line breaks written as \n, \r, \t or \xNN.
  static std::string Escape(std::string_view text);

  struct Line {
    LogLevel level;
    std::string text;  // escaped
  };
  static const std::vector<Line>& Lines();
  static bool HasLine(std::string_view line);  // a kept line is exactly this text
  static bool Contains(std::string_view fragment);
  static void ClearLines();
};

}  // namespace engine
