#include "app/runner.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <utility>

#include "ads/ads_components.h"
#include "app/ad_hooks.h"
#include "ads/qel_panel_components.h"
#include "app/demo_scene.h"
#include "app/match_start.h"
#include "app/report.h"
#include "app/scenes.h"
#include "engine/app/engine.h"
#include "engine/audio/synth.h"
#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/input/scripted_input.h"
#include "engine/jni/java_side.h"
#include "engine/platform/android_side.h"
#include "engine/platform/web_page.h"
#include "engine/physics/physics_components.h"
#include "engine/prefs/sqlite_prefs.h"
#include "engine/render/render_components.h"
#include "engine/resources/resources.h"
#include "engine/ui/ui_components.h"
#include "engine/ui/ui_dump.h"
#include "engine/window/frame.h"
#include "engine/window/offscreen_system.h"
#include "engine/window/window.h"
#include "character/body_components.h"
#include "character/feedback_components.h"
#include "combat/fighting_components.h"
#include "combat/hazard_components.h"
#include "combat/weapon_components.h"
#include "control/ai_components.h"
#include "game/game_components.h"
#include "game/game_media.h"
#include "language/game_languguage.h"
#include "language/language_components.h"
#include "ui/screen_components.h"
#include "progress/persisten_data.h"
#include "progress/progress_components.h"

namespace app {

namespace {
// A headless run without --frames stops here at the latest: 20 minutes of play.
constexpr int64_t kHeadlessFrameLimit = 20 * 60 * 60;
constexpr const char* kCatalogueResource = "catalogue.json";

constexpr const char* kMapFolder = "maps";
constexpr const char* kLanguagePacks = "language/packs.json";

// Empty when the catalogue has that level; *usage tells a level that is not there (a bad command
// line) from a catalogue that cannot say (a broken install).
std::string CheckAdventureLevel(int adventure, int level, bool* usage) {
  *usage = false;
  auto catalogue = engine::Resources::LoadJson(kCatalogueResource);
  if (!catalogue) return "the catalogue (assets/" + std::string(kCatalogueResource) + ") cannot be read";
  if (!catalogue->is_object() || !catalogue->contains("adventures") || !(*catalogue)["adventures"].is_array())
    return std::string("the catalogue (assets/") + kCatalogueResource + ") lists no adventures";
  *usage = true;
  const auto& adventures = (*catalogue)["adventures"];
  if (adventure >= static_cast<int>(adventures.size()))
    return "--adventure " + std::to_string(adventure) + " does not exist (there are " +
           std::to_string(adventures.size()) + ", from 0)";
  const auto& levels = adventures[adventure].value("connectedPrefabID", nlohmann::json::array());
  int count = levels.is_array() ? static_cast<int>(levels.size()) : 0;
  if (level >= count)
    return "--level " + std::to_string(level) + " does not exist in adventure " + std::to_string(adventure) +
           " (it has " + std::to_string(count) + ", from 0)";
  return {};
}

// The ids the catalogue's weapons carry, in its order; false when it cannot say.
bool CatalogueWeaponIDs(std::vector<int>& ids) {
  auto catalogue = engine::Resources::LoadJson(kCatalogueResource);
  if (!catalogue || !catalogue->is_object() || !catalogue->contains("weapons") || !(*catalogue)["weapons"].is_array())
    return false;
  for (const auto& w : (*catalogue)["weapons"])
    if (w.is_object() && w.contains("id") && w["id"].is_number_integer()) ids.push_back(w["id"].get<int>());
  return true;
}


std::string IdList(const std::vector<int>& ids) {
  std::string text;
  for (int id : ids) text += (text.empty() ? "" : ", ") + std::to_string(id);
  return text.empty() ? "none" : text;
}

// Empty when the duel's weapon and the map asked for are there; *usage as for CheckAdventureLevel.
std::string CheckMatchIDs(const Options& options, bool* usage) {
  *usage = true;
  if (options.duelWeapon && *options.duelWeapon != -1) {
    std::vector<int> ids;
    if (!CatalogueWeaponIDs(ids)) {
      *usage = false;
      return std::string("the catalogue (assets/") + kCatalogueResource + ") lists no weapons";
    }
    if (std::find(ids.begin(), ids.end(), *options.duelWeapon) == ids.end())
      return "--duel " + std::to_string(*options.duelWeapon) + " is no weapon of the catalogue (-1 for none, or " +
             IdList(ids) + ")";
  }
  if (options.map) {
    std::vector<int> ids = MapIDs();
    if (std::find(ids.begin(), ids.end(), *options.map) == ids.end())
      return "--map " + std::to_string(*options.map) + " is no map of the assets (there are " + IdList(ids) + ")";
  }
  return {};
}

// Empty when the assets the game cannot start without are there: the folder, the catalogue, a map.
// A file that is missing or unreadable has already been reported as an asset fault.
std::string CheckAssets() {
  auto catalogue = engine::Resources::LoadJson(kCatalogueResource);
  if (!catalogue) return "the catalogue cannot be read";
  if (!catalogue->is_object())
    return std::string("the catalogue (assets/") + kCatalogueResource + ") is not a JSON object";
  for (const std::string& path : engine::Resources::List(kMapFolder))
    if (path.size() > 5 && path.compare(path.size() - 5, 5, ".json") == 0) return {};
  return "the assets folder " + engine::Resources::Root().string() + " holds no map (" + kMapFolder + "/*.json)";
}

// Beside the store given with --prefs, else in the per-user folder; "" when there is no such folder.
std::string LogFilePath(const Options& options) {
  if (options.prefsFile) return *options.prefsFile + ".log";
  std::string dir = engine::DefaultDataDir();
  return dir.empty() ? std::string() : dir + "/stickbrawl.log";
}

void OpenLogFile(const std::string& path) {
  if (path.empty()) return;
  std::error_code ec;
  std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  if (!engine::Log::OpenFile(path)) engine::Log::Warning("log: cannot write " + path + "; this run keeps no log file");
}

// Writes the widgets of one frame once it is drawn (it goes after the window or the off-screen
// drawing among the engine's systems).
class UIDumpSystem : public engine::EngineSystem {
 public:
  UIDumpSystem(std::string path, int64_t frame) : path_(std::move(path)), frame_(frame) {}
  void AfterFrame(engine::Engine& engine) override {
    if (done_ || engine.time().frameCount() < frame_) return;
    done_ = true;
    written_ = engine::WriteUIDump(engine.scene(), path_, &error_);
  }
  bool written() const { return written_; }
  const std::string& error() const { return error_; }

 private:
  std::string path_;
  int64_t frame_;
  bool done_ = false;
  bool written_ = false;
  std::string error_;
};

// Puts the log back as it was when a run ends, however it ends.
struct RunScope {
  ~RunScope() {
    engine::Log::SetQuiet(false);
    engine::Log::CloseFile();
    engine::SetWebPageOpener({});
  }
};
}  // namespace

std::vector<int> MapIDs() {
  std::vector<int> ids;
  for (const std::string& path : engine::Resources::List(kMapFolder)) {
    if (path.size() <= 5 || path.compare(path.size() - 5, 5, ".json") != 0) continue;
    auto t = engine::Resources::LoadJson(path);
    if (!t || !t->is_object() || !t->contains("components") || !(*t)["components"].is_array()) continue;
    for (const auto& c : (*t)["components"])
      if (c.is_object() && c.value("type", "") == "Map" && c.contains("id") && c["id"].is_number_integer()) {
        ids.push_back(c["id"].get<int>());
        break;
      }
  }
  std::sort(ids.begin(), ids.end());
  return ids;
}

void RegisterComponentLoaders() {
  static bool done = false;
  if (done) return;
  done = true;
  engine::RegisterPhysicsComponents();
  engine::RegisterUIComponents();
  engine::RegisterRenderComponents();
  RegisterBodyComponents();
  RegisterFeedbackComponents();
  RegisterFightingComponents();
  RegisterWeaponComponents();
  RegisterHazardComponents();
  RegisterGameComponents();
  RegisterAIComponents();
  RegisterProgressComponents();
  RegisterLanguageComponents();
  RegisterScreenComponents();
  RegisterAdsComponents();
  RegisterQelPanelComponents();
}

void RegisterComponentTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterGameSprites();  // before anything draws, so the atlas is built once
  RegisterComponentLoaders();
  RegisterScenes();
  RegisterDemoScene();
}

int Run(const Options& options, std::ostream& out, std::ostream& err) {
  RegisterComponentTypes();
  RunScope scope;
  // The console shows warnings and errors unless --verbose; the log file gets every line.
  engine::Log::SetPrintLevel(options.verbose ? engine::LogLevel::Info : engine::LogLevel::Warning);
  // One line, escaped like every log line, on the console and in the log.
  auto fail = [&](int code, const std::string& line) {
    engine::Log::Record(engine::LogLevel::Error, line);
    err << "stickbrawl: " << engine::Log::Escape(line) << "\n";
    return code;
  };

  engine::EngineConfig config;
  config.seed = options.seed;
  engine::Engine eng(config);
  if (options.today) eng.SetClock(std::make_unique<engine::FixedClock>(*options.today));

  // A missing or unreadable asset ends the run: its error line is the last thing on the console
  // (what the game then says about the gap goes to the log file only) and the exit code is 1.
  bool assetFault = false;
  engine::Resources::SetFaultHandler([&](const std::string&) {
    if (assetFault) return;
    assetFault = true;
    engine::Log::SetQuiet(true);
    eng.RequestQuit();
  });
  // Gone before the engine the handler points at.
  struct FaultScope {
    ~FaultScope() { engine::Resources::SetFaultHandler(nullptr); }
  } faultScope;
  if (std::string assetError = CheckAssets(); assetFault || !assetError.empty())
    return assetFault ? kExitFailed : fail(kExitFailed, assetError);

  // An adventure or level that the catalogue does not have is a bad command line too.
  if (options.mode == "adventure") {
    bool usage = false;
    std::string levelError = CheckAdventureLevel(options.adventure, options.level, &usage);
    if (assetFault) return kExitFailed;
    if (!levelError.empty()) return fail(usage ? kExitUsage : kExitFailed, levelError);
  }

  if (options.duelWeapon || options.map) {
    bool usage = false;
    std::string idError = CheckMatchIDs(options, &usage);
    if (assetFault) return kExitFailed;
    if (!idError.empty()) return fail(usage ? kExitUsage : kExitFailed, idError);
  }

  // So is a language the packs do not have.
  if (options.language) {
    size_t packs = GameLanguguage::ReadPackList(kLanguagePacks).size();
    if (assetFault) return kExitFailed;
    if (packs == 0) return kExitFailed;  // the list has said why
    if (static_cast<size_t>(*options.language) >= packs)
      return fail(kExitUsage, "--lang " + std::to_string(*options.language) + " does not exist (there are " +
                                  std::to_string(packs) + " language packs, from 0)");
  }

  // A bad script is a bad command line: say so before the store is touched.
  if (!options.inputFile.empty()) {
    std::string inputError;
    if (!engine::ScriptedInput::Attach(eng, options.inputFile, &inputError)) return fail(kExitUsage, inputError);
  }

  // The phone's side: SDL's activity on a phone; on a desktop a Java class when one is asked for, which
  // must be there, as a file named on the command line must.
#ifdef __ANDROID__
  {
    std::string sideError;
    if (auto side = engine::MakeAndroidSide(eng.messages(), &sideError))
      eng.SetPlatformSide(std::move(side));
    else
      engine::Log::Error("android side: " + sideError + "; the game runs without it");
  }
#endif
  if (!options.androidSide.empty()) {
    const char* envPath = std::getenv("CLASSPATH");
    std::string classPath = options.androidClassPath.value_or(envPath && *envPath ? envPath : ".");
    std::string sideError;
    auto side = engine::StartJavaSide(options.androidSide, classPath, eng.messages(), &sideError);
    if (!side) return fail(kExitUsage, "--android-side " + options.androidSide + ": " + sideError);
    engine::Log::Info("android side: " + options.androidSide + " from the class path \"" + classPath + "\"");
    eng.SetPlatformSide(std::move(side));
  }

  // A --prefs path that cannot be a store is a bad command line; the per-user one falls back to memory.
  std::string prefsError;
  if (options.prefsFile) {
    bool refused = false;
    auto prefs = engine::SqlitePrefs::Open(*options.prefsFile, &prefsError, &refused);
    if (!prefs) return fail(kExitUsage, prefsError);
    eng.SetPrefs(std::move(prefs));
  } else {
    eng.SetPrefs(engine::SqlitePrefs::OpenDefault(&prefsError));
  }
  // The command line is good and the store open: from here on every line also goes to the log file,
  // beginning with those said so far.
  OpenLogFile(LogFilePath(options));
  if (options.language) PersistenData::SetLanguage(*options.language);

  RunReport& report = RunReport::Current();
  report = RunReport{};
  report.seed = options.seed;

  // Headless: no window, no sound, and no browser either: a page's address is only logged.
  if (options.headless) engine::SetWebPageOpener([](const std::string&) { return true; });
  // The frame is drawn off-screen only for a screenshot.
  engine::UseAtlasSpriteSizes();
  // Nothing is heard without a window: the sounds are not made at all.
  if (options.headless) engine::SetStockSoundsSilent(true);
  engine::WindowSystem* window = nullptr;
  engine::OffscreenSystem* offscreen = nullptr;
  const bool dump = !options.uiDumpFile.empty();
  // A run that draws on the GPU paints the pictures on workers while its window opens and its scene
  // loads; in software each is painted as it is first drawn.
  if (!options.demo && (!options.headless || dump || !options.screenshotFile.empty())) {
    if (options.headless || !engine::WantsGpu(options.renderer))
      RegisterMatchSprites();
    else
      PaintMatchSpritesSoon();
  }
  if (options.headless) {
    if (!options.screenshotFile.empty() || dump) {
      offscreen = engine::OffscreenSystem::Install(eng);
      if (!offscreen)
        return fail(kExitFailed, "cannot draw off-screen for " +
                                     (options.screenshotFile.empty() ? options.uiDumpFile : options.screenshotFile));
      if (!options.screenshotFile.empty())
        offscreen->RequestScreenshot(options.screenshotFile, options.screenshotFrame);
      // The dump is of a drawn frame, its texts measured as a window would measure them.
      if (dump) offscreen->RequestDraw(options.screenshotFrame);
    } else {
      eng.SetPicturesUnseen(true);
    }
  } else {
    // The sounds are made on worker threads while the window opens and the first scene loads.
    engine::PrepareStockSounds();
    std::string windowError;
    engine::WindowConfig windowConfig;
    windowConfig.renderer = options.renderer;
    window = engine::WindowSystem::Install(eng, windowConfig, &windowError);
    if (!window) return fail(kExitNoWindow, "cannot open a window (" + windowError + "); run with --headless");
    engine::Audio::OpenDevice();
    if (!options.screenshotFile.empty()) window->RequestScreenshot(options.screenshotFile, options.screenshotFrame);
  }
  UIDumpSystem* dumper = nullptr;
  if (dump) {
    auto owned = std::make_unique<UIDumpSystem>(options.uiDumpFile, options.screenshotFrame);
    dumper = owned.get();
    eng.AddSystem(std::move(owned));
  }

  const bool match = !options.mode.empty() || options.duelWeapon;
  MatchRequest request;
  request.mode = options.duelWeapon ? "duel" : options.mode;
  request.adventure = options.adventure;
  request.level = options.level;
  request.autoplay = options.autoplay;
  request.endAtResult = options.headless && match;
  request.duelWeapon = options.duelWeapon.value_or(-1);
  request.map = options.map.value_or(-1);
  CurrentMatchRequest() = request;
  request.replays = options.replays;
  CurrentMatchRequest() = request;
  eng.scene().LoadSceneNow(options.demo ? kDemoScene : kOpeningScene);
  // The ad layer starts once the first scene is up, and lives through every scene after it.
  if (!options.demo) {
    StartAds(eng.scene(), options.channel);
    if (options.autoplay) AddAdViewer(eng.scene());
  }
  if (window) {
    engine::RunRealTime(eng, options.frames.value_or(0));
    engine::Audio::Close();
  } else {
    // A screenshot or dump run without --frames ends once the picture or the dump is taken.
    const bool atFrame = !options.screenshotFile.empty() || dump;
    int64_t limit = options.frames.value_or(atFrame ? std::max<int64_t>(1, options.screenshotFrame)
                                                    : kHeadlessFrameLimit);
    while (eng.time().frameCount() < limit && !eng.quitRequested()) eng.StepFrame();
  }
  if (assetFault) return kExitFailed;

  FillMatchReport(report);
  report.frames = eng.time().frameCount();
  report.seconds = eng.time().time();
  report.ClampFigures();
  if (options.report) out << report.ToJson().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
  // The run may end before the frame (a closed window), or the file may not be writable.
  if (!options.screenshotFile.empty()) {
    bool taken = window ? window->screenshotTaken() && !window->screenshotFailed()
                        : offscreen->screenshotTaken() && !offscreen->screenshotFailed();
    if (!taken) return fail(kExitFailed, "no screenshot written to " + options.screenshotFile);
  }
  if (dumper && !dumper->written())
    return fail(kExitFailed, dumper->error().empty() ? "no UI dump written to " + options.uiDumpFile
                                                     : "no UI dump written: " + dumper->error());
  return kExitOk;
}

}  // namespace app
