#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/app/engine.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/time/time.h"

namespace engine {

std::vector<ParticleSystem*> ParticleSystem::Family(bool withChildren) const {
  if (!withChildren) return {const_cast<ParticleSystem*>(this)};
  return gameObject()->GetComponentsInChildren<ParticleSystem>(true);
}

void ParticleSystem::OnStart() {
  // At the first frame rather than at creation, so settings made right after AddComponent count.
  if (playOnAwake) Play(false);
}

void ParticleSystem::Play(bool withChildren) {
  for (ParticleSystem* ps : Family(withChildren)) {
    if (ps->playing_ && !ps->stopped_) continue;
    Engine* eng = Engine::Current();
    uint32_t seed = ps->autoRandomSeed && eng ? eng->random().NextU32() : ps->randomSeed;
    ps->rng_.Seed(seed);
    ps->playing_ = true;
    ps->stopped_ = false;
    ps->time_ = 0;
    ps->emitCarry_ = 0;
    ps->nextBurst_ = 0;
    ps->sortedBursts_ = ps->bursts;
    std::stable_sort(ps->sortedBursts_.begin(), ps->sortedBursts_.end(),
                     [](const ParticleBurst& a, const ParticleBurst& b) { return a.time < b.time; });
  }
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
  for (ParticleSystem* ps : Family(withChildren)) {
    ps->stopped_ = true;
    if (clear) ps->particles_.clear();
    if (ps->particles_.empty()) ps->playing_ = false;
  }
}

void ParticleSystem::Clear(bool withChildren) {
  for (ParticleSystem* ps : Family(withChildren)) ps->particles_.clear();
}

bool ParticleSystem::IsAlive(bool withChildren) const {
  for (ParticleSystem* ps : Family(withChildren))
    if (ps->playing_ || !ps->particles_.empty()) return true;
  return false;
}

Vec3 ParticleSystem::RandomDirection() {
  Vec3 d;
  if (shape == ParticleShape::Sphere) {
    float z = rng_.Range(-1.0f, 1.0f);
    float phi = rng_.Range(0.0f, 2 * kPi);
    float r = std::sqrt(std::max(0.0f, 1 - z * z));
    d = {r * std::cos(phi), r * std::sin(phi), z};
  } else {
    // Uniform over the cone's cap around local +z.
    float cosMax = std::cos(Clamp(coneAngle, 0, 180) * kDeg2Rad);
    float cz = rng_.Range(cosMax, 1.0f);
    float phi = rng_.Range(0.0f, 2 * kPi);
    float r = std::sqrt(std::max(0.0f, 1 - cz * cz));
    d = gameObject()->transform().rotation() * Vec3{r * std::cos(phi), r * std::sin(phi), cz};
  }
  if (planar) {
    d.x = 0;
    if (d.SqrLength() < 1e-8f) d = {0, 1, 0};
    d = d.Normalized();
  }
  return d;
}

void ParticleSystem::EmitOne() {
  if (static_cast<int>(particles_.size()) >= maxParticles) return;
  Particle p;
  Vec3 dir = RandomDirection();
  p.position = gameObject()->transform().position() + dir * (radius > 0 ? rng_.Range(0.0f, radius) : 0.0f);
  p.velocity = dir * rng_.Range(startSpeed.min, startSpeed.max);
  p.lifetime = std::max(1e-3f, rng_.Range(startLifetime.min, startLifetime.max));
  p.size = rng_.Range(startSize.min, startSize.max);
  p.color = startColor;
  particles_.push_back(p);
}

void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::Simulate(float dt) {
  if (dt < 0) dt = 0;
  // Age and move what is there first, so particles born this step start where they were emitted. Where
  // nothing is ever drawn they only age: their lives end the system, their places are only seen.
  const Engine* eng = scene().engine();
  if (eng && eng->picturesUnseen()) {
    for (Particle& p : particles_) p.age += dt;
  } else {
    const float g = -9.81f * gravityModifier;
    for (Particle& p : particles_) {
      p.age += dt;
      p.velocity.y += g * dt;
      p.position += p.velocity * dt;
    }
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

  if (playing_ && !stopped_) {
    const float dur = std::max(duration, 0.01f);
    float from = time_, to = time_ + dt;
    // Bursts and steady emission in this step, through as many cycle ends as it crosses.
    for (int cycles = 0; cycles < 1000; ++cycles) {
      float end = std::min(to, dur);
      while (nextBurst_ < sortedBursts_.size() && sortedBursts_[nextBurst_].time <= end)
        Emit(sortedBursts_[nextBurst_++].count);
      emitCarry_ += std::max(rateOverTime, 0.0f) * (end - from);
      // No step can emit more than the system holds; this also keeps a wild rate inside an int.
      emitCarry_ = std::min(emitCarry_, static_cast<float>(std::max(maxParticles, 0)) + 1.0f);
      int n = static_cast<int>(emitCarry_);
      emitCarry_ -= n;
      Emit(n);
      if (to < dur) {
        time_ = to;
        break;
      }
      if (!looping) {
        time_ = dur;
        stopped_ = true;
        break;
      }
      from = 0;
      to -= dur;
      time_ = to;
      nextBurst_ = 0;
    }
  }
  if (playing_ && stopped_ && particles_.empty()) {
    playing_ = false;
    if (stopAction == ParticleStopAction::Destroy) scene().Destroy(gameObject());
    if (stopAction == ParticleStopAction::Disable) gameObject()->SetActive(false);
  }
}

void ParticleSystem::OnFrame() {
  // Most systems of a match sit idle between bursts; a step of an idle one changes nothing.
  if (!playing_ && particles_.empty()) return;
  Simulate(Time::Current().deltaTime());
}

void ParticleSystem::Draw(Canvas& canvas, const Camera& camera) {
  if (particles_.empty()) return;
  verts_.clear();
  indices_.clear();
  float ppu = camera.pixelsPerUnit();
  for (const Particle& p : particles_) {
    float t = Clamp01(p.age / p.lifetime);
    Color c = colorOverLifetime ? Lerp(p.color, endColor, t) : p.color;
    float half = p.size * LerpF(1, endSizeScale, t) * ppu * 0.5f;
    if (c.a <= 0 || half <= 0) continue;
    Vec2 s = camera.WorldToScreen(p.position);
    int b = static_cast<int>(verts_.size());
    verts_.push_back({{s.x - half, s.y - half}, c, {0, 0}});
    verts_.push_back({{s.x + half, s.y - half}, c, {1, 0}});
    verts_.push_back({{s.x + half, s.y + half}, c, {1, 1}});
    verts_.push_back({{s.x - half, s.y + half}, c, {0, 1}});
    for (int k : {0, 1, 2, 0, 2, 3}) indices_.push_back(b + k);
  }
  canvas.DrawTriangles(verts_, indices_, sprite);
}

}  // namespace engine
