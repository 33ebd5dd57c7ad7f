#include "app/match_start.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "app/report.h"
#include "character/character_health.h"
#include "character/character_information.h"
#include "character/character_renderer.h"
#include "character/stickman_probe.h"
#include "combat/character_fighting.h"
#include "combat/explosion.h"
#include "control/autopilot.h"
#include "engine/app/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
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
// A duel without --map is fought on the flat arena.
constexpr int kFlatArenaID = 0;
// A stickman whose main body leans further than this from vertical is down.
constexpr float kDownTilt = 45;
// A body whose centre is this close to a kill bound's collider touches it.
constexpr float kBoundReach = 0.5f;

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
  engine::Ref<CharacterHealth> health;
  bool wasAlive = false;  // at the last step, for `of`
  std::array<int, kDamageCauses> deaths{};
  double downNow = 0, longestDown = 0;  // alive, unfrozen and leaning past kDownTilt
  int revives = 0;
  bool revived = false;  // since its last revive, until it dies again
  bool landing = false;  // revived and not yet on its feet inside the view
  // Revived, alive and unfrozen, and on a kill bound while it can be hurt (one that kills nobody), or
  // off-screen before it has landed: where it is afterwards is the fight's doing (a blast may still
  // throw it off the arena), and an immortal one on a bound dies there once its immortality ends.
  double lostNow = 0, longestLost = 0;
};

std::array<SlotStats, 4>& Stats() {
  static std::array<SlotStats, 4> s;
  return s;
}

// Over the whole run.
struct MatchStats {
  double releasedAt = -1;  // game time of the first release
  double firstKill = -1;   // seconds from the release to the first death
  bool resultSeen = false;
  int winner = -1;
};

MatchStats& Match() {
  static MatchStats m;
  return m;
}

bool OffScreen(const engine::Scene& scene, const CharacterInformation& info) {
  engine::Camera* cam = engine::Camera::MainIn(scene);
  if (!cam || !info.mainRig) return false;
  const engine::Vec2 at = cam->WorldToScreen(info.mainRig->transform().position());
  return at.x < 0 || at.y < 0 || at.x > cam->canvasSize.x || at.y > cam->canvasSize.y;
}

// Near a collider tagged "KillOnTouch".
bool OnKillBound(engine::PhysicsWorld& physics, const CharacterInformation& info) {
  const auto killOnTouch = [](const engine::Collider& c) {
    return c.gameObject() && c.gameObject()->CompareTag("KillOnTouch");
  };
  for (const auto& rb : info.rigidbodies)
    if (rb && physics.OverlapSphereAny(rb->transform().position(), kBoundReach, killOnTouch)) return true;
  return false;
}

// The one slot alive, or -1.
int SoleSurvivor(const Game& game) {
  int found = -1;
  for (size_t i = 0; i < game.players.size(); ++i) {
    const CharacterInformation* info = game.players[i].get();
    if (!info || !info->isAlive) continue;
    if (found >= 0) return -1;
    found = static_cast<int>(i);
  }
  return found;
}

// Starts the asked-for match on the first frame, once the menu is up, then measures the stickmen at
// every physics step.
class MatchStarter : public engine::Component {
 public:
  void OnFrame() override {
    Game* game = Game::instance;
    const MatchRequest& req = CurrentMatchRequest();
    if (started_) {
      if (!game || !game->postGameShown) {
        sinceResult_ = 0;
        return;
      }
      // The computer looks at the result for a moment, then replays as often as asked.
      if (req.autoplay && replaysDone_ < req.replays) {
        sinceResult_ += engine::Time::Current().unscaledDeltaTime();
        if (sinceResult_ < kResultSeconds || !game->ingameUI) return;
        sinceResult_ = 0;
        ++replaysDone_;
        game->ingameUI->Replay();
        // The next match begins as the first did: at once, without the touch a person gives.
        game->TouchToStartGame();
        return;
      }
      // The matches the command line asked for are played: a headless run ends with the last result.
      if (req.endAtResult) engine::Engine::Current()->RequestQuit();
      return;
    }
    started_ = true;
    if (!game || req.mode.empty()) return;
    game->forcedMapID = req.map;
    if (req.mode == "duel") {
      if (game->forcedMapID < 0) game->forcedMapID = kFlatArenaID;
      game->duelWeaponID = req.duelWeapon;
      game->LoadGameplay(Game::GameplayMode::DUEL, -1, -1);
    } else if (req.mode == "endless") {
      game->LoadGameplay(Game::GameplayMode::ENDLESS, -1, -1);
    } else {
      game->LoadGameplay(Game::GameplayMode::ADVENTURE, req.adventure, req.level);
    }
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
    MatchStats& match = Match();
    for (size_t i = 0; i < game->players.size() && i < Stats().size(); ++i) {
      CharacterInformation* info = game->players[i].get();
      if (!info) continue;
      SlotStats& st = Stats()[i];
      // The components are looked up once per stickman.
      if (st.of.get() != info) {
        st.of = info;
        st.fighting = info->GetComponent<CharacterFighting>();
        st.health = info->GetComponent<CharacterHealth>();
        st.wasAlive = info->isAlive;
      }
      if (st.wasAlive && !info->isAlive) {
        ++st.deaths[static_cast<size_t>(st.health ? st.health->deathCause : DamageCause::Punch)];
        if (match.firstKill < 0) match.firstKill = time.time() - std::max(0.0, match.releasedAt);
        st.revived = false;
      } else if (!st.wasAlive && info->isAlive && (info->cImmo || (st.health && !st.health->CanTakeDamage))) {
        // Back in the same wave, immortal for a while: a revive, not the next wave's respawn.
        ++st.revives;
        st.revived = st.landing = true;
      }
      st.wasAlive = info->isAlive;
      if (!info->isAlive) {
        st.downNow = st.lostNow = 0;
        continue;
      }
      st.aliveSeconds += dt;
      // A frozen stickman is held or slid by the match (revive offer, wave change): no figures.
      if (info->freeze) {
        if (st.released) st.firstPlayOver = true;
        st.downNow = st.lostNow = 0;
        continue;
      }
      if (match.releasedAt < 0) match.releasedAt = time.time();
      st.counter.Sample(*info, !afterBlast);
      st.downNow = stickman_probe::TorsoTilt(*info) > kDownTilt ? st.downNow + dt : 0;
      st.longestDown = std::max(st.longestDown, st.downNow);
      if (st.revived) {
        const bool offScreen = OffScreen(scene(), *info);
        if (st.landing && info->isGrounded && !offScreen) st.landing = false;
        const bool mortal = st.health && st.health->CanTakeDamage;
        const bool lost = (st.landing && offScreen) || (mortal && OnKillBound(scene().engine()->physics(), *info));
        st.lostNow = lost ? st.lostNow + dt : 0;
        st.longestLost = std::max(st.longestLost, st.lostNow);
      }
      // A strike resets the time since the last one.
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
    // The slot left standing when the result is decided.
    if (game->resultKey.empty()) {
      match.resultSeen = false;
    } else if (!match.resultSeen) {
      match.resultSeen = true;
      match.winner = SoleSurvivor(*game);
    }
  }

 private:
  static constexpr float kResultSeconds = 1.0f;
  bool started_ = false;
  float sinceResult_ = 0;
  int replaysDone_ = 0;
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
  Match() = {};
  scene.CreateObject("MatchStarter")->AddComponent<MatchStarter>();
}

void FillMatchReport(RunReport& report) {
  Game* game = Game::instance;
  if (!game || !game->HasMatchPlayers()) return;
  const bool duel = game->playingMode == Game::GameplayMode::DUEL;
  report.mode = duel ? "duel" : game->playingMode == Game::GameplayMode::ENDLESS ? "endless" : "adventure";
  if (game->playingMode == Game::GameplayMode::ADVENTURE) {
    report.extra["adventure"] = game->adventureID;
    report.extra["level"] = game->levelID;
  }
  report.extra["startWeapon"] = game->startWeapon;
  report.firstKill = Match().firstKill;
  report.winner = Match().winner;
  report.result = game->resultKey.empty() ? "none" : game->resultKey;
  if (CharacterInformation* human = game->players[0].get()) report.waves = human->waves;
  // What the result panel paid for the round.
  if (game->ingameUI && game->postGameShown) report.coins = game->ingameUI->currentCoinEarned;
  report.players.clear();
  // A duel's benched slots are not in it.
  const size_t slots = duel ? std::min<size_t>(2, game->players.size()) : game->players.size();
  for (size_t i = 0; i < slots; ++i) {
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
      p.deaths = Stats()[i].deaths;
      p.longestDown = Stats()[i].longestDown;
      p.revives = Stats()[i].revives;
      p.offscreenAfterRevive = Stats()[i].longestLost;
    }
    if (info->characterRenderer) p.color = Hex(info->characterRenderer->baseColor);
    report.players.push_back(p);
  }
}

}  // namespace app
