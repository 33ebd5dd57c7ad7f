#pragma once
// The daily missions. Once a local day (at the first start of that day) a few missions are rolled,
// each of a kind of its own, with a random target and a prize that grows with it; gameplay reports
// progress as it happens; a finished mission's prize is collected once. Every value of a mission lives
// in the store under its slot's keys, so progress survives restarts within the day.
#include <array>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"
#include "progress/persisten_data.h"

namespace engine {
class TweenAlpha;
}

enum class MissionType { Kill = 0, Shoot = 1, ClearWave = 2, DealDamage = 3, Run = 4, PickUpWeapon = 5, Headshot = 6 };

// One mission slot. Only its slot and type are held here; the rest is read from and written to the
// store on every access.
class Mission {
 public:
  // Rolls a new mission of `type` into slot `missionOrder`, its target drawn from `random` by the
  // kind's rule: stores progress 0, the type, the target and collected 0, in that order.
  Mission(int missionOrder, MissionType type, engine::Random& random);
  // Loads slot `missionOrder` as stored.
  explicit Mission(int missionOrder);

  int missionOrder = 0;
  MissionType type = MissionType::Kill;

  std::string PrefKeyType() const { return "DailyMissionType" + std::to_string(missionOrder); }
  std::string PrefKeyAmount() const { return "DailyMissionAmount" + std::to_string(missionOrder); }
  std::string PrefKeyProgress() const { return "DailyMissionProgress" + std::to_string(missionOrder); }
  std::string PrefKeyCollect() const { return "DailyMissionCollect" + std::to_string(missionOrder); }

  int IntType() const;
  void SetIntType(int value);
  float Amount() const;
  void SetAmount(float value);
  float CurrentProgress() const;
  void SetCurrentProgress(float value);
  bool Collected() const;
  // false stores 0; true stores 1 only once the mission is done, and nothing otherwise.
  void SetCollected(bool value);
  bool IsDone() const { return Amount() <= CurrentProgress(); }

  // The pack text "mission"+type filled with the target (Run's rounded to a whole number); empty for
  // a type the game does not know.
  std::string Description() const;
  // Amount × the kind's prize factor, as 32-bit floats, rounded to the nearest coin (halves to even).
  int Reward() const;
};

class DailyMissionController : public engine::Component {
 public:
  std::vector<Mission> todayMissions;
  // The badge on the menu that tells of a prize to collect: its object is shown and hidden.
  engine::Ref<engine::TweenAlpha> tweener;
  // Slots a day has; from the mission data unless set before the roll.
  int slotCount = -1;
  // Every report of this run by type, also of kinds not rolled today: what the gameplay said, for a
  // look at the reporters apart from the day's draw.
  std::array<float, 7> reported{};

  // A type outside the enum, or of no slot today, or of a finished slot, is ignored. Progress is not
  // capped: the last report may carry it past the target.
  void AddMissionProgress(MissionType type, float amount);
  // Pays slot `id`'s prize once: false (and nothing paid) when it is already collected or no slot.
  bool CollectPrize(int id);
  // Shows the badge while a finished mission waits to be collected, hides it otherwise.
  void CheckMissions();
  // The day test and the roll, done once before the first frame (and by tests).
  void DailyRoll();

  // The day of the last roll, "MissionDay" in the store.
  static CalendarDate MissionDay() { return PersistenData::MissionDay(); }
  static void SetMissionDay(const CalendarDate& date) { PersistenData::SetMissionDay(date); }

  void OnStart() override;

 private:
  bool rolled_ = false;
};
