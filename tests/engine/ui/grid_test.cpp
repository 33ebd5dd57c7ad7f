// The grid: active children only, rows or columns, cell sizes, sorting, pivot, and laying out again
// after a child is hidden or shown.
#include <gtest/gtest.h>

#include "ui_fixture.h"

using namespace engine;
using namespace engine::test;

namespace {

struct GridCase {
  const char* name;
  UIGrid::Arrangement arrangement;
  int maxPerLine;
  int children;
  std::vector<int> hidden;      // indices of inactive children
  std::vector<Vec2> positions;  // of the active children, in sibling order
};

struct GridTest : UIFixture {
  UIGrid* grid = nullptr;
  std::vector<GameObject*> kids;
  void Build(int n) {
    GameObject* g = Group("grid", 0, 0);
    grid = g->AddComponent<UIGrid>();
    grid->cellWidth = 100;
    grid->cellHeight = 50;
    for (int i = 0; i < n; ++i) kids.push_back(Make("item" + std::to_string(i), 80, 40, 999, 999, g)->gameObject());
  }
  std::vector<Vec2> ActivePositions() const {
    std::vector<Vec2> out;
    for (GameObject* k : kids)
      if (k->activeSelf()) out.push_back({k->transform().localPosition().x, k->transform().localPosition().y});
    return out;
  }
};

}  // namespace

TEST_F(GridTest, LaysOutActiveChildrenInRowsOrColumns) {
  using A = UIGrid::Arrangement;
  const std::vector<GridCase> cases = {
      {"one row", A::Horizontal, 0, 3, {}, {{0, 0}, {100, 0}, {200, 0}}},
      {"rows of two", A::Horizontal, 2, 5, {}, {{0, 0}, {100, 0}, {0, -50}, {100, -50}, {0, -100}}},
      {"columns of two", A::Vertical, 2, 5, {}, {{0, 0}, {0, -50}, {100, 0}, {100, -50}, {200, 0}}},
      {"one column", A::Vertical, 0, 3, {}, {{0, 0}, {0, -50}, {0, -100}}},
      {"hidden children take no cell", A::Horizontal, 2, 5, {0, 3}, {{0, 0}, {100, 0}, {0, -50}}},
      {"all hidden", A::Horizontal, 2, 2, {0, 1}, {}},
      {"no children", A::Horizontal, 3, 0, {}, {}},
  };
  for (const GridCase& c : cases) {
    SCOPED_TRACE(c.name);
    Build(c.children);
    grid->arrangement = c.arrangement;
    grid->maxPerLine = c.maxPerLine;
    for (int i : c.hidden) kids[i]->SetActive(false);
    engine.StepFrame();  // the grid lays out at its start
    EXPECT_EQ(ActivePositions(), c.positions);
    engine.scene().Destroy(grid->gameObject());
    engine.StepFrame();
    kids.clear();
  }
}

TEST_F(GridTest, RepositionClosesAndReopensGapsWhenChildrenToggle) {
  Build(3);
  engine.StepFrame();
  int laidOut = 0;
  grid->onReposition.Subscribe([&] { ++laidOut; });

  kids[0]->SetActive(false);
  EXPECT_EQ(kids[1]->transform().localPosition().x, 100);  // nothing moves by itself
  grid->Reposition();
  EXPECT_EQ(ActivePositions(), (std::vector<Vec2>{{0, 0}, {100, 0}}));

  kids[0]->SetActive(true);
  grid->repositionNow = true;  // the next frame lays out
  engine.StepFrame();
  EXPECT_EQ(ActivePositions(), (std::vector<Vec2>{{0, 0}, {100, 0}, {200, 0}}));
  EXPECT_FALSE(grid->repositionNow);
  EXPECT_EQ(laidOut, 2);

  // The z of a child is its own.
  kids[2]->transform().SetLocalPosition({0, 0, 7});
  grid->Reposition();
  EXPECT_EQ(kids[2]->transform().localPosition().z, 7);

  // Children added later are laid out in sibling order, where they stand in the list.
  GameObject* extra = Make("extra", 10, 10, 0, 0, grid->gameObject())->gameObject();
  extra->transform().SetSiblingIndex(0);
  grid->Reposition();
  EXPECT_EQ(extra->transform().localPosition().x, 0);
  EXPECT_EQ(kids[0]->transform().localPosition().x, 100);
}

TEST_F(GridTest, SortingAndPivot) {
  Build(0);
  for (const char* n : {"c", "a", "b"}) kids.push_back(Make(n, 10, 10, 0, 0, grid->gameObject())->gameObject());
  grid->sorting = UIGrid::Sorting::Alphabetic;
  grid->Reposition();
  EXPECT_EQ(kids[1]->transform().localPosition().x, 0);    // a
  EXPECT_EQ(kids[2]->transform().localPosition().x, 100);  // b
  EXPECT_EQ(kids[0]->transform().localPosition().x, 200);  // c

  grid->sorting = UIGrid::Sorting::Custom;
  grid->onCustomSort = [](Transform* x, Transform* y) { return x->gameObject()->name > y->gameObject()->name; };
  grid->Reposition();
  EXPECT_EQ(kids[0]->transform().localPosition().x, 0);  // c first

  // A centred pivot puts the middle of the block of cell centres on the origin.
  grid->sorting = UIGrid::Sorting::None;
  grid->pivot = {0.5f, 0.5f};
  grid->maxPerLine = 2;
  grid->Reposition();  // cells (0,0) (100,0) (0,-50), centre of the block (50, -25)
  EXPECT_EQ(ActivePositions(), (std::vector<Vec2>{{-50, 25}, {50, 25}, {-50, -25}}));
}
