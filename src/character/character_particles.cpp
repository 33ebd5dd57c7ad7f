#include "character/character_particles.h"

#include "character/character_information.h"
#include "engine/physics/rigidbody.h"

#include "engine/render/particle_system.h"
#include "engine/scene/game_object.h"

namespace {

// Starts an effect and its children from the beginning. The engine's Play leaves a system that is
// still emitting alone, so a burst that is replayed at once is stopped first; particles already out
// finish their lives.
void Restart(engine::ParticleSystem* ps) {
  if (!ps) return;
  ps->Stop(true, false);
  ps->Play(true);
}

void MoveTo(engine::ParticleSystem* ps, const engine::Vec3& position) {
  if (ps) ps->transform().SetPosition(position);
}

}  // namespace

void CharacterParticles::SetParticleColors(engine::Color c) {
  if (auto* ps = fallOutEffect.get()) ps->startColor = c;
  if (auto* ps = takeDamageEffect.get()) ps->startColor = c;
}

void CharacterParticles::PlayFalloutEffect(engine::Vec3 position, engine::Vec3 euler) {
  engine::ParticleSystem* ps = fallOutEffect.get();
  if (!ps) return;
  ps->transform().SetPositionAndRotation(position, engine::Quat::Euler(euler));
  Restart(ps);
}

void CharacterParticles::PlayJumpEffect(engine::Vec3 position) {
  MoveTo(jumpEffect.get(), position);
  Restart(jumpEffect.get());
}

void CharacterParticles::PlayPunchEffect(engine::Vec3 position, engine::Vec3 target) {
  engine::ParticleSystem* ps = punchEffect.get();
  if (!ps) return;
  ps->transform().SetPosition(position);
  ps->transform().LookAt(target);  // a target on the spot keeps the last direction
  Restart(ps);
}

void CharacterParticles::PlayTakeDamageEffect(engine::Vec3 position, engine::Vec3 direction) {
  engine::ParticleSystem* ps = takeDamageEffect.get();
  if (!ps) return;
  ps->transform().SetPosition(position);
  ps->transform().LookAt(position + direction.Normalized() * 5);
  Restart(ps);
}

void CharacterParticles::PlayHealthEffect(engine::Vec3 position) {
  MoveTo(healEffect.get(), position);
  Restart(healEffect.get());
}

void CharacterParticles::PlayImmoEffect() {
  engine::ParticleSystem* ps = immoEffect.get();
  if (!ps) return;
  // The glow goes with the body: the stickman's root stays where it was placed while its parts move.
  CharacterInformation* hub = GetComponent<CharacterInformation>();
  engine::Rigidbody* body = hub ? hub->mainRig.get() : nullptr;
  if (body && ps->transform().parent() != &body->transform()) {
    ps->transform().SetParent(&body->transform(), false);
    ps->transform().SetLocalPosition({});
  }
  Restart(ps);
}

void CharacterParticles::StopImmoEffect() {
  if (auto* ps = immoEffect.get()) ps->Stop(true, false);
}

void CharacterParticles::PlayFreezeEffect(engine::Vec3 position) {
  MoveTo(freezeEffect.get(), position);
  Restart(freezeEffect.get());
}
