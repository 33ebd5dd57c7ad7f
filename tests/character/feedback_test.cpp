// Hit feedback: the colour flash, the particle effects from their data file, the damage numbers, and
// the camera rig from its template on the real physics world.
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "character/camera_shake_controller.h"
#include "character/character_information.h"
#include "character/character_particles.h"
#include "character/character_renderer.h"
#include "character/feedback_components.h"
#include "character/show_damage.h"
#include "engine/app/engine.h"
#include "engine/render/render_components.h"
#include "engine/core/log.h"
#include "engine/physics/physics_components.h"
#include "engine/physics/rigidbody.h"
#include "engine/prefs/prefs_test_util.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/resources/resources.h"
#include "engine/scene/template.h"
#include "engine/ui/label.h"
#include "engine/ui/tween.h"
#include "engine/ui/ui_components.h"
#include "game/game.h"
#include "ui/menu_visual_effect_controller.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec3;

// Shared base of the tests below: the component types are registered and the log is emptied before
// each test. The log is static, so without the clearing LoggedErrors could report a line left by
// an earlier test.
class FeedbackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::RegisterUIComponents();
    engine::RegisterRenderComponents();
    engine::RegisterPhysicsComponents();
    RegisterFeedbackComponents();
    engine::Log::ClearLines();
  }
  // Returns null when the template does not load. The check is an EXPECT because a fatal gtest
  // assertion cannot be used in a function that returns a value; callers that need the object
  // assert on it themselves.
  GameObject* Load(const std::string& path, Vec3 at = {}) {
    auto t = engine::Template::Load(path);
    EXPECT_TRUE(t) << path;
    return t ? t->Instantiate(engine.scene(), at, engine::Quat::Identity()) : nullptr;
  }
  bool LoggedErrors() const {
    for (auto& l : engine::Log::Lines())
      if (l.level == engine::LogLevel::Error) return true;
    return false;
  }
  engine::Engine engine;
};

// --- colour flash ---------------------------------------------------------------------------------

struct Painted {
  CharacterRenderer* renderer;
  engine::LineRenderer* line;
  engine::SpriteRenderer* sprite;
};

// Links one line and one sprite by hand, without a template, so the flash tests do not depend on
// the loader. The returned pointers are good as long as the scene keeps the objects.
Painted MakeRenderer(engine::Scene& scene) {
  GameObject* root = scene.CreateObject("stick");
  auto* r = root->AddComponent<CharacterRenderer>();
  auto* line = scene.CreateObject("arm", &root->transform())->AddComponent<engine::LineRenderer>();
  auto* sprite = scene.CreateObject("head", &root->transform())->AddComponent<engine::SpriteRenderer>();
  r->lines.emplace_back(line);
  r->sprites.emplace_back(sprite);
  return {r, line, sprite};
}

// However the frame times fall, the flash fades towards the base colour and its last frame paints
// exactly the base colour; after that nothing is painted.
TEST_F(FeedbackTest, FlashEndsExactlyOnTheBaseColour) {
  struct Case {
    const char* name;
    std::vector<float> frames;  // repeated until the flash is over
  };
  const std::vector<Case> cases = {
      {"steady 60 fps", {1 / 60.0f}},
      {"uneven", {0.013f, 0.031f, 0.007f, 0.052f, 0.0169f}},
      {"lands exactly on zero", {0.125f}},
      {"one long frame", {0.3f, 0.3f}},
  };
  const Color base{0.2f, 0.4f, 0.9f, 1};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A separate engine for each case keeps the renderer and clock of one case out of the next.
    engine::Engine eng;
    Painted p = MakeRenderer(eng.scene());
    p.renderer->SetColor(base, true);
    p.renderer->FlashColorOnHit();
    EXPECT_EQ(p.line->startColor, Color::White());
    EXPECT_EQ(p.sprite->color, Color::White());
    // White has red 1 and the base has red 0.2, so during the fade red may fall or stay but must
    // not rise again.
    float lastRed = 1;
    int frames = 0;
    // The modulo repeats the frame list: in the uneven case the sixth frame is 0.013 again. The
    // limit of 500 frames ends the loop if the flash never runs out, and the colour checks below
    // then decide.
    for (size_t i = 0; p.renderer->lerping > 0 && frames < 500; ++i, ++frames) {
      eng.StepFrame(c.frames[i % c.frames.size()]);
      EXPECT_LE(p.line->startColor.r, lastRed);
      lastRed = p.line->startColor.r;
    }
    // Compared exactly and not with a tolerance: a last frame that stopped just short of the base
    // would leave the part slightly off colour for good, since nothing paints it afterwards.
    EXPECT_EQ(p.line->startColor, base);
    EXPECT_EQ(p.line->endColor, base);
    EXPECT_EQ(p.sprite->color, base);
    // Someone else's paint stays: the flash is over.
    p.line->startColor = Color::Red();
    eng.StepFrame();
    EXPECT_EQ(p.line->startColor, Color::Red());
  }
}

TEST_F(FeedbackTest, NewBaseColourDuringAFlashIsWhereTheFadeEnds) {
  Painted p = MakeRenderer(engine.scene());
  p.renderer->SetColor(Color::Blue(), true);
  p.renderer->FlashColorOnHit();
  // Ten frames are about 0.17 s, short enough that the flash is still running when the base colour
  // changes.
  for (int i = 0; i < 10; ++i) engine.StepFrame();
  p.renderer->SetColor(Color::Green(), true);
  // SetColor paints at once, even in the middle of a flash; the next frame goes back to the blend.
  EXPECT_EQ(p.sprite->color, Color::Green());
  engine.StepFrame();
  // Between the flash colour and the new base, nowhere near the old one.
  EXPECT_GT(p.sprite->color.g, 0.5f);
  // Neither blue nor green has red in it, so red here can come only from the white flash colour.
  // That proves the fade is still running and was not cut short by SetColor.
  EXPECT_GT(p.sprite->color.r, 0.0f);
  for (int i = 0; i < 40; ++i) engine.StepFrame();
  EXPECT_EQ(p.sprite->color, Color::Green());
  EXPECT_EQ(p.line->startColor, Color::Green());
  EXPECT_EQ(p.sprite->sortingLayerName, "Default");
  EXPECT_EQ(p.sprite->sortingOrder, 1);
  EXPECT_EQ(p.line->sortingOrder, 1);
}

// A renderer without flash time still gets its colour back on the next frame.
TEST_F(FeedbackTest, ZeroFlashTimeLastsOneFrame) {
  Painted p = MakeRenderer(engine.scene());
  // The edge case of a flash with no length: there is no time to blend over, so white lasts until
  // the next frame, which must restore the base colour in full.
  p.renderer->hitTime = 0;
  p.renderer->SetColor(Color::Blue(), true);
  p.renderer->FlashColorOnHit();
  EXPECT_EQ(p.sprite->color, Color::White());
  engine.StepFrame();
  EXPECT_EQ(p.sprite->color, Color::Blue());
}

TEST_F(FeedbackTest, RendererLoaderLinksPartsAndLaterRenderers) {
  // The names cover three cases: "arm" and "head" get a renderer from the data, "late" exists but
  // has no renderer yet, and "nowhere" matches no child.
  nlohmann::json data = {{"name", "stick"},
                         {"components",
                          {{{"type", "CharacterRenderer"},
                            {"lines", {"arm", "late", "nowhere"}},
                            {"sprites", {"head"}},
                            {"hitColor", {1, 0, 0, 1}},
                            {"hitTime", 0.25}}}},
                         {"children", {{{"name", "arm"}}, {{"name", "head"}}, {{"name", "late"}}}}};
  // The renderers of "arm" and "head" exist when the copy is wired; "late" gets its own afterwards,
  // as a part that makes its renderer at creation would.
  engine::ComponentRegistry::Register("TestLine", [](GameObject& o, const nlohmann::json&, engine::BuildContext&) {
    o.AddComponent<engine::LineRenderer>();
  });
  engine::ComponentRegistry::Register("TestSprite", [](GameObject& o, const nlohmann::json&, engine::BuildContext&) {
    o.AddComponent<engine::SpriteRenderer>();
  });
  // Only the first two children get a component here; the third, "late", is left bare on purpose.
  data["children"][0]["components"] = {{{"type", "TestLine"}}};
  data["children"][1]["components"] = {{{"type", "TestSprite"}}};
  GameObject* root = engine::Template(data).Instantiate(engine.scene(), {}, engine::Quat::Identity());
  auto* cr = root->GetComponent<CharacterRenderer>();
  ASSERT_TRUE(cr);
  // An unknown name is reported but does not stop the loading: the checks below still find the
  // other links working.
  EXPECT_TRUE(engine::Log::Contains("lines: no object at \"nowhere\""));
  EXPECT_EQ(cr->hitColor, Color::Red());
  EXPECT_FLOAT_EQ(cr->hitTime, 0.25f);
  // The link to "late" was made before this renderer existed, so it has to be resolved at the time
  // of painting. If it were looked up once during wiring, SetColor would miss this line.
  auto* late = root->transform().Find("late")->gameObject()->AddComponent<engine::LineRenderer>();
  cr->SetColor(Color::Green(), true);
  EXPECT_EQ(late->startColor, Color::Green());
  EXPECT_EQ(root->transform().Find("arm")->gameObject()->GetComponent<engine::LineRenderer>()->startColor,
            Color::Green());
  EXPECT_EQ(root->transform().Find("head")->gameObject()->GetComponent<engine::SpriteRenderer>()->color,
            Color::Green());
}

// --- particle effects -----------------------------------------------------------------------------

class ParticlesTest : public FeedbackTest {
 protected:
  // The base SetUp runs first because the template needs the registered types.
  // CharacterInformation is added by hand afterwards, since the data names only the particles
  // component. A failed assertion here makes gtest skip the test body, so the tests can use
  // particles without checking it.
  void SetUp() override {
    FeedbackTest::SetUp();
    nlohmann::json data = {
        {"name", "stick"},
        {"components", {{{"type", "CharacterParticles"}, {"effects", "effects/character_effects.json"}}}}};
    root = engine::Template(data).Instantiate(engine.scene(), {}, engine::Quat::Identity());
    hub = root->AddComponent<CharacterInformation>();
    particles = root->GetComponent<CharacterParticles>();
    ASSERT_TRUE(particles);
  }
  // Returns pointers to the links and not to the particle systems, so a caller can test that a
  // link is set before following it. An effect added to CharacterParticles has to be added here
  // too, or these checks pass over it.
  std::vector<engine::Ref<engine::ParticleSystem>*> All() {
    CharacterParticles& p = *particles;
    return {&p.fallOutEffect,    &p.footEffect, &p.jumpEffect, &p.punchEffect,
            &p.takeDamageEffect, &p.healEffect, &p.immoEffect, &p.freezeEffect};
  }
  GameObject* root = nullptr;
  CharacterInformation* hub = nullptr;
  CharacterParticles* particles = nullptr;
};

TEST_F(ParticlesTest, DataFileBuildsAllEightEffectsAsQuietChildren) {
  EXPECT_FALSE(LoggedErrors());
  for (auto* ref : All()) {
    ASSERT_TRUE(*ref);
    engine::ParticleSystem* ps = ref->get();
    EXPECT_EQ(ps->transform().parent(), &root->transform());
    EXPECT_FALSE(ps->playOnAwake) << ps->gameObject()->name;
  }
  // Half a second without any play call: an effect that started by itself would have particles out
  // by now.
  for (int i = 0; i < 30; ++i) engine.StepFrame();
  for (auto* ref : All()) EXPECT_EQ((*ref)->particleCount(), 0) << (*ref)->gameObject()->name;
  EXPECT_TRUE(particles->immoEffect->looping);
}

// Each play moves its effect to the spot and starts it and its children; bursts emit at once.
TEST_F(ParticlesTest, PlaysMoveAimAndStartTheirEffects) {
  const Vec3 at{0, 2, -3};
  struct Case {
    const char* name;
    // Points at the link inside the component, which is followed only after the play call.
    engine::Ref<engine::ParticleSystem>* effect;
    std::function<void()> play;
    Vec3 forward;  // (0,0,0): not checked
  };
  CharacterParticles& p = *particles;
  const std::vector<Case> cases = {
      {"fall out",
       &p.fallOutEffect,
       [&] {
         // The second argument is a rotation in degrees: 180 about y turns the default forward
         // (0,0,1) into (0,0,-1).
         p.PlayFalloutEffect(at, {0, 180, 0});
       },
       {0, 0, -1}},
      {"jump", &p.jumpEffect, [&] { p.PlayJumpEffect(at); }, {}},
      {"punch",
       &p.punchEffect,
       [&] {
         // The second argument is a point to aim at, not a direction. The target lies 3 above the
         // start, so forward becomes (0,1,0).
         p.PlayPunchEffect(at, at + Vec3{0, 3, 0});
       },
       {0, 1, 0}},
      {"damage",
       &p.takeDamageEffect,
       [&] {
         // Here the second argument is a direction, and its length does not matter: 0.01 along z
         // still has to give the unit forward (0,0,1).
         p.PlayTakeDamageEffect(at, {0, 0, 0.01f});
       },
       {0, 0, 1}},
      {"heal", &p.healEffect, [&] { p.PlayHealthEffect(at); }, {}},
      {"freeze", &p.freezeEffect, [&] { p.PlayFreezeEffect(at); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.play();
    engine::ParticleSystem* ps = c.effect->get();
    EXPECT_NEAR(Distance(ps->transform().position(), at), 0, 1e-5);
    if (c.forward.SqrLength() > 0) {
      EXPECT_NEAR(Distance(ps->transform().forward(), c.forward), 0, 1e-4);
    }
    EXPECT_TRUE(ps->isEmitting());
    for (engine::ParticleSystem* child : ps->gameObject()->GetComponentsInChildren<engine::ParticleSystem>())
      EXPECT_TRUE(child->isEmitting()) << child->gameObject()->name;
    // The particle count is read after a step, while isEmitting must already be true straight
    // after the call.
    engine.StepFrame();
    EXPECT_GT(ps->particleCount(), 0);
  }
}

// A second play right after the first starts the burst again instead of being ignored.
TEST_F(ParticlesTest, ReplayRestartsABurst) {
  particles->PlayPunchEffect({}, {0, 0, 1});
  engine.StepFrame();
  // After one frame the first burst is still out, so a second burst has to raise the count above
  // this number. Had the second call been ignored, the count would stay the same or fall.
  int first = particles->punchEffect->particleCount();
  particles->PlayPunchEffect({}, {0, 0, 1});
  engine.StepFrame();
  EXPECT_GT(particles->punchEffect->particleCount(), first);
}

TEST_F(ParticlesTest, StickmanColourGoesToFallOutAndDamageOnly) {
  // The jump effect's colour comes from the data file, so it is remembered here and not written
  // into the test as a constant.
  Color jumpBefore = particles->jumpEffect->startColor;
  particles->SetParticleColors(Color::Red());
  EXPECT_EQ(particles->fallOutEffect->startColor, Color::Red());
  EXPECT_EQ(particles->takeDamageEffect->startColor, Color::Red());
  EXPECT_EQ(particles->jumpEffect->startColor, jumpBefore);
}

// The glow follows the main body while it plays; stopping lets what is out finish.
TEST_F(ParticlesTest, ImmortalityGlowFollowsTheBodyAndFadesOut) {
  GameObject* torso = engine.scene().CreateObject("torso", &root->transform());
  torso->transform().SetLocalPosition({0, 1, 0});
  auto* body = torso->AddComponent<engine::Rigidbody>();
  // Without gravity the body stays exactly where the test puts it, so the glow's position can be
  // compared closely.
  body->SetUseGravity(false);
  // This link is where the glow finds the body to follow; it has to be set before the effect is
  // played.
  hub->mainRig = body;

  particles->PlayImmoEffect();
  for (int i = 0; i < 30; ++i) engine.StepFrame();
  engine::ParticleSystem* glow = particles->immoEffect.get();
  EXPECT_GT(glow->particleCount(), 0);
  body->SetPosition({0, 4, -5});
  // The glow is moved during the frame, so one step is needed after the body jumps before the
  // positions agree.
  engine.StepFrame();
  EXPECT_NEAR(Distance(glow->transform().position(), {0, 4, -5}), 0, 1e-4);

  // Stopping ends emission but does not clear the particles already out, so the count stays above
  // zero right after the call.
  particles->StopImmoEffect();
  EXPECT_FALSE(glow->isEmitting());
  EXPECT_GT(glow->particleCount(), 0);
  // 90 frames are 1.5 s, long enough for the last particles to reach the end of their life.
  for (int i = 0; i < 90; ++i) engine.StepFrame();
  EXPECT_EQ(glow->particleCount(), 0);
  EXPECT_FALSE(glow->IsAlive());
}

TEST_F(FeedbackTest, ParticlesLoaderReportsBadEffectData) {
  struct Case {
    const char* name;
    nlohmann::json component;
    const char* error;
  };
  const std::vector<Case> cases = {
      {"no file named", {{"type", "CharacterParticles"}}, "names no effects file"},
      {"missing file", {{"type", "CharacterParticles"}, {"effects", "effects/none.json"}}, "not a readable"},
      {"a path out of the assets",
       {{"type", "CharacterParticles"}, {"effects", "../CMakeLists.txt"}},
       "not a readable"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Two of the cases expect the same message. Without clearing, the third could pass on the line
    // logged by the second.
    engine::Log::ClearLines();
    nlohmann::json data = {{"name", "stick"}, {"components", {c.component}}};
    GameObject* root = engine::Template(data).Instantiate(engine.scene(), {}, engine::Quat::Identity());
    auto* p = root->GetComponent<CharacterParticles>();
    // Bad effect data does not remove the component: it stays on the object with its effect links
    // unset, which is why callers can still use it.
    ASSERT_TRUE(p);
    EXPECT_TRUE(engine::Log::Contains(c.error));
    // Every play is then a quiet no-op.
    p->PlayFalloutEffect({}, {});
    p->PlayImmoEffect();
    p->StopImmoEffect();
    p->SetParticleColors(Color::Red());
    // No effect object may be left behind half built; a child here would mean the loader created
    // one before it gave up.
    EXPECT_EQ(root->transform().childCount(), 0);
  }
}

// A placement or child name of the wrong kind in an effect entry is named, and the effect still builds.
TEST_F(FeedbackTest, EffectEntryOfTheWrongKindIsNamed) {
  struct Case {
    const char* name;
    const char* effect;  // the jumpEffect entry
    const char* error;
  };
  const std::vector<Case> cases = {
      {"position as text", R"({"position": "up"})", "position needs three numbers"},
      {"rotation of two numbers", R"({"rotation": [-90, 0]})", "rotation needs three numbers"},
      {"child named by a number", R"({"children": [{"name": 5}]})", "name is not text"},
  };
  namespace fs = std::filesystem;
  fs::path dir = prefs_test::FreshDir();
  fs::create_directories(dir / "effects");
  // The resource root is moved to a scratch directory, so "effects/fx.json" in the data below
  // resolves to the file written by this test.
  engine::Resources::SetRoot(dir.string());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same file is rewritten for each case, so the effects have to be read again at each
    // Instantiate. The first case writes {"jumpEffect": {"position": "up"}}.
    prefs_test::WriteBytes(dir / "effects" / "fx.json", std::string(R"({"jumpEffect": )") + c.effect + "}");
    engine::Log::ClearLines();
    nlohmann::json data = {{"name", "stick"},
                           {"components", {{{"type", "CharacterParticles"}, {"effects", "effects/fx.json"}}}}};
    GameObject* root = engine::Template(data).Instantiate(engine.scene(), {}, engine::Quat::Identity());
    auto* p = root->GetComponent<CharacterParticles>();
    ASSERT_TRUE(p && p->jumpEffect);
    EXPECT_TRUE(engine::Log::Contains(c.error));
    // A bad value falls back to its default: no offset from the parent for the position and no
    // turn for the rotation, which leaves forward at (0,0,1).
    EXPECT_EQ(p->jumpEffect->transform().localPosition(), Vec3{});
    EXPECT_NEAR(Distance(p->jumpEffect->transform().forward(), {0, 0, 1}), 0, 1e-6);
  }
  // The root is static and would carry over into later tests, so it is reset before the directory
  // is removed.
  engine::Resources::SetRoot("");
  fs::remove_all(dir);
}

// --- damage numbers -------------------------------------------------------------------------------

class NumbersTest : public FeedbackTest {
 protected:
  void SetUp() override {
    FeedbackTest::SetUp();
    GameObject* hud = Load("templates/damage_display.json");
    ASSERT_TRUE(hud);
    display = hud->GetComponent<ShowDamage>();
    ASSERT_TRUE(display && display->sampleLabel);
    GameObject* cam = engine.scene().CreateObject("camera");
    cam->transform().SetPosition({-10, 3, 1});
    camera = cam->AddComponent<engine::Camera>();
    // The camera is linked by hand, so damage positions are projected through this one and the
    // tests can ask the same camera for the expected point.
    display->gameMainCamera = camera;
  }
  ShowDamage* display = nullptr;
  engine::Camera* camera = nullptr;
};

TEST_F(NumbersTest, TemplateLoadsCleanWithAHiddenMinusSample) {
  EXPECT_FALSE(LoggedErrors());
  // The sample is what new numbers are modelled on and is not shown itself. Its text stays in
  // front of the number, so "-" turns 27 into "-27".
  EXPECT_FALSE(display->sampleLabel->gameObject()->activeSelf());
  EXPECT_EQ(display->sampleLabel->text, "-");
}

// Rounded to the nearest whole number, halves to even, after the sample's own text.
TEST_F(NumbersTest, NumberTextRoundsHalvesToEvenAfterTheSampleText) {
  struct Case {
    float damage;
    const char* sample;
    const char* text;
  };
  // Halves go to the even neighbour: 13.5 gives 14, but 12.5 gives 12 and 2.5 gives 2. The sample
  // text is put in front even of zero, hence "-0". A value too large for an int is held at
  // 2147483647, the largest 32-bit int, and does not wrap round.
  const std::vector<Case> cases = {
      {13.5f, "", "14"},  {12.5f, "", "12"}, {13.5f, "-", "-14"},       {0.5f, "-", "-0"},
      {7.49f, "-", "-7"}, {2.5f, "", "2"},   {1e12f, "", "2147483647"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.damage);
    display->sampleLabel->text = c.sample;
    display->OnTakeDamage(c.damage, false, {});
    // No frame is stepped between cases, so the numbers of earlier cases are still there. The
    // newest one is the last child.
    GameObject* last = display->transform().GetChild(display->transform().childCount() - 1)->gameObject();
    EXPECT_EQ(last->GetComponent<engine::UILabel>()->text, c.text);
  }
}

// Screen position through the camera, from the bottom left, less the centre halved in whole pixels.
TEST_F(NumbersTest, PositionIsTheScreenPointLessTheIntegerCentre) {
  struct Case {
    engine::Vec2 canvas;
    Vec3 world;
  };
  for (const Case& c :
       std::vector<Case>{{{1920, 1080}, {0, 3, 1}}, {{1921, 1081}, {0, 5, -3}}, {{801, 600}, {0, 1, 4}}}) {
    SCOPED_TRACE(c.canvas.x);
    camera->canvasSize = c.canvas;
    display->OnTakeDamage(10, false, c.world);
    GameObject* last = display->transform().GetChild(display->transform().childCount() - 1)->gameObject();
    engine::Vec2 s = camera->WorldToScreen(c.world);
    // The halving drops the fraction: a canvas 1921 wide gives 960 and not 960.5. The odd sizes in
    // the cases are there to tell the two apart.
    float cx = static_cast<float>(static_cast<int>(c.canvas.x) / 2);
    float cy = static_cast<float>(static_cast<int>(c.canvas.y) / 2);
    Vec3 p = last->transform().localPosition();
    EXPECT_FLOAT_EQ(p.x, s.x - cx);
    // The camera counts y from the top and the label from the bottom, so y is flipped before the
    // centre is taken off. On a canvas 1080 high, a screen y of 300 becomes 780 and then 240.
    EXPECT_FLOAT_EQ(p.y, (c.canvas.y - s.y) - cy);
  }
}

TEST_F(NumbersTest, ANumberDriftsTiltsFadesAndGoes) {
  // The times checked below follow from this value: the move takes 0.75 of it, 0.3 s, the turn and
  // the fade take all of it, and the number is removed after 1.25 times it, 0.5 s.
  display->duration = 0.4f;
  display->moveAmount = {60, 120};
  display->rotateMin = -20;
  display->rotateMax = 20;
  struct Case {
    bool critical;
    int size;
    Color color;
  };
  for (const Case& c : std::vector<Case>{{true, 50, {1, 0.92156863f, 0.015686275f, 1}}, {false, 30, Color::White()}}) {
    SCOPED_TRACE(c.critical);
    GameObject* n = display->Show(27, c.critical, {100, -50});
    ASSERT_TRUE(n);
    // The reference becomes empty when the object is destroyed, so the end of the number's life
    // can be checked without touching the raw pointer n.
    engine::Ref<GameObject> ref(n);
    auto* label = n->GetComponent<engine::UILabel>();
    EXPECT_EQ(n->transform().parent(), &display->transform());
    EXPECT_TRUE(n->activeInHierarchy());
    EXPECT_EQ(label->fontSize, c.size);
    EXPECT_EQ(label->color, c.color);
    EXPECT_EQ(label->text, "-27");
    EXPECT_EQ(n->transform().localPosition(), (Vec3{100, -50, 0}));

    auto* move = n->GetComponent<engine::TweenPosition>();
    auto* turn = n->GetComponent<engine::TweenRotation>();
    auto* fade = n->GetComponent<engine::TweenAlpha>();
    ASSERT_TRUE(move && turn && fade);
    EXPECT_FLOAT_EQ(move->duration, 0.3f);
    EXPECT_EQ(move->from, (Vec3{100, -50, 0}));
    // The rise is fixed: -50 plus 120 is 70. The sideways part is random, so only its limit of 60
    // either way can be checked.
    EXPECT_FLOAT_EQ(move->to.y, 70);
    EXPECT_LE(std::fabs(move->to.x - 100), 60);
    EXPECT_FLOAT_EQ(turn->duration, 0.4f);
    EXPECT_GE(turn->to.z, -20);
    EXPECT_LE(turn->to.z, 20);
    // The fade's ends are the sample's.
    EXPECT_FLOAT_EQ(fade->duration, 0.4f);
    EXPECT_FLOAT_EQ(fade->from, 1);
    EXPECT_FLOAT_EQ(fade->to, 0);

    for (int i = 0; i < 21; ++i) engine.StepFrame();  // 0.35 s
    // At 0.35 s the move, 0.3 s long, is over, so the number must rest on its target while the
    // fade is still running.
    EXPECT_NEAR(Distance(n->transform().localPosition(), move->to), 0, 1e-3);
    EXPECT_LT(label->alpha, 0.5f);
    for (int i = 0; i < 8; ++i) engine.StepFrame();  // 0.483 s
    // The number outlives its fade: at 0.483 s it is invisible but must still exist, as its life
    // ends at 0.5 s.
    EXPECT_TRUE(ref);
    for (int i = 0; i < 3; ++i) engine.StepFrame();  // 0.533 s, past 0.4 x 1.25
    EXPECT_FALSE(ref);
  }
  // The sample must survive its copies; if it went with them, no further number could be made.
  EXPECT_TRUE(display->sampleLabel);
}

TEST_F(NumbersTest, NothingWithoutASampleOrACamera) {
  // This clears the link and leaves the label object in place, so the child count below is still
  // one.
  display->sampleLabel.reset();
  EXPECT_EQ(display->Show(5, false, {}), nullptr);
  EXPECT_EQ(display->transform().childCount(), 1);  // the sample only
  // No gameplay camera and none in the scene: no number, no crash.
  auto t = engine::Template::Load("templates/damage_display.json");
  ShowDamage* other = t->Instantiate(engine.scene(), {}, engine::Quat::Identity())->GetComponent<ShowDamage>();
  // The second display has no camera of its own. With this camera active it could find one in the
  // scene and show a number.
  camera->gameObject()->SetActive(false);
  other->OnTakeDamage(10, false, {});
  EXPECT_EQ(other->transform().childCount(), 1);
}

// --- camera rig -----------------------------------------------------------------------------------

class RigTest : public FeedbackTest {
 protected:
  void SetUp() override {
    FeedbackTest::SetUp();
    rigObject = Load("templates/camera_rig.json");
    ASSERT_TRUE(rigObject);
    // One frame runs first so that the controller has started before Instance is read. The rest
    // position is taken after that frame and is what the settling tests compare with.
    engine.StepFrame();
    shake = CameraShakeController::Instance();
    ASSERT_TRUE(shake);
    rig = rigObject->GetComponent<engine::Rigidbody>();
    ASSERT_TRUE(rig);
    rest = rig->position();
  }
  GameObject* rigObject = nullptr;
  CameraShakeController* shake = nullptr;
  engine::Rigidbody* rig = nullptr;
  Vec3 rest;
};

TEST_F(RigTest, TemplateLooksAlongXWithoutGravity) {
  EXPECT_FALSE(LoggedErrors());
  EXPECT_EQ(shake->gameObject(), rigObject);
  EXPECT_EQ(shake->rig.get(), rig);
  EXPECT_FALSE(rig->useGravity());
  EXPECT_FLOAT_EQ(rig->maxAngularVelocity(), 10000);
  // Looking along +x makes y and z the screen directions, so the arena plane is the one where x
  // does not change.
  EXPECT_NEAR(Distance(rigObject->transform().forward(), {1, 0, 0}), 0, 1e-5);
  EXPECT_EQ(engine::Camera::main(), rigObject->GetComponent<engine::Camera>());
  for (int i = 0; i < 60; ++i) engine.StepFrame();
  EXPECT_NEAR(Distance(rig->position(), rest), 0, 1e-4);
}

// A kick lies in the arena plane with the strength of the whole direction, weaker on a moving camera.
TEST_F(RigTest, KicksKeepTheirStrengthInTheArenaPlane) {
  struct Case {
    const char* name;
    Vec3 direction;
    Vec3 moving;
    Vec3 after;
  };
  // At rest the kick is 5 times the length of the direction, turned into the plane: (3,4,0) has
  // length 5 and gives 25 along y, though its y part is only 4. On a moving camera the kick is
  // divided by 10 times the speed, but by no less than 1: speed 2 gives 5 / 20 = 0.25, while speed
  // 0.05 would give 0.5, so the kick stays 5 and the result is 0.05 - 5 = -4.95. A direction along
  // x has nothing left in the plane and gives no kick.
  const std::vector<Case> cases = {
      {"along the view axis", {5, 0, 0}, {}, {}},
      {"world down, at rest", {0, -1, 0}, {}, {0, -5, 0}},
      {"world down, moving at 1", {0, -1, 0}, {0, 0, 1}, {0, -0.5f, 1}},
      {"world down, moving at 0.05", {0, -1, 0}, {0, 0.05f, 0}, {0, -4.95f, 0}},
      {"world down, moving at 2", {0, -1, 0}, {0, 0, 2}, {0, -0.25f, 2}},
      {"slanted keeps its length", {3, 4, 0}, {}, {0, 25, 0}},
      {"sideways and up", {0, 1, 1}, {}, {0, 5, 5}},
      {"nothing", {0, 0, 0}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Setting the velocity wipes out the kick of the previous case. No frame is stepped, so the
    // spring has no part in the result and AddShake must act on the velocity at once.
    rig->SetVelocity(c.moving);
    shake->AddShake(c.direction);
    EXPECT_NEAR(Distance(rig->velocity(), c.after), 0, 1e-4);
  }
}

// Held at rest by its spring: a kick shows, then the camera settles where it was.
TEST_F(RigTest, KickedCameraReturnsToRest) {
  shake->AddShake(Vec3::Down());
  // The largest distance is kept over the whole run, because the camera is back at rest by the end
  // and its last position says nothing about the kick.
  float furthest = 0;
  for (int i = 0; i < 120; ++i) {
    engine.StepFrame();
    furthest = std::max(furthest, Distance(rig->position(), rest));
  }
  EXPECT_GT(furthest, 0.1f);
  EXPECT_LT(furthest, 0.6f);
  EXPECT_NEAR(Distance(rig->position(), rest), 0, 1e-3);
  EXPECT_LT(rig->velocity().Length(), 1e-2);
}

TEST_F(RigTest, SlowMotionBleedsVelocityEachStep) {
  // With spring and damping off, nothing but the slow motion can change the velocity.
  shake->restSpring = 0;
  shake->restDamping = 0;
  struct Case {
    float timeScale;
    float factor;
  };
  // At normal speed the velocity is kept; at half speed one physics step takes 5 percent of it, so
  // 2 becomes 1.9.
  for (const Case& c : std::vector<Case>{{1, 1}, {0.5f, 0.95f}}) {
    SCOPED_TRACE(c.timeScale);
    engine.time().timeScale = c.timeScale;
    rig->SetVelocity({0, 2, 0});
    // In slow motion a frame may pass without a physics step, so the loop waits for the step count
    // to change and does not count frames.
    int64_t steps = engine.time().physicsStepCount();
    while (engine.time().physicsStepCount() == steps) engine.StepFrame();
    EXPECT_NEAR(rig->velocity().y, 2 * c.factor, 1e-4);
  }
}

// Degrees between the rig's view and +x (atan2: exact near zero).
float OffAxis(const GameObject& o) {
  // The length of the cross product is the sine and the dot product the cosine of the angle. A
  // view along +z gives 1 and 0, so 90 degrees; a view along -x gives 0 and -1, so 180.
  Vec3 f = o.transform().forward();
  return std::atan2(engine::Cross(f, Vec3::Right()).Length(), engine::Dot(f, Vec3::Right())) * engine::kRad2Deg;
}

// Turned or spun off its axis, the rig is turned back to look along +x and stays there.
TEST_F(RigTest, DisturbedRigIsReaimedAndSettles) {
  struct Case {
    const char* name;
    engine::Quat turn;  // after looking along +x
    Vec3 spin;
  };
  // Looking straight back is the hard case: the view and the target are opposite, so their cross
  // product is zero and gives no axis to turn about. The last case adds a spin that has to be
  // stopped as well.
  const std::vector<Case> cases = {
      {"3 degrees down", engine::Quat::Euler(3, 0, 0), {}},
      {"60 degrees aside", engine::Quat::Euler(0, 60, 0), {}},
      {"looking back", engine::Quat::Euler(0, 180, 0), {}},
      {"spun", engine::Quat::Euler(10, 20, 0), {4, -7, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The 90 degrees about y point the default forward along +x; the case's turn stands on the
    // right, so it is made in the rig's own frame.
    rig->SetRotation(engine::Quat::Euler(0, 90, 0) * c.turn);
    rig->SetAngularVelocity(c.spin);
    for (int i = 0; i < 60; ++i) engine.StepFrame();
    EXPECT_LT(OffAxis(*rigObject), 0.01f);
    // The second check, a second later, tells a settled rig from one that was just swinging
    // through the axis at the first.
    for (int i = 0; i < 60; ++i) engine.StepFrame();
    EXPECT_LT(OffAxis(*rigObject), 0.01f);
  }
}

// The menu is the rig's own link, else the match controller's.
TEST_F(RigTest, NoKickWhileTheMenuBackdropShows) {
  GameObject* menu = engine.scene().CreateObject("menu");
  menu->SetActive(false);  // the menu's own start-up is not the subject
  auto* visual = menu->AddComponent<MenuVisualEffectController>();
  GameObject* g = engine.scene().CreateObject("game");
  g->SetActive(false);
  Game* game = g->AddComponent<Game>();
  // The first pass uses the rig's own link with no Game instance set; the second clears that link,
  // so the menu can be found only through Game::instance.
  for (bool throughGame : {false, true}) {
    SCOPED_TRACE(throughGame);
    GameObject* backdrop = engine.scene().CreateObject("backdrop");
    visual->visualObject = backdrop;
    shake->menuVisualEffect = throughGame ? nullptr : visual;
    game->visualEffect = visual;
    Game::instance = throughGame ? game : nullptr;
    rig->SetVelocity({});
    shake->AddShake(Vec3::Down());
    // While the backdrop is active the kick is dropped, not stored: after it is hidden, the next
    // kick gives exactly one kick's worth, -5.
    EXPECT_EQ(rig->velocity(), Vec3{});
    backdrop->SetActive(false);
    shake->AddShake(Vec3::Down());
    EXPECT_NEAR(rig->velocity().y, -5, 1e-4);
  }
  // The instance is static and would otherwise still point at this test's object after its engine
  // is gone.
  Game::instance = nullptr;
}

TEST_F(RigTest, SecondRigDestroysItselfAndTheFirstStays) {
  GameObject* second = Load("templates/camera_rig.json");
  engine::Ref<GameObject> secondRef(second);
  // Even before the second rig is removed, the instance must still be the first one.
  EXPECT_EQ(CameraShakeController::Instance(), shake);
  engine.StepFrame();
  EXPECT_FALSE(secondRef);
  EXPECT_EQ(CameraShakeController::Instance(), shake);
  // The second rig's destruction must not clear the instance it never held, so a kick still
  // reaches the first rig at full strength.
  shake->AddShake(Vec3::Down());
  EXPECT_NEAR(rig->velocity().y, -5, 1e-4);

  engine.scene().Destroy(rigObject);
  engine.StepFrame();
  // When the rig that holds the instance goes, the instance is cleared. A stale pointer here would
  // make the next rig take itself for a duplicate.
  EXPECT_EQ(CameraShakeController::Instance(), nullptr);
  // A rig made after the first is gone takes its place.
  GameObject* third = Load("templates/camera_rig.json");
  engine.StepFrame();
  ASSERT_TRUE(CameraShakeController::Instance());
  EXPECT_EQ(CameraShakeController::Instance()->gameObject(), third);
}

}  // namespace
