#pragma once
// Keeps the stickman up, every physics step: extra gravity that grows while it is in the air, a lift
// on the torso while it stands (from the head-to-ground distance), and the two knee pushes near the
// ground that keep the legs bent and under it.
//
// Standing does not need a foot on the ground. Every body part with a PartCheckSupport reports its
// contacts here: a part that touches a surface from above (the floor, a platform, a crate, another
// stickman, dead or alive) lets the body rest, and a resting body is lifted, pushed at the knees and
// balanced as one on its feet, with the lift of a stand at restStandDistance. That lift is less than
// its weight and the knee pushes, so bodies lying on one another cannot carry each other off. A foot
// on the ground above the torso (hooked over a ledge from below) does not count as standing. Resting
// is not flying: the extra gravity no longer piles up under a body that lies still.
//
// One that stays down anyway (wedged head first in a gap, draped over an edge, tangled in a pile) is
// lifted harder the longer it is down: after downLiftAfter seconds the distance the lift is read at
// shrinks to nothing over downLiftRamp seconds, so it is hauled up by the torso with its legs hanging
// under it. That lift needs firm footing (fixed geometry, or a loose thing that does not also lie on
// this body and is not rising) or a wall of fixed geometry to scramble up, and no ceiling of fixed
// geometry pressing down on it, which it would only be pinned against. Lying on its head, bent over
// a frozen stickman or a turret, a lift alone only carries the torso as it lies: such a torso is
// turned upright too, which lifts nothing and so needs no footing. Pinned under fixed geometry (a
// ledge, with others piled beneath), it crawls out along the arena towards the nearer side with open
// air above.
#include <vector>

#include "engine/core/curve.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"

namespace engine {
class Collision;
class ConstantForce;
class Rigidbody;
class Transform;
}  // namespace engine

class CharacterInformation;

class CharacterStanding : public engine::Component {
 public:
  engine::Ref<engine::Rigidbody> rigToLift;
  engine::Curve standForceCurve;  // head-to-ground distance -> lift
  float standForceMultiplier = 1;
  float gravityForceMultiplayer = 1;
  float gravity = 0;  // seconds of air time driving the extra gravity
  std::vector<engine::Ref<engine::Rigidbody>> rigs;
  bool useGravity = true;
  engine::Ref<engine::ConstantForce> leftKneeForce, rightKneeForce;
  engine::Ref<CharacterInformation> info;

  float restAngle = 75;            // most degrees between up and a contact's normal for it to hold a part up
  float wallAngle = 100;           // most degrees from up for a fixed wall a stuck body scrambles up
  float restMaxRise = 0.5f;        // fastest upward speed of a loose thing that still holds a part up
  float restStandDistance = 1.6f;  // head-to-ground distance the lift is read at while only resting
  float downLiftAfter = 1;         // seconds down before the lift starts to grow
  float downLiftRamp = 0.5f;       // seconds over which it grows to the curve's value at distance 0
  // A torso that stays down is also turned upright within the arena plane, harder the longer it is
  // down (over the same ramp): rad/s^2 per radian off vertical, and the damping of its spin.
  float downRighting = 0;
  float downRightingDamping = 0;
  // Down under a ceiling: m/s^2 along the arena on every body part, at the full ramp.
  float downCrawl = 0;

  // What the contacts of the last physics step said (see above); downTime is the seconds alive and
  // not upright (stickman_probe::IsUpright).
  bool isOnFeet = false;
  bool isResting = false;
  bool isRestingFirm = false;
  bool isAtWall = false;
  bool isUnderCeiling = false;
  float downTime = 0;

  // On its feet or resting: the lift, the knee pushes and the balance act.
  bool IsSupported() const { return isOnFeet || isResting; }

  void ApplyGravity();
  void Stand();
  // A body part's contact, from that part's PartCheckSupport.
  void PartContact(const engine::Collision& c);

  void OnStart() override;
  void OnPhysicsStep() override;

 private:
  // Down long enough for the lift to grow, with something to push on and no ceiling over it.
  bool LiftGrows() const;
  // How far the lift and the righting have grown, 0 to 1, from downLiftAfter over downLiftRamp.
  float DownRamp() const;
  void TurnUpright(float share);
  void CrawlOut(float share);

  // Gathered from the contacts of the step just solved, read by the next step.
  bool restSeen_ = false;
  bool restOnFixed_ = false;
  bool wallSeen_ = false;
  bool ceilingSeen_ = false;
  float sinceCeiling_ = 1e9f;                            // seconds since fixed geometry last pressed down on a part
  std::vector<const engine::Transform*> under_, onTop_;  // loose things under a part, and on one
};
