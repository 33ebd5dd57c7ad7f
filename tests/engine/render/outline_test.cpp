// Outlines of lines and sprites, checked on what is handed to the canvas: the outline goes first (so it
// lies beneath), in its own colour, reaching the outline's width past the shape on every side.
#include <gtest/gtest.h>

#include <vector>

#include "engine/app/engine.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/render_components.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/template.h"
#include "support/recording_canvas.h"

namespace {

using engine::Color;
using testsupport::RecordingCanvas;

// Each test gets a new engine with a camera in its scene. Renderers are drawn straight onto the
// recording canvas, so the tests read back the calls and need no pixels.
class OutlineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cam = eng.scene().CreateObject("camera")->AddComponent<engine::Camera>();  // 108 pixels a unit
    ppu = cam->pixelsPerUnit();
  }
  engine::Engine eng;
  engine::Camera* cam = nullptr;
  float ppu = 0;
  RecordingCanvas canvas;
};

TEST_F(OutlineTest, LineAndSpriteOutlinesLieBeneathAndReachTheirWidthPastTheShape) {
  // Differs from the red and green of the shapes, so the colour alone tells an outline from its
  // shape.
  const Color rim{0.1f, 0.1f, 0.1f, 1};
  struct Case {
    const char* name;
    float width;
    Color colour;
    bool drawn;
  };
  // Zero width and a clear colour must each be enough on their own to leave the outline out.
  const std::vector<Case> cases = {
      {"an outline", 0.05f, rim, true},
      {"no width", 0, rim, false},
      {"a clear colour", 0.05f, Color::Clear(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A horizontal line two units long, 0.2 thick, with square ends.
    auto* line = eng.scene().CreateObject("line")->AddComponent<engine::LineRenderer>();
    // The z axis runs across the screen here, so the line spans 216 pixels by 21.6 at 108 pixels a
    // unit.
    line->SetPositions({{0, 0, 1}, {0, 0, -1}});
    line->startWidth = line->endWidth = 0.2f;
    line->startColor = line->endColor = Color::Red();
    line->outlineWidth = c.width;
    line->outlineColor = c.colour;
    // A square sprite half a unit wide.
    auto* sprite = eng.scene().CreateObject("sprite")->AddComponent<engine::SpriteRenderer>();
    sprite->size = {0.5f, 0.5f};
    sprite->color = Color::Green();
    sprite->outlineWidth = c.width;
    sprite->outlineColor = c.colour;

    for (engine::Renderer* r : std::vector<engine::Renderer*>{line, sprite}) {
      // Cleared for each renderer, so the count and the front and back calls belong to one Draw.
      canvas.calls.clear();
      r->Draw(canvas, *cam);
      // ASSERT, because back() and front() below need at least one call.
      ASSERT_EQ(canvas.calls.size(), c.drawn ? 2u : 1u);
      // The outline goes first, so the last call is the shape whether or not there is an outline.
      const auto& shape = canvas.calls.back();
      EXPECT_NE(shape.color(), rim);
      // With a single call, front and back would be the same one and there is no outline to
      // measure.
      if (!c.drawn) continue;
      const auto& outline = canvas.calls.front();
      EXPECT_TRUE(outline.OneColour());
      EXPECT_EQ(outline.color(), rim);
      EXPECT_EQ(outline.sprite, shape.sprite);
      engine::Rect in = shape.Bounds(), out = outline.Bounds();
      // 0.05 units at 108 pixels a unit is 5.4 pixels.
      const float reach = c.width * ppu;
      // The four sides are checked one by one, so an outline of the right size but off centre
      // fails as well.
      EXPECT_NEAR(in.x - out.x, reach, 0.01f);
      EXPECT_NEAR(in.y - out.y, reach, 0.01f);
      EXPECT_NEAR(out.x + out.w - (in.x + in.w), reach, 0.01f);
      EXPECT_NEAR(out.y + out.h - (in.y + in.h), reach, 0.01f);
    }
    eng.scene().Destroy(line->gameObject());
    eng.scene().Destroy(sprite->gameObject());
    eng.StepFrame();
  }
}

TEST_F(OutlineTest, TemplatesReadTheOutlineAndRefuseAWidthOutOfRange) {
  // The template names its components by type string, so the types are registered before it is
  // built.
  engine::RegisterRenderComponents();
  nlohmann::json t = {{"name", "thing"},
                      {"components",
                       {{{"type", "SpriteRenderer"}, {"outlineWidth", 0.03}, {"outlineColor", "#101418"}},
                        {{"type", "LineRenderer"}, {"outlineWidth", -1}, {"outlineColor", "#FFFFFF"}}}}};
  engine::Template tpl(t, "outlined");
  engine::GameObject* o = tpl.Instantiate(eng.scene(), {}, engine::Quat::Identity());
  auto* s = o->GetComponent<engine::SpriteRenderer>();
  auto* l = o->GetComponent<engine::LineRenderer>();
  EXPECT_FLOAT_EQ(s->outlineWidth, 0.03f);
  // The text gives no alpha, and the colour is read as opaque.
  EXPECT_EQ(s->outlineColor, Color::FromBytes(0x10, 0x14, 0x18));
  EXPECT_TRUE(s->HasOutline());
  EXPECT_EQ(l->outlineWidth, 0);  // refused: the default stays
  // The width alone decides here, since the outline colour is opaque white.
  EXPECT_FALSE(l->HasOutline());
}

}  // namespace
