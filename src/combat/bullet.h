#pragma once
// A projectile: a small rigid body copied from a template at a muzzle, armed by SetBullet with the
// weapon's damage and its shooter. It flies in the arena plane, hurts the stickman part it touches,
// sets off crates, and removes itself. Nothing else removes it: the arena's walls and kill zones are
// expected to stop every shot.
//
// Template loader "Bullet": speed, hitpar (path to the impact particle child; a child named "hitpar" when
// left out), trailLength (a LineRenderer on the projectile is drawn as a streak this long behind it).
// The body should use continuous collision detection so a shot cannot pass a limb between two steps.
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"

namespace engine {
class LineRenderer;
class ParticleSystem;
class Rigidbody;
}  // namespace engine

class CharacterInformation;
class CharacterPart;
class BombCrate;

class Bullet : public engine::Component {
 public:
  float speed = 100;
  engine::Vec3 moveDirection;  // fixed at launch; the direction of a hit's push
  float damage = 0;
  engine::Ref<CharacterInformation> shooter;   // credited with the damage; may be empty
  engine::Ref<engine::ParticleSystem> hitpar;  // impact effect, a child; may be empty
  engine::Ref<engine::Rigidbody> body;
  engine::Ref<engine::LineRenderer> trail;  // the streak that shows the shot; may be empty
  float trailLength = 0;

  static constexpr float kPushPerHit = 15 * 100;  // a hit pushes moveDirection * this
  static constexpr float kHitparLife = 1.1f;      // seconds the detached impact effect outlives the shot

  // Arms a freshly created projectile: the shooter's layer (so it does not hit its own shooter), onto
  // the plane x = 0 with its forward axis flattened into it, the velocity forward * speed.
  // shooter may be null: the template's layer is kept and nobody is credited.
  virtual void SetBullet(float damage, CharacterInformation* shooter);

  // True once the projectile has removed itself (later contacts of the same step are ignored).
  bool removed() const { return removed_; }

  void OnCreate() override;
  void OnPhysicsStep() override;  // constant speed along the forward axis
  void OnAfterFrame() override;   // the trail
  void OnContactBegin(const engine::Collision& c) override;

 protected:
  // Removes the projectile's object at the end of the frame; once.
  void Remove();
  // Detaches the impact effect, plays it and removes it kHitparLife seconds later.
  void LeaveImpact(engine::Vec3 at);
  engine::Vec3 Forward() const;
  void DrawTrail();

  bool removed_ = false;
};
