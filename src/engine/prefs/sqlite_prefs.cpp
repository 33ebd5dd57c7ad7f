#include "engine/prefs/sqlite_prefs.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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
constexpr size_t kCheckMessages = 3;  // of integrity_check's, in the one error line

// sqlite3_bind_text binds NULL for a null pointer, which an empty string_view may carry.
const char* Bytes(std::string_view s) { return s.data() ? s.data() : ""; }

std::string ErrorOf(sqlite3* db, int rc) { return db ? sqlite3_errmsg(db) : sqlite3_errstr(rc); }

// integrity_check gives a row a problem, and a row may span lines: the first few, in one line.
std::string FoldCheck(const std::vector<std::string>& rows, int more) {
  std::string out;
  for (const std::string& row : rows) {
    size_t start = 0;
    while (start <= row.size()) {
      size_t end = std::min(row.find('\n', start), row.size());
      std::string_view piece(row.data() + start, end - start);
      if (!piece.empty() && !piece.starts_with("*** in database"))
        out += (out.empty() ? "" : "; ") + std::string(piece);
      start = end + 1;
    }
  }
  if (more > 0) out += "; and " + std::to_string(more) + " more";
  return out;
}

// Renames without ever replacing what is at `to`.
int RenameNoReplace(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // The file system cannot do it atomically: check, then rename.
  std::error_code ec;
  if (fs::exists(fs::symlink_status(to, ec))) return EEXIST;
  return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

constexpr const char* kSideFiles[] = {"-wal", "-journal", "-shm"};

bool NameTaken(const std::string& name) {
  std::error_code ec;
  if (fs::exists(fs::symlink_status(name, ec))) return true;
  for (const char* side : kSideFiles)
    if (fs::exists(fs::symlink_status(name + side, ec))) return true;
  return false;
}

// Moves the file and its SQLite side files to `path.broken-N`, the first N not taken. The caller has
// made sure `path` is a regular file of ours.
bool MoveAside(const std::string& path, std::string* movedTo, std::string* why) {
  for (int n = 1; n <= 10000; ++n) {
    std::string target = path + ".broken-" + std::to_string(n);
    // A side file of an earlier move may be left over: that name is taken too.
    if (NameTaken(target)) continue;
    int err = RenameNoReplace(path, target);
    if (err == EEXIST || err == ENOTEMPTY) continue;
    if (err != 0) {
      *why = std::strerror(err);
      return false;
    }
    // A stale log left beside a new store would be replayed into it, or deleted by SQLite.
    std::error_code ec;
    for (const char* side : kSideFiles) {
      if (fs::exists(fs::symlink_status(path + side, ec))) RenameNoReplace(path + side, target + side);
    }
    *movedTo = target;
    return true;
  }
  *why = "every name up to .broken-10000 is taken";
  return false;
}

// What is at a store path, by lstat: a link is judged by its target.
struct PathCheck {
  bool exists = false;
  bool link = false;
  std::string refusal;  // why this path cannot be a store; empty when it can
};

const char* KindName(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

PathCheck CheckPath(const std::string& path) {
  PathCheck out;
  struct stat ls {};
  if (lstat(path.c_str(), &ls) != 0) {
    if (errno == ENOENT) return out;  // a new store; its folders are made as needed
    out.refusal = errno == ENOTDIR ? "a part of its folder path is not a folder" : std::strerror(errno);
    return out;
  }
  out.exists = true;
  out.link = S_ISLNK(ls.st_mode);
  struct stat st = ls;
  if (out.link && stat(path.c_str(), &st) != 0) {
    out.refusal = std::string("it is a symbolic link to ") + (errno == ENOENT ? "nothing" : std::strerror(errno));
    return out;
  }
  if (!S_ISREG(st.st_mode))
    out.refusal = std::string(out.link ? "it is a symbolic link to " : "it is ") + KindName(st.st_mode);
  return out;
}

void BindValue(sqlite3_stmt* s, int typeAt, int valueAt, const auto& value) {
  if (auto* i = std::get_if<int32_t>(&value)) {
    sqlite3_bind_int(s, typeAt, kTypeInt);
    sqlite3_bind_int(s, valueAt, *i);
  } else if (auto* f = std::get_if<float>(&value)) {
    sqlite3_bind_int(s, typeAt, kTypeFloat);
    if (std::isnan(*f))
      sqlite3_bind_text(s, valueAt, kNanText, -1, SQLITE_STATIC);
    else
      sqlite3_bind_double(s, valueAt, *f);
  } else if (auto* t = std::get_if<std::string>(&value)) {
    sqlite3_bind_int(s, typeAt, kTypeText);
    sqlite3_bind_text(s, valueAt, Bytes(*t), static_cast<int>(t->size()), SQLITE_STATIC);
  }
}

bool SameValue(const auto& a, const auto& b) {
  if (a.index() != b.index()) return false;
  if (auto* fa = std::get_if<float>(&a))
    return std::bit_cast<uint32_t>(*fa) == std::bit_cast<uint32_t>(std::get<float>(b));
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
  // Closing rolls an open batch back.
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
  batchOpen_ = false;
}

SqlitePrefs::AttachResult SqlitePrefs::Attach(bool mustExist) {
  Detach();
  cache_.clear();
  int flags = SQLITE_OPEN_READWRITE | (mustExist ? 0 : SQLITE_OPEN_CREATE);
  int rc = sqlite3_open_v2(path_.c_str(), &db_, flags, nullptr);
  if (rc != SQLITE_OK) return {Trouble::Refused, ErrorOf(db_, rc)};
  if (sqlite3_db_readonly(db_, "main") == 1) return {Trouble::Refused, "it cannot be written"};
  sqlite3_busy_timeout(db_, 500);

  // Only damage is the file's fault; anything else (no room, no right) leaves it alone.
  auto failed = [&](int code) {
    int primary = code & 0xff;
    Trouble t = primary == SQLITE_BUSY || primary == SQLITE_LOCKED      ? Trouble::Busy
                : primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB ? Trouble::Damaged
                                                                        : Trouble::Refused;
    return AttachResult{t, sqlite3_errmsg(db_)};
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
      return {Trouble::Refused,
              "its preference table has the columns (" + names + "), not (key, type, value) keyed by key"};
    }
  } else {
    rc = sqlite3_prepare_v2(db_, "SELECT count(*) FROM sqlite_schema", -1, &s, nullptr);
    if (rc != SQLITE_OK) return failed(rc);
    rc = sqlite3_step(s);
    int objects = rc == SQLITE_ROW ? sqlite3_column_int(s, 0) : 0;
    sqlite3_finalize(s);
    if (rc != SQLITE_ROW) return failed(rc);
    if (objects > 0) return {Trouble::Refused, "it is a database without a preference table"};
  }

  // The full check: quick_check passes a store whose index no longer matches its rows, and every
  // write through that index then fails.
  std::string damage;
  rc = sqlite3_prepare_v2(db_, "PRAGMA integrity_check", -1, &s, nullptr);
  if (rc != SQLITE_OK) return failed(rc);
  std::vector<std::string> messages;
  int more = 0;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    if (messages.size() < kCheckMessages)
      messages.emplace_back(t ? t : "");
    else
      ++more;
  }
  sqlite3_finalize(s);
  if (rc != SQLITE_DONE) {
    AttachResult r = failed(rc);
    if (r.trouble != Trouble::Damaged) return r;
    damage = r.reason;
  } else if (messages != std::vector<std::string>{"ok"}) {
    damage = FoldCheck(messages, more);
  }

  // The table is read past its index, which may be what is damaged; a damaged file keeps the rows
  // read before the damage, to be saved into a new store.
  if (haveTable) {
    rc = sqlite3_prepare_v2(db_, "SELECT key, type, value FROM prefs NOT INDEXED", -1, &s, nullptr);
    if (rc != SQLITE_OK) {
      AttachResult r = failed(rc);
      if (r.trouble != Trouble::Damaged || damage.empty()) return r;
      s = nullptr;
    }
    while (s && (rc = sqlite3_step(s)) == SQLITE_ROW) {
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
    if (s && rc != SQLITE_DONE) {
      AttachResult r = failed(rc);
      if (r.trouble != Trouble::Damaged) {
        cache_.clear();
        return r;
      }
      if (damage.empty()) damage = r.reason;
    }
  }
  if (!damage.empty()) return {Trouble::Damaged, damage};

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
    Log::Warning("preferences: " + path_ + " cannot use a write-ahead log (journal mode " + mode +
                 "); writes are slower");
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

bool SqlitePrefs::Rebuild(std::string* movedTo, std::string* why) {
  if (!db_) {
    *why = "the damaged file is not open";
    return false;
  }
  // A name of our own beside the store, made here so nothing else can be in its place.
  std::string fresh;
  for (int n = 1; n <= 10000 && fresh.empty(); ++n) {
    std::string name = path_ + ".rebuild-" + std::to_string(n);
    if (NameTaken(name)) continue;
    int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
      ::close(fd);
      fresh = name;
    } else if (errno != EEXIST) {
      *why = "cannot create " + name + ": " + std::strerror(errno);
      return false;
    }
  }
  if (fresh.empty()) {
    *why = "every name up to .rebuild-10000 is taken";
    return false;
  }
  auto dropFresh = [&] {
    std::error_code ec;
    fs::remove(fresh, ec);
    fs::remove(fresh + "-journal", ec);
  };

  auto exec = [&](const char* sql) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    *why = sqlite3_errmsg(db_);
    return false;
  };
  sqlite3_stmt* attach = nullptr;
  bool ok = sqlite3_prepare_v2(db_, "ATTACH ?1 AS fresh", -1, &attach, nullptr) == SQLITE_OK;
  if (ok) {
    sqlite3_bind_text(attach, 1, fresh.c_str(), -1, SQLITE_STATIC);
    ok = sqlite3_step(attach) == SQLITE_DONE;
  }
  if (!ok) *why = sqlite3_errmsg(db_);
  sqlite3_finalize(attach);
  if (!ok) {
    dropFresh();
    return false;
  }
  ok = exec("PRAGMA fresh.page_size=1024") &&
       exec("CREATE TABLE fresh.prefs(key TEXT PRIMARY KEY, type INTEGER, value)") && exec("BEGIN");
  sqlite3_stmt* insert = nullptr;
  if (ok && sqlite3_prepare_v2(db_, "INSERT OR IGNORE INTO fresh.prefs(key, type, value) VALUES(?1, ?2, ?3)", -1,
                               &insert, nullptr) != SQLITE_OK) {
    *why = sqlite3_errmsg(db_);
    ok = false;
  }
  auto put = [&] {
    int rc = sqlite3_step(insert);
    sqlite3_reset(insert);
    sqlite3_clear_bindings(insert);
    if (rc == SQLITE_DONE) return true;
    *why = sqlite3_errmsg(db_);
    return false;
  };
  bool anyUnreadable = false;
  for (auto it = cache_.begin(); ok && it != cache_.end(); ++it) {
    if (std::holds_alternative<Unreadable>(it->second.value)) {
      anyUnreadable = true;
      continue;
    }
    sqlite3_bind_text(insert, 1, Bytes(it->first), static_cast<int>(it->first.size()), SQLITE_STATIC);
    BindValue(insert, 2, 3, it->second.value);
    ok = put();
  }
  // Rows the game cannot read are kept as they are, as far as the damaged file still gives them.
  if (ok && anyUnreadable) {
    sqlite3_stmt* scan = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, type, value FROM main.prefs NOT INDEXED", -1, &scan, nullptr) ==
        SQLITE_OK) {
      while (ok && sqlite3_step(scan) == SQLITE_ROW) {
        if (sqlite3_column_type(scan, 0) == SQLITE_NULL) continue;
        auto* k = static_cast<const char*>(sqlite3_column_blob(scan, 0));
        std::string_view key(k ? k : "", static_cast<size_t>(sqlite3_column_bytes(scan, 0)));
        auto it = cache_.find(key);
        if (it == cache_.end() || !std::holds_alternative<Unreadable>(it->second.value)) continue;
        sqlite3_bind_text(insert, 1, Bytes(key), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_value(insert, 2, sqlite3_column_value(scan, 1));
        sqlite3_bind_value(insert, 3, sqlite3_column_value(scan, 2));
        ok = put();
      }
    }
    sqlite3_finalize(scan);
  }
  sqlite3_finalize(insert);
  ok = ok && exec("COMMIT");
  if (!ok) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_exec(db_, "DETACH fresh", nullptr, nullptr, nullptr);
  if (!ok) {
    dropFresh();
    return false;
  }

  // Swap: the damaged file aside, the new one in its place, then open it as at start.
  Detach();
  if (!MoveAside(path_, movedTo, why)) {
    dropFresh();
    *why = "cannot move the damaged file aside: " + *why;
    return false;
  }
  if (int err = RenameNoReplace(fresh, path_); err != 0) {
    *why = "cannot move the new store " + fresh + " into place: " + std::strerror(err);
    return false;
  }
  auto kept = cache_;
  AttachResult r = Attach(true);
  if (r.trouble != Trouble::None) {
    Detach();
    cache_ = std::move(kept);
    *why = "cannot open the new store: " + r.reason;
    return false;
  }
  return true;
}

std::unique_ptr<Prefs> SqlitePrefs::Open(const std::string& path, std::string* error, bool* refused) {
  if (error) error->clear();
  if (refused) *refused = false;
  auto say = [&](const std::string& line) {
    std::string one = Log::Escape(line);
    Log::Error(one);
    if (error) *error = one;
  };
  auto inMemory = [&](const std::string& line) -> std::unique_ptr<Prefs> {
    say(line + "; " + kInMemory);
    return std::make_unique<MemoryPrefs>();
  };
  // Nothing has been touched when a path is refused.
  auto refuse = [&](const std::string& line) -> std::unique_ptr<Prefs> {
    if (!refused) return inMemory(line);
    *refused = true;
    if (error) *error = Log::Escape(line);
    return nullptr;
  };
  if (path.empty()) return refuse("preferences: the store path is empty");

  PathCheck check = CheckPath(path);
  if (!check.refusal.empty())
    return refuse("preferences: cannot use " + path + " as the store (" + check.refusal + ")");

  // The folders made here go again if no store can be made in them.
  std::vector<fs::path> made;
  std::error_code ec;
  if (!check.exists) {
    for (fs::path p = fs::path(path).parent_path(); !p.empty() && !fs::exists(fs::symlink_status(p, ec));
         p = p.parent_path()) {
      made.push_back(p);
      if (p == p.parent_path()) break;
    }
    if (!made.empty()) {
      fs::create_directories(made.front(), ec);
      if (ec) {
        for (const fs::path& p : made) fs::remove(p, ec);
        return refuse("preferences: cannot create the folder " + made.front().string() + " for the store " + path +
                      " (" + ec.message() + ")");
      }
    }
  }

  std::unique_ptr<SqlitePrefs> store(new SqlitePrefs(path));
  store->isLink_ = check.link;
  AttachResult result = store->Attach(check.exists);
  if (result.trouble == Trouble::None) return store;

  if (!check.exists) {
    store->Detach();
    // Only what this open made: the path was free before it.
    struct stat st {};
    if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) fs::remove(path, ec);
    for (const fs::path& p : made) fs::remove(p, ec);
    return refuse("preferences: cannot create a store at " + path + " (" + result.reason + ")");
  }
  if (result.trouble == Trouble::Busy) {
    store->Detach();
    return inMemory("preferences: " + path + " is in use by another program (" + result.reason + ")");
  }
  if (result.trouble == Trouble::Refused) {
    store->Detach();
    return refuse("preferences: cannot use " + path + " as the store (" + result.reason + ")");
  }
  // Damaged. A link is never replaced, nor the file behind it moved from under it.
  if (check.link) {
    store->Detach();
    return refuse("preferences: " + path + " is a symbolic link to a damaged store (" + result.reason +
                  "); the link and its file are left as they are");
  }
  std::string bad = "preferences: " + path + " is not a readable store (" + result.reason + ")";
  std::string movedTo, why;
  if (!store->cache_.empty()) {
    size_t keys = store->cache_.size();
    if (store->Rebuild(&movedTo, &why)) {
      say(bad + "; moved it to " + movedTo + " and kept its " + std::to_string(keys) + " readable keys in a new store");
      return store;
    }
    // What could be read is still the game's for this run.
    store->Detach();
    store->rebuildFailed_ = true;
    store->failing_ = true;
    say(bad + " and cannot be replaced (" + why + "); " + kInMemory + ", from its " + std::to_string(keys) +
        " readable keys");
    return store;
  }
  store->Detach();
  if (!MoveAside(path, &movedTo, &why)) return inMemory(bad + " and cannot be moved aside (" + why + ")");
  AttachResult fresh = store->Attach(false);
  if (fresh.trouble != Trouble::None) {
    store->Detach();
    return inMemory(bad + "; moved it to " + movedTo + " but cannot create a new store (" + fresh.reason + ")");
  }
  say(bad + "; moved it to " + movedTo + " and starting with defaults");
  return store;
}

std::unique_ptr<Prefs> SqlitePrefs::OpenDefault(std::string* error) {
  std::string path = DefaultPrefsPath();
  if (!path.empty()) return Open(path, error);
  std::string line = std::string(
                         "preferences: neither XDG_DATA_HOME nor HOME names an absolute folder, so there is "
                         "no per-user store; ") +
                     kInMemory;
  Log::Error(line);
  if (error) *error = line;
  return std::make_unique<MemoryPrefs>();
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
  if (it == cache_.end()) it = cache_.emplace(std::string(key), Entry{}).first;
  it->second = Entry{std::move(value), false};
  if (batchOpen_) batchKeys_.emplace_back(key);
  if (!upsert_) {
    Run(nullptr, key);
    return;
  }
  // Bound without copies: the statement is reset before the strings go away.
  sqlite3_bind_text(upsert_, 1, Bytes(key), static_cast<int>(key.size()), SQLITE_STATIC);
  BindValue(upsert_, 2, 3, it->second.value);
  // A rebuild reloads the cache: look the entry up again.
  if (Run(upsert_, key))
    if (auto again = cache_.find(key); again != cache_.end()) again->second.stored = true;
}

void SqlitePrefs::DeleteKey(std::string_view key) {
  auto it = cache_.find(key);
  if (it == cache_.end()) return;
  cache_.erase(it);
  if (delete_) sqlite3_bind_text(delete_, 1, Bytes(key), static_cast<int>(key.size()), SQLITE_STATIC);
  Run(delete_, key);
}

void SqlitePrefs::DeleteAll() {
  cache_.clear();
  Run(deleteAll_, "every key");
}

void SqlitePrefs::BeginBatch() {
  if (batchDepth_++ > 0 || !upsert_) return;
  batchKeys_.clear();
  if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK) {
    batchOpen_ = true;
    return;
  }
  Log::Error("preferences: cannot start a transaction on " + path_ + " (" + sqlite3_errmsg(db_) +
             "); saving the writes that belong together one by one");
}

void SqlitePrefs::EndBatch() {
  if (batchDepth_ == 0 || --batchDepth_ > 0 || !batchOpen_) return;
  batchOpen_ = false;
  if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) {
    batchKeys_.clear();
    return;
  }
  std::string message = sqlite3_errmsg(db_);
  sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  // None of them is on disk: the next write of the same value must not be skipped.
  for (const std::string& key : batchKeys_)
    if (auto it = cache_.find(key); it != cache_.end()) it->second.stored = false;
  batchKeys_.clear();
  if (!failing_)
    Log::Error("preferences: cannot save to " + path_ + " (" + message +
               "); keeping changes in memory until saving "
               "works again");
  failing_ = true;
}

bool SqlitePrefs::Run(sqlite3_stmt* statement, std::string_view what) {
  int rc = statement ? sqlite3_step(statement) : SQLITE_CANTOPEN;
  std::string message = statement ? sqlite3_errmsg(db_) : "no file is open";
  if (statement) {
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
  }
  if (rc == SQLITE_DONE) {
    if (failing_) Log::Info("preferences: saving to " + path_ + " works again");
    failing_ = false;
    return true;
  }
  std::string cannot = "preferences: cannot save " + std::string(what) + " to " + path_ + " (" + message + ")";
  int primary = rc & 0xff;
  bool damaged = primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
  // The cache holds every change: it becomes the new store, and nothing is lost.
  if (damaged && !isLink_ && !rebuildFailed_) {
    // The rebuild writes the whole copy in memory, this batch's writes included, in a transaction of
    // its own; the rest of the batch is then saved write by write.
    if (batchOpen_) {
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      batchOpen_ = false;
    }
    std::string movedTo, why;
    if (Rebuild(&movedTo, &why)) {
      Log::Error(cannot + ": the file is damaged; moved it to " + movedTo +
                 " and saved every key into a new store in its place");
      failing_ = false;
      return true;
    }
    rebuildFailed_ = true;
    Log::Error(cannot + ": the file is damaged and cannot be replaced (" + why + "); " + kInMemory);
    failing_ = true;
    return false;
  }
  // Said once, not every frame; the value is still kept for this run.
  if (!failing_) {
    std::string next = damaged && isLink_
                           ? ": the file is damaged and is behind a symbolic link, which is never replaced; "
                           : "; ";
    Log::Error(cannot + next + "keeping changes in memory until saving works again");
  }
  failing_ = true;
  return false;
}

std::string DefaultDataDir() {
  // The base folders must be absolute to count; a relative one is ignored.
  const std::pair<const char*, const char*> bases[] = {{"XDG_DATA_HOME", "/stickbrawl"},
                                                       {"HOME", "/.local/share/stickbrawl"}};
  for (auto [name, below] : bases) {
    const char* v = std::getenv(name);
    if (!v || v[0] != '/') continue;
    std::string dir(v);
    while (!dir.empty() && dir.back() == '/') dir.pop_back();
    return dir + below;
  }
  return {};
}

std::string DefaultPrefsPath() {
  std::string dir = DefaultDataDir();
  return dir.empty() ? dir : dir + "/prefs.db";
}

}  // namespace engine
