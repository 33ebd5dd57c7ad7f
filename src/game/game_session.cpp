#include "game/game_session.h"

void GameSession::ResetSessionData(const std::vector<int>&) {}
int GameSession::GetNextMap() { return 0; }
void GameSession::NextSession() {}
