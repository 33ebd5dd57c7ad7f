#pragma once
// Timed routines as C++20 coroutines. A routine is a member function returning Routine:
//
//   Routine Countdown(float step) {
//     co_await Wait(step);            // game seconds (stops while the time scale is 0)
//     co_await WaitReal(0.5f);        // real seconds
//     co_await NextPhysicsStep();     // after the next physics step
//     co_await NextFrame();           // the next frame
//   }
//
// Started with Component::StartRoutine, it runs at once up to its first wait. Every wait lasts at least
// until the next frame (or physics step). Waits resume in the frame's routine pass, in start order.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <memory>
#include <utility>

namespace engine {

class Scheduler;

enum class WaitKind : uint8_t { None, GameTime, RealTime, PhysicsStep, Frame };

struct RoutineState {
  std::coroutine_handle<> handle;
  WaitKind wait = WaitKind::None;
  double until = 0;      // for the time waits
  int64_t since = 0;     // frame or physics-step count when it suspended
  bool running = false;  // inside resume()
  bool stopRequested = false;
  bool done = false;
};

class Routine {
 public:
  struct promise_type {
    std::shared_ptr<RoutineState> state = std::make_shared<RoutineState>();
    Routine get_return_object() {
      state->handle = std::coroutine_handle<promise_type>::from_promise(*this);
      return Routine(state);
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept {
      state->done = true;
      return {};
    }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };

  Routine() = default;
  Routine(Routine&& o) noexcept : state_(std::move(o.state_)) {}
  Routine& operator=(Routine&& o) noexcept {
    Release();
    state_ = std::move(o.state_);
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() { Release(); }

  // Hands the coroutine over to the scheduler.
  std::shared_ptr<RoutineState> Take() { return std::exchange(state_, nullptr); }

 private:
  explicit Routine(std::shared_ptr<RoutineState> s) : state_(std::move(s)) {}
  void Release() {
    if (state_ && state_->handle) {
      state_->handle.destroy();
      state_->handle = nullptr;
      state_->done = true;
    }
    state_.reset();
  }
  std::shared_ptr<RoutineState> state_;
};

// What Wait* return; the scheduler fills in the time base.
struct WaitAwaiter {
  WaitKind kind;
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
  void await_resume() const noexcept {}
};

inline WaitAwaiter Wait(double gameSeconds) { return {WaitKind::GameTime, gameSeconds}; }
inline WaitAwaiter WaitReal(double realSeconds) { return {WaitKind::RealTime, realSeconds}; }
inline WaitAwaiter NextPhysicsStep() { return {WaitKind::PhysicsStep, 0}; }
inline WaitAwaiter NextFrame() { return {WaitKind::Frame, 0}; }

// Handle to a started routine. Copies refer to the same routine.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::shared_ptr<RoutineState> s) : state_(std::move(s)) {}
  bool IsRunning() const { return state_ && !state_->done && !state_->stopRequested; }
  explicit operator bool() const { return IsRunning(); }
  // Safe from inside the routine itself: it ends at its next wait.
  void Stop();
  bool operator==(const RoutineHandle& o) const { return state_ == o.state_; }

 private:
  friend class Scheduler;
  std::shared_ptr<RoutineState> state_;
};

}  // namespace engine
