#include "engine/prefs/sqlite_prefs.h"

#include <fcntl.h>
#include <sqlite3.h>

#include <bit>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <vector>

#include "engine/core/log.h"
#include "engine/prefs/memory_prefs.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr int kTypeInt = 1;
constexpr int kTypeFloat = 2;
constexpr int kTypeText = 3;
constexpr const char* kNanText = "nan";
constexpr const char* kInMemory = "keeping preferences in memory for this run";

// sqlite3_bind_text binds NULL for a null pointer, which an empty string_view may carry.
const char* Bytes(std::string_view s) { return s.data() ? s.data() : ""; }

std::string ErrorOf(sqlite3* db, int rc) { return db ? sqlite3_errmsg(db) : sqlite3_errstr(rc); }

// Renames without ever replacing what is at `to`.
int RenameNoReplace(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // The file system cannot do it atomically: check, then rename.
  std::error_code ec;
  if (fs::exists(fs::symlink_status(to, ec))) return EEXIST;
  return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// Moves the file and its SQLite side files to `path.broken-N`, the first N not taken.
bool MoveAside(const std::string& path, std::string* movedTo, std::string* why) {
  for (int n = 1; n <= 10000; ++n) {
    std::string target = path + ".broken-" + std::to_string(n);
    std::error_code ec;
    // A side file of an earlier move may be left over: that name is taken too.
    if (fs::exists(fs::symlink_status(target + "-wal", ec))) continue;
    int err = RenameNoReplace(path, target);
    if (err == EEXIST || err == ENOTEMPTY) continue;
    if (err != 0) {
      *why = std::strerror(err);
      return false;
    }
    // A stale log left beside a new store would be replayed into it, or deleted by SQLite.
    for (const char* side : {"-wal", "-journal", "-shm"}) {
      if (fs::exists(fs::symlink_status(path + side, ec))) RenameNoReplace(path + side, target + side);
    }
    *movedTo = target;
    return true;
  }
  *why = "every name up to .broken-10000 is taken";
  return false;
}

bool SameValue(const auto& a, const auto& b) {
  if (a.index() != b.index()) return false;
  if (auto* fa = std::get_if<float>(&a)) return std::bit_cast<uint32_t>(*fa) == std::bit_cast<uint32_t>(std::get<float>(b));
  return a == b;
}

}  // namespace

SqlitePrefs::SqlitePrefs(std::string path) : path_(std::move(path)) {}

SqlitePrefs::~SqlitePrefs() { Detach(); }

void SqlitePrefs::Detach() {
  for (sqlite3_stmt** s : {&upsert_, &delete_, &deleteAll_}) {
    sqlite3_finalize(*s);
    *s = nullptr;
  }
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
  cache_.clear();
}

SqlitePrefs::AttachResult SqlitePrefs::Attach(bool mustExist) {
  Detach();
  int flags = SQLITE_OPEN_READWRITE | (mustExist ? 0 : SQLITE_OPEN_CREATE);
  int rc = sqlite3_open_v2(path_.c_str(), &db_, flags, nullptr);
  if (rc != SQLITE_OK) return {ErrorOf(db_, rc)};
  if (sqlite3_db_readonly(db_, "main") == 1) return {"it cannot be written"};
  sqlite3_busy_timeout(db_, 500);

  auto failed = [&](int code) {
    int primary = code & 0xff;
    return AttachResult{sqlite3_errmsg(db_), primary == SQLITE_BUSY || primary == SQLITE_LOCKED};
  };

  // Everything is read and checked before anything is written, so a bad file is moved aside as it was.
  sqlite3_stmt* s = nullptr;
  rc = sqlite3_prepare_v2(db_, "SELECT name, pk FROM pragma_table_info('prefs') ORDER BY cid", -1, &s, nullptr);
  if (rc != SQLITE_OK) return failed(rc);
  std::vector<std::pair<std::string, int>> columns;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW)
    columns.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), sqlite3_column_int(s, 1));
  sqlite3_finalize(s);
  if (rc != SQLITE_DONE) return failed(rc);

  bool haveTable = !columns.empty();
  if (haveTable) {
    const std::vector<std::pair<std::string, int>> want = {{"key", 1}, {"type", 0}, {"value", 0}};
    if (columns != want) {
      std::string names;
      for (auto& c : columns) names += (names.empty() ? "" : ", ") + c.first;
      return {"its preference table has the columns (" + names + "), not (key, type, value) keyed by key"};
    }
  } else {
    rc = sqlite3_prepare_v2(db_, "SELECT count(*) FROM sqlite_schema", -1, &s, nullptr);
    if (rc != SQLITE_OK) return failed(rc);
    rc = sqlite3_step(s);
    int objects = rc == SQLITE_ROW ? sqlite3_column_int(s, 0) : 0;
    sqlite3_finalize(s);
    if (rc != SQLITE_ROW) return failed(rc);
    if (objects > 0) return {"it is a database without a preference table"};
  }

  rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &s, nullptr);
  if (rc != SQLITE_OK) return failed(rc);
  rc = sqlite3_step(s);
  std::string check = rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(s, 0)) : "";
  sqlite3_finalize(s);
  if (rc != SQLITE_ROW) return failed(rc);
  if (check != "ok") return {"damaged: " + check};

  if (haveTable) {
    rc = sqlite3_prepare_v2(db_, "SELECT key, type, value FROM prefs", -1, &s, nullptr);
    if (rc != SQLITE_OK) return failed(rc);
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
      if (sqlite3_column_type(s, 0) == SQLITE_NULL) continue;
      auto* k = static_cast<const char*>(sqlite3_column_blob(s, 0));
      std::string key(k ? k : "", static_cast<size_t>(sqlite3_column_bytes(s, 0)));
      int type = sqlite3_column_type(s, 1) == SQLITE_INTEGER ? sqlite3_column_int(s, 1) : 0;
      int stored = sqlite3_column_type(s, 2);
      Value v = Unreadable{};
      if (type == kTypeInt && stored == SQLITE_INTEGER) {
        sqlite3_int64 i = sqlite3_column_int64(s, 2);
        if (i >= std::numeric_limits<int32_t>::min() && i <= std::numeric_limits<int32_t>::max())
          v = static_cast<int32_t>(i);
      } else if (type == kTypeFloat && stored == SQLITE_FLOAT) {
        double d = sqlite3_column_double(s, 2);
        if (!std::isfinite(d) || std::fabs(d) <= FLT_MAX) v = static_cast<float>(d);
      } else if (type == kTypeFloat && stored == SQLITE_TEXT &&
                 std::strcmp(reinterpret_cast<const char*>(sqlite3_column_text(s, 2)), kNanText) == 0) {
        v = std::numeric_limits<float>::quiet_NaN();
      } else if (type == kTypeText && (stored == SQLITE_TEXT || stored == SQLITE_BLOB)) {
        auto* t = static_cast<const char*>(sqlite3_column_blob(s, 2));
        v = std::string(t ? t : "", static_cast<size_t>(sqlite3_column_bytes(s, 2)));
      }
      cache_[std::move(key)] = Entry{std::move(v)};
    }
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE) {
      cache_.clear();
      return failed(rc);
    }
  }

  // The file is good: make it ready for writing. Small pages for a new file: each write logs one
  // page, and a 1 KiB page makes a write about a third cheaper than the usual 4 KiB (no effect on a
  // file that already has its pages).
  rc = sqlite3_exec(db_, "PRAGMA page_size=1024", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return failed(rc);
  rc = sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &s, nullptr);
  if (rc != SQLITE_OK) return failed(rc);
  rc = sqlite3_step(s);
  std::string mode = rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(s, 0)) : "";
  sqlite3_finalize(s);
  if (rc != SQLITE_ROW) return failed(rc);
  if (mode != "wal")
    Log::Warning("preferences: " + path_ + " cannot use a write-ahead log (journal mode " + mode + "); writes are slower");
  rc = sqlite3_exec(db_,
                    "PRAGMA synchronous=NORMAL;"
                    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, type INTEGER, value)",
                    nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return failed(rc);
  struct {
    sqlite3_stmt** target;
    const char* sql;
  } statements[] = {
      {&upsert_,
       "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
       "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value"},
      {&delete_, "DELETE FROM prefs WHERE key = ?1"},
      {&deleteAll_, "DELETE FROM prefs"},
  };
  for (auto& st : statements) {
    rc = sqlite3_prepare_v3(db_, st.sql, -1, SQLITE_PREPARE_PERSISTENT, st.target, nullptr);
    if (rc != SQLITE_OK) return failed(rc);
  }
  return {};
}

std::unique_ptr<Prefs> SqlitePrefs::Open(const std::string& path, std::string* error) {
  if (error) error->clear();
  auto say = [&](const std::string& line) {
    Log::Error(line);
    if (error) *error = line;
  };
  auto inMemory = [&](const std::string& line) -> std::unique_ptr<Prefs> {
    say(line + "; " + kInMemory);
    return std::make_unique<MemoryPrefs>();
  };
  if (path.empty()) return inMemory("preferences: no store file given");

  std::error_code ec;
  fs::path parent = fs::path(path).parent_path();
  if (!parent.empty() && !fs::is_directory(parent, ec)) {
    fs::create_directories(parent, ec);
    if (ec) return inMemory("preferences: cannot create the folder " + parent.string() + " (" + ec.message() + ")");
  }

  std::unique_ptr<SqlitePrefs> store(new SqlitePrefs(path));
  fs::file_status status = fs::status(path, ec);
  bool exists = fs::exists(status);
  AttachResult result;
  if (exists && fs::is_directory(status))
    result.reason = "a folder is in its place";
  else if (exists && !fs::is_regular_file(status))
    result.reason = "it is not a regular file";
  else
    result = store->Attach(exists);
  if (result.reason.empty()) return store;
  store->Detach();

  if (!exists) return inMemory("preferences: cannot create a store at " + path + " (" + result.reason + ")");
  if (result.busy) return inMemory("preferences: " + path + " is in use by another program (" + result.reason + ")");
  std::string bad = "preferences: " + path + " is not a readable store (" + result.reason + ")";
  std::string movedTo, why;
  if (!MoveAside(path, &movedTo, &why)) return inMemory(bad + " and cannot be moved aside (" + why + ")");
  AttachResult fresh = store->Attach(false);
  if (!fresh.reason.empty()) {
    store->Detach();
    return inMemory(bad + "; moved it to " + movedTo + " but cannot create a new store (" + fresh.reason + ")");
  }
  say(bad + "; moved it to " + movedTo + " and starting with defaults");
  return store;
}

const SqlitePrefs::Value* SqlitePrefs::Find(std::string_view key) const {
  auto it = cache_.find(key);
  return it == cache_.end() ? nullptr : &it->second.value;
}

int32_t SqlitePrefs::GetInt(std::string_view key, int32_t def) const {
  const Value* v = Find(key);
  const int32_t* i = v ? std::get_if<int32_t>(v) : nullptr;
  return i ? *i : def;
}

float SqlitePrefs::GetFloat(std::string_view key, float def) const {
  const Value* v = Find(key);
  const float* f = v ? std::get_if<float>(v) : nullptr;
  return f ? *f : def;
}

std::string SqlitePrefs::GetString(std::string_view key, std::string_view def) const {
  const Value* v = Find(key);
  const std::string* s = v ? std::get_if<std::string>(v) : nullptr;
  return s ? *s : std::string(def);
}

bool SqlitePrefs::HasKey(std::string_view key) const { return Find(key) != nullptr; }

void SqlitePrefs::SetInt(std::string_view key, int32_t value) { Write(key, value); }
void SqlitePrefs::SetFloat(std::string_view key, float value) { Write(key, value); }
void SqlitePrefs::SetString(std::string_view key, std::string_view value) { Write(key, std::string(value)); }

void SqlitePrefs::Write(std::string_view key, Value value) {
  auto it = cache_.find(key);
  if (it != cache_.end() && it->second.stored && SameValue(it->second.value, value)) return;

  // Bound without copies: the statement is reset before the strings go away.
  sqlite3_bind_text(upsert_, 1, Bytes(key), static_cast<int>(key.size()), SQLITE_STATIC);
  if (auto* i = std::get_if<int32_t>(&value)) {
    sqlite3_bind_int(upsert_, 2, kTypeInt);
    sqlite3_bind_int(upsert_, 3, *i);
  } else if (auto* f = std::get_if<float>(&value)) {
    sqlite3_bind_int(upsert_, 2, kTypeFloat);
    if (std::isnan(*f))
      sqlite3_bind_text(upsert_, 3, kNanText, -1, SQLITE_STATIC);
    else
      sqlite3_bind_double(upsert_, 3, *f);
  } else if (auto* s = std::get_if<std::string>(&value)) {
    sqlite3_bind_int(upsert_, 2, kTypeText);
    sqlite3_bind_text(upsert_, 3, Bytes(*s), static_cast<int>(s->size()), SQLITE_STATIC);
  }
  bool ok = Run(upsert_, key);
  if (it != cache_.end())
    it->second = Entry{std::move(value), ok};
  else
    cache_.emplace(std::string(key), Entry{std::move(value), ok});
}

void SqlitePrefs::DeleteKey(std::string_view key) {
  auto it = cache_.find(key);
  if (it == cache_.end()) return;
  sqlite3_bind_text(delete_, 1, Bytes(key), static_cast<int>(key.size()), SQLITE_STATIC);
  Run(delete_, key);
  cache_.erase(it);
}

void SqlitePrefs::DeleteAll() {
  Run(deleteAll_, "every key");
  cache_.clear();
}

bool SqlitePrefs::Run(sqlite3_stmt* statement, std::string_view what) {
  int rc = sqlite3_step(statement);
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  if (rc == SQLITE_DONE) {
    if (failing_) Log::Info("preferences: saving to " + path_ + " works again");
    failing_ = false;
    return true;
  }
  // Said once, not every frame; the value is still kept for this run.
  if (!failing_)
    Log::Error("preferences: cannot save " + std::string(what) + " to " + path_ + " (" + sqlite3_errmsg(db_) +
               "); keeping changes in memory until saving works again");
  failing_ = true;
  return false;
}

std::string DefaultPrefsPath() {
  // The base folders must be absolute to count; a relative one is ignored.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/stickbrawl/prefs.db";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.local/share/stickbrawl/prefs.db";
  return "./stickbrawl-prefs.db";
}

}  // namespace engine
