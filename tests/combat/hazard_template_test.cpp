// The shipped projectile and crate templates, and what the loaders make of bad values.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "combat/bounce_bullet.h"
#include "combat/grenade.h"
#include "combat/laser_turret.h"
#include "engine/audio/audio_source.h"
#include "engine/render/particle_system.h"
#include "game/game_components.h"
#include "hazard_world.h"

namespace hazard_test {
namespace {

using nlohmann::json;

// Spawns each shipped template alone at one point, checks its parts by kind, then destroys it
// before the next. A missing file already fails inside Spawn, which returns null, so the ASSERT on
// the object ends the test there.
TEST_F(FarHazardTest, ShippedTemplatesLoadCleanAndCarryTheirPieces) {
  struct Case {
    const char* path;
    const char* kind;  // "bullet", "bounce", "grenade", "crate"
  };
  const std::vector<Case> cases = {
      {"templates/projectiles/bullet.json", "bullet"},       {"templates/projectiles/pellet.json", "bullet"},
      {"templates/projectiles/heavy_bullet.json", "bullet"}, {"templates/projectiles/bounce_bullet.json", "bounce"},
      {"templates/projectiles/grenade.json", "grenade"},     {"templates/exploding_box.json", "crate"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Emptied per case, so that an error found below belongs to this template's load and not to an
    // earlier one.
    engine::Log::ClearLines();
    engine::GameObject* o = Spawn(c.path, {0, 5, 0});
    ASSERT_NE(o, nullptr);
    for (const auto& line : engine::Log::Lines()) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
    auto* body = o->GetComponent<engine::Rigidbody>();
    ASSERT_NE(body, nullptr);
    std::string kind = c.kind;
    if (kind == "crate") {
      auto* crate = o->GetComponent<BombCrate>();
      ASSERT_NE(crate, nullptr);
      ASSERT_TRUE(crate->explode);
      EXPECT_TRUE(crate->explode->particle);
      EXPECT_TRUE(crate->explode->source);
      EXPECT_GT(crate->explode->force, 0);
    } else {
      // Asking for Bullet also has to find the bounce bullet and the grenade: the casts below go
      // from this pointer down to those types.
      Bullet* b = o->GetComponent<Bullet>();
      ASSERT_NE(b, nullptr);
      EXPECT_TRUE(b->trail) << "a shot nobody can see";
      EXPECT_EQ(body->collisionDetectionMode(), engine::CollisionDetectionMode::Continuous);
      // Comparing two booleans checks both directions: the three plain bullets must have an impact
      // effect, and the bounce bullet and grenade must have none.
      EXPECT_EQ(kind == "bullet", static_cast<bool>(b->hitpar));
      if (b->hitpar) {
        // The effect rides along with the shot and should show only at the impact, so it must not
        // start by itself at launch.
        EXPECT_FALSE(b->hitpar->playOnAwake);
      }
      EXPECT_EQ(kind == "bounce", dynamic_cast<BounceBullet*>(b) != nullptr);
      auto* g = dynamic_cast<Grenade*>(b);
      // ASSERT rather than EXPECT, because the block below is skipped on null and a grenade
      // without its component would otherwise miss those checks.
      ASSERT_EQ(kind == "grenade", g != nullptr);
      if (g) {
        EXPECT_EQ(g->bounceCount, 2);
        ASSERT_TRUE(g->explode);
        EXPECT_TRUE(g->explode->particle);
        EXPECT_TRUE(g->explode->source);
      }
    }
    // The next case spawns at the same point, so this object has to be gone first; the frame lets
    // the removal happen.
    scene().Destroy(o);
    Frames(1);
  }
}

// Feeds each loader one bad value. The object must still be created, the log must name component,
// object and key, and the numeric fields checked below must hold their defaults.
TEST_F(FarHazardTest, BadLoaderValuesAreNamedAndTheDefaultsKept) {
  struct Case {
    json component;
    const char* error;
  };
  // NaN has a message of its own because it compares false with both bounds, so a plain "below or
  // above" range test would let it through.
  const std::vector<Case> cases = {
      {{{"type", "Bullet"}, {"speed", -5}}, "Bullet on \"thing\": speed must be 0 to 1000"},
      {{{"type", "Bullet"}, {"speed", std::nan("")}}, "Bullet on \"thing\": speed is not a finite number"},
      {{{"type", "Explosion"}, {"force", 1e12}}, "Explosion on \"thing\": force must be 0 to 1e+06"},
      {{{"type", "Bullet"}, {"hitpar", "Nowhere"}}, "Bullet on \"thing\": hitpar: no ParticleSystem at \"Nowhere\""},
      {{{"type", "BounceBullet"}, {"bounceCount", "three"}},
       "BounceBullet on \"thing\": bounceCount is not a whole number"},
      {{{"type", "Grenade"}, {"friction", 2}}, "Grenade on \"thing\": friction must be 0 to 1"},
      {{{"type", "Explosion"}, {"sound", "kazoo"}}, "Explosion on \"thing\": sound is not a stock sound"},
      {{{"type", "Explosion"}, {"radius", "big"}}, "Explosion on \"thing\": radius is not a number"},
      {{{"type", "BombCrate"}, {"explode", "Missing"}}, "BombCrate on \"thing\": explode: no Explosion at \"Missing\""},
      {{{"type", "BombCrate"}, {"explodeAfter", -1}}, "BombCrate on \"thing\": explodeAfter must be 0 or more"},
      {{{"type", "LaserTurret"}, {"startRaycastPoint", 5}},
       "LaserTurret on \"thing\": startRaycastPoint must be a path"},
      {{{"type", "Laser"}, {"endLaser", "Missing"}}, "Laser on \"thing\": endLaser: no object at \"Missing\""},
      {{{"type", "Laser"}, {"maxLaserDistance", 0}}, "Laser on \"thing\": maxLaserDistance must be 0.001 to 1000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    engine::Log::ClearLines();
    // The name given here is the "thing" quoted in the expected messages. json::array makes
    // certain that the single component is wrapped in a list.
    json t = {{"name", "thing"}, {"components", json::array({c.component})}};
    engine::GameObject* o = engine::Template(t, "bad").Instantiate(scene(), {0, 5, 0}, engine::Quat::Identity());
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(engine::Log::Contains(c.error));
    // These checks go by component type, not by the key that was bad. A Bullet with speed -5 must
    // end at 100, and so must one whose only fault is its hitpar path.
    if (auto* b = o->GetComponent<Bullet>()) {
      EXPECT_EQ(b->speed, 100);
    }
    if (auto* b = o->GetComponent<BounceBullet>()) {
      EXPECT_EQ(b->bounceCount, 3);
    }
    if (auto* g = o->GetComponent<Grenade>()) {
      EXPECT_EQ(g->friction, 0.2f);
    }
    if (auto* e = o->GetComponent<Explosion>()) {
      EXPECT_EQ(e->radius, 6);
    }
    if (auto* l = o->GetComponent<Laser>()) {
      EXPECT_EQ(l->maxLaserDistance, 30);
    }
    Frames(2);  // and the half-set thing runs without failing
    scene().Destroy(o);
  }
}

// Loads whole maps and checks that the crate's blast is wired and set, and that each turret's beam
// comes down on the floor.
TEST_F(FarHazardTest, ArenasArmTheirBombCratesAndTheTurretsBurnDownToTheFloor) {
  // SetUp registers only the hazard loaders itself; the maps are spawned with the game's component
  // loaders registered too.
  RegisterGameComponents();
  struct Case {
    const char* map;
    const char* crate;
    int turrets;
  };
  const std::vector<Case> cases = {
      {"maps/flat.json", "BombCrate", 0},
      {"maps/pit.json", "PitBombCrate", 0},
      {"maps/platforms.json", "BombBarrel", 2},
      {"maps/walls.json", "bombcrate", 0},
  };
  float z = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.map);
    engine::Log::ClearLines();
    // The maps are not destroyed between cases, so each gets its own stretch of z: 60, 120, 180,
    // 240. The stickman at z -150 is clear of them all.
    engine::GameObject* map = Spawn(c.map, {0, 0, z += 60});
    ASSERT_NE(map, nullptr);
    for (const auto& line : engine::Log::Lines()) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
    // A beam's hit is found while the scene runs, so the turrets need frames before it can be
    // read.
    Frames(2);
    engine::Transform* crateT = map->transform().Find(c.crate);
    ASSERT_NE(crateT, nullptr);
    auto* crate = crateT->gameObject()->GetComponent<BombCrate>();
    ASSERT_NE(crate, nullptr);
    ASSERT_TRUE(crate->explode);
    EXPECT_EQ(crate->explode->radius, 6);
    EXPECT_EQ(crate->explode->damage, 75);
    auto turrets = map->GetComponentsInChildren<LaserTurret>();
    // Without the count, a map that lost its turrets would pass, since the loop below would have
    // nothing to check.
    ASSERT_EQ(static_cast<int>(turrets.size()), c.turrets);
    for (LaserTurret* t : turrets) {
      ASSERT_TRUE(t->hit.has_value()) << t->gameObject()->name;
      EXPECT_NEAR(t->hit->point.y, 0, 0.05f) << "the beam does not reach the floor";
      // The same z as the turret means the beam does not lean along the arena, also with the map
      // moved: platforms.json stands at z 180.
      EXPECT_NEAR(t->hit->point.z, t->transform().position().z, 1e-3f);
    }
  }
}

}  // namespace
}  // namespace hazard_test
