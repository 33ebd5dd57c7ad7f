#include "app/match_start.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "app/report.h"
#include "character/character_information.h"
#include "character/character_renderer.h"
#include "character/stickman_probe.h"
#include "combat/character_fighting.h"
#include "combat/explosion.h"
#include "control/autopilot.h"
#include "engine/app/engine.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/time/time.h"
#include "game/game.h"
#include "ui/ingame_ui.h"

namespace app {

namespace {

// How long after a blast the bodies' speed is not sampled.
constexpr double kBlastSeconds = 1.5;

// Per slot, over the whole run (a replay keeps adding to the same slot).
struct SlotStats {
  stickman_probe::UprightCounter counter;
  double aliveSeconds = 0;
  int strikes = 0;
  float lastSincePunch = -1;   // not read yet
  bool released = false;       // seen unfrozen once
  bool firstPlayOver = false;  // frozen again after the first release: the first wave is over
  float releaseZ = 0;
  float farthestRight = 0;               // screen right is world -z
  engine::Ref<CharacterInformation> of;  // the stickman `fighting` belongs to
  engine::Ref<CharacterFighting> fighting;
};

std::array<SlotStats, 4>& Stats() {
  static std::array<SlotStats, 4> s;
  return s;
}

// Starts the asked-for match on the first frame, once the menu is up, then measures the stickmen at
// every physics step.
class MatchStarter : public engine::Component {
 public:
  void OnFrame() override {
    Game* game = Game::instance;
    const MatchRequest& req = CurrentMatchRequest();
    if (started_) {
      // One match is what the command line asked for: a headless run ends with its result.
      if (game && req.endAtResult && game->postGameShown) engine::Engine::Current()->RequestQuit();
      return;
    }
    started_ = true;
    if (!game || req.mode.empty()) return;
    if (req.mode == "endless")
      game->LoadGameplay(Game::GameplayMode::ENDLESS, -1, -1);
    else
      game->LoadGameplay(Game::GameplayMode::ADVENTURE, req.adventure, req.level);
    if (req.autoplay) gameObject()->AddComponent<Autopilot>();
    game->TouchToStartGame();
  }

  void OnPhysicsStep() override {
    Game* game = Game::instance;
    if (!game) return;
    const engine::Time& time = engine::Time::Current();
    const float dt = time.deltaTime();
    // Body speeds are figures of the fight outside blasts: a crate throws limbs on purpose.
    const bool afterBlast = time.time() - Explosion::LastExplosionTime(scene()) < kBlastSeconds;
    for (size_t i = 0; i < game->players.size() && i < Stats().size(); ++i) {
      CharacterInformation* info = game->players[i].get();
      if (!info || !info->isAlive) continue;
      SlotStats& st = Stats()[i];
      st.aliveSeconds += dt;
      // A frozen stickman is held or slid by the match (revive offer, wave change): no figures.
      if (info->freeze) {
        if (st.released) st.firstPlayOver = true;
        continue;
      }
      st.counter.Sample(*info, !afterBlast);
      // A strike resets the time since the last one. The component is looked up once per stickman.
      if (st.of.get() != info) {
        st.of = info;
        st.fighting = info->GetComponent<CharacterFighting>();
      }
      if (CharacterFighting* f = st.fighting.get()) {
        if (st.lastSincePunch >= 0 && f->sincePunch < st.lastSincePunch) ++st.strikes;
        st.lastSincePunch = f->sincePunch;
      }
      if (engine::Rigidbody* body = info->mainRig.get()) {
        float z = body->transform().position().z;
        if (!st.released) {
          st.released = true;
          st.releaseZ = z;
        }
        if (st.released && !st.firstPlayOver) st.farthestRight = std::max(st.farthestRight, st.releaseZ - z);
      }
    }
  }

 private:
  bool started_ = false;
};

std::string Hex(engine::Color c) {
  auto byte = [](float v) { return static_cast<int>(v <= 0 ? 0 : v >= 1 ? 255 : v * 255 + 0.5f); };
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b));
  return buf;
}

}  // namespace

MatchRequest& CurrentMatchRequest() {
  static MatchRequest r;
  return r;
}

void AddMatchStarter(engine::Scene& scene) {
  Stats() = {};
  scene.CreateObject("MatchStarter")->AddComponent<MatchStarter>();
}

void FillMatchReport(RunReport& report) {
  Game* game = Game::instance;
  if (!game || !game->HasMatchPlayers()) return;
  report.mode = game->playingMode == Game::GameplayMode::ENDLESS ? "endless" : "adventure";
  report.result = game->resultKey.empty() ? "none" : game->resultKey;
  if (CharacterInformation* human = game->players[0].get()) report.waves = human->waves;
  // What the result panel paid for the round.
  if (game->ingameUI && game->postGameShown) report.coins = game->ingameUI->currentCoinEarned;
  report.players.clear();
  for (size_t i = 0; i < game->players.size(); ++i) {
    CharacterInformation* info = game->players[i].get();
    if (!info) continue;
    PlayerReport p;
    p.slot = static_cast<int>(i);
    p.name = info->gameObject()->name;
    p.kills = info->kills;
    p.headShots = info->headShots;
    p.shots = info->shots;
    p.damage = info->damageDealt;
    if (i < Stats().size()) {
      p.strikes = Stats()[i].strikes;
      p.movedRight = Stats()[i].farthestRight;
    }
    if (i < Stats().size()) {
      p.aliveSeconds = Stats()[i].aliveSeconds;
      p.upright = Stats()[i].counter.Fraction();
      p.maxBodySpeed = Stats()[i].counter.maxSpeed;
    }
    if (info->characterRenderer) p.color = Hex(info->characterRenderer->baseColor);
    report.players.push_back(p);
  }
}

}  // namespace app
