#pragma once
// The computer opponent on the real floor with real stickmen: the body world's stickman is the one
// under test ("me"), others are added at a distance along the arena with their own controller off.
// Weapons are bare Weapon objects with no body or collider, so nobody picks one up by touch.
#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "character/body_world.h"
#include "combat/character_fighting.h"
#include "combat/weapon.h"
#include "control/ai_components.h"
#include "control/ai_controller.h"

namespace ai_test {

inline AIController* EnsureAI(engine::GameObject* root) {
  auto* ai = root->GetComponent<AIController>();
  return ai ? ai : root->AddComponent<AIController>();
}

class AIWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterAIComponents();
    w = std::make_unique<body_test::BodyWorld>(seed_);
    ASSERT_TRUE(w->info);
    me = w->info;
    ai = EnsureAI(w->root);
    ai->SetEnabled(true);
    fighting = w->root->GetComponent<CharacterFighting>();
    ASSERT_TRUE(fighting);
  }

  // A stickman at (0, 0, z) on layer 9 + slot, alive, its own controller off.
  CharacterInformation* AddStickman(float z, int slot) {
    auto t = engine::Template::Load("templates/stickman.json");
    engine::GameObject* root = t->Instantiate(w->engine.scene(), {0, 0, z}, engine::Quat::Identity());
    body_test::SetLayerDeep(root, body_test::kStickmanLayer + slot);
    EnsureAI(root)->SetEnabled(false);
    auto* info = root->GetComponent<CharacterInformation>();
    root->GetComponent<CharacterHealth>()->Respawn(100);
    info->DeFreeze();
    return info;
  }

  // Gives the list and starts acting after `delay` seconds.
  void Enemies(std::vector<engine::Ref<CharacterInformation>> list, float delay = 0.5f) {
    ai->RegisterEnemies(list);
    ai->startDelay = delay;
  }

  Weapon* AddWeapon(engine::Vec3 at) {
    engine::GameObject* o = w->engine.scene().CreateObject("weapon");
    o->transform().SetPosition(at);
    auto* weapon = o->AddComponent<Weapon>();
    weapon->recoilForce = 0;
    return weapon;
  }

  // Puts a weapon in its hand, as far as the controller can tell: fighting holds it, it owns it.
  Weapon* Arm(CharacterInformation* who) {
    Weapon* weapon = AddWeapon(who->mainRig->position());
    weapon->owner = who;
    auto* f = who->GetComponent<CharacterFighting>();
    f->weapon = weapon;
    f->hasWeapon = true;
    return weapon;
  }

  void Frames(int n) { w->engine.RunFrames(n); }
  static int FramesFor(float seconds) { return static_cast<int>(std::lround(seconds * 60)); }
  float Z(const CharacterInformation* c) const { return c->mainRig->position().z; }

  uint64_t seed_ = 7;
  std::unique_ptr<body_test::BodyWorld> w;
  CharacterInformation* me = nullptr;
  AIController* ai = nullptr;
  CharacterFighting* fighting = nullptr;
};

}  // namespace ai_test
