// Shooting with a held copy of a real weapon template: cool-down, the last round, a burst that runs
// past the end of the ammunition, the spread, recoil, the roll that keeps the top up, and an attack
// type the weapon does not know.
#include <cmath>

#include "engine/core/log.h"
#include "weapon_world.h"
#include "support/log_lines.h"

namespace {

using weapon_test::WeaponWorld;

// Signed angle from a to b about `axis`, in degrees.
float SignedAngle(engine::Vec3 a, engine::Vec3 b, engine::Vec3 axis) {
  return std::atan2(engine::Dot(engine::Cross(a, b), axis), engine::Dot(a, b)) * 57.29578f;
}

TEST(WeaponShoot, TheCooldownCountsFromTheLastShotAndIsCheckedOnceAFrame) {
  WeaponWorld w;
  Weapon* gun = w.Hold(weapon_test::kPistol);
  ASSERT_TRUE(gun);
  gun->shootCooldown = 0.5f;
  w.Run(1);
  ASSERT_TRUE(gun->canShoot);
  const int ammo = gun->currentAmmo;

  // Several physics steps of one frame: the second shot still finds the flag of this frame.
  EXPECT_TRUE(w.Fire(gun));
  EXPECT_TRUE(w.Fire(gun)) << "canShoot is refreshed only once a frame";
  EXPECT_EQ(gun->currentAmmo, ammo - 2);
  EXPECT_EQ(w.me.info->shots, 2);
  EXPECT_EQ(w.seen.size(), 2u);

  w.Run(18);  // 0.3 s
  EXPECT_FALSE(w.Fire(gun));
  EXPECT_EQ(gun->currentAmmo, ammo - 2) << "a refused shot uses nothing";
  EXPECT_EQ(w.me.info->shots, 2);
  w.Run(18);  // 0.6 s
  EXPECT_TRUE(w.Fire(gun));
  EXPECT_EQ(gun->currentAmmo, ammo - 3);

  w.Run(40);
  gun->currentAmmo = 0;
  EXPECT_FALSE(w.Fire(gun)) << "no ammunition";
}

TEST(WeaponShoot, TheLastRoundIsFiredThenTheHolderThrowsTheWeaponAwayAndItGoesASecondLater) {
  WeaponWorld w;
  Weapon* gun = w.Hold(weapon_test::kPistol);
  ASSERT_TRUE(gun);
  gun->currentAmmo = 1;
  engine::Ref<Weapon> ref(gun);
  ASSERT_TRUE(w.Fire(gun));
  EXPECT_EQ(gun->currentAmmo, 0);
  EXPECT_EQ(w.seen.size(), 1u);
  EXPECT_EQ(w.shooters[0], w.me.info);
  EXPECT_FALSE(w.me.fighting->weapon);
  EXPECT_FALSE(w.me.fighting->hasWeapon);
  EXPECT_FALSE(gun->owner);
  // Nobody takes up an emptied weapon in the second it still lies there: it falls onto a bystander.
  fighting_test::Fighter other = fighting_test::AddFighter(w.world, {0, 0, -3}, 10);
  w.Run(30);
  gun->body->SetPosition(other.info->HeadPosition() + engine::Vec3{0, 0.3f, 0});
  gun->body->SetVelocity({0, -3, 0});
  w.Run(24);  // 0.9 s in all
  EXPECT_TRUE(ref) << "it lies a little before it goes";
  EXPECT_FALSE(other.fighting->weapon) << "a thrown-away weapon is not picked up";
  w.Run(8);
  EXPECT_FALSE(ref);
}

TEST(WeaponShoot, ABurstFiresWholeEvenPastTheAmmunitionAndTheLaterShotsLeaveTheDroppedWeapon) {
  WeaponWorld w;
  Weapon* gun = w.Hold(weapon_test::kBurstSmg);
  ASSERT_TRUE(gun);
  ASSERT_EQ(gun->attackType, Weapon_Attack_Type::Burst);
  gun->burstShotCount = 3;
  gun->currentAmmo = 2;
  ASSERT_TRUE(w.Fire(gun));
  EXPECT_EQ(gun->currentAmmo, -1);
  EXPECT_FALSE(w.me.fighting->weapon) << "dropped at once";
  EXPECT_FALSE(gun->owner);
  EXPECT_EQ(w.seen.size(), 1u) << "one projectile now, the rest 0.05 s apart";
  w.Run(2);
  EXPECT_EQ(w.seen.size(), 1u);
  w.Run(1);
  EXPECT_EQ(w.seen.size(), 2u);
  w.Run(20);
  ASSERT_EQ(w.seen.size(), 3u);
  EXPECT_EQ(w.shooters[0], w.me.info) << "the first left while it was held";
  EXPECT_EQ(w.shooters[1], nullptr);
  EXPECT_EQ(w.shooters[2], nullptr);
  EXPECT_EQ(w.me.info->shots, 1) << "one pull of the trigger";
}

// Holding the attack shoots every physics step, so a long frame pulls the trigger twice on one
// canShoot: each pull has paid for a whole burst and fires it.
TEST(WeaponShoot, TwoBurstsPulledInOneFrameBothFireWhole) {
  WeaponWorld w;
  Weapon* gun = w.Hold(weapon_test::kBurstSmg);
  ASSERT_TRUE(gun);
  gun->burstShotCount = 3;
  gun->currentAmmo = 30;
  ASSERT_TRUE(w.Fire(gun));
  ASSERT_TRUE(w.Fire(gun));
  EXPECT_EQ(gun->currentAmmo, 24);
  w.Run(20);
  EXPECT_EQ(w.seen.size(), 6u) << "six rounds paid for";
}

// A spread of n turns the projectiles by -10 * (n / 2) + 10 * i degrees within the arena plane.
TEST(WeaponShoot, ASpreadFansTheProjectilesOutInTheArenaPlane) {
  struct Case {
    int count;
    std::vector<float> angles;
  };
  const std::vector<Case> cases = {{3, {-10, 0, 10}}, {4, {-20, -10, 0, 10}}, {5, {-20, -10, 0, 10, 20}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    WeaponWorld w;
    Weapon* gun = w.Hold(weapon_test::kShotgun);
    ASSERT_TRUE(gun);
    gun->multipleShotCount = c.count;
    const engine::Transform& muzzle = gun->muzzleTransform->transform();
    const engine::Vec3 forward = muzzle.forward();
    // The arena's normal, oriented like the muzzle's x axis (the weapon may be held either side up).
    const engine::Vec3 normal = muzzle.right().x >= 0 ? engine::Vec3::Right() : engine::Vec3::Left();
    ASSERT_TRUE(w.Fire(gun));
    ASSERT_EQ(w.seen.size(), static_cast<size_t>(c.count));
    std::vector<float> got;
    for (auto& b : w.seen) {
      const engine::Vec3 v = b->body->velocity();
      EXPECT_NEAR(v.x, 0, 1e-3f) << "flies in the arena plane";
      EXPECT_NEAR(b->transform().position().x, 0, 1e-4f);
      const engine::Vec3 flat = engine::Vec3{0, forward.y, forward.z}.Normalized();
      got.push_back(SignedAngle(flat, v.Normalized(), normal));
    }
    std::sort(got.begin(), got.end());
    std::vector<float> want = c.angles;
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 0.5f) << i;
  }
}

// A shot pushes the weapon back by 20 and its holder by recoilForce; a spread kicks the holder's main
// body 20 times harder on top. The stickman's holder and main bodies are both its torso.
TEST(WeaponShoot, RecoilPushesTheWeaponAndItsHolderBack) {
  struct Case {
    const char* path;
    float holderPushPerRecoil;  // impulse on the torso per unit of recoilForce
    float weaponPush;           // impulse on the weapon the moment it fires
  };
  const std::vector<Case> cases = {
      {weapon_test::kPistol, 1, 20},
      {weapon_test::kShotgun, 1 + 20, 20},
      {weapon_test::kBurstSmg, 1, 20 + 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    WeaponWorld w;
    Weapon* gun = w.Hold(c.path);
    ASSERT_TRUE(gun);
    engine::Rigidbody* torso = w.me.info->holderRig.get();
    ASSERT_EQ(torso, w.me.info->mainRig.get());
    const engine::Vec3 back = -gun->muzzleTransform->transform().forward();
    const engine::Vec3 torsoBefore = torso->velocity();
    const engine::Vec3 gunBefore = gun->body->velocity();
    ASSERT_TRUE(w.Fire(gun));
    const float torsoKick = engine::Dot(torso->velocity() - torsoBefore, back) * torso->mass();
    const float gunKick = engine::Dot(gun->body->velocity() - gunBefore, back) * gun->body->mass();
    EXPECT_NEAR(torsoKick, gun->recoilForce * c.holderPushPerRecoil, 0.01f * gun->recoilForce * c.holderPushPerRecoil);
    EXPECT_NEAR(gunKick, c.weaponPush, 0.01f * c.weaponPush);

    // And it shows: the stickman is moved back along the arena.
    const float start = torso->position().z;
    w.Run(10);
    EXPECT_GT((torso->position().z - start) * back.z, 0.0f) << "the holder moved back, away from the aim";
  }
}

// Held and aimed, the weapon points at the aim and keeps its top up on either side.
TEST(WeaponShoot, AHeldWeaponKeepsItsTopUpOnTheSideItAimsAt) {
  for (float side : {-1.0f, 1.0f}) {
    SCOPED_TRACE(side);
    WeaponWorld w;
    const engine::Vec3 aim = engine::Vec3{0, 0, side};
    Weapon* gun = w.Hold(weapon_test::kPistol, aim);
    ASSERT_TRUE(gun);
    w.AimAlong(aim, 90);
    const engine::Transform& t = gun->transform();
    EXPECT_GT(engine::Dot(t.right(), aim), 0.9f) << "the barrel points at the aim";
    EXPECT_GT(t.up().y, 0.8f) << "top side up";
  }
}

TEST(WeaponShoot, AnAttackTypeItDoesNotKnowIsAShotThatLaunchesNothing) {
  WeaponWorld w;
  Weapon* gun = w.Hold(weapon_test::kPistol);
  ASSERT_TRUE(gun);
  gun->attackType = static_cast<Weapon_Attack_Type>(7);
  const int ammo = gun->currentAmmo;
  engine::Log::ClearLines();
  EXPECT_TRUE(w.Fire(gun));
  EXPECT_TRUE(test_support::Logged("Why here?"));
  EXPECT_EQ(gun->currentAmmo, ammo);
  EXPECT_TRUE(w.seen.empty());
  EXPECT_EQ(gun->sinceShoot, 0);
  EXPECT_EQ(w.me.fighting->weapon.get(), gun);
}

}  // namespace
