#pragma once
// Lays out the active children of its object in cells, rows first (Horizontal: left to right, then
// the next row down) or columns first (Vertical: top to bottom, then the next column right). The first
// cell is at the object's origin; cells are cellWidth × cellHeight canvas units; maxPerLine 0 means
// one unbroken line. Inactive children are skipped and take no cell. The grid lays out at its start
// and on Reposition() (or the next frame after repositionNow is set).
#include <functional>
#include <vector>

#include "engine/core/event.h"
#include "engine/scene/component.h"
#include "engine/scene/transform.h"

namespace engine {

class UIGrid : public Component {
 public:
  enum class Arrangement { Horizontal, Vertical };
  enum class Sorting { None, Alphabetic, Custom };  // None: sibling order

  Arrangement arrangement = Arrangement::Horizontal;
  float cellWidth = 200, cellHeight = 200;
  int maxPerLine = 0;
  Sorting sorting = Sorting::None;
  std::function<bool(Transform*, Transform*)> onCustomSort;  // for Sorting::Custom
  // Where the laid-out block sits against the origin: (0, 1) puts the first cell on it (top left);
  // (0.5, 0.5) centres the block of cell centres on it.
  Vec2 pivot{0, 1};
  bool repositionNow = false;

  Event<> onReposition;

  // The children it lays out, in order.
  std::vector<Transform*> GetChildList() const;
  void Reposition();

  void OnStart() override { Reposition(); }
  void OnFrame() override {
    if (repositionNow) Reposition();
  }
};

}  // namespace engine
