#pragma once
// Runs the timed routines and delayed calls of a scene.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/scene/routine.h"

namespace engine {

class Component;
class Time;

class Scheduler {
 public:
  explicit Scheduler(const Time& time) : time_(time) {}
  ~Scheduler();

  RoutineHandle Start(Component* owner, Routine routine);
  void StopAll(const Component* owner);

  void Invoke(Component* owner, std::string name, double delay, std::function<void()> fn);
  void CancelInvoke(const Component* owner, std::string_view name);  // empty name: all of the owner's
  bool IsInvoking(const Component* owner, std::string_view name) const;

  // Engine hooks.
  void AfterPhysicsStep(int64_t stepCount);
  void RunFrame(int64_t frameCount);
  void Clear();

  size_t routineCount() const { return routines_.size(); }

  // The scheduler of the routine being resumed; read by the awaiters.
  static Scheduler* current;
  const Time& time() const { return time_; }
  int64_t frame() const { return frame_; }
  int64_t step() const { return step_; }

 private:
  struct Entry {
    std::shared_ptr<RoutineState> state;
    Component* owner;
    std::shared_ptr<Lifetime> ownerLife;
  };
  struct Delayed {
    Component* owner;
    std::shared_ptr<Lifetime> ownerLife;
    std::string name;
    double due;
    std::function<void()> fn;
    bool cancelled = false;
  };
  bool Resume(Entry& e);  // false when it finished
  void Reap();
  bool OwnerUsable(const Entry& e) const;

  const Time& time_;
  std::vector<Entry> routines_;
  std::vector<Delayed> delayed_;
  int64_t frame_ = 0;
  int64_t step_ = 0;
};

}  // namespace engine
