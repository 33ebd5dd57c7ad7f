#pragma once
// The command line of stickbrawl.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ads/qel_type.h"
#include "engine/time/clock.h"
#include "engine/window/window.h"

namespace app {

struct Options {
  bool headless = false;
  std::optional<int64_t> frames;  // stop after this many frames
  uint64_t seed = 1;
  std::optional<std::string> prefsFile;  // absent: the per-user data folder
  bool report = false;
  std::string mode;  // "", "endless" or "adventure"
  int adventure = 0;
  int level = 0;
  std::optional<int> duelWeapon;  // --duel: the weapon id of the human slot, -1 unarmed
  std::optional<int> map;         // --map: the arena every round is played on
  bool autoplay = false;
  int replays = 0;                         // --replays: the result panel's replay pressed this often
  std::optional<Channel> channel;          // --channel: the ad channel of this run
  std::optional<int> language;             // --lang: the language index to store before the first frame
  std::optional<engine::LocalDate> today;  // --today: the local date the run takes for today
  std::string inputFile;
  std::string screenshotFile;
  std::string uiDumpFile;        // --ui-dump: the widgets of frame screenshotFrame as JSON
  int64_t screenshotFrame = -1;  // --at-frame, for --screenshot and --ui-dump
  bool demo = false;
  engine::RendererChoice renderer = engine::RendererChoice::Auto;  // --renderer: what draws the window
  std::string androidSide;                      // --android-side: the Java class that plays the phone's side
  std::optional<std::string> androidClassPath;  // --android-classpath: where it is looked for
  bool help = false;
  bool verbose = false;  // every log line on the console, not only warnings and errors
};

struct ParseResult {
  Options options;
  std::string error;  // one line; empty when the command line is good
};

ParseResult ParseOptions(const std::vector<std::string>& args);
// The text of --help: every flag, the exit codes, where the store and the log live.
std::string UsageText();

}  // namespace app
