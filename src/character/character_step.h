#pragma once
// Running legs without animation: while running and on the ground, opposite torques on the thighs
// scissor the legs, flipping once they are far enough apart; the arms are pushed forward.
#include "engine/core/ref.h"
#include "engine/scene/component.h"

namespace engine {
class ConfigurableJoint;
class GameObject;
class Rigidbody;
}  // namespace engine

class CharacterInformation;

class CharacterStep : public engine::Component {
 public:
  engine::Ref<engine::Rigidbody> leftLeg, rightLeg;
  engine::Ref<engine::Rigidbody> leftElbow, leftHand, rightElbow, rightHand;
  engine::Ref<engine::ConfigurableJoint> leftKnee, rightKnee;
  float torque = 0;
  float force = 0;
  engine::Ref<CharacterInformation> info;
  engine::Ref<engine::GameObject> hip;
  float legAngle = 70;  // degrees
  float switchTime = 0.3f;
  float counter = 0;
  float side = 1;
  bool running = false;

  // Knee soft-limit spring while running and while standing.
  float runKneeSpring = 40, runKneeDamper = 5;
  float standKneeSpring = 4, standKneeDamper = 0;

  void PlayRunAnimation();
  void StopRunAnimation();

  void OnFrame() override;

 private:
  void SetKnees(float spring, float damper);
};
