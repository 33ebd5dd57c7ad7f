/*
 * Escapes each line, then under one mutex writes it to the open file, prints it if its level
 * allows and appends it to a bounded list in memory. The state is shared by the whole process.
 * Lines logged while no file is open are counted, and OpenFile writes that backlog first.
 * Functions ending in Locked expect the caller to hold the mutex, which is not recursive.
 */
#include "engine/core/log.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>

namespace engine {

namespace {
struct LogState {
  std::mutex mutex;
  LogLevel printLevel = LogLevel::Warning;
  bool quiet = false;
  std::vector<Log::Line> lines;
  std::ofstream file;
  std::string filePath;
  uint64_t fileBytes = 0;
  uint64_t fileMaxBytes = Log::kFileMaxBytes;
  size_t unfiled = 0;  // the last lines kept while no file was open
};
LogState& State() {
  static LogState s;
  return s;
}
constexpr size_t kKeptLines = 2000;  // enough for a test to read, bounded for long runs
const char* const kNames[] = {"info", "warning", "error"};

// With the mutex held. Moves a full file aside to `.1` and starts a new one.
bool OpenFileLocked(LogState& s) {
  namespace fs = std::filesystem;
  // With an error code a missing file does not throw; its size then counts as 0.
  std::error_code ec;
  uint64_t size = fs::file_size(s.filePath, ec);
  if (!ec && size >= s.fileMaxBytes) {
    fs::rename(s.filePath, s.filePath + ".1", ec);
    size = 0;
  } else if (ec) {
    size = 0;
  }
  s.file.open(s.filePath, std::ios::app | std::ios::binary);
  s.fileBytes = size;
  return s.file.is_open();
}

void WriteFileLocked(LogState& s, LogLevel level, const std::string& text) {
  if (!s.file.is_open()) return;
  // Tested before the line is written, so a file can pass the limit by part of one line.
  if (s.fileBytes >= s.fileMaxBytes) {
    s.file.close();
    if (!OpenFileLocked(s)) return;
  }
  std::timespec now{};
  std::timespec_get(&now, TIME_UTC);
  std::tm utc{};
  gmtime_r(&now.tv_sec, &utc);
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(now.tv_nsec / 1000000));
  const char* name = kNames[static_cast<int>(level)];
  // Flushed a line at a time: the file is what is left to read after a crash.
  s.file << stamp << " [" << name << "] " << text << '\n' << std::flush;
  // The 5 counts the two brackets, two spaces and the newline around the text.
  s.fileBytes += std::char_traits<char>::length(stamp) + std::char_traits<char>::length(name) + text.size() + 5;
}

void Put(LogLevel level, std::string_view raw, bool print) {
  std::string text = Log::Escape(raw);
  auto& s = State();
  std::lock_guard lock(s.mutex);
  if (s.lines.size() >= kKeptLines) {
    // Dropping half at once makes the shifting of the vector rare. `unfiled` counts back from the
    // end, so it is capped at what is left: 2000 becomes 1000.
    s.lines.erase(s.lines.begin(), s.lines.begin() + kKeptLines / 2);
    s.unfiled = std::min(s.unfiled, s.lines.size());
  }
  if (s.file.is_open())
    WriteFileLocked(s, level, text);
  else
    ++s.unfiled;
  if (print && !s.quiet && level >= s.printLevel)
    std::fprintf(stderr, "[%s] %s\n", kNames[static_cast<int>(level)], text.c_str());
  // Moved last, since the file and the console read `text` first.
  s.lines.push_back({level, std::move(text)});
}
}  // namespace

std::string Log::Escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // C1 control codes (U+0080..U+009F, "\xC2\x80".."\xC2\x9F" in UTF-8) act like ESC sequences in
    // some terminals.
    bool c1 = c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
              static_cast<unsigned char>(text[i + 1]) <= 0x9F;
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7F || c1) {
      // A C1 code is two bytes, escaped as a pair with `i` stepped past the second: U+009B becomes
      // \xc2\x9b. Other non-ASCII UTF-8 passes through unchanged.
      char buf[16];
      if (c1)
        std::snprintf(buf, sizeof buf, "\\x%02x\\x%02x", c, static_cast<unsigned char>(text[++i]));
      else
        std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

void Log::Write(LogLevel level, std::string_view text) { Put(level, text, true); }
void Log::Record(LogLevel level, std::string_view text) { Put(level, text, false); }

void Log::SetPrintLevel(LogLevel level) {
  std::lock_guard lock(State().mutex);
  State().printLevel = level;
}
void Log::SetQuiet(bool quiet) {
  std::lock_guard lock(State().mutex);
  State().quiet = quiet;
}

bool Log::OpenFile(const std::string& path, uint64_t maxBytes) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  if (s.file.is_open()) s.file.close();
  // Set before OpenFileLocked, which takes the path and the limit from the state.
  s.filePath = path;
  s.fileMaxBytes = maxBytes;
  if (path.empty()) return true;
  if (OpenFileLocked(s)) {
    // Starts at the oldest unfiled line: with 5 kept and 2 unfiled, index 3. Their timestamps are
    // the time of this call.
    for (size_t i = s.lines.size() - s.unfiled; i < s.lines.size(); ++i)
      WriteFileLocked(s, s.lines[i].level, s.lines[i].text);
    s.unfiled = 0;
    return true;
  }
  // `unfiled` is left alone, so a later successful open still writes the backlog.
  s.filePath.clear();
  return false;
}

void Log::CloseFile() { OpenFile(""); }

const std::string& Log::FilePath() { return State().filePath; }

const std::vector<Log::Line>& Log::Lines() { return State().lines; }
void Log::ClearLines() {
  std::lock_guard lock(State().mutex);
  State().lines.clear();
  // Must go with the cleared list, or OpenFile would start below index 0.
  State().unfiled = 0;
}
bool Log::Contains(std::string_view fragment) {
  // Kept lines are escaped, so a line break has to be looked for as a backslash and an n.
  for (auto& l : State().lines)
    if (l.text.find(fragment) != std::string::npos) return true;
  return false;
}
bool Log::HasLine(std::string_view line) {
  for (auto& l : State().lines)
    if (l.text == line) return true;
  return false;
}

}  // namespace engine
