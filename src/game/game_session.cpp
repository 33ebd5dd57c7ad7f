#include "game/game_session.h"

#include <utility>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"

namespace {
engine::Random& Rng() {
  static engine::Random fallback;  // only when no engine runs
  engine::Engine* e = engine::Engine::Current();
  return e ? e->random() : fallback;
}
}  // namespace

void GameSession::ResetSessionData(const std::vector<int>& poolIDs) {
  availableMapIDs.insert(availableMapIDs.end(), poolIDs.begin(), poolIDs.end());
  const int n = static_cast<int>(availableMapIDs.size());
  if (n >= 2) {
    // j runs over the whole list each time, not 0..i: that is the order players have always had.
    for (int i = n - 1; i >= 1; --i) {
      int j = Rng().Range(0, n);
      std::swap(availableMapIDs[j], availableMapIDs[i]);
    }
  }
  currentMapID = GetNextMap();
  sessionCount = 0;
}

int GameSession::GetNextMap() {
  if (availableMapIDs.empty()) {
    engine::Log::Error("GameSession: the map rotation is empty; the map stays " + std::to_string(currentMapID));
    return currentMapID;
  }
  int v = availableMapIDs.front();
  availableMapIDs.erase(availableMapIDs.begin());
  availableMapIDs.push_back(v);
  return v;
}

void GameSession::NextSession() {
  sessionCount += 1;
  currentMapID = GetNextMap();
}
