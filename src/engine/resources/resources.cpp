/*
 * Maps resource paths to files under one assets folder and reads them as text or JSON. Resolve
 * checks how the path is written, joins it to the canonical root and accepts a file only if its
 * own canonical path lies inside, so a link that leads out is refused. The loaders go through
 * Resolve, and List repeats the same checks for a folder. Missing or unreadable files go to Fault,
 * which logs and calls the handler, whereas refused paths are only logged. One mutex guards the
 * root and handler, another the parsed JSON kept between calls.
 */
#include "engine/resources/resources.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>

#include "engine/core/log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

struct RootState {
  std::mutex mutex;
  std::string chosen;  // from SetRoot; empty: the default
  std::function<void(const std::string&)> onFault;
};
// Built on first use, so code that runs before main can already set the root.
RootState& State() {
  static RootState s;
  return s;
}

// The first match wins: a non-empty environment variable, the build's source folder if it exists,
// "assets" beside the executable, then "assets" under the working directory. Root calls this with
// the state mutex held, so it must not lock that mutex itself.
fs::path DefaultRoot() {
  if (const char* env = std::getenv("STICKBRAWL_ASSETS"); env && *env) return env;
  std::error_code ec;
#ifdef STICKBRAWL_ASSETS_DIR
  // The source tree the program was built from; a copy installed elsewhere uses its own folder.
  if (fs::is_directory(STICKBRAWL_ASSETS_DIR, ec)) return STICKBRAWL_ASSETS_DIR;
#endif
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) return exe.parent_path() / "assets";
  return "assets";
}

// The error line of an asset fault, then the handler.
void Fault(const std::string& line) {
  Log::Error(line);
  std::function<void(const std::string&)> handler;
  {
    // The handler is copied under the lock and called after its release. It may call back into
    // Resources, whose functions take the same non-recursive mutex, and would otherwise deadlock.
    std::lock_guard lock(State().mutex);
    handler = State().onFault;
  }
  if (handler) handler(line);
}

// Quoted for messages, so that odd characters in outside input are visible.
std::string Quote(std::string_view path) {
  std::string q = "\"";
  for (unsigned char c : path) {
    if (c < 0x20 || c == 0x7f) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      q += buf;
    } else {
      q += static_cast<char>(c);
    }
  }
  return q + "\"";
}

// Checks a resource path and splits it into its folder names; nullopt (with the reason) if refused.
std::optional<fs::path> Relative(std::string_view path, bool allowEmpty, std::string* why) {
  if (path.empty() && !allowEmpty) {
    *why = "the path is empty";
    return std::nullopt;
  }
  if (path.find('\0') != std::string_view::npos) {
    *why = "the path holds a NUL character";
    return std::nullopt;
  }
  // Joining an absolute path with the `/` operator would discard the root on its left.
  if (!path.empty() && path.front() == '/') {
    *why = "absolute paths are not resource paths";
    return std::nullopt;
  }
  if (path.find('\\') != std::string_view::npos) {
    *why = "folders are separated by \"/\", not \"\\\"";
    return std::nullopt;
  }
  fs::path rel;
  size_t start = 0;
  // "a//./b/" yields the parts "a", "", ".", "b" and "", which leave "a/b". Only a whole part ".."
  // is refused, so "a..b" passes.
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(start, end - start);
    if (part == "..") {
      *why = "\"..\" may not appear in a resource path";
      return std::nullopt;
    }
    if (!part.empty() && part != ".") rel /= std::string(part);
    start = end + 1;
  }
  return rel;
}

bool Inside(const fs::path& file, const fs::path& root) {
  // Comparing whole folder names keeps "/x/assets2" out of "/x/assets", where a plain text prefix
  // would match. The root itself counts as inside.
  auto [r, f] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
  return r == root.end();
}

// The canonical form of `candidate` when it exists inside `root` (both canonical); `outside` tells
// an existing file that lies elsewhere from a missing one.
std::optional<fs::path> Within(const fs::path& root, const fs::path& candidate, bool* outside) {
  std::error_code ec;
  fs::path real = fs::canonical(candidate, ec);
  if (ec) return std::nullopt;
  if (!Inside(real, root)) {
    *outside = true;
    return std::nullopt;
  }
  return real;
}

std::optional<fs::path> CanonicalRoot(std::string* why) {
  fs::path root = Resources::Root();
  std::error_code ec;
  fs::path real = fs::canonical(root, ec);
  if (ec || !fs::is_directory(real, ec)) {
    *why = "the assets folder " + root.string() + " does not exist";
    return std::nullopt;
  }
  return real;
}

}  // namespace

void Resources::SetRoot(std::string dir) {
  std::lock_guard lock(State().mutex);
  State().chosen = std::move(dir);
}

void Resources::SetFaultHandler(std::function<void(const std::string&)> handler) {
  std::lock_guard lock(State().mutex);
  State().onFault = std::move(handler);
}

fs::path Resources::Root() {
  std::lock_guard lock(State().mutex);
  if (!State().chosen.empty()) return State().chosen;
  return DefaultRoot();
}

std::optional<fs::path> Resources::Resolve(std::string_view path, bool quietIfMissing) {
  std::string why;
  std::optional<fs::path> rel = Relative(path, false, &why);
  if (!rel) {
    Log::Error("resources: refused " + Quote(path) + ": " + why);
    return std::nullopt;
  }
  std::optional<fs::path> root = CanonicalRoot(&why);
  if (!root) {
    if (!quietIfMissing) Fault("resources: cannot find " + Quote(path) + ": " + why);
    return std::nullopt;
  }

  // "maps/one" is tried as written, then as "maps/one.json" and "maps/one.txt"; a folder called
  // "maps/one" is passed over because only regular files count. "v1.2" already has the extension
  // ".2", so nothing is appended to it.
  std::vector<fs::path> candidates = {*root / *rel};
  if (!rel->has_extension())
    for (const char* ext : {".json", ".txt"}) candidates.push_back(*root / fs::path(rel->string() + ext));
  bool outside = false;
  for (const fs::path& c : candidates) {
    std::optional<fs::path> real = Within(*root, c, &outside);
    std::error_code ec;
    if (real && fs::is_regular_file(*real, ec)) return real;
  }
  // `quietIfMissing` silences only a missing file or root; a path that leads outside is logged
  // even then.
  if (outside)
    Log::Error("resources: refused " + Quote(path) + ": it leads outside the assets folder " + root->string());
  else if (!quietIfMissing)
    Fault("resources: no resource " + Quote(path) + " in " + root->string());
  return std::nullopt;
}

namespace {
std::optional<std::string> ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  if (in) text << in.rdbuf();
  // Only `in` is tested: an empty file inserts no characters, which sets the fail bit on `text`,
  // and it still loads as an empty string.
  if (!in || in.bad()) {
    Fault("resources: cannot read " + file.string());
    return std::nullopt;
  }
  return std::move(text).str();
}
}  // namespace

std::optional<std::string> Resources::LoadText(std::string_view path) {
  std::optional<fs::path> file = Resolve(path);
  if (!file) return std::nullopt;
  return ReadFile(*file);
}

namespace {
struct ParsedFile {
  fs::file_time_type time;
  std::uintmax_t size = 0;
  std::shared_ptr<const nlohmann::json> json;
};
struct ParsedFiles {
  std::mutex mutex;
  std::map<std::string, ParsedFile, std::less<>> files;  // by the file's real path
};
ParsedFiles& Parsed() {
  static ParsedFiles p;
  return p;
}
}  // namespace

std::shared_ptr<const nlohmann::json> Resources::LoadJsonShared(std::string_view path) {
  std::optional<fs::path> file = Resolve(path);
  if (!file) return nullptr;
  // Time and size are taken before the file is read, so if they change meanwhile the cache keeps
  // the older pair and the next load parses again.
  std::error_code timeError, sizeError;
  fs::file_time_type time = fs::last_write_time(*file, timeError);
  std::uintmax_t size = fs::file_size(*file, sizeError);
  const bool known = !timeError && !sizeError;
  ParsedFiles& parsed = Parsed();
  if (known) {
    std::lock_guard lock(parsed.mutex);
    auto it = parsed.files.find(file->string());
    if (it != parsed.files.end() && it->second.time == time && it->second.size == size) return it->second.json;
  }
  // Reading and parsing run without the lock. Two threads may parse the same file at once; the
  // later store replaces the entry, and pointers already handed out stay valid.
  std::optional<std::string> text = ReadFile(*file);
  if (!text) return nullptr;
  // With exceptions turned off, bad JSON comes back as a discarded value. It is not cached, so
  // each load of it faults again.
  nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
  if (j.is_discarded()) {
    Fault("resources: " + file->string() + " is not valid JSON");
    return nullptr;
  }
  auto shared = std::make_shared<const nlohmann::json>(std::move(j));
  if (known) {
    std::lock_guard lock(parsed.mutex);
    parsed.files[file->string()] = {time, size, shared};
  }
  return shared;
}

std::optional<nlohmann::json> Resources::LoadJson(std::string_view path) {
  std::shared_ptr<const nlohmann::json> j = LoadJsonShared(path);
  if (!j) return std::nullopt;
  // Returns a copy, which the caller may change without touching the cached document.
  return *j;
}

std::vector<std::string> Resources::List(std::string_view folder) {
  std::vector<std::string> out;
  std::string why;
  std::optional<fs::path> rel = Relative(folder, true, &why);
  if (!rel) {
    Log::Error("resources: refused folder " + Quote(folder) + ": " + why);
    return out;
  }
  std::optional<fs::path> root = CanonicalRoot(&why);
  if (!root) {
    Fault("resources: cannot list " + Quote(folder) + ": " + why);
    return out;
  }
  bool outside = false;
  std::optional<fs::path> dir = Within(*root, *root / *rel, &outside);
  std::error_code ec;
  if (!dir || !fs::is_directory(*dir, ec)) {
    if (outside)
      Log::Error("resources: refused folder " + Quote(folder) + ": it leads outside the assets folder " +
                 root->string());
    else
      Fault("resources: no folder " + Quote(folder) + " in " + root->string());
    return out;
  }
  // Names are given relative to the root so that they can be passed back to Resolve: listing
  // "maps/" gives "maps/one.json".
  std::string prefix = rel->empty() ? "" : rel->generic_string() + "/";
  for (fs::directory_iterator it(*dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name.empty() || name.front() == '.') continue;
    bool out_of_root = false;
    std::optional<fs::path> real = Within(*root, it->path(), &out_of_root);
    std::error_code fec;
    if (real && fs::is_regular_file(*real, fec)) out.push_back(prefix + name);
  }
  // Directory iteration has no fixed order; sorting makes the result repeatable.
  std::sort(out.begin(), out.end());
  return out;
}

bool Resources::Exists(std::string_view path) { return Resolve(path, true).has_value(); }

}  // namespace engine
