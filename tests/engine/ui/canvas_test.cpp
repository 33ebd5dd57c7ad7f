// The canvas: scaler, where widgets land, colours and alpha down the tree, drawing order and clips,
// sprite fill and pixel sizes, label measuring.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "ui_fixture.h"

using namespace engine;
using namespace engine::test;

// The scale is (width / 1920)^(1 - match) × (height / 1080)^match, so match 0 follows the width
// and 1 the height. For 2560 × 1080 at 0.25 that is (4/3)^0.75 × 1. Blending exponents rather than
// adding the ratios is what gives sqrt(1.25) for 2400 × 1080 at 0.5, where a plain average would
// give 1.125.
TEST(CanvasScaleTest, MatchBlendsWidthAndHeightInLogSpace) {
  struct Case {
    Vec2 screen;
    float match;
    float scale;
  };
  // A NaN match has to count as 0, the width alone, so its case expects 1.25 like the one for -1.
  // A screen without a positive width gives scale 1.
  const float nan = std::nanf("");
  const std::vector<Case> cases = {
      {{1920, 1080}, 0, 1},
      {{1920, 1080}, 1, 1},
      {{3840, 2160}, 0.5f, 2},
      {{960, 540}, 0.3f, 0.5f},
      {{2400, 1080}, 0, 1.25f},
      {{2400, 1080}, 1, 1},
      {{2400, 1080}, 0.5f, std::sqrt(1.25f)},
      {{1080, 1920}, 0, 0.5625f},
      {{1080, 1920}, 1, 1920.0f / 1080},
      {{2560, 1080}, 0.25f, std::pow(4.0f / 3, 0.75f)},
      // Out of range or broken values fall back to the nearest sensible one.
      {{2400, 1080}, 2, 1},
      {{2400, 1080}, -1, 1.25f},
      {{2400, 1080}, nan, 1.25f},
      {{0, 0}, 0.5f, 1},
      {{-5, 1080}, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.screen.x << "x" << c.screen.y << " match " << c.match);
    EXPECT_NEAR(UIRoot::ScaleFor(c.screen, {1920, 1080}, c.match), c.scale, 1e-4f);
  }
}

// Positions are given with y up, while the resulting rects are in screen pixels with y down from
// the top left corner. A 200 × 100 widget moved by (100, 50) has its centre at (1060, 490), so its
// rect starts at (960, 440).
TEST_F(UIFixture, WidgetRectsFollowAnchorsPivotsPositionsAndScales) {
  struct Case {
    const char* name;
    std::function<Widget*()> build;
    Rect rect;
  };
  const std::vector<Case> cases = {
      {"centred", [&] { return Make("a", 200, 100); }, {860, 490, 200, 100}},
      {"moved, y up", [&] { return Make("a", 200, 100, 100, 50); }, {960, 440, 200, 100}},
      {"top left corner",
       [&] {
         // Anchor and pivot both sit in the top left corner, so the position is the offset between
         // those two points: 10 right and, as y is up, -10 for 10 down.
         Widget* w = Make("a", 200, 100, 10, -10);
         w->SetAnchor({0, 1});
         w->pivot = {0, 1};
         return w;
       },
       {10, 10, 200, 100}},
      {"bottom right corner",
       [&] {
         Widget* w = Make("a", 200, 100);
         w->SetAnchor({1, 0});
         w->pivot = {1, 0};
         return w;
       },
       {1720, 980, 200, 100}},
      {"stretched over the canvas",
       [&] {
         Widget* w = Make("a", 5, 5);
         w->StretchToParent();
         return w;
       },
       {0, 0, 1920, 1080}},
      {"stretched with margins",
       [&] {
         Widget* w = Make("a", 5, 5);
         // The margins run left, bottom, right, top: the rect starts at x 10 and y 40, is 1920 -
         // 10 - 30 = 1880 wide and 1080 - 20 - 40 = 1020 high.
         w->StretchToParent(10, 20, 30, 40);
         return w;
       },
       {10, 40, 1880, 1020}},
      {"inside a scaled parent",
       [&] {
         Widget* p = Make("p", 400, 200, 100, 0);
         // The parent's scale applies to the child's offset as well as its size: (50, 25) becomes
         // (100, 50) from the parent's centre at (1060, 540), and 50 × 50 becomes 100 × 100.
         p->transform().SetLocalScale({2, 2, 1});
         return Make("c", 50, 50, 50, 25, p->gameObject());
       },
       {1110, 440, 100, 100}},
      {"anchored through a plain group object",
       [&] {
         // The group has no widget to anchor to, so the child anchors to the canvas corner and the
         // group's own (100, 100) offset does not shift it.
         GameObject* g = Group("g", 100, 100);
         Widget* w = Make("c", 100, 100, 0, 0, g);
         w->SetAnchor({0, 0});
         w->pivot = {0, 0};
         return w;
       },
       {0, 980, 100, 100}},
      {"on a canvas twice the reference size",
       [&] {
         // Offsets are in reference units: at scale 2, 100 to the right is 200 pixels, which puts
         // the centre at (2120, 1080).
         root->screenSize = {3840, 2160};
         return Make("a", 200, 100, 100, 0);
       },
       {1920, 980, 400, 200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The screen size goes back before the build, because a build may change it for its own case.
    root->screenSize = {1920, 1080};
    Widget* w = c.build();
    ExpectRect(w->worldRect(), c.rect);
    // A point maps into the widget's local space (from its pivot, y up) and back.
    Vec2 local;
    // One pixel in from the top left corner, a point off the pivot, so a wrong sign or scale in
    // either conversion would show.
    ASSERT_TRUE(w->ScreenToLocal({c.rect.x + 1, c.rect.y + 1}, &local));
    Vec2 back = w->LocalToScreen(local);
    EXPECT_NEAR(back.x, c.rect.x + 1, 1e-3f);
    EXPECT_NEAR(back.y, c.rect.y + 1, 1e-3f);
    // The canvas is emptied and a frame stepped, so that no widget of this case is left when the
    // next one reuses its name.
    for (Transform* t : canvas->transform().children()) engine.scene().Destroy(t->gameObject());
    engine.StepFrame();
  }
}

TEST_F(UIFixture, ScreenToLocalFailsOffCanvasOrScaledToNothing) {
  Widget* w = Make("a", 100, 100, 0, 0);
  Vec2 local;
  // The widget's pivot is at (960, 540), so this point is 10 right and 10 up of it; the y flips
  // from screen to local space.
  ASSERT_TRUE(w->ScreenToLocal({970, 530}, &local));
  EXPECT_NEAR(local.x, 10, 1e-4f);
  EXPECT_NEAR(local.y, 10, 1e-4f);
  // A zero scale squeezes the width to nothing and cannot be inverted, so no local point exists.
  // The scale is restored below so that the next failure comes from the inactive canvas alone.
  w->transform().SetLocalScale({0, 1, 1});
  EXPECT_FALSE(w->ScreenToLocal({970, 530}, &local));
  w->transform().SetLocalScale({1, 1, 1});
  canvas->SetActive(false);
  EXPECT_FALSE(w->ScreenToLocal({970, 530}, &local));
  // This widget has no canvas above it, so there is no screen placement to convert from.
  GameObject* loose = engine.scene().CreateObject("loose");
  EXPECT_FALSE(loose->AddComponent<Widget>()->ScreenToLocal({970, 530}, &local));
}

TEST_F(UIFixture, ColourAndAlphaMultiplyDownTheTree) {
  GameObject* group = Group("group");
  UIPanel* panel = group->AddComponent<UIPanel>();
  panel->alpha = 0.5f;
  panel->color = {1, 1, 0.5f, 1};
  Widget* parent = Make<UISprite>("parent", 300, 300, 0, 0, group);
  parent->alpha = 0.5f;
  static_cast<UISprite*>(parent)->spriteName = "parent";
  UISprite* child = Make<UISprite>("child", 100, 100, 0, 0, parent->gameObject());
  child->spriteName = "child";
  child->color = {1, 1, 1, 0.8f};
  // It is no child of the panel, so the panel's alpha and tint must leave it alone.
  UISprite* outside = Make<UISprite>("outside", 100, 100);
  outside->spriteName = "outside";
  outside->color = {0, 1, 0, 1};
  UIButton* button = child->gameObject()->AddComponent<UIButton>();
  button->SetIsEnabled(false);  // its tint multiplies too

  RecordingDraw2D draw;
  DrawUI(engine.scene(), draw);
  struct Want {
    const char* sprite;
    Color color;
  };
  // The parent's alpha is 0.5 from the panel times its own 0.5. The child takes that 0.25 times
  // its colour's 0.8, giving 0.2, and its red and green are halved by the disabled tint. Blue is
  // halved twice, by the panel and by the tint.
  const std::vector<Want> wants = {
      {"parent", {1, 1, 0.5f, 0.25f}},
      {"child", {0.5f, 0.5f, 0.25f, 0.2f}},
      {"outside", {0, 1, 0, 1}},
  };
  for (const Want& w : wants) {
    SCOPED_TRACE(w.sprite);
    const DrawCall* c = draw.Find(w.sprite);
    ASSERT_NE(c, nullptr);
    EXPECT_NEAR(c->color.r, w.color.r, 1e-5f);
    EXPECT_NEAR(c->color.g, w.color.g, 1e-5f);
    EXPECT_NEAR(c->color.b, w.color.b, 1e-5f);
    EXPECT_NEAR(c->color.a, w.color.a, 1e-5f);
  }
  // The group alpha leaves out the widget's own colour; the final colour has both.
  EXPECT_NEAR(child->finalAlpha(), 0.25f, 1e-5f);
  EXPECT_NEAR(child->finalColor().a, 0.2f, 1e-5f);
  EXPECT_NEAR(child->finalColor().b, 0.25f, 1e-5f);
}

TEST_F(UIFixture, DrawOrderFollowsPanelDepthThenDepthThenTree) {
  // All sprites share one spot and size, so nothing but depth, panel and tree position can decide
  // the order.
  auto sprite = [&](const char* name, int depth, GameObject* parent = nullptr) {
    UISprite* s = Make<UISprite>(name, 50, 50, 0, 0, parent);
    s->spriteName = name;
    s->depth = depth;
    return s;
  };
  sprite("a", 0);
  UISprite* b = sprite("b", 0);
  sprite("b-child", 0, b->gameObject());
  sprite("low", -1);
  GameObject* front = Group("front");
  // The panel's depth is compared first, so its sprite at -5 still comes after the sprites at 0
  // outside the panel.
  front->AddComponent<UIPanel>()->depth = 1;
  sprite("in-front-panel", -5, front);
  sprite("hidden", 9)->gameObject()->SetActive(false);
  // Switching off the component hides this widget alone and its child is still drawn, whereas an
  // inactive object is not drawn at all.
  UISprite* off = sprite("switched-off", 9);
  off->SetEnabled(false);
  sprite("under-switched-off", 0, off->gameObject());

  RecordingDraw2D draw;
  DrawUI(engine.scene(), draw);
  EXPECT_EQ(draw.Drawn(),
            (std::vector<std::string>{"low", "a", "b", "b-child", "under-switched-off", "in-front-panel"}));
}

TEST_F(UIFixture, ScrollViewClipsAndCullsItsContent) {
  Widget* view = Make("view", 400, 300);
  view->gameObject()->AddComponent<UIScrollView>();
  UISprite* inside = Make<UISprite>("inside", 100, 100, 0, 0, view->gameObject());
  inside->spriteName = "inside";
  // Its left edge is 550 right of the view's centre, past the view's edge at 200, so it is dropped
  // rather than drawn clipped. The sprite "after" has the same place outside the view and must be
  // drawn, which also shows that the clip has ended.
  UISprite* far = Make<UISprite>("far", 100, 100, 600, 0, view->gameObject());
  far->spriteName = "far";
  UISprite* after = Make<UISprite>("after", 100, 100, 600, 0);
  after->spriteName = "after";

  RecordingDraw2D draw;
  DrawUI(engine.scene(), draw);
  // The calls are indexed below, so a wrong count has to stop the test here.
  ASSERT_EQ(draw.calls.size(), 4u);
  EXPECT_EQ(draw.calls[0].kind, DrawCall::Clip);
  ExpectRect(draw.calls[0].rect, {760, 390, 400, 300});
  EXPECT_EQ(draw.calls[1].what, "inside");
  EXPECT_EQ(draw.calls[2].kind, DrawCall::Unclip);
  EXPECT_EQ(draw.calls[3].what, "after");
}

TEST_F(UIFixture, FillAmountIsClampedAndDrawn) {
  struct Case {
    float set, stored;
  };
  // NaN counts as empty and the infinities clamp like other numbers out of range.
  const std::vector<Case> cases = {{0.3f, 0.3f},       {-1, 0},       {0, 0},        {1, 1}, {2.5f, 1},
                                   {std::nanf(""), 0}, {INFINITY, 1}, {-INFINITY, 0}};
  UISprite* bar = Make<UISprite>("bar", 300, 20);
  bar->spriteName = "bar";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    bar->SetFillAmount(c.set);
    EXPECT_FLOAT_EQ(bar->fillAmount(), c.stored);
    // A new recorder for each value, so that a call left from an earlier one cannot be found.
    RecordingDraw2D draw;
    DrawUI(engine.scene(), draw);
    const DrawCall* call = draw.Find("bar");
    if (c.stored == 0) {
      EXPECT_EQ(call, nullptr);  // nothing left to draw
    } else {
      ASSERT_NE(call, nullptr);
      EXPECT_FLOAT_EQ(call->fill, c.stored);
    }
  }
}

TEST_F(UIFixture, PixelPerfectTakesTheSpritesSize) {
  RecordingDraw2D draw;
  draw.spriteSizes["coin"] = {64, 48};
  UISprite* coin = Make<UISprite>("coin", 10, 10);
  coin->spriteName = "coin";
  UITexture* unknown = Make<UITexture>("unknown", 10, 10);
  unknown->spriteName = "no-such-sprite";

  // Without a size source the size arrives with the next draw.
  coin->MakePixelPerfect();
  unknown->MakePixelPerfect();
  // The request waits for a draw, as the recorder is what knows the sizes here.
  EXPECT_EQ(coin->width, 10);
  DrawUI(engine.scene(), draw);
  EXPECT_EQ(coin->width, 64);
  EXPECT_EQ(coin->height, 48);
  EXPECT_EQ(unknown->width, 10);  // unknown sprites keep their size

  // With a source set, the size is taken at once, without a draw. A zero size stands for an
  // unknown sprite.
  UISprite::SetPixelSizeSource([](std::string_view s) { return s == "coin" ? Vec2{32, 32} : Vec2{}; });
  coin->MakePixelPerfect();
  // The source is shared by all sprites, so it is taken away again before it can reach other
  // tests.
  UISprite::SetPixelSizeSource(nullptr);
  EXPECT_EQ(coin->width, 32);

  // An image widget without a sprite is a block of its colour.
  UITexture* block = Make<UITexture>("block", 20, 20);
  block->color = Color::Red();
  draw.calls.clear();
  DrawUI(engine.scene(), draw);
  bool filled = false;
  // The other widgets draw in the same pass, so the block is looked for among all the calls.
  for (auto& c : draw.calls) filled |= c.kind == DrawCall::Fill && c.color == Color::Red();
  EXPECT_TRUE(filled);
}

TEST_F(UIFixture, LabelsShrinkOrResizeToTheirText) {
  struct Case {
    UILabel::Overflow overflow;
    std::string text;
    float drawnSize;
    Vec2 size;  // the widget's size after measuring
  };
  // Glyphs are half the font size wide; the box is 200 × 40.
  const std::vector<Case> cases = {
      {UILabel::Overflow::ShrinkContent, "short", 40, {200, 40}},
      {UILabel::Overflow::ShrinkContent, "twenty characters!!!", 20, {200, 40}},
      {UILabel::Overflow::ClampContent, "twenty characters!!!", 40, {200, 40}},
      {UILabel::Overflow::ResizeFreely, "twenty characters!!!", 40, {400, 40}},
      {UILabel::Overflow::ResizeFreely, "two\nlines", 40, {100, 80}},
      {UILabel::Overflow::ResizeHeight, "twenty characters!!!", 40, {200, 80}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Drawing can change a label's size, so each case needs a fresh one at 200 × 40.
    UILabel* l = Make<UILabel>("label", 200, 40);
    l->fontSize = 40;
    l->overflow = c.overflow;
    l->text = c.text;
    l->color = Color::Blue();
    RecordingDraw2D draw;
    // The measuring happens during the draw, so size and font size are read only after it.
    DrawUI(engine.scene(), draw);
    EXPECT_FLOAT_EQ(l->drawnFontSize(), c.drawnSize);
    EXPECT_FLOAT_EQ(l->width, c.size.x);
    EXPECT_FLOAT_EQ(l->height, c.size.y);
    const DrawCall* call = draw.Find(c.text);
    ASSERT_NE(call, nullptr);
    EXPECT_FLOAT_EQ(call->style.size, c.drawnSize);
    EXPECT_EQ(call->style.color, Color::Blue());
    engine.scene().Destroy(l->gameObject());
    engine.StepFrame();
  }
}
