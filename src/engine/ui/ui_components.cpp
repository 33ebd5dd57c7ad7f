// Template loaders for the UI components. Every field may be left out; a value of the wrong kind is
// reported through the build context and the default kept. Positions come from the object's
// "position" ([x, y, 0], canvas units, y up).
//
//   every widget     width, height, anchor [x,y] (or anchorMin, anchorMax), pivot [x,y],
//                    stretch (true, or margins [left, bottom, right, top]), depth, color, alpha,
//                    box (takes pointer events), enabled
//   UILabel          + text, fontSize, lineSpacing, alignment ("left" | "center" | "right"),
//                    verticalAlignment ("top" | "middle" | "bottom"),
//                    overflow ("shrink" | "clamp" | "resizeFreely" | "resizeHeight")
//   UISprite         + sprite, fillAmount, fillMethod ("horizontal" | "vertical" | "radial"), pixelPerfect
//   UITexture        as UISprite (no sprite: a block of its colour)
//   UIRoot           referenceResolution [w,h], matchWidthOrHeight, sortingOrder
//   UIPanel          alpha, color, depth
//   UICamera         eventMask (a number, or a list of layers), depth
//   UIButton         normalColor, hoverColor, pressedColor, disabledColor, isEnabled,
//                    target (path from the template root to the tinted widget), enabled
//   UIFocusScope     navigable, firstSelected and backButton (paths from the template root to a
//                    button's widget)
//   UIGrid           arrangement ("horizontal" | "vertical"), cellWidth, cellHeight, maxPerLine,
//                    sorting ("none" | "alphabetic"), pivot [x,y]
//   UIScrollView     movement ("horizontal" | "vertical" | "unrestricted"), restrictWithinPanel,
//                    disableDragIfFits, momentumAmount, dampen, springStrength
//   UICenterOnChild  springStrength
//   tweens           from, to ([x,y,z]; numbers for TweenAlpha), duration, delay,
//                    style ("once" | "loop" | "pingpong"), method ("linear" | "easeIn" | "easeOut" |
//                    "easeInOut"), curve, ignoreTimeScale, enabled (false: waits to be played)
#include "engine/ui/ui_components.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/scene/template.h"
#include "engine/ui/focus.h"
#include "engine/ui/ui.h"

namespace engine {

namespace {

using nlohmann::json;

// Reads the fields shared by the widget kinds. Each read passes the widget's current value as the
// default, so a missing key changes nothing. The order counts: "anchor" comes first so that
// anchorMin or anchorMax can still override it, and "stretch" comes after size, anchors and pivot
// so that whatever StretchToParent sets has the last word.
void ReadWidget(Widget& w, const FieldReader& r) {
  w.width = r.Float("width", w.width);
  w.height = r.Float("height", w.height);
  // Called only when the key is present; otherwise SetAnchor would run with the default anchorMin
  // on a widget that was given no anchor.
  if (r.Get("anchor")) w.SetAnchor(r.Pair("anchor", w.anchorMin));
  w.anchorMin = r.Pair("anchorMin", w.anchorMin);
  w.anchorMax = r.Pair("anchorMax", w.anchorMax);
  w.pivot = r.Pair("pivot", w.pivot);
  w.depth = r.Int("depth", w.depth);
  w.color = r.Colour("color", w.color);
  w.alpha = r.Float("alpha", w.alpha);
  w.boxCollider = r.Bool("box", w.boxCollider);
  if (const json* s = r.Get("stretch")) {
    // True stretches with StretchToParent's default margins; false is accepted without an error
    // and does nothing.
    if (s->is_boolean()) {
      if (s->get<bool>()) w.StretchToParent();
    } else if (s->is_array() && s->size() == 4 && (*s)[0].is_number() && (*s)[1].is_number() && (*s)[2].is_number() &&
               (*s)[3].is_number()) {
      // The elements were tested as numbers above because get<float>() throws on other types such
      // as strings. [10, 0, 20, 5] means left 10, bottom 0, right 20, top 5.
      w.StretchToParent((*s)[0].get<float>(), (*s)[1].get<float>(), (*s)[2].get<float>(), (*s)[3].get<float>());
    } else {
      r.Error("stretch", "must be true or [left, bottom, right, top]");
    }
  }
  r.Enabled(w);
}

// Takes the base class so that UISprite and UITexture share one reader. The common widget fields
// go first, because a pixel-perfect size has to replace the authored width and height, not be
// overwritten by them.
void ReadSprite(UISprite& s, const FieldReader& r) {
  ReadWidget(s, r);
  s.spriteName = r.String("sprite", s.spriteName);
  s.SetFillAmount(r.Float("fillAmount", s.fillAmount()));
  s.fillMethod = r.Choice<FillMethod>(
      "fillMethod", s.fillMethod,
      {{"horizontal", FillMethod::Horizontal}, {"vertical", FillMethod::Vertical}, {"radial", FillMethod::Radial}});
  // Has to follow the sprite name, which MakePixelPerfect uses to look up the size. With a size
  // source set, the size changes here; without one, the request waits for Prepare. Either way a
  // sprite with no positive size keeps the authored width and height.
  if (r.Bool("pixelPerfect", false)) s.MakePixelPerfect();
}

// Reads what the tweens have in common, which is everything but from and to. Call it after those
// two are set: it ends by applying the enabled flag, which for a tween is also the running flag,
// so the end values should be in place by then.
template <class T>
void ReadTweenTiming(T& t, const FieldReader& r) {
  t.duration = r.Float("duration", t.duration);
  t.delay = r.Float("delay", t.delay);
  t.ignoreTimeScale = r.Bool("ignoreTimeScale", t.ignoreTimeScale);
  t.style = r.template Choice<UITweener::Style>(
      "style", t.style,
      {{"once", UITweener::Style::Once}, {"loop", UITweener::Style::Loop}, {"pingpong", UITweener::Style::PingPong}});
  t.method = r.template Choice<UITweener::Method>("method", t.method,
                                                  {{"linear", UITweener::Method::Linear},
                                                   {"easeIn", UITweener::Method::EaseIn},
                                                   {"easeOut", UITweener::Method::EaseOut},
                                                   {"easeInOut", UITweener::Method::EaseInOut}});
  // The curve does not replace the method: Ease feeds the method's result into it, so a template
  // that gives both gets the two combined.
  if (r.Get("curve")) t.animationCurve = r.Keys("curve", t.animationCurve);
  r.Enabled(t);
}

// Registers a tween whose from and to are Vec3, since those types differ only in what they move.
// The loader keeps the type pointer and not a copy of the text, so the string must live as long as
// the registered loader; the callers pass string literals, which last for the whole program.
template <class T>
void RegisterVectorTween(const char* type) {
  ComponentRegistry::Register(type, [type](GameObject& obj, const json& d, BuildContext& ctx) {
    FieldReader r(obj, type, d, ctx);
    auto* t = obj.AddComponent<T>();
    t->from = r.Triple("from", t->from);
    t->to = r.Triple("to", t->to);
    ReadTweenTiming(*t, r);
  });
}

}  // namespace

// Registers one loader per component name. A loader makes a FieldReader that knows the object,
// type name and build context, adds the component, then overwrites its fields, mostly with the
// component's own value as the default. Defaults therefore live in the C++ member initialisers,
// and changing one there also changes templates that leave the field out.
void RegisterUIComponents() {
  ComponentRegistry::Register("UIRoot", [](GameObject& obj, const json& d, BuildContext& ctx) {
    FieldReader r(obj, "UIRoot", d, ctx);
    auto* c = obj.AddComponent<UIRoot>();
    c->referenceResolution = r.Pair("referenceResolution", c->referenceResolution);
    c->matchWidthOrHeight = r.Float("matchWidthOrHeight", c->matchWidthOrHeight);
    c->sortingOrder = r.Int("sortingOrder", c->sortingOrder);
  });
  ComponentRegistry::Register("UIPanel", [](GameObject& obj, const json& d, BuildContext& ctx) {
    FieldReader r(obj, "UIPanel", d, ctx);
    auto* c = obj.AddComponent<UIPanel>();
    c->alpha = r.Float("alpha", c->alpha);
    c->color = r.Colour("color", c->color);
    c->depth = r.Int("depth", c->depth);
    r.Enabled(*c);
  });
  ComponentRegistry::Register("UICamera", [](GameObject& obj, const json& d, BuildContext& ctx) {
    FieldReader r(obj, "UICamera", d, ctx);
    auto* c = obj.AddComponent<UICamera>();
    c->depth = r.Int("depth", c->depth);
    if (const json* m = r.Get("eventMask")) {
      // The JSON library keeps signed and unsigned integers apart, so both kinds are accepted as
      // long as the value is not negative. The number is the mask itself, one bit per layer: 5
      // selects layers 0 and 2.
      if (m->is_number_unsigned() || (m->is_number_integer() && m->get<int64_t>() >= 0)) {
        c->eventMask = static_cast<uint32_t>(m->get<uint64_t>());
      } else if (m->is_array()) {
        // Collected in a local first, so the camera's mask is replaced in one step. [0, 5] gives 1
        // | 32 = 33, and an empty list gives 0.
        uint32_t mask = 0;
        for (const json& l : *m) {
          // The type test comes first because get<int>() throws on a value that is not a number.
          // Layer 31 is the top bit of the 32-bit mask; shifting by 32 or more would be undefined.
          if (!l.is_number_integer() || l.get<int>() < 0 || l.get<int>() > 31) {
            r.Error("eventMask", "layers must be 0..31");
            // Restores the camera's present mask so that the assignment after the loop changes
            // nothing: one bad layer rejects the whole list, including the layers already
            // collected.
            mask = c->eventMask;
            break;
          }
          mask |= 1u << l.get<int>();
        }
        c->eventMask = mask;
      } else {
        r.Error("eventMask", "must be a number or a list of layers");
      }
    }
  });
  ComponentRegistry::Register("Widget", [](GameObject& obj, const json& d, BuildContext& ctx) {
    ReadWidget(*obj.AddComponent<Widget>(), FieldReader(obj, "Widget", d, ctx));
  });
  ComponentRegistry::Register("UILabel", [](GameObject& obj, const json& d, BuildContext& ctx) {
    FieldReader r(obj, "UILabel", d, ctx);
    auto* l = obj.AddComponent<UILabel>();
    ReadWidget(*l, r);
    l->text = r.String("text", l->text);
    l->fontSize = r.Int("fontSize", l->fontSize);
    l->lineSpacing = r.Float("lineSpacing", l->lineSpacing);
    l->alignment = r.Choice<HAlign>("alignment", l->alignment,
                                    {{"left", HAlign::Left}, {"center", HAlign::Center}, {"right", HAlign::Right}});
    l->verticalAlignment = r.Choice<VAlign>(
        "verticalAlignment", l->verticalAlignment,
        {{"top", VAlign::Top}, {"middle", VAlign::Middle}, {"bottom", VAlign::Bottom}});
    // The template words are not all the enum names: "shrink" selects ShrinkContent and "clamp"
    // selects ClampContent.
    l->overflow = r.Choice<UILabel::Overflow>("overflow", l->overflow,
                                              {{"shrink", UILabel::Overflow::ShrinkContent},
                                               {"clamp", UILabel::Overflow::ClampContent},
                                               {"resizeFreely", UILabel::Overflow::ResizeFreely},
                                               {"resizeHeight", UILabel::Overflow::ResizeHeight}});
  });
  ComponentRegistry::Register("UISprite", [](GameObject& obj, const json& d, BuildContext& ctx) {
    ReadSprite(*obj.AddComponent<UISprite>(), FieldReader(obj, "UISprite", d, ctx));
  });
  // Shares the sprite reader because UITexture derives from UISprite. Leaving out "sprite" keeps
  // the name empty, which is what makes its Draw fill a block of colour.
  ComponentRegistry::Register("UITexture", [](GameObject& obj, const json& d, BuildContext& ctx) {
    ReadSprite(*obj.AddComponent<UITexture>(), FieldReader(obj, "UITexture", d, ctx));
  });
  ComponentRegistry::Register("UIButton", [](GameObject& obj, const json& d, BuildContext& ctx) {
    FieldReader r(obj, "UIButton", d, ctx);
    auto* b = obj.AddComponent<UIButton>();
    b->normalColor = r.Colour("normalColor", b->normalColor);
    b->hoverColor = r.Colour("hoverColor", b->hoverColor);
    b->pressedColor = r.Colour("pressedColor", b->pressedColor);
    b->disabledColor = r.Colour("disabledColor", b->disabledColor);
    // Not the same flag as "enabled", which r.Enabled applies to the component at the end. This
    // one is the button's own state and goes through its setter; a missing key passes true.
    b->SetIsEnabled(r.Bool("isEnabled", true));
    std::string target;
    // LinkAt looks up the path and hands the widget to the lambda. The lambda holds a raw pointer
    // to the button, so it must not run after the button is gone. A missing or empty path leaves
    // tweenTarget as the button set it.
    if (r.Path("target", target) && !target.empty())
      r.LinkAt<Widget>("target", target, b, [b](Widget* w) { b->tweenTarget = w; });
    r.Enabled(*b);
  });
  ComponentRegistry::Register("UIFocusScope", [](GameObject& obj, const json& d, BuildContext& ctx) {
    FieldReader r(obj, "UIFocusScope", d, ctx);
    auto* f = obj.AddComponent<UIFocusScope>();
    f->navigable = r.Bool("navigable", f->navigable);
    std::string path;
    if (r.Path("firstSelected", path) && !path.empty())
      r.LinkAt<Widget>("firstSelected", path, f, [f](Widget* w) { f->firstSelected = w; });
    // The string is reused, so it is emptied to keep firstSelected's path from being taken for
    // backButton's.
    path.clear();
    if (r.Path("backButton", path) && !path.empty())
      r.LinkAt<Widget>("backButton", path, f, [f](Widget* w) { f->backButton = w; });
    r.Enabled(*f);
  });
  ComponentRegistry::Register("UIGrid", [](GameObject& obj, const json& d, BuildContext& ctx) {
    FieldReader r(obj, "UIGrid", d, ctx);
    auto* g = obj.AddComponent<UIGrid>();
    g->arrangement = r.Choice<UIGrid::Arrangement>(
        "arrangement", g->arrangement,
        {{"horizontal", UIGrid::Arrangement::Horizontal}, {"vertical", UIGrid::Arrangement::Vertical}});
    g->cellWidth = r.Float("cellWidth", g->cellWidth);
    g->cellHeight = r.Float("cellHeight", g->cellHeight);
    g->maxPerLine = r.Int("maxPerLine", g->maxPerLine);
    g->sorting = r.Choice<UIGrid::Sorting>(
        "sorting", g->sorting, {{"none", UIGrid::Sorting::None}, {"alphabetic", UIGrid::Sorting::Alphabetic}});
    g->pivot = r.Pair("pivot", g->pivot);
  });
  // Sets only how the view moves. The viewport's size is not among these fields: it belongs to the
  // widget on the same object, which has a template entry of its own.
  ComponentRegistry::Register("UIScrollView", [](GameObject& obj, const json& d, BuildContext& ctx) {
    FieldReader r(obj, "UIScrollView", d, ctx);
    auto* s = obj.AddComponent<UIScrollView>();
    s->movement = r.Choice<UIScrollView::Movement>("movement", s->movement,
                                                   {{"horizontal", UIScrollView::Movement::Horizontal},
                                                    {"vertical", UIScrollView::Movement::Vertical},
                                                    {"unrestricted", UIScrollView::Movement::Unrestricted}});
    s->restrictWithinPanel = r.Bool("restrictWithinPanel", s->restrictWithinPanel);
    s->disableDragIfFits = r.Bool("disableDragIfFits", s->disableDragIfFits);
    s->momentumAmount = r.Float("momentumAmount", s->momentumAmount);
    s->dampen = r.Float("dampen", s->dampen);
    s->springStrength = r.Float("springStrength", s->springStrength);
  });
  ComponentRegistry::Register("UICenterOnChild", [](GameObject& obj, const json& d, BuildContext& ctx) {
    FieldReader r(obj, "UICenterOnChild", d, ctx);
    auto* c = obj.AddComponent<UICenterOnChild>();
    c->springStrength = r.Float("springStrength", c->springStrength);
  });
  RegisterVectorTween<TweenPosition>("TweenPosition");
  // TweenScale starts with from and to at (1, 1, 1), so a template giving only "to": [2, 2, 2]
  // grows from normal to double size.
  RegisterVectorTween<TweenScale>("TweenScale");
  RegisterVectorTween<TweenRotation>("TweenRotation");
  // Registered apart from the vector tweens because from and to are single numbers here, read with
  // Float. Both default to 1, so "from": 0 alone is a fade-in.
  ComponentRegistry::Register("TweenAlpha", [](GameObject& obj, const json& d, BuildContext& ctx) {
    FieldReader r(obj, "TweenAlpha", d, ctx);
    auto* t = obj.AddComponent<TweenAlpha>();
    t->from = r.Float("from", t->from);
    t->to = r.Float("to", t->to);
    ReadTweenTiming(*t, r);
  });
}

}  // namespace engine
