/*
 * Places a grid's children by writing their local positions. Reposition takes the filtered and
 * sorted list from GetChildList, gives each entry a column and row, shifts the block by the pivot
 * and raises onReposition once the positions are set.
 */
#include "engine/ui/grid.h"

#include <algorithm>

#include "engine/scene/game_object.h"

namespace engine {

std::vector<Transform*> UIGrid::GetChildList() const {
  std::vector<Transform*> list;
  // Tests the child's own active flag, so a grid under a hidden parent can still be laid out.
  for (Transform* c : transform().children())
    if (c->gameObject()->activeSelf() && !c->gameObject()->isDestroying()) list.push_back(c);
  if (sorting == Sorting::Alphabetic)
    std::stable_sort(list.begin(), list.end(),
                     [](Transform* a, Transform* b) { return a->gameObject()->name < b->gameObject()->name; });
  else if (sorting == Sorting::Custom && onCustomSort)
    std::stable_sort(list.begin(), list.end(), onCustomSort);
  return list;
}

void UIGrid::Reposition() {
  repositionNow = false;
  std::vector<Transform*> list = GetChildList();
  // At least 1, because the loop below divides by it.
  int perLine = maxPerLine > 0 ? maxPerLine : std::max<int>(1, static_cast<int>(list.size()));
  std::vector<Vec2> cells;
  int maxCol = 0, maxRow = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    int along = static_cast<int>(i) % perLine, line = static_cast<int>(i) / perLine;
    int col = arrangement == Arrangement::Horizontal ? along : line;
    int row = arrangement == Arrangement::Horizontal ? line : along;
    maxCol = std::max(maxCol, col);
    maxRow = std::max(maxRow, row);
    cells.push_back({col * cellWidth, -row * cellHeight});
  }
  // Shift the block of cell positions so that `pivot` of it lies on the origin.
  float fx = LerpF(0, maxCol * cellWidth, pivot.x);
  // Rows run towards negative y, so three rows of 200 span -400 to 0.
  float fy = LerpF(-maxRow * cellHeight, 0, pivot.y);
  for (size_t i = 0; i < list.size(); ++i) {
    Vec3 p = list[i]->localPosition();
    list[i]->SetLocalPosition({cells[i].x - fx, cells[i].y - fy, p.z});
  }
  onReposition();
}

}  // namespace engine
