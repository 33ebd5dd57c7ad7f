/*
 * Lays out a canvas by walking its transform tree, handing frame, fade, tint, panel depth and clip
 * down from parent to child, then sorts the widgets found into drawing order. Drawing reads that
 * list forwards and hit testing reads it backwards, so within a canvas the widget painted last is
 * asked first. The event system hit tests each pointer down and keeps one press per pointer id.
 * Later moves and the release go to the widget of that press, wherever the pointer is by then.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/button.h"
#include "engine/ui/focus.h"
#include "engine/ui/scroll_view.h"

namespace engine {

namespace {

// Rectangles that do not meet give size 0, not a negative one: spans 0..10 and 20..30 give x0 =
// 20, x1 = 10 and a width of 0.
Rect Intersect(const Rect& a, const Rect& b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// The comparisons are strict, so rectangles that only share an edge do not overlap.
bool Overlaps(const Rect& a, const Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

struct Sortable {
  UIEntry entry;
  // From the nearest enabled panel at or above the widget, 0 without one.
  int panelDepth;
  int depth;
  int order;
};

// One instance serves one canvas, since order counts through the whole tree. What is inherited
// goes down by value, so a panel or scroll view affects its own subtree and not its siblings.
struct Walk {
  std::vector<Sortable>& out;
  const Draw2D* prepare = nullptr;  // when drawing: widgets get ready (measure) before they are placed
  int order = 0;

  // `parentContent` is where the object is placed; a root passes its own frame as `rootFrame`.
  void Visit(const Transform& t, const UIFrame& parentContent, const UIFrame* rootFrame, float alpha, Color tint,
             int panelDepth, bool clipped, Rect clip) {
    const GameObject* obj = t.gameObject();
    // An inactive object hides its whole subtree, while a disabled widget further down only drops
    // its own entry and still places its children.
    if (!obj->activeInHierarchy() || obj->isDestroying()) return;
    UIParts parts = UIParts::Of(*obj);
    if (parts.root && !rootFrame) return;  // a canvas of its own
    Widget* w = parts.widget;
    // Prepare may change the widget's size, so it has to run before ChildFrame reads that size.
    // The root object's frame is given, so a widget there is not prepared.
    if (w && prepare && w->enabled() && !rootFrame) w->Prepare(*prepare, SizeIn(*w, parentContent));
    UIFrame frame = rootFrame ? *rootFrame : ChildFrame(parentContent, t, parts);
    if (parts.panel) {
      alpha *= parts.panel->alpha;
      tint = tint * parts.panel->color;
      // A nested panel's depth replaces the outer one and is not added to it: a panel of depth 2
      // inside one of depth 10 sorts its widgets at 2.
      panelDepth = parts.panel->depth;
    }
    if (w) alpha *= w->alpha;
    Rect rect = frame.CanvasRect();
    if (w && w->enabled()) {
      Sortable s;
      s.entry.widget = w;
      s.entry.draw.rect = rect;
      // color and stateTint stay with this widget; only tint and alpha are passed on to the
      // children.
      Color c = w->color * w->stateTint * tint;
      c.a *= alpha;
      s.entry.draw.color = c;
      s.entry.draw.rotation = frame.rotation;
      // A mirrored object has a negative scale, but text sizes need a positive one: -1.5 becomes
      // 1.5.
      s.entry.draw.scale = {std::fabs(frame.scale.x), std::fabs(frame.scale.y)};
      s.entry.clipped = clipped;
      s.entry.clip = clip;
      s.panelDepth = panelDepth;
      s.depth = w->depth;
      s.order = order++;
      out.push_back(s);
    }
    UIFrame content = ContentFrame(frame, parts);
    // The clip starts with the children, as the view's own entry is already stored with the outer
    // clip. A view inside a view gets the intersection, so one rectangle per entry is enough.
    if (parts.scroll && w) {
      clip = clipped ? Intersect(clip, rect) : rect;
      clipped = true;
    }
    for (const Transform* c : t.children()) Visit(*c, content, nullptr, alpha, tint, panelDepth, clipped, clip);
  }
};

bool UsableRoot(const UIRoot* r) { return r && r->isActiveAndEnabled() && !r->gameObject()->isDestroying(); }

std::vector<UIRoot*> RootsInOrder(Scene& scene) {
  std::vector<UIRoot*> roots = UIRoot::Live(scene);
  std::stable_sort(roots.begin(), roots.end(), [](UIRoot* a, UIRoot* b) { return a->sortingOrder < b->sortingOrder; });
  return roots;
}

// The top-most widget of one canvas under a point that takes events from this camera.
Widget* HitCanvas(UIRoot& root, const UICamera& cam, Vec2 p) {
  // Laid out anew for each call and without Prepare, so widgets are tested at the size they hold
  // now.
  std::vector<UIEntry> entries = LayoutCanvas(root);
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    Widget* w = it->widget;
    // A widget that fails a test lets the point through to those below it.
    if (!WantsPointer(*w) || !cam.Accepts(w->gameObject()->layer())) continue;
    if (!it->draw.rect.Contains(p) || (it->clipped && !it->clip.Contains(p))) continue;
    return w;
  }
  return nullptr;
}

bool Usable(const Widget* w) { return w && w->isActiveAndEnabled() && !w->gameObject()->isDestroying(); }

enum class Kind { Press, Release, Click, Drag };

// To the handlers on the widget's object, then to the widget's own events.
void Send(Widget* w, Kind kind, const PointerEvent& e) {
  // A handler may destroy the widget, so the Ref is asked before the widget's own events are
  // touched.
  Ref<Widget> alive(w);
  GameObject* obj = w->gameObject();
  const auto& comps = obj->components();
  // Goes by index and reads size() each round, so a handler that adds a component leaves no stale
  // iterator behind.
  for (size_t i = 0; i < comps.size(); ++i) {
    Component* c = comps[i].get();
    auto* h = dynamic_cast<UIPointerHandler*>(c);
    if (!h || !c->isActiveAndEnabled()) continue;
    switch (kind) {
      case Kind::Press: h->OnPointerPress(e); break;
      case Kind::Release: h->OnPointerRelease(e); break;
      case Kind::Click: h->OnPointerClick(e); break;
      case Kind::Drag: h->OnPointerDrag(e); break;
    }
  }
  if (!alive) return;
  switch (kind) {
    case Kind::Press: w->onPress(e); break;
    case Kind::Release: w->onRelease(e); break;
    case Kind::Click: w->onClick(e); break;
    case Kind::Drag: w->onDrag(e); break;
  }
}

void SendHover(Widget* w, bool over) {
  Ref<Widget> alive(w);
  const auto& comps = w->gameObject()->components();
  for (size_t i = 0; i < comps.size(); ++i) {
    Component* c = comps[i].get();
    if (auto* h = dynamic_cast<UIPointerHandler*>(c); h && c->isActiveAndEnabled()) h->OnPointerHover(over);
  }
  if (alive) w->onHover(over);
}

// A light frame just outside the focused button, edged in dark so it shows on light and dark alike.
void DrawFocusRing(Draw2D& draw, const UIEntry& e, float scale) {
  // Draws four bars around the button, the side bars shortened so that no corner is painted twice,
  // which would show with a translucent colour. For x = 100, w = 50, gap 4 and width 8, the outer
  // edge runs from 88 to 162.
  auto frame = [&](float gap, float width, const Color& c) {
    const Rect& r = e.draw.rect;
    const float x0 = r.x - gap - width, y0 = r.y - gap - width;
    const float w = r.w + 2 * (gap + width), h = r.h + 2 * (gap + width);
    draw.FillRect({x0, y0, w, width}, c);
    draw.FillRect({x0, y0 + h - width, w, width}, c);
    draw.FillRect({x0, y0 + width, width, h - 2 * width}, c);
    draw.FillRect({x0 + w - width, y0 + width, width, h - 2 * width}, c);
  };
  if (e.clipped) draw.PushClip(e.clip);
  // At scale 1 the dark frame covers 4 to 12 pixels outside the button and the light one 6 to 11
  // on top of it, leaving a dark edge of 2 inside and 1 outside.
  frame(4 * scale, 8 * scale, Color(0.05f, 0.05f, 0.1f, 0.6f));
  frame(6 * scale, 5 * scale, Color(1, 0.93f, 0.55f, 1));
  if (e.clipped) draw.PopClip();
}

UIScrollView* ScrollViewOf(Widget* w) {
  UIScrollView* sv = w->GetComponentInParent<UIScrollView>();
  return sv && sv->isActiveAndEnabled() ? sv : nullptr;
}

}  // namespace

namespace {

std::vector<UIEntry> Layout(UIRoot& root, const Draw2D* prepare) {
  std::vector<Sortable> all;
  if (UsableRoot(&root)) {
    Walk walk{all, prepare};
    UIFrame frame = FrameOf(root.transform());
    walk.Visit(root.transform(), frame, &frame, 1, Color::White(), 0, false, {});
  }
  // Panel depth outranks widget depth: depth 100 in a panel of depth 0 lies below depth 0 in a
  // panel of depth 1. The visit number settles ties, so parents come before their children.
  std::stable_sort(all.begin(), all.end(), [](const Sortable& a, const Sortable& b) {
    if (a.panelDepth != b.panelDepth) return a.panelDepth < b.panelDepth;
    if (a.depth != b.depth) return a.depth < b.depth;
    return a.order < b.order;
  });
  std::vector<UIEntry> out;
  out.reserve(all.size());
  for (auto& s : all) out.push_back(s.entry);
  return out;
}

}  // namespace

std::vector<UIEntry> LayoutCanvas(UIRoot& root) { return Layout(root, nullptr); }

void DrawUI(Scene& scene, Draw2D& draw) {
  Vec2 surface = draw.canvasSize();
  UINavigator* nav = scene.engine() ? UINavigator::Find(*scene.engine()) : nullptr;
  Widget* focus = nav && nav->highlightVisible() ? nav->focused(scene) : nullptr;
  for (UIRoot* root : RootsInOrder(scene)) {
    // Has to be set before Layout, because the root's frame is built from it. An empty surface
    // leaves the last size in place.
    if (surface.x > 0 && surface.y > 0) root->screenSize = surface;
    bool pushed = false;
    Rect current;
    Rect screen{0, 0, root->screenSize.x, root->screenSize.y};
    // Points into entries, which stays unchanged until the ring is drawn.
    const UIEntry* ring = nullptr;
    const std::vector<UIEntry> entries = Layout(*root, &draw);
    for (const UIEntry& e : entries) {
      if (e.widget == focus) ring = &e;
      const Rect& r = e.draw.rect;
      if (r.w <= 0 || r.h <= 0 || !Overlaps(r, screen)) continue;
      if (e.clipped && !Overlaps(r, e.clip)) continue;
      // Neighbours with the same clip share one push. Clips A, A, none, B give push A, two draws,
      // pop, one draw, push B, one draw, pop. At most one clip of this loop is on the stack.
      if (pushed && (!e.clipped || !(e.clip == current))) {
        draw.PopClip();
        pushed = false;
      }
      if (e.clipped && !pushed) {
        draw.PushClip(e.clip);
        current = e.clip;
        pushed = true;
      }
      e.widget->Draw(draw, e.draw);
    }
    if (pushed) draw.PopClip();
    // Over everything of its canvas, so no neighbour hides it.
    if (ring) DrawFocusRing(draw, *ring, root->scaleFactor());
  }
}

void TapWidget(Widget& w) {
  // Each step may disable or destroy the widget, so release and click are sent only while it is
  // still usable. No press is recorded, and handlers get a null camera.
  Ref<Widget> alive(&w);
  const Vec2 at = w.worldCenter();
  const PointerEvent e{kKeyPointer, at, {}, at, nullptr};
  Send(&w, Kind::Press, e);
  if (alive && Usable(alive.get())) Send(alive.get(), Kind::Release, e);
  if (alive && Usable(alive.get())) Send(alive.get(), Kind::Click, e);
}

bool WantsPointer(const Widget& w) {
  // A button on the object decides alone: when it is disabled, boxCollider is not asked and the
  // point goes to what lies below.
  if (const UIButton* b = w.GetComponent<UIButton>()) return b->isActiveAndEnabled() && b->isEnabled();
  return w.boxCollider;
}

Widget* HitTest(Scene& scene, Vec2 p, UICamera** camera) {
  std::vector<UICamera*> cams = UICamera::Live(scene);
  // Camera depth comes before sortingOrder: a hit through a higher camera wins over all canvases
  // of the lower ones.
  std::stable_sort(cams.begin(), cams.end(), [](UICamera* a, UICamera* b) { return a->depth > b->depth; });
  for (UICamera* cam : cams) {
    std::vector<UIRoot*> roots;
    for (UIRoot* r : cam->roots())
      if (UsableRoot(r)) roots.push_back(r);
    std::stable_sort(roots.begin(), roots.end(),
                     [](UIRoot* a, UIRoot* b) { return a->sortingOrder > b->sortingOrder; });
    for (UIRoot* r : roots)
      if (Widget* w = HitCanvas(*r, *cam, p)) {
        if (camera) *camera = cam;
        return w;
      }
  }
  if (camera) *camera = nullptr;
  return nullptr;
}

// --- events -------------------------------------------------------------------------------------------

UIEventSystem& UIEventSystem::Install(Engine& engine) {
  InputSystem& input = InputSystem::Install(engine);
  // Repeated calls return the consumer already added, so events are not handled twice.
  if (UIEventSystem* s = input.FindConsumer<UIEventSystem>()) return *s;
  UIEventSystem* s = input.AddConsumer(std::make_unique<UIEventSystem>());
  UINavigator::Install(engine);
  return *s;
}

Widget* UIEventSystem::pressed(int pointerId) const {
  // Null means no press, a press on empty space, or a pressed widget that is gone.
  auto it = presses_.find(pointerId);
  return it == presses_.end() ? nullptr : it->second.widget.get();
}

void UIEventSystem::Consume(Engine& engine, const Input& input) {
  Scene& scene = engine.scene();
  hoverPending_ = false;
  for (const InputEvent& e : input.frameEvents()) {
    switch (e.type) {
      case InputEvent::Type::PointerDown: OnDown(scene, e); break;
      case InputEvent::Type::PointerMove: OnMove(scene, e); break;
      case InputEvent::Type::PointerUp: OnUp(scene, e); break;
      default: break;
    }
  }
  // Hover is looked up once a frame, at the mouse's last place.
  if (!hoverPending_) return;
  Widget* now = HitTest(scene, hoverAt_);
  Widget* before = hovered_.get();
  if (now == before) return;
  // Stored before the handlers run, so hovered() already gives the new widget inside them.
  hovered_ = now;
  if (before) SendHover(before, false);
  if (now) SendHover(now, true);
}

void UIEventSystem::OnDown(Scene& scene, const InputEvent& e) {
  UICamera* cam = nullptr;
  Widget* w = HitTest(scene, e.position, &cam);
  Press p;
  p.widget = w;
  p.camera = cam;
  p.pressPosition = p.lastPosition = e.position;
  // Kept even when nothing was hit, so that moves with the mouse held down do not count as hover.
  // It is stored before Send, so pressed() answers inside the press handlers.
  presses_[e.pointerId] = p;
  if (!w) return;
  UIScrollView* sv = ScrollViewOf(w);
  presses_[e.pointerId].scroll = sv;
  Send(w, Kind::Press, {e.pointerId, e.position, {}, e.position, cam});
  if (sv) sv->Press();
}

void UIEventSystem::OnMove(Scene& scene, const InputEvent& e) {
  auto it = presses_.find(e.pointerId);
  if (it == presses_.end()) {
    if (e.pointerId != Input::kMouse) return;
    hoverPending_ = true;
    hoverAt_ = e.position;
    return;
  }
  Press& p = it->second;
  Vec2 delta = e.position - p.lastPosition;
  p.lastPosition = e.position;
  // The maximum is kept, so dragging 50 pixels away and back still counts as scrolling.
  p.farthest = std::max(p.farthest, (e.position - p.pressPosition).Length());
  Ref<UIScrollView> scroll = p.scroll;
  PointerEvent pe{e.pointerId, e.position, delta, p.pressPosition, p.camera.get()};
  if (Widget* w = p.widget.get(); Usable(w)) Send(w, Kind::Drag, pe);
  if (UIScrollView* sv = scroll.get(); sv && sv->isActiveAndEnabled()) sv->Drag(delta);
}

void UIEventSystem::OnUp(Scene& scene, const InputEvent& e) {
  auto it = presses_.find(e.pointerId);
  if (it == presses_.end()) return;
  // A release at a new place is first replayed as a move, so the last stretch counts. Press at
  // (100, 100) and release at (100, 130) with no move between give farthest = 30, above the
  // default threshold of 20.
  if (!(e.position == it->second.lastPosition)) OnMove(scene, InputEvent::Move(e.position, e.pointerId));
  Press p = it->second;
  // Erased before the release handlers run, so pressed() is null inside them.
  presses_.erase(it);
  PointerEvent pe{e.pointerId, e.position, {}, p.pressPosition, p.camera.get()};
  Widget* w = p.widget.get();
  UIScrollView* sv = p.scroll.get();
  // Without a scroll view, distance does not prevent a click. Moving exactly the threshold still
  // clicks.
  bool scrolled = sv && p.farthest > clickDragThreshold;
  if (Usable(w)) {
    Send(w, Kind::Release, pe);
    // The hit test runs after the release handlers, so a widget they put on top prevents the
    // click.
    if (Usable(w) && !scrolled && HitTest(scene, e.position) == w) Send(w, Kind::Click, pe);
  }
  if (sv && sv->isActiveAndEnabled()) sv->Release();
}

}  // namespace engine
