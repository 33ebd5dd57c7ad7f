/*
 * Turns what happens to one body part into effects on the whole stickman. TakeDamage passes a hit
 * to the shared CharacterHealth, pushes this part's own body and shows the damage effect. The
 * contact handlers reach the same health and, through it, the CharacterInformation whose isAlive
 * decides between killing the stickman and taking a dead body out of play. A touch of something
 * else can end in a weapon pickup through CharacterFighting.
 */
#include "character/character_part.h"

#include <cmath>

#include "character/character_health.h"
#include "character/character_information.h"
#include "character/character_particles.h"
#include "combat/character_fighting.h"
#include "combat/weapon.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/game_object.h"

namespace {
constexpr float kPartMaxSpin = 30;
}

// Fills only the references that are still empty, so it can run before every use, and a reference
// set beforehand is kept.
void CharacterPart::FindReferences() {
  if (!fighting) fighting = GetComponentInParent<CharacterFighting>();
  if (!health) health = GetComponentInParent<CharacterHealth>();
  if (!rig) rig = GetComponent<engine::Rigidbody>();
}

void CharacterPart::OnStart() {
  FindReferences();
  if (rig) rig->SetMaxAngularVelocity(kPartMaxSpin);
}

void CharacterPart::TakeDamage(float damage, CharacterInformation* attacker, engine::Vec3 force, DamageCause cause) {
  FindReferences();  // a hit may come before the first frame
  CharacterHealth* h = health.get();
  // Asked before the damage, so the hit that kills still shows.
  CharacterInformation* hub = h ? h->GetComponent<CharacterInformation>() : nullptr;
  const bool wasAlive = hub && hub->isAlive;
  if (h) h->TakeDamage(damage, attacker, isHead, cause);
  // The push does not depend on health or on being alive, so a dead body is still knocked about.
  if (rig) rig->AddForce(PushImpulse(force, rig->mass()), engine::ForceMode::Impulse);
  if (h && wasAlive && cause != DamageCause::Laser)
    if (auto* particles = h->GetComponent<CharacterParticles>())
      particles->PlayTakeDamageEffect(transform().position(), force);
}

// With the default scale and cap, a force of 1500 becomes an impulse of 30. On a mass of 2 that is
// 15 units per second and passes unchanged; on a mass of 1 it would be 30, so it is cut to 25.
engine::Vec3 CharacterPart::PushImpulse(engine::Vec3 force, float mass) const {
  engine::Vec3 impulse = force * pushScale;
  float len = impulse.Length();
  // The negated test catches NaN as well as zero, and the second catches infinity, so none of them
  // reaches the physics body.
  if (!(len > 0) || !std::isfinite(len)) return {};
  if (maxPushSpeed > 0 && mass > 0 && len / mass > maxPushSpeed) impulse = impulse * (maxPushSpeed * mass / len);
  return impulse;
}

// Names must match exactly; on false, degrees is left untouched.
bool CharacterPart::FalloutAngle(const std::string& boundName, float& degrees) {
  if (boundName == "Left")
    degrees = 180;
  else if (boundName == "Right")
    degrees = 0;
  else if (boundName == "Top")
    degrees = 90;
  else if (boundName == "Bottom")
    degrees = -90;
  else
    return false;
  return true;
}

void CharacterPart::PlayFallout(const engine::Collision& c, CharacterHealth& h) const {
  engine::GameObject* other = c.gameObject();
  float angle = 0;
  if (other && FalloutAngle(other->name, angle) && c.contactCount() > 0)
    if (auto* particles = h.GetComponent<CharacterParticles>())
      particles->PlayFalloutEffect(c.GetContact(0).point, {angle, 0, 0});
}

// Acts on every listed body, not just the part that touched. Repeating it sets the same state
// again, so several parts may call it.
void CharacterPart::LeaveTheArena(CharacterInformation& hub) {
  for (auto& rb : hub.rigidbodies) {
    if (!rb) continue;
    rb->SetIsKinematic(true);
    for (auto* col : rb->gameObject()->GetComponents<engine::Collider>()) col->SetEnabled(false);
  }
}

void CharacterPart::OnContactStay(const engine::Collision& c) {
  engine::GameObject* other = c.gameObject();
  if (!other || !other->CompareTag("KillOnTouch")) return;
  FindReferences();
  CharacterHealth* h = health.get();
  if (!h) return;
  CharacterInformation* hub = h->GetComponent<CharacterInformation>();
  if (!hub) return;
  if (!hub->isAlive) {
    LeaveTheArena(*hub);
    return;
  }
  // Only the hit that kills: a guarded one would flash and sound every step of the touch, and a
  // demo stickman, which loses no health, would do so for good.
  if (hub->isDemo || !h->AcceptsDamage(kKillZoneDamage)) return;
  h->TakeDamage(kKillZoneDamage, nullptr, false, DamageCause::Fall);
  PlayFallout(c, *h);
}

void CharacterPart::OnContactBegin(const engine::Collision& c) {
  FindReferences();
  CharacterHealth* h = health.get();
  if (!h) return;
  CharacterInformation* hub = h->GetComponent<CharacterInformation>();
  engine::GameObject* other = c.gameObject();
  if (!hub || !other) return;
  if (!hub->isAlive) {
    if (other->CompareTag("KillOnTouch")) LeaveTheArena(*hub);
    return;
  }

  if (other->CompareTag("KillOnTouch")) {
    // Unlike OnContactStay, this does not ask AcceptsDamage first, so the burst can show even when
    // the damage is refused.
    h->TakeDamage(kKillZoneDamage, nullptr, false, DamageCause::Fall);
    PlayFallout(c, *h);
    return;
  }

  engine::Rigidbody* otherBody = c.otherRigidbody.get();
  if (!otherBody) return;
  Weapon* weapon = otherBody->GetComponent<Weapon>();
  CharacterFighting* f = fighting.get();
  // Only an empty-handed stickman picks up, and only a weapon that has no owner and is not
  // discarded.
  if (weapon && f && !f->weapon && !weapon->owner && !weapon->discarded) f->PickupWeapon(weapon, false);
}
