#pragma once
// The summary a run prints with --report: one JSON object, no wall-clock figures, so two runs with one
// seed print the same text. The game fills it in as it plays.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace app {

struct PlayerReport {
  int slot = 0;
  std::string name;
  int kills = 0;
  int headShots = 0;
  int shots = 0;
  double damage = 0;
  int strikes = 0;        // punches and knee strikes begun
  double movedRight = 0;  // the farthest it got towards screen right (world -z) in its first wave
  double aliveSeconds = 0;
  double upright = 0;
  double maxBodySpeed = 0;
  std::string color;  // "#RRGGBB", the stickman's own colour
  // By cause, in the order fall, punch, weapon, explosion, laser (a fall: a kill bound touched).
  std::array<int, 5> deaths{};
  double longestDown = 0;  // the longest stretch alive, unfrozen and leaning over 45 degrees, seconds
  int revives = 0;
  // The longest stretch after a revive, alive and unfrozen, off-screen or on a kill bound, seconds.
  double offscreenAfterRevive = 0;
};

struct RunReport {
  uint64_t seed = 1;
  int64_t frames = 0;
  double seconds = 0;
  std::string mode = "menu";
  std::string result = "none";
  int waves = 0;
  int coins = 0;
  std::vector<PlayerReport> players;
  double firstKill = -1;  // seconds from the first release to the first death; -1: nobody died
  int winner = -1;        // the slot alone alive when the result came; -1: none or several
  nlohmann::json extra = nlohmann::json::object();  // fields a later part of the game adds

  // Logs an error for every figure that is not a finite number (a physics value gone wrong) and
  // clamps it. ToJson clamps too, silently: the report never holds null or a non-finite number.
  void ClampFigures();
  nlohmann::ordered_json ToJson() const;
  // The report of the run in progress.
  static RunReport& Current();
};

}  // namespace app
