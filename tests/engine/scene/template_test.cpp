// Templates: JSON data built into objects, wired, and copied at a position and rotation.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/scene/template.h"
#include "support/log_lines.h"

using namespace engine;
using nlohmann::json;

namespace {

// The initial values double as the defaults that missing or unusable template fields must leave in
// place.
struct Spring : Component {
  float stiffness = 1;
  Curve curve;
  Ref<GameObject> target;
  bool sawTargetAtCreate = false;
  void OnCreate() override { sawTargetAtCreate = static_cast<bool>(target); }
};

struct TemplateFixture : ::testing::Test {
  // gtest runs this once before the suite's first test, so Spring is known by name before a
  // template that uses it is built.
  static void SetUpTestSuite() {
    ComponentRegistry::RegisterType<Spring>("Spring", [](Spring& s, const FieldReader& r) {
      // Passing the current value as the default leaves the member's own initial value in place
      // when the field is absent or has the wrong type.
      s.stiffness = r.Float("stiffness", s.stiffness);
      s.curve = r.Keys("curve");
      r.Link("target", &s, s.target);
    });
  }
  Engine eng;
};

// Each part serves a check: hip/leg is both the link target and a nested offset, spare is an
// inactive object with a component, and odd holds an unknown type followed by a Spring whose
// stiffness is a string.
const char* kBody = R"({
  "name": "body", "tag": "Player", "layer": 9, "position": [0, 1, 0],
  "components": [{"type": "Spring", "stiffness": 40, "target": "hip/leg", "curve": [[0, 10], [2, 0]]}],
  "children": [
    {"name": "hip", "position": [0, 0, 1], "children": [
      {"name": "leg", "position": [0, -1, 0], "layer": 10},
      {"name": "spare", "active": false, "components": [{"type": "Spring", "target": ""}]}
    ]},
    {"name": "odd", "components": [{"type": "NoSuchThing"}, {"type": "Spring", "stiffness": "stiff"}]}
  ]
})";

TEST_F(TemplateFixture, CopyBuildsWiresAndPlacesTheTree) {
  // Drops lines logged earlier, so that the search for the error line below concerns this copy.
  Log::ClearLines();
  Template t(json::parse(kBody));
  GameObject* root = t.Instantiate(eng.scene(), {5, 0, 0}, Quat::Euler(0, 90, 0));
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->name, "body");
  EXPECT_EQ(root->tag, "Player");
  EXPECT_EQ(root->layer(), 9);

  Transform* leg = root->transform().Find("hip/leg");
  ASSERT_NE(leg, nullptr);
  EXPECT_EQ(leg->gameObject()->layer(), 10);
  // The template's own offset turns with the copy: (0,1,0) + R·(0,0,1) + R·(0,-1,0) = (6, 0, 0).
  Vec3 p = leg->position();
  // The placement (5,0,0) is added to the template's offsets: body lands at (5,1,0), hip at
  // (6,1,0) after its +z offset turns to +x, and leg at (6,0,0).
  EXPECT_NEAR(p.x, 6, 1e-4);
  EXPECT_NEAR(p.y, 0, 1e-4);
  EXPECT_NEAR(p.z, 0, 1e-4);

  Spring* s = root->GetComponent<Spring>();
  ASSERT_NE(s, nullptr);
  EXPECT_FLOAT_EQ(s->stiffness, 40);
  // The curve falls from 10 at time 0 to 0 at time 2, so time 1 gives 5.
  EXPECT_FLOAT_EQ(s->curve.Evaluate(1), 5);
  EXPECT_EQ(s->target.get(), leg->gameObject());
  EXPECT_TRUE(s->sawTargetAtCreate) << "OnCreate runs after the copy is wired";

  // An inactive part keeps its component asleep until it is switched on.
  GameObject* spare = root->transform().Find("hip/spare")->gameObject();
  EXPECT_FALSE(spare->activeSelf());
  EXPECT_FALSE(spare->GetComponent<Spring>()->sawTargetAtCreate);

  // Bad component data: the type is named in an error line, a wrong-typed field keeps its default.
  EXPECT_TRUE(test_support::Logged(
      "template body: GameObject on \"body/odd\": components has an unknown component type \"NoSuchThing\""));
  // The unknown type does not end the component list: the Spring listed after it is still added,
  // with its default stiffness of 1.
  GameObject* odd = root->transform().Find("odd")->gameObject();
  EXPECT_FLOAT_EQ(odd->GetComponent<Spring>()->stiffness, 1);
}

TEST_F(TemplateFixture, TwoCopiesAreIndependent) {
  Template t(json::parse(kBody));
  GameObject* a = t.Instantiate(eng.scene(), {0, 0, 0}, Quat::Identity());
  GameObject* b = t.Instantiate(eng.scene(), {0, 0, 3}, Quat::Identity());
  EXPECT_NE(a, b);
  // The link must lead into b's own tree. Were it shared with a, the check after a is destroyed
  // would fail too.
  EXPECT_EQ(b->GetComponent<Spring>()->target.get(), b->transform().Find("hip/leg")->gameObject());
  eng.scene().Destroy(a);
  // Runs a frame after the destruction, so the reference is tested once the scene has moved on
  // without a.
  eng.StepFrame();
  EXPECT_TRUE(b->GetComponent<Spring>()->target);
}

// Each text is valid JSON but not an object. The template reports itself invalid, returns null and
// leaves no half-built object in the scene.
TEST_F(TemplateFixture, InvalidTemplatesBuildNothing) {
  for (const char* text : {"[]", "42", "\"body\"", "null"}) {
    Template t(json::parse(text));
    EXPECT_FALSE(t.valid()) << text;
    EXPECT_EQ(t.Instantiate(eng.scene(), {}, Quat::Identity()), nullptr) << text;
  }
  EXPECT_EQ(eng.scene().objectCount(), 0u);
}

// The field reader: an absent key keeps the default without a word; a value it cannot use keeps the
// default with one line naming the component, the object's path and the field; Clamped brings a value
// into range with a warning instead.
TEST_F(TemplateFixture, TheFieldReaderKeepsDefaultsAndNamesEachBadField) {
  // JSON text has no way to write NaN, so this value is put into the data directly.
  const float nan = std::nanf("");
  struct Case {
    json data;
    std::function<float(const FieldReader&)> read;
    float want;
    const char* said;  // the line after "Spring on \"body/hip\": ", or nothing
    // Chooses the list in which the line is expected: the context's warnings when true, otherwise
    // its errors.
    bool warning = false;
  };
  auto f = [](const FieldReader& r) { return r.Float("k", 7); };
  // 1e39 is finite as a double but beyond the float limit of about 3.4e38, so it is refused like
  // NaN. Above leaves out its lower bound, so 0 fails, while AtLeast would accept it. For the same
  // 11, Within falls back to the default 7 and Clamped gives the nearest bound, 10.
  const std::vector<Case> cases = {
      {json::object(), f, 7, nullptr},
      {{{"k", 2.5}}, f, 2.5f, nullptr},
      {{{"k", "x"}}, f, 7, "k is not a number"},
      {{{"k", nan}}, f, 7, "k is not a finite number"},
      {{{"k", 1e39}}, f, 7, "k is not a finite number"},
      {{{"k", -1}}, [](const FieldReader& r) { return r.AtLeast("k", 7, 0); }, 7, "k must be 0 or more"},
      {{{"k", 0}}, [](const FieldReader& r) { return r.Above("k", 7, 0, 10); }, 7, "k must be above 0 and at most 10"},
      {{{"k", 11}}, [](const FieldReader& r) { return r.Within("k", 7, 0, 10); }, 7, "k must be 0 to 10"},
      {{{"k", 11}},
       [](const FieldReader& r) { return r.Clamped("k", 7, 0, 10); },
       10,
       "k 11 is outside 0 to 10; 10 is used",
       true},
      {{{"k", 2.5}}, [](const FieldReader& r) { return float(r.Int("k", 3, 0, 5)); }, 3, "k is not a whole number"},
      {{{"k", 9}}, [](const FieldReader& r) { return float(r.Int("k", 3, 0, 5)); }, 3, "k must be 0 to 5"},
      {{{"k", {1, nan, 0}}},
       [](const FieldReader& r) {
         // y is the element that holds NaN, so reading 4 shows the default took its place.
         return r.Triple("k", {4, 4, 4}).y;
       },
       4,
       "k needs three numbers"},
      {{{"k", 2}},
       [](const FieldReader& r) { return r.Triple("k", {}, 0, 1).z; },
       0,
       "k needs three numbers from 0 to 1"},
      {{{"o", {{"k", -1}}}},
       [](const FieldReader& r) { return r.Over(r.Get("o") ? *r.Get("o") : json(), "o").AtLeast("k", 7, 0); },
       7,
       "o.k must be 0 or more"},
  };
  GameObject* root = eng.scene().CreateObject("body");
  // Parenting hip under body is what makes the reported path "body/hip".
  GameObject* hip = eng.scene().CreateObject("hip", &root->transform());
  for (const Case& c : cases) {
    // The JSON library dumps NaN as null, so the trace of those cases shows null in its place.
    SCOPED_TRACE(c.data.dump());
    // A new context for each case keeps the line counts below to a single read.
    BuildContext ctx(eng.scene(), root);
    EXPECT_EQ(c.read(FieldReader(*hip, "Spring", c.data, ctx)), c.want);
    const auto& lines = c.warning ? ctx.warnings() : ctx.errors();
    // Has to be an ASSERT, because lines[0] is read below and would not exist if nothing had been
    // reported.
    ASSERT_EQ(lines.size(), c.said ? 1u : 0u);
    // The other list must stay empty, so a bad field is reported once and at one level only.
    EXPECT_EQ((c.warning ? ctx.errors() : ctx.warnings()).size(), 0u);
    if (c.said) {
      EXPECT_EQ(lines[0], std::string("Spring on \"body/hip\": ") + c.said);
    }
  }
}

TEST(CurveTest, EvaluatesLinearlyAndClamps) {
  Curve c;
  ASSERT_TRUE(Curve::FromJson(json::parse("[[0, 6000], [1.0, 4500], [1.6, 3000], [2.2, 0]]"), c));
  struct Case {
    float t, v;
  };
  // Between keys the value is interpolated: 0.5 lies halfway from 6000 to 4500, giving 5250, and
  // 1.9 halfway from 3000 to 0, giving 1500. Times before the first key or after the last take
  // that key's value.
  for (Case k : std::vector<Case>{{-1, 6000},
                                  {0, 6000},
                                  {0.5f, 5250},
                                  {1.6f, 3000},
                                  {1.9f, 1500},
                                  {9, 0},
                                  {std::nanf(""), 6000}})  // a 0/0 time reads as the start, not past the end
    EXPECT_NEAR(c.Evaluate(k.t), k.v, 1e-2) << k.t;
  // In turn: not an array, a key without a value, a time that is not a number, and keys that are
  // not pairs. A refused curve must be left empty.
  for (const char* bad : {"{}", "[[1]]", "[[\"a\", 1]]", "[1, 2]"}) {
    Curve b;
    EXPECT_FALSE(Curve::FromJson(json::parse(bad), b)) << bad;
    EXPECT_TRUE(b.empty());
  }
  // Keys may be given out of time order. Time 1 still lies halfway between 10 at time 0 and 0 at
  // time 2.
  Curve unsorted({{2, 0}, {0, 10}});
  EXPECT_FLOAT_EQ(unsorted.Evaluate(1), 5);
}

}  // namespace
