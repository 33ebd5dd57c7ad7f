#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <cstdio>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/physics/physics_internal.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace engine {
namespace physics_detail {

namespace {

// Before every Bullet tick: remember the velocities contacts report (after the tick they are already
// post-bounce) and hold angular speeds to each body's limit (the discrete world has none of its own).
void PreTick(btDynamicsWorld* world, btScalar) {
  auto* w = static_cast<WorldImpl*>(world->getWorldUserInfo());
  for (BodyRecord* r : w->dynamics) {
    btRigidBody* b = r->body.get();
    r->preVelocity = ToVec(b->getLinearVelocity());
    if (r->kinematic) continue;
    const btVector3& av = b->getAngularVelocity();
    btScalar max = r->maxAngularVelocity;
    btScalar l2 = av.length2();
    if (l2 > max * max) b->setAngularVelocity(av * (max / btSqrt(l2)));
  }
}

float SafeDiv(float a, float b) { return b != 0 ? a / b : 0.0f; }

}  // namespace

// --- sweeps -----------------------------------------------------------------------------------------

namespace {

// Room beyond a swept sphere's radius within which a shape counts as near: far more than the
// closeness at which Bullet's sweep calls it a hit.
constexpr btScalar kSweepSlack = 0.05f;
// A body whose squared motion is below this share of its squared threshold surely does not sweep.
constexpr btScalar kSureSlower = 0.99f;

bool Overlap(const btVector3& alo, const btVector3& ahi, const btVector3& blo, const btVector3& bhi) {
  return alo.x() <= bhi.x() && blo.x() <= ahi.x() && alo.y() <= bhi.y() && blo.y() <= ahi.y() && alo.z() <= bhi.z() &&
         blo.z() <= ahi.z();
}

}  // namespace

void SweptWorld::createPredictiveContacts(btScalar dt) {
  if (!skipIdle) {
    btDiscreteDynamicsWorld::createPredictiveContacts(dt);
    return;
  }
  // As Bullet's pass, given only the bodies that may sweep: it leaves the others at their hit
  // fraction of 1 and otherwise untouched.
  releasePredictiveContacts();
  sweepers_.clear();
  HoldIdleSweeps(dt, false, &sweepers_);
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) m_nonStaticRigidBodies[i]->setHitFraction(1.f);
  if (!sweepers_.empty()) createPredictiveContactsInternal(sweepers_.data(), static_cast<int>(sweepers_.size()), dt);
}

void SweptWorld::integrateTransforms(btScalar dt) {
  HoldIdleSweeps(dt, true);
  btDiscreteDynamicsWorld::integrateTransforms(dt);
  ReleaseHeldSweeps();
}

void SweptWorld::HoldIdleSweeps(btScalar dt, bool moving, std::vector<btRigidBody*>* keep) {
  if (!skipIdle) return;
  // Nothing to hold when no body is fast enough to sweep.
  bool any = false;
  for (int i = 0; i < m_nonStaticRigidBodies.size() && !any; ++i) {
    const btRigidBody* body = m_nonStaticRigidBodies[i];
    any = body->getCcdMotionThreshold() != 0 &&
          (body->getLinearVelocity() * dt).length2() > body->getCcdSquareMotionThreshold() * kSureSlower;
  }
  if (!any) return;
  // Every object's reach, in groups of one filter each (a stickman's limbs share one), with the
  // group's overall box: a sweep far from a whole stickman is done with it in one test.
  bounds_.clear();
  groups_.clear();
  const btCollisionObjectArray& objects = getCollisionObjectArray();
  size_t last = 0;
  for (int i = 0; i < objects.size(); ++i) {
    const btCollisionObject* o = objects[i];
    const btBroadphaseProxy* proxy = o->getBroadphaseHandle();
    if (!proxy || !o->getCollisionShape()) continue;
    Bound b;
    b.object = o;
    const btRigidBody* body = btRigidBody::upcast(o);
    if (body && body->isActive() && !body->isStaticOrKinematicObject()) {
      // Turned any way about its centre, anywhere between where it is and where its velocity takes it
      // (the pass that moves bodies moves them one by one).
      const auto* rec = static_cast<const BodyRecord*>(o->getUserPointer());
      const btScalar disc = rec ? rec->motionDisc : o->getCollisionShape()->getAngularMotionDisc();
      const btVector3 from = body->getWorldTransform().getOrigin();
      const btVector3 r(disc, disc, disc);
      b.lo = from;
      b.hi = from;
      if (moving) {
        const btVector3 to = from + body->getLinearVelocity() * dt;
        b.lo.setMin(to);
        b.hi.setMax(to);
      }
      b.lo -= r;
      b.hi += r;
    } else {
      o->getCollisionShape()->getAabb(o->getWorldTransform(), b.lo, b.hi);
    }
    // Objects of one group mostly come one after another.
    size_t g = last < groups_.size() && groups_[last].group == proxy->m_collisionFilterGroup &&
                       groups_[last].mask == proxy->m_collisionFilterMask
                   ? last
                   : 0;
    while (g < groups_.size() &&
           (groups_[g].group != proxy->m_collisionFilterGroup || groups_[g].mask != proxy->m_collisionFilterMask))
      ++g;
    last = g;
    if (g == groups_.size()) {
      Group fresh;
      fresh.group = proxy->m_collisionFilterGroup;
      fresh.mask = proxy->m_collisionFilterMask;
      fresh.lo = b.lo;
      fresh.hi = b.hi;
      groups_.push_back(fresh);
    } else {
      groups_[g].lo.setMin(b.lo);
      groups_[g].hi.setMax(b.hi);
    }
    ++groups_[g].end;  // a count until the members are laid out
    b.group = static_cast<int>(g);
    bounds_.push_back(b);
  }
  // Members laid out group by group.
  size_t at = 0;
  for (Group& g : groups_) {
    g.begin = at;
    at += g.end;
    g.end = g.begin;
  }
  byGroup_.resize(bounds_.size());
  for (const Bound& b : bounds_) byGroup_[groups_[static_cast<size_t>(b.group)].end++] = b;
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody* body = m_nonStaticRigidBodies[i];
    const btScalar threshold = body->getCcdMotionThreshold();
    if (threshold == 0 || !body->isActive() || body->isStaticOrKinematicObject()) continue;
    const btVector3 from = body->getWorldTransform().getOrigin();
    const btVector3 to = from + body->getLinearVelocity() * dt;
    // No sweep anyway (with room for any rounding between this and Bullet's own test). Asked before
    // the shape, which is one more place in memory to read.
    if ((to - from).length2() <= body->getCcdSquareMotionThreshold() * kSureSlower) continue;
    if (!body->getCollisionShape()->isConvex() || !body->getBroadphaseHandle()) continue;
    const btScalar reach = body->getCcdSweptSphereRadius() + kSweepSlack;
    const btVector3 r(reach, reach, reach);
    btVector3 lo = from, hi = from;
    lo.setMin(to);
    hi.setMax(to);
    lo -= r;
    hi += r;
    const int group = body->getBroadphaseHandle()->m_collisionFilterGroup;
    const int mask = body->getBroadphaseHandle()->m_collisionFilterMask;
    bool near = false;
    for (const Group& g : groups_) {
      if (!(g.group & mask) || !(group & g.mask) || !Overlap(lo, hi, g.lo, g.hi)) continue;
      for (size_t k = g.begin; k < g.end && !near; ++k)
        near = byGroup_[k].object != body && Overlap(lo, hi, byGroup_[k].lo, byGroup_[k].hi);
      if (near) break;
    }
    if (near) {
      if (keep) keep->push_back(body);
      continue;
    }
    ++skipped;
    if (keep) continue;
    held_.emplace_back(body, threshold);
    body->setCcdMotionThreshold(0);
  }
}

void SweptWorld::ReleaseHeldSweeps() {
  for (auto& [body, threshold] : held_) body->setCcdMotionThreshold(threshold);
  held_.clear();
}

// --- the world --------------------------------------------------------------------------------------

WorldImpl::WorldImpl() {
  world.setGravity(btVector3(0, -9.81f, 0));
  world.getSolverInfo().m_numIterations = 10;
  world.setLatencyMotionStateInterpolation(false);
  world.setInternalTickCallback(PreTick, this, true);
  // Static pieces only move when code moves them; their boxes are refreshed then.
  world.setForceUpdateAllAabbs(false);
  for (uint32_t& row : rows) row = kAllLayers;
  dynamics.reserve(64);
  current.reserve(64);
  previous.reserve(64);
  currentPoints.reserve(256);
  currentMirror.reserve(256);
  previousPoints.reserve(256);
  previousMirror.reserve(256);
}

WorldImpl::~WorldImpl() {
  // Components leave before the world goes; whatever is left is only unlinked, never freed here.
  for (int i = world.getNumConstraints() - 1; i >= 0; --i) world.removeConstraint(world.getConstraint(i));
  for (BodyRecord* r : dynamics) {
    world.removeRigidBody(r->body.get());
    r->inWorld = false;
  }
  for (BodyRecord* r : statics) {
    world.removeRigidBody(r->body.get());
    r->inWorld = false;
  }
}

int WorldImpl::GroupOf(const BodyRecord& r) const {
  GameObject* o = r.object();
  return static_cast<int>(LayerBit(o ? o->layer() : 0));
}

int WorldImpl::MaskOf(const BodyRecord& r) const {
  if (r.rigidbody && !r.rigidbody->detectCollisions()) return 0;
  GameObject* o = r.object();
  return static_cast<int>(rows[o ? o->layer() : 0]);
}

void WorldImpl::Add(BodyRecord& r) {
  if (r.inWorld) return;
  world.addRigidBody(r.body.get(), GroupOf(r), MaskOf(r));
  r.inWorld = true;
  if (r.rigidbody) {
    // A body at the top of the hierarchy with no body under it (a bullet, a crate) goes straight to the
    // end of the top group, where a sort would put it: shots come and go many times a second.
    const Transform* t = r.transform;
    bool top = !orderDirty && t->parent() == nullptr;
    for (size_t i = 0; top && i < dynamics.size(); ++i) top = dynamics[i]->parent != t;
    if (top) {
      r.depth = 0;
      r.parent = nullptr;
      r.parentRecord = nullptr;
      auto at = std::find_if(dynamics.begin(), dynamics.end(), [](const BodyRecord* d) { return d->depth != 0; });
      dynamics.insert(at, &r);
    } else {
      dynamics.push_back(&r);
      orderDirty = true;
    }
  } else {
    statics.push_back(&r);
  }
}

void WorldImpl::Remove(BodyRecord& r) {
  if (!r.inWorld) return;
  world.removeRigidBody(r.body.get());
  r.inWorld = false;
  auto& list = r.rigidbody ? dynamics : statics;
  list.erase(std::remove(list.begin(), list.end(), &r), list.end());
  // The rest keep their order; only links to the body that left go.
  for (BodyRecord* d : dynamics)
    if (d->parentRecord == &r) d->parentRecord = nullptr;
}

void WorldImpl::RefreshFilter(BodyRecord& r) {
  if (!r.inWorld) return;
  btBroadphaseProxy* h = r.body->getBroadphaseHandle();
  if (!h) return;
  h->m_collisionFilterGroup = GroupOf(r);
  h->m_collisionFilterMask = MaskOf(r);
  // Rebuilds the proxy and drops its pairs, so stale pairs stop colliding.
  world.refreshBroadphaseProxy(r.body.get());
}

void WorldImpl::RefreshLayers(int a, int b) {
  // Refreshed in the order the proxies were made: the order pairs come back in steers the solver, and
  // the lists' own order follows memory addresses, which differ from run to run.
  std::vector<BodyRecord*> touched;
  auto gather = [&](std::vector<BodyRecord*>& list) {
    for (BodyRecord* r : list) {
      GameObject* o = r->object();
      int l = o ? o->layer() : 0;
      if ((l == a || l == b) && r->inWorld && r->body->getBroadphaseHandle()) touched.push_back(r);
    }
  };
  gather(dynamics);
  gather(statics);
  std::sort(touched.begin(), touched.end(), [](const BodyRecord* x, const BodyRecord* y) {
    return x->body->getBroadphaseHandle()->m_uniqueId < y->body->getBroadphaseHandle()->m_uniqueId;
  });
  for (BodyRecord* r : touched) RefreshFilter(*r);
}

void WorldImpl::DropPair(btCollisionObject* a, btCollisionObject* b) {
  btBroadphaseProxy* pa = a->getBroadphaseHandle();
  btBroadphaseProxy* pb = b->getBroadphaseHandle();
  if (!pa || !pb) return;
  btOverlappingPairCache* cache = world.getBroadphase()->getOverlappingPairCache();
  if (btBroadphasePair* pair = cache->findPair(pa, pb)) cache->cleanOverlappingPair(*pair, &dispatcher);
}

// Parents before children, so a child's write-back can use its parent's fresh pose. Siblings stay
// together so a shared parent that is not a body is looked up once.
void WorldImpl::SortBodies() {
  for (BodyRecord* r : dynamics) {
    r->depth = r->transform->depth();
    r->parent = r->transform->parent();
  }
  std::stable_sort(dynamics.begin(), dynamics.end(), [](const BodyRecord* a, const BodyRecord* b) {
    if (a->depth != b->depth) return a->depth < b->depth;
    return std::less<const Transform*>()(a->parent, b->parent);
  });
  std::unordered_map<const Transform*, BodyRecord*> byTransform;
  byTransform.reserve(dynamics.size());
  for (BodyRecord* r : dynamics) byTransform[r->transform] = r;
  for (BodyRecord* r : dynamics) {
    auto it = r->parent ? byTransform.find(r->parent) : byTransform.end();
    r->parentRecord = it != byTransform.end() ? it->second : nullptr;
  }
  orderDirty = false;
}

void WorldImpl::SyncIn() {
  if (orderDirty) SortBodies();
  for (size_t i = 0; i < dynamics.size(); ++i) {
    BodyRecord* r = dynamics[i];
    Transform* t = r->transform;
    if (r->kinematic) {
      // Followed every step: a kinematic body may ride on a parent that moves.
      if (t->hasChanged && t->parent() != r->parent) orderDirty = true;
      Vec3 p = t->position();
      Quat q = t->rotation();
      r->motion.target = btTransform(ToBt(q), ToBt(p + q * r->com));
      continue;
    }
    if (!t->hasChanged) continue;
    if (t->parent() != r->parent) orderDirty = true;
    if (t->lossyScale() != r->builtScale)
      Access::Rebuild(*r->rigidbody);
    else
      PlaceAtTransform(*r);
  }
  for (size_t i = 0; i < statics.size(); ++i) {
    BodyRecord* r = statics[i];
    Transform* t = r->transform;
    if (!t->hasChanged) continue;
    if (t->lossyScale() != r->builtScale) {
      BuildShape(*this, *r);
    } else {
      PlaceAtTransform(*r);
      world.updateSingleAabb(r->body.get());
    }
  }
  // Cleared only once all have moved: several static colliders may share one transform.
  for (BodyRecord* r : statics) r->transform->hasChanged = false;
  if (orderDirty) SortBodies();
}

void WorldImpl::ConnectWaitingJoints() {
  for (size_t i = waitingJoints.size(); i-- > 0;)
    if (i < waitingJoints.size()) Access::TryConnect(*waitingJoints[i]);
}

// Soft twist limits: beyond the free range a torque of k * excess + c * relative speed pulls back.
void WorldImpl::ApplyJointSprings() {
  for (ConfigurableJoint* j : springJoints) {
    JointState* s = Access::State(*j);
    if (!s) continue;
    float k, c, lo, hi;
    Access::JointSpring(*j, k, c, lo, hi);
    btGeneric6DofSpring2Constraint* con = s->constraint.get();
    con->calculateTransforms();
    btScalar a = con->getAngle(0);
    btScalar excess = a > hi ? a - hi : (a < lo ? a - lo : 0);
    if (excess == 0) continue;
    btVector3 axis = con->getAxis(0);
    btScalar rel = (s->own->getAngularVelocity() - s->other->getAngularVelocity()).dot(axis);
    btVector3 torque = axis * -(k * excess + c * rel);
    s->own->applyTorque(torque);
    if (!s->other->isStaticOrKinematicObject()) s->other->applyTorque(-torque);
  }
}

void WorldImpl::SyncOut() {
  ++stepCount;
  const Transform* memo = nullptr;
  Vec3 memoPos, memoScale;
  Quat memoRot;
  for (size_t i = 0; i < dynamics.size(); ++i) {
    BodyRecord* r = dynamics[i];
    Transform* t = r->transform;
    if (r->kinematic) {
      t->hasChanged = false;
      continue;
    }
    const btTransform& bt = r->body->getWorldTransform();
    Quat q = ToQuat(bt.getRotation());
    Vec3 p = ToVec(bt.getOrigin()) - q * r->com;
    Transform* parent = t->parent();
    if (!parent) {
      t->SetLocalPositionAndRotation(p, q);
      r->worldScale = t->localScale();
    } else {
      Vec3 pp, ps;
      Quat pq;
      BodyRecord* pr = r->parentRecord;
      if (pr && pr->wroteStep == stepCount && pr->transform == parent) {
        pp = pr->worldPos;
        pq = pr->worldRot;
        ps = pr->worldScale;
      } else {
        if (parent != memo) {
          memo = parent;
          memoPos = parent->position();
          memoRot = parent->rotation();
          memoScale = parent->lossyScale();
        }
        pp = memoPos;
        pq = memoRot;
        ps = memoScale;
      }
      Quat inv = pq.Inverse();
      Vec3 lp = inv * (p - pp);
      t->SetLocalPositionAndRotation({SafeDiv(lp.x, ps.x), SafeDiv(lp.y, ps.y), SafeDiv(lp.z, ps.z)}, inv * q);
      r->worldScale = Scale(ps, t->localScale());
    }
    r->worldPos = p;
    r->worldRot = q;
    r->wroteStep = stepCount;
    // Ancestors were written first, so nothing else marks this transform again in this pass.
    t->hasChanged = false;
  }
}

// --- contacts ---------------------------------------------------------------------------------------

void WorldImpl::Gather() {
  current.clear();
  currentPoints.clear();
  currentMirror.clear();
  gathered = true;
  int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    int np = m->getNumContacts();
    if (np == 0) continue;
    auto* ra = static_cast<BodyRecord*>(m->getBody0()->getUserPointer());
    auto* rb = static_cast<BodyRecord*>(m->getBody1()->getUserPointer());
    if (!ra || !rb) continue;
    PairRecord* pair = nullptr;
    bool aFirst = true;
    for (int k = 0; k < np; ++k) {
      const btManifoldPoint& pt = m->getContactPoint(k);
      Collider* ca = ra->ColliderAt(pt.m_index0);
      Collider* cb = rb->ColliderAt(pt.m_index1);
      if (!ca || !cb || ca == cb) continue;
      uint64_t ida = Access::Id(*ca), idb = Access::Id(*cb);
      aFirst = ida < idb;
      uint64_t id0 = aFirst ? ida : idb, id1 = aFirst ? idb : ida;
      if (!pair || pair->id0 != id0 || pair->id1 != id1) {
        PairRecord& p = current.emplace_back();
        p.id0 = id0;
        p.id1 = id1;
        p.c0 = Ref<Collider>(aFirst ? ca : cb);
        p.c1 = Ref<Collider>(aFirst ? cb : ca);
        BodyRecord* r0 = aFirst ? ra : rb;
        BodyRecord* r1 = aFirst ? rb : ra;
        p.rb0 = Ref<Rigidbody>(r0->rigidbody);
        p.rb1 = Ref<Rigidbody>(r1->rigidbody);
        Vec3 v0 = r0->rigidbody ? r0->preVelocity : Vec3{};
        Vec3 v1 = r1->rigidbody ? r1->preVelocity : Vec3{};
        p.relVel0 = v1 - v0;
        p.first = static_cast<uint32_t>(currentPoints.size());
        p.count = 0;
        pair = &p;
      }
      // Bullet's normal points from B towards A.
      Vec3 nB = ToVec(pt.m_normalWorldOnB);
      Vec3 mid = (ToVec(pt.getPositionWorldOnA()) + ToVec(pt.getPositionWorldOnB())) * 0.5f;
      float sep = static_cast<float>(pt.getDistance());
      Vec3 n0 = aFirst ? nB : -nB;  // from side 1 towards side 0
      currentPoints.push_back({mid, n0, sep});
      currentMirror.push_back({mid, -n0, sep});
      ++pair->count;
    }
  }
  if (current.size() > 1) {
    std::sort(current.begin(), current.end(),
              [](const PairRecord& a, const PairRecord& b) { return a.id0 != b.id0 ? a.id0 < b.id0 : a.id1 < b.id1; });
    // A pair met in two manifolds keeps the first one's points.
    auto last = std::unique(current.begin(), current.end(),
                            [](const PairRecord& a, const PairRecord& b) { return a.id0 == b.id0 && a.id1 == b.id1; });
    current.erase(last, current.end());
  }
}

namespace {

enum class ContactKind { Begin, Stay, End };

// Whether any component of the object could hear a contact now: most objects a contact touches (the
// arena's pieces, a stickman's limbs) have none, and the Collision need not be made for them.
bool Hears(const GameObject* obj) {
  for (const auto& c : obj->components())
    if (c->hearsContacts() && c->isActiveAndEnabled()) return true;
  return false;
}

void DeliverTo(GameObject* obj, ContactKind kind, const Collision& col) {
  Ref<GameObject> guard(obj);
  // Index loop: a callback may add components.
  for (size_t i = 0; guard && i < obj->components().size(); ++i) {
    Component* c = obj->components()[i].get();
    if (!c->hearsContacts() || !c->isActiveAndEnabled()) continue;
    switch (kind) {
      case ContactKind::Begin: c->OnContactBegin(col); break;
      case ContactKind::Stay: c->OnContactStay(col); break;
      case ContactKind::End: c->OnContactEnd(col); break;
    }
  }
}

void Deliver(const PairRecord& p, int side, ContactKind kind, const std::vector<ContactPoint>& points0,
             const std::vector<ContactPoint>& points1) {
  const Ref<Collider>& self = side == 0 ? p.c0 : p.c1;
  Collider* c = self.get();
  if (!c || !c->isActiveAndEnabled()) return;
  GameObject* obj = c->gameObject();
  // A collider on a child object also reports to the object that carries its body.
  Rigidbody* body = (side == 0 ? p.rb0 : p.rb1).get();
  GameObject* carrier = body && body->gameObject() != obj ? body->gameObject() : nullptr;
  if (!Hears(obj) && !(carrier && carrier->IsAlive() && Hears(carrier))) return;
  Collision col;
  col.collider = self;
  col.rigidbody = side == 0 ? p.rb0 : p.rb1;
  col.otherCollider = side == 0 ? p.c1 : p.c0;
  col.otherRigidbody = side == 0 ? p.rb1 : p.rb0;
  col.relativeVelocity = side == 0 ? p.relVel0 : -p.relVel0;
  if (kind != ContactKind::End && p.count > 0) {
    const std::vector<ContactPoint>& pts = side == 0 ? points0 : points1;
    col.contacts = std::span<const ContactPoint>(pts.data() + p.first, p.count);
  }
  DeliverTo(obj, kind, col);
  // A callback may have destroyed the carrier; its body goes with it, and the Ref then says so.
  if (carrier && col.rigidbody && carrier->IsAlive()) DeliverTo(carrier, kind, col);
}

bool KeyLess(const PairRecord& a, const PairRecord& b) { return a.id0 != b.id0 ? a.id0 < b.id0 : a.id1 < b.id1; }

}  // namespace

void WorldImpl::Dispatch() {
  if (!gathered) return;
  gathered = false;
  size_t i = 0, j = 0;
  while (i < previous.size() || j < current.size()) {
    if (j < current.size() && (i == previous.size() || KeyLess(current[j], previous[i]))) {
      Deliver(current[j], 0, ContactKind::Begin, currentPoints, currentMirror);
      Deliver(current[j], 1, ContactKind::Begin, currentPoints, currentMirror);
      ++j;
    } else if (i < previous.size() && (j == current.size() || KeyLess(previous[i], current[j]))) {
      Deliver(previous[i], 0, ContactKind::End, previousPoints, previousMirror);
      Deliver(previous[i], 1, ContactKind::End, previousPoints, previousMirror);
      ++i;
    } else {
      Deliver(current[j], 0, ContactKind::Stay, currentPoints, currentMirror);
      Deliver(current[j], 1, ContactKind::Stay, currentPoints, currentMirror);
      ++i;
      ++j;
    }
  }
  previous.swap(current);
  previousPoints.swap(currentPoints);
  previousMirror.swap(currentMirror);
  current.clear();
}

}  // namespace physics_detail

// --- public face ------------------------------------------------------------------------------------

using namespace physics_detail;

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<WorldImpl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

Vec3 PhysicsWorld::gravity() const { return ToVec(impl_->world.getGravity()); }
void PhysicsWorld::SetGravity(const Vec3& g) { impl_->world.setGravity(ToBt(g)); }

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
  if (a < 0 || a > 31 || b < 0 || b > 31) return;
  if (GetLayerCollision(a, b) == collide) return;
  WorldImpl& w = *impl_;
  if (collide) {
    w.rows[a] |= LayerBit(b);
    w.rows[b] |= LayerBit(a);
  } else {
    w.rows[a] &= ~LayerBit(b);
    w.rows[b] &= ~LayerBit(a);
  }
  w.RefreshLayers(a, b);
}

bool PhysicsWorld::GetLayerCollision(int a, int b) const {
  if (a < 0 || a > 31 || b < 0 || b > 31) return false;
  return (impl_->rows[a] & LayerBit(b)) != 0;
}

uint32_t PhysicsWorld::LayerCollisionMask(int layer) const {
  return (layer >= 0 && layer < 32) ? impl_->rows[layer] : 0u;
}

int PhysicsWorld::solverIterations() const { return impl_->world.getSolverInfo().m_numIterations; }
void PhysicsWorld::SetSolverIterations(int n) { impl_->world.getSolverInfo().m_numIterations = std::max(1, n); }

namespace {

struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
  RayCallback(const btVector3& from, const btVector3& to, uint32_t mask)
      : ClosestRayResultCallback(from, to), layerMask(mask) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return (static_cast<uint32_t>(proxy->m_collisionFilterGroup) & layerMask) != 0;
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    // Compound children report their index here.
    child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
  }
  uint32_t layerMask;
  int child = -1;
};

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
  OverlapCallback(const btCollisionObject* p, uint32_t mask, std::vector<Collider*>& o)
      : probe(p), layerMask(mask), out(o) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return (static_cast<uint32_t>(proxy->m_collisionFilterGroup) & layerMask) != 0;
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    if (cp.getDistance() > 1e-5f) return 0;  // near, not touching
    bool firstIsProbe = w0->getCollisionObject() == probe;
    const btCollisionObject* hit = firstIsProbe ? w1->getCollisionObject() : w0->getCollisionObject();
    auto* rec = static_cast<BodyRecord*>(hit->getUserPointer());
    if (!rec) return 0;
    Collider* c = rec->ColliderAt(firstIsProbe ? index1 : index0);
    if (c && std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
    return 0;
  }
  const btCollisionObject* probe;
  uint32_t layerMask;
  std::vector<Collider*>& out;
};

struct OverlapAnyCallback : btCollisionWorld::ContactResultCallback {
  OverlapAnyCallback(const btCollisionObject* p, uint32_t mask, const std::function<bool(const Collider&)>& pick)
      : probe(p), layerMask(mask), pick(pick) {}
  // As OverlapCallback, and only objects with a collider the pick accepts (which alone could count).
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (found || (static_cast<uint32_t>(proxy->m_collisionFilterGroup) & layerMask) == 0) return false;
    const auto* rec = static_cast<const BodyRecord*>(
        static_cast<btCollisionObject*>(proxy->m_clientObject)->getUserPointer());
    if (!rec || rec->colliders.empty()) return false;
    if (!rec->compound) return rec->colliders[0] && pick(*rec->colliders[0]);
    return std::any_of(rec->colliders.begin(), rec->colliders.end(), [&](const Collider* c) { return c && pick(*c); });
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    if (found || cp.getDistance() > 1e-5f) return 0;
    bool firstIsProbe = w0->getCollisionObject() == probe;
    const btCollisionObject* hit = firstIsProbe ? w1->getCollisionObject() : w0->getCollisionObject();
    auto* rec = static_cast<BodyRecord*>(hit->getUserPointer());
    if (!rec) return 0;
    Collider* c = rec->ColliderAt(firstIsProbe ? index1 : index0);
    found = c && pick(*c);
    return 0;
  }
  const btCollisionObject* probe;
  uint32_t layerMask;
  const std::function<bool(const Collider&)>& pick;
  bool found = false;
};

}  // namespace

namespace physics_detail {

namespace {

// Where a leaf comes in Bullet's walk of its broadphase tree: the walk takes a node's second child
// before its first, so the path from the root (0 a second child, 1 a first), read as a binary number
// from the top bit, orders the leaves as the walk meets them. False for a path too long to fit.
bool WalkPath(const btDbvtNode* leaf, uint64_t& path) {
  int depth = 0;
  for (const btDbvtNode* n = leaf; n->parent; n = n->parent) ++depth;
  if (depth > 64) return false;
  path = 0;
  int level = depth;
  for (const btDbvtNode* n = leaf; n->parent; n = n->parent) {
    --level;
    if (n->parent->childs[0] == n) path |= uint64_t{1} << (63 - level);
  }
  return true;
}

}  // namespace

// The proxies whose filter group meets the mask (as RayCallback::needsCollision asks), kept while
// no proxy is made or destroyed.
const std::vector<btDbvtProxy*>& WorldImpl::RayProxies(uint32_t mask) {
  RayFilter* pick = &rayFilters[0];
  for (RayFilter& f : rayFilters) {
    if (f.mask == mask) {
      pick = &f;
      break;
    }
    if (f.used < pick->used) pick = &f;
  }
  pick->used = ++rayFilterUses;
  if (pick->mask != mask || pick->changes != broadphase.changes) {
    pick->mask = mask;
    pick->changes = broadphase.changes;
    pick->proxies.clear();
    const btCollisionObjectArray& objects = world.getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
      auto* proxy = static_cast<btDbvtProxy*>(objects[i]->getBroadphaseHandle());
      if (proxy && (static_cast<uint32_t>(proxy->m_collisionFilterGroup) & mask) != 0) pick->proxies.push_back(proxy);
    }
  }
  return pick->proxies;
}

// The same narrow tests in the same order as btCollisionWorld::rayTest, found without walking the
// trees. Bullet walks both broadphase trees (the moving proxies' first) and tests each leaf whose box
// the ray crosses, if the callback's filter lets it through. A parent's box holds its children's and
// the box test is monotone in the box, so those are exactly the leaves whose own box the ray crosses.
// Taken from the proxies the filter lets through and put in the walk's order (which breaks ties
// between equal hits), they get the same tests with the same arguments. Most of a scene's bodies are
// often on layers a ray leaves out (a character's limbs for a look at the ground), and the walk
// cannot leave them out.
void WorldImpl::RayTest(const btVector3& from, const btVector3& to, uint32_t mask,
                        btCollisionWorld::RayResultCallback& cb) {
  if (!ownRayTest) {
    world.rayTest(from, to, cb);
    return;
  }
  // The ray as btSingleRayCallback sets it up.
  btTransform fromTrans, toTrans;
  fromTrans.setIdentity();
  fromTrans.setOrigin(from);
  toTrans.setIdentity();
  toTrans.setOrigin(to);
  btVector3 dir = to - from;
  dir.normalize();
  btVector3 inverse;
  unsigned int signs[3];
  for (int i = 0; i < 3; ++i) {
    inverse[i] = dir[i] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / dir[i];
    signs[i] = inverse[i] < 0.0;
  }
  const btScalar lambdaMax = dir.dot(to - from);
  const btVector3 noExtent(0, 0, 0);

  // A box clear of the segment's own box by more than any rounding of the box test cannot pass it
  // (its entry lies past the end, or its exit before the start): such boxes, most of them, are
  // turned away with a few comparisons.
  const btScalar slack = btScalar(1e-3) + btScalar(1e-4) * lambdaMax;
  btVector3 near = from, far = from;
  near.setMin(to);
  far.setMax(to);
  near -= btVector3(slack, slack, slack);
  far += btVector3(slack, slack, slack);

  rayLeaves.clear();
  for (btDbvtProxy* proxy : RayProxies(mask)) {
    const btDbvtNode* leaf = proxy->leaf;
    const btVector3& lo = leaf->volume.Mins();
    const btVector3& hi = leaf->volume.Maxs();
    if (lo.x() > far.x() || lo.y() > far.y() || lo.z() > far.z() || hi.x() < near.x() || hi.y() < near.y() ||
        hi.z() < near.z())
      continue;
    const btVector3 bounds[2] = {leaf->volume.Mins() - noExtent, leaf->volume.Maxs() - noExtent};
    btScalar tmin = 1.f;
    if (!btRayAabb2(from, inverse, signs, bounds, tmin, 0.f, lambdaMax)) continue;
    RayLeaf& r = rayLeaves.emplace_back();
    r.fixed = proxy->stage == btDbvtBroadphase::STAGECOUNT;
    r.object = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (!WalkPath(leaf, r.path)) {
      world.rayTest(from, to, cb);  // a tree that deep: Bullet's own walk
      return;
    }
  }
  // Few leaves: an insertion sort.
  for (size_t i = 1; i < rayLeaves.size(); ++i)
    for (size_t j = i; j > 0; --j) {
      const RayLeaf& a = rayLeaves[j - 1];
      const RayLeaf& b = rayLeaves[j];
      if (a.fixed < b.fixed || (a.fixed == b.fixed && a.path < b.path)) break;
      std::swap(rayLeaves[j - 1], rayLeaves[j]);
    }
  for (const RayLeaf& r : rayLeaves) {
    if (cb.m_closestHitFraction == btScalar(0.f)) break;  // as Bullet: nothing can come closer
    btCollisionWorld::rayTestSingle(fromTrans, toTrans, r.object, r.object->getCollisionShape(),
                                    r.object->getWorldTransform(), cb);
  }
}

}  // namespace physics_detail

std::optional<RaycastHit> PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                uint32_t layerMask) const {
  Vec3 dir = direction.Normalized();
  if (dir.SqrLength() == 0 || !(maxDistance > 0)) return std::nullopt;
  float dist = std::min(maxDistance, 1e5f);  // Bullet wants a finite end point
  btVector3 from = ToBt(origin), to = ToBt(origin + dir * dist);
  RayCallback cb(from, to, layerMask);
  impl_->RayTest(from, to, layerMask, cb);
  if (!cb.hasHit()) return std::nullopt;
  auto* rec = static_cast<BodyRecord*>(cb.m_collisionObject->getUserPointer());
  if (!rec) return std::nullopt;
  Collider* c = rec->ColliderAt(cb.child);
  if (!c) return std::nullopt;
  RaycastHit hit;
  hit.collider = Ref<Collider>(c);
  hit.rigidbody = Ref<Rigidbody>(rec->rigidbody);
  hit.gameObject = Ref<GameObject>(c->gameObject());
  hit.point = ToVec(cb.m_hitPointWorld);
  hit.normal = ToVec(cb.m_hitNormalWorld).Normalized();
  hit.distance = static_cast<float>(cb.m_closestHitFraction) * dist;
  return hit;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vec3& centre, float radius, uint32_t layerMask) const {
  std::vector<Collider*> out;
  if (!(radius > 0)) return out;
  btSphereShape sphere(radius);
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(centre)));
  OverlapCallback cb(&probe, layerMask, out);
  impl_->world.contactTest(&probe, cb);
  return out;
}

bool PhysicsWorld::OverlapSphereAny(const Vec3& centre, float radius, const std::function<bool(const Collider&)>& pick,
                                    uint32_t layerMask) const {
  if (!(radius > 0)) return false;
  btSphereShape sphere(radius);
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(centre)));
  OverlapAnyCallback cb(&probe, layerMask, pick);
  impl_->world.contactTest(&probe, cb);
  return cb.found;
}

void PhysicsWorld::IgnoreCollision(Collider* a, Collider* b, bool ignore) {
  if (!a || !b) return;
  BodyRecord* ra = Access::Record(*a);
  BodyRecord* rb = Access::Record(*b);
  if (!ra || !rb || ra == rb) return;
  btRigidBody* ba = ra->body.get();
  btRigidBody* bb = rb->body.get();
  bool ignoredNow = !ba->checkCollideWith(bb);
  if (ignore == ignoredNow) return;
  ba->setIgnoreCollisionCheck(bb, ignore);
  bb->setIgnoreCollisionCheck(ba, ignore);
  // Bullet keeps raw pointers in both: each record lets go of the other when it dies.
  auto& la = ra->ignoring;
  auto& lb = rb->ignoring;
  la.erase(std::remove(la.begin(), la.end(), rb), la.end());
  lb.erase(std::remove(lb.begin(), lb.end(), ra), lb.end());
  if (ignore) {
    la.push_back(rb);
    lb.push_back(ra);
    impl_->DropPair(ba, bb);
  }
}

void WorldImpl::LimitSpeeds() {
  for (BodyRecord* r : dynamics) {
    const btScalar max = r->maxLinearVelocity;
    if (max <= 0 || r->kinematic) continue;
    if (r->blastSteps > 0) {
      --r->blastSteps;
      continue;
    }
    btRigidBody* b = r->body.get();
    const btVector3& v = b->getLinearVelocity();
    const btScalar l2 = v.length2();
    if (l2 > max * max) b->setLinearVelocity(v * (max / btSqrt(l2)));
  }
}

void PhysicsWorld::Step(float dt) {
  WorldImpl& w = *impl_;
  if (!(dt > 0)) return;
  w.SyncIn();
  if (!w.waitingJoints.empty()) w.ConnectWaitingJoints();
  if (!w.springJoints.empty()) w.ApplyJointSprings();
  w.world.stepSimulation(dt, 1, dt);
  w.LimitSpeeds();
  w.SyncOut();
  w.Gather();
}

void PhysicsWorld::DispatchContacts() { impl_->Dispatch(); }

void PhysicsWorld::SetSkipIdleSweeps(bool skip) { impl_->world.skipIdle = skip; }
int64_t PhysicsWorld::sweepsSkipped() const { return impl_->world.skipped; }
void PhysicsWorld::SetSkipRayWalk(bool skip) { impl_->ownRayTest = skip; }

int PhysicsWorld::bodyCount() const { return static_cast<int>(impl_->dynamics.size()); }
int PhysicsWorld::staticCount() const { return static_cast<int>(impl_->statics.size()); }
int PhysicsWorld::jointCount() const { return impl_->connectedJoints; }
int PhysicsWorld::contactPairCount() const {
  return static_cast<int>(impl_->gathered ? impl_->current.size() : impl_->previous.size());
}

}  // namespace engine
