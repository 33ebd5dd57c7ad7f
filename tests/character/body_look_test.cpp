// How the real stickman is drawn, checked on what its renderers hand the canvas: the far arm and leg a
// shade darker and behind the rest, the shade following the body's turn, and a flash that keeps a rim
// of the stickman's own colour.
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "body_world.h"
#include "character/character_part.h"
#include "character/character_renderer.h"
#include "character/part_renderer.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "support/recording_canvas.h"

namespace {

using engine::Color;
using testsupport::RecordingCanvas;

const Color kTeam = Color::FromBytes(90, 163, 204);

float Luma(Color c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

class BodyLookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    w = std::make_unique<body_test::BodyWorld>();
    ASSERT_NE(w->info, nullptr);
    renderer = w->info->characterRenderer.get();
    ASSERT_NE(renderer, nullptr);
    engine::GameObject* camObj = w->engine.scene().CreateObject("camera");
    camObj->transform().SetPosition({-10, 1, 0});
    cam = camObj->AddComponent<engine::Camera>();
    w->info->SetColor(kTeam);
  }
  // The limb lines of the template, far ones first.
  std::vector<engine::LineRenderer*> Lines(bool far) const {
    std::vector<engine::LineRenderer*> out;
    for (auto& l : renderer->lines)
      if (l && renderer->IsFar(*l) == far) out.push_back(l.get());
    return out;
  }
  // What one renderer hands the canvas now.
  std::vector<RecordingCanvas::Call> DrawnBy(engine::Renderer& r) {
    RecordingCanvas c;
    r.Draw(c, *cam);
    return c.calls;
  }

  std::unique_ptr<body_test::BodyWorld> w;
  CharacterRenderer* renderer = nullptr;
  engine::Camera* cam = nullptr;
};

TEST_F(BodyLookTest, StandingStickmanShowsItsFarArmAndLegDarkerAndBehind) {
  w->Run(90);
  ASSERT_GT(w->info->HeadPosition().y, 1.3f) << "the stickman should stand";
  ASSERT_EQ(Lines(true).size(), 2u);   // one arm, one leg
  ASSERT_EQ(Lines(false).size(), 3u);  // the other arm and leg, and the body

  const Color farColour = renderer->FarShade(kTeam);
  EXPECT_LT(Luma(farColour), Luma(kTeam) * 0.8f) << "a shade darker, enough to tell apart";
  EXPECT_GT(Luma(farColour), Luma(kTeam) * 0.4f) << "still the stickman's colour";
  for (engine::LineRenderer* l : Lines(true))
    for (const auto& call : DrawnBy(*l)) EXPECT_EQ(call.color(), farColour);
  for (engine::LineRenderer* l : Lines(false))
    for (const auto& call : DrawnBy(*l)) EXPECT_EQ(call.color(), kTeam);

  // The far limbs are drawn a little towards the body's front, the near ones on their joints.
  engine::Vec3 front = renderer->facing->transform().forward();
  front = engine::Vec3{0, front.y, front.z}.Normalized();
  for (bool far : {true, false})
    for (engine::LineRenderer* l : Lines(far)) {
      auto* part = l->GetComponent<PartRenderer>();
      ASSERT_NE(part, nullptr);
      for (int i = 0; i < l->positionCount(); ++i) {
        engine::Vec3 joint = part->transforms[i]->transform().position();
        engine::Vec3 off = l->GetPosition(i) - engine::Vec3{0, joint.y, joint.z};
        EXPECT_NEAR(engine::Distance(off, far ? front * renderer->farOffset : engine::Vec3{}), 0, 0.02f);
      }
    }
  EXPECT_GE(renderer->farOffset, 0.03f) << "enough to see the far leg beside the near one";

  // In the whole frame the far limbs come before anything in the stickman's own colour.
  RecordingCanvas frame;
  engine::RenderWorld(w->engine.scene(), frame, *cam);
  int lastFar = -1, firstNear = -1;
  for (int i = 0; i < static_cast<int>(frame.calls.size()); ++i) {
    if (frame.calls[i].color() == farColour) lastFar = i;
    if (frame.calls[i].color() == kTeam && firstNear < 0) firstNear = i;
  }
  ASSERT_GE(lastFar, 0);
  ASSERT_GE(firstNear, 0);
  EXPECT_LT(lastFar, firstNear);
}

// The side away from the camera is the far one: facing screen left the body's right is away, facing
// screen right its left; a turn with the real torque moves the shade across.
TEST_F(BodyLookTest, ShadeMovesToTheOtherSideWhenTheStickmanTurns) {
  w->Run(60);
  const bool before = renderer->farIsRight();
  EXPECT_EQ(before, renderer->facing->transform().right().x > 0);
  std::vector<engine::LineRenderer*> farBefore = Lines(true);

  w->rotation->lookingRight = !w->rotation->lookingRight;
  w->Run(120);
  ASSERT_NE(renderer->farIsRight(), before) << "the hip did not turn round";
  EXPECT_EQ(renderer->farIsRight(), renderer->facing->transform().right().x > 0);
  for (engine::LineRenderer* l : farBefore) {
    EXPECT_FALSE(renderer->IsFar(*l));
    EXPECT_EQ(l->startColor, kTeam);
    EXPECT_EQ(l->sortingOrder, 1);
  }
  for (engine::LineRenderer* l : Lines(true)) {
    EXPECT_EQ(l->startColor, renderer->FarShade(kTeam));
    EXPECT_EQ(l->sortingOrder, 0);
  }
}

TEST_F(BodyLookTest, FlashKeepsARimOfTheStickmansOwnColour) {
  w->Run(40);  // past the spawn grace
  CharacterPart* part = w->root->transform().Find("hip/torso")->gameObject()->GetComponent<CharacterPart>();
  ASSERT_NE(part, nullptr);
  part->TakeDamage(10, nullptr, {0, 0, -1});
  ASSERT_GT(renderer->lerping, 0) << "the hit was not taken";
  const float rim = renderer->rimWidth * cam->pixelsPerUnit();
  ASSERT_GT(rim, 1.5f) << "a rim of a pixel or two at least";

  auto checkRimmed = [&](engine::Renderer& r, Color core, Color edge) {
    std::vector<RecordingCanvas::Call> calls = DrawnBy(r);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].color(), edge);
    EXPECT_EQ(calls[1].color(), core);
    engine::Rect out = calls[0].Bounds(), in = calls[1].Bounds();
    EXPECT_LE(out.x, in.x - rim * 0.9f);
    EXPECT_LE(out.y, in.y - rim * 0.9f);
    EXPECT_GE(out.x + out.w, in.x + in.w + rim * 0.9f);
    EXPECT_GE(out.y + out.h, in.y + in.h + rim * 0.9f);
  };
  const Color white = renderer->hitColor;
  for (engine::LineRenderer* l : Lines(false)) checkRimmed(*l, white, kTeam);
  for (engine::LineRenderer* l : Lines(true)) checkRimmed(*l, renderer->FarShade(white), renderer->FarShade(kTeam));
  ASSERT_EQ(renderer->sprites.size(), 1u);
  checkRimmed(*renderer->sprites[0], white, kTeam);

  // Half-way the core is between white and the colour, the rim still the colour; at the end the rim goes.
  w->Run(15);
  std::vector<RecordingCanvas::Call> mid = DrawnBy(*renderer->sprites[0]);
  ASSERT_EQ(mid.size(), 2u);
  EXPECT_EQ(mid[0].color(), kTeam);
  EXPECT_GT(mid[1].color().r, kTeam.r);
  w->Run(30);
  for (auto& l : renderer->lines) {
    std::vector<RecordingCanvas::Call> calls = DrawnBy(*l);
    ASSERT_EQ(calls.size(), 1u);
  }
  EXPECT_EQ(DrawnBy(*renderer->sprites[0]).size(), 1u);
  EXPECT_EQ(DrawnBy(*renderer->sprites[0])[0].color(), kTeam);
}

}  // namespace
