#include "character/character_particles.h"

void CharacterParticles::SetParticleColors(engine::Color) {}
void CharacterParticles::PlayFalloutEffect(engine::Vec3, engine::Vec3) {}
void CharacterParticles::PlayJumpEffect(engine::Vec3) {}
void CharacterParticles::PlayPunchEffect(engine::Vec3, engine::Vec3) {}
void CharacterParticles::PlayTakeDamageEffect(engine::Vec3, engine::Vec3) {}
void CharacterParticles::PlayHealthEffect(engine::Vec3) {}
void CharacterParticles::PlayImmoEffect() {}
void CharacterParticles::StopImmoEffect() {}
void CharacterParticles::PlayFreezeEffect(engine::Vec3) {}
