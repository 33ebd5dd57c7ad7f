#include "progress/daily_mission_controller.h"

void DailyMissionController::AddMissionProgress(MissionType type, float amount) {
  auto i = static_cast<size_t>(type);
  if (i < reported.size()) reported[i] += amount;
}

void DailyMissionController::CheckMissions() {}
