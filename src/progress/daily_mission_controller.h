#pragma once
// Daily missions, fed by gameplay events. The missions themselves come later; for now it takes the
// progress reports and keeps a tally per type.
#include <array>

#include "engine/scene/component.h"
#include "progress/persisten_data.h"

enum class MissionType { Kill = 0, Shoot = 1, ClearWave = 2, DealDamage = 3, Run = 4, PickUpWeapon = 5, Headshot = 6 };

class DailyMissionController : public engine::Component {
 public:
  std::array<float, 7> reported{};  // progress reported this run, by type

  // A type outside the enum is ignored.
  void AddMissionProgress(MissionType type, float amount);
  void CheckMissions();

  // The day of the last roll, "MissionDay" in the store.
  static CalendarDate MissionDay() { return PersistenData::MissionDay(); }
  static void SetMissionDay(const CalendarDate& date) { PersistenData::SetMissionDay(date); }
};
