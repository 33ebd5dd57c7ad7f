#pragma once
// The clocks of a running game. Game time runs at the time scale; real time does not. Physics steps at
// a fixed length that may change at run time (1/60 s normally, 1/120 s in slow motion).
#include <cstdint>

namespace engine {

class Time {
 public:
  // Settings.
  float timeScale = 1.0f;
  float fixedDeltaTime = 1.0f / 60.0f;
  int targetFrameRate = 60;           // frame cap; <= 0 means uncapped
  float maximumDeltaTime = 1.0f / 3;  // longest game time one frame may simulate

  // Read-outs, valid during a frame.
  double time() const { return inPhysicsStep_ ? fixedTime_ : time_; }  // game seconds
  double unscaledTime() const { return unscaledTime_; }                // real seconds
  double fixedTime() const { return fixedTime_; }
  // Frame time in game seconds; inside a physics step, the fixed step length.
  float deltaTime() const { return inPhysicsStep_ ? fixedDeltaTime : deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  int64_t frameCount() const { return frameCount_; }
  int64_t physicsStepCount() const { return stepCount_; }
  bool inPhysicsStep() const { return inPhysicsStep_; }

  // The engine's own bookkeeping.
  // Starts a frame that took `realSeconds`; returns how many physics steps are due.
  int BeginFrame(float realSeconds);
  void BeginPhysicsStep();
  void EndPhysicsStep();

  // The running engine's clock; for code that has no other way to it.
  static Time& Current();
  static void SetCurrent(Time* t);

 private:
  double time_ = 0;
  double unscaledTime_ = 0;
  double fixedTime_ = 0;
  double accumulator_ = 0;
  float deltaTime_ = 0;
  float unscaledDeltaTime_ = 0;
  int64_t frameCount_ = 0;
  int64_t stepCount_ = 0;
  bool inPhysicsStep_ = false;
};

}  // namespace engine
