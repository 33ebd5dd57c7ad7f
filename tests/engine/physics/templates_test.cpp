// The physics loaders: a template with every physics component builds working parts; bad fields are
// reported and replaced by their defaults, never a crash.
#include <nlohmann/json.hpp>

#include "engine/physics/physics_components.h"
#include "engine/scene/template.h"
#include "physics_test_util.h"

using namespace physics_test;
using nlohmann::json;

namespace {

// Feeds JSON templates to the physics loaders and inspects the objects they build. The fixture
// registers the component types and empties the log, then a helper instantiates a template in the
// test's engine. One test loads a complete rig, expects a silent log and compares the components
// with the JSON before stepping the simulation. The other walks a table of single bad fields, each
// of which must leave a matching log line and a default value on an object that still runs. Both
// depend on the log holding only lines from the build under test.
class Loaders : public PhysicsTest {
 protected:
  // The base set-up runs first because it quiets the log; lines are still recorded while quiet,
  // which the tests rely on. Registration comes before any build so the type names in the JSON can
  // be resolved, and clearing last drops whatever was logged up to then.
  void SetUp() override {
    PhysicsTest::SetUp();
    RegisterPhysicsComponents();
    Log::ClearLines();
  }
  // Instantiates at the origin without rotation, so the positions written in a template's
  // top-level children are also their world positions.
  GameObject* Build(const json& data) { return Template(data, "t").Instantiate(eng.scene(), {}, Quat::Identity()); }
};

TEST_F(Loaders, ATemplateBuildsBodiesCollidersJointsAndForces) {
  // Positions of children are relative: "lower" is 1 below "upper", so it stands at y = 2. Its
  // anchor of 0.5 puts the knee at y = 2.5, which is also the lower end of the upper capsule
  // (centre 3, height 1).
  json rig = json::parse(R"({
    "name": "rig",
    "children": [
      {"name": "upper", "position": [0, 3, 0], "layer": 9, "components": [
        {"type": "Rigidbody", "mass": 2, "isKinematic": true, "drag": 0.8, "angularDrag": 0.1,
         "maxAngularVelocity": 20, "collisionDetection": "continuous", "useGravity": false,
         "freezePosition": [1, 0, 0], "freezeRotation": [0, 1, 1]},
        {"type": "CapsuleCollider", "radius": 0.1, "height": 1, "direction": "y", "friction": 0.7,
         "bounciness": 0.2}],
       "children": [
        {"name": "lower", "position": [0, -1, 0], "layer": 9, "components": [
          {"type": "Rigidbody", "mass": 1, "velocity": [0, 0, 1]},
          {"type": "SphereCollider", "radius": 0.2, "center": [0, 0.1, 0]},
          {"type": "ConfigurableJoint", "connectedBody": "upper", "anchor": [0, 0.5, 0],
           "linearMotion": ["locked", "locked", "locked"], "angularMotion": ["limited", "locked", "limited"],
           "angularLowLimit": [-0.05, 0, -0.15], "angularHighLimit": [2.4, 0, 0.15], "stopErp": 0.3,
           "twistLimitSpring": {"spring": 40, "damper": 5}, "twistFreeLow": 0, "twistFreeHigh": 1.57},
          {"type": "ConstantForce", "force": [0, -300, 0], "relativeTorque": [0, 1, 0]}]}]},
      {"name": "crate", "position": [3, 0, 0], "components": [
        {"type": "BoxCollider", "size": [1, 2, 3], "enabled": false}]}
    ]})");
  GameObject* root = Build(rig);
  ASSERT_NE(root, nullptr);
  // The message after << is evaluated only when the check fails, so front() is not called on an
  // empty log.
  EXPECT_TRUE(Log::Lines().empty()) << Log::Lines().front().text;
  GameObject* upper = root->transform().Find("upper")->gameObject();
  GameObject* lower = root->transform().Find("upper/lower")->gameObject();
  GameObject* crate = root->transform().Find("crate")->gameObject();

  auto* ub = upper->GetComponent<Rigidbody>();
  EXPECT_EQ(ub->mass(), 2);
  EXPECT_TRUE(ub->isKinematic());
  EXPECT_FALSE(ub->useGravity());
  EXPECT_FLOAT_EQ(ub->drag(), 0.8f);
  EXPECT_FLOAT_EQ(ub->angularDrag(), 0.1f);
  EXPECT_EQ(ub->maxAngularVelocity(), 20);
  EXPECT_EQ(ub->collisionDetectionMode(), CollisionDetectionMode::Continuous);
  // Each non-zero entry freezes one axis: [1, 0, 0] gives position X, and [0, 1, 1] gives rotation
  // Y and Z.
  EXPECT_EQ(ub->constraints(), RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezeRotationY |
                                   RigidbodyConstraints::FreezeRotationZ);
  auto* cap = upper->GetComponent<CapsuleCollider>();
  EXPECT_FLOAT_EQ(cap->radius(), 0.1f);
  EXPECT_EQ(cap->height(), 1);
  // The letter in the template becomes an axis index, with "y" as 1.
  EXPECT_EQ(cap->direction(), 1);
  EXPECT_FLOAT_EQ(cap->friction(), 0.7f);
  EXPECT_FLOAT_EQ(cap->bounciness(), 0.2f);
  EXPECT_EQ(cap->attachedRigidbody(), ub);

  auto* sphere = lower->GetComponent<SphereCollider>();
  ExpectVecNear(sphere->center(), {0, 0.1f, 0}, 1e-6f);
  EXPECT_EQ(sphere->attachedRigidbody(), lower->GetComponent<Rigidbody>()) << "its own body, not the parent's";
  // Has to be read before the first frame, since the force and the joint change the velocity as
  // soon as the simulation runs.
  ExpectVecNear(lower->GetComponent<Rigidbody>()->velocity(), {0, 0, 1}, 1e-6f);
  auto* j = lower->GetComponent<ConfigurableJoint>();
  // The joint names its partner by a path, and it must end up holding the very body found on the
  // upper object.
  EXPECT_EQ(j->connectedBody(), ub);
  EXPECT_TRUE(j->isConnected());
  EXPECT_EQ(j->angularMotion(0), JointMotion::Limited);
  EXPECT_EQ(j->angularMotion(1), JointMotion::Locked);
  EXPECT_FLOAT_EQ(j->angularHighLimit().x, 2.4f);
  EXPECT_FLOAT_EQ(j->stopErp(), 0.3f);
  EXPECT_EQ(j->twistLimitSpring(), 40);
  EXPECT_EQ(j->twistLimitDamper(), 5);
  EXPECT_FLOAT_EQ(j->twistFreeHigh(), 1.57f);
  auto* cf = lower->GetComponent<ConstantForce>();
  // A tolerance of 0 asks for exact equality, which works because these whole numbers have exact
  // float values.
  ExpectVecNear(cf->force, {0, -300, 0}, 0);
  ExpectVecNear(cf->relativeTorque, {0, 1, 0}, 0);
  EXPECT_FALSE(crate->GetComponent<BoxCollider>()->enabled());
  ExpectVecNear(crate->GetComponent<BoxCollider>()->size(), {1, 2, 3}, 0);

  // Only the upper and lower objects have a Rigidbody; the crate has just a collider.
  EXPECT_EQ(world().bodyCount(), 2);
  EXPECT_EQ(world().staticCount(), 0) << "the crate's collider is off";
  // The frames come last, after the loaded values have been compared. A force of 300 then pulls
  // down on a body of mass 1, so the joint is tested under a heavy load.
  Frames(eng, 60);
  EXPECT_LT(j->pivotSeparation(), 0.05f) << "the knee holds the pushed shin";
  EXPECT_NEAR(upper->transform().position().y, 3, 1e-5f) << "kinematic: stays";
}

TEST_F(Loaders, BadFieldsAreReportedAndDefaulted) {
  struct Case {
    json component;
    // A fragment is enough because the log is searched for it, so a case can pin down the field
    // name without repeating the whole message.
    const char* error;  // fragment of the reported line
    // Runs on the built object and compares the bad field with its default.
    std::function<void(GameObject*)> check;
  };
  const std::vector<Case> cases = {
      {{{"type", "Rigidbody"}, {"mass", -1}},
       "mass must be",
       [](GameObject* o) { EXPECT_EQ(o->GetComponent<Rigidbody>()->mass(), 1); }},
      {{{"type", "Rigidbody"}, {"drag", "lots"}},
       "drag is not a number",
       [](GameObject* o) { EXPECT_EQ(o->GetComponent<Rigidbody>()->drag(), 0); }},
      {{{"type", "Rigidbody"}, {"collisionDetection", "sometimes"}},
       "collisionDetection",
       [](GameObject* o) {
         // An unknown mode name falls back to Discrete.
         EXPECT_EQ(o->GetComponent<Rigidbody>()->collisionDetectionMode(), CollisionDetectionMode::Discrete);
       }},
      {{{"type", "CapsuleCollider"}, {"direction", 5}},
       "direction",
       [](GameObject* o) { EXPECT_EQ(o->GetComponent<CapsuleCollider>()->direction(), 1); }},
      {{{"type", "BoxCollider"}, {"size", {1, -2, 3}}},
       "size needs",
       [](GameObject* o) {
         // One bad entry rejects the whole vector: from {1, -2, 3} the valid 1 and 3 are dropped
         // too, and the size becomes {1, 1, 1}.
         ExpectVecNear(o->GetComponent<BoxCollider>()->size(), {1, 1, 1}, 0);
       }},
      {{{"type", "SphereCollider"}, {"radius", "big"}},
       "radius is not a number",
       [](GameObject* o) { EXPECT_EQ(o->GetComponent<SphereCollider>()->radius(), 0.5f); }},
      {{{"type", "SphereCollider"}, {"friction", -2}},
       "friction must be 0 to 10",
       [](GameObject* o) { EXPECT_EQ(o->GetComponent<SphereCollider>()->friction(), 0.5f); }},
      {{{"type", "ConfigurableJoint"}, {"linearMotion", {"locked", "wobbly", "free"}}},
       "linearMotion needs",
       [](GameObject* o) { EXPECT_EQ(o->GetComponent<ConfigurableJoint>()->linearMotion(1), JointMotion::Locked); }},
      {{{"type", "ConfigurableJoint"}, {"stopErp", 3}},
       "stopErp must be 0 to 1",
       [](GameObject* o) { EXPECT_FLOAT_EQ(o->GetComponent<ConfigurableJoint>()->stopErp(), 0.2f); }},
      {{{"type", "ConfigurableJoint"}, {"connectedBody", "nowhere"}},
       "no Rigidbody at \"nowhere\"",
       [](GameObject* o) { EXPECT_EQ(o->GetComponent<ConfigurableJoint>()->connectedBody(), nullptr); }},
      {{{"type", "ConfigurableJoint"}, {"connectedBody", 7}},
       "connectedBody must be a path",
       [](GameObject* o) { EXPECT_EQ(o->GetComponent<ConfigurableJoint>()->connectedBody(), nullptr); }},
      {{{"type", "ConstantForce"}, {"force", {0, 1e9, 0}}},
       "ConstantForce on \"thing\": force needs three numbers from",
       [](GameObject* o) {
         // The value is a proper number but out of range, and it is replaced by zero rather than
         // clamped to the nearest limit.
         ExpectVecNear(o->GetComponent<ConstantForce>()->force, {0, 0, 0}, 0);
       }},
      {{{"type", "ConfigurableJoint"}, {"twistLimitSpring", {{"spring", -1}}}},
       "twistLimitSpring.spring must be 0 to",
       [](GameObject* o) { EXPECT_EQ(o->GetComponent<ConfigurableJoint>()->twistLimitSpring(), 0); }},
      {{{"type", "ConfigurableJoint"}, {"twistLimitSpring", 40}},
       "twistLimitSpring needs",
       [](GameObject* o) { EXPECT_EQ(o->GetComponent<ConfigurableJoint>()->twistLimitSpring(), 0); }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.component.dump());
    // The cases share one engine and one log, so without this a line from an earlier case could
    // satisfy the search for this one.
    Log::ClearLines();
    // The plain Rigidbody gives colliders, joints and forces a body to work with. json::array is
    // spelled out so that the braces are read as a list of components.
    json data = {{"name", "thing"}, {"components", json::array({{{"type", "Rigidbody"}}, c.component})}};
    // Here the component under test replaces the plain body instead of joining it. With two of
    // them, GetComponent could return the untouched one, whose defaults would pass the check for
    // the wrong reason.
    if (c.component["type"] == "Rigidbody") data["components"] = json::array({c.component});
    GameObject* o = Build(data);
    // Stops the test on a failed build, because the check below dereferences the object.
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(Log::Contains(c.error));
    c.check(o);
    Frames(eng, 2);  // and it still runs
    // The object is removed and one more frame is run before the next case builds another "thing"
    // in the same scene.
    eng.scene().Destroy(o);
    eng.StepFrame();
  }
}

}  // namespace
