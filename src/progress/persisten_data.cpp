#include "progress/persisten_data.h"

engine::Event<int>& PersistenData::OnCoinChange() { static engine::Event<int> e; return e; }
engine::Event<int>& PersistenData::OnLanguageChange() { static engine::Event<int> e; return e; }
engine::Event<bool>& PersistenData::OnMusicChange() { static engine::Event<bool> e; return e; }
int PersistenData::Coin() { return 0; }
void PersistenData::SetCoin(int) {}
bool PersistenData::Sound() { return true; }
void PersistenData::SetSound(bool) {}
bool PersistenData::Music() { return true; }
void PersistenData::SetMusic(bool) {}
int PersistenData::Language() { return 0; }
void PersistenData::SetLanguage(int) {}
int PersistenData::HealPowerUps() { return 3; }
void PersistenData::SetHealPowerUps(int) {}
int PersistenData::ImmoPowerUps() { return 3; }
void PersistenData::SetImmoPowerUps(int) {}
int PersistenData::FreezePowerUps() { return 3; }
void PersistenData::SetFreezePowerUps(int) {}
CalendarDate PersistenData::DailyRewardDay() { return {}; }
int PersistenData::DailyRewardProgress() { return -1; }
void PersistenData::SaveRewardProgress(int) {}
CalendarDate PersistenData::Today() { return {}; }
void PersistenData::SetTodayForTests(const CalendarDate*) {}
std::vector<std::string> PersistenData::UnlockedItemData() { return {""}; }
void PersistenData::SetUnlockedItemData(const std::vector<std::string>&) {}
bool PersistenData::checkHasItem(const std::string&) { return false; }
void PersistenData::addNewPurchaseData(const std::string&) {}
int PersistenData::UsingWeapon() { return -1; }
void PersistenData::SetUsingWeapon(int) {}
void PersistenData::UseWeapon(int) {}
void PersistenData::StopUseWeapon() {}
std::string PersistenData::getKeyAdventure(int id) { return "Adventure" + std::to_string(id); }
std::vector<int> PersistenData::GetAdventureStars(int) { return std::vector<int>(8, -1); }
int PersistenData::GetAdventureStarCount(int) { return 0; }
void PersistenData::SetLevelStar(int, int, int) {}
