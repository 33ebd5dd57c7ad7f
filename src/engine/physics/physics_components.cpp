// Template loaders for the physics components. Every field may be left out. A value outside its range
// is refused (reported, the default kept) unless marked "clamped" (brought into range, with a warning).
// The ranges keep Bullet away from what it cannot integrate: zero or huge masses and sizes, forces that
// fling a body past any sensible speed, damping and bounce that add energy, NaN or infinite numbers.
//
//   Rigidbody          mass (above 0, at most 10000), drag and angularDrag (clamped to 0..1: Bullet's
//                      damping stops at 1), maxAngularVelocity (0..10000), maxLinearVelocity
//                      (0..10000, 0: none), useGravity, isKinematic,
//                      detectCollisions, collisionDetection ("discrete" | "continuous"),
//                      freezePosition [x,y,z] and freezeRotation [x,y,z] (non-zero freezes that axis),
//                      velocity, angularVelocity (each axis -1000..1000), enabled
//   BoxCollider        center (each axis -1000..1000), size (each 0..1000), friction (0..10),
//                      restitution or bounciness (clamped to 0..1: above 1 a bounce adds energy), enabled
//   SphereCollider     center, radius (0..1000), ...
//   CapsuleCollider    center, radius, height (each 0..1000), direction (0 | 1 | 2 or "x" | "y" | "z"), ...
//   ConfigurableJoint  connectedBody (path from the template root), anchor (-1000..1000),
//                      linearMotion and angularMotion (three of "locked" | "limited" | "free"),
//                      linearLimit (0..1000), angularLowLimit, angularHighLimit, twistFreeLow,
//                      twistFreeHigh (radians, -2 pi..2 pi), stopErp (0..1),
//                      twistLimitSpring {"spring", "damper"} (0..1e6), enableCollision, enabled
//   ConstantForce      force, relativeForce, torque, relativeTorque (each axis -1e5..1e5), enabled
#include "engine/physics/physics_components.h"

#include <string>

#include "engine/physics/collider.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/constant_force.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/template.h"

namespace engine {

namespace {

using nlohmann::json;

constexpr float kMaxMass = 1e4f;
constexpr float kMaxDistance = 1e3f;  // sizes, offsets and speeds, in metres (per second)
constexpr float kMaxForce = 1e5f;
constexpr float kTurn = 6.2831853f;

uint32_t FreezeBits(const FieldReader& r, const char* key, uint32_t x, uint32_t y, uint32_t z) {
  Vec3 v = r.Triple(key, Vec3{});
  return (v.x != 0 ? x : 0) | (v.y != 0 ? y : 0) | (v.z != 0 ? z : 0);
}

void ReadColliderCommon(Collider& c, const FieldReader& r) {
  c.SetCenter(r.Triple("center", c.center(), -kMaxDistance, kMaxDistance));
  c.SetFriction(r.Within("friction", c.friction(), 0, 10));
  float bounce = r.Clamped("bounciness", c.restitution(), 0, 1);
  c.SetRestitution(r.Clamped("restitution", bounce, 0, 1));
  r.Enabled(c);
}

// Three motions, or keeps `m` and reports.
void ReadMotions(const FieldReader& r, const char* key, JointMotion m[3]) {
  const json* v = r.Get(key);
  if (!v) return;
  JointMotion got[3];
  bool ok = v->is_array() && v->size() == 3;
  for (size_t i = 0; ok && i < 3; ++i) {
    const json& e = (*v)[i];
    const std::string s = e.is_string() ? e.get<std::string>() : "";
    ok = s == "locked" || s == "limited" || s == "free";
    got[i] = s == "locked" ? JointMotion::Locked : s == "limited" ? JointMotion::Limited : JointMotion::Free;
  }
  if (!ok) {
    r.Error(key, "needs three of \"locked\", \"limited\", \"free\"");
    return;
  }
  for (int i = 0; i < 3; ++i) m[i] = got[i];
}

void LoadRigidbody(GameObject& obj, const json& d, BuildContext& ctx) {
  FieldReader r(obj, "Rigidbody", d, ctx);
  auto* rb = obj.AddComponent<Rigidbody>();
  if (r.Get("mass")) rb->SetMass(r.Above("mass", rb->mass(), 0, kMaxMass));
  rb->SetDrag(r.Clamped("drag", rb->drag(), 0, 1));
  rb->SetAngularDrag(r.Clamped("angularDrag", rb->angularDrag(), 0, 1));
  rb->SetMaxAngularVelocity(r.Within("maxAngularVelocity", rb->maxAngularVelocity(), 0, 1e4f));
  rb->SetMaxLinearVelocity(r.Within("maxLinearVelocity", rb->maxLinearVelocity(), 0, 1e4f));
  rb->SetUseGravity(r.Bool("useGravity", rb->useGravity()));
  rb->SetIsKinematic(r.Bool("isKinematic", rb->isKinematic()));
  rb->SetDetectCollisions(r.Bool("detectCollisions", rb->detectCollisions()));
  rb->SetCollisionDetectionMode(r.Choice<CollisionDetectionMode>(
      "collisionDetection", rb->collisionDetectionMode(),
      {{"discrete", CollisionDetectionMode::Discrete}, {"continuous", CollisionDetectionMode::Continuous}}));
  using namespace RigidbodyConstraints;
  rb->SetConstraints(FreezeBits(r, "freezePosition", FreezePositionX, FreezePositionY, FreezePositionZ) |
                     FreezeBits(r, "freezeRotation", FreezeRotationX, FreezeRotationY, FreezeRotationZ));
  if (r.Get("velocity")) rb->SetVelocity(r.Triple("velocity", rb->velocity(), -kMaxDistance, kMaxDistance));
  if (r.Get("angularVelocity"))
    rb->SetAngularVelocity(r.Triple("angularVelocity", rb->angularVelocity(), -kMaxDistance, kMaxDistance));
  r.Enabled(*rb);
}

void LoadJoint(GameObject& obj, const json& d, BuildContext& ctx) {
  FieldReader r(obj, "ConfigurableJoint", d, ctx);
  auto* j = obj.AddComponent<ConfigurableJoint>();
  j->SetAnchor(r.Triple("anchor", j->anchor(), -kMaxDistance, kMaxDistance));
  JointMotion lin[3] = {j->linearMotion(0), j->linearMotion(1), j->linearMotion(2)};
  JointMotion ang[3] = {j->angularMotion(0), j->angularMotion(1), j->angularMotion(2)};
  ReadMotions(r, "linearMotion", lin);
  ReadMotions(r, "angularMotion", ang);
  j->SetLinearMotion(lin[0], lin[1], lin[2]);
  j->SetAngularMotion(ang[0], ang[1], ang[2]);
  j->SetLinearLimit(r.Within("linearLimit", j->linearLimit(), 0, kMaxDistance));
  j->SetAngularLimits(r.Triple("angularLowLimit", j->angularLowLimit(), -kTurn, kTurn),
                      r.Triple("angularHighLimit", j->angularHighLimit(), -kTurn, kTurn));
  j->SetStopErp(r.Within("stopErp", j->stopErp(), 0, 1));
  if (const json* s = r.Get("twistLimitSpring")) {
    if (s->is_object()) {
      FieldReader sr = r.Over(*s, "twistLimitSpring");
      j->SetTwistLimitSpring(sr.Within("spring", 0, 0, 1e6f), sr.Within("damper", 0, 0, 1e6f));
    } else {
      r.Error("twistLimitSpring", "needs {\"spring\", \"damper\"}");
    }
  }
  j->SetTwistFreeRange(r.Within("twistFreeLow", j->twistFreeLow(), -kTurn, kTurn),
                       r.Within("twistFreeHigh", j->twistFreeHigh(), -kTurn, kTurn));
  j->SetEnableCollision(r.Bool("enableCollision", j->enableCollision()));
  r.Link<Rigidbody>("connectedBody", j, [j](Rigidbody* rb) { j->SetConnectedBody(rb); });
  r.Enabled(*j);
}

void LoadCapsule(GameObject& obj, const json& d, BuildContext& ctx) {
  FieldReader r(obj, "CapsuleCollider", d, ctx);
  auto* c = obj.AddComponent<CapsuleCollider>();
  c->SetRadius(r.Within("radius", c->radius(), 0, kMaxDistance));
  c->SetHeight(r.Within("height", c->height(), 0, kMaxDistance));
  if (const json* v = r.Get("direction")) {
    const std::string s = v->is_string() ? v->get<std::string>() : "";
    int axis = v->is_number_integer() ? v->get<int>() : s == "x" ? 0 : s == "y" ? 1 : s == "z" ? 2 : -1;
    if (axis < 0 || axis > 2)
      r.Error("direction", "must be 0, 1, 2 or \"x\", \"y\", \"z\"");
    else
      c->SetDirection(axis);
  }
  ReadColliderCommon(*c, r);
}

}  // namespace

void RegisterPhysicsComponents() {
  ComponentRegistry::Register("Rigidbody", LoadRigidbody);
  ComponentRegistry::Register("BoxCollider", [](GameObject& obj, const json& d, BuildContext& ctx) {
    FieldReader r(obj, "BoxCollider", d, ctx);
    auto* c = obj.AddComponent<BoxCollider>();
    c->SetSize(r.Triple("size", c->size(), 0, kMaxDistance));
    ReadColliderCommon(*c, r);
  });
  ComponentRegistry::Register("SphereCollider", [](GameObject& obj, const json& d, BuildContext& ctx) {
    FieldReader r(obj, "SphereCollider", d, ctx);
    auto* c = obj.AddComponent<SphereCollider>();
    c->SetRadius(r.Within("radius", c->radius(), 0, kMaxDistance));
    ReadColliderCommon(*c, r);
  });
  ComponentRegistry::Register("CapsuleCollider", LoadCapsule);
  ComponentRegistry::Register("ConfigurableJoint", LoadJoint);
  ComponentRegistry::Register("ConstantForce", [](GameObject& obj, const json& d, BuildContext& ctx) {
    FieldReader r(obj, "ConstantForce", d, ctx);
    auto* f = obj.AddComponent<ConstantForce>();
    f->force = r.Triple("force", {}, -kMaxForce, kMaxForce);
    f->relativeForce = r.Triple("relativeForce", {}, -kMaxForce, kMaxForce);
    f->torque = r.Triple("torque", {}, -kMaxForce, kMaxForce);
    f->relativeTorque = r.Triple("relativeTorque", {}, -kMaxForce, kMaxForce);
    r.Enabled(*f);
  });
}

}  // namespace engine
