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

  void AddShake(engine::Vec3 direction);

  void OnCreate() override;
  void OnStart() override;
  void OnPhysicsStep() override;
  void OnDestroyed() override;

 private:
  static CameraShakeController* _instance;
};
