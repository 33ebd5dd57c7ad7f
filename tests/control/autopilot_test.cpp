// The autopilot plays the human slot only through the stick and the buttons: with control off its
// stick and button presses change nothing; with control on it runs at opponents, strikes in reach,
// jumps with one push of the stick at a time (but not at a weapon still falling), closes in when its shots hit nothing
// for long, uses power-ups, answers the revive offer, and in a real match walks to a dropped weapon and picks it up.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ads/qel_init.h"
#include "ads/qel_test_ads.h"
#include "app/runner.h"
#include "combat/character_fighting.h"
#include "combat/weapon.h"
#include "control/autopilot.h"
#include "controller_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/prefs/memory_prefs.h"
#include "engine/scene/scene.h"
#include "game/gameplay_scene.h"
#include "progress/persisten_data.h"
#include "ui/watch_video_continue.h"

namespace {

using control_test::ControlWorld;
using engine::Vec3;

class AutopilotTest : public ControlWorld {
 protected:
  void SetUp() override {
    ControlWorld::SetUp();
    game->playerController = controller;
    pilot = w->engine.scene().CreateObject("Autopilot")->AddComponent<Autopilot>();
  }
  Autopilot* pilot = nullptr;
};

struct ControlCase {
  const char* what;
  bool canControl;
};

class AutopilotControlTest : public AutopilotTest, public ::testing::WithParamInterface<ControlCase> {};

TEST_P(AutopilotControlTest, RunsAndStrikesOnlyThroughTheControls) {
  const ControlCase c = GetParam();
  CharacterInformation* enemy = AddStickman(4, 1);
  controller->SetControl(me, game);
  if (c.canControl) controller->ShowController();
  desktop->SetEnabled(true);
  Frames(1);
  EXPECT_FALSE(desktop->enabled()) << "the keyboard would fight it";
  EXPECT_EQ(stick->externalValue.x, -1) << "an opponent at +z: the stick pushed left";

  auto* fighting = me->GetComponent<CharacterFighting>();
  const float startZ = Z(me);
  float nearest = 1e9f;
  bool struck = false, held = false;
  float last = fighting->sincePunch;
  for (int i = 0; i < FramesFor(3); ++i) {
    Frames(1);
    nearest = std::min(nearest, std::abs(Z(enemy) - Z(me)));
    held |= controller->holdAttack;
    struck |= fighting->sincePunch < last;
    last = fighting->sincePunch;
  }
  EXPECT_EQ(held, c.canControl) << "pressed once in reach";
  EXPECT_EQ(Z(me) > startZ + 1, c.canControl);
  EXPECT_EQ(nearest < 1.5f, c.canControl);
  EXPECT_EQ(struck, c.canControl);
}

INSTANTIATE_TEST_SUITE_P(Control, AutopilotControlTest,
                         ::testing::Values(ControlCase{"on", true}, ControlCase{"off", false}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(AutopilotTest, LetsGoOfTheButtonWhenNobodyIsInReach) {
  CharacterInformation* enemy = AddStickman(0.9f, 1);
  Bind();
  Frames(2);
  EXPECT_TRUE(controller->holdAttack);
  enemy->GetComponent<CharacterHealth>()->Die(nullptr);
  Frames(1);
  EXPECT_FALSE(controller->holdAttack);
  EXPECT_EQ(stick->externalValue.x, 0) << "nobody left to run at";
}

// Armed, it keeps its distance and shoots; shots that never land (here: a jammed gun)
// make it give the distance up and close in, or two gunmen who cannot hit each other stand for ever.
TEST_F(AutopilotTest, ClosesInWhenItsShotsHitNothingForLong) {
  CharacterInformation* enemy = AddStickman(5, 1);  // inside its band: it stands and fires
  engine::GameObject* gun = w->engine.scene().CreateObject("weapon");
  gun->transform().SetPosition(me->mainRig->position());
  auto* weapon = gun->AddComponent<Weapon>();
  weapon->recoilForce = 0;
  weapon->currentAmmo = 1000;
  weapon->canShoot = false;  // jammed: the trigger is held, nothing flies
  weapon->owner = me;
  auto* fighting = me->GetComponent<CharacterFighting>();
  fighting->weapon = weapon;
  fighting->hasWeapon = true;
  pilot->closeInAfter = 2;
  Bind();
  float nearest = 1e9f;
  for (int i = 0; i < FramesFor(pilot->closeInAfter - 0.5f); ++i) {
    Frames(1);
    nearest = std::min(nearest, Z(enemy) - Z(me));
  }
  EXPECT_GT(nearest, 4) << "it held its distance while it might still hit";
  EXPECT_TRUE(controller->holdAttack) << "and fired";
  Frames(FramesFor(2));
  ASSERT_TRUE(fighting->hasWeapon);
  EXPECT_LT(Z(enemy) - Z(me), 2.5f) << "then it closed in";
}

TEST_F(AutopilotTest, JumpsForAWeaponAboveWithOnePushOfTheStickAtATime) {
  Bind();
  engine::GameObject* o = w->engine.scene().CreateObject("weapon");
  o->transform().SetPosition(me->mainRig->position() + Vec3{0, 1.5f, 0.5f});
  o->AddComponent<Weapon>();
  int pushes = 0, jumps = 0;
  bool lastUp = false;
  float last = me->sinceJumped;
  for (int i = 0; i < FramesFor(2); ++i) {
    Frames(1);
    const bool up = stick->externalValue.y > Controller::kJumpThreshold;
    ASSERT_FALSE(up && lastUp) << "held up two frames running at frame " << i;
    pushes += up;
    lastUp = up;
    jumps += me->sinceJumped < last;
    last = me->sinceJumped;
  }
  EXPECT_GE(jumps, 2) << "a jump and its air jump at least";
  EXPECT_LE(jumps, pushes);
}

// A drop still coming down is waited for under it: a leap to catch it in the air lands wherever the
// catch happens, over a gap as often as not.
TEST_F(AutopilotTest, WaitsUnderAWeaponThatIsStillFalling) {
  Bind();
  engine::GameObject* o = w->engine.scene().CreateObject("weapon");
  const Vec3 above = me->mainRig->position() + Vec3{0, 3, 0.5f};
  o->transform().SetPosition(above);
  auto* body = o->AddComponent<engine::Rigidbody>();
  body->SetUseGravity(false);
  o->AddComponent<Weapon>()->body = body;
  int pushes = 0;
  for (int i = 0; i < FramesFor(1); ++i) {
    body->SetVelocity({0, -3, 0});
    o->transform().SetPosition(above);
    Frames(1);
    pushes += stick->externalValue.y > Controller::kJumpThreshold;
  }
  EXPECT_EQ(pushes, 0);
}

TEST_F(AutopilotTest, FreezesTwoOpponentsNearbyAndHealsWhenLow) {
  CharacterInformation* a = AddStickman(1.5f, 1);
  CharacterInformation* b = AddStickman(-1.5f, 2);
  Bind();
  Frames(1);
  EXPECT_TRUE(a->freeze && b->freeze);
  EXPECT_FALSE(me->freeze);
  EXPECT_EQ(PersistenData::FreezePowerUps(), 2);

  Frames(FramesFor(1));
  auto* health = me->GetComponent<CharacterHealth>();
  EXPECT_EQ(health->currentHealth, health->maxHealth) << "no heal while healthy";
  health->currentHealth = 0.3f * health->maxHealth;
  Frames(1);
  EXPECT_EQ(health->currentHealth, health->maxHealth);
  EXPECT_EQ(PersistenData::HealPowerUps(), 2);
}

TEST_F(AutopilotTest, TakesTheFirstReviveOfAStickmanAndDeclinesTheNextOnceItMay) {
  Bind();
  engine::GameObject* panelObject = w->engine.scene().CreateObject("PanelWatchToContinue");
  auto* offer = panelObject->AddComponent<WatchVideoContinue>();
  engine::GameObject* panel = w->engine.scene().CreateObject("panel", &panelObject->transform());
  engine::GameObject* decline = w->engine.scene().CreateObject("nothanks", &panel->transform());
  offer->panel = panel;
  offer->nothanksbutton = decline;
  int declined = 0;
  auto health = me->GetComponent<CharacterHealth>();

  // The revive is paid with a reward video, which the desktop's stand-in shows.
  QelInit::AdManageInit(w->engine.scene(), Channel::NONE);
  health->Die(nullptr);
  offer->ShowPanel({}, {[&] { ++declined; }});
  Frames(2);
  QelTestAds* video = QelTestAds::Instance();
  ASSERT_TRUE(video && video->rewardVideoOpen());
  Frames(FramesFor(video->videoSeconds + 0.2f));
  EXPECT_FALSE(me->isAlive);
  EXPECT_TRUE(offer->counting) << "the offer waits under the video";
  EXPECT_EQ(declined, 0);
  video->CloseRewardVideo();
  Frames(2);
  EXPECT_TRUE(me->isAlive) << "revived";
  EXPECT_FALSE(offer->counting);
  EXPECT_EQ(declined, 0);

  Frames(60);
  health->Die(nullptr);
  offer->ShowPanel({}, {[&] { ++declined; }});
  Frames(FramesFor(1.4f));
  EXPECT_TRUE(offer->counting) << "the decline control is not shown yet";
  Frames(FramesFor(0.7f));
  EXPECT_EQ(declined, 1);
  EXPECT_FALSE(offer->counting);
  EXPECT_FALSE(me->isAlive);
}

// --- a real match ---

class AutopilotMatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app::RegisterComponentTypes();
    engine::Log::SetPrintLevel(engine::LogLevel::Error);
    engine.SetPrefs(std::make_unique<engine::MemoryPrefs>());
    game = BuildGameplayScene(engine.scene());
    ASSERT_TRUE(game);
    engine.StepFrame();
  }
  engine::Engine engine{engine::EngineConfig{11}};
  Game* game = nullptr;
};

TEST_F(AutopilotMatchTest, WalksToADroppedWeaponAndPicksItUp) {
  game->AllowComputer = false;                              // the opponents stand by
  game->LoadGameplay(Game::GameplayMode::ADVENTURE, 0, 0);  // on the flat arena
  engine.StepFrame();
  game->TouchToStartGame();
  engine.scene().CreateObject("Autopilot")->AddComponent<Autopilot>();
  CharacterInformation* human = game->players[0].get();
  ASSERT_TRUE(human && human->mainRig);
  auto* fighting = human->GetComponent<CharacterFighting>();
  for (int i = 0; i < 600 && human->freeze; ++i) engine.StepFrame();  // the countdown
  ASSERT_FALSE(fighting->hasWeapon);
  // The match's own drops stop; one weapon lies 4 units away, towards the middle of the arena.
  game->allowSpawn = false;
  for (auto& dropped : game->weaponCreated)
    if (dropped) engine.scene().Destroy(dropped->gameObject());
  const Vec3 start = human->mainRig->position();
  ASSERT_FALSE(game->weaponPoolIDs.empty());
  Weapon* weapon = game->SpawnWeapon(game->weaponPoolIDs[0], nullptr,
                                     {0, start.y + 0.5f, start.z > 0 ? start.z - 4 : start.z + 4}, false);
  ASSERT_TRUE(weapon);
  float farthest = 0;
  for (int i = 0; i < 60 * 12 && !fighting->hasWeapon; ++i) {
    engine.StepFrame();
    farthest = std::max(farthest, std::abs(human->mainRig->position().z - start.z));
  }
  ASSERT_TRUE(fighting->hasWeapon) << "no weapon after 12 s";
  EXPECT_EQ(fighting->weapon.get(), weapon);
  EXPECT_EQ(weapon->owner.get(), human);
  EXPECT_GT(farthest, 1) << "walked there";
  EXPECT_TRUE(game->playerController->canControl);
}

}  // namespace
