/*
 * Holds the scroll offset of a view's content and changes it by dragging, gliding and springing.
 * Press, Drag and Release follow the pointer, and after the release OnFrame either pulls the
 * offset towards a spring target or lets the drag's velocity die away. A spring and a glide do not
 * run together: SpringTo clears the velocity, and a drag drops the spring. A drag may pull the
 * content past its ends; with restrictWithinPanel set, it is sprung back afterwards.
 */
#include "engine/ui/scroll_view.h"

#include <cmath>

#include "engine/app/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/time/time.h"

namespace engine {

namespace {

const Time& ClockOf(const Component& c) {
  Engine* e = c.scene().engine();
  return e ? e->time() : Time::Current();
}

constexpr float kRestSpeed = 1;      // units per second below which a glide stops
constexpr float kSpringSnap = 0.5f;  // units from the target at which a spring lands

}  // namespace

void UIScrollView::OnCreate() {
  Widget* w = GetComponent<Widget>();
  if (!w) w = gameObject()->AddComponent<Widget>();
  w->boxCollider = true;  // drags on empty parts of the view scroll it too
}

void UIScrollView::OnDisabled() {
  // OnFrame does nothing while pressed_ is set, so a press left over from before would freeze the
  // view when it is enabled again.
  pressed_ = dragging_ = false;
  Stop();
}

Widget* UIScrollView::viewport() const { return GetComponent<Widget>(); }

Vec2 UIScrollView::Along(Vec2 v) const {
  switch (movement) {
    case Movement::Horizontal: return {v.x, 0};
    case Movement::Vertical: return {0, v.y};
    case Movement::Unrestricted: return v;
  }
  return v;
}

// Drops the spring's callback without calling it: an interrupted spring does not report that it
// arrived.
void UIScrollView::Stop() {
  velocity_ = {};
  springing_ = false;
  springDone_ = nullptr;
}

void UIScrollView::SetOffset(Vec2 o) {
  Stop();
  offset_ = o;
}

void UIScrollView::ResetPosition() {
  Stop();
  offset_ = {};
  if (restrictWithinPanel) offset_ = ConstrainOffset(offset_);
}

bool UIScrollView::GetContentBounds(Vec2* min, Vec2* max) const {
  UIFrame content = ContentFrameOf(transform());
  bool any = false;
  Vec2 lo, hi;
  for (Widget* w : gameObject()->GetComponentsInChildren<Widget>()) {
    // The view's own widget is the window, not part of the content.
    if (w->gameObject() == gameObject() || !w->enabled()) continue;
    Rect r = w->worldRect();
    Vec2 a, b;
    if (!content.ToLocal({r.x, r.y + r.h}, &a) || !content.ToLocal({r.x + r.w, r.y}, &b)) continue;
    // The frame may turn or mirror the corners, so they are sorted into a minimum and a maximum
    // again.
    Vec2 mn{std::min(a.x, b.x), std::min(a.y, b.y)}, mx{std::max(a.x, b.x), std::max(a.y, b.y)};
    if (!any) {
      lo = mn;
      hi = mx;
      any = true;
    } else {
      lo = {std::min(lo.x, mn.x), std::min(lo.y, mn.y)};
      hi = {std::max(hi.x, mx.x), std::max(hi.y, mx.y)};
    }
  }
  if (any) {
    *min = lo;
    *max = hi;
  }
  // On false the outputs are left untouched, so callers have to test the result before using them.
  return any;
}

Vec2 UIScrollView::ConstrainOffset(Vec2 o) const {
  Vec2 cMin, cMax;
  if (!GetContentBounds(&cMin, &cMax)) return o;
  UIFrame view = FrameOf(transform());
  Vec2 vMin = view.rectMin, vMax = view.rectMax;
  // Content longer than the view may move between its two ends; shorter content sits at the
  // start (left, top).
  auto axis = [](float off, float cLo, float cHi, float vLo, float vHi, bool startAtHigh) {
    if (cHi - cLo <= vHi - vLo) return startAtHigh ? vHi - cHi : vLo - cLo;
    // Content from 0 to 1000 in a view from 0 to 400 may have offsets from -600 to 0: 50 becomes 0
    // and -700 becomes -600.
    return Clamp(off, vHi - cHi, vLo - cLo);
  };
  Vec2 r = o;
  // An axis the view does not scroll keeps the offset it was given.
  if (movement != Movement::Vertical) r.x = axis(o.x, cMin.x, cMax.x, vMin.x, vMax.x, false);
  if (movement != Movement::Horizontal) r.y = axis(o.y, cMin.y, cMax.y, vMin.y, vMax.y, true);
  return r;
}

bool UIScrollView::ContentFits() const {
  Vec2 cMin, cMax;
  if (!GetContentBounds(&cMin, &cMax)) return true;
  UIFrame view = FrameOf(transform());
  Vec2 c = cMax - cMin, v = view.rectMax - view.rectMin;
  bool fx = c.x <= v.x + 0.01f, fy = c.y <= v.y + 0.01f;
  switch (movement) {
    case Movement::Horizontal: return fx;
    case Movement::Vertical: return fy;
    case Movement::Unrestricted: return fx && fy;
  }
  return fx && fy;
}

bool UIScrollView::RestrictWithinBounds(bool instant) {
  Vec2 target = ConstrainOffset(offset_);
  // False means nothing had to move, which tells the callers to raise onStoppedMoving themselves.
  if ((target - offset_).Length() < 0.01f) return false;
  if (instant)
    SetOffset(target);
  else
    SpringTo(target, springStrength);
  return true;
}

void UIScrollView::SpringTo(Vec2 target, float strength, std::function<void()> done) {
  velocity_ = {};
  springTarget_ = target;
  // A strength of zero or less would never reach the target, so the view's own value is used
  // instead.
  springStrength_ = strength > 0 ? strength : springStrength;
  springDone_ = std::move(done);
  springing_ = true;
}

void UIScrollView::Press() {
  pressed_ = true;
  Stop();
}

void UIScrollView::Drag(Vec2 canvasDelta) {
  if (!isActiveAndEnabled()) return;
  if (disableDragIfFits && ContentFits()) return;
  UIFrame f = FrameOf(transform());
  if (std::fabs(f.scale.x) < 1e-12f || std::fabs(f.scale.y) < 1e-12f) return;
  // Canvas y grows downwards and local y upwards. At scale 2, a move of 10 down the canvas becomes
  // -5.
  Vec2 d = Along({canvasDelta.x / f.scale.x, -canvasDelta.y / f.scale.y});
  if (d.Length() == 0) return;
  // The drag starts with the first real movement, so a press that never moves raises neither drag
  // event.
  if (!dragging_) {
    dragging_ = true;
    onDragStarted();
  }
  springing_ = false;
  springDone_ = nullptr;
  offset_ = offset_ + d;
  // The glide after release carries the speed of the last moves.
  const Time& clock = ClockOf(*this);
  // The floor keeps a tiny or zero frame time from turning a small move into an enormous speed.
  float dt = std::max(clock.unscaledDeltaTime(), 1.0f / 240);
  // Averages the old speed with the new one. Steady moves of 10 units at 60 frames a second give
  // 300, then 450, approaching the true 600.
  velocity_ = velocity_ * 0.5f + d * (0.5f / dt);
  lastDragTime_ = clock.unscaledTime();
}

void UIScrollView::Release() {
  bool wasDragging = dragging_;
  pressed_ = dragging_ = false;
  if (!wasDragging) return;
  const Time& clock = ClockOf(*this);
  // A finger held still before lifting throws nothing.
  if (clock.unscaledTime() - lastDragTime_ > 0.1) velocity_ = {};
  velocity_ = velocity_ * momentumAmount;
  onDragFinished();  // a pager springs from here
  // Checked after the listeners, since one of them may have started a spring. A release this slow
  // is settled here, because OnFrame returns early at zero velocity and would not raise
  // onStoppedMoving.
  if (!springing_ && velocity_.Length() < kRestSpeed) {
    velocity_ = {};
    if (!(restrictWithinPanel && RestrictWithinBounds(false))) onStoppedMoving();
  }
}

void UIScrollView::OnFrame() {
  if (pressed_) return;
  float dt = ClockOf(*this).unscaledDeltaTime();
  if (dt <= 0) return;
  if (springing_) {
    // The exponential makes the motion independent of the frame rate: two short steps cover the
    // same share as one of their combined length. Strength 8 at 60 frames a second closes about an
    // eighth of the gap per frame.
    float k = 1 - std::exp(-springStrength_ * dt);
    offset_ = offset_ + (springTarget_ - offset_) * k;
    if ((springTarget_ - offset_).Length() < kSpringSnap) {
      offset_ = springTarget_;
      springing_ = false;
      // Moved out before the call, because the callback may start another spring and store its own
      // callback in springDone_.
      auto done = std::move(springDone_);
      springDone_ = nullptr;
      if (done) done();
      // If the callback started a new spring, the view is not at rest yet.
      if (!springing_) onStoppedMoving();
    }
    return;
  }
  if (velocity_.Length() <= 0) return;
  offset_ = offset_ + velocity_ * dt;
  velocity_ = velocity_ * std::exp(-dampen * dt);
  // Leaving the bounds ends the glide at once, and the spring back takes over; onStoppedMoving
  // then waits until that spring lands.
  bool outside = restrictWithinPanel && (ConstrainOffset(offset_) - offset_).Length() > 0.01f;
  if (outside || velocity_.Length() < kRestSpeed) {
    velocity_ = {};
    if (!(restrictWithinPanel && RestrictWithinBounds(false))) onStoppedMoving();
  }
}

}  // namespace engine
