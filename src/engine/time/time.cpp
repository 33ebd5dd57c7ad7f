#include "engine/time/time.h"

#include <algorithm>

namespace engine {

namespace {
Time* g_current = nullptr;
}

Time& Time::Current() {
  static Time fallback;
  return g_current ? *g_current : fallback;
}
void Time::SetCurrent(Time* t) { g_current = t; }

int Time::BeginFrame(float realSeconds) {
  ++frameCount_;
  unscaledDeltaTime_ = realSeconds;
  unscaledTime_ += realSeconds;
  float scale = std::max(timeScale, 0.0f);
  deltaTime_ = std::min(realSeconds * scale, maximumDeltaTime);
  time_ += deltaTime_;
  accumulator_ += deltaTime_;
  if (fixedDeltaTime <= 0) return 0;
  // A tiny tolerance keeps 1/60 s frames at exactly one step despite rounding.
  // The cap only guards against a broken step length: a frame never adds more than
  // maximumDeltaTime, so the steps it owes always fit and physics time keeps up with game time.
  const int cap = std::max(32, static_cast<int>(maximumDeltaTime / fixedDeltaTime) + 2);
  int steps = 0;
  const double eps = 1e-9;
  while (accumulator_ + eps >= fixedDeltaTime && steps < cap) {
    accumulator_ -= fixedDeltaTime;
    ++steps;
  }
  if (steps == cap) accumulator_ = 0;
  return steps;
}

void Time::BeginPhysicsStep() {
  inPhysicsStep_ = true;
  fixedTime_ += fixedDeltaTime;
}

void Time::EndPhysicsStep() {
  inPhysicsStep_ = false;
  ++stepCount_;
}

}  // namespace engine
