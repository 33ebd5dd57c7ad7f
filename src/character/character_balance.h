#pragma once
// While grounded (or resting on something, see CharacterStanding), pushes the lower leg under the
// more upright thigh the way the legs lean, so the feet come back under the hips.
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"

namespace engine {
class Rigidbody;
}

class CharacterInformation;
class CharacterStanding;

class CharacterBalance : public engine::Component {
 public:
  engine::Ref<CharacterInformation> info;
  engine::Ref<engine::Rigidbody> leftKnee, rightKnee;  // lower legs
  engine::Ref<engine::Rigidbody> leftLeg, rightLeg;    // upper legs
  float balanceForce = 1;
  engine::Ref<CharacterStanding> standing;  // the hub's, found at the first frame

  // The push StayBalanced gives, and to which knee; zero vector and no knee when nothing is pushed.
  struct Push {
    engine::Rigidbody* knee = nullptr;
    engine::Vec3 acceleration;
  };
  Push ComputePush(float dt) const;
  void StayBalanced();

  void OnFrame() override;
};
