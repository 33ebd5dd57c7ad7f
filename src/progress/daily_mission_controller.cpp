#include "progress/daily_mission_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/ui/tween.h"
#include "game/game.h"
#include "language/game_languguage.h"
#include "language/pack_format.h"
#include "progress/daily_data.h"

namespace {

// The roll draws from a source of its own, seeded from the run's seed and the day: rolling the day's
// missions leaves the match that follows as the seed makes it, and a player who always plays with
// the same seed still meets other missions each day.
constexpr uint64_t kRollSalt = 0xda11'7a5c;

uint64_t RollSeed(uint64_t runSeed, const CalendarDate& day) {
  const auto date = static_cast<uint64_t>(day.year) * 10000 + static_cast<uint64_t>(day.month) * 100 +
                    static_cast<uint64_t>(day.day);
  return runSeed ^ kRollSalt ^ (date * 0x9e37'79b9'7f4a'7c15ULL);
}

engine::Prefs* Store() {
  engine::Engine* e = engine::Engine::Current();
  return e ? &e->prefs() : nullptr;
}
int GetInt(const std::string& key, int def) {
  engine::Prefs* p = Store();
  return p ? p->GetInt(key, def) : def;
}
float GetFloat(const std::string& key, float def) {
  engine::Prefs* p = Store();
  return p ? p->GetFloat(key, def) : def;
}
void SetInt(const std::string& key, int value) {
  if (engine::Prefs* p = Store()) p->SetInt(key, value);
}
void SetFloat(const std::string& key, float value) {
  if (engine::Prefs* p = Store()) p->SetFloat(key, value);
}

bool KnownType(int t) { return t >= 0 && t < DailyData::kMissionTypes; }

}  // namespace

Mission::Mission(int order, MissionType t, engine::Random& random) : missionOrder(order), type(t) {
  SetCurrentProgress(0);
  SetIntType(static_cast<int>(t));
  const int i = static_cast<int>(t);
  const MissionKind k = KnownType(i) ? DailyData::Current().kinds[i] : MissionKind{};
  SetAmount(static_cast<float>(random.Range(k.from, k.to)) * k.step);
  SetCollected(false);
}

Mission::Mission(int order) : missionOrder(order), type(static_cast<MissionType>(IntType())) {}

int Mission::IntType() const { return GetInt(PrefKeyType(), 0); }
void Mission::SetIntType(int value) { SetInt(PrefKeyType(), value); }
float Mission::Amount() const { return GetFloat(PrefKeyAmount(), 0); }
void Mission::SetAmount(float value) { SetFloat(PrefKeyAmount(), value); }
float Mission::CurrentProgress() const { return GetFloat(PrefKeyProgress(), 0); }
void Mission::SetCurrentProgress(float value) { SetFloat(PrefKeyProgress(), value); }
bool Mission::Collected() const { return GetInt(PrefKeyCollect(), 0) == 1; }
void Mission::SetCollected(bool value) {
  if (!value)
    SetInt(PrefKeyCollect(), 0);
  else if (IsDone())
    SetInt(PrefKeyCollect(), 1);
}

std::string Mission::Description() const {
  const int t = static_cast<int>(type);
  Game* game = Game::instance;
  if (!KnownType(t) || !game || !game->language) return {};
  const std::string format = game->language->UsingPack()["mission" + std::to_string(t)];
  const float amount = Amount();
  const std::string value = type == MissionType::Run ? std::to_string(std::lround(amount)) : FormatNumber(amount);
  return FormatPack(format, {value});
}

int Mission::Reward() const {
  const int t = static_cast<int>(type);
  if (!KnownType(t)) return 0;
  const float prize = Amount() * DailyData::Current().kinds[t].prize;  // a float product, as stored
  const float coins = std::nearbyint(prize);  // the default rounding: halves to the even neighbour
  return std::isfinite(coins) && std::fabs(coins) < 2e9f ? static_cast<int>(coins) : 0;
}

void DailyMissionController::OnStart() {
  if (!rolled_) DailyRoll();
}

void DailyMissionController::DailyRoll() {
  rolled_ = true;
  if (slotCount < 0) slotCount = DailyData::Current().missionSlots;
  slotCount = std::min(slotCount, DailyData::kMissionTypes);
  todayMissions.clear();
  const CalendarDate today = PersistenData::Today();
  if (today > MissionDay()) {
    SetMissionDay(today);
    engine::Engine* e = engine::Engine::Current();
    engine::Random random(RollSeed(e ? e->config().seed : 1, today));
    std::vector<MissionType> left;
    for (int t = 0; t < DailyData::kMissionTypes; ++t) left.push_back(static_cast<MissionType>(t));
    for (int i = 0; i < slotCount; ++i) {
      const int r = random.Range(0, static_cast<int>(left.size()));
      const MissionType t = left[r];
      left.erase(left.begin() + r);
      todayMissions.emplace_back(i, t, random);
    }
  } else {
    for (int i = 0; i < slotCount; ++i) todayMissions.emplace_back(i);
  }
}

void DailyMissionController::AddMissionProgress(MissionType type, float amount) {
  // A physics value gone wrong must not wipe the day's progress: NaN would stay for good.
  if (!std::isfinite(amount)) return;
  const auto i = static_cast<size_t>(type);
  if (i < reported.size()) reported[i] += amount;
  for (Mission& m : todayMissions)
    if (m.type == type && !m.IsDone()) {
      m.SetCurrentProgress(m.CurrentProgress() + amount);
      return;
    }
}

bool DailyMissionController::CollectPrize(int id) {
  if (id < 0 || id >= static_cast<int>(todayMissions.size())) return false;
  Mission& m = todayMissions[id];
  // Its button is live only for a finished mission; a call for one not done pays nothing, or it would
  // pay again and again, as Collected is not stored before the mission is done.
  if (m.Collected() || !m.IsDone()) return false;
  PersistenData::AddCoin(m.Reward());
  m.SetCollected(true);
  CheckMissions();
  return true;
}

void DailyMissionController::CheckMissions() {
  if (todayMissions.empty()) return;
  const Mission* waiting = nullptr;
  for (const Mission& m : todayMissions)
    if (m.IsDone() && !m.Collected()) {
      waiting = &m;
      break;
    }
  if (waiting) engine::Log::Info(waiting->Description());
  if (tweener) tweener->gameObject()->SetActive(waiting != nullptr);
}
