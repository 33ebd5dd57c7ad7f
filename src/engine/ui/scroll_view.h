#pragma once
// A scroll view: its widget (added if missing) is the viewport, which clips everything below it;
// the content (its children) is moved by an offset, dragged by the pointer on the viewport or on any
// widget inside it. After a drag it glides on and slows down; with restrictWithinPanel the content
// springs back to cover the viewport (content smaller than the viewport sits at its top left).
// Motion runs on real time, so lists scroll while the game is paused.
#include <functional>

#include "engine/core/event.h"
#include "engine/scene/component.h"
#include "engine/ui/widget.h"

namespace engine {

class UIScrollView : public UIPart {
 public:
  Kind uiKind() const final { return Kind::ScrollView; }

  enum class Movement { Horizontal, Vertical, Unrestricted };

  Movement movement = Movement::Horizontal;
  bool restrictWithinPanel = true;
  bool disableDragIfFits = false;
  float momentumAmount = 1;  // share of the release speed that carries on; 0 stops at once
  float dampen = 9;          // how fast the glide slows, per second
  float springStrength = 13;

  Event<> onDragStarted, onDragFinished, onStoppedMoving;

  // The content's shift in the viewport's units (y up); (0, 0) is the authored layout.
  Vec2 offset() const { return offset_; }
  void SetOffset(Vec2 o);  // at once; stops any motion
  // Back to the start: the authored layout (kept within bounds when restricted), motion stopped.
  void ResetPosition();
  // Springs (or jumps) back inside the bounds; false when already inside.
  bool RestrictWithinBounds(bool instant);
  // Springs the offset to `target`; `done` runs when it arrives (not when interrupted).
  void SpringTo(Vec2 target, float strength, std::function<void()> done = {});

  bool isDragging() const { return dragging_; }
  bool isMoving() const { return springing_ || velocity_.Length() > 0; }
  Widget* viewport() const;
  // Bounds of the active widgets below the view, in content units (offset excluded); false if none.
  bool GetContentBounds(Vec2* min, Vec2* max) const;
  bool ContentFits() const;
  // The nearest offset that keeps the content within the viewport.
  Vec2 ConstrainOffset(Vec2 o) const;

  // Pointer events, called by the UI's event system for presses inside the view.
  void Press();
  void Drag(Vec2 canvasDelta);
  void Release();

  void OnCreate() override;
  void OnDisabled() override;
  void OnFrame() override;

 private:
  Vec2 Along(Vec2 v) const;
  void Stop();
  Vec2 offset_;
  Vec2 velocity_;  // units per second
  Vec2 springTarget_;
  float springStrength_ = 13;
  std::function<void()> springDone_;
  double lastDragTime_ = -1;
  bool pressed_ = false, dragging_ = false, springing_ = false;
};

}  // namespace engine
