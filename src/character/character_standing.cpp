#include "character/character_standing.h"

#include <algorithm>
#include <cmath>

#include "character/character_information.h"
#include "character/stickman_probe.h"
#include "game/game.h"
#include "engine/app/engine.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/constant_force.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"

namespace {
constexpr float kPausedTimeScale = 0.1f;  // below this the game counts as paused
constexpr float kKneeGroundTime = 0.3f;   // knees stay pushed this long after leaving the ground
constexpr float kSpeedLift = 100;         // extra lift per unit of torso speed
constexpr float kJumpGroundGate = 0.2f;   // a jump leaves the ground for this long, as the hub counts it
constexpr float kCeilingMemory = 0.5f;    // a ceiling's touch flickers in a pile: it counts this long
constexpr float kCrawlLook = 0.5f;        // spacing of the looks up for open air, along the arena
constexpr int kCrawlLooks = 8;            // how many on each side
constexpr float kCrawlHeadroom = 2.0f;    // open air this high above the torso is a way out
constexpr float kCrawlFooting = 4.0f;     // with fixed footing this far below it (it may lie on a pile)

}  // namespace

void CharacterStanding::OnStart() {
  rigs.clear();
  engine::GameObject* root = info ? info->gameObject() : gameObject();
  for (auto* rb : root->GetComponentsInChildren<engine::Rigidbody>()) rigs.emplace_back(rb);
}

void CharacterStanding::PartContact(const engine::Collision& c) {
  engine::GameObject* other = c.gameObject();
  if (!other || c.contactCount() == 0 || other->CompareTag("KillOnTouch")) return;
  const engine::ContactPoint& first = c.GetContact(0);
  const engine::Rigidbody* body = c.otherRigidbody.get();
  // A loose thing as a whole: a stickman is all of its parts.
  const engine::Transform* thing = body ? body->transform().root() : nullptr;
  const float fromUp = engine::Angle(engine::Vec3::Up(), first.normal);
  if (engine::Angle(engine::Vec3::Down(), first.normal) <= restAngle) {
    // Pressing down on a part: fixed geometry is a ceiling, a loose thing lies on the body.
    if (thing)
      onTop_.push_back(thing);
    else
      ceilingSeen_ = true;
  }
  if (!thing && fromUp > restAngle && fromUp <= wallAngle) wallSeen_ = true;
  // NaN normals fail the test too.
  if (!(fromUp <= restAngle)) return;
  // A thing that is rising holds nothing up: it may be rising with this body.
  if (body && !(body->velocity().y <= restMaxRise)) return;
  restSeen_ = true;
  if (thing)
    under_.push_back(thing);
  else
    restOnFixed_ = true;
}

void CharacterStanding::OnPhysicsStep() {
  CharacterInformation* hub = info.get();
  // The last step's contacts are taken once per step, whatever else happens. A loose thing that also
  // lies on this body is caught up in it (a dead stickman tangled in its legs, a crate between its
  // arms): resting on it is not firm.
  bool firm = restOnFixed_;
  for (const engine::Transform* t : under_)
    if (std::find(onTop_.begin(), onTop_.end(), t) == onTop_.end()) firm = true;
  const bool seen = restSeen_, wall = wallSeen_, ceiling = ceilingSeen_;
  restSeen_ = restOnFixed_ = wallSeen_ = ceilingSeen_ = false;
  under_.clear();
  onTop_.clear();
  if (!hub || hub->freeze) {
    isOnFeet = isResting = isRestingFirm = isAtWall = isUnderCeiling = false;
    downTime = 0;
    return;
  }
  engine::Time& time = engine::Time::Current();
  if (time.timeScale < kPausedTimeScale) return;
  const float dt = time.fixedDeltaTime;

  isOnFeet = hub->isGrounded && (!rigToLift || hub->landPosition.y < rigToLift->position().y);
  isResting = seen && hub->sinceJumped > kJumpGroundGate;
  isRestingFirm = isResting && firm;
  isAtWall = wall;
  isUnderCeiling = ceiling;
  sinceCeiling_ = ceiling ? 0.0f : sinceCeiling_ + dt;
  if (hub->isAlive && !stickman_probe::IsUpright(*hub))
    downTime += dt;
  else
    downTime = 0;
  // Stuck against a wall, it is lifted as if it rested.
  const bool supported = IsSupported() || (isAtWall && LiftGrows());

  if (leftKneeForce && rightKneeForce) {
    // Down, the knees are pushed too: the legs swing under the body wherever it lies, hangs or flies.
    bool on = (hub->sinceGrounded < kKneeGroundTime || isResting || downTime > 0) && hub->isFallen > 0;
    leftKneeForce->SetEnabled(on);
    rightKneeForce->SetEnabled(on);
  }
  if (supported)
    gravity = 0;
  else if (useGravity)
    gravity += dt;
  else
    gravity = 0;

  if (hub->isFallen > 0) {
    ApplyGravity();
    if (supported) Stand();
    if (downTime > downLiftAfter && (IsSupported() || isAtWall)) TurnUpright(DownRamp());
    if (downTime > downLiftAfter && sinceCeiling_ < kCeilingMemory) CrawlOut(DownRamp());
  }
}

float CharacterStanding::DownRamp() const {
  if (!(downLiftRamp > 0)) return downTime > downLiftAfter ? 1.0f : 0.0f;
  return std::clamp((downTime - downLiftAfter) / downLiftRamp, 0.0f, 1.0f);
}

void CharacterStanding::TurnUpright(float share) {
  engine::Rigidbody* torso = rigToLift.get();
  if (!torso || !(share > 0) || !(downRighting > 0)) return;
  // The torso's tilt within the arena plane: a turn about the plane's normal (x) by -tilt stands it.
  const engine::Vec3 up = torso->rotation() * engine::Vec3::Up();
  const float tilt = std::atan2(up.z, up.y);
  const float spin = torso->angularVelocity().x;
  const float accel = share * (-tilt * downRighting) - downRightingDamping * spin;
  torso->AddTorque(engine::Vec3{accel, 0, 0}, engine::ForceMode::Acceleration);
}

void CharacterStanding::CrawlOut(float share) {
  engine::Rigidbody* torso = rigToLift.get();
  engine::Engine* eng = engine::Engine::Current();
  if (!torso || !eng || !(share > 0) || !(downCrawl > 0)) return;
  const engine::Vec3 at = torso->position();
  // Past the stickmen: they and what they carry move out of the way.
  const uint32_t mask = Game::ArenaLayers();
  // Open air above, and fixed footing below: never a crawl over an edge.
  auto open = [&](float z) {
    const engine::Vec3 from{at.x, at.y, z};
    auto up = eng->physics().Raycast(from, engine::Vec3::Up(), kCrawlHeadroom, mask);
    if (up && !(up->rigidbody && !up->rigidbody->isKinematic())) return false;
    auto down = eng->physics().Raycast(from, engine::Vec3::Down(), kCrawlFooting, mask);
    return down && !down->gameObject->CompareTag("KillOnTouch") &&
           !(down->rigidbody && !down->rigidbody->isKinematic());
  };
  for (int i = 1; i <= kCrawlLooks; ++i) {
    const float d = kCrawlLook * static_cast<float>(i);
    const bool ahead = open(at.z + d), behind = open(at.z - d);
    if (!ahead && !behind) continue;
    // Both open: the way it already slides.
    float way = ahead ? 1.0f : -1.0f;
    if (ahead && behind) way = torso->velocity().z < 0 ? -1.0f : 1.0f;
    // The whole body, as one: the torso alone would only drag the limbs over the floor.
    const engine::Vec3 push{0, 0, way * downCrawl * share};
    for (auto& rb : rigs)
      if (rb) rb->AddForce(push, engine::ForceMode::Acceleration);
    return;
  }
}

bool CharacterStanding::LiftGrows() const {
  return downTime > downLiftAfter && (isOnFeet || isRestingFirm || isAtWall) && !isUnderCeiling;
}

void CharacterStanding::ApplyGravity() {
  const float dt = engine::Time::Current().fixedDeltaTime;
  const engine::Vec3 push = engine::Vec3::Down() * (dt * gravity * gravityForceMultiplayer);
  for (auto& rb : rigs) {
    if (!rb) continue;
    engine::Transform* parent = rb->transform().parent();
    if (parent && parent->gameObject()->CompareTag("IgnoreRigidbody")) continue;
    rb->AddForce(push, engine::ForceMode::Acceleration);
  }
}

void CharacterStanding::Stand() {
  engine::Rigidbody* torso = rigToLift.get();
  if (!torso || !info) return;
  const float dt = engine::Time::Current().fixedDeltaTime;
  float distance = isOnFeet ? info->shortestDistanceFromHeadToGround : restStandDistance;
  if (LiftGrows()) distance *= 1 - DownRamp();
  float f = standForceCurve.Evaluate(distance) * standForceMultiplier + torso->velocity().Length() * kSpeedLift;
  torso->AddForce(engine::Vec3::Up() * (f * dt), engine::ForceMode::Acceleration);
}
