// A match from release to result: crates, the wave transition, the revive offer, the end of the round,
// stars and unlocking.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "character/character_health.h"
#include "character/character_information.h"
#include "combat/character_fighting.h"
#include "combat/weapon.h"
#include "control/controller.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/scene.h"
#include "engine/ui/ui.h"
#include "game/map.h"
#include "game/revive_landing.h"
#include "game_fixture.h"
#include "language/game_languguage.h"
#include "progress/daily_mission_controller.h"
#include "progress/persisten_data.h"
#include "progress/storage.h"
#include "ui/ingame_ui.h"
#include "ui/menu_ui.h"
#include "ui/watch_video_continue.h"
#include "support/log_lines.h"

namespace {

using Mode = Game::GameplayMode;

// The fixed step at normal speed. Several tests compare the engine's value with it by EXPECT_EQ,
// so it must stay the very same float.
constexpr float kStep = 1.0f / 60;

class MatchFlowTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    game->weaponPool = {SmallWeapon(0), SmallWeapon(1), SmallWeapon(2)};
    // Parallel to weaponPool: the id at an index belongs to the weapon at that index, so both
    // lists must change together.
    game->weaponPoolIDs = {0, 1, 2};
    // A marker in place of the real crate: these tests are about when and where crates fall.
    game->explodingBox = engine::Template({{"name", "crate marker"}}, "crate marker");
    // No weapon is equipped by default. A test that wants one handed over at the first release
    // sets it before Play.
    PersistenData::SetUsingWeapon(-1);
  }

  CharacterHealth* Health(int slot) { return game->players[slot]->GetComponent<CharacterHealth>(); }
  CharacterInformation* Human() { return game->players[0].get(); }
  // Kills the opponents; the first `byHuman` of them are credited to the human, the rest to nobody.
  void KillOpponents(int byHuman = 3) {
    // 1000 is far above the health these tests expect, at most 240, so one call kills. With
    // byHuman = 1, slot 1 is credited to the human and slots 2 and 3 to nobody, which is how the
    // star tests vary the kill count.
    for (int i = 1; i < 4; ++i) Health(i)->TakeDamage(1000, i <= byHuman ? Human() : nullptr, false);
  }
  void KillHuman() { Health(0)->TakeDamage(1000, game->players[1].get(), false); }
  // Returns null when the scene has no such panel. OfferOpen does not check for that, so it needs
  // the object in the scene even while no offer shows: a closed offer is one whose inner panel is
  // inactive.
  WatchVideoContinue* Offer() {
    engine::GameObject* o = engine.scene().Find("PanelWatchToContinue");
    return o ? o->GetComponent<WatchVideoContinue>() : nullptr;
  }
  bool OfferOpen() { return Offer()->panel->activeSelf(); }
  // Starts a match and plays it to release and past the spawn grace.
  void Play(Mode mode, int adventure = -1, int level = -1) {
    Start(mode, adventure, level);
    Release();
    Frames(40);
  }
  std::string Text(const std::string& key) { return game->Text(key); }
};

TEST_F(MatchFlowTest, CratesFallInAboutOneWaveOrLevelInSeven) {
  Start(Mode::ENDLESS);
  const int draws = 400;
  int withCrates = 0;
  for (int i = 0; i < draws; ++i) {
    // Stopped before the draw, so that IsRunning afterwards speaks for this draw alone; otherwise
    // a routine started by an earlier draw could be counted again.
    game->SpawnExplodingBoxCoro.Stop();
    game->AfterCount();
    withCrates += game->SpawnExplodingBoxCoro.IsRunning();
  }
  // One in seven of 400 draws is about 57, with a standard deviation near 7. The limits accept 41
  // to 79.
  EXPECT_GT(withCrates, draws * 10 / 100);
  EXPECT_LT(withCrates, draws * 20 / 100);
}

TEST_F(MatchFlowTest, DrawnCratesStartFiveSecondsAfterReleaseThenFallEveryOneAndAHalfAlongTheArena) {
  Start(Mode::ENDLESS);
  Release();
  // Draw again until this wave has crates; the last draw counts as the release.
  for (int i = 0; i < 200 && !game->SpawnExplodingBoxCoro; ++i) game->AfterCount();
  ASSERT_TRUE(game->SpawnExplodingBoxCoro.IsRunning());
  game->createdBox.clear();
  // With a chance of one in seven a draw, 200 draws without crates are practically impossible. The
  // step count is read right after the last draw, with no frame between, so the five seconds are
  // measured from that draw.
  const int64_t released = engine.time().physicsStepCount();
  std::vector<int64_t> fellAt;
  // The inner loop stamps each new box with the current physics step, also if several appeared in
  // one frame. The third box is due after 300 + 90 + 90 = 480 steps, inside the limit of 600; a
  // result below 0 means the limit ran out.
  ASSERT_GE(FramesUntil(
                [&] {
                  while (fellAt.size() < game->createdBox.size()) fellAt.push_back(engine.time().physicsStepCount());
                  return fellAt.size() >= 3;
                },
                600),
            0);
  EXPECT_NEAR(fellAt[0] - released, 300, 1) << "5 s";
  EXPECT_NEAR(fellAt[1] - fellAt[0], 90, 1) << "1.5 s";
  EXPECT_NEAR(fellAt[2] - fellAt[1], 90, 1);

  // Where they fall: over the arena, at whole z from -10 to 9.
  game->SpawnExplodingBoxCoro.Stop();
  game->sinceSpawnBox = 0;
  // An interval of half a step has run out by the next step, so crates fall nearly once a frame
  // and 400 frames give enough of them to see the whole range. The old routine is stopped and its
  // timer cleared first, so the 1.5 s rhythm does not delay this one.
  game->SpawnExplodingBoxCoro = game->StartRoutine(game->coroSpawnExplodingBox(kStep / 2));
  Frames(400);
  std::set<int> zs;
  for (auto& box : game->createdBox) {
    ASSERT_TRUE(box);
    const engine::Vec3 p = box->transform().position();
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 6);
    EXPECT_EQ(p.z, std::round(p.z));
    zs.insert(static_cast<int>(p.z));
  }
  // If each of the 20 columns is equally likely, 300 crates miss one of them only about four times
  // in a million runs, so the test may insist on all 20 values from -10 to 9.
  ASSERT_GT(game->createdBox.size(), 300u);
  EXPECT_EQ(*zs.begin(), -10);
  EXPECT_EQ(*zs.rbegin(), 9);
  EXPECT_EQ(zs.size(), 20u);

  // A cleared wave stops them and takes away the ones that fell.
  std::vector<engine::Ref<engine::GameObject>> fallen = game->createdBox;
  KillOpponents();
  EXPECT_FALSE(game->SpawnExplodingBoxCoro.IsRunning());
  EXPECT_TRUE(game->createdBox.empty());
  // The references were copied before the kill because the clearing empties createdBox. They are
  // checked after a frame, by which time the crates must really be gone and not just dropped from
  // the list.
  engine.StepFrame();
  for (auto& box : fallen) EXPECT_FALSE(box);
}

TEST_F(MatchFlowTest, ClearingAnEndlessWaveSlowsTimeForOneRealSecondThenSlidesInTheNextMapAndCountsAgain) {
  // Must come before Play, because the weapon is handed over at the first release and SetUp has
  // chosen none.
  PersistenData::SetUsingWeapon(1);
  Play(Mode::ENDLESS);
  ASSERT_NE(Human()->GetComponent<CharacterFighting>()->weapon.get(), nullptr)
      << "the equipped weapon at the first release";
  engine::Ref<Map> firstMap = game->playingMap;
  // Copied now, because the map object is destroyed during the change and its id could not be read
  // afterwards.
  const int firstMapID = firstMap->id;
  game->alreadyShowRespawn = true;  // as if the offer had been made in this wave
  EXPECT_EQ(engine.time().timeScale, 1);
  EXPECT_EQ(engine.time().fixedDeltaTime, kStep);

  KillOpponents();
  EXPECT_TRUE(game->nextGameCoro.IsRunning());
  EXPECT_EQ(engine.time().timeScale, 0.5f);
  // The step shrinks with the time scale: a real second at half speed holds 0.5 s of game time,
  // and steps of 1/120 s keep that at 60 steps, one a frame as before.
  EXPECT_FLOAT_EQ(engine.time().fixedDeltaTime, 1.0f / 120);
  EXPECT_EQ(Human()->waves, 1) << "counted before the next map comes";
  EXPECT_FALSE(game->allowSpawn);
  std::set<std::string> cheers;
  for (int k = 0; k < 6; ++k) cheers.insert(Text("donewavecall" + std::to_string(k)));
  // The cheer is one of six texts, so the label is looked up in the set of them instead of
  // compared with one.
  EXPECT_EQ(cheers.count(game->ingameUI->lbTime->text), 1u) << game->ingameUI->lbTime->text;
  EXPECT_EQ(game->dailyMission->reported[static_cast<int>(MissionType::ClearWave)], 1);

  const double real0 = engine.time().unscaledTime();
  const double game0 = engine.time().time();
  // The condition also works as a check on each frame: as long as the scale is not back at 1, the
  // fixed step must stay at 1/120. It ends on the first frame at normal speed.
  const int slowFrames = FramesUntil(
      [&] {
        if (engine.time().timeScale == 1) return true;
        EXPECT_FLOAT_EQ(engine.time().fixedDeltaTime, 1.0f / 120);
        return false;
      },
      200);
  // The two clocks are compared over the same stretch: 1.0 s unscaled against 0.5 s of game time,
  // each with a tolerance of one and a half frames. A transition timed by game time would take two
  // real seconds and fail.
  EXPECT_NEAR(engine.time().unscaledTime() - real0, 1.0, 1.5 / 60) << "one real second";
  EXPECT_NEAR(engine.time().time() - game0, 0.5, 1.5 / 60) << "at half speed";
  EXPECT_NEAR(slowFrames, 60, 1);
  EXPECT_EQ(engine.time().fixedDeltaTime, kStep);

  // The next wave: the next map, grown opponents, a full human, the offer available again.
  EXPECT_EQ(game->gameSession->sessionCount, 1);
  ASSERT_TRUE(game->playingMap);
  EXPECT_EQ(game->playingMap->id, game->gameSession->currentMapID);
  EXPECT_NE(game->playingMap->id, firstMapID);
  EXPECT_TRUE(game->weaponCreated.empty()) << "weapons of the cleared wave are gone";
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(game->players[i]->isAlive) << "slot " << i;
    EXPECT_TRUE(game->players[i]->freeze) << "held until the countdown ends";
    EXPECT_FLOAT_EQ(Health(i)->maxHealth, i == 0 ? 240 : 161);
    EXPECT_FLOAT_EQ(Health(i)->currentHealth, Health(i)->maxHealth);
  }
  EXPECT_EQ(game->ingameUI->lbWaveName->text, "2 " + Text("wavethis"));
  // This means something because the test set the flag to true before the kill: the new wave must
  // have cleared it.
  EXPECT_FALSE(game->alreadyShowRespawn);
  ASSERT_TRUE(game->playingMap->tweener);
  EXPECT_TRUE(game->playingMap->tweener->enabled()) << "the map slides in";
  EXPECT_EQ(game->playingMap->tweener->from, (engine::Vec3{0, 0, -100}));
  EXPECT_EQ(game->playingMap->tweener->to, (engine::Vec3{}));
  engine.StepFrame();
  EXPECT_FALSE(firstMap);

  // 0.8 s later the count starts again, and ends in a release without a weapon handed over.
  const int toCount = FramesUntil([&] { return game->ingameUI->lbTime->text == "3"; }, 100);
  // 0.8 s at 60 frames a second is 48 frames. The count itself must then last at least 160 frames,
  // about 2.7 s; running into the limit of 200 would give a negative result and fail as well.
  EXPECT_NEAR(toCount, 48, 2);
  EXPECT_GE(FramesUntil([&] { return game->allowSpawn; }, 200), 160);
  for (auto& p : game->players) EXPECT_FALSE(p->freeze);
  EXPECT_EQ(Human()->GetComponent<CharacterFighting>()->weapon.get(), nullptr);
}

TEST_F(MatchFlowTest, APauseDuringTheSlowMotionStaysAPause) {
  Play(Mode::ENDLESS);
  KillOpponents();
  Frames(10);
  game->PauseGame();
  // The 10 frames before the pause and these 70 add up to more than the 60 of the slow motion, so
  // its real second ends while the game is paused. If that end set the time scale to 1 without
  // looking, the game would run under the pause panel.
  Frames(70);
  EXPECT_EQ(engine.time().timeScale, 0) << "the paused game stays still under the pause panel";
  EXPECT_EQ(engine.time().fixedDeltaTime, kStep);
  game->ResumeGame();
  // Resuming gives full speed, not the half speed that was in force when the pause began.
  EXPECT_EQ(engine.time().timeScale, 1);
}

TEST_F(MatchFlowTest, LeavingFromThePauseDuringTheSlowMotionBringsBackTheNormalClock) {
  struct Case {
    const char* what;
    bool toMenu;
  };
  for (const Case& c : std::vector<Case>{{"replay", false}, {"to the menu", true}}) {
    SCOPED_TRACE(c.what);
    Play(Mode::ENDLESS);
    KillOpponents();
    Frames(10);
    game->PauseGame();
    if (c.toMenu)
      game->ingameUI->ToMenu();
    else
      game->ingameUI->Replay();
    // About 50 frames of the slow motion were left at the pause; 90 frames go past its end, so
    // neither the leaving nor a late end of the old transition may leave a wrong clock behind.
    Frames(90);
    EXPECT_EQ(engine.time().timeScale, 1);
    EXPECT_EQ(engine.time().fixedDeltaTime, kStep);
  }
}

// A pause and resume give back the controls as they were: none before the release, none under the
// result of a won level, and the controls of play in play.
TEST_F(MatchFlowTest, AResumeGivesTheControlsBackOnlyInPlay) {
  // control and overlay are separate because they differ in the countdown: the controls are
  // already on screen there but do not act yet. toState brings a freshly started match into the
  // state in which it is paused.
  struct Case {
    const char* what;
    Mode mode;
    int adventure;
    std::function<void()> toState;
    bool control, overlay;
  };
  const std::vector<Case> cases = {
      {"in play", Mode::ENDLESS, -1, [&] { Release(); }, true, true},
      {"in the countdown", Mode::ENDLESS, -1,
       [&] {
         game->TouchToStartGame();
         Frames(30);
       },
       false, true},
      {"under a won level's result", Mode::ADVENTURE, 0,
       [&] {
         Release();
         Frames(40);
         KillOpponents();
         Frames(10);
       },
       false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start(c.mode, c.adventure, c.adventure < 0 ? -1 : 0);
    c.toState();
    game->PauseGame();
    Frames(2);
    game->ResumeGame();
    EXPECT_EQ(game->playerController->canControl, c.control);
    EXPECT_EQ(game->playerController->gameObject()->activeSelf(), c.overlay);
  }
}

TEST_F(MatchFlowTest, TheHumansFirstDeathOffersARevive_TheSecondEndsTheRound) {
  struct Case {
    Mode mode;
    int adventure, level;
    float fullHealth;
    const char* result;
  };
  // The modes differ in the human's full health, 240 against 175, and in the key of the result
  // text. The rest of the sequence must be the same.
  const std::vector<Case> cases = {{Mode::ENDLESS, -1, -1, 240, "gameover"}, {Mode::ADVENTURE, 0, 0, 175, "youloose"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    Play(c.mode, c.adventure, c.level);
    KillHuman();
    ASSERT_FALSE(Human()->isAlive);
    // 30 frames are half a second. The result key stays empty while the offer is open, since the
    // round is not decided before the offer is taken or declined.
    EXPECT_NEAR(FramesUntil([&] { return OfferOpen(); }, 60), 30, 1) << "half a second after the death";
    for (auto& p : game->players) EXPECT_TRUE(p->freeze);
    EXPECT_FALSE(game->playerController->canControl);
    EXPECT_FALSE(Offer()->nothanksbutton->activeSelf());
    EXPECT_EQ(game->resultKey, "");

    Frames(60);
    // The position checked below is that of the tweener's object when the human has one, otherwise
    // the human's own.
    engine::GameObject* root = Human()->tweener ? Human()->tweener->gameObject() : Human()->gameObject();
    WatchVideoContinue::WatchAdsToRevive();
    EXPECT_FALSE(OfferOpen());
    EXPECT_FALSE(Offer()->counting);
    EXPECT_TRUE(Human()->isAlive);
    EXPECT_FLOAT_EQ(Health(0)->currentHealth, c.fullHealth);
    const std::optional<ReviveLanding::View> view = ReviveLanding::CameraView(engine.scene());
    ASSERT_TRUE(view);
    // It stood on the floor: lifted by 12 it would be above the view, so it comes down at a spawn point.
    EXPECT_TRUE(view->Contains(root->transform().position())) << "dropped back in from above, in sight";
    for (auto& p : game->players) EXPECT_FALSE(p->freeze);
    EXPECT_TRUE(game->playerController->canControl);

    // 320 frames are about 5.3 s. The revived human cannot be killed before its immortality ends,
    // so a shorter wait would make the second KillHuman fail.
    Frames(320);  // past the revive's immortality
    KillHuman();
    ASSERT_FALSE(Human()->isAlive);
    // The same half second passes as before the offer, but now it leads straight to the result.
    // The panel follows 150 frames, or 2.5 s, later.
    EXPECT_NEAR(FramesUntil([&] { return !game->resultKey.empty(); }, 60), 30, 1);
    EXPECT_FALSE(OfferOpen()) << "one offer per wave or level";
    EXPECT_EQ(game->resultKey, c.result);
    EXPECT_EQ(game->ingameUI->lbTime->text, Text(c.result));
    EXPECT_FALSE(game->playerController->gameObject()->activeSelf());
    EXPECT_NEAR(FramesUntil([&] { return game->postGameShown; }, 200), 150, 1) << "2.5 s of the message";
    EXPECT_TRUE(game->ingameUI->panelPostGame->activeSelf());
    EXPECT_FALSE(game->ingameUI->panelInplay->activeSelf());
    EXPECT_EQ(game->ingameUI->lbWinOrLoose->text, Text(c.result));
  }
}

TEST_F(MatchFlowTest, AFreezeUsedJustBeforeTheHumansDeathDoesNotThawTheOffer) {
  struct Case {
    const char* what;
    bool pause;  // a pause and resume while the offer is open
  };
  for (const Case& c : std::vector<Case>{{"left alone", false}, {"paused", true}}) {
    SCOPED_TRACE(c.what);
    Play(Mode::ENDLESS);
    // The power-up is spent on use, so the store needs one before the call.
    PersistenData::SetFreezePowerUps(1);
    game->playerController->UseFreezePowerUp();
    KillHuman();
    ASSERT_GE(FramesUntil([&] { return OfferOpen(); }, 60), 0);
    if (c.pause) {
      game->PauseGame();
      Frames(2);
      game->ResumeGame();
    }
    // Four seconds outlast the freeze but not the ten of the offer, so the end of the freeze falls
    // inside the open offer. The offer holds the players frozen as well, and thawing them here
    // would let the fight go on around a dead human. Taking the revive is what thaws them.
    Frames(4 * 60);  // past the freeze's three seconds
    ASSERT_TRUE(OfferOpen());
    for (auto& p : game->players) EXPECT_TRUE(p->freeze) << p->gameObject()->name;
    WatchVideoContinue::WatchAdsToRevive();
    for (auto& p : game->players) EXPECT_FALSE(p->freeze) << p->gameObject()->name;
  }
}

TEST_F(MatchFlowTest, TheOfferCountsDownTenSecondsShowsTheDeclineAfterOneAndAHalfAndRunningOutEndsTheRound) {
  Play(Mode::ENDLESS);
  KillHuman();
  ASSERT_GE(FramesUntil([&] { return OfferOpen(); }, 60), 0);
  WatchVideoContinue* offer = Offer();
  engine.StepFrame();
  // After one frame 9.98 s are left; the label drops the fraction and shows 9. The bar, 360 wide
  // when full, stands at about 359.4, within the tolerance of 1.
  EXPECT_EQ(offer->lbTimeCount->text, "9");
  EXPECT_NEAR(offer->sprBar->width, 360, 1);
  // One frame has already run, so 89 more make the 90 frames, or 1.5 s, after which the decline
  // button appears.
  EXPECT_NEAR(FramesUntil([&] { return offer->nothanksbutton->activeSelf(); }, 200), 89, 1.5);
  FramesUntil([&] { return offer->timeToCount <= 0.3f; }, 600);
  EXPECT_EQ(offer->lbTimeCount->text, "0");
  EXPECT_EQ(game->resultKey, "");
  // From 0.3 s left to zero are 18 frames. The label has shown "0" since less than a second was
  // left, but the round is still open until the time itself runs out.
  EXPECT_NEAR(FramesUntil([&] { return !offer->counting; }, 100), 18, 1.5);
  EXPECT_FALSE(OfferOpen());
  EXPECT_NEAR(offer->sprBar->width, 0, 1);
  EXPECT_EQ(game->resultKey, "gameover") << "running out declines";
  EXPECT_GE(FramesUntil([&] { return game->postGameShown; }, 200), 0);
}

TEST_F(MatchFlowTest, NoOfferOutlivesItsMatch) {
  struct Case {
    const char* what;
    bool openFirst;  // wait for the offer to show, or leave while it is due
    bool toMenu;     // leave for the menu, or replay
  };
  const std::vector<Case> cases = {
      {"due, to the menu", false, true}, {"open, to the menu", true, true}, {"open, replay", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Play(Mode::ENDLESS);
    KillHuman();
    // Without this wait the match is left right after the death, while the offer is still half a
    // second away; that case checks that a pending offer is cancelled, the others that an open one
    // is closed.
    if (c.openFirst) {
      ASSERT_GE(FramesUntil([&] { return OfferOpen(); }, 60), 0);
    }
    if (c.toMenu)
      game->ingameUI->ToMenu();
    else
      game->ingameUI->Replay();
    // Twelve seconds cover the half second before an offer and its ten seconds of counting, so a
    // surviving timer would have opened it or ended the round by now.
    Frames(12 * 60);
    EXPECT_FALSE(OfferOpen());
    EXPECT_EQ(game->resultKey, "");
    EXPECT_FALSE(game->postGameShown);
    if (!c.toMenu) {
      EXPECT_TRUE(Human()->isAlive);
      EXPECT_TRUE(game->ingameUI->panelPregame->activeSelf()) << "the new match waits for its start";
    }
  }
}

// What a finished adventure level stores and offers.
struct StarCase {
  const char* what;
  int level;
  // Eight values joined by colons, one a level. A level's stars replace its value when they are
  // higher; -1 marks a level not yet open, which becomes 0 when the level before it is won.
  std::string storedBefore;  // "Adventure0"; "" keeps the default
  int killsByHuman;          // of three opponents
  bool win;
  // "absent" is the fallback the test passes to GetString, so it stands for a key that was never
  // written.
  std::string after0, after1;  // "Adventure0" and "Adventure1" after the result
  bool nextShown;
  std::vector<std::string> log;
};

// MatchFlowTest is a plain fixture, so the parameter comes in through WithParamInterface, which
// adds GetParam without a second fixture base.
class AdventureResult : public MatchFlowTest, public ::testing::WithParamInterface<StarCase> {};

TEST_P(AdventureResult, StoresStarsAtTheirBestAndUnlocksWhatFollows) {
  const StarCase& c = GetParam();
  Storage* storage = Storage::instance();
  // The expected strings and log lines rest on the shipped catalogue: eight levels in the first
  // adventure and 12 stars needed for the second. If these numbers change, the cases must change
  // with them.
  ASSERT_TRUE(storage && storage->adventures.size() >= 2);
  ASSERT_EQ(storage->adventures[0].connectedPrefabID.size(), 8u);
  ASSERT_EQ(storage->adventures[1].requiredStars, 12);
  engine::Prefs& prefs = engine.prefs();
  if (!c.storedBefore.empty()) prefs.SetString("Adventure0", c.storedBefore);
  const int coins = PersistenData::Coin();

  Play(Mode::ADVENTURE, 0, c.level);
  if (c.win) {
    KillOpponents(c.killsByHuman);
    EXPECT_TRUE(game->isWinAdventureMode);
  } else {
    // With the offer marked as used, the death leads to the result directly and the test need not
    // wait for an offer to run out.
    game->alreadyShowRespawn = true;  // the offer was made: this death ends the level
    KillHuman();
  }
  ASSERT_GE(FramesUntil([&] { return game->postGameShown; }, 400), 0);
  EXPECT_EQ(game->resultKey, c.win ? "youwin" : "youloose");
  EXPECT_EQ(prefs.GetString("Adventure0", "absent"), c.after0);
  EXPECT_EQ(prefs.GetString("Adventure1", "absent"), c.after1);
  EXPECT_EQ(game->ingameUI->buttonNextLevelA->activeSelf(), c.nextShown);
  for (const std::string& line : c.log) EXPECT_TRUE(test_support::Logged(line)) << line;
  // A quick win pays 30 a kill and the full time bonus; a loss pays nothing.
  EXPECT_EQ(PersistenData::Coin() - coins, c.win ? 30 * c.killsByHuman + 70 : 0);
  EXPECT_EQ(game->ingameUI->lbKillA->text, std::to_string(c.win ? c.killsByHuman : 0));
}

// The stars won equal the kills credited to the human. In the last level "1:0:0:0:0:0:0:0" plus
// one star makes 2, short of 12, so the next adventure stays unwritten and no next button shows.
// "3:3:3:0:0:0:0:0" holds 9, and three more reach exactly 12, which opens the first level of
// "Adventure1".
INSTANTIATE_TEST_SUITE_P(
    Levels, AdventureResult,
    ::testing::Values(
        StarCase{"first win", 0, "", 3, true, "3:0:-1:-1:-1:-1:-1:-1", "absent", true, {}},
        StarCase{"two kills, one by a crate",
                 0,
                 "0:-1:-1:-1:-1:-1:-1:-1",
                 2,
                 true,
                 "2:0:-1:-1:-1:-1:-1:-1",
                 "absent",
                 true,
                 {}},
        StarCase{
            "no kills still wins", 0, "0:-1:-1:-1:-1:-1:-1:-1", 0, true, "0:0:-1:-1:-1:-1:-1:-1", "absent", true, {}},
        StarCase{"a replay with fewer keeps the best",
                 0,
                 "3:2:-1:-1:-1:-1:-1:-1",
                 1,
                 true,
                 "3:2:-1:-1:-1:-1:-1:-1",
                 "absent",
                 true,
                 {}},
        StarCase{"last level, too few stars",
                 7,
                 "1:0:0:0:0:0:0:0",
                 1,
                 true,
                 "1:0:0:0:0:0:0:1",
                 "absent",
                 false,
                 {"all: 2", "req: 12", "notunlocknow!"}},
        StarCase{"last level, enough stars",
                 7,
                 "3:3:3:0:0:0:0:0",
                 3,
                 true,
                 "3:3:3:0:0:0:0:3",
                 "0:-1:-1:-1:-1:-1:-1:-1",
                 true,
                 {"all: 12", "req: 12", "unlock!"}},
        StarCase{"a loss stores nothing",
                 0,
                 "0:-1:-1:-1:-1:-1:-1:-1",
                 0,
                 false,
                 "0:-1:-1:-1:-1:-1:-1:-1",
                 "absent",
                 false,
                 {}}),
    [](const ::testing::TestParamInfo<StarCase>& info) {
      // Test names may not hold spaces or commas, so "first win" becomes "first_win". The cast is
      // needed because isalnum is undefined for negative char values.
      std::string name = info.param.what;
      std::replace_if(
          name.begin(), name.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
      return name;
    });

TEST_F(MatchFlowTest, AWinDecidedStaysDecidedWhenTheHumanDiesDuringTheMessage) {
  Play(Mode::ADVENTURE, 0, 0);
  const int coins = PersistenData::Coin();
  KillOpponents();
  ASSERT_EQ(game->resultKey, "youwin");
  // The human cannot be hurt any more in an adventure that has ended; force the death through.
  Health(0)->EndingGame = false;
  KillHuman();
  ASSERT_GE(FramesUntil([&] { return game->postGameShown; }, 400), 0);
  // Long enough for an offer to open, count down and decline. A decline would replace "youwin" by
  // a loss, and a second result would pay the coins again.
  Frames(12 * 60);
  EXPECT_FALSE(OfferOpen());
  EXPECT_EQ(game->resultKey, "youwin");
  EXPECT_TRUE(game->isWinAdventureMode);
  EXPECT_EQ(PersistenData::Coin() - coins, 3 * 30 + 70) << "paid once";
}

TEST_F(MatchFlowTest, OpponentsThatDiedWhileTheHumanWasDownStillEndTheWave) {
  Play(Mode::ENDLESS);
  KillHuman();
  // The order matters: the human dies first, so at the last opponent's death nobody is left to win
  // the wave. The revive has to look at the opponents again, and does so within the call, as no
  // frame runs before the check below.
  KillOpponents();
  EXPECT_FALSE(game->nextGameCoro.IsRunning()) << "the human is down: nothing yet";
  ASSERT_GE(FramesUntil([&] { return OfferOpen(); }, 60), 0);
  WatchVideoContinue::WatchAdsToRevive();
  EXPECT_TRUE(game->nextGameCoro.IsRunning()) << "the revived human is the last one standing";
  EXPECT_EQ(Human()->waves, 1);
}

// The wave is already won: a death in the slow motion is undone by the next wave's full health, and an
// offer opened for it must not end the run from under the new wave.
TEST_F(MatchFlowTest, ADeathDuringTheWaveChangeLeavesNoOfferToEndTheNextWave) {
  Play(Mode::ENDLESS);
  KillOpponents();
  ASSERT_TRUE(game->nextGameCoro.IsRunning());
  KillHuman();
  // Waits for the transition to finish by itself. The 15 s after it cover the countdown of the new
  // wave and the full life of an offer left over from the death.
  ASSERT_GE(FramesUntil([&] { return !game->nextGameCoro.IsRunning(); }, 400), 0);
  EXPECT_TRUE(Human()->isAlive) << "the next wave fills the human again";
  Frames(15 * 60);
  EXPECT_FALSE(OfferOpen());
  EXPECT_EQ(game->resultKey, "");
  EXPECT_TRUE(Human()->isAlive);
  EXPECT_TRUE(game->playerController->canControl);
  for (auto& p : game->players) EXPECT_FALSE(p->freeze);
}

TEST(EndlessScore, CountsKillsHeadShotsAndWaves) {
  struct Case {
    int kills, headShots, waves, score;
  };
  // The expected scores agree with 100 a kill, 10 a head shot and 500 a wave: 7, 3 and 2 give 700
  // + 30 + 1000 = 1730.
  for (const Case& c : std::vector<Case>{{7, 3, 2, 1730}, {0, 0, 0, 0}, {1, 1, 1, 610}})
    EXPECT_EQ(IngameUI::EndlessScore(c.kills, c.headShots, c.waves), c.score);
}

TEST(AdventureCoins, PayKillsAndATimeBonusGoneFromTwentyTwoAndAHalfSeconds) {
  struct Case {
    bool won;
    int kills;
    float seconds;
    int coins;
  };
  // Three kills pay 3 * 30 = 90, and the bonus adds 70 for 160. It does not shrink with time: 12.3
  // s and 22.4 s pay the same, and at 22.5 s it is gone. A loss pays nothing, whatever the kills.
  const std::vector<Case> cases = {{true, 3, 12.3f, 160}, {true, 3, 20.0f, 160}, {true, 3, 22.4f, 160},
                                   {true, 3, 22.5f, 90},  {true, 3, 40.0f, 90},  {false, 3, 10.0f, 0}};
  for (const Case& c : cases) EXPECT_EQ(IngameUI::AdventureCoins(c.won, c.kills, c.seconds), c.coins) << c.seconds;
}

}  // namespace

namespace {

TEST_F(MatchFlowTest, TheResultPanelsButtonsLeadToTheNextLevelAReplayOrTheMenu) {
  struct Case {
    const char* button;
    int levelAfter;  // -1: back at the menu
  };
  const std::vector<Case> cases = {{"NextLevel", 1}, {"Replay", 0}, {"Menu", -1}};
  Storage* storage = Storage::instance();
  ASSERT_TRUE(storage && storage->adventures[0].connectedPrefabID.size() > 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    Play(Mode::ADVENTURE, 0, 0);
    KillOpponents();
    ASSERT_GE(FramesUntil([&] { return game->postGameShown; }, 400), 0);
    ASSERT_TRUE(game->ingameUI->buttonNextLevelA->activeSelf());
    // The button names in the cases are object names in the panel and form part of this path, so
    // renaming a button in the layout breaks the lookup.
    engine::Transform* t = game->ingameUI->panelPostGame->transform().Find(std::string("box/buttons/") + c.button);
    ASSERT_NE(t, nullptr);
    // Goes through the click handler wired to the button instead of calling Replay or ToMenu
    // directly, so a button connected to the wrong action is found too.
    t->gameObject()->GetComponent<engine::UIButton>()->onClick.Invoke();
    engine.StepFrame();
    EXPECT_EQ(game->resultKey, "");
    EXPECT_FALSE(game->postGameShown);
    EXPECT_FALSE(game->ingameUI->panelPostGame->activeInHierarchy());
    // Back at the menu there are no match players and no level to look at, so the checks below
    // apply to the other two buttons.
    if (c.levelAfter < 0) {
      EXPECT_TRUE(game->menuUI->IsShown());
      EXPECT_FALSE(game->HasMatchPlayers());
      continue;
    }
    EXPECT_EQ(game->levelID, c.levelAfter);
    EXPECT_TRUE(game->ingameUI->panelPregame->activeSelf()) << "a new match, waiting for its start";
    ASSERT_TRUE(game->playingMap);
    EXPECT_EQ(game->playingMap->id, storage->adventures[0].connectedPrefabID[c.levelAfter]);
    for (auto& p : game->players) EXPECT_TRUE(p->isAlive);
  }
}

}  // namespace

// The drop routine looks at its timer as soon as it starts: a timer that ran out on the last step of
// the match before must not drop a set onto the next match's pre-game screen.
TEST_F(MatchFlowTest, NoWeaponDropsBeforeTheRelease) {
  struct Case {
    const char* what;
    std::function<void()> leave;  // ends the match played, its drop timer just run out
  };
  const std::vector<Case> cases = {
      {"replay from the result panel",
       [&] {
         KillOpponents();
         ASSERT_GE(FramesUntil([&] { return game->postGameShown; }, 400), 0);
         // The drop timer counts down, so zero means that a set is due. It is set right before
         // leaving, with no frame between, so that the old match cannot use it up itself.
         game->sinceSpawnWeapon = 0;
         game->ingameUI->Replay();
       }},
      {"replay from the pause panel",
       [&] {
         game->sinceSpawnWeapon = 0;
         game->PauseGame();
         game->ingameUI->Replay();
       }},
      {"next level",
       [&] {
         KillOpponents();
         ASSERT_GE(FramesUntil([&] { return game->postGameShown; }, 400), 0);
         game->sinceSpawnWeapon = 0;
         game->ingameUI->NextLevel();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Play(Mode::ADVENTURE, 0, 0);
    c.leave();
    auto weapons = [&] { return engine.scene().FindObjectsOfType<Weapon>().size(); };
    Frames(2 * 60);  // the pre-game screen
    EXPECT_EQ(weapons(), 0u) << "a set fell before the release";
    EXPECT_TRUE(game->weaponCreated.empty());
    Release();
    // Release alone must not drop anything; the set is due on the first frame after it. The last
    // check then expects one entry in previousSpawn for each weapon spawn point.
    EXPECT_EQ(weapons(), 0u) << "not before the release's first step";
    Frames(1);
    EXPECT_EQ(game->previousSpawn.size(), game->weaponSpawns.size()) << "the first set falls right after it";
  }
}
