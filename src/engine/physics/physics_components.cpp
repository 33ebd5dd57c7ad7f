// Template loaders for the physics components. Every field may be left out; bad values are reported
// through the build context and replaced by the default.
//
//   Rigidbody          mass, drag, angularDrag, useGravity, isKinematic, detectCollisions,
//                      maxAngularVelocity, collisionDetection ("discrete" | "continuous"),
//                      freezePosition [x,y,z] and freezeRotation [x,y,z] (non-zero freezes that axis),
//                      velocity, angularVelocity, enabled
//   BoxCollider        center, size, friction, restitution (or bounciness), enabled
//   SphereCollider     center, radius, ...
//   CapsuleCollider    center, radius, height, direction (0 | 1 | 2 or "x" | "y" | "z"), ...
//   ConfigurableJoint  connectedBody (path from the template root), anchor,
//                      linearMotion and angularMotion (three of "locked" | "limited" | "free"),
//                      linearLimit, angularLowLimit, angularHighLimit (radians), stopErp,
//                      twistLimitSpring {"spring", "damper"}, twistFreeLow, twistFreeHigh,
//                      enableCollision, enabled
//   ConstantForce      force, relativeForce, torque, relativeTorque, enabled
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

// A number that must be at least `min`; anything else is reported and the default kept.
float Number(const FieldReader& r, const char* key, float def, float min) {
  const json* v = r.Get(key);
  if (!v) return def;
  if (!v->is_number()) {
    r.Error(key, "is not a number");
    return def;
  }
  float f = v->get<float>();
  if (!(f >= min)) {
    r.Error(key, "is out of range");
    return def;
  }
  return f;
}

Vec3 NonNegative(const FieldReader& r, const json& d, const char* key, const Vec3& def) {
  if (!d.contains(key)) return def;
  Vec3 v = tj::Vector(d, key, Vec3(-1, -1, -1));
  if (v.x < 0 || v.y < 0 || v.z < 0) {
    r.Error(key, "needs three numbers >= 0");
    return def;
  }
  return v;
}

uint32_t FreezeBits(const json& d, const char* key, uint32_t x, uint32_t y, uint32_t z) {
  Vec3 v = tj::Vector(d, key, Vec3{});
  return (v.x != 0 ? x : 0) | (v.y != 0 ? y : 0) | (v.z != 0 ? z : 0);
}

void ReadEnabled(Component& c, const json& d) {
  if (!tj::Bool(d, "enabled", true)) c.SetEnabled(false);
}

void ReadColliderCommon(Collider& c, const FieldReader& r, const json& d) {
  c.SetCenter(tj::Vector(d, "center", c.center()));
  c.SetFriction(Number(r, "friction", c.friction(), 0));
  float bounce = Number(r, "bounciness", c.restitution(), 0);
  c.SetRestitution(Number(r, "restitution", bounce, 0));
  ReadEnabled(c, d);
}

bool ParseMotion(const json& v, JointMotion& out) {
  if (!v.is_string()) return false;
  const std::string s = v.get<std::string>();
  if (s == "locked") out = JointMotion::Locked;
  else if (s == "limited") out = JointMotion::Limited;
  else if (s == "free") out = JointMotion::Free;
  else return false;
  return true;
}

// Three motions, or keeps `m` and reports.
void ReadMotions(const FieldReader& r, const json& d, const char* key, JointMotion m[3]) {
  auto it = d.find(key);
  if (it == d.end()) return;
  JointMotion got[3];
  bool ok = it->is_array() && it->size() == 3;
  for (size_t i = 0; ok && i < 3; ++i) ok = ParseMotion((*it)[i], got[i]);
  if (!ok) {
    r.Error(key, "needs three of \"locked\", \"limited\", \"free\"");
    return;
  }
  for (int i = 0; i < 3; ++i) m[i] = got[i];
}

void LoadRigidbody(GameObject& obj, const json& d, BuildContext& ctx) {
  FieldReader r(obj, "Rigidbody", d, ctx);
  auto* rb = obj.AddComponent<Rigidbody>();
  auto it = d.find("mass");
  if (it != d.end()) {
    if (it->is_number() && it->get<float>() > 0)
      rb->SetMass(it->get<float>());
    else
      r.Error("mass", "must be a number above 0");
  }
  rb->SetDrag(Number(r, "drag", rb->drag(), 0));
  rb->SetAngularDrag(Number(r, "angularDrag", rb->angularDrag(), 0));
  rb->SetMaxAngularVelocity(Number(r, "maxAngularVelocity", rb->maxAngularVelocity(), 0));
  rb->SetUseGravity(tj::Bool(d, "useGravity", rb->useGravity()));
  rb->SetIsKinematic(tj::Bool(d, "isKinematic", rb->isKinematic()));
  rb->SetDetectCollisions(tj::Bool(d, "detectCollisions", rb->detectCollisions()));
  if (d.contains("collisionDetection")) {
    std::string mode = tj::String(d, "collisionDetection");
    if (mode == "continuous")
      rb->SetCollisionDetectionMode(CollisionDetectionMode::Continuous);
    else if (mode == "discrete")
      rb->SetCollisionDetectionMode(CollisionDetectionMode::Discrete);
    else
      r.Error("collisionDetection", "must be \"discrete\" or \"continuous\"");
  }
  using namespace RigidbodyConstraints;
  rb->SetConstraints(FreezeBits(d, "freezePosition", FreezePositionX, FreezePositionY, FreezePositionZ) |
                     FreezeBits(d, "freezeRotation", FreezeRotationX, FreezeRotationY, FreezeRotationZ));
  if (d.contains("velocity")) rb->SetVelocity(tj::Vector(d, "velocity", {}));
  if (d.contains("angularVelocity")) rb->SetAngularVelocity(tj::Vector(d, "angularVelocity", {}));
  ReadEnabled(*rb, d);
}

void LoadJoint(GameObject& obj, const json& d, BuildContext& ctx) {
  FieldReader r(obj, "ConfigurableJoint", d, ctx);
  auto* j = obj.AddComponent<ConfigurableJoint>();
  j->SetAnchor(tj::Vector(d, "anchor", j->anchor()));
  JointMotion lin[3] = {j->linearMotion(0), j->linearMotion(1), j->linearMotion(2)};
  JointMotion ang[3] = {j->angularMotion(0), j->angularMotion(1), j->angularMotion(2)};
  ReadMotions(r, d, "linearMotion", lin);
  ReadMotions(r, d, "angularMotion", ang);
  j->SetLinearMotion(lin[0], lin[1], lin[2]);
  j->SetAngularMotion(ang[0], ang[1], ang[2]);
  j->SetLinearLimit(Number(r, "linearLimit", j->linearLimit(), 0));
  j->SetAngularLimits(tj::Vector(d, "angularLowLimit", j->angularLowLimit()),
                      tj::Vector(d, "angularHighLimit", j->angularHighLimit()));
  float erp = Number(r, "stopErp", j->stopErp(), 0);
  if (erp > 1) {
    r.Error("stopErp", "is above 1");
    erp = j->stopErp();
  }
  j->SetStopErp(erp);
  if (auto it = d.find("twistLimitSpring"); it != d.end()) {
    if (it->is_object())
      j->SetTwistLimitSpring(Number(r.Over(*it), "spring", 0, 0), Number(r.Over(*it), "damper", 0, 0));
    else
      r.Error("twistLimitSpring", "needs {\"spring\", \"damper\"}");
  }
  j->SetTwistFreeRange(tj::Float(d, "twistFreeLow", j->twistFreeLow()),
                       tj::Float(d, "twistFreeHigh", j->twistFreeHigh()));
  j->SetEnableCollision(tj::Bool(d, "enableCollision", j->enableCollision()));
  if (d.contains("connectedBody")) {
    std::string path = tj::String(d, "connectedBody", "\x01");
    if (path == "\x01") {
      r.Error("connectedBody", "must be a path");
    } else {
      Ref<ConfigurableJoint> ref(j);
      ctx.Link<Rigidbody>(path, "ConfigurableJoint on \"" + obj.name + "\": no Rigidbody", [ref](Rigidbody* rb) {
        if (ref) ref->SetConnectedBody(rb);
      });
    }
  }
  ReadEnabled(*j, d);
}

}  // namespace

void RegisterPhysicsComponents() {
  ComponentRegistry::Register("Rigidbody", LoadRigidbody);
  ComponentRegistry::Register("BoxCollider", [](GameObject& obj, const json& d, BuildContext& ctx) {
    FieldReader r(obj, "BoxCollider", d, ctx);
    auto* c = obj.AddComponent<BoxCollider>();
    c->SetSize(NonNegative(r, d, "size", c->size()));
    ReadColliderCommon(*c, r, d);
  });
  ComponentRegistry::Register("SphereCollider", [](GameObject& obj, const json& d, BuildContext& ctx) {
    FieldReader r(obj, "SphereCollider", d, ctx);
    auto* c = obj.AddComponent<SphereCollider>();
    c->SetRadius(Number(r, "radius", c->radius(), 0));
    ReadColliderCommon(*c, r, d);
  });
  ComponentRegistry::Register("CapsuleCollider", [](GameObject& obj, const json& d, BuildContext& ctx) {
    FieldReader r(obj, "CapsuleCollider", d, ctx);
    auto* c = obj.AddComponent<CapsuleCollider>();
    c->SetRadius(Number(r, "radius", c->radius(), 0));
    c->SetHeight(Number(r, "height", c->height(), 0));
    if (auto it = d.find("direction"); it != d.end()) {
      int axis = -1;
      if (it->is_number_integer()) axis = it->get<int>();
      if (it->is_string()) {
        std::string s = it->get<std::string>();
        axis = s == "x" ? 0 : s == "y" ? 1 : s == "z" ? 2 : -1;
      }
      if (axis < 0 || axis > 2)
        r.Error("direction", "must be 0, 1, 2 or \"x\", \"y\", \"z\"");
      else
        c->SetDirection(axis);
    }
    ReadColliderCommon(*c, r, d);
  });
  ComponentRegistry::Register("ConfigurableJoint", LoadJoint);
  ComponentRegistry::Register("ConstantForce", [](GameObject& obj, const json& d, BuildContext&) {
    auto* f = obj.AddComponent<ConstantForce>();
    f->force = tj::Vector(d, "force", {});
    f->relativeForce = tj::Vector(d, "relativeForce", {});
    f->torque = tj::Vector(d, "torque", {});
    f->relativeTorque = tj::Vector(d, "relativeTorque", {});
    ReadEnabled(*f, d);
  });
}

}  // namespace engine
