#pragma once
// The hub of one stickman: shared body state, references to its key pieces, the per-match score
// counters, and the few whole-body operations (sounds, colour, heal, immortality, freeze, hit flash).
// Everything else that talks about "a stickman" holds one of these.
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"

namespace engine {
class ConfigurableJoint;
class AudioSource;
class GameObject;
class Rigidbody;
class TweenPosition;
}  // namespace engine

class AimHelper;
class CharacterRenderer;
class MenuVisualEffectController;
class PartCheckCollision;

class CharacterInformation : public engine::Component {
 public:
  bool isAlive = false;
  bool isGrounded = false;
  float sinceGrounded = 0;
  float sinceWall = 1;
  float isFallen = 0;  // a timer: upright-keeping works only while it is above 0
  float shortestDistanceFromHeadToGround = 0;
  float sinceJumped = 0;
  bool freeze = false;
  int jumpTick = 0;
  engine::Vec3 landPosition;
  engine::Vec3 wallNormal;
  std::vector<engine::Ref<PartCheckCollision>> groundCheckers;
  engine::Ref<engine::GameObject> headTransform;  // the head part's object
  engine::Ref<engine::Rigidbody> mainRig;
  engine::Ref<engine::Rigidbody> holderRig;
  std::vector<engine::Ref<engine::Rigidbody>> rigidbodies;
  engine::Ref<CharacterRenderer> characterRenderer;
  engine::Ref<engine::TweenPosition> tweener;  // its object is the one placed at a spawn point
  engine::RoutineHandle cImmo;
  bool isDemo = false;
  // Where the spin of its first release comes from; the engine's seeded source when not set.
  std::shared_ptr<engine::Random> random;
  int kills = 0;
  int headShots = 0;
  int waves = 0;
  int shots = 0;          // shots fired (each projectile launch counts once per trigger pull)
  float damageDealt = 0;  // health taken from other stickmen
  engine::Ref<engine::AudioSource> source;
  engine::AudioClipPtr gethit, jump, pickup, swing, die;
  engine::Ref<MenuVisualEffectController> menuVisual;
  engine::Ref<AimHelper> aimHelper;
  engine::Ref<engine::GameObject> crown;

  void PlayGetHit();
  void PlayJump();
  void PlayPickup();
  void PlaySwing();
  void PlayDie();
  void SetColor(engine::Color c);
  void Heal();
  void Immortal(float duration);
  void Freeze(bool enableCollider);
  void DeFreeze();
  void ShowHit();
  void CheckIfGrounded();
  // A limb caught inside a wall or a floor is held there by its joint and drawn stretched across the
  // arena while the body cannot get up: each part torn that far from its joint is put back at it.
  void MendTornLimbs();

  // Position of the head part (the origin when the template has none).
  engine::Vec3 HeadPosition() const;

  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;

 private:
  // Distance run not yet handed to the missions: handed on a quarter unit at a time, so the store is
  // not written every frame.
  float runUnreported_ = 0;
  void PlayClip(const engine::AudioClipPtr& clip);
  bool released_ = false;  // the first release gives the bodies their tie-breaking spin
  std::vector<engine::Ref<engine::ConfigurableJoint>> joints_;  // parents before their children
};
