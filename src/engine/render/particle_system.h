#pragma once
// Simple particle effects: sparks, blood, smoke, explosions. Particles live in world space (they do not
// follow the emitter once out), fall with gravity times gravityModifier, and are drawn as sprites.
//
// Play() starts the system and the particle systems of its children from the beginning; Stop() ends
// emission and lets live particles finish their lives (or clears them). isEmitting() is true from
// Play() until Stop() (or the end of the duration, for a system that does not loop); isPlaying() stays
// true after that until the last particle is gone. IsAlive() asks the same of the children too. A
// system with playOnAwake plays at its first frame, so settings made right after AddComponent count.
//
// Random draws come from the system's own source, seeded on Play() from the engine's random source
// (autoRandomSeed) or from randomSeed: a headless run with one seed makes the same particles.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/render/canvas.h"
#include "engine/render/renderer.h"

namespace engine {

// A constant, or a random value between two constants.
struct MinMax {
  float min = 0, max = 0;
  MinMax() = default;
  MinMax(float v) : min(v), max(v) {}
  MinMax(float lo, float hi) : min(lo), max(hi) {}
};

struct ParticleBurst {
  float time = 0;  // seconds into the cycle
  int count = 10;
};

enum class ParticleShape { Cone, Sphere };
enum class ParticleStopAction { None, Disable, Destroy };

class ParticleSystem : public Renderer {
 public:
  // Main settings.
  float duration = 5;
  bool looping = true;
  bool playOnAwake = true;
  MinMax startLifetime = 5;
  MinMax startSpeed = 5;
  MinMax startSize = 1;
  Color startColor = Color::White();
  float gravityModifier = 0;
  int maxParticles = 1000;
  // Over each particle's life: the colour blends to endColor and the size to startSize * endSizeScale.
  bool colorOverLifetime = false;
  Color endColor = Color::Clear();
  float endSizeScale = 1;
  std::string sprite = "particle";
  ParticleStopAction stopAction = ParticleStopAction::None;

  // Emission.
  float rateOverTime = 10;  // particles a second
  std::vector<ParticleBurst> bursts;

  // Shape: a cone around the object's forward (+z) or every direction; from a point, or from within
  // `radius` of it. `planar` keeps directions in the screen plane (no motion along the view axis).
  ParticleShape shape = ParticleShape::Cone;
  float coneAngle = 25;  // degrees from the axis
  float radius = 0;
  bool planar = false;

  bool autoRandomSeed = true;
  uint32_t randomSeed = 0;

  void Play(bool withChildren = true);
  void Stop(bool withChildren = true, bool clear = false);
  void Clear(bool withChildren = true);
  // Emits `count` particles now, whether playing or not.
  void Emit(int count);

  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return playing_ && !stopped_; }
  bool IsAlive(bool withChildren = true) const;
  int particleCount() const { return static_cast<int>(particles_.size()); }
  float time() const { return time_; }  // seconds into the current cycle

  struct Particle {
    Vec3 position;
    Vec3 velocity;
    float age = 0;
    float lifetime = 1;
    float size = 1;
    Color color;
  };
  const std::vector<Particle>& particles() const { return particles_; }

  // Advances by dt seconds (the frame callback does this with the game's frame time).
  void Simulate(float dt);

  void OnStart() override;
  void OnFrame() override;
  void Draw(Canvas& canvas, const Camera& camera) override;

 private:
  Vec3 RandomDirection();
  void EmitOne();
  std::vector<ParticleSystem*> Family(bool withChildren) const;

  std::vector<Particle> particles_;
  Random rng_;
  float time_ = 0;
  float emitCarry_ = 0;
  size_t nextBurst_ = 0;
  std::vector<ParticleBurst> sortedBursts_;
  bool playing_ = false;
  bool stopped_ = true;
  std::vector<Vertex2D> verts_;
  std::vector<int> indices_;
};

}  // namespace engine
