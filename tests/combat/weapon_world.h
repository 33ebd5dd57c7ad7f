#pragma once
// The body world with the real weapon templates: a stickman that holds a copy of one, aims it, and a
// record of the projectiles that appear, frame by frame.
#include <algorithm>
#include <string>
#include <vector>

#include "combat/bullet.h"
#include "combat/hazard_components.h"
#include "combat/weapon_components.h"
#include "fighting_world.h"

namespace weapon_test {

inline const char* kPistol = "templates/weapons/pistol.json";
inline const char* kShotgun = "templates/weapons/shotgun.json";
inline const char* kBurstSmg = "templates/weapons/burst_smg.json";

class WeaponWorld {
 public:
  WeaponWorld() {
    RegisterHazardComponents();
    RegisterWeaponComponents();
    me = fighting_test::Wrap(world.root);
  }

  engine::Scene& scene() { return world.engine.scene(); }

  // A copy turned into the arena the way the match drops one (barrel along -z).
  Weapon* Spawn(const std::string& path, engine::Vec3 at) {
    auto t = engine::Template::Load(path);
    if (!t) return nullptr;
    engine::GameObject* o = t->Instantiate(scene(), at, engine::Quat::Euler(0, 90, 0));
    return o ? o->GetComponent<Weapon>() : nullptr;
  }

  // The stickman stands, takes a copy into its hand and points it along `aim` (from its chest) for
  // half a second.
  Weapon* Hold(const std::string& path, engine::Vec3 aim = {0, 0, -1}) {
    if (!me) return nullptr;
    world.Run(30);
    Weapon* w = Spawn(path, me.fighting->holdPosition->transform().position());
    if (!w) return nullptr;
    me.fighting->PickupWeapon(w, true);
    AimAlong(aim, 30);
    return w;
  }

  void AimAlong(engine::Vec3 dir, int frames) {
    for (int i = 0; i < frames; ++i) {
      me.AimAt(me.Torso() + engine::Vec3{0, 0.1f, 0} + dir * 5);
      Run(1);
    }
  }

  // Notes every projectile that exists now and was not seen before.
  void Look() {
    for (Bullet* b : scene().FindObjectsOfType<Bullet>())
      if (std::none_of(seen.begin(), seen.end(), [b](const engine::Ref<Bullet>& s) { return s.get() == b; })) {
        seen.emplace_back(b);
        shooters.push_back(b->shooter.get());
      }
  }
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) {
      world.Run(1);
      Look();
    }
  }
  // Fires, and notes the projectiles it launched at once.
  bool Fire(Weapon* w) {
    bool fired = w->Shoot(me.aim->aimTarget->transform().position());
    Look();
    return fired;
  }

  body_test::BodyWorld world;
  fighting_test::Fighter me;
  std::vector<engine::Ref<Bullet>> seen;
  std::vector<CharacterInformation*> shooters;  // of `seen`, as armed
};

}  // namespace weapon_test
