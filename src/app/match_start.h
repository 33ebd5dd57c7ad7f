#pragma once
// What the command line asks the gameplay scene to do once it is up: start a match at once
// (--mode, --adventure, --level), and measure the stickmen for the report.
#include <string>

namespace engine {
class Scene;
}

namespace app {

struct RunReport;

struct MatchRequest {
  std::string mode;  // "", "endless", "adventure" or "duel"
  int adventure = 0;
  int level = 0;
  bool autoplay = false;     // the computer plays the human slot, through its stick and buttons
  bool endAtResult = false;  // the run ends once the result panel opens (headless runs)
  int duelWeapon = -1;       // the duel's weapon of the human slot; -1 unarmed
  int replays = 0;           // with autoplay: the result panel's replay is pressed this often
  int map = -1;              // every round on this map; -1: the mode's own (a duel: the flat arena)
};

// Set before the gameplay scene loads; the scene's starter reads it once.
MatchRequest& CurrentMatchRequest();

// Adds the starter and the report probe to a freshly built gameplay scene.
void AddMatchStarter(engine::Scene& scene);

// The mode and the stickmen of the match in play, for the report.
void FillMatchReport(RunReport& report);

}  // namespace app
