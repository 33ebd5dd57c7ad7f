/*
 * Turns the game's saved values into ints and colon-joined texts in the running engine's
 * preference store, and back. Nothing is cached here: each call looks the store up afresh, so a
 * getter sees the latest write. Texts come in through Split, ParseInt and MakeDate, where a field
 * that fails gives way to a default, and go out joined again. Setters for coins, music and
 * language write first and raise their event after. Values and listeners are both found through
 * Engine::Current(), so they belong to the same engine.
 */
#include "progress/persisten_data.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/scene/scene.h"

namespace {

// Eight locked levels. The number of entries is also the number of levels SetLevelStar accepts for
// an adventure with nothing stored.
constexpr const char* kDefaultAdventure = "-1:-1:-1:-1:-1:-1:-1:-1";
constexpr CalendarDate kNoMissionDay{1970, 1, 1};

// No engine (a tool or test without one) means no store: reads give the defaults, writes are lost
// with a line in the log rather than a crash.
engine::Prefs* Store() {
  engine::Engine* e = engine::Engine::Current();
  return e ? &e->prefs() : nullptr;
}

int GetInt(const char* key, int def) {
  engine::Prefs* p = Store();
  return p ? p->GetInt(key, def) : def;
}
void SetInt(const std::string& key, int value) {
  if (engine::Prefs* p = Store())
    p->SetInt(key, value);
  else
    engine::Log::Warning("no preference store: \"" + key + "\" not saved");
}
std::string GetText(const std::string& key, const char* def) {
  engine::Prefs* p = Store();
  return p ? p->GetString(key, def) : std::string(def);
}
void SetText(const std::string& key, const std::string& value) {
  if (engine::Prefs* p = Store())
    p->SetString(key, value);
  else
    engine::Log::Warning("no preference store: \"" + key + "\" not saved");
}

}  // namespace

engine::PrefsBatch PersistenData::Batch() { return engine::PrefsBatch(Store()); }

namespace {

template <class T>
void Raise(engine::Event<T>& e, T value) {
  if (e.Count() > 0) e.Invoke(value);
}

// Keeps empty fields and always returns at least one: "" gives one empty string, "a::b" gives "a",
// "", "b". Callers rely on this, as a field's position carries its meaning.
std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    size_t end = text.find(':', start);
    if (end == std::string::npos) {
      out.push_back(text.substr(start));
      return out;
    }
    out.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

// Undoes Split as long as no part holds a ':' itself. An empty list and a list of one empty string
// both come out as "".
std::string Join(const std::vector<std::string>& parts) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += ':';
    out += parts[i];
  }
  return out;
}

// The whole field must be a decimal integer in range ("3", "-1"); anything else is no number.
std::optional<int> ParseInt(std::string_view s) {
  int v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The error code catches text with no number and values too big for an int; the end test catches
  // leftovers such as the "x" in "3x".
  if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
  return v;
}

// y, m and d are positions in f, not values, because the two stored dates differ in order: the
// reward date is read with 0, 1, 2 and the mission date with 2, 1, 0. The size test must come
// before the indexing, as a damaged text may have too few fields.
std::optional<CalendarDate> MakeDate(const std::vector<std::string>& f, size_t y, size_t m, size_t d) {
  if (f.size() <= std::max({y, m, d})) return std::nullopt;
  auto year = ParseInt(f[y]), month = ParseInt(f[m]), day = ParseInt(f[d]);
  if (!year || !month || !day || *month < 1 || *month > 12 || *day < 1 || *day > 31) return std::nullopt;
  return CalendarDate{*year, *month, *day};
}

}  // namespace

int SaturatingAdd(int a, int b) {
  int sum = 0;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  // A sum can only overflow when both numbers have the same sign, so the sign of b tells which
  // limit was passed: 2147483600 + 100 gives 2147483647.
  return b > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
}

namespace {
// The listeners belong to the engine whose store changes: another engine's screens never hear it.
struct StoreEvents {
  engine::Event<int> coin, language;
  engine::Event<bool> music;
};

StoreEvents& Events() {
  if (engine::Engine* e = engine::Engine::Current()) return e->scene().Registry<StoreEvents>();
  // One set of events shared by all calls made while no engine runs; static, so the returned
  // reference stays valid.
  static StoreEvents outsideAnEngine;
  return outsideAnEngine;
}
}  // namespace

engine::Event<int>& PersistenData::OnCoinChange() { return Events().coin; }
engine::Event<int>& PersistenData::OnLanguageChange() { return Events().language; }
engine::Event<bool>& PersistenData::OnMusicChange() { return Events().music; }

int PersistenData::Coin() { return GetInt("UserCoin", 0); }
void PersistenData::SetCoin(int value) {
  // Stored before the event is raised, so a listener that calls Coin() reads the new balance.
  SetInt("UserCoin", value);
  Raise(OnCoinChange(), value);
}
void PersistenData::AddCoin(int amount) { SetCoin(SaturatingAdd(Coin(), amount)); }
bool PersistenData::Sound() { return GetInt("Sound", 1) == 1; }
void PersistenData::SetSound(bool on) { SetInt("Sound", on ? 1 : 0); }
bool PersistenData::Music() { return GetInt("Music", 1) == 1; }
void PersistenData::SetMusic(bool on) {
  SetInt("Music", on ? 1 : 0);
  Raise(OnMusicChange(), on);
}
int PersistenData::Language() { return GetInt("Language", 0); }
void PersistenData::SetLanguage(int value) {
  SetInt("Language", value);
  Raise(OnLanguageChange(), value);
}
// The three power-up counts start at 3 only while their key is absent; a count used down to 0 is
// stored as 0 and stays there.
int PersistenData::HealPowerUps() { return GetInt("HealPowerUps", 3); }
void PersistenData::SetHealPowerUps(int value) { SetInt("HealPowerUps", value); }
int PersistenData::ImmoPowerUps() { return GetInt("ImmoPowerUps", 3); }
void PersistenData::SetImmoPowerUps(int value) { SetInt("ImmoPowerUps", value); }
int PersistenData::FreezePowerUps() { return GetInt("FreezePowerUps", 3); }
void PersistenData::SetFreezePowerUps(int value) { SetInt("FreezePowerUps", value); }

// The date and the index share one text but are checked apart: "2024:13:6:2" has no valid month,
// so the date falls back to 1990 while DailyRewardProgress still reads 2.
CalendarDate PersistenData::DailyRewardDay() {
  auto d = MakeDate(Split(GetText("DailyRewardDay", "1990:1:1:0")), 0, 1, 2);
  return d ? *d : CalendarDate{1990, 1, 1};
}
// -1 means nothing collected yet. The reward screen offers this value plus 1, so a new player
// starts at step 0.
int PersistenData::DailyRewardProgress() {
  auto f = Split(GetText("DailyRewardDay", "1990:1:1:-1"));
  auto v = f.size() > 3 ? ParseInt(f[3]) : std::nullopt;
  return v ? *v : -1;
}
// Date and index go out in one write, so they cannot come apart. Step 2 taken on 6 May 2024 is
// stored as "2024:5:6:2", and no further reward is offered until Today() is later than that date.
void PersistenData::SaveRewardProgress(int saveProg) {
  CalendarDate t = Today();
  std::string text = std::to_string(t.year) + ":" + std::to_string(t.month) + ":" + std::to_string(t.day) + ":" +
                     std::to_string(saveProg);
  SetText("DailyRewardDay", text);
  engine::Log::Info(text);
}

CalendarDate PersistenData::MissionDay() {
  // Stored day first, hence the reversed positions: "6:5:2024" is 6 May 2024.
  auto d = MakeDate(Split(GetText("MissionDay", "1:1:1970")), 2, 1, 0);
  return d ? *d : kNoMissionDay;
}
void PersistenData::SetMissionDay(const CalendarDate& date) {
  SetText("MissionDay", std::to_string(date.day) + ":" + std::to_string(date.month) + ":" + std::to_string(date.year));
}

CalendarDate PersistenData::Today() {
  engine::Engine* e = engine::Engine::Current();
  const engine::LocalDate d = e ? e->clock().Today() : engine::SystemClock().Today();
  return {d.year, d.month, d.day};
}
// The date is copied into the new clock, so the pointer need only last for the call. Without an
// engine there is no clock to replace and nothing happens.
void PersistenData::SetTodayForTests(const CalendarDate* date) {
  engine::Engine* e = engine::Engine::Current();
  if (!e) return;
  if (date)
    e->SetClock(std::make_unique<engine::FixedClock>(engine::LocalDate{date->year, date->month, date->day}));
  else
    e->SetClock(std::make_unique<engine::SystemClock>());
}

std::vector<std::string> PersistenData::UnlockedItemData() { return Split(GetText("UnlockedItemData", "")); }
void PersistenData::SetUnlockedItemData(const std::vector<std::string>& items) {
  SetText("UnlockedItemData", Join(items));
}
// Compares whole entries, so owning "Weapon12" does not count as owning "Weapon1".
bool PersistenData::checkHasItem(const std::string& value) {
  for (const std::string& item : UnlockedItemData())
    if (item == value) return true;
  return false;
}
void PersistenData::addNewPurchaseData(const std::string& value) {
  if (checkHasItem(value)) return;
  std::vector<std::string> items = UnlockedItemData();
  // On an empty store the list already holds one empty entry, so a first purchase of "Weapon3" is
  // stored as ":Weapon3".
  items.push_back(value);
  SetUnlockedItemData(items);
}

int PersistenData::UsingWeapon() { return GetInt("UsingWeapon", -1); }
void PersistenData::SetUsingWeapon(int id) { SetInt("UsingWeapon", id); }
// An id that is not owned is ignored without a message, and the weapon chosen before stays in use.
void PersistenData::UseWeapon(int weaponID) {
  if (weaponID == -1 || checkHasItem("Weapon" + std::to_string(weaponID))) SetUsingWeapon(weaponID);
}
void PersistenData::StopUseWeapon() { SetUsingWeapon(-1); }

std::string PersistenData::getKeyAdventure(int id) { return "Adventure" + std::to_string(id); }

std::vector<int> PersistenData::GetAdventureStars(int adventureID) {
  std::string text = GetText(getKeyAdventure(adventureID), kDefaultAdventure);
  // We never write an empty text; one seen here is damage, and the level count is unknown.
  if (text.empty()) text = kDefaultAdventure;
  std::vector<int> values;
  for (const std::string& f : Split(text)) {
    auto v = ParseInt(f);
    // A bad field becomes -1 rather than being dropped, since the index is the level id: "2:x:0"
    // gives 2, -1, 0, and level 2 keeps its own value.
    values.push_back(v ? *v : -1);
  }
  return values;
}

int PersistenData::GetAdventureStarCount(int adventureID) {
  // Wide and capped: a damaged store's huge entries must not wrap the count round to a few stars.
  long long sum = 0;
  // Locked levels are skipped, or each -1 would take a star away: 3, 2, 0, -1 counts 5.
  for (int v : GetAdventureStars(adventureID))
    if (v > 0) sum = std::min<long long>(sum + v, std::numeric_limits<int>::max());
  return static_cast<int>(sum);
}

void PersistenData::SetLevelStar(int adventureID, int levelID, int newStar) {
  std::vector<int> values = GetAdventureStars(adventureID);
  if (levelID < 0 || levelID >= static_cast<int>(values.size())) {
    engine::Log::Warning("SetLevelStar: adventure " + std::to_string(adventureID) + " has no level " +
                         std::to_string(levelID));
    return;
  }
  // Keeps the best result: 1 star after 3 leaves 3, while 0 opens a level at -1.
  if (values[levelID] < newStar) values[levelID] = newStar;
  std::vector<std::string> parts;
  for (int v : values) parts.push_back(std::to_string(v));
  // The whole list is written back, so a field that did not parse is stored as -1 from here on.
  SetText(getKeyAdventure(adventureID), Join(parts));
}
