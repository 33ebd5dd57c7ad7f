#include "app/runner.h"

#include <algorithm>
#include <cstdlib>
#include <ostream>

#include "app/demo_scene.h"
#include "app/match_start.h"
#include "app/report.h"
#include "app/scenes.h"
#include "engine/app/engine.h"
#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/input/scripted_input.h"
#include "engine/physics/physics_components.h"
#include "engine/prefs/sqlite_prefs.h"
#include "engine/render/render_components.h"
#include "engine/resources/resources.h"
#include "engine/ui/ui_components.h"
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
#include "language/language_components.h"
#include "progress/progress_components.h"

namespace app {

namespace {
// A headless run without --frames stops here at the latest: 20 minutes of play.
constexpr int64_t kHeadlessFrameLimit = 20 * 60 * 60;
constexpr const char* kCatalogueResource = "catalogue.json";

// Empty when the catalogue has that level.
std::string CheckAdventureLevel(int adventure, int level) {
  auto catalogue = engine::Resources::LoadJson(kCatalogueResource);
  if (!catalogue || !catalogue->is_object() || !catalogue->contains("adventures") ||
      !(*catalogue)["adventures"].is_array())
    return std::string("the catalogue (assets/") + kCatalogueResource + ") lists no adventures";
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
}  // namespace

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

  engine::EngineConfig config;
  config.seed = options.seed;
  engine::Engine eng(config);

  // An adventure or level that the catalogue does not have is a bad command line too.
  if (options.mode == "adventure") {
    std::string levelError = CheckAdventureLevel(options.adventure, options.level);
    if (!levelError.empty()) {
      err << "stickbrawl: " << levelError << "\n";
      return kExitUsage;
    }
  }

  // A bad script is a bad command line: say so before the store is touched.
  if (!options.inputFile.empty()) {
    std::string inputError;
    if (!engine::ScriptedInput::Attach(eng, options.inputFile, &inputError)) {
      err << "stickbrawl: " << inputError << "\n";
      return kExitUsage;
    }
  }

  // A --prefs path that cannot be a store is a bad command line; the per-user one falls back to memory.
  std::string prefsError;
  if (options.prefsFile) {
    bool refused = false;
    auto prefs = engine::SqlitePrefs::Open(*options.prefsFile, &prefsError, &refused);
    if (!prefs) {
      err << "stickbrawl: " << prefsError << "\n";
      return kExitUsage;
    }
    eng.SetPrefs(std::move(prefs));
  } else {
    eng.SetPrefs(engine::SqlitePrefs::OpenDefault(&prefsError));
  }

  RunReport& report = RunReport::Current();
  report = RunReport{};
  report.seed = options.seed;

  // Headless: no window and no sound; the frame is drawn off-screen only for a screenshot.
  engine::UseAtlasSpriteSizes();
  engine::WindowSystem* window = nullptr;
  engine::OffscreenSystem* offscreen = nullptr;
  if (options.headless) {
    if (!options.screenshotFile.empty()) {
      offscreen = engine::OffscreenSystem::Install(eng);
      if (!offscreen) {
        err << "stickbrawl: cannot draw off-screen for the screenshot " << options.screenshotFile << "\n";
        return kExitFailed;
      }
      offscreen->RequestScreenshot(options.screenshotFile, options.screenshotFrame);
    }
  } else {
    std::string windowError;
    window = engine::WindowSystem::Install(eng, {}, &windowError);
    if (!window) {
      err << "stickbrawl: cannot open a window (" << windowError << "); run with --headless\n";
      return kExitNoWindow;
    }
    engine::Audio::OpenDevice();
    if (!options.screenshotFile.empty()) window->RequestScreenshot(options.screenshotFile, options.screenshotFrame);
  }

  CurrentMatchRequest() = MatchRequest{options.mode, options.adventure, options.level, options.autoplay,
                                      options.headless && !options.mode.empty()};
  eng.scene().LoadSceneNow(options.demo ? kDemoScene : kOpeningScene);
  if (window) {
    engine::RunRealTime(eng, options.frames.value_or(0));
    engine::Audio::Close();
  } else {
    // A screenshot run without --frames ends once the picture is taken.
    int64_t limit = options.frames.value_or(options.screenshotFile.empty() ? kHeadlessFrameLimit
                                                                            : std::max<int64_t>(1, options.screenshotFrame));
    while (eng.time().frameCount() < limit && !eng.quitRequested()) eng.StepFrame();
  }

  FillMatchReport(report);
  report.frames = eng.time().frameCount();
  report.seconds = eng.time().time();
  if (options.report) out << report.ToJson().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
  // The run may end before the frame (a closed window), or the file may not be writable.
  if (!options.screenshotFile.empty()) {
    bool taken = window ? window->screenshotTaken() && !window->screenshotFailed()
                        : offscreen->screenshotTaken() && !offscreen->screenshotFailed();
    if (!taken) {
      err << "stickbrawl: no screenshot written to " << options.screenshotFile << "\n";
      return kExitFailed;
    }
  }
  return kExitOk;
}

}  // namespace app
