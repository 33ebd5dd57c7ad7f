/*
 * Steps coroutine routines and delayed calls on behalf of the components that own them. Start runs
 * a routine at once up to its first wait; the awaiter then notes in the shared RoutineState what
 * it waits for, and AfterPhysicsStep or RunFrame resumes it when that has come. Finished, stopped
 * or cancelled entries are only marked during a pass and erased at its end, so the indices of a
 * running loop hold while callbacks add new entries.
 */
#include "engine/scene/scheduler.h"

#include <algorithm>

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"

namespace engine {

Scheduler* Scheduler::current = nullptr;

namespace {
constexpr double kTimeEps = 1e-6;  // float frame times summed in double

void DestroyFrame(RoutineState& s) {
  if (s.handle) {
    s.handle.destroy();
    s.handle = nullptr;
  }
  s.done = true;
}
}  // namespace

void WaitAwaiter::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
  RoutineState& st = *h.promise().state;
  const Time& t = Scheduler::current ? Scheduler::current->time() : Time::Current();
  st.wait = kind;
  switch (kind) {
    case WaitKind::GameTime: st.until = t.time() + seconds; break;
    case WaitKind::RealTime: st.until = t.unscaledTime() + seconds; break;
    default: st.until = 0; break;
  }
  // The count at the moment of waiting is the lower bound for resuming: the passes want a later
  // count, so a zero-second wait begun in frame 10 still resumes in frame 11 at the earliest.
  st.since = kind == WaitKind::PhysicsStep ? t.physicsStepCount() : t.frameCount();
}

void RoutineHandle::Stop() {
  if (!state_ || state_->done) return;
  state_->stopRequested = true;
  // A coroutine that is executing must not have its frame destroyed. When a routine stops itself
  // only the flag is set, and Resume frees the frame once control is back there.
  if (!state_->running) DestroyFrame(*state_);
}

Scheduler::~Scheduler() { Clear(); }

bool Scheduler::OwnerUsable(const Entry& e) const {
  // The lifetime has to be tested first: owner is a plain pointer and may only be followed while
  // the component is alive.
  return e.ownerLife->alive && e.owner->gameObject()->activeInHierarchy() && !e.owner->gameObject()->isDestroying();
}

bool Scheduler::Resume(Entry& e) {
  RoutineState& s = *e.state;
  if (s.done) return false;
  if (s.stopRequested || !OwnerUsable(e)) {
    DestroyFrame(s);
    return false;
  }
  // A routine may start another one while it runs, so the previous value is put back instead of
  // null.
  Scheduler* saved = current;
  current = this;
  s.running = true;
  s.wait = WaitKind::None;
  s.handle.resume();
  s.running = false;
  current = saved;
  if (s.done || s.stopRequested) {
    DestroyFrame(s);
    return false;
  }
  return true;
}

RoutineHandle Scheduler::Start(Component* owner, Routine routine) {
  auto state = routine.Take();
  if (!state || !state->handle) return {};
  routines_.push_back({state, owner, owner->lifetime()});
  Entry e = routines_.back();  // the vector may grow while it runs
  Resume(e);
  return RoutineHandle(state);
}

void Scheduler::StopAll(const Component* owner) {
  for (auto& e : routines_)
    if (e.owner == owner && !e.state->done) RoutineHandle(e.state).Stop();
}

void Scheduler::AfterPhysicsStep(int64_t stepCount) {
  step_ = stepCount;
  size_t n = routines_.size();
  // Routines started by a resumed routine lie beyond n and are not visited in this pass.
  for (size_t i = 0; i < n; ++i) {
    Entry e = routines_[i];
    if (e.state->done) continue;
    if (e.state->wait == WaitKind::PhysicsStep && e.state->since < stepCount) Resume(e);
  }
  Reap();
}

void Scheduler::RunFrame(int64_t frameCount) {
  frame_ = frameCount;
  // Delayed calls first, in the order they were made.
  size_t n = delayed_.size();
  for (size_t i = 0; i < n; ++i) {
    if (delayed_[i].cancelled) continue;
    if (!delayed_[i].ownerLife->alive) {
      delayed_[i].cancelled = true;
      continue;
    }
    // The tolerance makes up for rounding: a call due at 0.5 runs at a summed time of 0.4999995.
    if (time_.time() + kTimeEps < delayed_[i].due) continue;
    // Marked before the call, so the function sees itself as no longer pending and can invoke the
    // same name again.
    delayed_[i].cancelled = true;
    auto fn = std::move(delayed_[i].fn);  // the vector may grow while it runs
    fn();
  }
  std::erase_if(delayed_, [](const Delayed& d) { return d.cancelled; });

  n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    Entry e = routines_[i];
    RoutineState& s = *e.state;
    if (s.done) continue;
    bool due = false;
    switch (s.wait) {
      case WaitKind::Frame: due = frameCount > s.since; break;
      case WaitKind::GameTime: due = frameCount > s.since && time_.time() + kTimeEps >= s.until; break;
      case WaitKind::RealTime: due = frameCount > s.since && time_.unscaledTime() + kTimeEps >= s.until; break;
      default: break;
    }
    // Resume is also the way out for routines that must not go on: with a stop request or an
    // unusable owner it destroys the frame without running it, whatever the routine was waiting
    // for.
    if (due || s.stopRequested || !OwnerUsable(e)) Resume(e);
  }
  Reap();
}

void Scheduler::Reap() {
  std::erase_if(routines_, [](const Entry& e) { return e.state->done; });
}

void Scheduler::Invoke(Component* owner, std::string name, double delay, std::function<void()> fn) {
  delayed_.push_back({owner, owner->lifetime(), std::move(name), time_.time() + delay, std::move(fn)});
}

void Scheduler::CancelInvoke(const Component* owner, std::string_view name) {
  for (auto& d : delayed_)
    if (d.owner == owner && (name.empty() || d.name == name)) d.cancelled = true;
}

bool Scheduler::IsInvoking(const Component* owner, std::string_view name) const {
  for (auto& d : delayed_)
    if (!d.cancelled && d.owner == owner && (name.empty() || d.name == name)) return true;
  return false;
}

void Scheduler::Clear() {
  for (auto& e : routines_) DestroyFrame(*e.state);
  routines_.clear();
  delayed_.clear();
}

}  // namespace engine
