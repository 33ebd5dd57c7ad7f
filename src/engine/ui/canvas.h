#pragma once
// The UI canvas and what groups and sees widgets on it.
//
// UIRoot: the canvas. Its rectangle is the whole screen, centred, in canvas units: the screen size
// divided by the canvas scale. The scaler keeps layouts made for the reference resolution (1920×1080)
// readable on other screens: scale = 2^lerp(log2(screen.w / ref.w), log2(screen.h / ref.h), match),
// so match 0 follows the width, 1 the height, values between blend them in log space.
//
// UIPanel: a group. Its alpha and colour multiply everything below it; its depth orders its widgets
// as one block against the rest of the canvas.
//
// UICamera: takes pointer events for a canvas (the UIRoot on its object or above it, else every UIRoot
// below it). Widgets on object layers outside its eventMask get no events. With several cameras the
// one of highest depth that finds a widget takes the event. A canvas without a camera is drawn but
// gets no pointer events.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/scene.h"
#include "engine/ui/widget.h"

namespace engine {

class UIRoot : public UIPart {
 public:
  Kind uiKind() const final { return Kind::Root; }
  Vec2 referenceResolution{1920, 1080};
  float matchWidthOrHeight = 0;  // 0..1
  int sortingOrder = 0;          // canvases draw in this order, higher on top
  // Size of the drawing surface in canvas pixels; DrawUI keeps it current, headless runs keep
  // the reference size.
  Vec2 screenSize{1920, 1080};

  static float ScaleFor(Vec2 screen, Vec2 reference, float match);
  float scaleFactor() const { return ScaleFor(screenSize, referenceResolution, matchWidthOrHeight); }
  // The canvas in its own units (screen / scale).
  Vec2 canvasSize() const;

  // The active, enabled canvases of a scene, in the order they were switched on.
  static std::vector<UIRoot*> Live(const Scene& scene);

  // Hooks the UI's pointer events into the engine's input.
  void OnCreate() override;
  void OnEnabled() override;
  void OnDisabled() override;
};

class UIPanel : public UIPart {
 public:
  Kind uiKind() const final { return Kind::Panel; }
  float alpha = 1;
  Color color = Color::White();
  int depth = 0;
};

class UICamera : public Component {
 public:
  uint32_t eventMask = 0xFFFFFFFFu;  // one bit per object layer
  int depth = 0;

  bool Accepts(int layer) const { return layer >= 0 && layer < 32 && ((eventMask >> layer) & 1u); }
  std::vector<UIRoot*> roots() const;

  // The active, enabled cameras of a scene, in the order they were switched on.
  static std::vector<UICamera*> Live(const Scene& scene);
  void OnEnabled() override;
  void OnDisabled() override;
};

}  // namespace engine
