#include "app/runner.h"

#include <cstdlib>
#include <ostream>

#include "app/report.h"
#include "app/scenes.h"
#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/physics/physics_components.h"
#include "engine/prefs/sqlite_prefs.h"

namespace app {

namespace {
// A headless run without --frames stops here at the latest: 20 minutes of play.
constexpr int64_t kHeadlessFrameLimit = 20 * 60 * 60;
}  // namespace

void RegisterComponentTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  engine::RegisterPhysicsComponents();
  RegisterScenes();
}

int Run(const Options& options, std::ostream& out, std::ostream& err) {
  if (!options.headless) {
    err << "stickbrawl: this build has no window yet; run with --headless\n";
    return kExitUsage;
  }
  RegisterComponentTypes();

  engine::EngineConfig config;
  config.seed = options.seed;
  engine::Engine eng(config);

  std::string prefsPath = options.prefsFile.empty() ? engine::DefaultPrefsPath() : options.prefsFile;
  std::string prefsError;
  eng.SetPrefs(engine::SqlitePrefs::Open(prefsPath, &prefsError));

  RunReport& report = RunReport::Current();
  report = RunReport{};
  report.seed = options.seed;

  eng.scene().LoadSceneNow(kOpeningScene);
  int64_t limit = options.frames.value_or(kHeadlessFrameLimit);
  while (eng.time().frameCount() < limit && !eng.quitRequested()) eng.StepFrame();

  report.frames = eng.time().frameCount();
  report.seconds = eng.time().time();
  if (options.report) out << report.ToJson().dump() << "\n";
  return kExitOk;
}

}  // namespace app
