/*
 * Orders a scene's renderers by the position of their layer name in one shared list, then draws
 * them. Each pass looks the positions up afresh, so a replaced list takes effect on the next pass.
 * A lookup can itself extend the list.
 */
#include "engine/render/renderer.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/canvas.h"
#include "engine/scene/scene.h"

namespace engine {

namespace {
std::vector<std::string>& Layers() {
  static std::vector<std::string> layers{"Default"};
  return layers;
}
}  // namespace

void SortingLayers::Set(std::vector<std::string> backToFront) {
  // Without "Default", {"A", "B"} becomes {"Default", "A", "B"}, putting it at the back.
  if (std::find(backToFront.begin(), backToFront.end(), "Default") == backToFront.end())
    backToFront.insert(backToFront.begin(), "Default");
  Layers() = std::move(backToFront);
}

const std::vector<std::string>& SortingLayers::names() { return Layers(); }

int SortingLayers::IndexOf(const std::string& name) {
  auto& l = Layers();
  auto it = std::find(l.begin(), l.end(), name);
  if (it != l.end()) return static_cast<int>(it - l.begin());
  Log::Warning("render: sorting layer \"" + name + "\" was not declared; drawn in front of the others");
  // Appending leaves earlier indices valid while items are being collected, and the name warns
  // only once until Set replaces the list.
  l.push_back(name);
  return static_cast<int>(l.size()) - 1;
}

void RenderWorld(Scene& scene, Canvas& canvas, Camera& camera) {
  camera.canvasSize = canvas.canvasSize();
  struct Item {
    int layer;
    int order;
    Renderer* r;
  };
  std::vector<Item> items;
  for (Renderer* r : scene.FindObjectsOfType<Renderer>()) {
    if (!r->enabled()) continue;
    int objLayer = r->gameObject()->layer();
    // Object layer 3 tests mask bit 8; the shift needs a layer from 0 to 31.
    if (!(camera.cullingMask & (1u << objLayer))) continue;
    items.push_back({SortingLayers::IndexOf(r->sortingLayerName), r->sortingOrder, r});
  }
  // Layer 0 with order 9 still draws before layer 1 with order -5; full ties keep the order the
  // scene returned.
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    return a.layer != b.layer ? a.layer < b.layer : a.order < b.order;
  });
  for (const Item& it : items) it.r->Draw(canvas, camera);
}

}  // namespace engine
