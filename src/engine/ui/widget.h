#pragma once
// Widgets: components that give a scene object a rectangle on a UI canvas (a UIRoot above it).
//
// Where a widget is. Its transform's local position (x, y) is in canvas units with y UP, measured
// from its anchor point in the parent's rectangle; the local scale multiplies it and everything below
// it; the local z rotation turns sprites when they are drawn (layout itself stays axis-aligned). The
// parent is the nearest object above with a Widget, or the UIRoot (the whole canvas, centred on the
// screen). Objects without a Widget in between pass through: they move and scale what is below them
// but keep the parent's rectangle for anchoring.
//
// Anchors and pivot are fractions of a rectangle, (0, 0) bottom left, (1, 1) top right. Where
// anchorMin equals anchorMax on an axis the widget has its own width (height) there; otherwise it
// stretches between the two anchor points and width (height) is added to that span: 0 is exactly the
// span, negative leaves margins. The pivot is the widget's own origin: its children's coordinates and
// ScreenToLocal are relative to it.
//
// worldRect() is in canvas pixels: origin top left, y down, as draw2d.h and Input use.
//
// Colour: `color` tints this widget only; `alpha` fades this widget and everything below it, and so
// do the alpha and colour of a UIPanel. Drawing order within a canvas: by the depth of the nearest
// UIPanel above, then by `depth`, then by order in the tree (parents before children, siblings in
// order); later is on top, and pointer events go to the top-most widget that wants them.
#include <cstdint>

#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/render/draw2d.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace engine {

class UIRoot;
class UICamera;

// A local space of the UI: where its origin lands on the canvas and how large its units are.
struct UIFrame {
  Vec2 origin;             // canvas pixels of the local (0, 0)
  Vec2 scale{1, 1};        // canvas pixels per local unit
  float rotation = 0;      // degrees about z, summed down the tree
  Vec2 rectMin, rectMax;   // the rectangle children anchor to, in local units (y up)
  UIRoot* root = nullptr;  // none when the object is not on a canvas

  Vec2 ToCanvas(Vec2 local) const { return {origin.x + local.x * scale.x, origin.y - local.y * scale.y}; }
  // False when the scale is zero on an axis.
  bool ToLocal(Vec2 canvas, Vec2* local) const;
  Rect CanvasRect() const;  // rectMin..rectMax on the canvas
};

class Widget;
class UIPanel;
class UIScrollView;

// Base of the UI components the canvas walk looks for, so it can tell them apart with one cast.
class UIPart : public Component {
 public:
  enum class Kind { Widget, Panel, ScrollView, Root };
  virtual Kind uiKind() const = 0;
};

// The UI components of one object, found in one pass over its components (panel, scroll view and
// root only when enabled).
struct UIParts {
  Widget* widget = nullptr;
  UIPanel* panel = nullptr;
  UIScrollView* scroll = nullptr;
  UIRoot* root = nullptr;
  static UIParts Of(const GameObject& o);
};

// The local space of an object (its own rectangle), and the one its children are placed in (a
// scroll view shifts its content).
UIFrame FrameOf(const Transform& t);
UIFrame ContentFrameOf(const Transform& t);
// The frame of `child`, given the content frame of its parent (and the child's parts, if known).
UIFrame ChildFrame(const UIFrame& parentContent, const Transform& child);
UIFrame ChildFrame(const UIFrame& parentContent, const Transform& child, const UIParts& parts);
// The content frame of an object from its own frame.
UIFrame ContentFrame(const UIFrame& own, const UIParts& parts);
// The size of a widget placed in a parent's content frame (stretched axes span the anchors).
Vec2 SizeIn(const Widget& w, const UIFrame& parentContent);

struct PointerEvent {
  int pointerId = -1;          // Input::kMouse or a finger id
  Vec2 position;               // canvas pixels
  Vec2 delta;                  // canvas pixels moved since the last event of this pointer (drags)
  Vec2 pressPosition;          // where the press began
  UICamera* camera = nullptr;  // the camera that took the press
};

// Components on a widget's object that implement this receive that widget's pointer events (only
// while they are enabled and their object active).
class UIPointerHandler {
 public:
  virtual ~UIPointerHandler() = default;
  virtual void OnPointerPress(const PointerEvent&) {}
  virtual void OnPointerRelease(const PointerEvent&) {}  // also when released outside
  virtual void OnPointerClick(const PointerEvent&) {}    // press and release on the same widget
  virtual void OnPointerDrag(const PointerEvent&) {}     // moves while pressed
  virtual void OnPointerHover(bool over) {}              // the mouse, without a press
};

// What a widget is drawn with, worked out by the canvas walk.
struct WidgetDraw {
  Rect rect;           // canvas pixels
  Color color;         // final colour, alpha included
  float rotation = 0;  // degrees, counter-clockwise on screen
  Vec2 scale{1, 1};    // canvas pixels per unit (text sizes)
};

class Widget : public UIPart {
 public:
  Kind uiKind() const final { return Kind::Widget; }

  float width = 100, height = 100;
  Vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  int depth = 0;
  Color color = Color::White();
  float alpha = 1;
  // Wants pointer events (the collider of a classic UI). Buttons want them anyway.
  bool boxCollider = false;
  // Multiplies `color`; buttons set it for their pressed and disabled looks.
  Color stateTint = Color::White();

  Event<const PointerEvent&> onPress, onRelease, onClick, onDrag;
  Event<bool> onHover;

  void SetAnchor(Vec2 a) { anchorMin = anchorMax = a; }
  // Stretches over the parent's rectangle, leaving the given margins (canvas units).
  void StretchToParent(float left = 0, float bottom = 0, float right = 0, float top = 0);

  Vec2 localSize() const;  // after stretching, in its own units
  Rect worldRect() const;  // canvas pixels
  Vec2 worldCenter() const;
  float finalAlpha() const;  // alphas of this widget and of widgets and panels above it
  Color finalColor() const;  // colour × tint × panels' colours, with finalAlpha
  UIRoot* root() const;

  // The canvas point in this widget's local units, relative to its pivot, y up. False when the widget
  // is not on an active canvas or is scaled to nothing. The camera is the one of the press (accepted
  // for symmetry; every camera sees the same canvas pixels). A child whose anchor point is this
  // widget's pivot (centre anchors under a centred widget, the defaults) takes such a point as its
  // local position unchanged: that is how a stick puts its knob under the finger.
  bool ScreenToLocal(Vec2 canvasPoint, Vec2* local, const UICamera* camera = nullptr) const;
  Vec2 LocalToScreen(Vec2 local) const;

  // Called on active widgets of a canvas before they are laid out for drawing (text measuring,
  // sizes taken from sprites); `box` is the size the widget has now (localSize()).
  virtual void Prepare(const Draw2D&, Vec2 box) {}
  // A plain widget is an invisible rectangle (a container, a touch area).
  virtual void Draw(Draw2D&, const WidgetDraw&) {}
};

}  // namespace engine
