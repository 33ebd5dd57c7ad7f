/*
 * Works out where objects lie on a canvas, as frames holding an origin, a scale and the rectangle
 * that children anchor to. A root gives the first frame, ChildFrame places an object in its
 * parent's content frame, and ContentFrame adds the scroll offset for the level below. FrameOf and
 * the widget queries built on it climb the tree on each call and cache nothing. Local units have y
 * up and canvas pixels y down, so conversions between them flip y.
 */
#include "engine/ui/widget.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/canvas.h"
#include "engine/ui/scroll_view.h"

namespace engine {

namespace {

float Lerp1(float a, float b, float t) { return a + (b - a) * t; }

// Off a canvas, objects are placed as if on a default one, so their rectangles still mean something.
UIFrame RootFrame(UIRoot* root) {
  UIFrame f;
  Vec2 screen = root ? root->screenSize : Vec2{1920, 1080};
  float s = root ? root->scaleFactor() : 1.0f;
  Vec2 size = root ? root->canvasSize() : screen;
  // The local origin is the screen's centre with the rectangle spread evenly around it: the
  // default screen gives origin (960, 540) and x from -960 to 960.
  f.origin = screen * 0.5f;
  f.scale = {s, s};
  f.rectMin = size * -0.5f;
  f.rectMax = size * 0.5f;
  f.root = root;
  return f;
}

// Size of a widget placed in a parent's content frame: stretched axes take the anchors' span.
Vec2 SizeInFrame(const Widget& w, const UIFrame& p) {
  bool sx = w.anchorMin.x != w.anchorMax.x, sy = w.anchorMin.y != w.anchorMax.y;
  if (!sx && !sy) return {w.width, w.height};
  Vec2 span = p.rectMax - p.rectMin;
  // With a span of 1000, anchors at 0.25 and 0.75 and width -40, the result is 1000 * 0.5 - 40 =
  // 460. Margins wider than the span would go negative, hence the clamp below.
  Vec2 s{sx ? span.x * (w.anchorMax.x - w.anchorMin.x) + w.width : w.width,
         sy ? span.y * (w.anchorMax.y - w.anchorMin.y) + w.height : w.height};
  return {std::max(s.x, 0.0f), std::max(s.y, 0.0f)};
}

float ZRotation(const Transform& t) {
  const Quat& q = t.localRotation();
  if (q.x == 0 && q.y == 0 && q.z == 0) return 0;  // the common case, without the trigonometry
  float z = t.localEulerAngles().z;                // 0..360
  // Turns 0..360 into a signed angle, so 330 becomes -30.
  return z > 180 ? z - 360 : z;
}

}  // namespace

bool UIFrame::ToLocal(Vec2 canvas, Vec2* local) const {
  // Avoids dividing by zero; *local is left untouched then.
  if (std::fabs(scale.x) < 1e-12f || std::fabs(scale.y) < 1e-12f) return false;
  *local = {(canvas.x - origin.x) / scale.x, (origin.y - canvas.y) / scale.y};
  return true;
}

Rect UIFrame::CanvasRect() const {
  Vec2 a = ToCanvas(rectMin), b = ToCanvas(rectMax);
  // rectMin is the bottom left, which has the larger y on the canvas, and a negative scale swaps
  // corners too, so the corners are sorted again.
  float x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
  float y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
  return {x0, y0, x1 - x0, y1 - y0};
}

UIParts UIParts::Of(const GameObject& o) {
  UIParts parts;
  for (const auto& c : o.components()) {
    auto* part = dynamic_cast<UIPart*>(c.get());
    if (!part) continue;
    switch (part->uiKind()) {
      case UIPart::Kind::Widget:
        // The first of each kind wins. A widget is taken even when disabled, since it still places
        // and fades what is below it.
        if (!parts.widget) parts.widget = static_cast<Widget*>(part);
        break;
      case UIPart::Kind::Panel:
        if (!parts.panel && part->enabled()) parts.panel = static_cast<UIPanel*>(part);
        break;
      case UIPart::Kind::ScrollView:
        if (!parts.scroll && part->enabled()) parts.scroll = static_cast<UIScrollView*>(part);
        break;
      case UIPart::Kind::Root:
        if (!parts.root && part->enabled()) parts.root = static_cast<UIRoot*>(part);
        break;
    }
  }
  return parts;
}

Vec2 SizeIn(const Widget& w, const UIFrame& parentContent) { return SizeInFrame(w, parentContent); }

UIFrame ChildFrame(const UIFrame& p, const Transform& child) {
  return ChildFrame(p, child, UIParts::Of(*child.gameObject()));
}

UIFrame ChildFrame(const UIFrame& p, const Transform& child, const UIParts& parts) {
  // An enabled root starts afresh: neither the parent's frame nor its own transform counts.
  if (parts.root) return RootFrame(parts.root);
  Vec3 lp = child.localPosition();
  Vec3 ls = child.localScale();
  UIFrame f;
  f.root = p.root;
  f.scale = {p.scale.x * ls.x, p.scale.y * ls.y};
  // The angle is only summed for drawing; positions below are not turned by it.
  f.rotation = p.rotation + ZRotation(child);
  if (const Widget* w = parts.widget) {
    Vec2 span = p.rectMax - p.rectMin;
    Vec2 size = SizeInFrame(*w, p);
    // The pivot picks the point between the anchors: for a rectangle from -500 to 500, anchors
    // 0.25 and 0.75 and pivot 0 give -250, pivot 1 gives 250.
    Vec2 ref{p.rectMin.x + span.x * Lerp1(w->anchorMin.x, w->anchorMax.x, w->pivot.x),
             p.rectMin.y + span.y * Lerp1(w->anchorMin.y, w->anchorMax.y, w->pivot.y)};
    // The local position is in the parent's units, so the widget's own scale does not affect it.
    f.origin = p.ToCanvas({ref.x + lp.x, ref.y + lp.y});
    // The pivot becomes local (0, 0): pivot 0.25 with size 200 gives -50 to 150.
    f.rectMin = {-w->pivot.x * size.x, -w->pivot.y * size.y};
    f.rectMax = {(1 - w->pivot.x) * size.x, (1 - w->pivot.y) * size.y};
  } else {
    f.origin = p.ToCanvas({lp.x, lp.y});
    // Rewrites the parent's rectangle in this object's units so that it keeps its place on the
    // canvas. For -100..100, position 20 and scale 2 it becomes -60..40, and 20 + 2 * -60 is -100
    // again. A scale near zero skips the division.
    auto into = [](float v, float off, float s) { return std::fabs(s) > 1e-12f ? (v - off) / s : v - off; };
    f.rectMin = {into(p.rectMin.x, lp.x, ls.x), into(p.rectMin.y, lp.y, ls.y)};
    f.rectMax = {into(p.rectMax.x, lp.x, ls.x), into(p.rectMax.y, lp.y, ls.y)};
  }
  return f;
}

UIFrame ContentFrame(const UIFrame& own, const UIParts& parts) {
  UIFrame f = own;
  // Only the origin moves; the rectangle keeps its local values, so anchored children scroll
  // along.
  if (parts.scroll) f.origin = own.ToCanvas(parts.scroll->offset());
  return f;
}

namespace {
UIFrame FrameWith(const Transform& t, const UIParts& parts) {
  if (parts.root) return RootFrame(parts.root);
  if (!t.parent()) return ChildFrame(RootFrame(nullptr), t, parts);
  // Recurses through ContentFrameOf up to the nearest enabled root or the top of the tree.
  return ChildFrame(ContentFrameOf(*t.parent()), t, parts);
}
}  // namespace

UIFrame FrameOf(const Transform& t) { return FrameWith(t, UIParts::Of(*t.gameObject())); }

UIFrame ContentFrameOf(const Transform& t) {
  UIParts parts = UIParts::Of(*t.gameObject());
  return ContentFrame(FrameWith(t, parts), parts);
}

// --- Widget ------------------------------------------------------------------------------------------

void Widget::StretchToParent(float left, float bottom, float right, float top) {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  // Margins of 10 left and 30 right with pivot 0.5 give width -40 and x = -10. In a parent from
  // -500 to 500 that is -490 to 470.
  width = -(left + right);
  height = -(bottom + top);
  Vec3 p = transform().localPosition();
  // The reference point is the span's point under the pivot; margins shift the rectangle off it.
  transform().SetLocalPosition({left * (1 - pivot.x) - right * pivot.x, bottom * (1 - pivot.y) - top * pivot.y, p.z});
}

Vec2 Widget::localSize() const {
  // Without stretching, the parents need not be climbed.
  if (anchorMin == anchorMax) return {width, height};
  const Transform* parent = transform().parent();
  return SizeInFrame(*this, parent ? ContentFrameOf(*parent) : RootFrame(nullptr));
}

Rect Widget::worldRect() const { return FrameOf(transform()).CanvasRect(); }

Vec2 Widget::worldCenter() const {
  Rect r = worldRect();
  return {r.x + r.w * 0.5f, r.y + r.h * 0.5f};
}

UIRoot* Widget::root() const { return FrameOf(transform()).root; }

float Widget::finalAlpha() const {
  float a = 1;
  for (const Transform* t = &transform(); t; t = t->parent()) {
    UIParts parts = UIParts::Of(*t->gameObject());
    if (parts.widget) a *= parts.widget->alpha;
    if (parts.panel) a *= parts.panel->alpha;
    // Checked last, so a widget or panel on the root object itself still counts, as it does in the
    // canvas walk.
    if (parts.root) break;
  }
  return a;
}

Color Widget::finalColor() const {
  // Widgets above lend only their alpha, through finalAlpha; their colours are not inherited.
  Color c = color * stateTint;
  for (const Transform* t = &transform(); t; t = t->parent()) {
    UIParts parts = UIParts::Of(*t->gameObject());
    if (parts.panel) c = c * parts.panel->color;
    if (parts.root) break;
  }
  c.a *= finalAlpha();
  return c;
}

bool Widget::ScreenToLocal(Vec2 canvasPoint, Vec2* local, const UICamera*) const {
  UIFrame f = FrameOf(transform());
  // The frame's root is enabled, but its object may still be inactive.
  if (!f.root || !f.root->isActiveAndEnabled()) return false;
  Vec2 p;
  if (!f.ToLocal(canvasPoint, &p)) return false;
  *local = p;
  return true;
}

Vec2 Widget::LocalToScreen(Vec2 local) const { return FrameOf(transform()).ToCanvas(local); }

}  // namespace engine
