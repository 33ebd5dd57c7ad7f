#pragma once
// A computer opponent's controller. Once a frame it picks an enemy (at random among the living, kept
// until it dies), runs for the nearest loose weapon while unarmed, otherwise keeps a band of distance
// from its enemy along the arena, aims at it and attacks in range. It jumps now and then, at walls and
// towards weapons above it. It acts only through the stickman's own components, as a person would.
//
// None of its runs leaves the arena (EdgeProbe): where backing away, closing in or running for a
// weapon would take it over the end of its floor or into a deadly bound, it stands there (and fights:
// it counts as inside its band), or jumps the gap when what it runs for lies beyond it.
//
// Every 2 s (first after 3) it also looks at who hurt it most since the last look, and turns on that
// enemy while it lives. Demo stickmen of the menu skip that look and jump more often.
#include <memory>
#include <vector>

#include "character/character_health.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"
#include "game/tuning.h"

namespace engine {
class GameObject;
}

class AimHelper;
class CharacterFighting;
class CharacterInformation;
class CharacterMovement;
class CharacterStep;
class Weapon;

class AIController : public engine::Component {
 public:
  // Own components, found at creation when not set before.
  engine::Ref<CharacterInformation> info;
  engine::Ref<AimHelper> aimHelper;
  engine::Ref<CharacterFighting> fighting;
  engine::Ref<CharacterHealth> health;
  engine::Ref<CharacterMovement> movement;
  engine::Ref<CharacterStep> step;

  std::vector<engine::Ref<CharacterInformation>> listEnemy;  // may hold itself; always skipped
  float punchRange = 1.2f;  // reach of a strike; also the closeness for attacks and weapon jumps
  float gunRange = 5;       // preferred distance while armed
  float rangeDelta = 0.3f;  // relative width of the preferred distance band
  // Idle seconds before it starts acting (frozen time does not count).
  float startDelay = Tuning::Current().computerStartDelay;
  float delayCheck = Tuning::Current().computerFirstCheck;  // seconds to the next look at who hurt it most
  bool canAttack = false;                                   // standing inside its band
  std::vector<DamageInfomation> damageInfos;                // one per listEnemy entry, same order
  // Where its chances come from; the engine's seeded source when not set. The menu's demo fight has
  // a source of its own, so that the time spent on the menu does not change the match that follows.
  std::shared_ptr<engine::Random> random;
  engine::Ref<CharacterInformation> targetEnemy;
  engine::Ref<Weapon> targetWeapon;
  // While set, it neither runs for weapons nor keeps its distance (it still aims and attacks).
  engine::Ref<engine::GameObject> specialTarget;  // its transform is the point

  // preferred distance: gunRange while armed, else punchRange.
  float playingRange() const;
  bool armed() const;

  // Takes the enemies, starts a fresh damage memory (all zero) and draws rangeDelta between the
  // tuning's computerBandLeast and computerBandMost (0.2 and 0.5).
  void RegisterEnemies(const std::vector<engine::Ref<CharacterInformation>>& inputList);
  void ResetDelay() { startDelay = Tuning::Current().computerStartDelay; }
  // Adds damage to the attacker's entry of the memory (nothing for an unknown or missing attacker).
  void OnStickmanTakeDamage(CharacterInformation* attacker, float damage);

  // The nearest loose weapon (NearestLooseWeapon) within the tuning's computerWeaponReach.
  Weapon* GetTargetWeapon() const;
  // A random living enemy other than itself; none when there is none.
  CharacterInformation* GetNearestTargetEnemy();
  // The enemy that dealt the most damage since the last look (above 0, itself skipped, first on ties);
  // then every other entry's total is set back to 0.
  CharacterInformation* GetMostDamageEnemy();

  void ToTargetWeapon();
  void KeepRangeWithStickman();
  void AimTargetStickman(engine::Vec3 target);
  void AttackTargetStickman();
  void CheckWallToJump(float side);
  void AIJump();

  void OnCreate() override;
  void OnFrame() override;
  void OnDestroyed() override;

 private:
  int Draw();  // uniform 0..999 from its source
  engine::Random& Rng();
  void RunTowards(float direction);
  void JumpNow();  // the jump rule itself, for the jumps the edge probe plans
  float run_ = 0;  // the run of the last frame (sign along world z; 0: standing)
  // Seconds a run for something (a weapon, an enemy to close in on) has been held at an edge; past
  // edgePatience a jump that lands across at all will do.
  float heldAtEdge_ = 0;
  bool Patient() const;
  void Held(bool held);
  engine::Vec3 OwnPosition() const;
  static bool Living(const CharacterInformation* c);
  static engine::Vec3 PositionOf(const CharacterInformation* c);
  engine::Ref<CharacterHealth> subscribed_;  // the health whose damage event feeds the memory
};
