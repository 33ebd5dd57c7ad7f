// Callback order, deferred and delayed destroy, dead handles, activation, scene loads.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/app/engine.h"

using namespace engine;

namespace {

std::vector<std::string>* g_trace = nullptr;

struct Tracer : Component {
  std::string id;
  explicit Tracer(std::string i = "t") : id(std::move(i)) {}
  void Note(const char* what) {
    if (g_trace) g_trace->push_back(id + ":" + what);
  }
  void OnCreate() override { Note("create"); }
  void OnEnabled() override { Note("enable"); }
  void OnStart() override { Note("start"); }
  void OnPhysicsStep() override { Note("step"); }
  void OnFrame() override { Note("frame"); }
  void OnAfterFrame() override { Note("after"); }
  void OnDisabled() override { Note("disable"); }
  void OnDestroyed() override { Note("destroy"); }
};

class Lifecycle : public ::testing::Test {
 protected:
  void SetUp() override { g_trace = &trace; }
  void TearDown() override { g_trace = nullptr; }
  Engine eng;
  std::vector<std::string> trace;
};

TEST_F(Lifecycle, CallbacksRunInTheDocumentedOrder) {
  GameObject* o = eng.scene().CreateObject("a");
  o->AddComponent<Tracer>("a");
  eng.StepFrame();
  eng.StepFrame();
  eng.scene().Destroy(o);
  eng.StepFrame();
  std::vector<std::string> want = {"a:create", "a:enable", "a:start", "a:step",  "a:frame", "a:after",   "a:step",
                                   "a:frame",  "a:after",  "a:step",  "a:frame", "a:after", "a:disable", "a:destroy"};
  EXPECT_EQ(trace, want);
}

TEST_F(Lifecycle, DestroyIsDeferredToTheEndOfTheFrameAndHandlesTurnFalse) {
  GameObject* parent = eng.scene().CreateObject("parent");
  GameObject* child = eng.scene().CreateObject("child", &parent->transform());
  Tracer* t = child->AddComponent<Tracer>("c");
  Ref<GameObject> parentRef(parent), childRef(child);
  Ref<Tracer> compRef(t);

  eng.scene().Destroy(parent);
  EXPECT_TRUE(parentRef) << "still there until the frame ends";
  EXPECT_EQ(eng.scene().Find("child"), child);
  eng.StepFrame();
  EXPECT_FALSE(parentRef);
  EXPECT_FALSE(childRef) << "children go with their parent";
  EXPECT_FALSE(compRef);
  EXPECT_EQ(compRef.get(), nullptr);
  EXPECT_EQ(eng.scene().Find("child"), nullptr);
  EXPECT_EQ(eng.scene().objectCount(), 0u);
  // Destroying what is already gone is harmless.
  eng.scene().Destroy(parentRef.get());
  eng.StepFrame();
}

TEST_F(Lifecycle, DelayedDestroyWaitsForGameTime) {
  struct Case {
    float timeScale;
    float delay;
    int framesAlive;  // frames after which it still exists
  };
  // 60 frames a second; at half speed a second of game time takes 120 frames; paused, never.
  for (Case c : std::vector<Case>{{1, 1, 59}, {0.5f, 1, 119}, {0, 0.1f, 600}}) {
    Engine e;
    e.time().timeScale = c.timeScale;
    Ref<GameObject> r(e.scene().CreateObject("x"));
    e.scene().Destroy(r.get(), c.delay);
    for (int i = 0; i < c.framesAlive; ++i) e.StepFrame();
    EXPECT_TRUE(r) << "scale " << c.timeScale;
    if (c.timeScale > 0) {
      e.StepFrame();
      e.StepFrame();
      EXPECT_FALSE(r) << "scale " << c.timeScale;
    }
  }
}

TEST_F(Lifecycle, DeactivationDisablesTheSubtreeAndCreateWaitsForActivation) {
  GameObject* root = eng.scene().CreateObject("root");
  GameObject* kid = eng.scene().CreateObject("kid", &root->transform());
  kid->AddComponent<Tracer>("k");
  eng.StepFrame();
  trace.clear();

  root->SetActive(false);
  EXPECT_FALSE(kid->activeInHierarchy());
  EXPECT_TRUE(kid->activeSelf());
  eng.StepFrame();
  EXPECT_EQ(trace, std::vector<std::string>{"k:disable"}) << "no frame callbacks while inactive";
  EXPECT_EQ(eng.scene().Find("kid"), nullptr) << "find sees active objects only";

  // A component added to an inactive object is created on first activation.
  GameObject* sleeper = eng.scene().CreateObject("sleeper");
  sleeper->SetActive(false);
  sleeper->AddComponent<Tracer>("s");
  trace.clear();
  root->SetActive(true);
  sleeper->SetActive(true);
  EXPECT_EQ(trace, (std::vector<std::string>{"k:enable", "s:create", "s:enable"}));
}

TEST_F(Lifecycle, ReparentingUnderAnInactiveParentDeactivates) {
  GameObject* off = eng.scene().CreateObject("off");
  off->SetActive(false);
  GameObject* o = eng.scene().CreateObject("o");
  o->AddComponent<Tracer>("o");
  o->transform().SetParent(&off->transform());
  EXPECT_FALSE(o->activeInHierarchy());
  o->transform().SetParent(nullptr);
  EXPECT_TRUE(o->activeInHierarchy());
  EXPECT_EQ(trace, (std::vector<std::string>{"o:create", "o:enable", "o:disable", "o:enable"}));
}

TEST_F(Lifecycle, DisabledComponentGetsNoCallbacksAndStartsWhenEnabled) {
  GameObject* o = eng.scene().CreateObject("o");
  Tracer* t = o->AddComponent<Tracer>("t");
  t->SetEnabled(false);
  eng.StepFrame();
  EXPECT_EQ(trace, (std::vector<std::string>{"t:create", "t:enable", "t:disable"}));
  trace.clear();
  t->SetEnabled(true);
  eng.StepFrame();
  EXPECT_EQ(trace, (std::vector<std::string>{"t:enable", "t:start", "t:step", "t:frame", "t:after"}));
}

TEST_F(Lifecycle, SceneLoadKeepsMarkedObjects) {
  Scene::RegisterBuilder("test-scene", [](Scene& s) { s.CreateObject("built"); });
  Ref<GameObject> keep(eng.scene().CreateObject("keep"));
  Ref<GameObject> child(eng.scene().CreateObject("keep-child", &keep->transform()));
  Ref<GameObject> drop(eng.scene().CreateObject("drop"));
  eng.scene().DontDestroyOnLoad(keep.get());

  EXPECT_TRUE(eng.scene().LoadScene("test-scene"));
  EXPECT_TRUE(drop) << "the load happens at the end of the frame";
  eng.StepFrame();
  EXPECT_TRUE(keep);
  EXPECT_TRUE(child);
  EXPECT_FALSE(drop);
  EXPECT_NE(eng.scene().Find("built"), nullptr);
  EXPECT_EQ(eng.scene().name(), "test-scene");
  EXPECT_FALSE(eng.scene().LoadScene("no-such-scene"));
}

TEST_F(Lifecycle, ALoadAskedForInsideAFrameWaitsForItsEnd) {
  // The frame is still walking the objects a load frees: the load must wait.
  struct Loader : Component {
    int framesSeen = 0;
    void OnFrame() override {
      if (++framesSeen == 2) scene().LoadSceneNow("loaded-from-frame");
    }
  };
  struct After : Component {
    int frames = 0;
    void OnFrame() override { ++frames; }
  };
  Scene::RegisterBuilder("loaded-from-frame", [](Scene& s) { s.CreateObject("fresh"); });
  Ref<Loader> loader(eng.scene().CreateObject("loader")->AddComponent<Loader>());
  Ref<After> after(eng.scene().CreateObject("after")->AddComponent<After>());
  eng.StepFrame();
  eng.StepFrame();
  EXPECT_FALSE(loader);
  EXPECT_FALSE(after);
  EXPECT_NE(eng.scene().Find("fresh"), nullptr);
  EXPECT_EQ(eng.scene().name(), "loaded-from-frame");
  // Outside a frame it happens at once.
  EXPECT_TRUE(eng.scene().LoadSceneNow("loaded-from-frame"));
  EXPECT_EQ(eng.scene().FindGameObjectsWithTag("Untagged").size(), 1u);
}

TEST_F(Lifecycle, FindsComponentsOnSelfChildrenParentsAndScene) {
  struct A : Component {};
  struct B : Component {};
  GameObject* root = eng.scene().CreateObject("root");
  GameObject* mid = eng.scene().CreateObject("mid", &root->transform());
  GameObject* leaf = eng.scene().CreateObject("leaf", &mid->transform());
  A* a = leaf->AddComponent<A>();
  B* b = root->AddComponent<B>();
  A* a2 = mid->AddComponent<A>();

  EXPECT_EQ(root->GetComponentInChildren<A>(), a2) << "depth first, nearest first";
  EXPECT_EQ(leaf->GetComponentInParent<B>(), b);
  EXPECT_EQ(root->GetComponentsInChildren<A>().size(), 2u);
  EXPECT_EQ(eng.scene().FindObjectsOfType<A>().size(), 2u);
  EXPECT_EQ(root->transform().Find("mid/leaf"), &leaf->transform());
  EXPECT_EQ(root->transform().Find("mid/none"), nullptr);
  mid->SetActive(false);
  EXPECT_EQ(root->GetComponentInChildren<A>(), nullptr);
  EXPECT_EQ(root->GetComponentInChildren<A>(true), a2);
  EXPECT_EQ(eng.scene().FindObjectOfType<A>(), nullptr);
  EXPECT_EQ(eng.scene().FindObjectOfType<A>(true), a2);
  (void)a;
}

// Teardown callbacks that hang objects under a dying one, or move a dying one out, must leave no link
// to a freed transform behind.
TEST_F(Lifecycle, ObjectsMovedDuringDestroyCallbacksLeaveNoDanglingLinks) {
  struct Hook : Component {
    std::function<void(Hook&)> onDisabled, onDestroyed;
    void OnDisabled() override {
      if (onDisabled) onDisabled(*this);
    }
    void OnDestroyed() override {
      if (onDestroyed) onDestroyed(*this);
    }
  };
  GameObject* holder = eng.scene().CreateObject("holder");
  GameObject* body = eng.scene().CreateObject("body");
  GameObject* hand = eng.scene().CreateObject("hand", &body->transform());
  Ref<GameObject> debris;
  body->AddComponent<Hook>()->onDestroyed = [&](Hook& h) { debris = h.scene().CreateObject("debris", &h.transform()); };
  // A dying child moving itself under a live object still goes; the live object must not keep it.
  hand->AddComponent<Hook>()->onDisabled = [&](Hook& h) { h.transform().SetParent(&holder->transform()); };
  eng.StepFrame();
  eng.scene().Destroy(body);
  eng.StepFrame();

  EXPECT_EQ(holder->transform().childCount(), 0);
  EXPECT_FALSE(debris) << "an object made under a dying one goes with it";
  EXPECT_EQ(eng.scene().objectCount(), 1u);
  eng.StepFrame();
}

TEST_F(Lifecycle, DestroyingAComponentLeavesItsObject) {
  GameObject* o = eng.scene().CreateObject("o");
  Tracer* t = o->AddComponent<Tracer>("t");
  Ref<Tracer> r(t);
  eng.StepFrame();
  trace.clear();
  eng.scene().Destroy(t);
  eng.StepFrame();
  EXPECT_FALSE(r);
  EXPECT_EQ(o->GetComponent<Tracer>(), nullptr);
  EXPECT_EQ(trace, (std::vector<std::string>{"t:step", "t:frame", "t:after", "t:disable", "t:destroy"}));
}

struct Marker : Component {};
// Asks for its object's marker as it goes.
struct MarkerProbe : Component {
  Marker** seen = nullptr;
  void OnDestroyed() override { *seen = GetComponent<Marker>(); }
};

// Lookups are asked again after every change, each after a lookup of the same type that may be kept:
// the answer follows the components added and destroyed, first one first.
TEST_F(Lifecycle, ComponentLookupsFollowAddedAndDestroyedComponents) {
  GameObject* o = eng.scene().CreateObject("o");
  EXPECT_EQ(o->GetComponent<Tracer>(), nullptr);
  Marker* m = o->AddComponent<Marker>();
  EXPECT_EQ(o->GetComponent<Marker>(), m);
  EXPECT_EQ(o->GetComponent<Tracer>(), nullptr);
  Tracer* first = o->AddComponent<Tracer>("first");
  EXPECT_EQ(o->GetComponent<Tracer>(), first);
  Tracer* second = o->AddComponent<Tracer>("second");
  EXPECT_EQ(o->GetComponent<Tracer>(), first);
  EXPECT_EQ(o->GetComponent<Component>(), m);
  eng.scene().Destroy(first);
  eng.StepFrame();
  EXPECT_EQ(o->GetComponent<Tracer>(), second);
  eng.scene().Destroy(second);
  EXPECT_EQ(o->GetComponent<Tracer>(), second) << "until the frame ends";
  eng.StepFrame();
  EXPECT_EQ(o->GetComponent<Tracer>(), nullptr);
  EXPECT_EQ(o->GetComponent<Marker>(), m);

  // A whole object going: each component is gone for lookups from when its own end begins.
  Marker* seen = m;
  o->AddComponent<MarkerProbe>()->seen = &seen;
  EXPECT_EQ(o->GetComponent<Marker>(), m);
  eng.scene().Destroy(o);
  eng.StepFrame();
  EXPECT_EQ(seen, nullptr);
}

// Only the callbacks a class overrides are called (directly, through a base class, or privately),
// always in the order of the objects and then of their components, however late a component came.
struct FrameOnly : Component {
  std::string id;
  explicit FrameOnly(std::string i) : id(std::move(i)) {}
  void OnFrame() override {
    if (g_trace) g_trace->push_back(id + ":frame");
  }
};
struct InheritsFrame : FrameOnly {
  using FrameOnly::FrameOnly;
};
class PrivateSteps : public Component {
 public:
  explicit PrivateSteps(std::string i) : id(std::move(i)) {}

 private:
  void OnPhysicsStep() override {
    if (g_trace) g_trace->push_back(id + ":step");
  }
  void OnAfterFrame() override {
    if (g_trace) g_trace->push_back(id + ":after");
  }
  std::string id;
};
// Adds a component to an object made before its own, from inside a frame.
struct LateAdder : Component {
  GameObject* target = nullptr;
  void OnFrame() override {
    if (target) target->AddComponent<Tracer>("late");
    target = nullptr;
  }
};

// Makes an object of its own with a component, from inside its first frame: the newest object's.
struct Spawner : Component {
  bool done = false;
  void OnFrame() override {
    if (done) return;
    done = true;
    scene().CreateObject("new")->AddComponent<FrameOnly>("n");
  }
};

TEST_F(Lifecycle, PerStepAndPerFrameCallbacksGoInObjectOrder) {
  Scene& s = eng.scene();
  GameObject* a = s.CreateObject("a");
  GameObject* b = s.CreateObject("b");
  GameObject* c = s.CreateObject("c");
  c->AddComponent<Tracer>("c");
  b->AddComponent<PrivateSteps>("b2");
  b->AddComponent<Component>();
  a->AddComponent<InheritsFrame>("a");
  b->AddComponent<FrameOnly>("b1");
  s.CreateObject("adder")->AddComponent<LateAdder>()->target = a;
  s.CreateObject("spawner")->AddComponent<Spawner>();
  eng.StepFrame();
  trace.clear();
  eng.StepFrame();  // the late one joins now: created and started, then called from the next frame
  Tracer* dropped = c->GetComponent<Tracer>();
  eng.StepFrame();
  s.Destroy(dropped);
  eng.StepFrame();
  trace.clear();
  eng.StepFrame();
  std::vector<std::string> want = {"late:step", "b2:step", "a:frame",    "late:frame",
                                   "b1:frame",  "n:frame", "late:after", "b2:after"};
  EXPECT_EQ(trace, want);
}

}  // namespace
