#pragma once
// Base of the components that draw in the world: line, sprite and particle renderers. The camera draws
// them back to front by sorting layer, then by order in the layer, then in the order they were made.
#include <string>
#include <vector>

#include "engine/scene/component.h"

namespace engine {

class Camera;
class Canvas;
class Scene;

// The sorting layers, back to front. "Default" is always there.
class SortingLayers {
 public:
  static void Set(std::vector<std::string> backToFront);
  static const std::vector<std::string>& names();
  // Place of a layer; unknown names are added in front of the others (with a warning).
  static int IndexOf(const std::string& name);
};

class Renderer : public Component {
 public:
  std::string sortingLayerName = "Default";
  int sortingOrder = 0;
  // Draws this renderer through the camera; only called for active, enabled renderers.
  virtual void Draw(Canvas& canvas, const Camera& camera) = 0;
};

// Draws the scene's renderers that the camera sees, back to front.
void RenderWorld(Scene& scene, Canvas& canvas, Camera& camera);

}  // namespace engine
