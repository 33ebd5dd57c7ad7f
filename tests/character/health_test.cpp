// CharacterHealth on hand-built stickmen (hub, health and fighting on a root, a head child), with a
// real Game, controller, daily missions and the damage display from its template.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "character/character_health.h"
#include "character/character_information.h"
#include "character/feedback_components.h"
#include "character/show_damage.h"
#include "combat/character_fighting.h"
#include "control/controller.h"
#include "engine/app/engine.h"
#include "engine/render/render_components.h"
#include "engine/core/log.h"
#include "engine/physics/physics_components.h"
#include "engine/render/camera.h"
#include "engine/scene/template.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_components.h"
#include "game/game.h"
#include "progress/daily_mission_controller.h"
#include "support/log_lines.h"

namespace {

using engine::GameObject;

// Pointers to one hand-built character. The scene owns the objects, so copies of this struct are
// cheap and none of them frees anything, and the pointers go stale once the root is destroyed.
struct Stickman {
  GameObject* root = nullptr;
  CharacterInformation* hub = nullptr;
  CharacterHealth* health = nullptr;
};

// Fixture that calls CharacterHealth directly and can set its timers by hand, so a test can sit on
// an exact boundary without stepping frames. The human and the enemy differ in two ways: the
// controller's hub is the human's, and the human loses just 0.75 of the damage.
class HealthTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::RegisterUIComponents();
    engine::RegisterRenderComponents();
    engine::RegisterPhysicsComponents();
    RegisterFeedbackComponents();

    // The match controller's own start-up is not the subject: it stays inactive, reached as the instance.
    GameObject* g = engine.scene().CreateObject("game");
    g->SetActive(false);
    game = g->AddComponent<Game>();
    Game::instance = game;

    controller = engine.scene().CreateObject("controller")->AddComponent<Controller>();
    missions = engine.scene().CreateObject("missions")->AddComponent<DailyMissionController>();
    game->playerController = controller;
    game->dailyMission = missions;

    GameObject* cam = engine.scene().CreateObject("camera");
    cam->transform().SetPosition({-10, 0, 0});
    camera = cam->AddComponent<engine::Camera>();

    auto t = engine::Template::Load("templates/damage_display.json");
    ASSERT_TRUE(t);
    GameObject* hud = t->Instantiate(engine.scene(), {}, engine::Quat::Identity());
    display = hud->GetComponent<ShowDamage>();
    ASSERT_TRUE(display);
    ASSERT_TRUE(display->sampleLabel);
    display->gameMainCamera = camera;
    game->damageDisplay = display;

    human = MakeStickman("human");
    enemy = MakeStickman("enemy");
    // This link is what makes the stickman the player's: the cases below expect mission reports
    // for hits whose attacker is this hub and none for hits by the enemy or by nobody.
    controller->info = human.hub;
    human.health->damageReduceMultiplier = 0.75f;
  }

  void TearDown() override { Game::instance = nullptr; }

  // Sets by hand the links a template loader would otherwise fill in. Health without a hub turns
  // hits away, and the head at 1.6 above the root is where the damage number starts.
  Stickman MakeStickman(const std::string& name) {
    Stickman s;
    s.root = engine.scene().CreateObject(name);
    s.hub = s.root->AddComponent<CharacterInformation>();
    s.health = s.root->AddComponent<CharacterHealth>();
    auto* fighting = s.root->AddComponent<CharacterFighting>();
    s.health->info = s.hub;
    s.health->fighting = fighting;
    GameObject* head = engine.scene().CreateObject("head", &s.root->transform());
    head->transform().SetLocalPosition({0, 1.6f, 0});
    s.hub->headTransform = head;
    return s;
  }

  // Alive, past the spawn grace and the cool-down, at full health.
  void Ready(Stickman& s, float health = 100) {
    // Respawn zeroes both timers, so they are set after it; 10 s is well past the 0.5 s grace and
    // the 0.1 s cool-down.
    s.health->Respawn(health);
    s.health->sinceSpawn = 10;
    s.health->sinceDamage = 10;
  }

  // Lists the labels now on show in child order, so back() is the last such child. Inactive labels
  // and those marked for destruction are left out.
  std::vector<engine::UILabel*> Numbers() const {
    std::vector<engine::UILabel*> out;
    for (engine::Transform* ch : display->transform().children()) {
      auto* l = ch->gameObject()->GetComponent<engine::UILabel>();
      if (l && ch->gameObject()->activeSelf() && !ch->gameObject()->isDestroying()) out.push_back(l);
    }
    return out;
  }

  engine::Engine engine;
  Game* game = nullptr;
  Controller* controller = nullptr;
  DailyMissionController* missions = nullptr;
  engine::Camera* camera = nullptr;
  ShowDamage* display = nullptr;
  Stickman human, enemy;
};

// Every guard turns the hit away without a trace; each boundary is paired with its first passing value.
TEST_F(HealthTest, GuardsIgnoreTheHitEntirelyAndTheirBoundariesPass) {
  struct Case {
    const char* name;
    float damage;
    float sinceSpawn, sinceDamage;
    bool alive, canTakeDamage, endingGame;
    bool accepted;
  };
  // NaN fails every ordered comparison, so a guard written as damage <= 0 would let it through.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The grace ends at 0.5 s inclusive, while the cool-down ends just after 0.1 s: exactly 0.1 is
  // still refused. Damage of 500 or more skips the cool-down, but not death, immortality or the
  // end of the match, which refuse even 1000.
  const std::vector<Case> cases = {
      {"spawn grace 0.49", 10, 0.49f, 10, true, true, false, false},
      {"spawn grace over at 0.5", 10, 0.5f, 10, true, true, false, true},
      {"zero damage", 0, 10, 10, true, true, false, false},
      {"negative damage", -5, 10, 10, true, true, false, false},
      {"NaN damage", nan, 10, 10, true, true, false, false},
      {"dead", 1000, 10, 10, false, true, false, false},
      {"punch in the cool-down", 15, 10, 0.05f, true, true, false, false},
      {"kill zone in the cool-down", 1000, 10, 0.05f, true, true, false, true},
      {"499.9 in the cool-down", 499.9f, 10, 0.05f, true, true, false, false},
      {"500 in the cool-down", 500, 10, 0.05f, true, true, false, true},
      {"exactly 0.1 after a hit", 15, 10, 0.1f, true, true, false, false},
      {"0.1001 after a hit", 15, 10, 0.1001f, true, true, false, true},
      {"immortal", 1000, 10, 10, true, false, false, false},
      {"match ending", 1000, 10, 10, true, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // With 2000 health an accepted 1000 leaves 1000, so no row reaches the death path. Ready also
    // clears the last attacker and resets the timers, so it comes before the row's own values.
    Ready(enemy, 2000);
    CharacterHealth& h = *enemy.health;
    h.sinceSpawn = c.sinceSpawn;
    h.sinceDamage = c.sinceDamage;
    h.CanTakeDamage = c.canTakeDamage;
    h.EndingGame = c.endingGame;
    enemy.hub->isAlive = c.alive;
    h.sinceLastEnemyAttack = 3;
    int events = 0;
    auto token = h.OnStickmanTakeDamage.Subscribe([&](CharacterInformation*, float) { ++events; });
    // No frame is stepped between rows, so numbers from earlier hits may still be there; the
    // growth is compared, not the total.
    size_t numbers = Numbers().size();

    h.TakeDamage(c.damage, human.hub, false);

    EXPECT_EQ(events, c.accepted ? 1 : 0);
    EXPECT_EQ(h.currentHealth < 2000, c.accepted);
    EXPECT_EQ(h.sinceDamage == 0, c.accepted);
    EXPECT_EQ(h.sinceLastEnemyAttack == 0, c.accepted);
    EXPECT_EQ(h.lastEnemyAttack == human.hub, c.accepted);
    EXPECT_EQ(Numbers().size(), numbers + (c.accepted ? 1 : 0));
    EXPECT_EQ(missions->reported[static_cast<int>(MissionType::DealDamage)] > 0, c.accepted);
    h.OnStickmanTakeDamage.Unsubscribe(token);
    h.CanTakeDamage = true;
    h.EndingGame = false;
    missions->reported = {};
  }
}

// The timers run on frames: a punch three frames after a hit is in the cool-down, a kill zone is not.
TEST_F(HealthTest, CooldownAndSpawnGraceCountFrameTime) {
  enemy.health->Respawn(100);
  // Stops one frame short of 30 and goes on to 31, because a float sum of thirty sixtieths may
  // land on either side of 0.5.
  for (int i = 0; i < 29; ++i) engine.StepFrame();  // 0.483 s
  enemy.health->TakeDamage(10, nullptr, false);
  EXPECT_FLOAT_EQ(enemy.health->currentHealth, 100);
  engine.StepFrame();
  engine.StepFrame();  // 0.517 s
  enemy.health->TakeDamage(10, nullptr, false);
  EXPECT_FLOAT_EQ(enemy.health->currentHealth, 90);

  for (int i = 0; i < 3; ++i) engine.StepFrame();  // 0.05 s
  enemy.health->TakeDamage(15, nullptr, false);
  EXPECT_FLOAT_EQ(enemy.health->currentHealth, 90);
  enemy.health->TakeDamage(1000, nullptr, false);
  EXPECT_FALSE(enemy.hub->isAlive);
}

// Head shots, reduction, the number shown, the event value, the attacker's tally and the missions.
TEST_F(HealthTest, HitArithmeticReachesHealthNumberEventAndMissions) {
  struct Case {
    const char* name;
    bool humanAttacks;  // else the enemy hits the human (reduction 0.75)
    bool head;
    bool withAttacker;
    // The event carries the damage after the head-shot factor but before the victim's reduction;
    // the health loses it after both. For a head hit on the human: 10 x 1.8 = 18, then 18 x 0.75 =
    // 13.5.
    float lost, event;
    // The health lost, rounded to a whole number: 13.5 shows as -14 and 7.5 as -8.
    const char* number;
    int fontSize;
    // The mission gets the base damage, so a head shot for 18 reports 10, and a head shot counts
    // as 1. Both stay at 0 unless the human is the attacker.
    float dealDamage, headshotMission;
    int headShots;
  };
  const std::vector<Case> cases = {
      {"opponent heads the human", false, true, true, 13.5f, 18, "-14", 50, 0, 0, 1},
      {"human heads an opponent", true, true, true, 18, 18, "-18", 50, 10, 1, 1},
      {"human punches an opponent's body", true, false, true, 10, 10, "-10", 30, 10, 0, 0},
      {"opponent punches the human's body", false, false, true, 7.5f, 10, "-8", 30, 0, 0, 0},
      {"head hit without attacker", true, true, false, 18, 18, "-18", 50, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Stickman& victim = c.humanAttacks ? enemy : human;
    Stickman& attacker = c.humanAttacks ? human : enemy;
    // The enemy is the victim in several rows with no frame between them, so without this the
    // cool-down would refuse the next hit.
    Ready(victim);
    attacker.hub->headShots = 0;
    missions->reported = {};
    CharacterInformation* seenAttacker = nullptr;
    float seenDamage = -1;
    auto token = victim.health->OnStickmanTakeDamage.Subscribe([&](CharacterInformation* a, float d) {
      seenAttacker = a;
      seenDamage = d;
    });
    size_t before = Numbers().size();

    victim.health->TakeDamage(10, c.withAttacker ? attacker.hub : nullptr, c.head);

    EXPECT_FLOAT_EQ(victim.health->currentHealth, 100 - c.lost);
    EXPECT_FLOAT_EQ(seenDamage, c.event);
    EXPECT_EQ(seenAttacker, c.withAttacker ? attacker.hub : nullptr);
    EXPECT_EQ(attacker.hub->headShots, c.headShots);
    EXPECT_FLOAT_EQ(missions->reported[static_cast<int>(MissionType::DealDamage)], c.dealDamage);
    EXPECT_FLOAT_EQ(missions->reported[static_cast<int>(MissionType::Headshot)], c.headshotMission);
    auto numbers = Numbers();
    ASSERT_EQ(numbers.size(), before + 1);
    EXPECT_EQ(numbers.back()->text, c.number);
    EXPECT_EQ(numbers.back()->fontSize, c.fontSize);
    victim.health->OnStickmanTakeDamage.Unsubscribe(token);
  }
}

// The number rises from the head, placed through the gameplay camera.
TEST_F(HealthTest, DamageNumberStartsAtTheHead) {
  Ready(enemy);
  enemy.root->transform().SetPosition({0, 0, -2});  // head at (0, 1.6, -2): right of and above the centre
  enemy.health->TakeDamage(10, nullptr, false);
  auto numbers = Numbers();
  ASSERT_EQ(numbers.size(), 1u);
  // The camera stands at y 0 and z 0, so a head at z -2 and height 1.6 is 2 units to the right and
  // 1.6 up from the centre; pixelsPerUnit turns both into label positions.
  float ppu = camera->pixelsPerUnit();
  engine::Vec3 p = numbers[0]->transform().localPosition();
  EXPECT_NEAR(p.x, 2 * ppu, 1e-3);
  EXPECT_NEAR(p.y, 1.6f * ppu, 1e-3);
}

// A demo stickman takes the hit (event, cool-down) but loses nothing and shows no number.
TEST_F(HealthTest, DemoStickmanLosesNoHealthAndShowsNoNumber) {
  Ready(enemy);
  enemy.hub->isDemo = true;
  float seen = 0;
  enemy.health->OnStickmanTakeDamage.Subscribe([&](CharacterInformation*, float d) { seen = d; });
  enemy.health->TakeDamage(1000, human.hub, true);
  EXPECT_FLOAT_EQ(enemy.health->currentHealth, 100);
  EXPECT_TRUE(enemy.hub->isAlive);
  EXPECT_FLOAT_EQ(seen, 1800);
  EXPECT_EQ(enemy.health->sinceDamage, 0);
  EXPECT_TRUE(Numbers().empty());
}

TEST_F(HealthTest, RespawnSetsHealthMaximumAndLife) {
  struct Case {
    float newHealth;
    float max;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Zero, negative and NaN all keep the maximum a new component starts with, 100; a positive value
  // replaces it.
  for (const Case& c : std::vector<Case>{{0, 100}, {-1, 100}, {240, 240}, {nan, 100}}) {
    SCOPED_TRACE(c.newHealth);
    // A new stickman for each row: after the 240 row the maximum would stay 240 and the NaN row
    // could not expect 100.
    Stickman s = MakeStickman("s");
    auto* bar = engine.scene().CreateObject("bar")->AddComponent<engine::UISprite>();
    s.health->sprHealthBar = bar;
    // Stale values from a former life, chosen to differ from what Respawn must leave behind.
    s.health->lastEnemyAttack = enemy.hub;
    s.health->sinceLastEnemyAttack = 2;
    s.health->sinceSpawn = s.health->sinceDamage = 7;
    s.hub->isFallen = -10;
    s.health->Respawn(c.newHealth);
    EXPECT_FLOAT_EQ(s.health->maxHealth, c.max);
    EXPECT_FLOAT_EQ(s.health->currentHealth, c.max);
    EXPECT_TRUE(s.hub->isAlive);
    EXPECT_EQ(s.hub->isFallen, 0);
    EXPECT_EQ(s.health->sinceSpawn, 0);
    EXPECT_EQ(s.health->sinceDamage, 0);
    EXPECT_EQ(s.health->sinceLastEnemyAttack, 0);
    EXPECT_FALSE(s.health->lastEnemyAttack);
    EXPECT_FLOAT_EQ(bar->fillAmount(), 1);
  }
}

TEST_F(HealthTest, HealthBarFollowsHitsHealAndAZeroMaximum) {
  auto* bar = engine.scene().CreateObject("bar")->AddComponent<engine::UISprite>();
  enemy.health->sprHealthBar = bar;
  Ready(enemy, 200);
  enemy.health->TakeDamage(50, nullptr, false);
  EXPECT_FLOAT_EQ(bar->fillAmount(), 0.75f);
  enemy.health->HealStickman();
  EXPECT_FLOAT_EQ(enemy.health->currentHealth, 200);
  EXPECT_FLOAT_EQ(bar->fillAmount(), 1);
  // A maximum of zero must give an empty bar, not the outcome of dividing by zero.
  enemy.health->SetMaxHealth(0);
  enemy.health->ShowHealthBar();
  EXPECT_FLOAT_EQ(bar->fillAmount(), 0);
  // Without a bar nothing is touched.
  human.health->sprHealthBar.reset();
  Ready(human);
  human.health->TakeDamage(10, nullptr, false);
  EXPECT_FLOAT_EQ(human.health->currentHealth, 92.5f);
}

// Kill credit: the attacker, else the last enemy hitter within 5 s, else nobody.
TEST_F(HealthTest, KillCreditGoesToTheAttackerOrTheLastHitterWithinFiveSeconds) {
  struct Case {
    const char* name;
    float sinceLastHit;
    bool killedByAttacker;
    bool lastHitterCredited;
  };
  const std::vector<Case> cases = {
      {"kill zone 4.9 s after a hit", 4.9f, false, true},
      {"kill zone 5 s after a hit", 5.0f, false, false},
      {"killed by an attacker", 1.0f, true, false},
      {"killed by its own blast", 1.0f, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // This row is recognised by its label, so renaming it in the table without changing the string
    // here would turn it into a plain kill-zone row.
    const bool own = std::string(c.name) == "killed by its own blast";
    Stickman victim = MakeStickman("victim");
    Stickman hitter = MakeStickman("hitter");
    Stickman other = MakeStickman("other");
    Ready(victim);
    victim.health->TakeDamage(10, hitter.hub, false);
    victim.health->sinceDamage = 10;
    // Set after the first hit, which puts this timer back to 0. The credit window shuts at 5 s:
    // 4.9 still counts, 5.0 does not.
    victim.health->sinceLastEnemyAttack = c.sinceLastHit;

    int deaths = 0;
    CharacterInformation* victimSeen = nullptr;
    CharacterInformation* killerSeen = nullptr;
    victim.health->OnStickmanDie.Subscribe([&](CharacterInformation* v, CharacterInformation* k) {
      ++deaths;
      victimSeen = v;
      killerSeen = k;
    });
    victim.health->TakeDamage(1000, own ? victim.hub : c.killedByAttacker ? other.hub : nullptr, false);

    EXPECT_FALSE(victim.hub->isAlive);
    EXPECT_EQ(victim.hub->kills, 0);  // no kill to your name for your own death
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(victimSeen, victim.hub);
    // In the own-blast row the hitter struck just 1 s earlier and still gets nothing: an attacker
    // was named, even though it is the victim, so the last hitter is not credited.
    EXPECT_EQ(hitter.hub->kills, c.lastHitterCredited ? 1 : 0);
    EXPECT_EQ(other.hub->kills, c.killedByAttacker ? 1 : 0);
    CharacterInformation* expected = own                  ? victim.hub
                                     : c.killedByAttacker ? other.hub
                                                          : (c.lastHitterCredited ? hitter.hub : nullptr);
    EXPECT_EQ(killerSeen, expected);
  }
}

// A destroyed last hitter credits nobody rather than a dead object.
TEST_F(HealthTest, DestroyedLastHitterIsNotCredited) {
  Stickman hitter = MakeStickman("hitter");
  Ready(enemy);
  enemy.health->TakeDamage(10, hitter.hub, false);
  engine.scene().Destroy(hitter.root);
  // Lets the destruction go through. One frame is far inside the 5 s window, so a null killer is
  // due to the lost hitter and not to time.
  engine.StepFrame();
  // Starts as a real hub, so a null at the end also proves that the handler ran.
  CharacterInformation* killer = enemy.hub;
  enemy.health->OnStickmanDie.Subscribe([&](CharacterInformation*, CharacterInformation* k) { killer = k; });
  enemy.health->TakeDamage(1000, nullptr, false);
  EXPECT_EQ(killer, nullptr);
}

// The killing hit announces the death first, then the damage; later hits on the dead are ignored.
TEST_F(HealthTest, KillingHitRaisesDieThenTakeDamageOnce) {
  Ready(enemy);
  std::vector<std::string> order;
  enemy.health->OnStickmanDie.Subscribe([&](CharacterInformation*, CharacterInformation*) { order.push_back("die"); });
  enemy.health->OnStickmanTakeDamage.Subscribe([&](CharacterInformation*, float) { order.push_back("damage"); });
  enemy.health->TakeDamage(150, human.hub, false);
  // Past the cool-down, so the second 150, which is under the 500 limit, is refused because the
  // victim is dead.
  enemy.health->sinceDamage = 10;
  enemy.health->TakeDamage(150, human.hub, false);
  EXPECT_EQ(order, (std::vector<std::string>{"die", "damage"}));
  EXPECT_EQ(human.hub->kills, 1);
  // The report is the full 150 although the victim had 100 health left; the excess is not cut off.
  EXPECT_FLOAT_EQ(missions->reported[static_cast<int>(MissionType::DealDamage)], 150);
  // Dealt is what the health lost: the first hit only.
  EXPECT_FLOAT_EQ(human.hub->damageDealt, 150 * enemy.health->damageReduceMultiplier);
}

// Without a match controller (menus, tools) hits still work; only the reports and the number go.
TEST_F(HealthTest, NoGameInstanceStillAppliesTheHit) {
  Game::instance = nullptr;
  Ready(enemy);
  enemy.health->TakeDamage(10, human.hub, true);
  EXPECT_FLOAT_EQ(enemy.health->currentHealth, 82);
  EXPECT_EQ(human.hub->headShots, 1);
  EXPECT_TRUE(Numbers().empty());
  // The mission controller still exists in the scene, but it is reached through Game, so nothing
  // is reported.
  EXPECT_FLOAT_EQ(missions->reported[static_cast<int>(MissionType::DealDamage)], 0);
}

TEST_F(HealthTest, LoaderReadsValuesAndWiresTheHub) {
  // Two mistakes on purpose: a string where a number belongs, and no CharacterInformation beside
  // the health.
  nlohmann::json data = {{"name", "stick"},
                         {"components",
                          {{{"type", "CharacterHealth"},
                            {"headshotMultiplier", 2.5},
                            {"damageReduceMultiplier", "lots"},
                            {"maxHealth", 150}}}}};
  engine::Log::ClearLines();
  GameObject* root = engine::Template(data).Instantiate(engine.scene(), {}, engine::Quat::Identity());
  auto* h = root->GetComponent<CharacterHealth>();
  ASSERT_TRUE(h);
  EXPECT_FLOAT_EQ(h->headshotMultiplier, 2.5f);
  // The unreadable value falls back to the default of 1 while the other fields are still read.
  EXPECT_FLOAT_EQ(h->damageReduceMultiplier, 1);
  EXPECT_FLOAT_EQ(h->maxHealth, 150);
  EXPECT_TRUE(
      test_support::Logged("template stick: CharacterHealth on \"stick\": damageReduceMultiplier is not a number"));
  EXPECT_TRUE(
      test_support::Logged("template stick: CharacterHealth on \"stick\": no CharacterInformation on the same object"));
  // Hubless health turns every hit away instead of failing.
  h->Respawn(-1);
  // With the grace over, and 1000 being above the cool-down's limit, the missing hub is what is
  // left to refuse the hit.
  h->sinceSpawn = 10;
  h->TakeDamage(1000, nullptr, false);
  EXPECT_FLOAT_EQ(h->currentHealth, 150);
}

}  // namespace
