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
  int steps = 0;
  const double eps = 1e-9;
  while (accumulator_ + eps >= fixedDeltaTime && steps < 32) {
    accumulator_ -= fixedDeltaTime;
    ++steps;
  }
  if (steps == 32) accumulator_ = 0;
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
