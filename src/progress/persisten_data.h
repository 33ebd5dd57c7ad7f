#pragma once
// Everything the game remembers between runs, over the engine's preference store, under fixed keys.
// Static: no instances. Reads take each key's documented default; every write goes to the store at
// once. A stored text that does not parse (a hand-edited or damaged store) reads as that value's
// default, and the rest of the text is still used.
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/prefs/prefs.h"

struct CalendarDate {
  int year = 1990, month = 1, day = 1;
  auto operator<=>(const CalendarDate&) const = default;
};

// a + b, held at the int limits instead of wrapping: for every stored counter that grows.
int SaturatingAdd(int a, int b);

class PersistenData {
 public:
  // Raised after the store write, also when the value did not change, and only with subscribers. Each
  // engine has its own (the running engine's are returned).
  static engine::Event<int>& OnCoinChange();
  static engine::Event<int>& OnLanguageChange();
  static engine::Event<bool>& OnMusicChange();

  // Writes that belong together (a price paid and what it bought) as one for the store: all of them
  // or none survive the game being killed. Hold it for the length of the writes.
  static engine::PrefsBatch Batch();

  static int Coin();
  static void SetCoin(int value);
  // Adds to the balance (or takes away, with a negative amount), stopping at the int limits rather
  // than wrapping round: a rich player's win must not leave a negative balance.
  static void AddCoin(int amount);
  static bool Sound();
  static void SetSound(bool on);
  static bool Music();
  static void SetMusic(bool on);
  static int Language();
  static void SetLanguage(int value);
  static int HealPowerUps();
  static void SetHealPowerUps(int value);
  static int ImmoPowerUps();
  static void SetImmoPowerUps(int value);
  static int FreezePowerUps();
  static void SetFreezePowerUps(int value);

  // "DailyRewardDay" is "year:month:day:index"; absent, the date is 1 January 1990 and the index -1.
  static CalendarDate DailyRewardDay();
  static int DailyRewardProgress();
  static void SaveRewardProgress(int saveProg);
  // "MissionDay" is "day:month:year"; absent, 1 January 1970.
  static CalendarDate MissionDay();
  static void SetMissionDay(const CalendarDate& date);
  // Today's local calendar date, from the running engine's clock. Tests pin it with a date (the
  // engine's clock becomes that day), and give it back the device's calendar with nullptr.
  static CalendarDate Today();
  static void SetTodayForTests(const CalendarDate* date);

  // Owned item ids joined with ":". An empty store reads as one empty entry, which no id matches.
  static std::vector<std::string> UnlockedItemData();
  static void SetUnlockedItemData(const std::vector<std::string>& items);
  static bool checkHasItem(const std::string& value);
  static void addNewPurchaseData(const std::string& value);

  static int UsingWeapon();
  static void SetUsingWeapon(int id);
  // -1 always stores; another id only when "Weapon"+id is owned.
  static void UseWeapon(int weaponID);
  static void StopUseWeapon();

  // One value per level: -1 locked, 0 open, 1..3 best stars. An entry that is not a number reads -1.
  static std::string getKeyAdventure(int id);
  static std::vector<int> GetAdventureStars(int adventureID);
  static int GetAdventureStarCount(int adventureID);
  // Raises one level's value, never lowers it; a level past the stored entries changes nothing.
  static void SetLevelStar(int adventureID, int levelID, int newStar);
};
