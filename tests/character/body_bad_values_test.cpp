// The real stickman template with one number its body cannot use: the loader refuses it (the default
// stays) or clamps it (with a warning), says so in one line naming the template, the part, the
// component and the field, and the stickman still lives on the floor with every body finite.
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "body_world.h"
#include "combat/character_fighting.h"
#include "engine/resources/resources.h"

namespace {

using nlohmann::json;

// JSON text has no way to write NaN or infinity, so these cases exist only because the value is
// put into the parsed object in memory and handed on from there.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The entry of `type` on the object at `path` ("" the root); type "GameObject" is the object itself.
json* Entry(json& object, const std::string& path, const std::string& type) {
  json* o = &object;
  // For "hip/torso" the first pass takes "hip" and moves `at` to 4; the second finds no slash,
  // takes "torso" and sets `at` to 9, the path's length, which ends the loop. An empty path skips
  // the loop and leaves the root.
  for (size_t at = 0; at < path.size();) {
    size_t slash = path.find('/', at);
    std::string name = path.substr(at, slash == std::string::npos ? std::string::npos : slash - at);
    json* next = nullptr;
    // A leaf without "children" gets a null entry here, and looping over null does nothing, so the
    // lookup ends in nullptr. Of two children with the same name the last one wins.
    for (json& c : (*o)["children"])
      if (c["name"] == name) next = &c;
    if (!next) return nullptr;
    o = next;
    at = slash == std::string::npos ? path.size() : slash + 1;
  }
  if (type == "GameObject") return o;
  // Here the first component of the type wins, unlike the children above.
  for (json& c : (*o)["components"])
    if (c["type"] == type) return &c;
  return nullptr;
}

// One broken field per case: `path` and `type` pick the entry, `field` is overwritten in it, or
// added if the template leaves it out.
struct Case {
  const char* path;
  const char* type;
  const char* field;
  json value;
  const char* said;  // what the line says of the field
  // Optional; gets the object at `path`, not the root, and reads back the value that ended up in
  // use.
  std::function<void(engine::GameObject& part)> check = {};
};

template <class T>
T& On(engine::GameObject& o) {
  T* t = o.GetComponent<T>();
  EXPECT_NE(t, nullptr);
  return *t;
}

TEST(BodyBadValues, EachIsRefusedOrClampedWithItsNameAndTheStickmanStillRuns) {
  // Texts ending in "is used" are the clamped cases, such as drag 50 becoming 1. The others are
  // refusals, where a check expects the default, such as restAngle staying 75 when given 120.
  const std::vector<Case> cases = {
      {"hip", "Rigidbody", "mass", -2, "must be above 0 and at most 10000",
       [](engine::GameObject& o) { EXPECT_EQ(On<engine::Rigidbody>(o).mass(), 1); }},
      {"hip/torso", "Rigidbody", "mass", kNaN, "is not a finite number"},
      {"hip/torso/head", "Rigidbody", "mass", 1e8, "must be above 0 and at most 10000"},
      {"hip/torso", "Rigidbody", "mass", 1e39, "is not a finite number"},  // past a float
      {"hip", "Rigidbody", "drag", 50, "50 is outside 0 to 1; 1 is used",
       [](engine::GameObject& o) { EXPECT_EQ(On<engine::Rigidbody>(o).drag(), 1); }},
      {"hip", "Rigidbody", "velocity", json::array({0, 5e6, 0}), "needs three numbers from -1000 to 1000"},
      {"hip", "BoxCollider", "size", json::array({0.3, -1, 0.3}), "needs three numbers from 0 to 1000"},
      {"hip/torso", "CapsuleCollider", "radius", 1e9, "must be 0 to 1000"},
      {"hip/torso/head", "SphereCollider", "restitution", 3, "3 is outside 0 to 1; 1 is used",
       [](engine::GameObject& o) { EXPECT_EQ(On<engine::SphereCollider>(o).restitution(), 1); }},
      {"hip/torso/head", "ConfigurableJoint", "anchor", json::array({0, kInf, 0}),
       "needs three numbers from -1000 to 1000"},
      {"hip/torso", "ConfigurableJoint", "angularHighLimit", json::array({100, 0, 0}),
       "needs three numbers from -6.28319 to 6.28319"},
      {"hip/torso", "ConfigurableJoint", "stopErp", -1, "must be 0 to 1"},
      {"hip/torso", "GameObject", "position", json::array({0, 1e30, 0}), "needs three numbers from -10000 to 10000"},
      {"hip/torso", "GameObject", "scale", 0, "must not be 0 along any axis"},
      {"", "CharacterFighting", "punchForce", 1e12, "must be 0 to 1e+06",
       [](engine::GameObject& o) { EXPECT_EQ(On<CharacterFighting>(o).punchForce, 0); }},
      {"", "CharacterStep", "torque", kNaN, "is not a finite number"},
      {"", "CharacterMovement", "jumpForceMultiplier", -10, "must be 0 to 1e+06"},
      {"", "CharacterStanding", "standForceCurve", json::array({json::array({0, kInf})}),
       "is not a list of [time, value] keys"},
      {"", "CharacterHealth", "maxHealth", 0, "must be 0.001 to 1e+09"},
      {"", "CharacterStanding", "restAngle", 120, "must be 0 to 90",
       [](engine::GameObject& o) { EXPECT_EQ(On<CharacterStanding>(o).restAngle, 75); }},
      {"", "CharacterStanding", "downLiftAfter", kNaN, "is not a finite number"},
      {"", "CharacterMovement", "maxJumpTilt", -5, "must be 0 to 180"},
  };
  const auto file = engine::Resources::LoadJson("templates/stickman.json");
  ASSERT_TRUE(file);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " " + c.type + "." + c.field);
    // A fresh copy for each case, so one case's bad value never reaches the next. `entry` points
    // into this copy and must not outlive it.
    json data = *file;
    json* entry = Entry(data, c.path, c.type);
    ASSERT_NE(entry, nullptr);
    (*entry)[c.field] = c.value;

    body_test::BodyWorld world(1, {0, 0, 0}, false);  // the loaders and the floor; its own stickman goes
    world.engine.scene().Destroy(world.root);
    world.Run(1);
    // Cleared after the world's own stickman has come and gone, so only the broken template can
    // have logged the line looked for below.
    engine::Log::ClearLines();
    engine::GameObject* root =
        engine::Template(data, "stickman").Instantiate(world.engine.scene(), {0, 0, 0}, engine::Quat::Identity());
    ASSERT_NE(root, nullptr);
    const std::string below = std::string(c.path).empty() ? "" : std::string("/") + c.path;
    // For the drag case this gives: template stickman: Rigidbody on "Stickman/hip": drag 50 is
    // outside 0 to 1; 1 is used. For the root the quoted path is just "Stickman".
    const std::string line = std::string("template stickman: ") + c.type + " on \"Stickman" + below + "\": " + c.field +
                             " " + c.said;
    EXPECT_TRUE(engine::Log::Contains(line))
        << line << "\n"
        << (engine::Log::Lines().empty() ? "(nothing logged)" : engine::Log::Lines().back().text);
    engine::Transform* part = std::string(c.path).empty() ? &root->transform() : root->transform().Find(c.path);
    ASSERT_NE(part, nullptr);
    // Read before the respawn and the first step of the new body, so it sees what the loader left
    // and not what play made of it.
    if (c.check) c.check(*part->gameObject());

    body_test::SetLayerDeep(root, body_test::kStickmanLayer);
    root->GetComponent<CharacterHealth>()->Respawn(100);
    // A new copy is held still until this call; without it the bodies would not move and the
    // checks below would prove little.
    root->GetComponent<CharacterInformation>()->DeFreeze();
    world.Run(120);
    for (engine::Rigidbody* rb : root->GetComponentsInChildren<engine::Rigidbody>(true)) {
      engine::Vec3 p = rb->position();
      EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << rb->gameObject()->name;
      // The two distances are added, so 12 up and 9 along makes 21 and fails. x only has to be
      // finite.
      EXPECT_LT(std::fabs(p.y) + std::fabs(p.z), 20) << rb->gameObject()->name << " flew off";
    }
  }
}

}  // namespace
