#pragma once
// The map rotation of a run of matches: which arena comes next.
#include <vector>

class GameSession {
 public:
  int currentMapID = 0;
  int sessionCount = 0;              // waves completed since the last reset; 0 for the first wave
  std::vector<int> availableMapIDs;  // play order; the front entry is the next to be used

  // Appends the pool's ids (never emptying first, so every match started adds them again), shuffles
  // over the whole list, picks the first map and starts counting waves from 0.
  void ResetSessionData(const std::vector<int>& poolIDs);
  // Moves the front id to the back and returns it. On an empty rotation it says so in the log and
  // keeps the current map.
  int GetNextMap();
  // One more wave completed; the next map of the rotation.
  void NextSession();
};
