/*
 * Keeps one particle system per kind of effect and restarts it for each event, so a new event cuts
 * short the emission of the last one. A play call whose system is unset does nothing.
 */
#pragma once
// The stickman's particle effects, each moved to the spot of its event and played.
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"

namespace engine {
class ParticleSystem;
}

class CharacterParticles : public engine::Component {
 public:
  engine::Ref<engine::ParticleSystem> fallOutEffect, footEffect, jumpEffect, punchEffect, takeDamageEffect, healEffect,
      immoEffect, freezeEffect;

  void SetParticleColors(engine::Color c);
  void PlayFalloutEffect(engine::Vec3 position, engine::Vec3 euler);
  void PlayJumpEffect(engine::Vec3 position);
  void PlayPunchEffect(engine::Vec3 position, engine::Vec3 target);
  // Only the heading of direction counts, as it is normalized before aiming.
  void PlayTakeDamageEffect(engine::Vec3 position, engine::Vec3 direction);
  void PlayHealthEffect(engine::Vec3 position);
  void PlayImmoEffect();
  void StopImmoEffect();
  void PlayFreezeEffect(engine::Vec3 position);
};
