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

std::string Where(const GameObject& obj, const char* type) {
  return std::string(type) + " on \"" + obj.name + "\": ";
}

// A number that must be at least `min`; anything else is reported and the default kept.
float Number(const json& d, const char* key, float def, float min, const GameObject& obj, const char* type,
             BuildContext& ctx) {
  auto it = d.find(key);
  if (it == d.end()) return def;
  if (!it->is_number()) {
    ctx.Error(Where(obj, type) + key + " is not a number");
    return def;
  }
  float v = it->get<float>();
  if (!(v >= min)) {
    ctx.Error(Where(obj, type) + key + " is out of range");
    return def;
  }
  return v;
}

Vec3 NonNegative(const json& d, const char* key, const Vec3& def, const GameObject& obj, const char* type,
                 BuildContext& ctx) {
  if (!d.contains(key)) return def;
  Vec3 v = tj::Vector(d, key, Vec3(-1, -1, -1));
  if (v.x < 0 || v.y < 0 || v.z < 0) {
    ctx.Error(Where(obj, type) + key + " needs three numbers >= 0");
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

void ReadColliderCommon(Collider& c, GameObject& obj, const json& d, const char* type, BuildContext& ctx) {
  c.SetCenter(tj::Vector(d, "center", c.center()));
  c.SetFriction(Number(d, "friction", c.friction(), 0, obj, type, ctx));
  float r = Number(d, "bounciness", c.restitution(), 0, obj, type, ctx);
  c.SetRestitution(Number(d, "restitution", r, 0, obj, type, ctx));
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
void ReadMotions(const json& d, const char* key, JointMotion m[3], const GameObject& obj, BuildContext& ctx) {
  auto it = d.find(key);
  if (it == d.end()) return;
  JointMotion got[3];
  bool ok = it->is_array() && it->size() == 3;
  for (size_t i = 0; ok && i < 3; ++i) ok = ParseMotion((*it)[i], got[i]);
  if (!ok) {
    ctx.Error(Where(obj, "ConfigurableJoint") + key + " needs three of \"locked\", \"limited\", \"free\"");
    return;
  }
  for (int i = 0; i < 3; ++i) m[i] = got[i];
}

void LoadRigidbody(GameObject& obj, const json& d, BuildContext& ctx) {
  const char* type = "Rigidbody";
  auto* rb = obj.AddComponent<Rigidbody>();
  auto it = d.find("mass");
  if (it != d.end()) {
    if (it->is_number() && it->get<float>() > 0)
      rb->SetMass(it->get<float>());
    else
      ctx.Error(Where(obj, type) + "mass must be a number above 0");
  }
  rb->SetDrag(Number(d, "drag", rb->drag(), 0, obj, type, ctx));
  rb->SetAngularDrag(Number(d, "angularDrag", rb->angularDrag(), 0, obj, type, ctx));
  rb->SetMaxAngularVelocity(Number(d, "maxAngularVelocity", rb->maxAngularVelocity(), 0, obj, type, ctx));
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
      ctx.Error(Where(obj, type) + "collisionDetection must be \"discrete\" or \"continuous\"");
  }
  using namespace RigidbodyConstraints;
  rb->SetConstraints(FreezeBits(d, "freezePosition", FreezePositionX, FreezePositionY, FreezePositionZ) |
                     FreezeBits(d, "freezeRotation", FreezeRotationX, FreezeRotationY, FreezeRotationZ));
  if (d.contains("velocity")) rb->SetVelocity(tj::Vector(d, "velocity", {}));
  if (d.contains("angularVelocity")) rb->SetAngularVelocity(tj::Vector(d, "angularVelocity", {}));
  ReadEnabled(*rb, d);
}

void LoadJoint(GameObject& obj, const json& d, BuildContext& ctx) {
  const char* type = "ConfigurableJoint";
  auto* j = obj.AddComponent<ConfigurableJoint>();
  j->SetAnchor(tj::Vector(d, "anchor", j->anchor()));
  JointMotion lin[3] = {j->linearMotion(0), j->linearMotion(1), j->linearMotion(2)};
  JointMotion ang[3] = {j->angularMotion(0), j->angularMotion(1), j->angularMotion(2)};
  ReadMotions(d, "linearMotion", lin, obj, ctx);
  ReadMotions(d, "angularMotion", ang, obj, ctx);
  j->SetLinearMotion(lin[0], lin[1], lin[2]);
  j->SetAngularMotion(ang[0], ang[1], ang[2]);
  j->SetLinearLimit(Number(d, "linearLimit", j->linearLimit(), 0, obj, type, ctx));
  j->SetAngularLimits(tj::Vector(d, "angularLowLimit", j->angularLowLimit()),
                      tj::Vector(d, "angularHighLimit", j->angularHighLimit()));
  float erp = Number(d, "stopErp", j->stopErp(), 0, obj, type, ctx);
  if (erp > 1) {
    ctx.Error(Where(obj, type) + "stopErp is above 1");
    erp = j->stopErp();
  }
  j->SetStopErp(erp);
  if (auto it = d.find("twistLimitSpring"); it != d.end()) {
    if (it->is_object())
      j->SetTwistLimitSpring(Number(*it, "spring", 0, 0, obj, type, ctx), Number(*it, "damper", 0, 0, obj, type, ctx));
    else
      ctx.Error(Where(obj, type) + "twistLimitSpring needs {\"spring\", \"damper\"}");
  }
  j->SetTwistFreeRange(tj::Float(d, "twistFreeLow", j->twistFreeLow()),
                       tj::Float(d, "twistFreeHigh", j->twistFreeHigh()));
  j->SetEnableCollision(tj::Bool(d, "enableCollision", j->enableCollision()));
  if (d.contains("connectedBody")) {
    std::string path = tj::String(d, "connectedBody", "\x01");
    if (path == "\x01") {
      ctx.Error(Where(obj, type) + "connectedBody must be a path");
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
    auto* c = obj.AddComponent<BoxCollider>();
    c->SetSize(NonNegative(d, "size", c->size(), obj, "BoxCollider", ctx));
    ReadColliderCommon(*c, obj, d, "BoxCollider", ctx);
  });
  ComponentRegistry::Register("SphereCollider", [](GameObject& obj, const json& d, BuildContext& ctx) {
    auto* c = obj.AddComponent<SphereCollider>();
    c->SetRadius(Number(d, "radius", c->radius(), 0, obj, "SphereCollider", ctx));
    ReadColliderCommon(*c, obj, d, "SphereCollider", ctx);
  });
  ComponentRegistry::Register("CapsuleCollider", [](GameObject& obj, const json& d, BuildContext& ctx) {
    const char* type = "CapsuleCollider";
    auto* c = obj.AddComponent<CapsuleCollider>();
    c->SetRadius(Number(d, "radius", c->radius(), 0, obj, type, ctx));
    c->SetHeight(Number(d, "height", c->height(), 0, obj, type, ctx));
    if (auto it = d.find("direction"); it != d.end()) {
      int axis = -1;
      if (it->is_number_integer()) axis = it->get<int>();
      if (it->is_string()) {
        std::string s = it->get<std::string>();
        axis = s == "x" ? 0 : s == "y" ? 1 : s == "z" ? 2 : -1;
      }
      if (axis < 0 || axis > 2)
        ctx.Error(Where(obj, type) + "direction must be 0, 1, 2 or \"x\", \"y\", \"z\"");
      else
        c->SetDirection(axis);
    }
    ReadColliderCommon(*c, obj, d, type, ctx);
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
