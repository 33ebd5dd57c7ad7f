// Scroll views and the pager: dragging along one axis, staying within bounds, gliding, going back to
// the start, clicks inside a list, and centring the nearest page after a drag.
#include <gtest/gtest.h>

#include <cmath>

#include "ui_fixture.h"

using namespace engine;
using namespace engine::test;

namespace {

// A 400 × 300 view at the centre of the screen (760..1160, 390..690) over a grid of `n` items,
// `cell` units apart, the first one centred in the view.
struct ListTest : UIFixture {
  UIScrollView* view = nullptr;
  UIGrid* grid = nullptr;
  std::vector<Widget*> items;

  void Build(int n, float cell, UIScrollView::Movement movement) {
    Widget* v = Make("view", 400, 300);
    view = v->gameObject()->AddComponent<UIScrollView>();
    view->movement = movement;
    view->momentumAmount = 0;
    GameObject* g = Group("grid", 0, 0, v->gameObject());
    grid = g->AddComponent<UIGrid>();
    grid->cellWidth = grid->cellHeight = cell;
    grid->arrangement = movement == UIScrollView::Movement::Vertical ? UIGrid::Arrangement::Vertical
                                                                     : UIGrid::Arrangement::Horizontal;
    for (int i = 0; i < n; ++i) items.push_back(Make("item" + std::to_string(i), cell, cell, 0, 0, g));
    engine.StepFrame();  // the grid lays out
  }
  // Presses at `from`, moves by `by` in `steps` frames, releases.
  void Swipe(Vec2 from, Vec2 by, int steps = 5) {
    Down(from);
    for (int i = 1; i <= steps; ++i) Move(from + by * (static_cast<float>(i) / steps));
    Up(from + by);
  }
};

}  // namespace

TEST_F(ListTest, DragsAlongItsAxisWithinBounds) {
  // Five 200-unit items. Across: content -100..900 in x, view -200..200, so the offset may go from
  // -100 (first item at the view's left edge) to -700 (last at its right edge). Down: content
  // -900..100 in y, view -150..150, offsets 50 (first item at the top) to 750.
  struct Case {
    const char* name;
    UIScrollView::Movement movement;
    Vec2 swipe;   // canvas pixels, y down
    Vec2 offset;  // once settled
  };
  using M = UIScrollView::Movement;
  const std::vector<Case> cases = {
      {"left by 300, the cross movement ignored", M::Horizontal, {-300, 40}, {-400, 0}},
      {"past the end springs back", M::Horizontal, {-900, 0}, {-700, 0}},
      {"past the start springs back", M::Horizontal, {150, 0}, {-100, 0}},
      {"down the list", M::Vertical, {30, -250}, {0, 300}},
      {"past the top springs back", M::Vertical, {0, 200}, {0, 50}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Build(5, 200, c.movement);
    view->ResetPosition();
    Vec2 start = view->offset();
    EXPECT_EQ(start, c.movement == M::Horizontal ? Vec2(-100, 0) : Vec2(0, 50));
    int started = 0, finished = 0;
    view->onDragStarted.Subscribe([&] { ++started; });
    view->onDragFinished.Subscribe([&] { ++finished; });
    Swipe({960, 540}, c.swipe);
    Frames(120);
    EXPECT_NEAR(view->offset().x, c.offset.x, 0.6f);
    EXPECT_NEAR(view->offset().y, c.offset.y, 0.6f);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(view->isMoving());
    view->ResetPosition();
    EXPECT_EQ(view->offset(), start);
    engine.scene().Destroy(view->gameObject());
    engine.StepFrame();
    items.clear();
  }

  // Content smaller than the view sits at its start, and with disableDragIfFits does not move.
  Build(1, 200, M::Horizontal);
  view->disableDragIfFits = true;
  view->ResetPosition();
  EXPECT_EQ(view->offset(), Vec2(-100, 0));
  Swipe({960, 540}, {-100, 0});
  EXPECT_EQ(view->offset(), Vec2(-100, 0));
}

TEST_F(ListTest, ContentMovesAndStaysClipped) {
  Build(5, 200, UIScrollView::Movement::Horizontal);
  view->ResetPosition();  // the first item at the view's left edge: 760..960
  ExpectRect(items[0]->worldRect(), {760, 440, 200, 200});
  Swipe({960, 540}, {-200, 0});
  ExpectRect(items[0]->worldRect(), {560, 440, 200, 200});
  ExpectRect(items[2]->worldRect(), {960, 440, 200, 200});
  UISprite* s = Make<UISprite>("art", 50, 50, 0, 0, items[0]->gameObject());
  s->spriteName = "art";  // item0 is now left of the view: culled
  RecordingDraw2D draw;
  DrawUI(engine.scene(), draw);
  EXPECT_EQ(draw.Find("art"), nullptr);
}

TEST_F(ListTest, ReleaseGlidesOnThenStops) {
  Build(20, 200, UIScrollView::Movement::Horizontal);
  view->ResetPosition();
  view->momentumAmount = 1;
  int stopped = 0;
  view->onStoppedMoving.Subscribe([&] { ++stopped; });
  Swipe({960, 540}, {-300, 0}, 3);  // 100 units a frame
  float atRelease = view->offset().x;
  engine.StepFrame();
  EXPECT_LT(view->offset().x, atRelease - 10);  // still going
  EXPECT_TRUE(view->isMoving());
  Frames(180);
  EXPECT_FALSE(view->isMoving());
  EXPECT_EQ(stopped, 1);
  float settled = view->offset().x;
  EXPECT_LT(settled, atRelease - 300);
  EXPECT_GE(settled, view->ConstrainOffset({settled, 0}).x - 0.01f);

  // Held still before lifting: no glide.
  Down({960, 540});
  Move({860, 540});
  Frames(10);
  float before = view->offset().x;
  Up({860, 540});
  Frames(5);
  EXPECT_NEAR(view->offset().x, before, 0.01f);
}

TEST_F(ListTest, ItemsClickUnlessTheListScrolled) {
  Build(5, 200, UIScrollView::Movement::Horizontal);
  view->ResetPosition();
  int clicks = 0;
  UIButton* b = items[0]->gameObject()->AddComponent<UIButton>();
  b->onClick.Subscribe([&] { ++clicks; });
  Swipe({860, 540}, {8, 0});  // a shaky tap
  EXPECT_EQ(clicks, 1);
  view->ResetPosition();
  Swipe({860, 540}, {-60, 0});  // a scroll that ends over the same item
  EXPECT_EQ(clicks, 1);
  EXPECT_NEAR(view->offset().x, -160, 0.01f);  // the drag on the button moved the list
}

TEST_F(ListTest, PagerCentresTheNearestPageAfterADrag) {
  // Four 400-unit pages in a 400 view; the pager sits on the grid.
  Build(4, 400, UIScrollView::Movement::Horizontal);
  UICenterOnChild* pager = grid->gameObject()->AddComponent<UICenterOnChild>();
  std::vector<std::string> reported;
  pager->onCenter.Subscribe([&](GameObject* o) { reported.push_back(o->name); });
  int arrived = 0;
  pager->onFinished.Subscribe([&] { ++arrived; });
  Frames(3);
  ASSERT_EQ(pager->centeredObject(), items[0]->gameObject());
  EXPECT_EQ(reported, (std::vector<std::string>{"item0"}));

  struct Case {
    float drag;  // canvas pixels, negative = to the left
    int page;
  };
  const std::vector<Case> cases = {
      {-250, 1},                                             // past half a page: the next one
      {-150, 1},                                             // less than half: back to the same page
      {-590, 2}, {180, 2}, {210, 1}, {-1000, 3}, {-300, 3},  // the last page stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.drag);
    Swipe({960, 540}, {c.drag, 0});
    Frames(90);
    ASSERT_NE(pager->centeredObject(), nullptr);
    EXPECT_EQ(pager->centeredObject(), items[c.page]->gameObject());
    EXPECT_NEAR(items[c.page]->worldCenter().x, 960, 0.6f);
    EXPECT_NEAR(view->offset().x, -400.0f * c.page, 0.6f);
  }
  EXPECT_EQ(reported, (std::vector<std::string>{"item0", "item1", "item2", "item1", "item3"}));
  EXPECT_GE(arrived, 7);

  // Centring on a page by code, at once or sprung; a stranger is ignored.
  pager->CenterOn(items[0]->gameObject(), true);
  EXPECT_NEAR(view->offset().x, 0, 1e-3f);
  pager->CenterOn(items[2]->gameObject());
  EXPECT_EQ(pager->centeredObject(), items[2]->gameObject());
  Frames(90);
  EXPECT_NEAR(view->offset().x, -800, 0.6f);
  pager->CenterOn(view->gameObject());
  EXPECT_EQ(pager->centeredObject(), items[2]->gameObject());
  // Hidden pages are never picked.
  items[3]->gameObject()->SetActive(false);
  Swipe({960, 540}, {-390, 0});
  Frames(90);
  EXPECT_EQ(pager->centeredObject(), items[2]->gameObject());
}
