#include "control/edge_probe.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "character/character_information.h"
#include "character/jump_rule.h"
#include "engine/app/engine.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "game/game.h"
#include "game/tuning.h"

namespace {

using engine::Vec3;

// Spacing of the rays down: narrower than any gap a stickman could fall through.
constexpr float kSampleEvery = 0.5f;
// Loose bodies passed on the way down before the probe calls it footing.
constexpr int kMostLooseBodies = 4;
// How far below a loose body's top the next ray starts.
constexpr float kPastLooseBody = 0.05f;
// A flight is followed in steps this long, for at most kLongestFlight seconds.
constexpr float kFlightStep = 1.0f / 15;
constexpr float kLongestFlight = 3;
// How far below a top the feet may be as it comes under the body and still step onto it.
constexpr float kLegsMiss = 0.3f;
// The share of the foreseen push in the air a long gap jump must still land with.
constexpr float kShortPush = 0.75f;
// Off the ground this long, a stickman flies: a running stride lifts both feet for a moment.
constexpr float kAirborneAfter = 0.1f;

float Sign(float v) { return v < 0 ? -1.0f : 1.0f; }

bool KillBound(const engine::RaycastHit& hit) {
  const engine::GameObject* o = hit.gameObject.get();
  return o && o->CompareTag("KillOnTouch");
}

bool Loose(const engine::RaycastHit& hit) {
  const engine::Rigidbody* body = hit.rigidbody.get();
  return body && !body->isKinematic();
}

// One stickman's look at the world, for one decision.
class Look {
 public:
  Look(const engine::PhysicsWorld& physics, const CharacterInformation& who)
      : physics_(physics), tune_(Tuning::Current()) {
    body = who.mainRig ? who.mainRig->position() : who.transform().position();
    if (who.mainRig) velocity = who.mainRig->velocity();
  }

  // Footing straight below `from`: fixed geometry or a kinematic body within the landing depth.
  bool FootingBelow(Vec3 from) const {
    const Vec3 down{0, -1, 0};
    float depth = tune_.edgeLandingDepth;
    for (int i = 0; i < kMostLooseBodies && depth > 0; ++i) {
      auto hit = physics_.Raycast(from, down, depth, mask_);
      if (!hit || KillBound(*hit)) return false;
      if (!Loose(*hit)) return true;
      // A crate or a weapon may itself be falling: what is under it decides.
      from = hit->point + down * kPastLooseBody;
      depth -= hit->distance + kPastLooseBody;
    }
    return true;
  }

  std::optional<float> EdgeDistance(float direction, float reach) const {
    if (direction == 0 || !(reach > 0)) return std::nullopt;
    const Vec3 along{0, 0, Sign(direction)};
    // A deadly bound ahead is an edge; a wall ends the run, and what lies past it is not the way.
    if (auto hit = physics_.Raycast(body, along, reach, mask_)) {
      if (KillBound(*hit)) return hit->distance;
      if (!Loose(*hit)) reach = hit->distance;
    }
    for (float d = kSampleEvery; d < reach + kSampleEvery; d += kSampleEvery) {
      const float at = std::min(d, reach);
      if (!FootingBelow(body + along * at)) return at;
    }
    return std::nullopt;
  }

  // The main body's speed in `direction` along the arena (negative when it moves the other way).
  float SpeedTowards(float direction) const { return velocity.z * Sign(direction); }

  float LookAhead(float direction) const {
    return tune_.edgeLookAhead + std::max(SpeedTowards(direction), 0.0f) * tune_.edgeStopTime;
  }

  // A flight of the main body from `at` with velocity (along z, up), the run pushing along `push`
  // (0: no push). `jumpAt`: seconds from now of a jump (its kind by `groundJump`), if any. Where along
  // the arena it comes down, when that is on footing with room to slide to a stop on it; not `strict`,
  // anywhere but the void or a deadly bound.
  std::optional<float> Lands(Vec3 at, float vz, float vy, float push, std::optional<float> jumpAt, bool groundJump,
                             bool strict = true, float pushShare = 1) const {
    const float lowest = at.y - tune_.edgeLandingDepth;
    // Rising slows as the jump's does, falling speeds up more gently (the arc is not symmetric).
    float rise = 2 * tune_.edgeJumpRise / (tune_.edgeJumpApex * tune_.edgeJumpApex);
    bool jumped = false;
    for (float t = 0; t < kLongestFlight && at.y > lowest; t += kFlightStep) {
      if (jumpAt && !jumped && t >= *jumpAt) {
        jumped = true;
        const float height = groundJump ? tune_.edgeJumpRise : tune_.edgeAirJumpRise;
        const float apex = groundJump ? tune_.edgeJumpApex : tune_.edgeAirJumpApex;
        vy = 2 * height / apex;
        rise = 2 * height / (apex * apex);
      }
      const float g = vy > 0 ? rise : tune_.edgeFallGravity;
      const float vyNext = vy - g * kFlightStep;
      const float dy = (vy + vyNext) / 2 * kFlightStep;
      vy = vyNext;
      if (push != 0) {
        const float change = tune_.edgeAirPush * pushShare * kFlightStep;
        vz += std::clamp(push * tune_.edgeRunSpeed - vz, -change, change);
      }
      const Vec3 next{at.x, at.y + dy, at.z + vz * kFlightStep};
      // Coming down: the legs meet whatever lies under the body within its standing height.
      if (vy <= 0) {
        const Vec3 from{next.x, at.y, next.z};
        if (auto hit = physics_.Raycast(from, {0, -1, 0}, at.y - next.y + tune_.edgeStandHeight, mask_)) {
          if (KillBound(*hit)) return std::nullopt;
          // Legs already below a top that only now comes under the body meet its side, not its top:
          // it comes down beside it, on whatever lies below there.
          if (t > 0 && at.y - tune_.edgeStandHeight < hit->point.y - kLegsMiss) {
            if (strict || !FootingBelow(at)) return std::nullopt;
            return at.z;
          }
          // It slides on as far as a stickman that stops pushing does, and wants its look-ahead beyond;
          // and a flight a little shorter than foreseen must come down on footing too.
          if (!strict || std::abs(vz) < tune_.edgeBrakeAbove) return from.z;
          const float way = vz < 0 ? -1.0f : 1.0f;
          const float slide = std::abs(vz) * tune_.edgeStopTime + tune_.edgeLookAhead;
          const Vec3 stop{from.x, from.y, from.z + way * slide};
          const Vec3 shorter{from.x, from.y, from.z - way * tune_.edgeLandingSlack};
          if (FootingBelow(stop) && FootingBelow(shorter)) return from.z;
          return std::nullopt;
        }
      }
      at = next;
    }
    return std::nullopt;
  }

  Vec3 body;
  Vec3 velocity;

 private:
  const engine::PhysicsWorld& physics_;
  const Tuning& tune_;
  const uint32_t mask_ = Game::ArenaLayers();
};

bool Airborne(const CharacterInformation& who) { return !who.isGrounded && who.sinceGrounded > kAirborneAfter; }

// A jump now would be one from the ground (or a wall), else the air jump if it is left.
bool GroundJump(const CharacterInformation& who) { return JumpRule::FromFooting(who); }
bool CanJump(const CharacterInformation& who) { return GroundJump(who) || who.jumpTick >= 1; }

// In the air: the run that lands it on footing, the wished one first; a jump only when it takes one.
EdgeProbe::Step SteerInTheAir(const Look& look, const CharacterInformation& who, float wish) {
  const bool canJump = CanJump(who);
  const bool ground = GroundJump(who);
  std::array<float, 3> pushes{wish, wish == 0 ? 1.0f : 0.0f, wish == 0 ? -1.0f : -wish};
  for (float push : pushes) {
    if (look.Lands(look.body, look.velocity.z, look.velocity.y, push, std::nullopt, ground)) return {push, false};
    if (canJump && look.Lands(look.body, look.velocity.z, look.velocity.y, push, 0.0f, ground)) return {push, true};
  }
  // Nothing lands it: at least it does not speed its way off.
  const float vz = look.velocity.z;
  return {std::abs(vz) > Tuning::Current().edgeBrakeAbove ? -Sign(vz) : 0.0f, false};
}

// At an edge on the way to a goal beyond it: true when a jump from `takeoff` (at the run's speed, with
// the air jump after it if need be) lands on the far side, and not far past the goal (a flight over a
// narrow ledge to the floor behind it does not get there).
bool JumpCarries(const Look& look, Vec3 takeoff, float direction, float goalZ, bool bold) {
  const Tuning& tune = Tuning::Current();
  const float vz = direction * std::max(look.SpeedTowards(direction), 0.0f);
  const float vy = 2 * tune.edgeJumpRise / tune.edgeJumpApex;
  const float farthest = goalZ * direction + tune.edgeJumpPastGoal;
  auto near = [&](std::optional<float> landing) { return landing && *landing * direction <= farthest; };
  if (near(look.Lands(takeoff, vz, vy, direction, std::nullopt, true, !bold))) return true;
  if (!near(look.Lands(takeoff, vz, vy, direction, tune.edgeAirJumpAfter, false, !bold))) return false;
  // A flight that needs its air jump as well is long and steered all the way: it is taken when it
  // still comes down across with the push in the air falling short of what is foreseen (a narrow,
  // low pillar beyond a gap is missed by a little; a wide floor is not).
  return bold || look.Lands(takeoff, vz, vy, direction, tune.edgeAirJumpAfter, false, false, kShortPush).has_value();
}

}  // namespace

std::optional<float> EdgeProbe::EdgeDistance(const CharacterInformation& who, float direction, float reach) {
  engine::Engine* eng = who.scene().engine();
  if (!eng) return std::nullopt;
  return Look(eng->physics(), who).EdgeDistance(direction, reach);
}

bool EdgeProbe::JumpLands(const CharacterInformation& who, float push) {
  engine::Engine* eng = who.scene().engine();
  if (!eng || !CanJump(who)) return true;
  const Tuning& tune = Tuning::Current();
  const bool ground = GroundJump(who);
  const Look look(eng->physics(), who);
  const float vy = ground ? 2 * tune.edgeJumpRise / tune.edgeJumpApex : 2 * tune.edgeAirJumpRise / tune.edgeAirJumpApex;
  return look.Lands(look.body, look.velocity.z, vy, push == 0 ? 0.0f : Sign(push), 0.0f, ground, false).has_value();
}

float EdgeProbe::LookAhead(const CharacterInformation& who, float direction) {
  engine::Engine* eng = who.scene().engine();
  if (!eng) return Tuning::Current().edgeLookAhead;
  return Look(eng->physics(), who).LookAhead(direction);
}

EdgeProbe::Step EdgeProbe::Steer(const CharacterInformation& who, float wish, std::optional<engine::Vec3> goal,
                                 bool bold) {
  engine::Engine* eng = who.scene().engine();
  if (!eng) return {wish, false};
  const Tuning& tune = Tuning::Current();
  const Look look(eng->physics(), who);
  if (Airborne(who)) return SteerInTheAir(look, who, wish);

  if (wish == 0) {
    // Standing, but sliding (a blow, a weapon's kick): pushed back from an edge it slides towards.
    const float sliding = look.velocity.z;
    if (std::abs(sliding) <= tune.edgeBrakeAbove) return {};
    const float towards = Sign(sliding);
    if (look.EdgeDistance(towards, look.LookAhead(towards))) return {-towards, false};
    return {};
  }

  // A run away from a fight (no goal) keeps room before the edge: a blow there would throw it off.
  const float ahead = look.LookAhead(wish) + (goal ? 0.0f : tune.edgeRetreatRoom);
  const std::optional<float> edge = look.EdgeDistance(wish, ahead);
  if (!edge) return {wish, false};
  // What the run goes for lies past the gap, on footing of its own: a jump gets there, if it carries.
  const float toGoal = goal ? (goal->z - look.body.z) * Sign(wish) : 0;
  if (toGoal > *edge && look.FootingBelow(*goal)) {
    const bool now = *edge <= tune.edgeJumpAt;
    const Vec3 takeoff = look.body + Vec3{0, 0, Sign(wish) * std::max(*edge - tune.edgeJumpAt, 0.0f)};
    if (JumpCarries(look, takeoff, Sign(wish), goal->z, bold)) return {wish, now && CanJump(who)};
  }
  // Stop short of the edge, pushing back while it still slides on towards it.
  if (look.SpeedTowards(wish) > tune.edgeBrakeAbove) return {-wish, false};
  return {};
}
