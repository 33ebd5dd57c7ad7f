// The weapon templates of the catalogue, the upgrade level and the ammunition of a new copy, and what
// the loader makes of a template it cannot use.
#include <string>

#include "combat/bounce_bullet.h"
#include "combat/grenade.h"
#include "character/character_stay_in_dimension.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "progress/storage.h"
#include "weapon_world.h"

namespace {

using weapon_test::WeaponWorld;

// A failed load marks the test as failed but still returns what was read; it is the caller's
// ASSERT_GE on the size that stops a run over too short a list.
std::vector<WeaponRecord> Catalogue() {
  Storage s;
  EXPECT_TRUE(s.Load("catalogue.json"));
  return s.weapons;
}

// Anything that is neither a grenade nor a bounce bullet counts as "straight", and so does null,
// because a dynamic_cast of null gives null. Callers therefore check the pointer first.
const char* Kind(const Bullet* b) {
  if (dynamic_cast<const Grenade*>(b)) return "grenade";
  if (dynamic_cast<const BounceBullet*>(b)) return "bounce";
  return "straight";
}

// Every weapon of the catalogue: its template loads clean, carries the record of its id, a muzzle
// along the barrel at the front, a flash, a sound and the plane pin; held and fired, it launches the
// projectiles of its type, armed with its damage and its holder.
TEST(WeaponTemplate, EveryCatalogueWeaponLoadsAndFiresItsType) {
  const std::vector<WeaponRecord> records = Catalogue();
  ASSERT_GE(records.size(), 11u);
  for (const WeaponRecord& rec : records) {
    SCOPED_TRACE(rec.itemName);
    WeaponWorld w;
    // Cleared after the world is built, so the loop over the lines below judges just what holding
    // this one weapon logged.
    engine::Log::ClearLines();
    Weapon* gun = w.Hold(rec.templatePath);
    ASSERT_TRUE(gun);
    for (const auto& line : engine::Log::Lines()) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
    EXPECT_EQ(gun->id, rec.id);
    EXPECT_EQ(gun->itemName, rec.itemName);
    EXPECT_EQ(gun->damage, rec.damage);
    EXPECT_EQ(gun->attackType, rec.attackType);
    EXPECT_EQ(gun->currentAmmo, rec.baseAmmo) << "level 0 on a fresh store";
    ASSERT_TRUE(gun->body);
    EXPECT_GE(gun->body->mass(), 1.0f);
    EXPECT_LE(gun->body->mass(), 3.0f);
    EXPECT_EQ(gun->body->maxAngularVelocity(), Weapon::kMaxSpin);
    EXPECT_FALSE(gun->cols.empty());
    EXPECT_TRUE(gun->source);
    EXPECT_TRUE(gun->shootSound);
    EXPECT_TRUE(gun->muzzleFlash);
    EXPECT_TRUE(gun->GetComponent<CharacterStayInDimension>());
    const auto pieces = gun->gameObject()->GetComponentsInChildren<engine::Renderer>(true);
    EXPECT_GE(pieces.size(), 3u) << "drawn so it reads as a gun";
    for (engine::Renderer* r : pieces) EXPECT_EQ(r->sortingLayerName, "Top") << r->gameObject()->name;

    ASSERT_TRUE(gun->muzzleTransform);
    const engine::Transform& muzzle = gun->muzzleTransform->transform();
    // Both are unit vectors, so 0.999 allows the muzzle to stray about 2.5 degrees from the
    // weapon's own x axis, which is the barrel.
    EXPECT_GT(engine::Dot(muzzle.forward(), gun->transform().right()), 0.999f) << "the muzzle looks along the barrel";
    // Measured in the weapon's own space, where x runs along the barrel, so the result does not
    // depend on how the hand holds it. The comparison is with the centre of each collider, not
    // with its front face.
    const float muzzleAt = gun->transform().InverseTransformPoint(muzzle.position()).x;
    for (auto& c : gun->cols) {
      const float front = gun->transform().InverseTransformPoint(c->worldCenter()).x;
      EXPECT_GT(muzzleAt, front) << "the muzzle is at the front of the weapon";
    }

    int expected = 1;
    const char* kind = "straight";
    switch (rec.attackType) {
      case Weapon_Attack_Type::Multiple: expected = gun->multipleShotCount; break;
      case Weapon_Attack_Type::Burst: expected = gun->burstShotCount; break;
      case Weapon_Attack_Type::Grenade: kind = "grenade"; break;
      case Weapon_Attack_Type::Bounce: kind = "bounce"; break;
      default: break;
    }
    // Without this a spread or burst configured as 1 would pass the count check below and look
    // like a single shot.
    if (rec.attackType == Weapon_Attack_Type::Multiple || rec.attackType == Weapon_Attack_Type::Burst) {
      EXPECT_GT(expected, 1) << "a spread or a burst is more than one projectile";
    }
    // Copied before the shot, since the recoil and the 20 frames that follow can turn the weapon
    // and `muzzle` refers to its live transform.
    const engine::Vec3 aim = muzzle.forward();
    ASSERT_TRUE(w.Fire(gun));
    // A third of a second at 60 frames a second. With the default 0.05 s between burst shots, one
    // every 3 frames, that leaves room for six more after the first.
    w.Run(20);
    ASSERT_EQ(w.seen.size(), static_cast<size_t>(expected));
    for (size_t i = 0; i < w.seen.size(); ++i) {
      // The shooter was noted when the projectile was first seen, so it can be compared even when
      // the projectile itself is gone and its Ref is empty.
      EXPECT_EQ(w.shooters[i], w.me.info);
      if (!w.seen[i]) continue;  // it may have hit something already
      EXPECT_STREQ(Kind(w.seen[i].get()), kind);
      EXPECT_EQ(w.seen[i]->damage, rec.damage);
    }
    if (rec.attackType == Weapon_Attack_Type::Grenade && w.seen[0]) {
      EXPECT_TRUE(w.seen[0]->body->useGravity());
    }
    // A spread is left out because its first projectile is turned off the muzzle line: with five
    // at 10 degree steps it starts at -20 degrees, whose cosine, 0.94, is below the 0.95 asked for
    // here.
    if (rec.attackType != Weapon_Attack_Type::Multiple && w.seen[0] && rec.attackType != Weapon_Attack_Type::Grenade) {
      EXPECT_GT(engine::Dot(w.seen[0]->moveDirection, aim), 0.95f) << "it left along the muzzle";
    }
  }
}

// The level lives in the preferences under "Weapon" plus the id, and is clamped on both sides:
// SetLevel(12) stores 9, and a stored 50 is read as 9.
TEST(WeaponTemplate, TheLevelIsKeptBetween0And9AndANewCopyHasTheAmmunitionOfItsLevel) {
  WeaponWorld w;
  struct Case {
    int write, stored;
  };
  WeaponRecord rec;
  rec.id = 6;
  for (const Case& c : std::vector<Case>{{12, 9}, {-1, 0}, {4, 4}, {9, 9}, {0, 0}}) {
    rec.SetLevel(c.write);
    // The fallback of -100 lies outside 0 to 9, so a key that was never written cannot pass for a
    // stored level.
    EXPECT_EQ(w.world.engine.prefs().GetInt("Weapon6", -100), c.stored) << c.write;
    EXPECT_EQ(rec.Level(), c.stored);
  }
  w.world.engine.prefs().SetInt("Weapon6", 50);  // a damaged store
  EXPECT_EQ(rec.Level(), 9);

  // A copy takes the level at the moment it is made; raising it later leaves that copy alone.
  Weapon* before = w.Spawn(weapon_test::kPistol, {0, 2, -3});
  ASSERT_TRUE(before);
  w.Run(1);
  const int base = before->baseAmmo, step = before->upgradeAmmo;
  EXPECT_EQ(before->currentAmmo, base + step * before->Level());
  // The level belongs to the id and not to the copy, so the next pistol spawned reads 3 and starts
  // with base + 3 * step rounds.
  before->SetLevel(3);
  Weapon* after = w.Spawn(weapon_test::kPistol, {0, 2, 3});
  ASSERT_TRUE(after);
  w.Run(1);
  EXPECT_EQ(after->currentAmmo, base + step * 3);
  EXPECT_EQ(after->MaxAmmo(), base + step * 3);
  // Equal to base alone, which also shows that the first copy was made at level 0.
  EXPECT_EQ(before->currentAmmo, base);
}

// A template with fields the loader cannot use still makes a weapon: each fault is named, the
// defaults stay, and a shot with no muzzle uses its round and launches nothing.
TEST(WeaponTemplate, AFaultyTemplateIsReportedAndTheWeaponStillWorks) {
  WeaponWorld w;
  struct Case {
    const char* name;
    nlohmann::json weapon;
    const char* said;
  };
  // The rows mix values of the wrong type, numbers out of range and names that lead nowhere. A bad
  // number is dropped and not clamped: a burstShotCount of 1000000 leaves the default 3, not the
  // limit 100.
  const std::vector<Case> cases = {
      {"unknown id", {{"id", 999}}, "999 is not in the catalogue"},
      {"no id", nlohmann::json::object(), "id must be the weapon's catalogue id"},
      {"id as text", {{"id", "3"}}, "id must be the weapon's catalogue id"},
      {"no spread", {{"id", 3}, {"multipleShotCount", 0}}, "multipleShotCount must be 1 to 36"},
      {"endless burst", {{"id", 5}, {"burstShotCount", 1000000}}, "burstShotCount must be 1 to 100"},
      {"burst as text", {{"id", 5}, {"burstShotCount", "many"}}, "burstShotCount is not a whole number"},
      {"no such sound", {{"id", 0}, {"shootSound", "bang"}}, "names no stock sound"},
      {"no such projectile", {{"id", 0}, {"bullet", "templates/projectiles/none.json"}}, "bullet names no usable"},
      {"no such muzzle", {{"id", 0}, {"muzzle", "front"}}, "Weapon on \"odd gun\": muzzle: no object at \"front\""},
      {"spread step as text", {{"id", 3}, {"spreadStep", "wide"}}, "spreadStep is not a number"},
      {"pulling spread", {{"id", 3}, {"spreadKick", -20}}, "spreadKick must be 0 to 1e+06"},
      {"burst back in time", {{"id", 5}, {"burstInterval", -0.05}}, "burstInterval must be 0 or more"},
      {"pulling burst", {{"id", 5}, {"burstKick", -30}}, "burstKick must be 0 to 1e+06"},
      {"grenade thrown back", {{"id", 8}, {"grenadeLaunch", -15}}, "grenadeLaunch must be 0 to 1e+06"},
      {"pulling recoil", {{"id", 0}, {"weaponKick", -1}}, "weaponKick must be 0 to 1e+06"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nlohmann::json weapon = c.weapon;
    weapon["type"] = "Weapon";
    // The only child is "box" and no row names a muzzle that exists, so the weapon has none in any
    // row, which the shot below relies on.
    nlohmann::json data = {{"name", "odd gun"},
                           {"components", {{{"type", "Rigidbody"}, {"mass", 1.5}}, weapon}},
                           {"children", {{{"name", "box"}, {"components", {{{"type", "BoxCollider"}}}}}}}};
    engine::Log::SetQuiet(true);
    // Two rows expect the same message about the id, so a line left from the row before could
    // satisfy the check.
    engine::Log::ClearLines();
    engine::GameObject* o =
        engine::Template(data, "odd gun").Instantiate(w.scene(), {0, 2, -2}, engine::Quat::Euler(0, 90, 0));
    // Switched back before the first ASSERT, which returns from the test on failure and would
    // leave the log quiet for the tests after it.
    engine::Log::SetQuiet(false);
    ASSERT_TRUE(o);
    EXPECT_TRUE(engine::Log::Contains(c.said));
    auto* gun = o->GetComponent<Weapon>();
    ASSERT_TRUE(gun);
    EXPECT_EQ(gun->multipleShotCount, 3) << "the default stays";
    EXPECT_EQ(gun->burstShotCount, 3);
    EXPECT_EQ(gun->spreadStep, 10);
    EXPECT_EQ(gun->spreadKick, 20);
    EXPECT_EQ(gun->burstInterval, 0.05f);
    EXPECT_EQ(gun->burstKick, 30);
    EXPECT_EQ(gun->grenadeLaunch, 15);
    EXPECT_EQ(gun->weaponKick, 20);
    w.Run(1);
    // The ids used here include spread, burst and grenade weapons. Forcing Single makes the price
    // of the shot one round in each row, 5 to 4.
    gun->attackType = Weapon_Attack_Type::Single;
    gun->currentAmmo = 5;
    const size_t before = w.seen.size();
    EXPECT_FALSE(gun->muzzleTransform);
    EXPECT_TRUE(gun->Shoot({}));
    EXPECT_EQ(gun->currentAmmo, 4);
    // Shoot is called directly because nobody holds this weapon, so the look for new projectiles
    // that Fire would make has to be made here.
    w.Look();
    EXPECT_EQ(w.seen.size(), before);
    // The rows share one world, so the copy is removed and a frame run before the next is placed
    // on the same spot.
    w.scene().Destroy(o);
    w.Run(1);
  }
}

}  // namespace
