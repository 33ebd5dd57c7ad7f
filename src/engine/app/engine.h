#pragma once
// The engine: owns the clocks (game time and the calendar), the random source, the scene, the physics world and the
// preference store, and runs frames. One frame: input, the physics steps that are due (each: physics-step callbacks,
// the world step, contact callbacks, routines waiting for the step), frame callbacks, delayed calls and routines,
// after-frame callbacks, drawing, end-of-frame destroys.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/app/platform_side.h"
#include "engine/core/random.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/scene.h"
#include "engine/time/clock.h"
#include "engine/time/time.h"

namespace engine {

class PhysicsWorld;

// Window, drawing, input and sound plug in here; the headless engine has none.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void BeforeFrame(class Engine&) {}  // input
  virtual void AfterFrame(class Engine&) {}   // drawing, sound
};

struct EngineConfig {
  uint64_t seed = 1;
  float frameSeconds = 1.0f / 60.0f;  // the fixed frame time of a headless run
};

class Engine {
 public:
  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine being run; tests make their own, which replaces it while it lives.
  static Engine* Current();

  Time& time() { return time_; }
  Random& random() { return random_; }
  Scene& scene() { return *scene_; }
  PhysicsWorld& physics() { return *physics_; }
  Prefs& prefs() { return *prefs_; }
  void SetPrefs(std::unique_ptr<Prefs> prefs);
  // The local calendar; the device's own unless a run pins the day.
  const Clock& clock() const { return *clock_; }
  void SetClock(std::unique_ptr<Clock> clock);
  const EngineConfig& config() const { return config_; }

  // The phone's side (its activity), or null on a desktop, where outgoing calls go nowhere.
  PlatformSide* platformSide() const { return platform_.get(); }
  void SetPlatformSide(std::unique_ptr<PlatformSide> side) { platform_ = std::move(side); }
  // Messages for scene objects by name, from any thread; delivered at the start of the next frame to
  // the object's components (OnMessage). A message for an object that does not exist is dropped.
  MessageQueue& messages() { return messages_; }
  void DeliverMessages();

  void AddSystem(std::unique_ptr<EngineSystem> system);
  // The first system of a kind; each engine has its own (its input, its window).
  template <class T>
  T* FindSystem() const {
    for (auto& s : systems_)
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
  }

  // One frame of `realSeconds` (the fixed frame time when omitted).
  void StepFrame();
  void StepFrame(float realSeconds);
  void RunFrames(int64_t frames);

  // Nothing this engine runs is ever drawn (a headless run with no screenshot or dump): components
  // whose only result is a picture may leave their work undone.
  bool picturesUnseen() const { return picturesUnseen_; }
  void SetPicturesUnseen(bool unseen) { picturesUnseen_ = unseen; }

  void RequestQuit() { quit_ = true; }
  bool quitRequested() const { return quit_; }

 private:
  EngineConfig config_;
  Time time_;
  Random random_;
  std::unique_ptr<PhysicsWorld> physics_;
  std::unique_ptr<Prefs> prefs_;
  std::unique_ptr<Clock> clock_;
  std::unique_ptr<Scene> scene_;
  std::vector<std::unique_ptr<EngineSystem>> systems_;
  std::unique_ptr<PlatformSide> platform_;
  MessageQueue messages_;
  Engine* previous_ = nullptr;
  bool quit_ = false;
  bool picturesUnseen_ = false;
};

}  // namespace engine
