/*
 * Moves the scroll view above this object so that one child's centre lands on the viewport's
 * centre. Recenter picks the nearest child and hands it to CenterOn, which turns the distance into
 * a scroll offset, applies it and raises the events. Both start with Hook, which keeps the
 * drag-end subscription on whichever scroll view is the current parent.
 */
#include "engine/ui/center_on_child.h"

#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/widget.h"

namespace engine {

namespace {

Vec2 CentreOf(const GameObject& o) {
  if (const Widget* w = o.GetComponent<Widget>()) return w->worldCenter();
  return FrameOf(o.transform()).origin;
}

}  // namespace

UIScrollView* UICenterOnChild::scrollView() const { return GetComponentInParent<UIScrollView>(); }

void UICenterOnChild::Hook() {
  UIScrollView* sv = scrollView();
  // Same view as before: keeping the subscription means repeated calls add no second handler.
  if (hooked_.get() == sv) return;
  if (UIScrollView* old = hooked_.get()) old->onDragFinished.Unsubscribe(token_);
  hooked_ = sv;
  token_ = 0;
  if (!sv) {
    Log::Warning("UICenterOnChild on '" + gameObject()->name + "' has no scroll view above it");
    return;
  }
  token_ = sv->onDragFinished.Subscribe(
      [this] {
        if (isActiveAndEnabled()) Recenter();
      },
      this);
}

void UICenterOnChild::OnStart() { Hook(); }

void UICenterOnChild::OnFrame() {
  if (!firstFrame_) return;
  firstFrame_ = false;
  if (!centered_) Recenter();
}

void UICenterOnChild::OnDestroyed() {
  if (UIScrollView* sv = hooked_.get()) sv->onDragFinished.Unsubscribe(token_);
}

void UICenterOnChild::Recenter(bool instant) {
  Hook();
  UIScrollView* sv = hooked_.get();
  if (!sv || !sv->viewport()) return;
  Vec2 centre = sv->viewport()->worldCenter();
  GameObject* best = nullptr;
  float bestDistance = std::numeric_limits<float>::max();
  for (Transform* c : transform().children()) {
    GameObject* o = c->gameObject();
    if (!o->activeInHierarchy() || o->isDestroying()) continue;
    Vec2 d = CentreOf(*o) - centre;
    // A view locked to one axis cannot close a gap on the other, so that gap does not count.
    float dist = sv->movement == UIScrollView::Movement::Horizontal ? std::fabs(d.x)
                 : sv->movement == UIScrollView::Movement::Vertical ? std::fabs(d.y)
                                                                    : d.Length();
    if (dist < bestDistance) {  // ties keep the earlier child
      bestDistance = dist;
      best = o;
    }
  }
  if (best) CenterOn(best, instant);
}

void UICenterOnChild::CenterOn(GameObject* child, bool instant) {
  Hook();
  UIScrollView* sv = hooked_.get();
  if (!sv || !sv->viewport() || !child || child->transform().parent() != &transform()) return;
  UIFrame f = FrameOf(sv->transform());
  if (std::fabs(f.scale.x) < 1e-12f || std::fabs(f.scale.y) < 1e-12f) return;
  Vec2 d = sv->viewport()->worldCenter() - CentreOf(*child);
  // World y runs opposite to the view's local y, hence the minus. With scale 2, a child 100 to the
  // right of the centre gives d.x = -100 and a shift of -50.
  Vec2 local{d.x / f.scale.x, -d.y / f.scale.y};
  if (sv->movement == UIScrollView::Movement::Horizontal) local.y = 0;
  if (sv->movement == UIScrollView::Movement::Vertical) local.x = 0;
  Vec2 target = sv->offset() + local;
  // Compared before centered_ is overwritten; centring the same child again raises no onCenter.
  bool changed = centered_.get() != child;
  centered_ = child;
  if (instant) {
    sv->SetOffset(target);
  } else {
    // The spring can land after this component is gone, so the callback tests a Ref instead of
    // using a bare this.
    Ref<UICenterOnChild> self(this);
    sv->SpringTo(target, springStrength, [self] {
      if (self) self->onFinished();
    });
  }
  if (changed) onCenter(child);
  if (instant) onFinished();
}

}  // namespace engine
