#include "character/camera_shake_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/app/engine.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/time/time.h"
#include "game/game.h"
#include "ui/menu_visual_effect_controller.h"

namespace {
constexpr float kMaxAngularVelocity = 10000;
// Per physics step while the game runs slowed or paused, so a kick dies out in slow motion.
constexpr float kSlowMotionDecay = 0.95f;
constexpr float kKickScale = 0.01f * 5;
constexpr float kKickVelocity = 100;
}  // namespace

CameraShakeController* CameraShakeController::_instance = nullptr;

CameraShakeController* CameraShakeController::Instance() { return _instance; }

void CameraShakeController::OnCreate() {
  if (_instance && _instance != this) {
    scene().Destroy(gameObject());
    return;
  }
  _instance = this;
}

void CameraShakeController::OnStart() {
  if (_instance != this) return;
  rig = GetComponent<engine::Rigidbody>();
  if (engine::Rigidbody* r = rig.get()) {
    r->SetMaxAngularVelocity(kMaxAngularVelocity);
    restPosition = r->position();
  } else {
    restPosition = transform().position();
  }
}

void CameraShakeController::OnPhysicsStep() {
  engine::Rigidbody* r = rig.get();
  if (_instance != this || !r || r->isKinematic()) return;
  const engine::Time& time = engine::Time::Current();
  if (time.timeScale < 1) {
    r->SetVelocity(r->velocity() * kSlowMotionDecay);
    r->SetAngularVelocity(r->angularVelocity() * kSlowMotionDecay);
  }

  Reaim(*r, time.fixedDeltaTime);

  engine::Vec3 pull = (restPosition - r->position()) * restSpring - r->velocity() * restDamping;
  r->AddForce(pull, engine::ForceMode::Acceleration);
}

// Turns the rig back to look along +x, harder the further off it is: the torque (f x right) * angle *
// reaimTorque * step, as an acceleration. At our step length that torque alone turns the rig past +x by
// more than it was off, so a small disturbance grows into a spin; the turn it adds is therefore capped
// at what closes the angle within one step.
void CameraShakeController::Reaim(engine::Rigidbody& r, float dt) {
  if (!(dt > 0)) return;
  const engine::Vec3 right = engine::Vec3::Right();
  engine::Vec3 f = r.rotation() * engine::Vec3::Forward();
  engine::Vec3 axis = engine::Cross(f, right);
  float sine = axis.Length();
  // atan2 stays exact near zero, where acos of a dot product is off by a few hundredths of a degree.
  float a = std::atan2(sine, engine::Dot(f, right)) * engine::kRad2Deg;
  if (a < 1e-4f) return;
  // Looking straight back has no turning axis of its own; any one across the view does.
  engine::Vec3 n = sine > 1e-6f ? axis / sine : engine::Vec3::Up();
  float accel = std::max(sine, 1e-3f) * a * reaimTorque * dt;
  engine::Vec3 w = r.angularVelocity();
  float along = engine::Dot(w, n);
  float wanted = std::min(along + accel * dt, a * engine::kDeg2Rad / dt);
  // A spin that swings the view round +x instead of towards it is taken out too; a roll about the
  // view axis is left to the angular drag.
  engine::Vec3 swing = engine::Cross(f, n);
  r.AddTorque(n * (wanted - along) - swing * engine::Dot(w, swing), engine::ForceMode::VelocityChange);
}

void CameraShakeController::AddShake(engine::Vec3 direction) {
  if (_instance != this) return;
  MenuVisualEffectController* menu = menuVisualEffect.get();
  // The rig and the menu come from different templates; the match controller knows the menu.
  if (!menu && Game::instance) menu = Game::instance->visualEffect.get();
  if (menu) {
    engine::GameObject* backdrop = menu->visualObject.get();
    if (backdrop && backdrop->activeInHierarchy()) return;
  }
  engine::Rigidbody* r = rig.get();
  if (!r) return;

  engine::Vec3 v = direction * kKickScale;
  float m = v.Length();
  // Into the arena plane with its strength kept; a kick along the view axis alone is nothing.
  v.x = 0;
  v = v.Normalized() * m;
  if (!(v.SqrLength() > 0)) return;

  float k = 1;
  float s = r->velocity().Length();
  if (s > 0 && s * 10 > 1) k = 1 / (s * 10);
  r->AddForce(v * k * kKickVelocity, engine::ForceMode::VelocityChange);
}

void CameraShakeController::OnDestroyed() {
  if (_instance == this) _instance = nullptr;
}
