#pragma once
// A folder of its own for each test under the build's test-tmp, and helpers for the store tests.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/log.h"

namespace prefs_test {

namespace fs = std::filesystem;

inline fs::path FreshDir() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "." + info->name() + "." + std::to_string(getpid());
  for (char& c : name)
    if (c == '/') c = '_';
  fs::path dir = fs::path(STICKBRAWL_TEST_TMP) / "prefs" / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

inline std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline int ErrorLines() {
  int n = 0;
  for (auto& l : engine::Log::Lines()) n += l.level == engine::LogLevel::Error;
  return n;
}

// Runs SQL on the file with a connection of its own, as another program would. Returns the first
// column of the first row of the last statement that gave one, or the error; "" when no row.
inline std::string Sql(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  std::string out;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    out = "open failed: " + std::string(sqlite3_errmsg(db));
    sqlite3_close(db);
    return out;
  }
  sqlite3_stmt* s = nullptr;
  const char* tail = sql.c_str();
  while (*tail) {
    if (sqlite3_prepare_v2(db, tail, -1, &s, &tail) != SQLITE_OK) {
      out = "error: " + std::string(sqlite3_errmsg(db));
      break;
    }
    if (!s) continue;
    int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW && sqlite3_column_type(s, 0) != SQLITE_NULL) {
      auto* t = static_cast<const char*>(sqlite3_column_blob(s, 0));
      out.assign(t ? t : "", static_cast<size_t>(sqlite3_column_bytes(s, 0)));
    } else if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
      out = "error: " + std::string(sqlite3_errmsg(db));
    }
    sqlite3_finalize(s);
    s = nullptr;
  }
  sqlite3_close(db);
  return out;
}

// Damages a store the way a fuzzer did: the primary-key index entry of `key` is made to point at a
// row that does not exist (rowid -1). The b-tree stays well formed, so PRAGMA quick_check still
// passes; integrity_check finds the row missing from the index, and a write of `key`, which looks
// the row up through the index, fails as malformed. The store must be closed (no -wal beside it).
// False when no index cell of `key` was found.
inline bool DamageIndexEntry(const fs::path& file, const std::string& key) {
  std::string bytes = ReadBytes(file);
  if (bytes.size() < 100 || key.size() > 57) return false;
  size_t pageSize = (static_cast<unsigned char>(bytes[16]) << 8) | static_cast<unsigned char>(bytes[17]);
  if (pageSize == 1) pageSize = 65536;
  // An index record here is [header size 3][key: text of n bytes, 13 + 2n][rowid: int of 1..4 bytes].
  const auto textType = static_cast<char>(13 + 2 * key.size());
  for (size_t at = bytes.find(key); at != std::string::npos; at = bytes.find(key, at + 1)) {
    size_t page = at / pageSize * pageSize;
    auto type = static_cast<unsigned char>(bytes[page == 0 ? 100 : page]);
    if (type != 0x0a && type != 0x02) continue;  // index leaf or interior page
    if (at < 3 || bytes[at - 3] != 3 || bytes[at - 2] != textType) continue;
    int rowidBytes = bytes[at - 1];
    if (rowidBytes < 1 || rowidBytes > 4) continue;
    for (int i = 0; i < rowidBytes; ++i) bytes[at + key.size() + i] = '\xff';
    WriteBytes(file, bytes);
    return true;
  }
  return false;
}

// Keeps the log quiet and empty for each test, and gives it a fresh folder, removed when the test
// passes (kept to look at when it fails).
class QuietLog : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetQuiet(true);
    engine::Log::ClearLines();
    dir = FreshDir();
  }
  void TearDown() override {
    engine::Log::SetQuiet(false);
    if (!HasFailure()) {
      std::error_code ec;
      fs::remove_all(dir, ec);
    }
  }
  fs::path dir;
};

}  // namespace prefs_test
