// The store's keys: defaults of a fresh installation, the stored formats (also read back from a real
// SQLite file), the change notifications, and stored texts we never wrote.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "combat/weapon.h"
#include "engine/prefs/prefs_test_util.h"
#include "engine/prefs/sqlite_prefs.h"
#include "progress/storage.h"
#include "store_fixture.h"
#include "support/log_lines.h"

namespace {

namespace fs = std::filesystem;
using Ints = std::vector<int>;
using Texts = std::vector<std::string>;

// Checks PersistenData, WeaponRecord and PowerUp from both sides of the store: a setter is
// followed by a look at the raw value in the prefs, or a raw value is planted and read through the
// getter. Dates are fixed through SetTodayForTests wherever reward progress is saved, so the
// stored text is known in advance. Subscribers that record what they are told show when changes
// are announced. The last test leaves the fixture's store aside: one engine writes to a SQLite
// file and is destroyed, the rows are read by SQL, and a second engine reads the same file.
PowerUp Of(PowerUpType type) {
  PowerUp p;
  p.type = type;
  return p;
}

TEST_F(StoreTest, FreshStoreReadsTheDefaultsAndWritesNothing) {
  EXPECT_EQ(PersistenData::Coin(), 0);
  EXPECT_TRUE(PersistenData::Sound());
  EXPECT_TRUE(PersistenData::Music());
  EXPECT_EQ(PersistenData::Language(), 0);
  EXPECT_EQ(PersistenData::HealPowerUps(), 3);
  EXPECT_EQ(PersistenData::ImmoPowerUps(), 3);
  EXPECT_EQ(PersistenData::FreezePowerUps(), 3);
  EXPECT_EQ(PersistenData::UsingWeapon(), -1);
  // Not an empty list but one empty entry, which is what splitting an empty text at ':' gives. It
  // is also why stored purchases begin with a colon.
  EXPECT_EQ(PersistenData::UnlockedItemData(), Texts{""});
  EXPECT_FALSE(PersistenData::checkHasItem("Weapon0"));
  EXPECT_EQ(PersistenData::DailyRewardProgress(), -1);
  EXPECT_EQ(PersistenData::DailyRewardDay(), (CalendarDate{1990, 1, 1}));
  EXPECT_EQ(PersistenData::MissionDay(), (CalendarDate{1970, 1, 1}));
  // Eight levels, each at -1 until something is stored for it. These -1 entries add nothing to the
  // star count below, which is 0 and not -8.
  EXPECT_EQ(PersistenData::GetAdventureStars(0), Ints(8, -1));
  EXPECT_EQ(PersistenData::GetAdventureStarCount(3), 0);
  EXPECT_EQ(WeaponRecord{}.Level(), 0);
  EXPECT_EQ(Of(PowerUpType::Freeze).Amount(), 0);
  for (const char* key : {"UserCoin", "Sound", "Music", "Language", "UsingWeapon", "UnlockedItemData", "DailyRewardDay",
                          "MissionDay", "Adventure0", "Weapon0"})
    EXPECT_FALSE(prefs().HasKey(key)) << key;
}

TEST_F(StoreTest, PurchasesAppendAfterTheLeadingEmptyEntryOnce) {
  PersistenData::addNewPurchaseData("Weapon3");
  // The entries "" and "Weapon3" joined by ':' give ":Weapon3". The fallback "?" can never be the
  // expected text, so a key that was not written fails instead of passing by its default.
  EXPECT_EQ(prefs().GetString("UnlockedItemData", "?"), ":Weapon3");
  PersistenData::addNewPurchaseData("Weapon5");
  // Buying an owned item again neither doubles it nor moves it behind "Weapon5".
  PersistenData::addNewPurchaseData("Weapon3");
  EXPECT_EQ(prefs().GetString("UnlockedItemData", "?"), ":Weapon3:Weapon5");
  EXPECT_EQ(PersistenData::UnlockedItemData(), (Texts{"", "Weapon3", "Weapon5"}));
  EXPECT_TRUE(PersistenData::checkHasItem("Weapon5"));
  // Exact, case-sensitive matches only.
  EXPECT_FALSE(PersistenData::checkHasItem("weapon5"));
  // "Weapon" is the beginning of both stored names, so a search within the text would wrongly find
  // it.
  EXPECT_FALSE(PersistenData::checkHasItem("Weapon"));
}

TEST_F(StoreTest, UseWeaponStoresOnlyOwnedWeaponsOrNone) {
  PersistenData::addNewPurchaseData("Weapon3");
  struct Step {
    int use;
    int expected;
  };
  // The steps share one store, so their order matters: 7 is not owned and leaves 3 in place, -1
  // clears the choice, and 7 is then refused again and leaves -1.
  for (Step s : std::vector<Step>{{3, 3}, {7, 3}, {-1, -1}, {7, -1}, {3, 3}}) {
    PersistenData::UseWeapon(s.use);
    EXPECT_EQ(PersistenData::UsingWeapon(), s.expected) << "after UseWeapon(" << s.use << ")";
  }
  PersistenData::StopUseWeapon();
  // The fallback 99 shows that -1 is really written and the key not just removed, which the
  // getter's own default of -1 would hide.
  EXPECT_EQ(prefs().GetInt("UsingWeapon", 99), -1);
}

TEST_F(StoreTest, LevelStarsOnlyRiseAndKeepTheNumberOfLevels) {
  PersistenData::SetLevelStar(0, 2, 1);
  // The first star writes out all eight levels, with the untouched ones at -1.
  EXPECT_EQ(prefs().GetString("Adventure0", "?"), "-1:-1:1:-1:-1:-1:-1:-1");
  PersistenData::SetLevelStar(0, 2, 0);
  EXPECT_EQ(PersistenData::GetAdventureStars(0), (Ints{-1, -1, 1, -1, -1, -1, -1, -1}));
  EXPECT_EQ(PersistenData::GetAdventureStarCount(0), 1);
  PersistenData::SetLevelStar(0, 3, 0);   // unlocking the next level
  PersistenData::SetLevelStar(0, 3, -1);  // cannot lock it again
  PersistenData::SetLevelStar(0, 2, 3);
  EXPECT_EQ(prefs().GetString("Adventure0", "?"), "-1:-1:3:0:-1:-1:-1:-1");
  // Only levels with stars count: adding up the six -1 entries as well would give -3 instead of 3.
  EXPECT_EQ(PersistenData::GetAdventureStarCount(0), 3);
  // Only the adventure named in the call is written.
  EXPECT_FALSE(prefs().HasKey("Adventure1"));

  // A stored adventure of another length keeps it; a level past its end changes nothing.
  prefs().SetString("Adventure2", "2:0:-1");
  PersistenData::SetLevelStar(2, 1, 2);
  // The text has levels 0 to 2, so 3 is the first one past its end; 8 is past a default adventure
  // too, and -1 lies before the start.
  for (int bad : {3, 8, -1}) PersistenData::SetLevelStar(2, bad, 3);
  EXPECT_EQ(prefs().GetString("Adventure2", "?"), "2:2:-1");
  // A level out of range is passed over quietly, without an error in the log.
  EXPECT_EQ(ErrorLines(), 0);
}

TEST_F(StoreTest, SwitchesAreOnOnlyForOne) {
  struct Case {
    int stored;
    bool on;
  };
  // 2 and -1 are there to tell a test for exactly 1 from a test for not zero.
  for (Case c : std::vector<Case>{{1, true}, {0, false}, {2, false}, {-1, false}}) {
    prefs().SetInt("Sound", c.stored);
    prefs().SetInt("Music", c.stored);
    EXPECT_EQ(PersistenData::Sound(), c.on) << c.stored;
    EXPECT_EQ(PersistenData::Music(), c.on) << c.stored;
  }
  PersistenData::SetSound(true);
  PersistenData::SetMusic(false);
  // The fallback 9 is neither on nor off, so the value must have been stored.
  EXPECT_EQ(prefs().GetInt("Sound", 9), 1);
  EXPECT_EQ(prefs().GetInt("Music", 9), 0);
}

TEST_F(StoreTest, WeaponLevelStaysWithinZeroToNine) {
  WeaponRecord w;
  // The id makes the key, here "Weapon4". It has the same form as the item names in the purchase
  // list, but holds a level under a key of its own.
  w.id = 4;
  struct Case {
    int written, stored;
  };
  for (Case c : std::vector<Case>{{12, 9}, {-1, 0}, {5, 5}, {9, 9}}) {
    w.SetLevel(c.written);
    // The raw value shows that the limit is applied on writing: 12 is stored as 9 and -1 as 0.
    EXPECT_EQ(prefs().GetInt("Weapon4", 99), c.stored) << c.written;
    EXPECT_EQ(w.Level(), c.stored);
  }
  prefs().SetInt("Weapon4", 50);  // not written by us
  // The limit is applied on reading as well, so a planted 50 reads as 9.
  EXPECT_EQ(w.Level(), 9);
}

TEST_F(StoreTest, AddedCoinsStopAtTheIntLimitsInsteadOfWrapping) {
  constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
  struct Case {
    int stored, added, want;
  };
  // 2147483600 + 130 is 83 past the largest int, so it stops there; kMin + 5 - 10 would be 5 below
  // the smallest. kMin + kMax is -1 and touches no limit, although both values are extreme. -50 +
  // 30 shows that a balance below zero is added to as it is and not lifted to 0.
  for (const Case& c : {Case{100, 30, 130}, Case{2147483600, 130, kMax}, Case{kMax, 1, kMax}, Case{kMax, kMax, kMax},
                        Case{-50, 30, -20}, Case{kMin + 5, -10, kMin}, Case{kMin, kMax, -1}}) {
    SCOPED_TRACE(std::to_string(c.stored) + " + " + std::to_string(c.added));
    PersistenData::SetCoin(c.stored);
    PersistenData::AddCoin(c.added);
    EXPECT_EQ(prefs().GetInt("UserCoin", 0), c.want);
  }
}

TEST_F(StoreTest, ShopCountersAreNotTheMatchStocks) {
  PowerUp heal = Of(PowerUpType::Heal), immortal = Of(PowerUpType::Immortal), freeze = Of(PowerUpType::Freeze);
  // The shop counter has the key "PowerUpHeal" and the stock for a match has "HealPowerUps". The
  // names are close, but they are separate values with separate defaults, 0 and 3.
  EXPECT_EQ(heal.PrefKey(), "PowerUpHeal");
  EXPECT_EQ(immortal.PrefKey(), "PowerUpImmortal");
  EXPECT_EQ(freeze.PrefKey(), "PowerUpFreeze");
  heal.SetAmount(2);
  EXPECT_EQ(heal.Amount(), 2);
  // Still the default 3 after the counter was set to 2; the lines after it test the other
  // direction.
  EXPECT_EQ(PersistenData::HealPowerUps(), 3);
  PersistenData::SetHealPowerUps(1);
  EXPECT_EQ(heal.Amount(), 2);
  EXPECT_EQ(prefs().GetInt("HealPowerUps", 9), 1);
}

TEST_F(StoreTest, DatesAreStoredInTheirTwoOrders) {
  struct Case {
    CalendarDate today;
    int progress;
    std::string reward, mission;
  };
  for (const Case& c : std::vector<Case>{{{2024, 3, 9}, 2, "2024:3:9:2", "9:3:2024"},
                                         {{2023, 12, 25}, 0, "2023:12:25:0", "25:12:2023"},
                                         {{2031, 1, 1}, 6, "2031:1:1:6", "1:1:2031"}}) {
    PersistenData::SetTodayForTests(&c.today);
    // Cleared in each round, so the logged line looked for below can only come from this round's
    // save.
    engine::Log::ClearLines();
    PersistenData::SaveRewardProgress(c.progress);
    PersistenData::SetMissionDay(PersistenData::Today());
    // Year first with the reward index as fourth field, while the mission day is stored day first.
    // Neither is padded with zeros: the month is "3", not "03".
    EXPECT_EQ(prefs().GetString("DailyRewardDay", "?"), c.reward);
    EXPECT_TRUE(test_support::Logged(c.reward));
    EXPECT_EQ(prefs().GetString("MissionDay", "?"), c.mission);
    EXPECT_EQ(PersistenData::DailyRewardDay(), c.today);
    EXPECT_EQ(PersistenData::DailyRewardProgress(), c.progress);
    EXPECT_EQ(PersistenData::MissionDay(), c.today);
  }
}

TEST_F(StoreTest, DayTestIsStrictlyLaterOnTheCalendar) {
  // Field by field, not as text: "2024:10:1" is later than "2024:9:30".
  EXPECT_LT((CalendarDate{2024, 9, 30}), (CalendarDate{2024, 10, 1}));
  // The year decides first: by month and day alone, December 31 would be the later one.
  EXPECT_LT((CalendarDate{2023, 12, 31}), (CalendarDate{2024, 1, 1}));
  // A day is not before itself, so equal dates must not pass as a later day.
  EXPECT_FALSE((CalendarDate{2024, 3, 9}) < (CalendarDate{2024, 3, 9}));
}

// Texts a hand-edited or damaged store may hold: each unreadable value reads as its default, and the
// readable rest of the text is kept.
TEST_F(StoreTest, UnreadableStoredTextsReadAsTheirDefaults) {
  struct Case {
    const char* what;
    std::string key, text;
    // Runs after the text has been planted in an emptied store, so each check sees its own key
    // only.
    std::function<void()> check;
  };
  std::vector<Case> cases = {
      {"a level that is not a number", "Adventure0", "1:x:3",
       [] {
         // The unreadable level keeps its place as -1, so the 3 still belongs to level 2. The list
         // is as long as the stored text and is not filled up to eight.
         EXPECT_EQ(PersistenData::GetAdventureStars(0), (Ints{1, -1, 3}));
       }},
      {"blank and signed entries", "Adventure0", "2: 1:+1::3",
       [] {
         // The text splits into "2", " 1", "+1", "" and "3". Only plain digits pass here: the
         // leading blank, the plus sign and the empty entry each read as -1.
         EXPECT_EQ(PersistenData::GetAdventureStars(0), (Ints{2, -1, -1, -1, 3}));
       }},
      {"a number past 32 bits", "Adventure0", "99999999999:2",
       [] {
         // 99999999999 is above 2147483647, so it reads as -1 and is not cut down to some other
         // number.
         EXPECT_EQ(PersistenData::GetAdventureStars(0), (Ints{-1, 2}));
       }},
      {"an empty adventure", "Adventure0", "", [] { EXPECT_EQ(PersistenData::GetAdventureStars(0), Ints(8, -1)); }},
      {"star count skips the unreadable", "Adventure0", "3:?:2",
       [] { EXPECT_EQ(PersistenData::GetAdventureStarCount(0), 5); }},
      {"star count of huge values tops out", "Adventure0", "2147483647:2147483647:3",
       [] { EXPECT_EQ(PersistenData::GetAdventureStarCount(0), std::numeric_limits<int>::max()); }},
      {"reward day of words", "DailyRewardDay", "yesterday",
       [] {
         EXPECT_EQ(PersistenData::DailyRewardDay(), (CalendarDate{1990, 1, 1}));
         EXPECT_EQ(PersistenData::DailyRewardProgress(), -1);
       }},
      {"reward day without its index", "DailyRewardDay", "2024:3:9",
       [] {
         // Three fields are enough for the day; only the missing index falls back to its default.
         EXPECT_EQ(PersistenData::DailyRewardDay(), (CalendarDate{2024, 3, 9}));
         EXPECT_EQ(PersistenData::DailyRewardProgress(), -1);
       }},
      {"reward day with month 13", "DailyRewardDay", "2024:13:9:4",
       [] {
         // Month 13 spoils the whole date, not just the month, but the index after it is read by
         // itself and stays 4.
         EXPECT_EQ(PersistenData::DailyRewardDay(), (CalendarDate{1990, 1, 1}));
         EXPECT_EQ(PersistenData::DailyRewardProgress(), 4);
       }},
      {"mission day in the other order", "MissionDay", "2024:3:9",
       [] {
         // Read day first, this would be day 2024 of month 3 in year 9. It is refused, and the
         // order is not guessed.
         EXPECT_EQ(PersistenData::MissionDay(), (CalendarDate{1970, 1, 1}));
       }},
      {"mission day with dashes", "MissionDay", "9-3-2024",
       [] {
         // Only ':' separates the fields, so this text does not split into three.
         EXPECT_EQ(PersistenData::MissionDay(), (CalendarDate{1970, 1, 1}));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Several cases use the same key and others leave theirs behind, so each one starts from an
    // empty store.
    prefs().DeleteAll();
    prefs().SetString(c.key, c.text);
    c.check();
  }
  // A coin balance stored as text is not a balance.
  prefs().SetString("UserCoin", "lots");
  // A value of the wrong type reads as the default balance, like a missing key.
  EXPECT_EQ(PersistenData::Coin(), 0);
}

TEST_F(StoreTest, RaisingAStarOverAnUnreadableLevelKeepsTheOthers) {
  prefs().SetString("Adventure1", "3:junk:0:-1");
  PersistenData::SetLevelStar(1, 2, 2);
  // The whole text is written again from what was read: "junk" becomes -1 for good, the raised
  // level becomes 2, and the length stays at four instead of growing to eight.
  EXPECT_EQ(prefs().GetString("Adventure1", "?"), "3:-1:2:-1");
}

TEST_F(StoreTest, NotificationsFollowTheStoreWriteInSubscriptionOrder) {
  std::vector<std::string> seen;
  // Notes the value handed over and, after the slash, the value the store gives at that moment. A
  // call made before the write would leave "a250/0" on the first change.
  PersistenData::OnCoinChange().Subscribe(
      [&](int v) { seen.push_back("a" + std::to_string(v) + "/" + std::to_string(PersistenData::Coin())); });
  PersistenData::OnCoinChange().Subscribe([&](int v) { seen.push_back("b" + std::to_string(v)); });
  PersistenData::OnLanguageChange().Subscribe(
      [&](int v) { seen.push_back("lang" + std::to_string(v) + "/" + std::to_string(PersistenData::Language())); });
  PersistenData::OnMusicChange().Subscribe([&](bool on) {
    seen.push_back(std::string("music") + (on ? "on" : "off") + (PersistenData::Music() ? "/on" : "/off"));
  });

  PersistenData::SetCoin(250);
  PersistenData::SetCoin(250);  // unchanged, still raised
  PersistenData::SetLanguage(1);
  PersistenData::SetMusic(false);
  PersistenData::SetSound(false);  // raises nothing
  PersistenData::SetHealPowerUps(0);
  PersistenData::addNewPurchaseData("Weapon1");
  // Two coin writes reach both subscribers, "a" before "b" each time, then language and music add
  // one entry each. The stock and purchase writes add nothing here.
  EXPECT_EQ(seen, (Texts{"a250/250", "b250", "a250/250", "b250", "lang1/1", "musicoff/off"}));
}

TEST_F(StoreTest, WritesWithoutSubscribersStillStore) {
  PersistenData::SetCoin(40);
  PersistenData::SetLanguage(1);
  PersistenData::SetMusic(false);
  // The fallbacks in these lines differ from the values expected, so a write that was skipped
  // would show.
  EXPECT_EQ(prefs().GetInt("UserCoin", 0), 40);
  EXPECT_EQ(prefs().GetInt("Language", 0), 1);
  EXPECT_EQ(prefs().GetInt("Music", 1), 0);
}

// What the game writes, as it lands in the SQLite file, and read back after the store is reopened.
class SqliteStoreTest : public prefs_test::QuietLog {};

TEST_F(SqliteStoreTest, FormatsSurviveReopeningTheFile) {
  const std::string file = (dir / "prefs.db").string();
  const CalendarDate day{2024, 3, 9};
  {
    // Lives only in this block, so the store is given up before the file is looked at and opened
    // again below.
    engine::Engine e;
    std::string error;
    e.SetPrefs(engine::SqlitePrefs::Open(file, &error));
    // Fatal, since the rest of the test means nothing without the file; an empty text stands for a
    // successful open.
    ASSERT_EQ(error, "");
    PersistenData::SetTodayForTests(&day);
    PersistenData::SetCoin(1234);
    PersistenData::SetSound(false);
    PersistenData::addNewPurchaseData("Weapon3");
    PersistenData::addNewPurchaseData("Weapon5");
    // Comes after the purchase of "Weapon5", because a weapon that is not owned would be refused
    // and -1 would be stored.
    PersistenData::UseWeapon(5);
    PersistenData::SetLevelStar(1, 0, 3);
    PersistenData::SetLevelStar(1, 1, 0);
    PersistenData::SaveRewardProgress(4);
    PersistenData::SetMissionDay(day);
    WeaponRecord w;
    w.id = 5;
    // Above the limit on purpose: the "Weapon5" row below must hold 9.
    w.SetLevel(12);
    // Takes the fixed date away, so the dates read back further down come from the file and not
    // from this override.
    PersistenData::SetTodayForTests(nullptr);
  }
  struct Row {
    const char* key;
    const char* type;  // SQLite's own type of the stored value
    const char* value;
  };
  const fs::path path(file);
  for (Row r : std::vector<Row>{{"UserCoin", "integer", "1234"},
                                {"Sound", "integer", "0"},
                                {"UnlockedItemData", "text", ":Weapon3:Weapon5"},
                                {"UsingWeapon", "integer", "5"},
                                {"Adventure1", "text", "3:0:-1:-1:-1:-1:-1:-1"},
                                {"DailyRewardDay", "text", "2024:3:9:4"},
                                {"MissionDay", "text", "9:3:2024"},
                                {"Weapon5", "integer", "9"}}) {
    std::string where = std::string(" FROM prefs WHERE key='") + r.key + "'";
    // Asks for the type separately because the CAST in the next query would make the text "5" and
    // the integer 5 look alike.
    EXPECT_EQ(prefs_test::Sql(path, "SELECT typeof(value)" + where), r.type) << r.key;
    EXPECT_EQ(prefs_test::Sql(path, "SELECT CAST(value AS TEXT)" + where), r.value) << r.key;
  }

  // A new engine on the same file, so the values below can only come from what was stored.
  engine::Engine e;
  std::string error;
  e.SetPrefs(engine::SqlitePrefs::Open(file, &error));
  ASSERT_EQ(error, "");
  EXPECT_EQ(PersistenData::Coin(), 1234);
  EXPECT_FALSE(PersistenData::Sound());
  EXPECT_TRUE(PersistenData::checkHasItem("Weapon5"));
  EXPECT_EQ(PersistenData::UsingWeapon(), 5);
  // The stored levels are 3, 0 and six times -1, and the locked ones do not lower the count.
  EXPECT_EQ(PersistenData::GetAdventureStarCount(1), 3);
  EXPECT_EQ(PersistenData::DailyRewardDay(), day);
  EXPECT_EQ(PersistenData::DailyRewardProgress(), 4);
  EXPECT_EQ(PersistenData::MissionDay(), day);
}

}  // namespace
