#include "support/fresh_store.h"

#include <sqlite3.h>

#include <filesystem>
#include <fstream>

#include "engine/prefs/sqlite_prefs.h"

namespace testsupport {

namespace {
// SQLite's full integrity check passes on the file (read only).
bool Whole(const std::string& path) {
  sqlite3* db = nullptr;
  bool ok = false;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW) {
      const unsigned char* text = sqlite3_column_text(s, 0);
      ok = text && std::string(reinterpret_cast<const char*>(text)) == "ok";
    }
    sqlite3_finalize(s);
  }
  sqlite3_close(db);
  return ok;
}
}  // namespace

std::string PrefsFileOf(const std::vector<std::string>& args) {
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--prefs" && i + 1 < args.size()) return args[i + 1];
    if (args[i].rfind("--prefs=", 0) == 0) return args[i].substr(8);
  }
  return {};
}

std::string AcceptTermsInFreshStore(const std::vector<std::string>& args) {
  const std::string path = PrefsFileOf(args);
  std::error_code ec;
  if (path.empty()) return {};
  const bool fresh = !std::filesystem::exists(path, ec);
  // A folder, a pipe or a device is the run's to refuse, unread.
  if (!fresh && !std::filesystem::is_regular_file(path, ec)) return {};
  if (!fresh) {
    // A store a test made for the run gets the acceptance too; anything else is the run's to judge.
    char head[16] = {};
    std::ifstream(path, std::ios::binary).read(head, sizeof head);
    if (std::string(head, sizeof head) != std::string("SQLite format 3\0", 16)) return {};
    // A store a test damaged on purpose is left for the program to meet as it is.
    if (!Whole(path)) return {};
  }
  std::string error;
  auto store = engine::SqlitePrefs::Open(path, &error);
  if (!store) return {};  // a path that cannot be a store is the run's to refuse
  if (!store->HasKey("tongyi")) store->SetInt("tongyi", 1);
  return fresh ? path : std::string();
}

void ForgetFreshStore(const std::string& made) {
  if (made.empty()) return;
  std::error_code ec;
  for (const char* tail : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(made + tail, ec);
}

}  // namespace testsupport
