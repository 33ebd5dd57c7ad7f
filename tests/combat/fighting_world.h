#pragma once
// Stickmen from the real template, in the real world of the body tests, with their fighting pieces at
// hand; and a weapon small enough to build in a test.
#include <string>

#include "character/body_world.h"
#include "combat/aim_helper.h"
#include "combat/character_fighting.h"
#include "combat/character_punch.h"
#include "combat/weapon.h"

namespace fighting_test {

struct Fighter {
  engine::GameObject* root = nullptr;
  CharacterInformation* info = nullptr;
  CharacterFighting* fighting = nullptr;
  CharacterHealth* health = nullptr;
  CharacterRotation* rotation = nullptr;
  CharacterMovement* movement = nullptr;
  AimHelper* aim = nullptr;

  explicit operator bool() const { return info && fighting && health && rotation && aim; }
  // Aims at a world point the way the controllers do, and faces it.
  void AimAt(engine::Vec3 p) const {
    aim->TargetAim(p);
    rotation->lookingRight = p.z < info->mainRig->position().z;
  }
  engine::Vec3 Torso() const { return fighting->torso->position(); }
};

inline Fighter Wrap(engine::GameObject* root) {
  Fighter f;
  if (!root) return f;
  f.root = root;
  f.info = root->GetComponent<CharacterInformation>();
  f.fighting = root->GetComponent<CharacterFighting>();
  f.health = root->GetComponent<CharacterHealth>();
  f.rotation = root->GetComponent<CharacterRotation>();
  f.movement = root->GetComponent<CharacterMovement>();
  f.aim = root->GetComponentInChildren<AimHelper>();
  return f;
}

// Another stickman in the body world, on its own layer, released.
inline Fighter AddFighter(body_test::BodyWorld& w, engine::Vec3 at, int layer) {
  auto t = engine::Template::Load("templates/stickman.json");
  if (!t) return {};
  engine::GameObject* root = t->Instantiate(w.engine.scene(), at, engine::Quat::Identity());
  body_test::SetLayerDeep(root, layer);
  Fighter f = Wrap(root);
  if (f) {
    f.health->Respawn(100);
    f.info->DeFreeze();
  }
  return f;
}

// A gun-sized box body with a Weapon; its barrel is its right (+x) axis.
inline Weapon* AddWeapon(engine::Scene& scene, engine::Vec3 at, const std::string& name = "gun") {
  engine::GameObject* o = scene.CreateObject(name);
  o->transform().SetPosition(at);
  o->AddComponent<engine::BoxCollider>()->SetSize({0.5f, 0.15f, 0.1f});
  auto* rb = o->AddComponent<engine::Rigidbody>();
  rb->SetMass(2);
  auto* weapon = o->AddComponent<Weapon>();
  weapon->body = rb;
  return weapon;
}

}  // namespace fighting_test
