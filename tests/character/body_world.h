/*
 * Builds an engine with a box floor and one stickman instantiated from its template, then steps it
 * frame by frame for the tests. The BodyWorld constructor registers the component types, loads the
 * template, looks up the body's components on the root, puts the whole tree on one layer and,
 * unless told otherwise, releases the body. If loading or lookup fails, it records a test failure
 * and leaves info null, so a test checks info before it touches the other pointers. Run then
 * drives the engine and hands control back after each frame.
 */
#pragma once
// A real engine with a "Ground" floor and one stickman copied from the real template, released the
// way the match releases it (own layer, respawned, unfrozen). Shared by the body_* tests.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "character/body_components.h"
#include "combat/fighting_components.h"
#include "character/character_health.h"
#include "character/character_particles.h"
#include "character/feedback_components.h"
#include "character/character_information.h"
#include "character/character_movement.h"
#include "character/character_rotation.h"
#include "character/character_standing.h"
#include "character/character_step.h"
#include "character/stickman_probe.h"
#include "control/ai_components.h"
#include "engine/app/engine.h"
#include "engine/render/render_components.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_components.h"
#include "engine/physics/rigidbody.h"
#include "engine/prefs/memory_prefs.h"
#include "engine/scene/template.h"
#include "engine/ui/ui_components.h"
#include "game/game.h"


namespace body_test {

constexpr int kStickmanLayer = Game::kFirstPlayerLayer;

// Recurses through the transform children, so a grandchild of the root ends up on the same layer
// as the root itself.
inline void SetLayerDeep(engine::GameObject* o, int layer) {
  o->SetLayer(layer);
  for (int i = 0; i < o->transform().childCount(); ++i) SetLayerDeep(o->transform().GetChild(i)->gameObject(), layer);
}

inline engine::GameObject* AddBox(engine::Scene& scene, const std::string& name, const std::string& tag,
                                  engine::Vec3 centre, engine::Vec3 size, float friction = 1.0f) {
  engine::GameObject* o = scene.CreateObject(name);
  o->tag = tag;
  o->transform().SetPosition(centre);
  auto* box = o->AddComponent<engine::BoxCollider>();
  box->SetSize(size);
  box->SetFriction(friction);
  return o;
}

class BodyWorld {
 public:
  // With release false the body stays as the template made it, and the test calls Release when it
  // is ready.
  explicit BodyWorld(uint64_t seed = 1, engine::Vec3 at = {0, 0, 0}, bool release = true)
      : engine(engine::EngineConfig{seed}) {
    engine::Log::SetPrintLevel(engine::LogLevel::Error);
    // Registration has to come before Instantiate, which builds components from the type names in
    // the template data.
    engine::RegisterPhysicsComponents();
    engine::RegisterUIComponents();
    engine::RegisterRenderComponents();
    RegisterFeedbackComponents();
    RegisterBodyComponents();
    RegisterFightingComponents();
    RegisterAIComponents();  // the template carries the computer opponent's settings
    engine.SetPrefs(std::make_unique<engine::MemoryPrefs>());
    Game::DeclarePlayerLayers(engine.physics());  // as the gameplay scene does
    // Centred at y -0.5 and 1 high, the floor has its top at y 0; it reaches 200 either way along
    // z.
    floor = AddBox(engine.scene(), "floor", "Ground", {0, -0.5f, 0}, {4, 1, 400});
    auto t = engine::Template::Load("templates/stickman.json");
    if (!t) {
      ADD_FAILURE() << "no stickman template";
      return;
    }
    root = t->Instantiate(engine.scene(), at, engine::Quat::Identity());
    info = root->GetComponent<CharacterInformation>();
    movement = root->GetComponent<CharacterMovement>();
    rotation = root->GetComponent<CharacterRotation>();
    standing = root->GetComponent<CharacterStanding>();
    step = root->GetComponent<CharacterStep>();
    health = root->GetComponent<CharacterHealth>();
    particles = root->GetComponent<CharacterParticles>();
    // particles is not part of this check, so it can be null even when info is set.
    if (!info || !movement || !rotation || !standing || !step || !health) {
      ADD_FAILURE() << "the stickman template lacks a body component";
      // A null info is the one sign of failure; root and some of the other pointers may still be
      // set.
      info = nullptr;
      return;
    }
    SetLayerDeep(root, kStickmanLayer);
    if (release) Release();
  }

  // Does nothing after a failed build, so it can be called without checking info first.
  void Release() {
    if (!info) return;
    health->Respawn(100);
    info->DeFreeze();
  }

  // Runs frames; `each` is called after every one (one physics step a frame).
  template <class F>
  void Run(int frames, F&& each) {
    // The callback gets the zero-based index of the frame just stepped: Run(60, f) passes 0 to 59.
    for (int i = 0; i < frames; ++i) {
      engine.StepFrame();
      each(i);
    }
  }
  void Run(int frames) {
    Run(frames, [](int) {});
  }

  engine::Engine engine;
  // The pointers from here on are borrowed from the scene and are not deleted here.
  engine::GameObject* floor = nullptr;
  engine::GameObject* root = nullptr;
  CharacterInformation* info = nullptr;
  CharacterMovement* movement = nullptr;
  CharacterRotation* rotation = nullptr;
  CharacterStanding* standing = nullptr;
  CharacterStep* step = nullptr;
  CharacterHealth* health = nullptr;
  CharacterParticles* particles = nullptr;
};

}  // namespace body_test
