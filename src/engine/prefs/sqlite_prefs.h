#pragma once
// Preference store in one SQLite file: a table `prefs(key TEXT PRIMARY KEY, type INTEGER, value)`.
//
// Durability: WAL with synchronous=NORMAL and one autocommit transaction a write, so a write that has
// returned survives the game being killed at any moment (not a power cut: that costs an fsync a write,
// too slow for a store written every frame). A batch (PrefsBatch) is one transaction: its writes
// reach the file together when it ends. A batch that cannot be committed is rolled back and its keys
// kept in memory, as a failed write is; a file found damaged inside a batch is rebuilt from the
// copy in memory, which holds the batch's writes too.
//
// Reads come from a copy of the table kept in memory, loaded at open: the game reads every frame.
// Writes go to the file at once and to the copy. A write that does not change the stored value is
// skipped. A write that fails because the file is damaged saves the copy into a new file (see Open).
// The store assumes it is the only writer of its file while open.
//
// A row holds exactly what its type says (1: an integer in the 32-bit range, 2: a real, 3: text or
// bytes); any other row (a hand-edited file) is kept but reads as the default. A NaN float is
// stored as the text 'nan', since SQLite turns a NaN real into NULL.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/prefs/prefs.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SqlitePrefs : public Prefs {
 public:
  // Opens the store at `path`, creating its folders and the file as needed.
  //
  // Only our own kind of file is ever touched. A regular file that is not a database, or fails the
  // full integrity check, is moved aside to `path.broken-N` (a name not taken yet): its readable keys
  // go into a new store at `path` first, so a damaged index costs nothing. A symbolic link is judged
  // by what it points to and never replaced (a link to a damaged store is refused, the file left as
  // it is). A path that cannot be a store (empty, a folder, a device, a pipe or socket, a link to one
  // or to nothing, another program's database, a place that cannot be written) is refused without
  // touching anything.
  //
  // A refused path: with `refused` given, returns null, sets *refused and puts the one line in
  // *error without logging it (the caller says it); without, the store is kept in memory for this
  // run, as it is when the file is held by another program. Any trouble is said in one error line
  // through Log::Error and in *error (cleared when all is well).
  static std::unique_ptr<Prefs> Open(const std::string& path, std::string* error, bool* refused = nullptr);
  // The store at DefaultPrefsPath(), or in memory with one error line when there is no data folder.
  static std::unique_ptr<Prefs> OpenDefault(std::string* error);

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
  void BeginBatch() override;
  void EndBatch() override;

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
  enum class Trouble {
    None,
    Busy,     // another program holds it: not the file's fault
    Refused,  // cannot be opened or written, or is not our kind of database: left alone
    Damaged,  // not a database, or fails its integrity check
  };
  struct AttachResult {
    Trouble trouble = Trouble::None;
    std::string reason;  // why the file cannot be used; empty when it can
  };
  // Opens, checks and loads the file, and only then prepares it for writing. A damaged file stays
  // open with whatever rows could be read in the cache, for Rebuild.
  AttachResult Attach(bool mustExist);
  void Detach();
  // Saves the cache (and the raw rows it could not read) into a new file beside the damaged one,
  // moves the damaged one aside and goes on with the new one. On failure says why in *why; the
  // cache is kept either way.
  bool Rebuild(std::string* movedTo, std::string* why);
  void Write(std::string_view key, Value value);
  // Steps a write statement; a write that fails because the file is damaged rebuilds the store from
  // the cache, which the caller has already updated. False when the change is not on disk.
  bool Run(sqlite3_stmt* statement, std::string_view what);
  const Value* Find(std::string_view key) const;

  std::string path_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* deleteAll_ = nullptr;
  std::map<std::string, Entry, std::less<>> cache_;
  bool failing_ = false;        // the last write failed; said once until writes work again
  bool rebuildFailed_ = false;  // tried once this run: not again every frame
  bool isLink_ = false;         // opened through a symbolic link, which is never replaced
  int batchDepth_ = 0;
  bool batchOpen_ = false;              // a transaction of the outermost batch is open on the file
  std::vector<std::string> batchKeys_;  // written in it: not on disk should it fail
};

// The per-user data folder: $XDG_DATA_HOME/stickbrawl, else $HOME/.local/share/stickbrawl; the base
// must be an absolute path to count. Empty when there is none.
std::string DefaultDataDir();
// DefaultDataDir()/prefs.db, or empty when there is no data folder.
std::string DefaultPrefsPath();

}  // namespace engine
