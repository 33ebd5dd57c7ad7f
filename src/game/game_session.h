#pragma once
// The map rotation of a run of matches: which arena comes next.
#include <vector>

class GameSession {
 public:
  int currentMapID = 0;
  int sessionCount = 0;
  std::vector<int> availableMapIDs;

  // Appends the pool's ids (never emptying first), shuffles over the whole list, picks the first.
  void ResetSessionData(const std::vector<int>& poolIDs);
  int GetNextMap();
  void NextSession();
};
