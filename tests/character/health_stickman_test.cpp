// Health and hit feedback on copies of the real stickman template: what the loaders wire up, and a
// hit through a body part from the contact of the fist to the flash, the spray and the number.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "character/body_components.h"
#include "combat/fighting_components.h"
#include "character/character_health.h"
#include "character/character_information.h"
#include "character/character_part.h"
#include "control/ai_components.h"
#include "character/character_particles.h"
#include "character/character_renderer.h"
#include "character/feedback_components.h"
#include "character/show_damage.h"
#include "engine/app/engine.h"
#include "engine/render/render_components.h"
#include "engine/core/log.h"
#include "engine/physics/physics_components.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/template.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_components.h"
#include "game/game.h"

namespace {

using engine::Color;
using engine::GameObject;

// Fixture for tests on the shipped stickman: SetUp registers the component types and loads the
// template, Spawn puts copies of it into the scene. GoogleTest builds a new fixture for each test,
// so no scene objects carry over between tests, but the static Game::instance would.
class StickmanFeedbackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::RegisterPhysicsComponents();
    engine::RegisterUIComponents();
    engine::RegisterRenderComponents();
    RegisterBodyComponents();
    RegisterFightingComponents();
    RegisterFeedbackComponents();
    RegisterAIComponents();  // the template carries the computer opponent's settings
    engine::Log::ClearLines();
    stickman = engine::Template::Load("templates/stickman.json");
    // A fatal failure in SetUp makes GoogleTest skip the test body, so Spawn can dereference the
    // optional without checking it.
    ASSERT_TRUE(stickman);
  }
  // The Game lives in this fixture's scene and goes with it. TearDown runs before the members are
  // destroyed, so the static pointer is cleared while its target still exists.
  void TearDown() override { Game::instance = nullptr; }

  // Gives null both when instantiation fails and when the root has no hub, so callers assert the
  // result before using it.
  CharacterInformation* Spawn(engine::Vec3 at) {
    GameObject* root = stickman->Instantiate(engine.scene(), at, engine::Quat::Identity());
    return root ? root->GetComponent<CharacterInformation>() : nullptr;
  }

  engine::Engine engine;
  std::optional<engine::Template> stickman;
};

TEST_F(StickmanFeedbackTest, TemplateWiresHealthColourAndEffects) {
  CharacterInformation* hub = Spawn({});
  ASSERT_TRUE(hub);
  for (auto& line : engine::Log::Lines())
    for (const char* type : {"CharacterHealth", "CharacterRenderer", "CharacterParticles"})
      EXPECT_EQ(line.text.find(type), std::string::npos) << line.text;

  auto* health = hub->GetComponent<CharacterHealth>();
  auto* renderer = hub->GetComponent<CharacterRenderer>();
  auto* particles = hub->GetComponent<CharacterParticles>();
  ASSERT_TRUE(health && renderer && particles);
  EXPECT_EQ(health->info.get(), hub);
  EXPECT_TRUE(health->fighting);
  EXPECT_EQ(hub->characterRenderer.get(), renderer);

  // The colour is set on the hub alone; the checks below read the renderer and the particles, and
  // so prove that it is passed on.
  hub->SetColor(Color::Red());
  int lines = 0;
  for (auto& l : renderer->lines)
    if (l) ++lines;
  EXPECT_EQ(lines, 5);
  ASSERT_EQ(renderer->sprites.size(), 1u);
  // The far side's arm and leg in a darker red, the rest in the colour itself.
  int far = 0;
  for (auto& l : renderer->lines) {
    far += renderer->IsFar(*l);
    EXPECT_EQ(l->startColor, renderer->IsFar(*l) ? renderer->FarShade(Color::Red()) : Color::Red());
  }
  EXPECT_EQ(far, 2);
  EXPECT_EQ(renderer->sprites[0]->color, Color::Red());
  EXPECT_EQ(particles->fallOutEffect->startColor, Color::Red());
  EXPECT_EQ(particles->takeDamageEffect->startColor, Color::Red());
  for (auto* fx :
       {&particles->fallOutEffect, &particles->footEffect, &particles->jumpEffect, &particles->punchEffect,
        &particles->takeDamageEffect, &particles->healEffect, &particles->immoEffect, &particles->freezeEffect})
    EXPECT_TRUE(*fx);
}

// A head hit by another stickman through the head part: health, head-shot tally, flash back to the
// team colour, and a yellow number over the head.
TEST_F(StickmanFeedbackTest, HeadHitThroughThePartFlashesAndShowsANumber) {
  GameObject* g = engine.scene().CreateObject("game");
  g->SetActive(false);
  Game* game = g->AddComponent<Game>();
  Game::instance = game;
  GameObject* cam = engine.scene().CreateObject("camera");
  cam->transform().SetPosition({-10, 2, 0});
  auto* camera = cam->AddComponent<engine::Camera>();
  auto hudTemplate = engine::Template::Load("templates/damage_display.json");
  ASSERT_TRUE(hudTemplate);
  ShowDamage* display =
      hudTemplate->Instantiate(engine.scene(), {}, engine::Quat::Identity())->GetComponent<ShowDamage>();
  game->damageDisplay = display;

  CharacterInformation* victim = Spawn({0, 0, 3});
  CharacterInformation* attacker = Spawn({0, 0, -3});
  ASSERT_TRUE(victim && attacker);
  const Color team{0.2f, 0.6f, 1, 1};
  victim->SetColor(team);
  auto* health = victim->GetComponent<CharacterHealth>();
  health->Respawn(100);
  // Respawn restarts the spawn grace of 0.5 s. At 60 frames a second 31 frames are about 0.517 s,
  // so the hit below is accepted.
  for (int i = 0; i < 31; ++i) engine.StepFrame();

  CharacterPart* head = nullptr;
  for (CharacterPart* p : victim->gameObject()->GetComponentsInChildren<CharacterPart>())
    if (p->isHead) head = p;
  ASSERT_TRUE(head);
  // Taken before the hit, while the head is where the number will be placed; a stepped frame could
  // move it.
  engine::Vec2 screen = camera->WorldToScreen(victim->headTransform->transform().position());
  head->TakeDamage(10, attacker, {0, 0, -1});

  // 10 times the head-shot factor 1.8 is 18, leaving 82 of 100.
  EXPECT_FLOAT_EQ(health->currentHealth, 82);
  EXPECT_EQ(attacker->headShots, 1);
  engine::ParticleSystem* spray = victim->GetComponent<CharacterParticles>()->takeDamageEffect.get();
  EXPECT_TRUE(spray->isEmitting());
  EXPECT_LT(engine::Distance(spray->transform().position(), head->transform().position()), 1e-4);
  EXPECT_LT(engine::Distance(spray->transform().forward(), {0, 0, -1}), 1e-4);
  auto* renderer = victim->characterRenderer.get();
  ASSERT_TRUE(renderer);
  // No frame has run since the hit, so the flash must be set within the TakeDamage call itself.
  // Far limbs flash in the shaded white.
  for (auto& l : renderer->lines)
    EXPECT_EQ(l->startColor, renderer->IsFar(*l) ? renderer->FarShade(Color::White()) : Color::White());

  engine::UILabel* number = nullptr;
  for (engine::Transform* ch : display->transform().children())
    if (ch->gameObject()->activeSelf()) number = ch->gameObject()->GetComponent<engine::UILabel>();
  ASSERT_TRUE(number);
  EXPECT_EQ(number->text, "-18");
  EXPECT_EQ(number->fontSize, 50);
  // Screen pixels count from the top left with y down, label positions from the centre of a 1920
  // by 1080 layout with y up: pixel (960, 540) becomes (0, 0).
  EXPECT_NEAR(number->transform().localPosition().x, screen.x - 960, 1e-3);
  EXPECT_NEAR(number->transform().localPosition().y, 540 - screen.y, 1e-3);

  // Particles appear on the next update. They carry the team colour even though the hit has just
  // turned the body white.
  engine.StepFrame();
  ASSERT_GT(spray->particleCount(), 0);
  EXPECT_EQ(spray->particles()[0].color, team);

  // With the frame above this makes 41 frames, about 0.68 s, by which time the flash must be over.
  for (int i = 0; i < 40; ++i) engine.StepFrame();
  for (auto& l : renderer->lines) EXPECT_EQ(l->startColor, renderer->IsFar(*l) ? renderer->FarShade(team) : team);
  EXPECT_EQ(renderer->sprites[0]->color, team);
}

}  // namespace
