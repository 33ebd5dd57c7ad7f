#pragma once
// A foot's ground and wall sense. Ground contact is latched for one more physics step, so a foot that
// skips over a bump does not drop the stickman out of "grounded"; wall contact is stamped straight into
// the hub.
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"

class CharacterInformation;

class PartCheckCollision : public engine::Component {
 public:
  bool isGrounded = false;
  engine::Vec3 collisionPosition;
  bool JustSwitched = false;
  engine::Ref<CharacterInformation> info;

  static constexpr float kGroundAngle = 75;   // up to this many degrees from up: ground
  static constexpr float kCeilingAngle = 95;  // beyond: a ceiling or overhang, ignored

  enum class Surface { Ground, Wall, Ignored };
  static Surface Classify(const engine::Vec3& normal);

  void OnStart() override;
  void OnPhysicsStep() override;
  void OnContactBegin(const engine::Collision& c) override { OnContact(c); }
  void OnContactStay(const engine::Collision& c) override { OnContact(c); }

 private:
  void OnContact(const engine::Collision& c);
};
