#pragma once
// Preference store in one SQLite file: a table `prefs(key TEXT PRIMARY KEY, type INTEGER, value)`.
//
// Durability: WAL with synchronous=NORMAL and one autocommit transaction a write, so a write that has
// returned survives the game being killed at any moment (not a power cut: that costs an fsync a write,
// too slow for a store written every frame).
//
// Reads come from a copy of the table kept in memory, loaded at open: the game reads every frame.
// Writes go to the file at once and to the copy. A write that does not change the stored value is
// skipped. The store assumes it is the only writer of its file while open.
//
// A row holds exactly what its type says (1: an integer in the 32-bit range, 2: a real, 3: text or
// bytes); any other row (a hand-edited file) is kept but reads as the default. A NaN float is
// stored as the text 'nan', since SQLite turns a NaN real into NULL.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>

#include "engine/prefs/prefs.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SqlitePrefs : public Prefs {
 public:
  // Opens the store at `path`, creating its folders and the file as needed. Never returns null: a
  // file that cannot be read as a store is moved aside to `path.broken-N` (a name not taken yet) and
  // a new one is made; if no file can be used at all, the store is kept in memory for this run.
  // Any trouble is said in one error line through Log::Error and in *error (cleared when all is well).
  static std::unique_ptr<Prefs> Open(const std::string& path, std::string* error);

  ~SqlitePrefs() override;
  SqlitePrefs(const SqlitePrefs&) = delete;
  SqlitePrefs& operator=(const SqlitePrefs&) = delete;

  int32_t GetInt(std::string_view key, int32_t def) const override;
  float GetFloat(std::string_view key, float def) const override;
  std::string GetString(std::string_view key, std::string_view def) const override;
  void SetInt(std::string_view key, int32_t value) override;
  void SetFloat(std::string_view key, float value) override;
  void SetString(std::string_view key, std::string_view value) override;
  bool HasKey(std::string_view key) const override;
  void DeleteKey(std::string_view key) override;
  void DeleteAll() override;

  const std::string& path() const { return path_; }

 private:
  // A row whose value does not match its type: present, but every read gives the default.
  struct Unreadable {
    bool operator==(const Unreadable&) const = default;
  };
  using Value = std::variant<Unreadable, int32_t, float, std::string>;
  struct Entry {
    Value value;
    bool stored = true;  // false after a failed write: the next identical write must not be skipped
  };

  explicit SqlitePrefs(std::string path);
  struct AttachResult {
    std::string reason;  // why the file cannot be used; empty when it can
    bool busy = false;   // another program holds it: not the file's fault
  };
  // Opens, checks and loads the file, and only then prepares it for writing.
  AttachResult Attach(bool mustExist);
  void Detach();
  void Write(std::string_view key, Value value);
  bool Run(sqlite3_stmt* statement, std::string_view what);
  const Value* Find(std::string_view key) const;

  std::string path_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* deleteAll_ = nullptr;
  std::map<std::string, Entry, std::less<>> cache_;
  bool failing_ = false;  // the last write failed; said once until writes work again
};

// Where the store lives by default: $XDG_DATA_HOME/stickbrawl/prefs.db, else
// $HOME/.local/share/stickbrawl/prefs.db, else ./stickbrawl-prefs.db.
std::string DefaultPrefsPath();

}  // namespace engine
