// Weapons in a stickman's hands: taking one while armed, how a dropped one ignores its former holder,
// whose pick-ups count for the daily mission, the hold towards the aim, and what Attack does with a
// weapon and without one.
#include <string>
#include <vector>

#include "character/camera_shake_controller.h"
#include "control/controller.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/physics_world.h"
#include "fighting_world.h"
#include "game/game.h"
#include "progress/daily_mission_controller.h"

namespace {

using body_test::BodyWorld;
using fighting_test::AddWeapon;
using fighting_test::Fighter;

// Joints on the right hand that hold `w`.
int HandJointsOn(const Fighter& f, Weapon* w) {
  int n = 0;
  for (auto* j : f.fighting->rightHand->gameObject()->GetComponents<engine::ConfigurableJoint>())
    if (j->connectedBody() == w->body.get()) ++n;
  return n;
}

class WeaponTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(w.info);
    a = fighting_test::Wrap(w.root);
    ASSERT_TRUE(a);
    a.fighting->OnWeaponChange.Subscribe([this](bool held) { changes.push_back(held); });
    Frames(30);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      a.AimAt(a.Torso() + aim);
      w.Run(1);
    }
  }
  BodyWorld w;
  Fighter a;
  engine::Vec3 aim{0, 0, -2};
  std::vector<bool> changes;
};

TEST_F(WeaponTest, AnArmedStickmanTakesAnotherWeaponOnlyWhenForced) {
  for (bool forcePick : {false, true}) {
    SCOPED_TRACE(forcePick ? "forced" : "by contact");
    if (a.fighting->weapon) a.fighting->DropWeapon();
    Weapon* first = AddWeapon(w.engine.scene(), {0, 0.5f, -3}, "first");
    Weapon* second = AddWeapon(w.engine.scene(), {0, 0.5f, -5}, "second");
    Frames(1);
    a.fighting->PickupWeapon(first, false);
    Frames(10);
    changes.clear();
    a.fighting->PickupWeapon(second, forcePick);
    Frames(1);
    Weapon* kept = forcePick ? second : first;
    Weapon* loose = forcePick ? first : second;
    EXPECT_EQ(a.fighting->weapon.get(), kept);
    EXPECT_TRUE(a.fighting->hasWeapon);
    EXPECT_EQ(kept->owner.get(), a.info);
    EXPECT_FALSE(loose->owner);
    EXPECT_EQ(kept->gameObject()->layer(), body_test::kStickmanLayer);
    EXPECT_EQ(HandJointsOn(a, kept), 1);
    EXPECT_EQ(HandJointsOn(a, loose), 0) << "the hand holds one weapon";
    if (forcePick) {
      EXPECT_EQ(changes, (std::vector<bool>{false, true})) << "the old one is dropped first";
      EXPECT_FLOAT_EQ(first->gameObject()->transform().localScale().x, CharacterFighting::kLooseWeaponScale);
      EXPECT_FLOAT_EQ(second->gameObject()->transform().localScale().x, 1);
      EXPECT_EQ(first->gameObject()->layer(), body_test::kStickmanLayer) << "still ignoring its holder";
    } else {
      EXPECT_TRUE(changes.empty());
      EXPECT_EQ(second->gameObject()->layer(), 0);
    }
  }
}

// After a drop the former holder and the weapon keep sharing a layer, which does not collide with
// itself, for three seconds; then the weapon is on the default layer. Whatever happens meanwhile, the
// weapon ends on the layer of whoever holds it then.
TEST_F(WeaponTest, ADroppedWeaponIgnoresItsFormerHolderForThreeSeconds) {
  ASSERT_FALSE(w.engine.physics().GetLayerCollision(body_test::kStickmanLayer, body_test::kStickmanLayer));
  ASSERT_TRUE(w.engine.physics().GetLayerCollision(body_test::kStickmanLayer, 0));
  enum class Meanwhile { nothing, takenByAnother, holderGone };
  struct Case {
    const char* name;
    Meanwhile meanwhile;
    int layerAfter;
  };
  Fighter b = fighting_test::AddFighter(w, {0, 0, -4}, 10);
  ASSERT_TRUE(b);
  for (const Case& c :
       {Case{"left alone", Meanwhile::nothing, 0}, Case{"taken by another", Meanwhile::takenByAnother, 10},
        Case{"its holder gone", Meanwhile::holderGone, 0}}) {
    SCOPED_TRACE(c.name);
    Fighter holder = c.meanwhile == Meanwhile::holderGone ? fighting_test::AddFighter(w, {0, 0, 4}, 11) : a;
    ASSERT_TRUE(holder);
    const int holderLayer = holder.root->layer();
    Weapon* gun = AddWeapon(w.engine.scene(), {0, 0.5f, -2});
    Frames(1);
    holder.fighting->PickupWeapon(gun, false);
    Frames(20);
    holder.fighting->DropWeapon();
    Frames(60);
    if (c.meanwhile == Meanwhile::takenByAnother) b.fighting->PickupWeapon(gun, false);
    if (c.meanwhile == Meanwhile::holderGone) w.engine.scene().Destroy(holder.root);
    Frames(2 * 60 - 6);  // 2.9 s after the drop
    EXPECT_EQ(gun->gameObject()->layer(), c.meanwhile == Meanwhile::takenByAnother ? 10 : holderLayer);
    Frames(12);  // 3.1 s
    EXPECT_EQ(gun->gameObject()->layer(), c.layerAfter);
    for (auto& col : gun->cols) EXPECT_EQ(col->gameObject()->layer(), c.layerAfter);
    if (c.meanwhile == Meanwhile::takenByAnother) {
      EXPECT_EQ(gun->owner.get(), b.info);
      b.fighting->DropWeapon();
    }
    w.engine.scene().Destroy(gun->gameObject());
  }
}

// Only the human player's pick-ups count towards the pick-up mission.
TEST_F(WeaponTest, OnlyTheHumansPickUpsCountForTheMission) {
  engine::GameObject* match = w.engine.scene().CreateObject("game");
  Game* game = match->AddComponent<Game>();
  match->SetActive(false);  // the rules, not the menu
  ASSERT_EQ(Game::instance, game);
  auto* missions = w.engine.scene().CreateObject("missions")->AddComponent<DailyMissionController>();
  game->dailyMission = missions;
  engine::GameObject* pad = w.engine.scene().CreateObject("controller");
  auto* controller = pad->AddComponent<Controller>();
  pad->SetActive(false);
  controller->info = a.info;
  game->playerController = controller;
  Fighter opponent = fighting_test::AddFighter(w, {0, 0, -4}, 10);
  ASSERT_TRUE(opponent);

  struct Case {
    const char* name;
    Fighter who;
    float count;
  };
  const int kPickUp = static_cast<int>(MissionType::PickUpWeapon);
  for (const Case& c : {Case{"human", a, 1}, Case{"opponent", opponent, 0}}) {
    SCOPED_TRACE(c.name);
    missions->reported[kPickUp] = 0;
    Weapon* gun = AddWeapon(w.engine.scene(), {0, 0.5f, -2});
    Frames(1);
    c.who.fighting->PickupWeapon(gun, false);
    EXPECT_EQ(gun->owner.get(), c.who.info);
    EXPECT_FLOAT_EQ(missions->reported[kPickUp], c.count);
  }
}

// A held weapon is pulled to the side of the body it aims to, with its barrel towards the aim point.
TEST(WeaponHold, TheWeaponIsHeldOnTheAimSidePointingAtTheAim) {
  struct Case {
    const char* name;
    engine::Vec3 aim;  // from the torso
  };
  for (const Case& c :
       {Case{"screen right", {0, 0, -2}}, Case{"screen left", {0, 0, 2}}, Case{"up and right", {0, 1.5f, -1.5f}}}) {
    SCOPED_TRACE(c.name);
    BodyWorld w;
    Fighter a = fighting_test::Wrap(w.root);
    ASSERT_TRUE(a);
    Weapon* gun = AddWeapon(w.engine.scene(), {0, 0.5f, -3});
    w.Run(1);
    a.fighting->PickupWeapon(gun, false);
    for (int i = 0; i < 90; ++i) {
      a.AimAt(a.Torso() + c.aim);
      w.Run(1);
    }
    ASSERT_EQ(a.fighting->weapon.get(), gun);
    const engine::Vec3 pivot = a.aim->aimPosition->transform().position();
    const engine::Vec3 along = gun->body->position() - pivot;
    EXPECT_GT(along.z * (c.aim.z > 0 ? 1 : -1), 0.2f) << "held out on the side it aims to";
    EXPECT_GT(along.y, -0.6f) << "held up in front, not hanging from a slack arm";
    EXPECT_LT(engine::Angle(gun->transform().right(), a.aim->Value()), 25.0f) << "the barrel points at the aim";
  }
}

// Attack: a shot with a weapon in hand, a punch without; the camera is kicked away from the aim only
// when one of them happened.
TEST(WeaponAttack, AttackShootsOrPunchesAndKicksTheCameraWhenItDid) {
  struct Case {
    const char* name;
    bool armed;
    bool ready;  // cool-down over (shot) or half-second wait over (punch)
    bool shot, strike;
  };
  const std::vector<Case> cases = {
      {"punch", false, true, false, true},
      {"punch during the wait", false, false, false, false},
      {"shot", true, true, true, false},
      {"shot during the cool-down", true, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BodyWorld w;
    Fighter a = fighting_test::Wrap(w.root);
    ASSERT_TRUE(a);
    engine::GameObject* camera = w.engine.scene().CreateObject("camera");
    camera->transform().SetPosition({-10, 1, 0});
    camera->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
    camera->AddComponent<CameraShakeController>();
    Weapon* gun = c.armed ? AddWeapon(w.engine.scene(), {0, 0.5f, -3}) : nullptr;
    for (int i = 0; i < 40; ++i) {
      a.AimAt(a.Torso() + engine::Vec3{0, 0, -2});
      w.Run(1);
    }
    if (gun) {
      a.fighting->PickupWeapon(gun, false);
      w.Run(1);
      ASSERT_TRUE(gun->canShoot);
      if (!c.ready) gun->canShoot = false;
    } else if (!c.ready) {
      a.fighting->sincePunch = 0.3f;
    }
    const int shots = a.info->shots;
    a.fighting->Attack();
    EXPECT_EQ(a.info->shots - shots, c.shot ? 1 : 0);
    const bool striking = a.fighting->rightHandPunch->isSetPunch || a.fighting->leftKneePunch->isSetPunch;
    EXPECT_EQ(striking, c.strike);
    w.Run(1);
    const float kick = camera->GetComponent<engine::Rigidbody>()->velocity().z;
    if (c.shot || c.strike)
      EXPECT_GT(kick, 1.0f) << "kicked away from the aim (+z)";
    else
      EXPECT_NEAR(kick, 0, 0.01f);
  }
}

}  // namespace
