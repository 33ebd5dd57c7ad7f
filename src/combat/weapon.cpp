#include "combat/weapon.h"

#include <algorithm>
#include <cmath>

#include "character/character_information.h"
#include "combat/aim_helper.h"
#include "combat/bullet.h"
#include "combat/character_fighting.h"
#include "engine/app/engine.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"
#include "engine/time/time.h"
#include "progress/persisten_data.h"

// Clamped on the way in as well: a hand-edited level past 9 would otherwise hand out ammunition that
// no upgrade can buy.
int WeaponRecord::Level() const {
  engine::Engine* e = engine::Engine::Current();
  int stored = e ? e->prefs().GetInt(PrefKey(), 0) : 0;
  return std::clamp(stored, 0, kMaxLevel);
}

void WeaponRecord::SetLevel(int level) const {
  if (engine::Engine* e = engine::Engine::Current()) e->prefs().SetInt(PrefKey(), std::clamp(level, 0, kMaxLevel));
}

// --- life of the component ---

namespace {
// The weapons of one scene that have been created, in creation order.
using LiveWeapons = std::vector<Weapon*>;
}  // namespace

Weapon::Weapon() = default;

Weapon::~Weapon() {
  if (gameObject()) std::erase(scene().Registry<LiveWeapons>(), this);
}

std::vector<Weapon*> Weapon::InScene() {
  engine::Engine* e = engine::Engine::Current();
  return e ? InScene(e->scene()) : std::vector<Weapon*>{};
}

std::vector<Weapon*> Weapon::InScene(engine::Scene& scene) {
  std::vector<Weapon*> out;
  for (Weapon* w : scene.Registry<LiveWeapons>()) {
    engine::GameObject* obj = w->gameObject();
    if (obj->isDestroying() || !obj->activeInHierarchy()) continue;
    out.push_back(w);
  }
  return out;
}

void Weapon::OnCreate() {
  scene().Registry<LiveWeapons>().push_back(this);
  // Set now: the match gives a dropped copy its spin straight after making it.
  if (!body) body = GetComponent<engine::Rigidbody>();
  auto* audio = gameObject()->AddComponent<engine::AudioSource>();
  audio->playOnAwake = false;
  audio->loop = false;
  source = audio;
  cols.clear();
  for (engine::Collider* c : gameObject()->GetComponentsInChildren<engine::Collider>(true)) cols.emplace_back(c);
  // A held weapon is drawn over the stickmen. Every piece of it goes on top, in its own order, so a
  // gun drawn from several sprites keeps its look.
  for (engine::Renderer* r : gameObject()->GetComponentsInChildren<engine::Renderer>(true)) {
    r->sortingLayerName = "Top";
    r->sortingOrder = 100 + r->sortingOrder;
  }
  if (outlineWidth > 0 && outlineColor.a > 0)
    for (engine::SpriteRenderer* s : gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(true)) {
      if (s->HasOutline()) continue;
      s->outlineWidth = outlineWidth;
      s->outlineColor = outlineColor;
    }
}

void Weapon::OnStart() {
  if (!body) body = GetComponent<engine::Rigidbody>();
  if (body) body->SetMaxAngularVelocity(kMaxSpin);
  // Read now, so a copy keeps the ammunition of the level it was made at.
  currentAmmo = MaxAmmo();
  if (!muzzleFlash) muzzleFlash = GetComponentInChildren<engine::ParticleSystem>(true);
  if (muzzleFlash) muzzleFlash->autoRandomSeed = true;
  canShoot = sinceShoot > shootCooldown;
}

void Weapon::OnFrame() {
  sinceShoot += engine::Time::Current().deltaTime();
  canShoot = sinceShoot > shootCooldown;
}

void Weapon::OnPhysicsStep() {
  if (owner) KeepUpright();
}

// Rolls the weapon about its barrel so its top faces up on the side its holder aims at: aiming right
// the barrel points to -z, aiming left to +z, and either way the top should point up, not at the floor.
void Weapon::KeepUpright() {
  if (!body) return;
  AimHelper* aim = owner->aimHelper ? owner->aimHelper.get() : owner->GetComponentInChildren<AimHelper>();
  if (!aim || !aim->aimTarget) return;
  // The side is taken along the arena (world z), from the aim pivot to the aim point: the body's own
  // frame turns round with the stickman and would flip the gun when it faces right.
  const engine::Vec3 toTarget = aim->aimTarget->transform().position() - aim->transform().position();
  const float side = toTarget.z >= 0 ? 1.0f : -1.0f;
  const engine::Transform& t = transform();
  const engine::Vec3 v = t.right() * -side;
  const engine::Vec3 wantedUp = engine::Cross(v, -engine::Vec3::Right());
  const engine::Vec3 up = t.up();
  engine::Vec3 accel = engine::Cross(up, wantedUp) * (engine::Angle(up, wantedUp) * kUprightGain);
  // The spin limit is held before a step, not against what a push adds during it: at this gain the
  // roll would overshoot by far every step and the gun would chatter about its barrel. So the push may
  // bring the spin about its own axis up to the limit and no further.
  const float a = accel.Length();
  const float dt = engine::Time::Current().fixedDeltaTime;
  if (a > 1e-6f && dt > 0) {
    const engine::Vec3 dir = accel * (1 / a);
    const float room = std::max(0.0f, body->maxAngularVelocity() - engine::Dot(body->angularVelocity(), dir)) / dt;
    if (a > room) accel = dir * room;
  }
  body->AddTorque(accel, engine::ForceMode::Acceleration);
}

// --- shooting ---

bool Weapon::Shoot(engine::Vec3 /*target*/) {
  if (!canShoot || currentAmmo < 1) return false;
  if (PersistenData::Sound() && source && shootSound) source->PlayOneShot(shootSound);
  if (muzzleFlash) muzzleFlash->Play();
  switch (attackType) {
    case Weapon_Attack_Type::Single:
      currentAmmo -= 1;
      SingleShoot();
      break;
    case Weapon_Attack_Type::Multiple:
      currentAmmo -= 1;
      MultipleShoot(multipleShotCount);
      break;
    case Weapon_Attack_Type::Burst:
      currentAmmo -= burstShotCount;  // may go below 0: a burst always fires whole
      BurstShoot(burstShotCount);
      break;
    case Weapon_Attack_Type::Grenade:
      currentAmmo -= 1;
      GrenadeShoot();
      break;
    case Weapon_Attack_Type::Bounce:
      currentAmmo -= 1;
      BounceShoot();
      break;
    default: engine::Log::Warning("Why here?"); break;
  }
  sinceShoot = 0;  // canShoot stays as it is until the next frame
  if (owner) owner->shots += 1;
  if (currentAmmo <= 0) DropAndDestroy();
  return true;
}

void Weapon::SingleShoot() {
  Launch(bulletTemplate);
  RecoilForce();
}

void Weapon::BounceShoot() {
  Launch(bulletTemplate);
  RecoilForce();
}

void Weapon::MultipleShoot(int count) {
  RecoilForce();
  for (int i = 0; i < count; ++i) Launch(bulletTemplate, -spreadStep * static_cast<float>(count / 2) + spreadStep * i);
  if (owner && owner->mainRig)
    owner->mainRig->AddForce(-MuzzleForward() * (recoilForce * spreadKick), engine::ForceMode::Impulse);
}

void Weapon::BurstShoot(int count) {
  // An earlier burst still in flight goes on: its rounds are paid for.
  burst_ = StartRoutine(coroBurstShot(count));
}

engine::Routine Weapon::coroBurstShot(int count) {
  RecoilForce();
  for (int i = 0; i < count; ++i) {
    if (body) body->AddForce(-MuzzleForward() * burstKick, engine::ForceMode::Impulse);
    Launch(bulletTemplate);
    co_await engine::Wait(burstInterval);
  }
}

void Weapon::GrenadeShoot() {
  Bullet* grenade = Launch(grenadeTemplate);
  RecoilForce();
  if (!grenade) return;
  engine::Rigidbody* rb = grenade->body ? grenade->body.get() : grenade->GetComponent<engine::Rigidbody>();
  if (!rb) return;
  rb->SetUseGravity(true);
  rb->AddForce(grenade->transform().forward() * grenadeLaunch, engine::ForceMode::Impulse);
}

void Weapon::RecoilForce() {
  const engine::Vec3 back = -MuzzleForward();
  if (body) body->AddForce(back * weaponKick, engine::ForceMode::Impulse);
  if (owner && owner->holderRig) owner->holderRig->AddForce(back * recoilForce, engine::ForceMode::Impulse);
}

void Weapon::DropAndDestroy() {
  discarded = true;
  if (owner) {
    // Only if this is the weapon it holds: an owner that holds another one keeps that.
    auto* fighting = owner->GetComponent<CharacterFighting>();
    if (fighting && fighting->weapon.get() == this) fighting->DropWeapon();
  }
  scene().Destroy(gameObject(), kDiscardDelay);
}

engine::Vec3 Weapon::MuzzleForward() const {
  return muzzleTransform ? muzzleTransform->transform().forward() : transform().right();
}

Bullet* Weapon::Launch(const std::shared_ptr<const engine::Template>& t, float spreadDegrees) {
  if (!t || !t->valid() || !muzzleTransform) {
    if (!warnedNoProjectile_)
      engine::Log::Warning("Weapon \"" + gameObject()->name + "\": " +
                           (muzzleTransform ? "no projectile template" : "no muzzle") + "; its shots launch nothing");
    warnedNoProjectile_ = true;
    return nullptr;
  }
  const engine::Transform& m = muzzleTransform->transform();
  // The spread turns about the projectile's own x axis, across the barrel in the arena plane. It is
  // turned before it is armed, so its flight and the push of its hit agree.
  const engine::Quat rotation = m.rotation() * engine::Quat::AngleAxis(spreadDegrees, engine::Vec3::Right());
  engine::GameObject* copy = t->Instantiate(scene(), m.position(), rotation);
  if (!copy) return nullptr;
  Bullet* bullet = copy->GetComponent<Bullet>();
  if (!bullet) {
    engine::Log::Warning("Weapon \"" + gameObject()->name + "\": projectile template \"" + t->name() +
                         "\" has no Bullet at its root");
    return nullptr;
  }
  bullet->SetBullet(damage, owner.get());
  return bullet;
}
