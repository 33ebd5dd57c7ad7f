// Bullet bodies and shapes for rigid bodies and static colliders.
#include <algorithm>
#include <cmath>

#include "engine/app/engine.h"
#include "engine/physics/physics_internal.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace engine::physics_detail {

namespace {

// One shared placeholder, so a body has a valid shape pointer even before its real shape is built
// or while it is replaced.
btEmptyShape& EmptyShape() {
  static btEmptyShape shape;
  return shape;
}

std::unique_ptr<btCollisionShape> MakeShape(const ShapeDesc& d) {
  switch (d.kind) {
    case ShapeDesc::Kind::Box: {
      auto box = std::make_unique<btBoxShape>(ToBt(d.halfExtents));
      // Bullet keeps the margin inside the box; a box thinner than the margin needs a smaller one.
      float thinnest = std::min({d.halfExtents.x, d.halfExtents.y, d.halfExtents.z});
      if (thinnest < box->getMargin()) box->setMargin(thinnest * 0.5f);
      return box;
    }
    case ShapeDesc::Kind::Sphere: return std::make_unique<btSphereShape>(d.radius);
    // Here height is the distance between the centres of the two end caps, not the full length;
    // Volume counts it the same way.
    case ShapeDesc::Kind::Capsule:
      if (d.axis == 0) return std::make_unique<btCapsuleShapeX>(d.radius, d.height);
      if (d.axis == 2) return std::make_unique<btCapsuleShapeZ>(d.radius, d.height);
      return std::make_unique<btCapsuleShape>(d.radius, d.height);
  }
  return std::make_unique<btSphereShape>(d.radius);
}

}  // namespace

// Serves as the weight of each part in BuildShape. A capsule of radius 0.5 and height 1 gives
// 0.785 for the cylinder plus 0.524 for the caps, about 1.309.
float ShapeDesc::Volume() const {
  switch (kind) {
    case Kind::Box: return 8 * halfExtents.x * halfExtents.y * halfExtents.z;
    case Kind::Sphere: return 4.0f / 3.0f * kPi * radius * radius * radius;
    case Kind::Capsule: return kPi * radius * radius * height + 4.0f / 3.0f * kPi * radius * radius * radius;
  }
  return 0;
}

float ShapeDesc::SmallestExtent() const {
  if (kind == Kind::Box) return std::min({halfExtents.x, halfExtents.y, halfExtents.z});
  return radius;
}

// Falls back to the current engine when the object or its scene has none; null when there is no
// engine at all.
PhysicsWorld* WorldOf(const Component& c) {
  GameObject* o = c.gameObject();
  Engine* e = o ? o->scene().engine() : nullptr;
  if (!e) e = Engine::Current();
  return e ? &e->physics() : nullptr;
}

std::unique_ptr<BodyRecord> NewRecord(Transform* t, Rigidbody* rb) {
  auto r = std::make_unique<BodyRecord>();
  r->transform = t;
  r->rigidbody = rb;
  // Zero mass and inertia make a Bullet body static; the 1s make it dynamic. The shape stays empty
  // until BuildShape runs.
  btVector3 inertia = rb ? btVector3(1, 1, 1) : btVector3(0, 0, 0);
  btRigidBody::btRigidBodyConstructionInfo info(rb ? 1 : 0, nullptr, &EmptyShape(), inertia);
  r->body = std::make_unique<btRigidBody>(info);
  r->body->setUserPointer(r.get());
  // Forces must act at once: bodies never sleep. (Static pieces sleep, as Bullet wants them to.)
  if (rb) r->body->forceActivationState(DISABLE_DEACTIVATION);
  return r;
}

void PlaceAtTransform(BodyRecord& r) {
  Vec3 p = r.transform->position();
  Quat q = r.transform->rotation();
  // Bullet's origin is the centre of mass, so com is turned into world axes and added. With com
  // (0, 1, 0) and a 90 degree turn about z, the body sits at p + (-1, 0, 0).
  btTransform bt(ToBt(q), ToBt(p + q * r.com));
  r.body->setWorldTransform(bt);
  // Set together with the world transform so that neither the interpolation pose nor the target
  // still holds the old place.
  r.body->setInterpolationWorldTransform(bt);
  r.motion.target = bt;
}

void BuildShape(WorldImpl& w, BodyRecord& r) {
  Transform* t = r.transform;
  Vec3 scale = t->lossyScale();
  bool wasIn = r.inWorld;
  // Bullet caches bounds and contact pairs for the shape it was given, so the body leaves the
  // world for the swap and is added again at the end.
  if (wasIn) w.world.removeRigidBody(r.body.get());
  // The body must let go of the old shape before it is freed, and the compound goes before the
  // children it points to.
  r.body->setCollisionShape(&EmptyShape());
  r.shape.reset();
  r.children.clear();
  r.compound = false;

  Vec3 com;
  Vec3 unitInertia{0.1f, 0.1f, 0.1f};  // a 0.5 m ball's, for a body with no colliders
  float minExtent = 0;
  size_t n = r.colliders.size();
  if (n == 1 && &r.colliders[0]->transform() == t) {
    // The common case: one shape, used directly, the body's origin at its centre.
    Collider* c = r.colliders[0];
    ShapeDesc d;
    Access::Describe(*c, scale, d);
    r.shape = MakeShape(d);
    com = Scale(scale, c->center());
    btVector3 in;
    // Worked out for mass 1; inertia grows in proportion to mass.
    r.shape->calculateLocalInertia(1, in);
    unitInertia = ToVec(in);
    minExtent = d.SmallestExtent();
  } else if (n > 0) {
    struct Part {
      ShapeDesc d;
      Vec3 p;
      Quat q;
      float v;
    };
    std::vector<Part> parts(n);
    Vec3 objPos = t->position();
    Quat objRot = t->rotation();
    Quat inv = objRot.Inverse();
    float total = 0;
    for (size_t i = 0; i < n; ++i) {
      Collider* c = r.colliders[i];
      Transform& ct = c->transform();
      Part& part = parts[i];
      if (&ct == t) {
        Access::Describe(*c, scale, part.d);
        part.p = Scale(scale, c->center());
      } else {
        // A collider on a child object: its place relative to the body's object.
        Vec3 cs = ct.lossyScale();
        Quat cq = ct.rotation();
        Access::Describe(*c, cs, part.d);
        part.q = (inv * cq).Normalized();
        // The collider's centre in world space, brought back into the object's axes. With the
        // object at (10, 0, 0), the child at (12, 0, 0), no rotation, unit scale and center (0, 1,
        // 0), this gives (2, 1, 0).
        part.p = inv * (ct.position() + cq * Scale(cs, c->center()) - objPos);
      }
      part.v = part.d.Volume();
      total += part.v;
      com += part.p * part.v;
    }
    if (total > 0) {
      // Average weighted by volume: volumes 1 and 3 at x = 0 and x = 4 put the centre at 12 / 4 =
      // 3.
      com = com / total;
    } else {
      // With no volume at all, a plain average avoids dividing by zero.
      com = {};
      for (auto& part : parts) com += part.p / static_cast<float>(n);
    }
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(n));
    btMatrix3x3 inertia(0, 0, 0, 0, 0, 0, 0, 0, 0);
    for (size_t i = 0; i < n; ++i) {
      Part& part = parts[i];
      auto shape = MakeShape(part.d);
      // Shares add up to a mass of 1: 0.25 and 0.75 for volumes 1 and 3.
      float m = total > 0 ? part.v / total : 1.0f / static_cast<float>(n);
      btVector3 li;
      shape->calculateLocalInertia(m, li);
      btMatrix3x3 rot(ToBt(part.q));
      // Turns the part's own diagonal inertia into the object's axes.
      btMatrix3x3 ii = rot.scaled(li) * rot.transpose();
      // Parallel axes: m (|d|^2 E - d d^T).
      btVector3 d = ToBt(part.p - com);
      btScalar d2 = d.length2();
      // For shares 0.25 at x = -3 and 0.75 at x = 1 from the centre, this adds 2.25 + 0.75 = 3
      // about y and z, and nothing about x.
      for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) ii[a][b] += m * ((a == b ? d2 : 0) - d[a] * d[b]);
      inertia = btMatrix3x3(inertia[0] + ii[0], inertia[1] + ii[1], inertia[2] + ii[2]);
      // Children are placed relative to com, the body's origin. The compound only points to them;
      // r.children owns them.
      compound->addChildShape(btTransform(ToBt(part.q), d), shape.get());
      r.children.push_back(std::move(shape));
      float e = part.d.SmallestExtent();
      minExtent = i == 0 ? e : std::min(minExtent, e);
    }
    // Only the diagonal is kept: a Bullet body takes its inertia as one value per local axis.
    unitInertia = {static_cast<float>(inertia[0][0]), static_cast<float>(inertia[1][1]),
                   static_cast<float>(inertia[2][2])};
    r.shape = std::move(compound);
    r.compound = true;
  }
  // Each index matches the child's position in the compound, as both follow the order of
  // r.colliders.
  for (size_t i = 0; i < n; ++i) Access::SetIndex(*r.colliders[i], static_cast<int>(i));

  r.com = com;
  r.builtScale = scale;
  r.unitInertia = unitInertia;
  r.minExtent = minExtent;
  r.body->setCollisionShape(r.shape ? r.shape.get() : &EmptyShape());
  r.motionDisc = static_cast<float>(r.body->getCollisionShape()->getAngularMotionDisc());
  if (n > 0) {
    // Bullet has one friction and one restitution per body here, so the first collider's values
    // stand for all of them.
    r.body->setFriction(r.colliders[0]->friction());
    r.body->setRestitution(r.colliders[0]->restitution());
  }
  // Needs the new com, and comes before the body is added so that its bounds are taken at the
  // right place.
  PlaceAtTransform(r);
  r.shapeDirty = false;
  if (wasIn) w.world.addRigidBody(r.body.get(), w.GroupOf(r), w.MaskOf(r));
}

}  // namespace engine::physics_detail
