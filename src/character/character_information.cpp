/*
 * Keeps the shared state of one stickman's body current and runs the operations that touch all of
 * it. Creation gathers the rigid bodies and freezes them, and DeFreeze later hands them to the
 * physics. Start gathers the joints and ground checkers that each frame relies on: torn limbs are
 * mended first, then ground contact is worked out, then the timers advance. Sounds, colour,
 * healing and immortality are passed on to sibling components, and a missing one is skipped.
 */
#include "character/character_information.h"

#include "character/camera_shake_controller.h"
#include "character/character_health.h"
#include "character/character_particles.h"
#include "character/character_renderer.h"
#include "character/part_check_collision.h"
#include "combat/aim_helper.h"
#include "control/controller.h"
#include "engine/app/engine.h"
#include "engine/audio/audio_source.h"
#include "engine/core/random.h"
#include "engine/physics/collider.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"
#include "game/game.h"
#include "progress/daily_mission_controller.h"
#include "progress/persisten_data.h"
#include "ui/menu_visual_effect_controller.h"

namespace {
constexpr float kJumpGroundGate = 0.2f;  // seconds after a jump before a foot counts as ground again
constexpr float kMaxSpin = 20;           // rad/s for every body of the stickman
constexpr float kDeadFallen = -10;
// A joint stretched this far (units) has a part caught in the arena's geometry, not a hard blow.
constexpr float kTornApart = 0.75f;
// A perfectly symmetric ragdoll balances on the unstable point of the turn; a tiny spin tips it.
constexpr float kReleaseSpin = 0.06f;
}  // namespace

// All body sounds pass through here, so the menu's veto and the player's sound setting hold for
// each of them. An unset menuVisual does not mute anything.
void CharacterInformation::PlayClip(const engine::AudioClipPtr& clip) {
  if (menuVisual && !menuVisual->CanPlaySound()) return;
  if (!PersistenData::Sound()) return;
  if (!source || !clip) return;
  source->PlayOneShot(clip, 1.0f);
}

void CharacterInformation::PlayGetHit() { PlayClip(gethit); }
void CharacterInformation::PlayJump() { PlayClip(jump); }
void CharacterInformation::PlayPickup() { PlayClip(pickup); }
void CharacterInformation::PlaySwing() { PlayClip(swing); }
void CharacterInformation::PlayDie() { PlayClip(die); }

void CharacterInformation::SetColor(engine::Color c) {
  if (characterRenderer) characterRenderer->SetColor(c, true);
  if (auto* particles = GetComponent<CharacterParticles>()) particles->SetParticleColors(c);
}

void CharacterInformation::Heal() {
  if (auto* particles = GetComponent<CharacterParticles>())
    particles->PlayHealthEffect(mainRig ? mainRig->position() : transform().position());
  if (auto* health = GetComponent<CharacterHealth>()) health->HealStickman();
}

namespace {
// The references are tested again after the wait, because either component may be gone by then.
engine::Routine ImmortalRoutine(engine::Ref<CharacterInformation> self, float duration) {
  auto* particles = self ? self->GetComponent<CharacterParticles>() : nullptr;
  engine::Ref<CharacterParticles> fx(particles);
  engine::Ref<CharacterHealth> health(self ? self->GetComponent<CharacterHealth>() : nullptr);
  if (fx) fx->PlayImmoEffect();
  if (health) health->CanTakeDamage = false;
  co_await engine::Wait(duration);
  if (fx) fx->StopImmoEffect();
  if (health) health->CanTakeDamage = true;
}
}  // namespace

void CharacterInformation::Immortal(float duration) {
  // The earlier routine has to stop first, or its end would cut the new protection short: a 3 s
  // call made 1 s into another 3 s one would end after 2 s. The stopped routine never restores
  // CanTakeDamage, so its replacement does that.
  if (cImmo) cImmo.Stop();
  // A NaN or negative duration would never end or end at once; treat it as no wait.
  if (!(duration > 0)) duration = 0;
  cImmo = StartRoutine(ImmortalRoutine(engine::Ref<CharacterInformation>(this), duration));
}

// Kinematic bodies ignore forces and gravity, so the pose holds. With enableCollider false the
// stickman also stops colliding until DeFreeze, which turns every collider of these bodies back on
// whatever was passed here.
void CharacterInformation::Freeze(bool enableCollider) {
  freeze = true;
  for (auto& rb : rigidbodies) {
    if (!rb) continue;
    rb->SetIsKinematic(true);
    for (auto* col : rb->gameObject()->GetComponents<engine::Collider>()) col->SetEnabled(enableCollider);
  }
}

void CharacterInformation::DeFreeze() {
  freeze = false;
  engine::Random* source = this->random                ? this->random.get()
                           : engine::Engine::Current() ? &engine::Engine::Current()->random()
                                                       : nullptr;
  // Read before released_ is set, so only the first release adds the spin; thawing after a later
  // Freeze leaves it out. With neither a random source of its own nor a running engine, the bodies
  // are released without it.
  const bool first = !released_;
  released_ = true;
  for (auto& rb : rigidbodies) {
    if (!rb) continue;
    rb->SetIsKinematic(false);
    for (auto* col : rb->gameObject()->GetComponents<engine::Collider>()) col->SetEnabled(true);
    if (first && source)
      rb->SetAngularVelocity({source->Range(-kReleaseSpin, kReleaseSpin), source->Range(-kReleaseSpin, kReleaseSpin),
                              source->Range(-kReleaseSpin, kReleaseSpin)});
  }
}

void CharacterInformation::ShowHit() {
  if (characterRenderer) characterRenderer->FlashColorOnHit();
}

void CharacterInformation::CheckIfGrounded() {
  isGrounded = false;
  const engine::Vec3 head = HeadPosition();
  for (auto& checker : groundCheckers) {
    if (!checker || !checker->isGrounded) continue;
    float d = engine::Distance(head, checker->collisionPosition);
    // isGrounded is still false at the first touching checker, so that one replaces the distance
    // left from the previous frame. Past the jump gate, an old 1.2 with contacts at 1.8 and 1.5
    // becomes 1.8, then 1.5.
    if (d < shortestDistanceFromHeadToGround || !isGrounded) {
      shortestDistanceFromHeadToGround = d;
      landPosition = checker->collisionPosition;
    }
    // Feet still touch the floor just after take-off; without the gate the stickman would count as
    // grounded again at once.
    if (sinceJumped > kJumpGroundGate) isGrounded = true;
  }
}

engine::Vec3 CharacterInformation::HeadPosition() const {
  return headTransform ? headTransform->transform().position() : engine::Vec3{};
}

void CharacterInformation::OnCreate() {
  if (crown) crown->SetActive(false);
  source = gameObject()->AddComponent<engine::AudioSource>();
  source->playOnAwake = false;
  source->loop = false;
  rigidbodies.clear();
  // Must come before the Freeze below, which walks this list.
  for (auto* rb : gameObject()->GetComponentsInChildren<engine::Rigidbody>()) rigidbodies.emplace_back(rb);
  aimHelper = gameObject()->GetComponentInChildren<AimHelper>();
  if (!characterRenderer) characterRenderer = GetComponent<CharacterRenderer>();
  // A fresh stickman waits, held still, until the match releases it.
  Freeze(true);
}

void CharacterInformation::OnStart() {
  joints_.clear();
  for (auto* j : gameObject()->GetComponentsInChildren<engine::ConfigurableJoint>(true)) joints_.emplace_back(j);
  groundCheckers.clear();
  for (auto* c : gameObject()->GetComponentsInChildren<PartCheckCollision>(true)) groundCheckers.emplace_back(c);
  for (auto& rb : rigidbodies)
    if (rb) rb->SetMaxAngularVelocity(kMaxSpin);
}

void CharacterInformation::MendTornLimbs() {
  // Parents have to be mended before their children: moving a parent afterwards would tear the
  // child away from it again.
  for (const auto& ref : joints_) {
    engine::ConfigurableJoint* joint = ref.get();
    // The negated comparison also skips a separation that is NaN, which would otherwise be written
    // into the position.
    if (!joint || !joint->isConnected() || !(joint->pivotSeparation() > kTornApart)) continue;
    engine::Rigidbody* own = joint->GetComponent<engine::Rigidbody>();
    engine::Rigidbody* other = joint->connectedBody();
    if (!own || !other) continue;
    const engine::Vec3 ownPivot = joint->transform().TransformPoint(joint->anchor());
    const engine::Vec3 pivot = other->transform().TransformPoint(joint->connectedAnchor());
    // Shifts the part by the gap between the two pivots and keeps its rotation. With its own pivot
    // at (2, 1, 0) and the neighbour's at (0, 1, 0), it moves by (-2, 0, 0).
    own->SetPosition(own->position() + (pivot - ownPivot));
    // Taking over the neighbour's velocity, with no spin, keeps the speed it had while stuck from
    // pulling the joint apart again.
    own->SetVelocity(other->velocity());
    own->SetAngularVelocity({});
  }
}

void CharacterInformation::OnFrame() {
  const float dt = engine::Time::Current().deltaTime();
  MendTornLimbs();
  // Rewritten each frame before dt is added, so a dead stickman's timer stays near -10 and never
  // climbs above 0, where balancing would resume. A living one gains a second per second.
  if (!isAlive) isFallen = kDeadFallen;
  CheckIfGrounded();
  isFallen += dt;
  sinceJumped += dt;
  sinceWall += dt;
  if (isGrounded)
    sinceGrounded = 0;
  else
    sinceGrounded += dt;

  Game* game = Game::instance;
  // Only the stickman steered by the player's controller earns mission progress.
  if (!game || !game->playerController || game->playerController->info.get() != this) return;
  // Only while time runs: a paused body keeps its last velocity, and a pause is no running.
  if (DailyMissionController* missions = game->dailyMission.get(); missions && mainRig && dt > 0) {
    runUnreported_ += mainRig->velocity().Length() / 250.0f;
    if (runUnreported_ >= 0.25f) {
      // The whole sum is reported, not just a quarter, so the reset to 0 loses nothing: 0.24 plus
      // 0.02 hands on 0.26.
      missions->AddMissionProgress(MissionType::Run, runUnreported_);
      runUnreported_ = 0;
    }
  }
}
