#pragma once
// Data files by resource path: "Ad/Init/VIVO" names assets/Ad/Init/VIVO, or, when the path has no
// extension and no such file exists, assets/Ad/Init/VIVO.json, then .txt.
//
// A resource path is outside input (it comes from data files and messages): it is relative, uses "/"
// between folders, never goes up with "..", and must stay inside the assets folder after following
// symlinks. Anything else is refused with an error line, and nothing outside the folder is read.
//
// The assets folder: SetRoot(), else $STICKBRAWL_ASSETS, else the folder the build was made from,
// else "assets" beside the executable.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class Resources {
 public:
  // An empty `dir` goes back to the default.
  static void SetRoot(std::string dir);
  static std::filesystem::path Root();

  // The file's bytes; nullopt and an error line when it is missing, refused or unreadable.
  static std::optional<std::string> LoadText(std::string_view path);
  // nullopt and one error line naming the file when it is missing or not valid JSON.
  static std::optional<nlohmann::json> LoadJson(std::string_view path);
  // The same, shared and read-only: a file is parsed once and kept while its size and time on disk stay
  // as they were (templates are read again at every spawn). nullptr where LoadJson gives nullopt.
  static std::shared_ptr<const nlohmann::json> LoadJsonShared(std::string_view path);
  // The resource paths of the files directly in `folder` ("" for the root), with their extensions,
  // sorted. Hidden files (".name") are left out.
  static std::vector<std::string> List(std::string_view folder);
  // Says nothing when the resource is just missing; a refused path still gets its error line.
  static bool Exists(std::string_view path);

  // The file a resource path names, inside the root with symlinks followed; nullopt when there is
  // none. `quietIfMissing` keeps a missing file from being reported (a refused path always is).
  static std::optional<std::filesystem::path> Resolve(std::string_view path, bool quietIfMissing = false);

  // Called with the error line of every asset fault: a missing assets folder, a missing file or folder
  // (unless asked quietly), an unreadable file, text that is not JSON. A refused path is bad outside
  // input, not a broken install, and is not a fault. None by default; the program ends the run.
  static void SetFaultHandler(std::function<void(const std::string&)> handler);
};

}  // namespace engine
