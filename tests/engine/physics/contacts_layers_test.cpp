// Contacts (begin / stay / end, normals, impact velocity, ends on destroy) and the layer matrix, with
// ray casts and sphere overlaps filtered by layers.
#include <algorithm>
#include <cmath>

#include "physics_test_util.h"

using namespace physics_test;

namespace {

// "BSSSE" -> "BSE": the order of kinds with repeats folded.
std::string Folded(const std::string& s) {
  std::string out;
  for (char c : s)
    if (out.empty() || out.back() != c) out += c;
  return out;
}

TEST_F(PhysicsTest, ABoxDroppedOnTheFloorBeginsOnceStaysAndEndsWhenLifted) {
  GameObject* floor = MakeFloor(eng, 0);
  auto* floorLog = floor->AddComponent<ContactLog>();
  const float drop = 1.25f;  // falls 1.25 m: hits at sqrt(2 g h) ~ 4.95 m/s
  GameObject* box = MakeBox(eng, "box", {0, 0.5f + drop, 0}, {1, 1, 1}, 1);
  auto* boxLog = box->AddComponent<ContactLog>();
  Frames(eng, 90);

  ASSERT_EQ(boxLog->Count('B'), 1);
  EXPECT_EQ(Folded(boxLog->Kinds()), "BS");
  EXPECT_EQ(Folded(floorLog->Kinds()), "BS");
  EXPECT_GT(boxLog->Count('S'), 30) << "a stay every step while resting";
  const auto& begin = boxLog->entries.front();
  EXPECT_EQ(begin.other, "floor");
  EXPECT_GE(begin.points, 1);
  // Normals point from the other side towards this one: up for the box, down for the floor.
  EXPECT_GT(begin.normal.y, 0.99f);
  EXPECT_LT(floorLog->entries.front().normal.y, -0.99f);
  // Relative velocity is the other's minus this one's, at impact (not after the bounce).
  float impact = std::sqrt(2 * 9.81f * drop);
  EXPECT_NEAR(begin.relativeVelocity.y, impact, 0.4f);
  EXPECT_NEAR(floorLog->entries.front().relativeVelocity.y, -impact, 0.4f);
  EXPECT_NEAR(boxLog->entries.back().relativeVelocity.Length(), 0, 0.2f) << "resting";
  for (auto& e : boxLog->entries) EXPECT_GT(e.normal.y, 0.99f);
  // Begin and the stays come once per step, on both sides in the same step.
  EXPECT_EQ(floorLog->entries.front().step, begin.step);

  box->transform().SetPosition({0, 3, 0});
  eng.StepFrame();
  EXPECT_EQ(Folded(boxLog->Kinds()), "BSE");
  EXPECT_EQ(Folded(floorLog->Kinds()), "BSE");
  EXPECT_EQ(boxLog->entries.back().points, 0);
  Frames(eng, 10);
  EXPECT_EQ(Folded(boxLog->Kinds()), "BSE") << "nothing while in the air";
}

// Listeners that override one contact callback each, or inherit one: contacts go only to components
// whose class overrides a contact callback, so each must still hear its own.
struct HearsBegin : Component {
  std::string heard;
  void OnContactBegin(const Collision&) override { heard += 'B'; }
};
struct HearsStay : Component {
  std::string heard;
  void OnContactStay(const Collision&) override { heard += 'S'; }
};
struct HearsEnd : Component {
  std::string heard;
  void OnContactEnd(const Collision&) override { heard += 'E'; }
};
struct InheritsBegin : HearsBegin {};

// A box lands on the floor, rests and is lifted off; the listener sits on the box itself, or only on
// the object carrying the body of a collider on a child object.
template <class Listener>
std::string HeardByListener(bool onCarrier) {
  Engine e;
  MakeFloor(e, 0);
  GameObject* carrier = e.scene().CreateObject("carrier");
  carrier->transform().SetPosition({0, 1.0f, 0});
  GameObject* box = onCarrier ? MakeBox(e, "box", {0, 1.0f, 0}, {1, 1, 1}, 0, 0, &carrier->transform())
                              : MakeBox(e, "box", {0, 1.0f, 0}, {1, 1, 1}, 1);
  if (onCarrier) carrier->AddComponent<Rigidbody>()->SetMass(1);
  auto* listener = (onCarrier ? carrier : box)->AddComponent<Listener>();
  Frames(e, 60);
  (onCarrier ? carrier : box)->transform().SetPosition({0, 4, 0});
  Frames(e, 2);
  return Folded(listener->heard);
}

TEST(ContactListeners, EachHearsTheCallbacksItsClassOverrides) {
  Log::SetQuiet(true);
  struct Case {
    const char* name;
    std::string (*heard)(bool);
    const char* want;
  };
  const Case cases[] = {
      {"begin only", &HeardByListener<HearsBegin>, "B"},
      {"stay only", &HeardByListener<HearsStay>, "S"},
      {"end only", &HeardByListener<HearsEnd>, "E"},
      {"begin, inherited", &HeardByListener<InheritsBegin>, "B"},
  };
  for (const Case& c : cases)
    for (bool onCarrier : {false, true})
      EXPECT_EQ(c.heard(onCarrier), c.want) << c.name << (onCarrier ? ", on the body's object" : ", on the collider's");
  Log::SetQuiet(false);
}

TEST_F(PhysicsTest, TheSurvivorHearsTheEndWhenTheOtherSideGoes) {
  struct Case {
    const char* how;
    std::function<void(GameObject*)> end;
  };
  const std::vector<Case> cases = {
      {"destroyed", [](GameObject* o) { o->scene().Destroy(o); }},
      {"deactivated", [](GameObject* o) { o->SetActive(false); }},
      {"collider off", [](GameObject* o) { o->GetComponent<Collider>()->SetEnabled(false); }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.how);
    Engine e;
    auto* floorLog = MakeFloor(e, 0)->AddComponent<ContactLog>();
    GameObject* box = MakeBox(e, "box", {0, 0.5f, 0}, {1, 1, 1}, 1);
    Frames(e, 10);
    ASSERT_EQ(Folded(floorLog->Kinds()), "BS");
    c.end(box);
    Frames(e, 3);
    EXPECT_EQ(Folded(floorLog->Kinds()), "BSE");
    EXPECT_EQ(floorLog->Count('E'), 1);
  }
}

// Callbacks that destroy the other object and change layers in the middle of a dispatch.
struct Wrecker : Component {
  int begins = 0;
  void OnContactBegin(const Collision& c) override {
    ++begins;
    if (GameObject* o = c.gameObject()) o->scene().Destroy(o);
    gameObject()->SetLayer(5);
    gameObject()->GetComponent<Collider>()->SetEnabled(false);
    gameObject()->GetComponent<Collider>()->SetEnabled(true);
  }
};

TEST_F(PhysicsTest, CallbacksMayDestroyAndRelayerDuringDispatch) {
  MakeFloor(eng, 0)->AddComponent<ContactLog>();
  std::vector<Wrecker*> wreckers;
  for (int i = 0; i < 4; ++i) {
    GameObject* box = MakeBox(eng, "box" + std::to_string(i), {i * 1.5f, 0.5f, 0}, {1, 1, 1}, 1);
    wreckers.push_back(box->AddComponent<Wrecker>());
    box->AddComponent<ContactLog>();
  }
  Frames(eng, 5);
  EXPECT_EQ(eng.scene().Find("floor"), nullptr);
  for (Wrecker* w : wreckers) EXPECT_GE(w->begins, 1);
  Frames(eng, 30);
  for (Wrecker* w : wreckers) {
    auto* log = w->GetComponent<ContactLog>();
    EXPECT_EQ(log->Count('E'), log->Count('B')) << "every contact with the gone floor ended";
    EXPECT_LT(w->transform().position().y, 0) << "and the boxes fall";
  }
}

TEST_F(PhysicsTest, LayerMatrixDecidesWhoRestsAndWhoFallsThrough) {
  struct Case {
    int floorLayer, boxLayer;
    bool rests;
    std::vector<std::pair<int, int>> off;  // pairs switched off first
  };
  const std::vector<Case> cases = {
      // Every pair collides until a scene says otherwise.
      {0, 0, true, {}},          {9, 9, true, {}},        {12, 12, true, {}},
      {31, 31, true, {}},        {3, 5, false, {{5, 3}}}, {5, 3, false, {{5, 3}}},
      {3, 3, true, {{5, 3}}},    {9, 9, false, {{9, 9}}}, {9, 10, true, {{9, 9}, {10, 10}}},
      {31, 0, false, {{0, 31}}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.floorLayer) + " / " + std::to_string(c.boxLayer));
    Engine e;
    for (auto [a, b] : c.off) e.physics().SetLayerCollision(a, b, false);
    EXPECT_EQ(e.physics().GetLayerCollision(c.floorLayer, c.boxLayer), c.rests);
    EXPECT_EQ(e.physics().GetLayerCollision(c.boxLayer, c.floorLayer), c.rests) << "symmetric";
    MakeFloor(e, 0, c.floorLayer);
    GameObject* box = MakeBox(e, "box", {0, 1, 0}, {1, 1, 1}, 1, c.boxLayer);
    Frames(e, 60);
    if (c.rests)
      EXPECT_NEAR(box->transform().position().y, 0.5f, 0.03f);
    else
      EXPECT_LT(box->transform().position().y, -1);
  }
  EXPECT_FALSE(world().GetLayerCollision(-1, 0));
  EXPECT_FALSE(world().GetLayerCollision(0, 32));
}

TEST_F(PhysicsTest, LayerAndMatrixChangesAtRunTimeTakeEffect) {
  struct Case {
    const char* how;
    int floorLayer, boxLayer;
    std::function<void(Engine&, GameObject* floor, GameObject* box)> change;
  };
  const std::vector<Case> cases = {
      {"box moves to the floor's layer, which ignores itself", 9, 4,
       [](Engine&, GameObject*, GameObject* b) { b->SetLayer(9); }},
      {"floor moves to the box's layer, which ignores itself", 4, 10,
       [](Engine&, GameObject* f, GameObject*) { f->SetLayer(10); }},
      {"matrix cell switched off", 4, 4,
       [](Engine& e, GameObject*, GameObject*) { e.physics().SetLayerCollision(4, 4, false); }},
      {"body stops detecting collisions", 4, 4,
       [](Engine&, GameObject*, GameObject* b) { b->GetComponent<Rigidbody>()->SetDetectCollisions(false); }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.how);
    Engine e;
    e.physics().SetLayerCollision(9, 9, false);
    e.physics().SetLayerCollision(10, 10, false);
    GameObject* floor = MakeFloor(e, 0, c.floorLayer);
    GameObject* box = MakeBox(e, "box", {0, 0.5f, 0}, {1, 1, 1}, 1, c.boxLayer);
    auto* log = box->AddComponent<ContactLog>();
    Frames(e, 30);
    ASSERT_NEAR(box->transform().position().y, 0.5f, 0.03f);
    c.change(e, floor, box);
    Frames(e, 60);
    EXPECT_LT(box->transform().position().y, -1) << "stale pairs do not keep it up";
    EXPECT_EQ(log->Count('E'), 1);
  }
}

TEST_F(PhysicsTest, StaticCollidersFollowTheirTransformWhenCodeMovesThem) {
  GameObject* platform = MakeBox(eng, "platform", {0, 0, 0}, {2, 0.2f, 2}, 0);
  // A second static piece on the same object, under the first.
  auto* post = platform->AddComponent<SphereCollider>();
  post->SetRadius(0.3f);
  post->SetCenter({0, -2, 0});
  GameObject* box = MakeBox(eng, "box", {0, 0.6f, 0}, {1, 1, 1}, 1);
  Frames(eng, 30);
  ASSERT_NEAR(box->transform().position().y, 0.6f, 0.03f);
  platform->transform().SetPosition({10, 0, 0});
  eng.StepFrame();
  auto hit = world().Raycast({10, 5, 0}, Vec3::Down(), 10);
  ASSERT_TRUE(hit) << "queries see it at its new place";
  EXPECT_EQ(hit->gameObject.get(), platform);
  EXPECT_NEAR(hit->point.y, 0.1f, 1e-3f);
  EXPECT_FALSE(world().Raycast({0, 0.05f, 3}, {0, 0, -1}, 6)) << "and not at its old one";
  auto low = world().Raycast({10, -5, 0}, Vec3::Up(), 10);
  ASSERT_TRUE(low) << "the other collider of the object came along";
  EXPECT_EQ(low->collider.get(), post);
  EXPECT_FALSE(world().Raycast({0, -5, 0}, Vec3::Up(), 4)) << "and left nothing behind";
  Frames(eng, 60);
  EXPECT_LT(box->transform().position().y, -1) << "and the box it held falls";
}

class Queries : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    // Three unit boxes along +x at 2, 4 and 6, on layers 0, 3 and 9; the last one is a body.
    a = MakeBox(eng, "a", {2, 0, 0}, {1, 1, 1}, 0, 0);
    b = MakeBox(eng, "b", {4, 0, 0}, {1, 1, 1}, 0, 3);
    c = MakeBox(eng, "c", {6, 0, 0}, {1, 1, 1}, 1, 9);
    c->GetComponent<Rigidbody>()->SetUseGravity(false);
    eng.StepFrame();
  }
  GameObject *a = nullptr, *b = nullptr, *c = nullptr;
};

TEST_F(Queries, RaycastFindsTheNearestColliderOnTheAskedLayers) {
  struct Case {
    uint32_t mask;
    float maxDistance;
    const char* want;  // nullptr: nothing
    float distance;
  };
  const std::vector<Case> cases = {
      {kAllLayers, 100, "a", 1.5f},
      {kAllLayers & ~LayerBit(0), 100, "b", 3.5f},
      {LayerBit(9), 100, "c", 5.5f},
      {LayerBit(9) | LayerBit(3), 100, "b", 3.5f},
      {LayerBit(20), 100, nullptr, 0},
      {kAllLayers, 1.4f, nullptr, 0},  // stops short of a
      {kAllLayers, std::numeric_limits<float>::infinity(), "a", 1.5f},
  };
  for (auto& k : cases) {
    SCOPED_TRACE(k.want ? k.want : "none");
    auto hit = world().Raycast({0, 0, 0}, {3, 0, 0}, k.maxDistance, k.mask);
    if (!k.want) {
      EXPECT_FALSE(hit);
      continue;
    }
    ASSERT_TRUE(hit);
    ASSERT_TRUE(hit->gameObject);
    EXPECT_EQ(hit->gameObject->name, k.want);
    EXPECT_EQ(hit->collider->gameObject()->name, k.want);
    EXPECT_NEAR(hit->distance, k.distance, 1e-3f);
    ExpectVecNear(hit->point, {k.distance, 0, 0}, 1e-3f);
    ExpectVecNear(hit->normal, {-1, 0, 0}, 1e-3f);
    EXPECT_EQ(static_cast<bool>(hit->rigidbody), std::string(k.want) == "c");
  }
  EXPECT_FALSE(world().Raycast({0, 0, 0}, {0, 0, 0}, 100)) << "no direction";
  EXPECT_FALSE(world().Raycast({0, 0, 0}, {1, 0, 0}, -1)) << "negative length";
  // A body placed through its Rigidbody is there for queries at once, before any step.
  c->GetComponent<Rigidbody>()->SetPosition({6, 0, 5});
  auto moved = world().Raycast({6, 5, 5}, Vec3::Down(), 10);
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->gameObject.get(), c);
  EXPECT_FALSE(world().Raycast({0, 0, 0}, {1, 0, 0}, 100, LayerBit(9))) << "nor at its old place";
}

// Rays find their shapes without Bullet's walk of the broadphase trees; they must find what the walk
// finds, bit for bit: the same collider where two lie exactly alike (the walk's order breaks the tie),
// the same point, normal and distance, on resting and moving bodies, after bodies leave and change
// layer.
TEST_F(PhysicsTest, RaysFindWhatBulletsTreeWalkFinds) {
  MakeFloor(eng, 0);
  MakeBox(eng, "block", {0, 1, 3}, {2, 2, 2}, 0, 2);
  MakeBox(eng, "ledge", {0, 4, -4}, {3, 0.5f, 4}, 0, 5);
  // Twins: the same box twice, still and moving ones, on layers that do not push them apart.
  MakeBox(eng, "twin-a", {0, 6, 6}, {1, 1, 1}, 0, 5);
  MakeBox(eng, "twin-b", {0, 6, 6}, {1, 1, 1}, 0, 6);
  world().SetLayerCollision(7, 7, false);
  for (const char* name : {"float-a", "float-b"}) {
    GameObject* o = MakeBox(eng, name, {0, 8, -1}, {1, 0.5f, 1}, 1, 7);
    o->GetComponent<Rigidbody>()->SetUseGravity(false);
  }
  // A pile falling onto the floor, the block and the ledge, one body made of two boxes.
  std::vector<GameObject*> pile;
  for (int i = 0; i < 24; ++i) {
    const float fi = static_cast<float>(i);
    const Vec3 at{0.1f * static_cast<float>(i % 3) - 0.1f, 3 + 0.7f * fi, -6 + 0.55f * fi};
    pile.push_back(i % 3 == 0 ? MakeSphere(eng, "ball", at, 0.3f, 1, 1 + i % 4)
                              : MakeBox(eng, "box", at, {0.5f, 0.4f, 0.6f}, 1, 1 + i % 4));
  }
  GameObject* pair = MakeBox(eng, "pair", {0, 12, 1}, {0.4f, 0.4f, 0.4f}, 1, 3);
  GameObject* arm = eng.scene().CreateObject("pair-arm", &pair->transform());
  arm->transform().SetLocalPosition({0, 0, 0.6f});
  arm->AddComponent<BoxCollider>()->SetSize({0.3f, 0.3f, 0.8f});

  const std::vector<Vec3> ways = {Vec3::Down(), Vec3::Up(), {0, 0, 1}, {0, 0, -1}, {0, -1, 1}, {0.2f, -1, -0.5f}};
  // Few masks, as a game's rays use: what is kept per mask must follow the world.
  const std::vector<uint32_t> masks = {kAllLayers, ~LayerBit(1) & ~LayerBit(2), LayerBit(5) | LayerBit(6),
                                       LayerBit(7) | LayerBit(3) | LayerBit(0)};
  int hits = 0, twins = 0;
  auto compare = [&](int frame) {
    for (float y : {0.5f, 3.0f, 7.0f, 9.0f})
      for (float z = -7; z <= 7; z += 0.5f)
        for (const Vec3& way : ways)
          for (uint32_t mask : masks)
            for (float reach : {2.0f, 12.0f, std::numeric_limits<float>::infinity()}) {
              const Vec3 from{0, y, z};
              world().SetSkipRayWalk(true);
              const auto got = world().Raycast(from, way, reach, mask);
              world().SetSkipRayWalk(false);
              const auto want = world().Raycast(from, way, reach, mask);
              ASSERT_EQ(got.has_value(), want.has_value()) << frame << " " << y << "," << z;
              if (!got) continue;
              ++hits;
              const std::string name = want->gameObject->name;
              twins += name.rfind("twin", 0) == 0 || name.rfind("float", 0) == 0;
              ASSERT_EQ(got->collider.get(), want->collider.get()) << frame << " " << y << "," << z << " " << name;
              ASSERT_EQ(got->distance, want->distance);
              const float gotBits[6] = {got->point.x,  got->point.y,  got->point.z,
                                        got->normal.x, got->normal.y, got->normal.z};
              const float wantBits[6] = {want->point.x,  want->point.y,  want->point.z,
                                         want->normal.x, want->normal.y, want->normal.z};
              for (int k = 0; k < 6; ++k) ASSERT_EQ(gotBits[k], wantBits[k]);
            }
  };
  for (int frame = 0; frame <= 150; ++frame) {
    if (frame % 15 == 0) compare(frame);
    if (HasFatalFailure()) return;
    if (frame == 60) {
      // Bodies leave and change layer: what the rays keep about the world must follow.
      for (size_t i = 0; i < pile.size(); i += 4) eng.scene().Destroy(pile[i]);
      for (size_t i = 1; i < pile.size(); i += 4) pile[i]->SetLayer(5);
    }
    eng.StepFrame();
  }
  EXPECT_GT(hits, 10000) << "the rays meet the scene";
  EXPECT_GT(twins, 100) << "and the twins";
}

TEST_F(Queries, OverlapSphereFindsEveryTouchingColliderOnTheAskedLayers) {
  struct Case {
    Vec3 centre;
    float radius;
    uint32_t mask;
    std::vector<std::string> want;
  };
  const std::vector<Case> cases = {
      {{4, 0, 0}, 0.3f, kAllLayers, {"b"}},            // inside b
      {{4, 0, 0}, 2.6f, kAllLayers, {"a", "b", "c"}},  // reaches the faces at 2.5 and 5.5
      {{4, 0, 0}, 2.6f, kAllLayers & ~LayerBit(9), {"a", "b"}},
      {{4, 0, 0}, 1.4f, kAllLayers, {"b"}},  // a and c are 1.5 away
      {{4, 3, 0}, 0.5f, kAllLayers, {}},
  };
  for (auto& k : cases) {
    SCOPED_TRACE(k.radius);
    std::vector<std::string> got;
    for (Collider* col : world().OverlapSphere(k.centre, k.radius, k.mask)) got.push_back(col->gameObject()->name);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, k.want);
  }
  b->GetComponent<Collider>()->SetEnabled(false);
  EXPECT_TRUE(world().OverlapSphere({4, 0, 0}, 0.3f).empty()) << "a disabled collider is not there";
  EXPECT_FALSE(world().Raycast({3, 0, 0}, {1, 0, 0}, 1.5f)) << "nor for rays";
}

// The question "is one of these touching?" has OverlapSphere's answer, also for a body of several
// colliders of which only some count, and for a sphere in which several count.
TEST_F(Queries, OverlapSphereAnyAnswersAsOverlapSphereDoes) {
  // A body of two boxes along z at 10: only the far one counts as "hot".
  GameObject* pair = MakeBox(eng, "pair", {10, 0, 0}, {1, 1, 1}, 1, 4);
  pair->GetComponent<Rigidbody>()->SetUseGravity(false);
  GameObject* far = eng.scene().CreateObject("hot", &pair->transform());
  far->transform().SetLocalPosition({0, 0, 3});
  far->AddComponent<BoxCollider>()->SetSize({1, 1, 1});
  eng.StepFrame();
  const auto named = [](std::vector<std::string> names) {
    return [names](const Collider& c) {
      return std::find(names.begin(), names.end(), c.gameObject()->name) != names.end();
    };
  };
  struct Case {
    Vec3 centre;
    float radius;
    uint32_t mask;
    std::vector<std::string> pick;
  };
  const std::vector<Case> cases = {
      {{4, 0, 0}, 2.6f, kAllLayers, {"c"}},       {{4, 0, 0}, 2.6f, kAllLayers, {"a", "c"}},
      {{4, 0, 0}, 1.4f, kAllLayers, {"a", "c"}},  {{4, 0, 0}, 2.6f, ~LayerBit(9), {"c"}},
      {{4, 0, 0}, 0.3f, kAllLayers, {}},          {{4, 3, 0}, 0.5f, kAllLayers, {"a", "b", "c"}},
      {{10, 0, 0}, 0.3f, kAllLayers, {"hot"}},    {{10, 0, 3}, 0.3f, kAllLayers, {"hot"}},
      {{10, 0, 3}, 0.3f, LayerBit(0), {"hot"}},   {{10, 0, 0}, 0.3f, kAllLayers, {"pair", "hot"}},
      {{10, 0, 1.5f}, 1.2f, kAllLayers, {"hot"}},
  };
  int yes = 0;
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message() << k.centre.x << "," << k.centre.z << " r " << k.radius);
    const auto pick = named(k.pick);
    const std::vector<Collider*> all = world().OverlapSphere(k.centre, k.radius, k.mask);
    const bool want = std::any_of(all.begin(), all.end(), [&](const Collider* c) { return pick(*c); });
    EXPECT_EQ(world().OverlapSphereAny(k.centre, k.radius, pick, k.mask), want);
    yes += want;
  }
  EXPECT_GE(yes, 4) << "the table has spheres that find one";
  EXPECT_FALSE(world().OverlapSphereAny({4, 0, 0}, 0, named({"b"}))) << "no radius, nothing";
}

TEST_F(PhysicsTest, IgnoredPairsPassThroughEachOther) {
  GameObject* floor = MakeFloor(eng, 0);
  GameObject* box = MakeBox(eng, "box", {0, 0.5f, 0}, {1, 1, 1}, 1);
  Frames(eng, 20);
  world().IgnoreCollision(floor->GetComponent<Collider>(), box->GetComponent<Collider>());
  Frames(eng, 60);
  EXPECT_LT(box->transform().position().y, -1);
  world().IgnoreCollision(floor->GetComponent<Collider>(), box->GetComponent<Collider>(), false);
  box->transform().SetPosition({0, 2, 0});
  Frames(eng, 60);
  EXPECT_NEAR(box->transform().position().y, 0.5f, 0.03f);
  // Ignored until one side goes: a body made after it (maybe at the freed one's address) still lands.
  world().IgnoreCollision(floor->GetComponent<Collider>(), box->GetComponent<Collider>());
  eng.scene().Destroy(box);
  eng.StepFrame();
  GameObject* next = MakeBox(eng, "next", {0, 0.5f, 0}, {1, 1, 1}, 1);
  Frames(eng, 60);
  EXPECT_NEAR(next->transform().position().y, 0.5f, 0.03f);
}

}  // namespace
