#pragma once
// The camera rig: the camera hangs on a rigid body that takes velocity kicks and is turned back to its
// viewing direction by a strong torque.
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"

namespace engine {
class Rigidbody;
}

class MenuVisualEffectController;

class CameraShakeController : public engine::Component {
 public:
  static CameraShakeController* Instance();

  engine::Ref<MenuVisualEffectController> menuVisualEffect;
  engine::Ref<engine::Rigidbody> rig;
  // What holds the rig at its place between kicks: a spring (1/s^2) towards where it stood before the
  // first frame, and a damping (1/s) of its velocity. Template data; 0 switches either off.
  float restSpring = 200;
  float restDamping = 18;
  // Strength of the turn back to the viewing direction, per degree off it. Template data.
  float reaimTorque = 100000;
  engine::Vec3 restPosition;

  void AddShake(engine::Vec3 direction);

  void OnCreate() override;
  void OnStart() override;
  void OnPhysicsStep() override;
  void OnDestroyed() override;

 private:
  void Reaim(engine::Rigidbody& r, float dt);

  static CameraShakeController* _instance;
};
