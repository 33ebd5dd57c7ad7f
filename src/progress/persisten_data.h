#pragma once
// Everything the game remembers between runs, over the engine's preference store, under fixed keys.
// Static: no instances. Reads take each key's documented default.
#include <string>
#include <vector>

#include "engine/core/event.h"

struct CalendarDate {
  int year = 1990, month = 1, day = 1;
  auto operator<=>(const CalendarDate&) const = default;
};

class PersistenData {
 public:
  static engine::Event<int>& OnCoinChange();
  static engine::Event<int>& OnLanguageChange();
  static engine::Event<bool>& OnMusicChange();

  static int Coin();
  static void SetCoin(int value);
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

  static CalendarDate DailyRewardDay();
  static int DailyRewardProgress();
  static void SaveRewardProgress(int saveProg);
  // Today's local calendar date (tests may pin it).
  static CalendarDate Today();
  static void SetTodayForTests(const CalendarDate* date);

  static std::vector<std::string> UnlockedItemData();
  static void SetUnlockedItemData(const std::vector<std::string>& items);
  static bool checkHasItem(const std::string& value);
  static void addNewPurchaseData(const std::string& value);

  static int UsingWeapon();
  static void SetUsingWeapon(int id);
  static void UseWeapon(int weaponID);
  static void StopUseWeapon();

  static std::string getKeyAdventure(int id);
  static std::vector<int> GetAdventureStars(int adventureID);
  static int GetAdventureStarCount(int adventureID);
  static void SetLevelStar(int adventureID, int levelID, int newStar);
};
