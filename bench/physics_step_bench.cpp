// One physics step of four stickman-sized ragdolls (15 bodies, 14 joints each, standing on a floor,
// then falling down: they have no standing forces), through our physics layer and through Bullet
// used directly with the same bodies, shapes, joints and settings.
//
//   physics_step_bench                         Google Benchmark timings
//   physics_step_bench --count=ours|frame|raw [--steps=N]
//       runs N steps (in episodes of kEpisode steps from a fresh build) without the timing loop, for
//       valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*StepMany*'
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace {

using namespace engine;

// Stickman s gets physics layer 9 + s in both scenes, so the four of them take layers 9 to 12.
constexpr int kStickmen = 4;
constexpr int kEpisode = 240;  // steps from a fresh build: standing, falling, lying still
constexpr float kDt = 1.0f / 60.0f;

// --- the stickman, from the template values ---------------------------------------------------------

enum class Kind { Box, Sphere, Capsule };

// One row of the ragdoll table. Places are in the stickman's own space with the soles at y = 0: a
// foot's centre is at 0.04 and its half height is 0.04. The sizes that the part's kind does not
// use stay zero.
struct Part {
  const char* name;
  // A parent must stand earlier in the table than its children, because both scenes look it up by
  // index in a list that is still growing.
  int parent;  // index, -1: the stickman's root object
  Kind kind;
  Vec3 centre;
  float radius;      // sphere, capsule
  // The length counts both round caps, while Bullet wants only the straight part between them: the
  // torso's 0.43 with radius 0.12 becomes 0.43 - 0.24 = 0.19 there.
  float length;      // capsule, total
  Vec3 halfExtents;  // box
  float mass;
  // The joint to the parent part.
  float pivotY;
  // Radians, and hard stops: the joint may not bend past them.
  float low, high;  // bending (x) limits
  // A knee also gets a soft spring that pushes back inside the hard limits.
  bool knee;
};

// Both scenes create their bodies in the order of these rows, and the start positions are matched
// by that order. Pivots sit where neighbouring parts meet: the upper arm's top is 1.31 + 0.14 =
// 1.45, its own pivot, and its lower end is 1.17, the lower arm's pivot.
const std::vector<Part>& Parts() {
  static const std::vector<Part> parts = {
      {"hip", -1, Kind::Box, {0, 1.00f, 0}, 0, 0, {0.12f, 0.07f, 0.10f}, 12, 0, 0, 0, false},
      {"torso", 0, Kind::Capsule, {0, 1.285f, 0}, 0.12f, 0.43f, {}, 20, 1.07f, -0.5f, 0.9f, false},
      {"head", 1, Kind::Sphere, {0, 1.66f, 0}, 0.12f, 0, {}, 5, 1.52f, -0.8f, 0.8f, false},
      {"upperArmL", 1, Kind::Capsule, {0, 1.31f, 0}, 0.045f, 0.28f, {}, 2.5f, 1.45f, -3.0f, 3.0f, false},
      {"lowerArmL", 3, Kind::Capsule, {0, 1.05f, 0}, 0.04f, 0.24f, {}, 1.5f, 1.17f, -2.6f, 0.05f, false},
      {"handL", 4, Kind::Sphere, {0, 0.88f, 0}, 0.05f, 0, {}, 0.5f, 0.93f, -0.8f, 0.8f, false},
      {"upperArmR", 1, Kind::Capsule, {0, 1.31f, 0}, 0.045f, 0.28f, {}, 2.5f, 1.45f, -3.0f, 3.0f, false},
      {"lowerArmR", 6, Kind::Capsule, {0, 1.05f, 0}, 0.04f, 0.24f, {}, 1.5f, 1.17f, -2.6f, 0.05f, false},
      {"handR", 7, Kind::Sphere, {0, 0.88f, 0}, 0.05f, 0, {}, 0.5f, 0.93f, -0.8f, 0.8f, false},
      {"upperLegL", 0, Kind::Capsule, {0, 0.735f, 0}, 0.065f, 0.43f, {}, 8, 0.95f, -1.7f, 0.7f, false},
      {"lowerLegL", 9, Kind::Capsule, {0, 0.31f, 0}, 0.055f, 0.42f, {}, 4, 0.52f, -0.05f, 2.4f, true},
      {"footL", 10, Kind::Box, {0, 0.04f, 0.05f}, 0, 0, {0.04f, 0.04f, 0.11f}, 1, 0.10f, -0.6f, 0.6f, false},
      {"upperLegR", 0, Kind::Capsule, {0, 0.735f, 0}, 0.065f, 0.43f, {}, 8, 0.95f, -1.7f, 0.7f, false},
      {"lowerLegR", 12, Kind::Capsule, {0, 0.31f, 0}, 0.055f, 0.42f, {}, 4, 0.52f, -0.05f, 2.4f, true},
      {"footR", 13, Kind::Box, {0, 0.04f, 0.05f}, 0, 0, {0.04f, 0.04f, 0.11f}, 1, 0.10f, -0.6f, 0.6f, false},
  };
  return parts;
}

constexpr float kLinearDamping = 0.8f, kAngularDamping = 0.05f, kMaxSpin = 20;
constexpr float kBodyFriction = 0.5f, kGroundFriction = 1.0f;
constexpr float kRoll = 0.15f, kStopErp = 0.2f;
// The knee bends freely from 0 to 1.57 radians. Its hard limits are -0.05 and 2.4, so the spring
// works only in the bands from -0.05 to 0 and from 1.57 to 2.4.
constexpr float kKneeSpring = 40, kKneeDamper = 5, kKneeFreeLow = 0, kKneeFreeHigh = 1.57f;

// The stickmen stand in a row at z = -3, -1, 1 and 3.
float StickmanZ(int i) { return -3.0f + 2.0f * static_cast<float>(i); }

// --- through our layer ------------------------------------------------------------------------------

struct OurScene {
  Engine engine;
  // With step false the bodies stay exactly where they were built, which StartPositions needs;
  // with true the scene is one step into its episode when the caller gets it.
  explicit OurScene(bool step = true) {
    Log::SetQuiet(true);
    Scene& scene = engine.scene();
    scene.BeginConstruction();  // as a template copy does: components wake once all is built
    GameObject* floor = scene.CreateObject("floor");
    // The floor is 1 high, so a centre at -0.5 puts its top at y = 0, right under the soles.
    floor->transform().SetPosition({0, -0.5f, 0});
    auto* fc = floor->AddComponent<BoxCollider>();
    fc->SetSize({40, 1, 40});
    fc->SetFriction(kGroundFriction);
    for (int s = 0; s < kStickmen; ++s) {
      engine.physics().SetLayerCollision(9 + s, 9 + s, false);  // a stickman's parts ignore each other
      GameObject* root = scene.CreateObject("stickman" + std::to_string(s));
      root->transform().SetPosition({0, 0, StickmanZ(s)});
      std::vector<GameObject*> objs;
      for (const Part& p : Parts()) {
        Transform* parent = p.parent < 0 ? &root->transform() : &objs[p.parent]->transform();
        GameObject* o = scene.CreateObject(p.name, parent);
        o->SetLayer(9 + s);
        // The table's centre is already the full place within the stickman, so the parent part's
        // place must not be added to it, although the objects are nested.
        o->transform().SetPosition(p.centre + Vec3(0, 0, StickmanZ(s)));
        Collider* c = nullptr;
        if (p.kind == Kind::Box) {
          auto* b = o->AddComponent<BoxCollider>();
          b->SetSize(p.halfExtents * 2);
          c = b;
        } else if (p.kind == Kind::Sphere) {
          auto* sp = o->AddComponent<SphereCollider>();
          sp->SetRadius(p.radius);
          c = sp;
        } else {
          auto* cap = o->AddComponent<CapsuleCollider>();
          cap->SetRadius(p.radius);
          cap->SetHeight(p.length);
          c = cap;
        }
        c->SetFriction(kBodyFriction);
        auto* rb = o->AddComponent<Rigidbody>();
        rb->SetMass(p.mass);
        rb->SetDrag(kLinearDamping);
        rb->SetAngularDrag(kAngularDamping);
        rb->SetMaxAngularVelocity(kMaxSpin);
        if (p.parent >= 0) {
          auto* j = o->AddComponent<ConfigurableJoint>();
          // The anchor is measured from the part's own centre: the torso gives 1.07 - 1.285 =
          // -0.215, the lower end of its capsule.
          j->SetAnchor({0, p.pivotY - p.centre.y, 0});
          j->SetLinearMotion(JointMotion::Locked, JointMotion::Locked, JointMotion::Locked);
          // Only bending about x and a small roll about z are left; y is locked, which is why its
          // limits below are 0 and 0.
          j->SetAngularMotion(JointMotion::Limited, JointMotion::Locked, JointMotion::Limited);
          j->SetAngularLimits({p.low, 0, -kRoll}, {p.high, 0, kRoll});
          j->SetStopErp(kStopErp);
          if (p.knee) {
            j->SetTwistFreeRange(kKneeFreeLow, kKneeFreeHigh);
            j->SetTwistLimitSpring(kKneeSpring, kKneeDamper);
          }
          // The parent's body exists by now, since parents come first in the table.
          j->SetConnectedBody(objs[p.parent]->GetComponent<Rigidbody>());
        }
        objs.push_back(o);
      }
    }
    scene.EndConstruction();
    if (step) engine.StepFrame();  // starts, and the first step
  }
  // The physics alone, without the rest of an engine frame. The contact dispatch belongs to the
  // measured cost.
  void Step() {
    engine.physics().Step(kDt);
    engine.physics().DispatchContacts();
  }
  void Frame() { engine.StepFrame(); }
  // The floor has no Rigidbody, so the mean covers just the 60 body parts. Compared with the value
  // from RawScene, it shows whether both runs fell the same way.
  float MeanHeight() {
    float sum = 0;
    int n = 0;
    for (Rigidbody* rb : engine.scene().FindObjectsOfType<Rigidbody>()) {
      sum += rb->position().y;
      ++n;
    }
    return n ? sum / n : 0;
  }
};

// --- Bullet directly --------------------------------------------------------------------------------

struct RawScene {
  // Borrowed pointers; the joint and the bodies belong to the vectors below.
  struct Knee {
    btGeneric6DofSpring2Constraint* c;
    btRigidBody* own;
    btRigidBody* other;
  };
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  // Members are destroyed in reverse order: joints, then bodies, then shapes, and the world after
  // them. Bodies point at their shapes and joints at their bodies, so this order must stay.
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::vector<std::unique_ptr<btTypedConstraint>> joints;
  std::vector<Knee> knees;

  // Bullet has no limit on spin as such, so this stands in for SetMaxAngularVelocity. The world's
  // user pointer leads back to the scene.
  static void ClampSpin(btDynamicsWorld* w, btScalar) {
    auto* self = static_cast<RawScene*>(w->getWorldUserInfo());
    for (auto& b : self->bodies) {
      if (b->isStaticObject()) continue;
      btVector3 av = b->getAngularVelocity();
      // Scaling the vector keeps its axis: a spin of 25 is multiplied by 20 / 25 = 0.8 and becomes
      // 20. Comparing squares saves the root for the bodies below the limit.
      if (av.length2() > kMaxSpin * kMaxSpin) b->setAngularVelocity(av * (kMaxSpin / av.length()));
    }
  }

  // Makes a body, puts it in the world and keeps both it and its shape. Mass 0 makes it static,
  // with no inertia. The returned pointer stays good while the vectors grow, because only the
  // owning pointers move.
  btRigidBody* Add(std::unique_ptr<btCollisionShape> shape, float mass, const btVector3& pos, int group, int mask,
                   float friction) {
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape.get(), inertia);
    info.m_startWorldTransform.setOrigin(pos);
    info.m_friction = friction;
    info.m_linearDamping = kLinearDamping;
    info.m_angularDamping = kAngularDamping;
    auto body = std::make_unique<btRigidBody>(info);
    // Without this Bullet would put resting bodies to sleep, and the steps at the end of an
    // episode would cost far less.
    if (mass > 0) body->forceActivationState(DISABLE_DEACTIVATION);
    world.addRigidBody(body.get(), group, mask);
    shapes.push_back(std::move(shape));
    bodies.push_back(std::move(body));
    return bodies.back().get();
  }

  // Starting poses: the float values our transform tree gives for the same places, so both runs start
  // from the very same numbers (the collapse is chaotic: a 3e-8 difference in a foot changes how the
  // bodies land).
  static std::vector<btVector3> StartPositions() {
    std::vector<btVector3> out;
    // A whole scene of our own is built without a step, just to read its numbers. RawScene takes
    // them by running index, so the search must return the bodies in creation order.
    OurScene ours(false);
    for (Rigidbody* rb : ours.engine.scene().FindObjectsOfType<Rigidbody>()) {
      // A Bullet body's origin is its centre of mass, so that is the point to hand over.
      Vec3 p = rb->worldCenterOfMass();
      out.emplace_back(p.x, p.y, p.z);
    }
    return out;
  }

  RawScene() {
    std::vector<btVector3> start = StartPositions();
    // Counts on through all the stickmen and is not reset for each of them: 4 times 15 positions
    // are used up.
    size_t next = 0;
    world.setGravity(btVector3(0, -9.81f, 0));
    world.getSolverInfo().m_numIterations = 10;
    world.setLatencyMotionStateInterpolation(false);
    // The last argument makes it a call before the tick, so the spin is cut before the step is
    // solved and not after.
    world.setInternalTickCallback(ClampSpin, this, true);
    // Bullet takes half extents, so this is the same 40 by 1 by 40 floor. It is in group 1 and its
    // mask accepts every group.
    Add(std::make_unique<btBoxShape>(btVector3(20, 0.5f, 20)), 0, btVector3(0, -0.5f, 0), 1, -1, kGroundFriction);
    for (int s = 0; s < kStickmen; ++s) {
      int layer = 9 + s;
      // Bullet tests a pair only if each body's mask accepts the other's group. The first stickman
      // has group 512 and a mask of all bits but 512, so its own parts ignore each other while the
      // floor and the other stickmen still hit it.
      int group = 1 << layer, mask = ~group;
      std::vector<btRigidBody*> mine;
      for (const Part& p : Parts()) {
        std::unique_ptr<btCollisionShape> shape;
        if (p.kind == Kind::Box)
          shape = std::make_unique<btBoxShape>(btVector3(p.halfExtents.x, p.halfExtents.y, p.halfExtents.z));
        else if (p.kind == Kind::Sphere)
          shape = std::make_unique<btSphereShape>(p.radius);
        else
          shape = std::make_unique<btCapsuleShape>(p.radius, p.length - 2 * p.radius);
        btVector3 pos = start[next++];
        btRigidBody* b = Add(std::move(shape), p.mass, pos, group, mask, kBodyFriction);
        if (p.parent >= 0) {
          btRigidBody* parent = mine[p.parent];
          btVector3 anchor(0, p.pivotY - p.centre.y, 0);
          btVector3 pivot = pos + anchor;
          btTransform inOwn(btQuaternion::getIdentity(), anchor);
          // Nothing is rotated yet, so a plain difference of places is already in the parent's
          // frame: for the torso on the hip it is 1.07 - 1.00 = 0.07 up.
          btTransform inParent(btQuaternion::getIdentity(), pivot - parent->getWorldTransform().getOrigin());
          auto c = std::make_unique<btGeneric6DofSpring2Constraint>(*b, *parent, inOwn, inParent, RO_XYZ);
          // Equal lower and upper limits lock an axis, here all three directions of sliding.
          c->setLinearLowerLimit(btVector3(0, 0, 0));
          c->setLinearUpperLimit(btVector3(0, 0, 0));
          c->setAngularLowerLimit(btVector3(p.low, 0, -kRoll));
          c->setAngularUpperLimit(btVector3(p.high, 0, kRoll));
          // Axes 0 to 2 are the linear ones and 3 to 5 the angular ones.
          for (int axis = 0; axis < 6; ++axis) c->setParam(BT_CONSTRAINT_STOP_ERP, kStopErp, axis);
          world.addConstraint(c.get(), true);
          // The plain pointer must be taken before the joint is moved into its vector on the next
          // line.
          if (p.knee) knees.push_back({c.get(), b, parent});
          joints.push_back(std::move(c));
        }
        mine.push_back(b);
      }
    }
    // Matches the first step that OurScene takes in its constructor, so both scenes enter the
    // timing at the same point of the fall.
    Step();
  }
  // The world keeps plain pointers, so joints and bodies are taken out before their owners free
  // them, joints first because they refer to the bodies.
  ~RawScene() {
    for (auto& j : joints) world.removeConstraint(j.get());
    for (auto& b : bodies) world.removeRigidBody(b.get());
  }
  void Step() {
    // The knees' soft limit, as the game's twist-limit spring does it.
    for (Knee& k : knees) {
      // Brings the joint's angle and axes up to the bodies' present poses; otherwise they would be
      // those of the last solve.
      k.c->calculateTransforms();
      btScalar a = k.c->getAngle(0);
      // How far the angle is outside the free range, with its sign: 1.77 gives 0.2, -0.03 gives
      // -0.03, and anything from 0 to 1.57 gives 0.
      btScalar excess = a > kKneeFreeHigh ? a - kKneeFreeHigh : (a < kKneeFreeLow ? a - kKneeFreeLow : 0);
      if (excess == 0) continue;
      btVector3 axis = k.c->getAxis(0);
      btScalar rel = (k.own->getAngularVelocity() - k.other->getAngularVelocity()).dot(axis);
      // The torque works against both the excess and the relative spin: at 0.2 past the range and
      // no spin it is 40 * 0.2 = 8 back towards the range.
      btVector3 torque = axis * -(kKneeSpring * excess + kKneeDamper * rel);
      k.own->applyTorque(torque);
      // The opposite torque on the other body keeps the pair's total at zero, so the spring cannot
      // set the stickman turning by itself.
      k.other->applyTorque(-torque);
    }
    // The frame time equals the fixed step, so a call makes one substep. Bullet clears the applied
    // torques afterwards, which is why the loop above sets them anew for each step.
    world.stepSimulation(kDt, 1, kDt);
  }
  float MeanHeight() {
    float sum = 0;
    int n = 0;
    for (auto& b : bodies)
      if (!b->isStaticObject()) {
        sum += b->getWorldTransform().getOrigin().y();
        ++n;
      }
    return n ? sum / n : 0;
  }
};

// --- timings ----------------------------------------------------------------------------------------

// One step an iteration; every kEpisode steps the scene is built anew outside the timing.
template <class SceneT, void (SceneT::*StepFn)()>
void Run(benchmark::State& state) {
  std::unique_ptr<SceneT> scene;
  int n = 0;
  for (auto _ : state) {
    // True at n = 0, 240, 480 and so on, so the first iteration builds the first scene.
    if (n++ % kEpisode == 0) {
      state.PauseTiming();
      // The old scene goes before the new one is built, so two never exist together, and its
      // teardown stays outside the timing too.
      scene.reset();
      scene = std::make_unique<SceneT>();
      state.ResumeTiming();
    }
    (scene.get()->*StepFn)();
  }
  state.counters["bodies"] = kStickmen * static_cast<double>(Parts().size());
}

void BM_OurLayer_WorldStep(benchmark::State& s) { Run<OurScene, &OurScene::Step>(s); }
void BM_OurLayer_EngineFrame(benchmark::State& s) { Run<OurScene, &OurScene::Frame>(s); }
void BM_RawBullet_Step(benchmark::State& s) { Run<RawScene, &RawScene::Step>(s); }

// The iterations are fixed at 4800, which is 20 whole episodes, so each benchmark times the same
// mix of standing, falling and lying still.
BENCHMARK(BM_RawBullet_Step)->Iterations(kEpisode * 20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OurLayer_WorldStep)->Iterations(kEpisode * 20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OurLayer_EngineFrame)->Iterations(kEpisode * 20)->Unit(benchmark::kMicrosecond);

// --- instruction counts -----------------------------------------------------------------------------

template <class SceneT>
[[gnu::noinline]] void StepMany(SceneT& scene, void (SceneT::*step)(), int n) {
  // The function is kept out of line because callgrind switches counting on and off by its name;
  // inlined, it would leave nothing to switch on.
  for (int i = 0; i < n; ++i) (scene.*step)();
}

template <class SceneT>
int Count(void (SceneT::*step)(), int steps) {
  float height = 0;
  // Splits the steps into episodes: 500 steps run as 240, 240 and 20. Building and tearing down
  // the scene happen outside StepMany and so are not counted.
  for (int done = 0; done < steps; done += kEpisode) {
    SceneT scene;
    StepMany(scene, step, std::min(kEpisode, steps - done));
    height = scene.MeanHeight();
  }
  std::printf("%d steps; mean body height at the end of the last episode %.3f\n", steps, height);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string mode;
  int steps = kEpisode * 4;
  // Arguments other than these two are passed over here, since they may be meant for Google
  // Benchmark.
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--count=", 8) == 0) mode = argv[i] + 8;
    // Text that is no number reads as 0 and is raised to 1, so at least one episode runs.
    if (std::strncmp(argv[i], "--steps=", 8) == 0) steps = std::max(1, std::atoi(argv[i] + 8));
  }
  if (mode == "ours") return Count(&OurScene::Step, steps);
  if (mode == "frame") return Count(&OurScene::Frame, steps);
  if (mode == "raw") return Count(&RawScene::Step, steps);
  if (!mode.empty()) {
    std::fprintf(stderr, "--count must be ours, frame or raw\n");
    return 2;
  }
  benchmark::Initialize(&argc, argv);
  // Initialize has taken its own flags out of argv; whatever remains, such as --steps without
  // --count, ends the run with 2.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
