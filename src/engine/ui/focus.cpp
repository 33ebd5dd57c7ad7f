/*
 * Decides which button holds the focus and moves it for the keyboard, pad, stick and mouse.
 * Consume turns the frame's input into calls to Move, Step, Press, Back and Focus, which bring the
 * focus up to date through Resolve before they act. Resolve works from the list Gather builds, and
 * that list depends on the scope in front, found by comparing the stamps scopes take when enabled.
 * While the highlight is hidden, the first move, step or press just shows it.
 */
#include "engine/ui/focus.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/app/engine.h"
#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {

struct ScopeList {
  std::vector<UIFocusScope*> items;
  uint64_t clock = 0;  // stamps the scopes as they are shown
};

bool Overlaps(const Rect& a, const Rect& b) {
  // Strict comparisons: a rectangle that merely touches the screen's edge does not overlap it.
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

Vec2 Centre(const Rect& r) { return {r.x + r.w * 0.5f, r.y + r.h * 0.5f}; }

// One camera has to do both: accept the layer and list the root.
bool SeenByACamera(const Scene& scene, const UIRoot* root, int layer) {
  for (UICamera* cam : UICamera::Live(scene)) {
    if (!cam->Accepts(layer)) continue;
    for (UIRoot* r : cam->roots())
      if (r == root) return true;
  }
  return false;
}

// Canvas pixels: y grows downwards.
Vec2 Unit(UINavigator::Direction d) {
  switch (d) {
    case UINavigator::Direction::Up: return {0, -1};
    case UINavigator::Direction::Down: return {0, 1};
    case UINavigator::Direction::Left: return {-1, 0};
    case UINavigator::Direction::Right: return {1, 0};
  }
  return {};
}

bool ArrowOf(int key, UINavigator::Direction* d) {
  switch (key) {
    case Key::Up: *d = UINavigator::Direction::Up; return true;
    case Key::Down: *d = UINavigator::Direction::Down; return true;
    case Key::Left: *d = UINavigator::Direction::Left; return true;
    case Key::Right: *d = UINavigator::Direction::Right; return true;
    default: return false;
  }
}

bool DpadOf(PadButton b, UINavigator::Direction* d) {
  switch (b) {
    case PadButton::DpadUp: *d = UINavigator::Direction::Up; return true;
    case PadButton::DpadDown: *d = UINavigator::Direction::Down; return true;
    case PadButton::DpadLeft: *d = UINavigator::Direction::Left; return true;
    case PadButton::DpadRight: *d = UINavigator::Direction::Right; return true;
    default: return false;
  }
}

// How far the stick is pushed in a direction (its y is up, the canvas's down).
float StickAlong(Vec2 stick, UINavigator::Direction d) {
  Vec2 u = Unit(d);
  // Subtracting y flips the stick's axis: a stick at (0, 1) asked about Up, which is (0, -1),
  // gives 1.
  return stick.x * u.x - stick.y * u.y;
}

}  // namespace

// --- UIFocusScope --------------------------------------------------------------------------------------

std::vector<UIFocusScope*> UIFocusScope::Live(const Scene& scene) {
  std::vector<UIFocusScope*> out;
  for (UIFocusScope* s : scene.Registry<ScopeList>().items)
    if (!s->gameObject()->isDestroying()) out.push_back(s);
  return out;
}

UIFocusScope* UIFocusScope::Of(const GameObject& o) {
  // A disabled scope is passed over, so its buttons belong to the next enabled one further up.
  for (const Transform* t = &o.transform(); t; t = t->parent())
    if (auto* s = t->gameObject()->GetComponent<UIFocusScope>(); s && s->isActiveAndEnabled()) return s;
  return nullptr;
}

void UIFocusScope::OnEnabled() {
  ScopeList& list = scene().Registry<ScopeList>();
  // The clock is raised before it is read, so stamps start at 1 and 0 can stand for no scope in
  // frontShownAt_. Enabling a scope again gives it a new stamp and brings it to the front.
  shownAt_ = ++list.clock;
  list.items.push_back(this);
}

void UIFocusScope::OnDisabled() { std::erase(scene().Registry<ScopeList>().items, this); }

// --- UINavigator ---------------------------------------------------------------------------------------

UINavigator& UINavigator::Install(Engine& engine) {
  InputSystem& input = InputSystem::Install(engine);
  // An existing navigator is reused, so calling this repeatedly does not add a second consumer.
  if (UINavigator* n = input.FindConsumer<UINavigator>()) return *n;
  return *input.AddConsumer(std::make_unique<UINavigator>());
}

UINavigator* UINavigator::Find(const Engine& engine) {
  InputSystem* input = InputSystem::Find(engine);
  return input ? input->FindConsumer<UINavigator>() : nullptr;
}

UIFocusScope* UINavigator::front(const Scene& scene) const {
  UIFocusScope* best = nullptr;
  for (UIFocusScope* s : UIFocusScope::Live(scene))
    if (!best || s->shownAt() > best->shownAt()) best = s;
  return best;
}

std::vector<UINavigator::Candidate> UINavigator::Gather(Scene& scene) const {
  std::vector<Candidate> out;
  UIFocusScope* f = front(scene);
  // With no candidates, Resolve clears the focus and the moves and presses return false, which
  // leaves the keys to the game.
  if (f && !f->navigable) return out;
  std::vector<UIRoot*> roots = UIRoot::Live(scene);
  // The sorts further down are stable, so buttons with equal centres stay in this canvas order.
  std::stable_sort(roots.begin(), roots.end(), [](UIRoot* a, UIRoot* b) { return a->sortingOrder < b->sortingOrder; });
  for (UIRoot* root : roots) {
    const Rect screen{0, 0, root->screenSize.x, root->screenSize.y};
    for (const UIEntry& e : LayoutCanvas(*root)) {
      Widget* w = e.widget;
      if (!w->GetComponent<UIButton>() || !WantsPointer(*w)) continue;
      const Rect& r = e.draw.rect;
      if (e.draw.color.a <= 0.01f || r.w <= 0 || r.h <= 0 || !Overlaps(r, screen)) continue;
      // Judged by the centre: a button scrolled more than halfway out is skipped even though an
      // edge still shows.
      if (e.clipped && !e.clip.Contains(Centre(r))) continue;
      if (f && UIFocusScope::Of(*w->gameObject()) != f) continue;
      if (!SeenByACamera(scene, root, w->gameObject()->layer())) continue;
      out.push_back({w, r});
    }
  }
  // Reading order: rows from the top (a row holds the buttons whose centres lie within half the
  // height of its first), each from the left.
  std::stable_sort(out.begin(), out.end(),
                   [](const Candidate& a, const Candidate& b) { return Centre(a.rect).y < Centre(b.rect).y; });
  for (size_t begin = 0; begin < out.size();) {
    // The row is measured from its first button, so it cannot creep downwards as buttons join.
    // With a first centre at y 100 and height 40 the reach is 20: a centre at 115 joins the row,
    // one at 125 starts the next.
    const float top = Centre(out[begin].rect).y, reach = out[begin].rect.h * 0.5f;
    size_t end = begin + 1;
    while (end < out.size() && Centre(out[end].rect).y - top <= reach) ++end;
    std::stable_sort(out.begin() + static_cast<std::ptrdiff_t>(begin), out.begin() + static_cast<std::ptrdiff_t>(end),
                     [](const Candidate& a, const Candidate& b) { return Centre(a.rect).x < Centre(b.rect).x; });
    begin = end;
  }
  return out;
}

std::vector<Widget*> UINavigator::Candidates(Scene& scene) const {
  std::vector<Widget*> out;
  for (const Candidate& c : Gather(scene)) out.push_back(c.widget);
  return out;
}

// Works in two stages. If the scope in front changed, the old focus is dropped and the new scope's
// preference is taken; then whatever was chosen must be among the candidates, or a fallback
// replaces it. The focus ends up null just when there are no candidates.
std::vector<UINavigator::Candidate> UINavigator::Resolve(Scene& scene) {
  std::vector<Candidate> cands = Gather(scene);
  auto has = [&](const Widget* w) {
    return w && std::any_of(cands.begin(), cands.end(), [w](const Candidate& c) { return c.widget == w; });
  };
  UIFocusScope* f = front(scene);
  UIFocusScope* before = front_.get();
  // The stamp is compared as well as the pointer, because the same scope may have been hidden and
  // shown again between two calls.
  const bool changed = f != before || (f && f->shownAt() != frontShownAt_);
  Widget* want = focused_.get();
  if (changed) {
    // Hidden and shown again since: a fresh showing, not a return from a panel over it.
    const bool reshown = f && f == before;
    // Tells a scope opened on top from one uncovered again. Take a panel with stamp 1 and a dialog
    // with stamp 2: opening the dialog compares 2 > 1, so the panel stores its button; disabling
    // the dialog compares 1 > 2, so the panel's stored button is tried first.
    const bool shownOver = f && (!before || reshown || f->shownAt() > before->shownAt());
    // The panel left behind keeps its button for when it is in front again.
    if (before && shownOver && !reshown) before->lastFocus_ = focused_;
    want = nullptr;
    if (f && !shownOver && has(f->lastFocus_.get())) want = f->lastFocus_.get();
    if (!want && f && has(f->firstSelected.get())) want = f->firstSelected.get();
    front_ = f;
    frontShownAt_ = f ? f->shownAt() : 0;
  }
  // Also reached without a scope change, when the focused button was hidden, disabled or scrolled
  // out of sight.
  if (!has(want)) {
    want = nullptr;
    if (f && has(f->firstSelected.get())) want = f->firstSelected.get();
    if (!want && !cands.empty()) want = cands.front().widget;
  }
  focused_ = want;
  return cands;
}

Widget* UINavigator::focused(Scene& scene) {
  Resolve(scene);
  return focused_.get();
}

bool UINavigator::Focus(Scene& scene, Widget* w) {
  std::vector<Candidate> cands = Resolve(scene);
  for (const Candidate& c : cands)
    if (c.widget == w) {
      // The highlight is left as it is, so a mouse passing over a button does not bring it back
      // after a touch.
      Set(w);
      return true;
    }
  return false;
}

bool UINavigator::Move(Scene& scene, Direction d) {
  std::vector<Candidate> cands = Resolve(scene);
  Widget* from = focused_.get();
  if (!from) return false;
  // A focus that was out of sight is shown first, not moved.
  if (!highlight_) {
    highlight_ = true;
    return true;
  }
  Rect a{};
  for (const Candidate& c : cands)
    if (c.widget == from) a = c.rect;
  // Buttons level with this one (their spans across the way overlap) come first, the nearest of
  // them; else the one with the least way to go, a step across counted double.
  const Vec2 u = Unit(d), ca = Centre(a);
  const bool horizontal = u.y == 0;
  Widget* best = nullptr;
  bool bestLevel = false;
  float bestScore = std::numeric_limits<float>::infinity(), bestOff = 0;
  for (const Candidate& c : cands) {
    if (c.widget == from) continue;
    const Vec2 cb = Centre(c.rect), delta = cb - ca;
    const float along = delta.x * u.x + delta.y * u.y;
    // Drops buttons that lie behind, and those whose centres are within half a pixel of level in
    // the direction of travel.
    if (along <= 0.5f) continue;
    const float off = std::fabs(horizontal ? delta.y : delta.x);
    const float halves = horizontal ? (a.h + c.rect.h) * 0.5f : (a.w + c.rect.w) * 0.5f;
    // Two buttons 40 high have halves of 40: moving sideways, centres 30 apart in height are
    // level, centres 40 apart are not.
    const bool level = off < halves;
    // Among buttons that are not level, one 50 ahead and 60 aside scores 170 and beats one 100
    // ahead and 55 aside, which scores 210.
    const float score = level ? along : along + 2 * off;
    if (bestLevel && !level) continue;
    // The first level button wins over one that is not, whatever their scores. Scores within 0.01
    // count as equal and the smaller sideways distance decides; if that ties too, the earlier in
    // reading order stays.
    const bool better = (level && !bestLevel) || score < bestScore - 0.01f ||
                        (std::fabs(score - bestScore) <= 0.01f && off < bestOff);
    if (!better) continue;
    best = c.widget;
    bestLevel = level;
    bestScore = score;
    bestOff = off;
  }
  if (!best) return false;
  Set(best);
  return true;
}

bool UINavigator::Step(Scene& scene, int by) {
  std::vector<Candidate> cands = Resolve(scene);
  if (cands.empty()) return false;
  if (!highlight_) {
    highlight_ = true;
    return true;
  }
  const int n = static_cast<int>(cands.size());
  int at = -1;
  for (int i = 0; i < n; ++i)
    if (cands[static_cast<size_t>(i)].widget == focused_.get()) at = i;
  // The remainder of a negative number is negative in C++, so n is added and the remainder taken
  // again. With 5 buttons, stepping back from 0 gives (-1 + 5) % 5 = 4.
  const int next = at < 0 ? 0 : ((at + by) % n + n) % n;
  Set(cands[static_cast<size_t>(next)].widget);
  return true;
}

bool UINavigator::Press(Scene& scene) {
  Resolve(scene);
  Widget* w = focused_.get();
  if (!w) return false;
  // A press with the highlight hidden taps nothing; the user first gets to see which button would
  // be pressed.
  if (!highlight_) {
    highlight_ = true;
    return true;
  }
  TapWidget(*w);
  return true;
}

bool UINavigator::Back(Scene& scene) {
  UIFocusScope* f = front(scene);
  if (!f || !f->backButton) return false;
  std::vector<Candidate> cands = Resolve(scene);
  Widget* back = f->backButton.get();
  // A back button that cannot take the focus now is not pressed, and backTaken_ stays false so
  // that a screen can handle the key itself.
  if (std::none_of(cands.begin(), cands.end(), [back](const Candidate& c) { return c.widget == back; })) return false;
  // Set before the tap, so code that the tap runs already finds the key taken.
  backTaken_ = true;
  TapWidget(*back);
  return true;
}

// There is one holder at a time, and the latest press replaces it. If Right is held and Down is
// pressed, Down repeats, and letting go of Down ends the repeat even with Right still held.
void UINavigator::StartHold(Holder by, int key, PadButton pad, Direction d, double now) {
  holder_ = by;
  heldKey_ = key;
  heldPad_ = pad;
  heldDirection_ = d;
  nextRepeat_ = now + repeatDelay;
}

bool UINavigator::StillHeld(const Input& input) const {
  switch (holder_) {
    case Holder::None: return false;
    case Holder::Key: return input.GetKey(heldKey_);
    case Holder::Pad: return input.GetButton(heldPad_);
    // Measured along the held direction, so swinging the stick to another side ends the repeat
    // even if it stays pushed out.
    case Holder::Stick: return StickAlong(input.padStick(), heldDirection_) >= stickRelease;
  }
  return false;
}

void UINavigator::Consume(Engine& engine, const Input& input) {
  Scene& scene = engine.scene();
  // Unscaled time keeps the repeat rate the same when game time is slowed or stopped.
  const double now = engine.time().unscaledTime();
  // Cleared at the start, so the flag holds from the key press until the next call.
  backTaken_ = false;
  for (const InputEvent& e : input.frameEvents()) {
    Direction d;
    switch (e.type) {
      case InputEvent::Type::KeyDown:
        if (ArrowOf(e.key, &d)) {
          Move(scene, d);
          // The pad button passed here is a filler: for Holder::Key, StillHeld looks at the key
          // alone.
          StartHold(Holder::Key, e.key, PadButton::A, d, now);
        } else if (e.key == Key::Tab) {
          Step(scene, input.GetKey(Key::LeftShift) ? -1 : 1);
        } else if (e.key == Key::Return || e.key == Key::Space) {
          Press(scene);
        } else if (e.key == Key::Escape) {
          Back(scene);
        }
        break;
      case InputEvent::Type::PadDown:
        if (DpadOf(e.button, &d)) {
          Move(scene, d);
          StartHold(Holder::Pad, 0, e.button, d, now);
        } else if (e.button == PadButton::A) {
          Press(scene);
        } else if (e.button == PadButton::B) {
          Back(scene);
        }
        break;
      case InputEvent::Type::PointerDown:
        if (e.pointerId >= 0) highlight_ = false;  // a finger
        break;
      default: break;
    }
  }

  // The stick moves once each time it is pushed out, and repeats while it stays out.
  const Vec2 stick = input.padStick();
  // The larger axis counts, not the length: a stick at (0.4, 0.4) has a length of about 0.57 but a
  // reach of 0.4, short of the default stickPress.
  const float reach = std::max(std::fabs(stick.x), std::fabs(stick.y));
  // The gap between the two thresholds stops jitter. With the defaults, a stick wavering between
  // 0.45 and 0.55 moves the focus once, because it has to fall under 0.3 before it can move it
  // again.
  if (!stickOut_ && reach >= stickPress) {
    stickOut_ = true;
    Direction d = std::fabs(stick.x) >= std::fabs(stick.y) ? (stick.x > 0 ? Direction::Right : Direction::Left)
                                                           : (stick.y > 0 ? Direction::Up : Direction::Down);
    Move(scene, d);
    StartHold(Holder::Stick, 0, PadButton::A, d, now);
  } else if (stickOut_ && reach < stickRelease) {
    stickOut_ = false;
  }

  if (holder_ != Holder::None) {
    if (!StillHeld(input)) {
      holder_ = Holder::None;
    } else if (now >= nextRepeat_) {
      Move(scene, heldDirection_);
      // Counted from now, not from the time the repeat was due, so a long frame yields one move
      // and no burst to catch up.
      nextRepeat_ = now + repeatEvery;
    }
  }

  // The mouse takes the focus to the button it comes over.
  const InputSystem* system = InputSystem::Find(engine);
  if (const UIEventSystem* events = system ? system->FindConsumer<UIEventSystem>() : nullptr) {
    Widget* over = events->hovered();
    // Acts on a change of the hovered widget alone; otherwise a resting mouse would pull the focus
    // back after each key move.
    if (over != hovered_.get()) {
      hovered_ = over;
      if (over) Focus(scene, over);
    }
  }
}

}  // namespace engine
