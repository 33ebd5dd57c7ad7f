#include "progress/daily_mission_controller.h"

void DailyMissionController::AddMissionProgress(MissionType type, float amount) {
  reported[static_cast<int>(type)] += amount;
}
void DailyMissionController::CheckMissions() {}
