// Arenas: the slide-in hold of loose bodies, and the arena templates under assets/maps.
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/engine.h"
#include "engine/render/render_components.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_components.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/sprite_renderer.h"
#include "engine/resources/resources.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"
#include "engine/ui/tween.h"
#include "engine/ui/ui_components.h"
#include "combat/hazard_components.h"
#include "game/arena_backgrounds.h"
#include "game/game_components.h"
#include "game/map.h"
#include "support/log_lines.h"

namespace {

using engine::GameObject;
using engine::Rigidbody;

// The flag makes repeat calls do nothing, so the parameterised fixture and the template tests can
// each ask for registration without registering a component type twice. Templates name their
// components by type, so tests that instantiate one call this first; the slide-in test adds its
// components in code and does without it.
void RegisterOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  engine::RegisterPhysicsComponents();
  engine::RegisterUIComponents();
  engine::RegisterRenderComponents();
  RegisterGameComponents();
  RegisterHazardComponents();  // the maps' bomb crates and laser turrets
}

// Counts the Error lines logged so far. The log is shared by the whole process, so a caller
// compares the count before and after the step it checks instead of expecting zero.
size_t ErrorCount() {
  size_t n = 0;
  for (auto& l : engine::Log::Lines()) n += l.level == engine::LogLevel::Error;
  return n;
}

// kinematicByDesign is the state a body is built with; heldDuringSlide says whether PrepareToTween
// should switch it to kinematic. A body built kinematic has false in the second, so the test
// expects it kinematic during the slide when either flag is set.
struct BodyCase {
  const char* name;
  const char* parent;  // "" for a direct child of the map
  bool kinematicByDesign;
  bool active;
  bool heldDuringSlide;
};

Rigidbody* AddBody(engine::Scene& s, GameObject* parent, const BodyCase& c, float z) {
  GameObject* o = s.CreateObject(c.name, &parent->transform());
  o->transform().SetPosition({0, 3, z});
  o->AddComponent<engine::BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
  auto* rb = o->AddComponent<Rigidbody>();
  rb->SetIsKinematic(c.kinematicByDesign);
  // Set last, so that an inactive body has its collider and Rigidbody like the others before it is
  // switched off.
  o->SetActive(c.active);
  return rb;
}

TEST(Map, SlideInHoldsLooseBodiesExceptThoseNamedBombAndLetsGoOfOnlyWhatItHeld) {
  engine::Engine engine;
  engine::Scene& s = engine.scene();
  GameObject* root = s.CreateObject("Arena");
  Map* map = root->AddComponent<Map>();

  const std::vector<BodyCase> cases = {
      {"Crate", "", false, true, true},
      {"BigBombCrate", "", false, true, false},  // "Bomb" inside a longer name
      {"Bomb", "", false, true, false},
      {"bombshelf", "", false, true, true},      // the test is case-sensitive
      {"Wheel", "BombCart", false, true, true},  // only the body's own name counts
      {"Lift", "", true, true, false},           // kinematic by design stays so after the slide
      {"Stored", "", false, false, false},       // inactive: left alone
  };
  std::vector<Rigidbody*> bodies;
  // The seven bodies get z = -6, -4 and so on up to 6. Boxes of 0.5 spaced two units apart do not
  // touch, so a falling body cannot push a held one.
  for (size_t i = 0; i < cases.size(); ++i) {
    GameObject* parent = root;
    if (*cases[i].parent) parent = s.CreateObject(cases[i].parent, &root->transform());
    bodies.push_back(AddBody(s, parent, cases[i], -6.0f + 2 * i));
  }
  engine.StepFrame();

  map->PrepareToTween();
  for (size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(bodies[i]->isKinematic(), cases[i].heldDuringSlide || cases[i].kinematicByDesign) << cases[i].name;

  // While held, a crate rides with the map; a bomb keeps falling.
  const float crateY = bodies[0]->position().y, bombY = bodies[1]->position().y;
  // The scene has no floor. At 1/60 s a frame and a gravity near 9.8, twenty frames drop a free
  // body by about 0.55, just over the 0.5 asked for. Indexes 0 and 1 are "Crate" and
  // "BigBombCrate", so reordering the cases would break these checks.
  engine.RunFrames(20);
  EXPECT_FLOAT_EQ(bodies[0]->position().y, crateY);
  EXPECT_LT(bodies[1]->position().y, bombY - 0.5f);

  // Letting go must restore, not just clear: if DoneTween made each body non-kinematic, "Lift"
  // would fail the loop below.
  map->DoneTween();
  for (size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(bodies[i]->isKinematic(), cases[i].kinematicByDesign) << cases[i].name;
  engine.RunFrames(20);
  EXPECT_LT(bodies[0]->position().y, crateY - 0.5f) << "released crates fall again";
}

class ArenaTemplate : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override { RegisterOnce(); }
};

// GoogleTest evaluates this list while it registers the suite, before a test body has created an
// Engine, so listing resources has to work without one.
std::vector<std::string> MapFiles() { return engine::Resources::List("maps"); }

TEST_P(ArenaTemplate, BuildsCleanlyWithSpawnsOnGroundInsideDeadlyBoundsAndBodiesThatRest) {
  engine::Engine engine;
  engine::Log::SetPrintLevel(engine::LogLevel::Error);
  auto t = engine::Template::Load(GetParam());
  ASSERT_TRUE(t);
  // Taken after Load, so that the comparison covers what Instantiate reports and nothing logged
  // earlier in the process.
  const size_t errorsBefore = ErrorCount();
  GameObject* root = t->Instantiate(engine.scene(), {}, engine::Quat::Identity());
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(ErrorCount(), errorsBefore) << "the template reports problems";
  Map* map = root->GetComponent<Map>();
  ASSERT_NE(map, nullptr);
  EXPECT_GE(map->backgroundID, 0);
  EXPECT_LT(map->backgroundID, static_cast<int>(ArenaBackgroundSprites().size())) << "no picture to show behind it";

  // The slide-in waits to be played and ends where the arena rests.
  ASSERT_TRUE(map->tweener);
  EXPECT_FALSE(map->tweener->enabled());
  EXPECT_EQ(map->tweener->to, engine::Vec3{});

  std::map<std::string, GameObject*> bounds;
  // Keyed by name: the size of 4 together with the four lookups below proves that no bound carries
  // a name other than Left, Right, Top or Bottom.
  for (GameObject* o : engine.scene().FindGameObjectsWithTag("KillOnTouch")) {
    EXPECT_TRUE(o->GetComponent<engine::Collider>()) << o->name;
    bounds[o->name] = o;
  }
  ASSERT_EQ(bounds.size(), 4u);
  for (const char* side : {"Left", "Right", "Top", "Bottom"}) ASSERT_TRUE(bounds.count(side)) << side;
  // Screen left is world +z.
  const float left = bounds["Left"]->transform().position().z, right = bounds["Right"]->transform().position().z;
  // Because left has the larger z, lying inside reads right < z < left and bottom < y < top in the
  // checks that follow.
  const float top = bounds["Top"]->transform().position().y, bottom = bounds["Bottom"]->transform().position().y;

  auto grounds = engine.scene().FindGameObjectsWithTag("Ground");
  ASSERT_FALSE(grounds.empty());
  for (GameObject* g : grounds) {
    EXPECT_TRUE(g->GetComponent<engine::Collider>()) << g->name;
    EXPECT_TRUE(g->GetComponent<engine::SpriteRenderer>()) << g->name << " is not drawn";
    // Nothing to stand on out where the bounds kill.
    const engine::Vec3 p = g->transform().position();
    EXPECT_TRUE(p.z < left && p.z > right && p.y < top) << g->name << " lies beyond the deadly bounds";
  }
  engine.StepFrame();

  ASSERT_GE(map->spawnPosition.size(), 4u);
  for (size_t i = 0; i < map->spawnPosition.size(); ++i) {
    ASSERT_TRUE(map->spawnPosition[i]) << "spawn point " << i;
    engine::Vec3 p = map->spawnPosition[i]->transform().position();
    EXPECT_EQ(p.x, 0) << "spawn " << i << " off the arena plane";
    EXPECT_TRUE(p.z < left && p.z > right && p.y < top && p.y > bottom) << "spawn " << i;
    // The floor must be within 3 units below the spawn point, and the object the ray reports must
    // itself be tagged Ground, so a spawn point set above a crate fails.
    auto hit = engine.physics().Raycast(p, {0, -1, 0}, 3);
    ASSERT_TRUE(hit) << "spawn " << i << " has no floor below it";
    EXPECT_TRUE(hit->gameObject->CompareTag("Ground")) << "spawn " << i << " stands on " << hit->gameObject->name;
  }

  // The test has not called PrepareToTween, so isKinematic still shows what the template asks for.
  // An arena without a single loose body fails here.
  std::vector<Rigidbody*> loose;
  for (Rigidbody* rb : root->GetComponentsInChildren<Rigidbody>())
    if (!rb->isKinematic()) loose.push_back(rb);
  ASSERT_FALSE(loose.empty());
  // 120 frames are two seconds at 1/60 s. The margin of 2 above the bottom bound catches a body
  // that has slipped off the floor but has not yet reached the bound.
  engine.RunFrames(120);
  for (Rigidbody* rb : loose) {
    EXPECT_GT(rb->position().y, bottom + 2) << rb->gameObject()->name << " fell out of the arena";
    EXPECT_LT(rb->velocity().Length(), 0.5f) << rb->gameObject()->name << " does not come to rest";
  }
}

// Turns a path into a test name: "maps/arena_3.json" gives "arena_3". Without a slash, rfind
// returns npos, and npos + 1 wraps to 0, which keeps the whole string. GoogleTest accepts letters,
// digits and underscores, so map file names must keep to these and be unique.
INSTANTIATE_TEST_SUITE_P(Maps, ArenaTemplate, ::testing::ValuesIn(MapFiles()), [](const auto& info) {
  std::string n = info.param.substr(info.param.rfind('/') + 1);
  return n.substr(0, n.find('.'));
});

// The ids the maps under assets/maps carry, each file's once.
std::vector<int> ShippedMapIDs() {
  std::vector<int> ids;
  for (const std::string& f : MapFiles()) {
    auto t = engine::Template::Load(f);
    // ADD_FAILURE instead of ASSERT, because ASSERT needs a function that returns void; the loop
    // goes on with the other files. A Map component without an id adds -1, which the comparison
    // with 0..n-1 then catches.
    if (!t) ADD_FAILURE() << f << " does not load";
    if (!t) continue;
    for (auto& c : t->data()["components"])
      if (c.value("type", "") == "Map") ids.push_back(c.value("id", -1));
  }
  return ids;
}

TEST(ArenaTemplates, HaveTheIdsFromZeroUpOnceEachAndSomeBodiesNamedBomb) {
  RegisterOnce();
  bool bomb = false;
  for (const std::string& f : MapFiles())
    if (auto t = engine::Template::Load(f)) bomb = bomb || t->data().dump().find("Bomb") != std::string::npos;
  std::vector<int> ids = ShippedMapIDs();
  std::sort(ids.begin(), ids.end());
  std::vector<int> expected(ids.size());
  // Comparing the sorted ids with 0..n-1 finds gaps and duplicates at once: 0, 1, 1, 3 differs
  // from 0, 1, 2, 3 at index 2.
  for (size_t i = 0; i < expected.size(); ++i) expected[i] = static_cast<int>(i);
  EXPECT_EQ(ids, expected);
  EXPECT_GE(ids.size(), 16u);
  EXPECT_TRUE(bomb);
}

// A level's arena is its map: an adventure that named one twice would play the same fight twice.
TEST(ArenaTemplates, EveryAdventurePlaysEachOfItsArenasOnceAndEveryArenaIsPlayed) {
  RegisterOnce();
  const std::vector<int> ids = ShippedMapIDs();
  const std::set<int> shipped(ids.begin(), ids.end());
  auto catalogue = engine::Resources::LoadJson("catalogue.json");
  ASSERT_TRUE(catalogue && catalogue->contains("adventures"));
  std::set<int> played;
  int a = 0;
  for (const auto& adventure : (*catalogue)["adventures"]) {
    SCOPED_TRACE("adventure " + std::to_string(a++));
    std::vector<int> levels = adventure.at("connectedPrefabID").get<std::vector<int>>();
    EXPECT_EQ(levels.size(), 8u);
    // Starts empty for each adventure: an arena may come back in another adventure, but not twice
    // in the same one.
    std::set<int> once;
    for (int id : levels) {
      EXPECT_TRUE(shipped.count(id)) << "no arena has the id " << id;
      EXPECT_TRUE(once.insert(id).second) << "arena " << id << " comes twice";
    }
    played.insert(once.begin(), once.end());
  }
  EXPECT_EQ(played, shipped) << "an arena no adventure plays is seen only in endless";
}

TEST(MapLoader, ReportsBadFieldsAndKeepsWhatItCan) {
  RegisterOnce();
  engine::Engine engine;
  engine::Log::SetQuiet(true);
  engine::Log::ClearLines();
  // nlohmann reads a braced list of string-keyed pairs as an object and other lists as an array.
  // The additional braces around the component and the child therefore make arrays of one object;
  // dropping them would change the shape.
  nlohmann::json j = {{"name", "Broken"},
                      {"components",
                       {{{"type", "Map"},
                         {"id", "two"},
                         {"backgroundID", 3},
                         {"spawnPosition", {"A", 7, "Missing"}},
                         {"tweener", "A"}}}},
                      {"children", {{{"name", "A"}}}}};
  GameObject* root = engine::Template(j, "broken").Instantiate(engine.scene(), {}, engine::Quat::Identity());
  Map* map = root->GetComponent<Map>();
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->id, 0) << "a bad id keeps the default";
  EXPECT_EQ(map->backgroundID, 3);
  // Bad entries keep their place as empty references, so the good ones do not move to another
  // index: "A" stays at 0, while the number at 1 and the unknown path at 2 are empty.
  ASSERT_EQ(map->spawnPosition.size(), 3u);
  EXPECT_TRUE(map->spawnPosition[0]);
  EXPECT_FALSE(map->spawnPosition[1]);
  EXPECT_FALSE(map->spawnPosition[2]);
  EXPECT_FALSE(map->tweener);
  for (const char* said : {"template broken: Map on \"Broken\": id is not a whole number",
                           "template broken: Map on \"Broken\": spawnPosition entry 1 is not a path",
                           "template broken: Map on \"Broken\": spawnPosition: no object at \"Missing\"",
                           "template broken: Map on \"Broken\": spawnPosition needs at least 4 points (one a player)",
                           "template broken: Map on \"Broken\": tweener: no TweenPosition at \"A\""})
    EXPECT_TRUE(test_support::Logged(said)) << said;
  // Quiet mode belongs to the shared log, so it has to be switched off again for the tests that
  // run later.
  engine::Log::SetQuiet(false);
}

}  // namespace
