// One physics step of an endless match in play — four stickmen with their AI and the player's
// controller, each holding a weapon, twenty bullets in flight — against a raw Bullet step of the same
// world in the same run.
//
// "Ours" is a whole engine frame at the default step (one physics step a frame): the bullets fired
// this frame made from their template, the AI and controller decisions, the per-step forces of the
// stickmen, the held weapons and bullets, our wrapper around Bullet, contact dispatch, and the removal
// of the bullets that hit something or left the arena. "Raw" is btDiscreteDynamicsWorld::stepSimulation
// on the same world, called directly between two frames: the same bodies, shapes, joints and
// contacts, with none of our code around it, and every sweep Bullet would make (our world's skipping
// of sweeps that cannot meet anything is ours: it finds the same, so both go on alike).
//
//   match_step_bench                      Google Benchmark: the time of ours, with the raw step and
//                                         the ratio as counters; exits 1 when the ratio misses its goal
//   match_step_bench --count [--frames=N]
//       N frames, each followed by one raw step, without the timing loop, for callgrind:
//       bench/match_step_ratio.sh runs it so and gives the ratio by instructions.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include "count_main.h"
#include "game_engine.h"
#include "app/match_start.h"
#include "app/runner.h"
#include "app/scenes.h"
#include "character/character_information.h"
#include "combat/bullet.h"
#include "combat/character_fighting.h"
#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"
#include "engine/window/frame.h"
#include "game/game.h"

namespace {

constexpr int kWarmup = 300;   // menu, countdown, the opponents' start delay, the first drop
constexpr int kEpisode = 600;  // frames per fresh match
constexpr int kBullets = 20;
// Every arena's side kill zones cover 12.5 <= |z| <= 14.5: a shot made in one would be gone at once.
constexpr float kStartZ = 12.0f;
constexpr uint64_t kSeed = 7;
constexpr float kDt = 1.0f / 60.0f;
constexpr double kGoal = 1.25;  // ours / raw, by time (and by instructions: bench/match_step_ratio.sh)

struct Match {
  std::unique_ptr<engine::Engine> engine;
  std::optional<engine::Template> bullet;
  std::vector<engine::Ref<Bullet>> flying;
  int next = 0;
  int made = 0;  // bullets made inside the measured steps

  Match() {
    engine = MakeGameEngine(kSeed);
    app::CurrentMatchRequest() = app::MatchRequest{"endless", 0, 0, true, false};
    engine->scene().LoadSceneNow(app::kOpeningScene);
    for (int i = 0; i < kWarmup; ++i) engine->StepFrame();
    bullet = engine::Template::Load("templates/projectiles/bullet.json");
    Arm();
    TopUp();
    made = 0;  // the first twenty are made before any measured step
  }

  // Every living stickman holds a weapon: the pool's ids in turn.
  void Arm() {
    Game* game = Game::instance;
    if (!game) return;
    int id = 0;
    for (auto& p : game->players) {
      if (!p || !p->isAlive) continue;
      auto* f = p->GetComponent<CharacterFighting>();
      if (f && !f->hasWeapon && !game->weaponPoolIDs.empty())
        game->SpawnWeapon(game->weaponPoolIDs[id++ % game->weaponPoolIDs.size()], p.get(), {}, true);
    }
  }

  // Twenty bullets in flight over the fighters, in both directions, from one edge of the arena to the
  // other: each starts just inside the kill zone at its edge, crosses in about 0.25 s and leaves through
  // the kill zone at the far edge (unless it hits something first), and a new one takes its place.
  void TopUp() {
    if (!bullet) return;
    flying.erase(std::remove_if(flying.begin(), flying.end(), [](const engine::Ref<Bullet>& b) { return !b; }),
                 flying.end());
    while (static_cast<int>(flying.size()) < kBullets) {
      int n = next++;
      float z = n % 2 ? -kStartZ : kStartZ;
      engine::Quat facing = engine::Quat::LookRotation({0, 0, n % 2 ? 1.0f : -1.0f}, {0, 1, 0});
      engine::GameObject* obj = bullet->Instantiate(engine->scene(), {0, 9.5f + static_cast<float>(n % 7), z}, facing);
      auto* b = obj ? obj->GetComponent<Bullet>() : nullptr;
      if (!b) return;
      b->SetBullet(1, nullptr);
      flying.push_back(b);
      ++made;
    }
  }

  // The shots of this frame are made inside it, as a weapon makes them in its own frame callback; the
  // ones done are destroyed inside it too, at the end of the frame that finished them.
  [[gnu::noinline]] void OursStep() {
    TopUp();
    engine->StepFrame();
  }
  [[gnu::noinline]] void RawStep() {
    engine::physics_detail::SweptWorld& world = engine->physics().impl().world;
    world.skipIdle = false;
    world.stepSimulation(kDt, 1, kDt);
    world.skipIdle = true;
  }
};

using Clock = std::chrono::steady_clock;

// One frame of the match and one raw step of its world, each going first every other frame so that
// neither always finds the caches warmed by the other; their times in seconds.
void TimedPair(Match& match, bool oursFirst, double& ours, double& raw) {
  auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
  auto t0 = Clock::now();
  if (oursFirst)
    match.OursStep();
  else
    match.RawStep();
  auto t1 = Clock::now();
  if (oursFirst)
    match.RawStep();
  else
    match.OursStep();
  auto t2 = Clock::now();
  ours = seconds(oursFirst ? t1 - t0 : t2 - t1);
  raw = seconds(oursFirst ? t2 - t1 : t1 - t0);
}

// Both steps in the same run, on the same world: the reported time is ours, the counters give the raw
// step and the ratio. (Two separate benchmarks would time two different matches: without the raw
// steps in between, the stickmen fight on and the world costs more.)
double measuredRatio = 0;

void BM_MatchStep(benchmark::State& state) {
  std::unique_ptr<Match> match;
  int n = 0;
  double oursSum = 0, rawSum = 0;
  for (auto _ : state) {
    if (n % kEpisode == 0) {
      match.reset();
      match = std::make_unique<Match>();
    }
    match->Arm();
    double ours = 0, raw = 0;
    TimedPair(*match, n++ % 2 == 0, ours, raw);
    oursSum += ours;
    rawSum += raw;
    state.SetIterationTime(ours);
  }
  if (n > 0) {
    state.counters["raw_us"] = rawSum / n * 1e6;
    state.counters["ratio"] = rawSum > 0 ? oursSum / rawSum : 0;
    measuredRatio = rawSum > 0 ? oursSum / rawSum : 0;
  }
}

BENCHMARK(BM_MatchStep)->UseManualTime()->Iterations(kEpisode * 3)->Unit(benchmark::kMicrosecond);

int Count(int frames) {
  double ours = 0, raw = 0;
  int made = 0;
  std::unique_ptr<Match> match;
  for (int i = 0; i < frames; ++i) {
    if (i % kEpisode == 0) {
      if (match) made += match->made;
      match.reset();
      match = std::make_unique<Match>();
    }
    match->Arm();
    double o = 0, r = 0;
    TimedPair(*match, i % 2 == 0, o, r);
    ours += o;
    raw += r;
  }
  made += match->made;
  std::printf(
      "%d frames, each with one raw step; %d bullets made and removed in them (%.2f a frame), %zu flying at "
      "the end\n",
      frames, made, static_cast<double>(made) / frames, match->flying.size());
  std::printf("mean per step: ours %.1f us, raw Bullet %.1f us, ratio %.3f\n", ours / frames * 1e6, raw / frames * 1e6,
              raw > 0 ? ours / raw : 0);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int rc = CountOrBenchmarkMain(argc, argv, 1200, Count);
  if (rc != 0 || measuredRatio == 0) return rc;  // counting, or nothing ran
  const bool ok = measuredRatio <= kGoal;
  std::printf("ratio ours / raw by time %.3f (goal: at most %.2f): %s\n", measuredRatio, kGoal, ok ? "PASS" : "FAIL");
  return ok ? 0 : 1;
}
