#include "game/revive_landing.h"

#include <algorithm>
#include <limits>

#include "character/camera_shake_controller.h"
#include "character/character_information.h"
#include "combat/weapon.h"
#include "engine/app/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/ui/tween.h"
#include "game/game.h"
#include "game/map.h"
#include "game/tuning.h"

namespace {

bool IsArenaPiece(const engine::GameObject* o) {
  return o && (o->CompareTag("Ground") || o->CompareTag("KillOnTouch"));
}

// How far a revived body keeps from the view's edges and from the arena's geometry.
constexpr float kViewMargin = 0.3f;
constexpr float kPartRoom = 0.15f;
// Arena ground at least this far along the arena to either side of where the main body comes down.
constexpr float kEdgeRoom = 1.0f;
// Enough downward casts to look past a stack of loose things.
constexpr int kMostCasts = 16;
constexpr float kCastPast = 0.05f;

engine::Vec3 MainBody(const CharacterInformation& who) {
  return who.mainRig ? who.mainRig->position() : who.transform().position();
}

// Distance from `p` to the nearest living stickman of the match other than `who`; infinity without one.
float NearestOpponent(const Game& game, const CharacterInformation& who, engine::Vec3 p) {
  float best = std::numeric_limits<float>::infinity();
  for (const auto& other : game.players) {
    if (!other || other.get() == &who || !other->isAlive) continue;
    best = std::min(best, (MainBody(*other) - p).Length());
  }
  return best;
}

// Whether a body other than `who`'s own or a loose weapon is within `radius` of `p`.
bool TakenUp(const engine::PhysicsWorld& physics, const CharacterInformation& who, engine::Vec3 p, float radius) {
  for (engine::Collider* c : physics.OverlapSphere(p, radius)) {
    engine::Rigidbody* body = c ? c->attachedRigidbody() : nullptr;
    if (!body || body->transform().IsChildOf(&who.transform())) continue;
    if (body->GetComponent<Weapon>()) continue;  // one to pick up, not in the way
    return true;
  }
  return false;
}

}  // namespace

bool ReviveLanding::View::Contains(const engine::Vec3& p, float margin) const {
  return p.y >= bottom + margin && p.y <= top - margin && p.z >= right + margin && p.z <= left - margin;
}

std::optional<ReviveLanding::View> ReviveLanding::CameraView(const engine::Scene& scene) {
  engine::Camera* cam = engine::Camera::MainIn(scene);
  if (!cam) return std::nullopt;
  // Where the camera rests, not where a kick has thrown it for a moment.
  const auto* shake = cam->GetComponent<CameraShakeController>();
  const engine::Vec3 c = shake ? shake->restPosition : cam->transform().position();
  const engine::Vec2 size = cam->worldSize();
  return View{c.y - size.y / 2, c.y + size.y / 2, c.z - size.x / 2, c.z + size.x / 2};
}

bool ReviveLanding::LandsOnArena(const engine::PhysicsWorld& physics, engine::Vec3 from,
                                 const std::optional<View>& view) {
  const engine::Vec3 down{0, -1, 0};
  const engine::Collider* last = nullptr;
  for (int i = 0; i < kMostCasts; ++i) {
    auto hit = physics.Raycast(from, down, std::numeric_limits<float>::infinity(), Game::ArenaLayers());
    if (!hit) return false;  // nothing below: a fall out of the arena
    const engine::GameObject* o = hit->gameObject.get();
    if (o && o->CompareTag("KillOnTouch")) return false;
    if (o && o->CompareTag("Ground")) return !view || view->Contains(hit->point);
    // A crate in the way is no footing: a body dropped onto it topples off with it, into a pit
    // as often as not. A loose weapon is looked past.
    const engine::Collider* now = hit->collider.get();
    const engine::Rigidbody* body = now ? now->attachedRigidbody() : nullptr;
    if (body && !body->isKinematic() && !body->GetComponent<Weapon>()) return false;
    from = hit->point + down * (now == last ? 0.5f : kCastPast);
    last = now;
  }
  return false;
}

bool ReviveLanding::MoveLands(const engine::PhysicsWorld& physics, const CharacterInformation& who, engine::Vec3 move,
                              const std::optional<View>& view) {
  for (const auto& rb : who.rigidbodies) {
    if (!rb) continue;
    const engine::Vec3 p = rb->position() + move;
    if (view && !view->Contains(p, kViewMargin)) return false;
    for (engine::Collider* c : physics.OverlapSphere(p, kPartRoom, Game::ArenaLayers()))
      if (c && IsArenaPiece(c->gameObject())) return false;
    if (!LandsOnArena(physics, p, view)) return false;
  }
  const float way = move.Length();
  if (way > 0) {
    auto hit = physics.Raycast(MainBody(who), move * (1 / way), way, Game::ArenaLayers());
    if (hit && IsArenaPiece(hit->gameObject.get())) return false;
  }
  // Not on the very brink either: a body landing there topples over it.
  const engine::Vec3 main = MainBody(who) + move;
  if (view && !view->Contains(main, kViewMargin)) return false;
  for (float side : {-kEdgeRoom, 0.0f, kEdgeRoom})
    if (!LandsOnArena(physics, main + engine::Vec3{0, 0, side}, view)) return false;
  return true;
}

std::optional<engine::Vec3> ReviveLanding::FreeSpawnPoint(const Game& game, const CharacterInformation& who) {
  const Map* map = game.playingMap.get();
  engine::Engine* e = who.scene().engine();
  if (!map || !e) return std::nullopt;
  const float clearance = Tuning::Current().reviveClearance;
  std::optional<engine::Vec3> best;
  bool bestFree = false;
  float bestDistance = -1;
  for (const auto& point : map->spawnPosition) {
    if (!point) continue;
    const engine::Vec3 p = point->transform().position();
    const bool free = !TakenUp(e->physics(), who, p, clearance);
    const float d = NearestOpponent(game, who, p);
    // A free point beats a taken one; among equals the one farther from the opponents.
    if (!best || (free && !bestFree) || (free == bestFree && d > bestDistance)) {
      best = p;
      bestFree = free;
      bestDistance = d;
    }
  }
  return best;
}

engine::Vec3 ReviveLanding::Place(const Game& game, CharacterInformation& who, float lift) {
  engine::GameObject* root = who.tweener ? who.tweener->gameObject() : who.gameObject();
  engine::Engine* e = who.scene().engine();
  engine::Transform& t = root->transform();
  const engine::Vec3 up{0, lift, 0};
  const std::optional<engine::Vec3> spawn = e ? FreeSpawnPoint(game, who) : std::nullopt;
  if (!spawn || MoveLands(e->physics(), who, up, CameraView(who.scene()))) {
    t.SetPosition(t.position() + up);
    return up;
  }
  const engine::Vec3 move = *spawn + engine::Vec3{0, Tuning::Current().reviveSpawnDrop, 0} - MainBody(who);
  t.SetPosition(t.position() + move);
  // It comes down from there, not on with the speed it died at.
  for (const auto& rb : who.rigidbodies) {
    if (!rb) continue;
    rb->SetVelocity({});
    rb->SetAngularVelocity({});
  }
  return move;
}
