// The daily missions and the daily reward as the program builds them, on a real SQLite store that
// outlives each start: the day's roll and its reload, the prizes, the rows, one collection a mission,
// and the reward ladder over days, gaps and a clock set back.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs_test_util.h"
#include "engine/prefs/sqlite_prefs.h"
#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/ui/tween.h"
#include "game/game.h"
#include "game/gameplay_scene.h"
#include "game_fixture.h"
#include "progress/daily_data.h"
#include "progress/daily_mission_controller.h"
#include "progress/daily_mission_ui.h"
#include "progress/daily_reward_ui.h"
#include "support/log_lines.h"
#include "ui/menu_ui.h"
#include "ui/menu_visual_effect_controller.h"

namespace {

using engine::LocalDate;

// One start of the program on the test's store file: a fresh engine with the day pinned, the
// gameplay scene built and its first frame run.
class DailyTest : public prefs_test::QuietLog {
 protected:
  // The component types must be registered before any scene is built from them. The registration
  // does its work once a process, so each test may ask for it again.
  void SetUp() override {
    QuietLog::SetUp();
    RegisterAllComponentTypes();
  }
  void TearDown() override {
    // The pointer refers to an object in the engine's scene, so it is cleared before the engine
    // that holds that scene is destroyed.
    game = nullptr;
    eng.reset();
    QuietLog::TearDown();
  }

  // Plays a restart of the program: the old engine and its scene are destroyed, then a new one
  // opens the same prefs.db. Any pointer a test took from the start before (a panel, a row, a
  // mission) is dead after this call and must be looked up again. The ASSERT inside returns from
  // this function alone, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
  void StartOn(LocalDate day, uint64_t seed = 1) {
    game = nullptr;
    eng.reset();
    engine::EngineConfig config;
    config.seed = seed;
    eng = std::make_unique<engine::Engine>(config);
    std::string error;
    // The store and the pinned clock go in before the scene is built and stepped, because the
    // daily code compares the stored day with today as it starts.
    eng->SetPrefs(engine::SqlitePrefs::Open((dir / "prefs.db").string(), &error));
    ASSERT_EQ(error, "");
    eng->SetClock(std::make_unique<engine::FixedClock>(day));
    game = BuildGameplayScene(eng->scene());
    eng->StepFrame();
  }

  engine::Prefs& prefs() { return eng->prefs(); }
  DailyMissionController& missions() { return *game->dailyMission; }
  // Gives nullptr when the scene has no such component. The ladder test counts on finding it while
  // its panel is closed too.
  DailyRewardUI* reward() {
    auto found = eng->scene().FindObjectsOfType<DailyRewardUI>(true);
    return found.empty() ? nullptr : found[0];
  }
  DailyMissionUI* missionScreen() { return game->menuUI ? game->menuUI->achievements.get() : nullptr; }

  // Plain values copied out of a mission, so that they can be kept across StartOn and compared
  // with the next start's. The comparison of floats is exact: a reload has to give back the very
  // number stored.
  struct Slot {
    int type;
    float amount, progress;
    bool collected;
    bool operator==(const Slot&) const = default;
  };
  std::vector<Slot> Slots() {
    std::vector<Slot> out;
    for (const Mission& m : missions().todayMissions)
      out.push_back({m.IntType(), m.Amount(), m.CurrentProgress(), m.Collected()});
    return out;
  }

  std::unique_ptr<engine::Engine> eng;
  Game* game = nullptr;
};

// The targets a kind's rule can draw.
bool PossibleTarget(int type, float amount) {
  const MissionKind k = DailyData::Current().kinds[type];
  // The upper end is left out: from 2, to 5, step 10 gives 20, 30 and 40, but not 50.
  for (int r = k.from; r < k.to; ++r)
    if (static_cast<float>(r) * k.step == amount) return true;
  return false;
}

// Runs several starts on one store. The first rolls the day's missions, and the table then
// compares each start with the state left by the one before it.
TEST_F(DailyTest, MissionsRollOnceALocalDayAndReloadAsStoredOtherwise) {
  ASSERT_NO_FATAL_FAILURE(StartOn({2024, 3, 9}));
  // First start ever: no "MissionDay", so the roll happens and writes it.
  EXPECT_EQ(prefs().GetString("MissionDay", "?"), "9:3:2024");
  std::vector<Slot> first = Slots();
  ASSERT_EQ(first.size(), 3u);
  std::set<int> kinds;
  for (size_t i = 0; i < first.size(); ++i) {
    SCOPED_TRACE(i);
    // A set drops duplicates, so three entries at the end mean that no kind came twice.
    kinds.insert(first[i].type);
    EXPECT_TRUE(PossibleTarget(first[i].type, first[i].amount)) << first[i].amount;
    EXPECT_EQ(first[i].progress, 0);
    EXPECT_FALSE(first[i].collected);
    // The fallback of -1 is no kind's number, so a key that was never written fails here.
    EXPECT_EQ(prefs().GetInt("DailyMissionType" + std::to_string(i), -1), first[i].type);
  }
  EXPECT_EQ(kinds.size(), 3u) << "three different kinds";
  // Progress made that day stays through a restart.
  missions().AddMissionProgress(static_cast<MissionType>(first[1].type), 2.5f);
  // The expected copy gets the same progress by hand, so a reload that lost the 2.5 would differ
  // from it.
  first[1].progress = 2.5f;

  struct Start {
    const char* what;
    LocalDate day;
    uint64_t seed;  // a reload must not depend on the run's seed; a roll of the same seed must differ by day
    bool rolls;
    const char* missionDay;
  };
  const Start starts[] = {
      {"a second start the same day", {2024, 3, 9}, 7, false, "9:3:2024"},
      {"the clock set back a day", {2024, 3, 8}, 7, false, "9:3:2024"},
      {"the next day", {2024, 3, 10}, 1, true, "10:3:2024"},
  };
  // Holds what the previous row left, not the first start's values, so the order of the rows
  // matters: the two reloads have to come before the day that rolls.
  std::vector<Slot> before = first;
  for (const Start& s : starts) {
    SCOPED_TRACE(s.what);
    ASSERT_NO_FATAL_FAILURE(StartOn(s.day, s.seed));
    EXPECT_EQ(prefs().GetString("MissionDay", "?"), s.missionDay);
    std::vector<Slot> now = Slots();
    if (!s.rolls) {
      EXPECT_TRUE(now == before);
    } else {
      ASSERT_EQ(now.size(), 3u);
      EXPECT_FALSE(now == before);
      for (const Slot& slot : now) EXPECT_EQ(slot.progress, 0);
    }
    before = now;
  }
}

TEST_F(DailyTest, TheRollDrawsFromItsOwnSourceNotTheMatchs) {
  ASSERT_NO_FATAL_FAILURE(StartOn({2024, 3, 9}));
  // The scene is already built and one frame has run, so a draw from the engine's source anywhere
  // in that time, by the roll or by other code, would set the two apart.
  engine::Random untouched(eng->config().seed);
  // The engine's source is where a fresh one of the same seed is: the roll took nothing from it.
  EXPECT_EQ(eng->random().NextU32(), untouched.NextU32());
}

TEST_F(DailyTest, RowsShowPrizeAndRoundedProgressAndAFinishedMissionPaysOnce) {
  ASSERT_NO_FATAL_FAILURE(StartOn({2024, 3, 9}));
  struct Case {
    MissionType type;
    float amount, progress;
    int reward;
    const char* description;
    const char* progressText;  // "" for the pack's "lingqv"
  };
  // The prize grows with the target: 500 shots pay 750 and 400 pay 600, which is 1.5 a shot. The
  // fractional rows pin the rounding of the text: 123.6 reads 124 and 44.4 reads 44.
  const Case cases[] = {
      {MissionType::Kill, 20, 19, 1000, "Defeat 20 enemies", "19/20"},
      {MissionType::DealDamage, 7000, 0, 840, "Deal 7000 damage", "0/7000"},
      {MissionType::Shoot, 500, 500, 750, "Fire 500 shots", ""},
      {MissionType::Shoot, 400, 123.6f, 600, "Fire 400 shots", "124/400"},
      {MissionType::Run, 2350, 0, 1175, "Run 2350 metres", "0/2350"},
      {MissionType::Headshot, 45, 44.4f, 1125, "Land 45 headshots", "44/45"},
  };
  DailyMissionUI* screen = missionScreen();
  ASSERT_NE(screen, nullptr);
  ASSERT_FALSE(screen->items.empty());
  // One row widget serves all the cases. The unfinished Shoot case follows the finished one, so it
  // also shows that SetItem turns a button that was ready back to grey and disabled.
  DailyMissionPrefab* row = screen->items[0].get();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    {
      // The setters write to the store under slot 0, so the values outlast this temporary, and the
      // Mission(0) built after the block reads them back.
      Mission m(0);
      m.SetIntType(static_cast<int>(c.type));
      m.SetAmount(c.amount);
      m.SetCurrentProgress(c.progress);
      m.SetCollected(false);
    }
    missions().todayMissions[0] = Mission(0);
    const Mission& m = missions().todayMissions[0];
    EXPECT_EQ(m.Reward(), c.reward);
    row->SetItem(m, &missions());
    EXPECT_EQ(row->missionDesc->text, c.description);
    EXPECT_EQ(row->missionReward->text, std::to_string(c.reward));
    const bool done = !*c.progressText;
    EXPECT_EQ(row->missionProgress->text, done ? std::string("Claim") : std::string(c.progressText));
    EXPECT_EQ(row->sprButton->color, done ? DailyMissionPrefab::kReady : DailyMissionPrefab::kGrey);
    EXPECT_EQ(row->sprButton->GetComponent<engine::UIButton>()->isEnabled(), done);
    EXPECT_EQ(row->sprMission->spriteName, "mission" + std::to_string(static_cast<int>(c.type)));
  }

  // Kill 20 at 19: not done, so neither a collection nor Collected=true is stored.
  {
    // Collected is not set here: it is still false from the last case of the loop, and the check
    // for a stored 0 below rests on that.
    Mission m(0);
    m.SetIntType(0);
    m.SetAmount(20);
    m.SetCurrentProgress(19);
  }
  missions().todayMissions[0] = Mission(0);
  // A known small balance makes the payment exact: a refused claim leaves 5, and one payment of
  // 1000 gives 1005.
  PersistenData::SetCoin(5);
  // Marking an unfinished mission as collected must be refused by the mission itself, and not just
  // by CollectPrize, so the setter is tried directly.
  missions().todayMissions[0].SetCollected(true);
  EXPECT_EQ(prefs().GetInt("DailyMissionCollect0", -1), 0);
  EXPECT_FALSE(missions().CollectPrize(0));
  EXPECT_EQ(PersistenData::Coin(), 5);
  // One more kill makes it done (and no later report moves it).
  missions().AddMissionProgress(MissionType::Kill, 1);
  missions().AddMissionProgress(MissionType::Kill, 1);
  EXPECT_EQ(prefs().GetFloat("DailyMissionProgress0", -1), 20);
  // The badge is brought up to date by this call, and the test looks at it without stepping a
  // frame.
  missions().CheckMissions();
  ASSERT_TRUE(missions().tweener);
  EXPECT_TRUE(missions().tweener->gameObject()->activeSelf()) << "the menu's badge tells of the prize";
  // The row still shows the headshot mission from the loop, so it has to be given slot 0 again
  // before its text is read.
  row->SetItem(missions().todayMissions[0], &missions());
  EXPECT_EQ(row->missionProgress->text, "Claim");
  EXPECT_EQ(row->missionProgress->color, engine::Color::White());

  // Collecting through the row pays the prize, stores the flag and also refreshes the row's text,
  // its button and the menu's badge; the test makes no further SetItem or CheckMissions call.
  row->CollectPrize();
  EXPECT_EQ(PersistenData::Coin(), 1005);
  EXPECT_EQ(prefs().GetInt("DailyMissionCollect0", -1), 1);
  EXPECT_EQ(row->missionProgress->text, "Claimed");
  EXPECT_EQ(row->missionProgress->color, engine::Color::Green());
  EXPECT_FALSE(row->sprButton->GetComponent<engine::UIButton>()->isEnabled());
  EXPECT_FALSE(missions().tweener->gameObject()->activeSelf());
  EXPECT_FALSE(missions().CollectPrize(0)) << "a second collection";
  EXPECT_EQ(PersistenData::Coin(), 1005);

  // After a restart the row still reads collected.
  ASSERT_NO_FATAL_FAILURE(StartOn({2024, 3, 9}));
  // The screen and row pointers from above died with their engine, so the screen is looked up
  // afresh and opened before its first row is read.
  missionScreen()->ClickShow();
  EXPECT_EQ(missionScreen()->items[0]->missionProgress->text, "Claimed");
  EXPECT_FALSE(missions().CollectPrize(0));
  EXPECT_EQ(PersistenData::Coin(), 1005);
}

TEST_F(DailyTest, ReportsGoToTheFirstUnfinishedSlotOfTheirKindOnly) {
  ASSERT_NO_FATAL_FAILURE(StartOn({2024, 3, 9}));
  // Slots: Kill 20, Shoot 400 (done), Run 1800.
  const Slot set[] = {{0, 20, 0, false}, {1, 400, 400, false}, {4, 1800, 0, false}};
  // The start has rolled three missions of its own. Each slot is overwritten through the store and
  // read back, so the result does not hang on what was drawn.
  for (int i = 0; i < 3; ++i) {
    Mission m(i);
    m.SetIntType(set[i].type);
    m.SetAmount(set[i].amount);
    m.SetCurrentProgress(set[i].progress);
    missions().todayMissions[i] = Mission(i);
  }
  missions().AddMissionProgress(MissionType::Shoot, 1);     // its slot is done
  missions().AddMissionProgress(MissionType::Headshot, 1);  // no slot of that kind today
  // Fractions add up unrounded in the store, 0.4 and 0.35 to 0.75; rounding belongs to the row's
  // text. The sum is compared with a float tolerance.
  missions().AddMissionProgress(MissionType::Run, 0.4f);
  missions().AddMissionProgress(MissionType::Run, 0.35f);
  missions().AddMissionProgress(MissionType::Kill, 25);  // past the target: not capped
  EXPECT_EQ(Slots()[0].progress, 25);
  EXPECT_EQ(Slots()[1].progress, 400);
  EXPECT_FLOAT_EQ(Slots()[2].progress, 0.75f);
}

TEST_F(DailyTest, TheRewardLadderOffersTheNextStepOnALaterDayAndWraps) {
  const int steps = static_cast<int>(DailyData::Current().ladder.size());
  // The cases below are written for seven steps: a stored step 6 is the last, so the next offer
  // wraps to 0. A ladder of another length needs new cases.
  ASSERT_EQ(steps, 7);
  struct Case {
    const char* what;
    const char* stored;  // "DailyRewardDay", or nullptr for a fresh store
    LocalDate today;
    int offered;  // -1: the panel stays closed
  };
  // The stored form is year:month:day:step, the reverse of the date order in "MissionDay". The
  // step is the last one collected, so step 2 leads to an offer of 3, and a gap of days does not
  // reset the climb. The turn of the year checks that dates are compared as a whole, since 1
  // January has a smaller day and month than 31 December.
  const Case cases[] = {
      {"a fresh store", nullptr, {2024, 3, 9}, 0},
      {"the day after step 0", "2024:3:9:0", {2024, 3, 10}, 1},
      {"collected today already", "2024:3:9:2", {2024, 3, 9}, -1},
      {"a gap of three days", "2024:3:9:2", {2024, 3, 12}, 3},
      {"after the last step", "2024:3:9:6", {2024, 3, 10}, 0},
      {"the clock set back", "2024:3:12:4", {2024, 3, 10}, -1},
      {"a year later", "2024:12:31:5", {2025, 1, 1}, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      // A bare engine with no scene plants the stored state, so no daily code runs on it. The
      // block destroys it before StartOn opens the file for the start under test.
      engine::Engine e;
      std::string error;
      e.SetPrefs(engine::SqlitePrefs::Open((dir / "prefs.db").string(), &error));
      if (c.stored)
        e.prefs().SetString("DailyRewardDay", c.stored);
      else
        e.prefs().DeleteKey("DailyRewardDay");
      e.prefs().SetInt("UserCoin", 10);
    }
    ASSERT_NO_FATAL_FAILURE(StartOn(c.today));
    DailyRewardUI* panel = reward();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->IsShown(), c.offered >= 0);
    // With no offer the index is -1, which must not reach the cells or the ladder below.
    if (c.offered < 0) continue;
    EXPECT_EQ(panel->rewardDay, c.offered);
    EXPECT_EQ(panel->rewardItems[c.offered]->lbDay->text, "Today");
    panel->Collect();
    EXPECT_FALSE(panel->IsShown());
    EXPECT_EQ(PersistenData::Coin(), 10 + DailyData::Current().ladder[c.offered]);
    // What is saved is today's date with the step just collected, not the step to come; the next
    // start works out the following one.
    const std::string saved = std::to_string(c.today.year) + ":" + std::to_string(c.today.month) + ":" +
                              std::to_string(c.today.day) + ":" + std::to_string(c.offered);
    EXPECT_EQ(prefs().GetString("DailyRewardDay", "?"), saved);
    panel->Collect();  // one claim an offer
    EXPECT_EQ(PersistenData::Coin(), 10 + DailyData::Current().ladder[c.offered]);
    // Started again the same day: nothing more.
    ASSERT_NO_FATAL_FAILURE(StartOn(c.today));
    // The store now names today, so there is nothing to offer. The panel is looked up again
    // because the earlier pointer went with its engine.
    EXPECT_FALSE(reward()->IsShown());
  }
}

TEST_F(DailyTest, ClosingTheRewardWithoutCollectingKeepsTheOfferAndCellsShowTheSteps) {
  {
    engine::Engine e;
    std::string error;
    e.SetPrefs(engine::SqlitePrefs::Open((dir / "prefs.db").string(), &error));
    // Step 1 was collected on 8 March, so 9 March offers step 2: cells 0 and 1 are drawn as
    // collected, cell 2 as today's and the rest as later.
    e.prefs().SetString("DailyRewardDay", "2024:3:8:1");
  }
  ASSERT_NO_FATAL_FAILURE(StartOn({2024, 3, 9}));
  DailyRewardUI* panel = reward();
  ASSERT_TRUE(panel->IsShown());
  ASSERT_EQ(panel->rewardDay, 2);
  const std::vector<int>& ladder = DailyData::Current().ladder;
  for (size_t i = 0; i < panel->rewardItems.size(); ++i) {
    SCOPED_TRACE(i);
    const DailyRewardPrefab& cell = *panel->rewardItems[i];
    // Labels count from one while cells count from zero, so cell 0 reads "1 Day".
    EXPECT_EQ(cell.lbDay->text, i == 2 ? std::string("Today") : std::to_string(i + 1) + " Day");
    EXPECT_EQ(cell.lbAmount->text, "+" + std::to_string(ladder[i]));
    EXPECT_EQ(cell.spriteBG->color, i < 2    ? DailyRewardPrefab::kCollected
                                    : i == 2 ? DailyRewardPrefab::kToday
                                             : DailyRewardPrefab::kLater);
  }
  EXPECT_FALSE(game->visualEffect->CanPlaySound()) << "the demo fight is quiet behind the panel";
  // Hide closes the panel without a claim and gives the demo fight its sound back. The stored day
  // stays at 8 March, which is why the next start offers step 2 again.
  panel->Hide();
  EXPECT_TRUE(game->visualEffect->CanPlaySound());
  EXPECT_EQ(prefs().GetString("DailyRewardDay", "?"), "2024:3:8:1");
  ASSERT_NO_FATAL_FAILURE(StartOn({2024, 3, 9}));
  EXPECT_TRUE(reward()->IsShown());
  EXPECT_EQ(reward()->rewardDay, 2);
  // The panel goes with the menu when a match takes the screen.
  game->LoadGameplay(Game::GameplayMode::ENDLESS, -1, -1);
  eng->StepFrame();
  // This is false as well when a parent is inactive, so the check holds whether the panel itself
  // or the menu above it was switched off.
  EXPECT_FALSE(reward()->ShowPanel->activeInHierarchy());
}

TEST(DailyData, BadValuesAreReportedAndTheirDefaultsKept) {
  const DailyData defaults;
  struct Case {
    const char* what;
    const char* json;
    int slots;
    int changedKind;  // -1: every kind keeps its default
    MissionKind kind;
    int errors;
  };
  // Each bad value costs one error and leaves the defaults in place. The upper end of a range is
  // left out, so from 7 to 7 holds no target at all. The good row changes the slots and Kill
  // alone.
  const Case cases[] = {
      {"good data",
       R"({"slots": 4, "kinds": {"Kill": {"from": 2, "to": 5, "step": 10, "prize": 3}}})",
       4,
       0,
       {2, 5, 10, 3},
       0},
      {"too many slots", R"({"slots": 8})", 3, -1, {}, 1},
      {"no slot", R"({"slots": 0})", 3, -1, {}, 1},
      {"slots not whole", R"({"slots": 2.5})", 3, -1, {}, 1},
      {"an empty range", R"({"kinds": {"Shoot": {"from": 7, "to": 7, "step": 100, "prize": 1.5}}})", 3, -1, {}, 1},
      {"a step of 0", R"({"kinds": {"Run": {"from": 1, "to": 3, "step": 0, "prize": 1}}})", 3, -1, {}, 1},
      {"a negative prize", R"({"kinds": {"Run": {"from": 1, "to": 3, "step": 1, "prize": -1}}})", 3, -1, {}, 1},
      {"a kind the game lacks", R"({"kinds": {"Dance": {"from": 1, "to": 3, "step": 1, "prize": 1}}})", 3, -1, {}, 1},
      {"no object", R"([1, 2])", 3, -1, {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh object for each case, so a value taken in one row cannot pass for a default in the
    // next.
    DailyData d;
    std::vector<std::string> errors;
    DailyData::ReadMissions(nlohmann::json::parse(c.json), d, &errors);
    EXPECT_EQ(static_cast<int>(errors.size()), c.errors) << ::testing::PrintToString(errors);
    EXPECT_EQ(d.missionSlots, c.slots);
    for (int k = 0; k < DailyData::kMissionTypes; ++k) {
      // All kinds are compared, so a bad entry may neither change its own kind nor spill into
      // another. With changedKind at -1 no k matches, and the empty kind in the row is never used.
      const MissionKind want = k == c.changedKind ? c.kind : defaults.kinds[k];
      EXPECT_EQ(d.kinds[k].from, want.from) << k;
      EXPECT_EQ(d.kinds[k].to, want.to) << k;
      EXPECT_EQ(d.kinds[k].step, want.step) << k;
      EXPECT_EQ(d.kinds[k].prize, want.prize) << k;
    }
  }
  // One bad step rejects the whole list: the good 100 beside -5 or "x" is not kept. A missing
  // "ladder" key counts as an error too.
  for (const char* bad : {R"({"ladder": []})", R"({"ladder": [100, -5]})", R"({"ladder": [100, "x"]})", R"({})"}) {
    SCOPED_TRACE(bad);
    DailyData d;
    std::vector<std::string> errors;
    DailyData::ReadLadder(nlohmann::json::parse(bad), d, &errors);
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(d.ladder, defaults.ladder);
  }
  DailyData d;
  // Good data can be read without an error list, and a ladder of two steps is accepted, so its
  // length is not fixed at the shipped seven.
  DailyData::ReadLadder(nlohmann::json::parse(R"({"ladder": [5, 10]})"), d, nullptr);
  EXPECT_EQ(d.ladder, (std::vector<int>{5, 10}));
}

}  // namespace
