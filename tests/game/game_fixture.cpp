/*
 * Sets up the scene that the match tests share: it registers component loaders and two small
 * builders, makes templates that refer to those builders by name, and builds the gameplay scene on
 * a prepared store. Registration has to come before anything is built from the templates, and the
 * stored values before the scene, whose menu depends on them. A test then goes on through Start,
 * which loads a match, and Release, which runs the countdown out. The real stickman's fixture runs
 * the same SetUp first and replaces the player template afterwards.
 */
#include "game_fixture.h"

#include "app/runner.h"
#include "character/body_components.h"
#include "character/character_health.h"
#include "character/feedback_components.h"
#include "combat/fighting_components.h"
#include "character/character_information.h"
#include "combat/character_fighting.h"
#include "combat/weapon.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/render_components.h"
#include "engine/input/input.h"
#include "game/gameplay_scene.h"
#include "progress/persisten_data.h"

// The builders go into a table that belongs to the process, while fixtures are made anew for each
// test, so a static flag turns later calls into nothing.
void RegisterAllComponentTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  app::RegisterComponentLoaders();
  engine::TemplateBuilders::Register("small stickman",
                                     [](engine::GameObject& root, const nlohmann::json&, engine::BuildContext& ctx) {
                                       // The three parts reach each other through plain pointers,
                                       // which are joined here by hand. The crown is found by the
                                       // name SmallStickman gives its child, so the two names have
                                       // to change together.
                                       auto* info = root.AddComponent<CharacterInformation>();
                                       auto* fighting = root.AddComponent<CharacterFighting>();
                                       auto* health = root.AddComponent<CharacterHealth>();
                                       health->info = info;
                                       health->fighting = fighting;
                                       fighting->info = info;
                                       info->crown = ctx.FindObject("crown");
                                     });
  engine::TemplateBuilders::Register("small weapon",
                                     [](engine::GameObject& root, const nlohmann::json& d, engine::BuildContext&) {
                                       root.AddComponent<engine::BoxCollider>()->SetSize({0.1f, 0.2f, 0.6f});
                                       auto* weapon = root.AddComponent<Weapon>();
                                       weapon->body = root.AddComponent<engine::Rigidbody>();
                                       // The values come from the template's own JSON, where
                                       // SmallWeapon put them; a template without them gets id 0
                                       // and no tag.
                                       weapon->id = d.value("weaponId", 0);
                                       root.tag = d.value("weaponTag", "");
                                     });
}

engine::Template SmallWeapon(int id, const std::string& tag) {
  return engine::Template({{"name", "weapon"}, {"builder", "small weapon"}, {"weaponId", id}, {"weaponTag", tag}});
}

engine::Template SmallStickman() {
  using nlohmann::json;
  // Built from the leaf up, because a JSON value is copied into its parent's array: a change made
  // to the foot after the leg is put together would not reach the tree.
  json foot = {{"name", "foot"}};
  json leg = {{"name", "leg"}, {"children", json::array({foot})}};
  json hip = {{"name", "hip"}, {"position", {0, 1, 0}}, {"children", json::array({leg})}};
  json crown = {{"name", "crown"}, {"active", false}};
  return engine::Template(
      {{"name", "stickman"}, {"builder", "small stickman"}, {"children", json::array({hip, crown})}}, "small stickman");
}

void GameTest::SetUp() {
  RegisterAllComponentTypes();
  engine::Log::SetQuiet(true);
  engine::Log::ClearLines();
  // These records outlive a single test, so they are emptied for the next one to see its own calls
  // alone.
  SDKManager::GetInstance()->ClearCalls();
  QelResolve::ClearRequests();
  // Today's daily reward is taken, so the menu opens bare, as on any later start of the day.
  PersistenData::SaveRewardProgress(0);
  // And the terms were accepted on an earlier start: no consent panel covers the menu.
  engine.prefs().SetInt("tongyi", 1);
  engine::Log::ClearLines();  // the line that saving writes
  game = BuildGameplayScene(engine.scene());
  game->playerPrefab = SmallStickman();
  engine.StepFrame();
}

void GameTest::Start(Game::GameplayMode mode, int adventure, int level) {
  game->LoadGameplay(mode, adventure, level);
  engine.StepFrame();
}

void GameTest::Press(int key) {
  auto& input = engine::InputSystem::Install(engine).input();
  // The key goes down in one frame and up in the next, so a press costs two frames and code that
  // watches either edge gets a frame to see it.
  input.Feed(engine::InputEvent::KeyPress(key));
  engine.StepFrame();
  input.Feed(engine::InputEvent::KeyRelease(key));
  engine.StepFrame();
}

void GameTest::Release() {
  game->TouchToStartGame();
  // FramesUntil gives -1 when the limit runs out. A failure here returns from Release alone, so
  // the calling test carries on unless it checks for it.
  ASSERT_GE(FramesUntil([this] { return game->allowSpawn; }, 200), 0) << "the countdown never released";
}

void RealStickmanGameTest::SetUp() {
  engine::RegisterRenderComponents();
  RegisterBodyComponents();
  RegisterFightingComponents();
  RegisterFeedbackComponents();
  GameTest::SetUp();
  auto t = engine::Template::Load("templates/stickman.json");
  // A fatal failure in SetUp keeps the test body from running, so no test goes on with the small
  // stickman by mistake.
  ASSERT_TRUE(t);
  // The swap must follow the base SetUp, which would otherwise put the small stickman back.
  // Matches started from here on use the real one.
  game->playerPrefab = std::move(*t);
}
