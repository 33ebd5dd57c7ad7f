/*
 * Builds the engine's parts, steps them frame by frame and takes them down in a fixed order. The
 * newest engine is the current one, and its destructor hands that role back to the one before.
 * Engines must therefore be destroyed in reverse order of creation, or a dead one becomes current
 * again.
 */
#include "engine/app/engine.h"

#include "engine/core/log.h"
#include "engine/physics/physics_world.h"
#include "engine/prefs/memory_prefs.h"

namespace engine {

namespace {
Engine* g_current = nullptr;
}

Engine* Engine::Current() { return g_current; }

Engine::Engine(EngineConfig config)
    : config_(config),
      random_(config.seed),
      physics_(std::make_unique<PhysicsWorld>()),
      prefs_(std::make_unique<MemoryPrefs>()),
      clock_(std::make_unique<SystemClock>()) {
  // Set before the scene is built, so code run by its constructor already finds this engine and
  // its time.
  previous_ = g_current;
  g_current = this;
  Time::SetCurrent(&time_);
  scene_ = std::make_unique<Scene>(this, time_);
}

Engine::~Engine() {
  platform_.reset();  // its threads may post messages until it is gone
  scene_->Clear();    // components may still talk to physics while they go
  scene_.reset();
  systems_.clear();
  physics_.reset();
  g_current = previous_;
  Time::SetCurrent(previous_ ? &previous_->time_ : nullptr);
}

void Engine::SetPrefs(std::unique_ptr<Prefs> prefs) {
  // Null is ignored, because prefs() dereferences the pointer unchecked.
  if (prefs) prefs_ = std::move(prefs);
}

void Engine::SetClock(std::unique_ptr<Clock> clock) {
  if (clock) clock_ = std::move(clock);
}

void Engine::AddSystem(std::unique_ptr<EngineSystem> system) { systems_.push_back(std::move(system)); }

void Engine::StepFrame() { StepFrame(config_.frameSeconds); }

void Engine::StepFrame(float realSeconds) {
  int steps = time_.BeginFrame(realSeconds);
  Scene& sc = *scene_;
  sc.BeginFrame();
  DeliverMessages();
  for (auto& s : systems_) s->BeforeFrame(*this);
  sc.RunStarts();
  for (int i = 0; i < steps; ++i) {
    time_.BeginPhysicsStep();
    sc.RunPhysicsStep();
    physics_->Step(time_.fixedDeltaTime);
    physics_->DispatchContacts();
    time_.EndPhysicsStep();
    sc.scheduler().AfterPhysicsStep(time_.physicsStepCount());
  }
  sc.RunFrame();
  sc.RunAfterFrame();
  for (auto& s : systems_) s->AfterFrame(*this);
  sc.EndFrame();
}

void Engine::DeliverMessages() {
  // TakeAll empties the queue first, so a message posted by a handler waits for the next delivery.
  for (PlatformMessage& m : messages_.TakeAll()) {
    if (GameObject* o = scene_->Find(m.object))
      o->SendMessage(m.method, m.text);
    else
      Log::Warning("message for missing object \"" + m.object.substr(0, 64) + "\" dropped");
  }
}

void Engine::RunFrames(int64_t frames) {
  // A quit requested during a frame lets that frame finish; one requested earlier means no frame
  // runs.
  for (int64_t i = 0; i < frames && !quit_; ++i) StepFrame();
}

}  // namespace engine
