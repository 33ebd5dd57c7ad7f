/*
 * Describes the laid-out widgets of a scene's canvases as JSON, for reading or searching outside
 * the program. DumpUI orders the live roots, lays out each one and turns its entries into objects,
 * with helpers that build the path, name the kind, gather text and check the cameras. WriteUIDump
 * saves that result to a file.
 */
#include "engine/ui/ui_dump.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <utility>
#include <vector>

#include "engine/app/engine.h"
#include "engine/render/color_codes.h"
#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/focus.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {

// Names are gathered from the object upwards and joined in reverse, as in "Canvas/Menu/Play".
// Siblings with the same name get the same path, so it is not a unique key.
std::string PathOf(const GameObject& o) {
  std::vector<const std::string*> names;
  for (const Transform* t = &o.transform(); t; t = t->parent()) names.push_back(&t->gameObject()->name);
  std::string path;
  for (auto it = names.rbegin(); it != names.rend(); ++it) path += (path.empty() ? "" : "/") + **it;
  return path;
}

const char* KindOf(const Widget& w) {
  // The order decides: a sprite that carries a button is reported as a button, and UITexture must
  // be tested before its base UISprite or textures would come out as sprites.
  if (w.GetComponent<UIButton>()) return "button";
  if (dynamic_cast<const UILabel*>(&w)) return "label";
  if (dynamic_cast<const UITexture*>(&w)) return "texture";
  if (dynamic_cast<const UISprite*>(&w)) return "sprite";
  if (w.GetComponent<UIScrollView>()) return "scrollview";
  return "widget";
}

// The labels inside a button, in tree order, as they are drawn.
void CollectText(const Transform& t, std::string& out) {
  const GameObject* o = t.gameObject();
  // An inactive or dying object hides its whole subtree, whereas a disabled label below loses only
  // its own text and its children are still visited.
  if (!o->activeInHierarchy() || o->isDestroying()) return;
  if (const UILabel* l = o->GetComponent<UILabel>(); l && l->enabled() && !l->text.empty()) {
    std::string text = StripColorCodes(l->text);
    if (!text.empty()) out += (out.empty() ? "" : " ") + text;
  }
  for (const Transform* c : t.children()) CollectText(*c, out);
}

// One camera must both accept the layer and have this root in its list; two cameras meeting one
// condition each do not count.
bool SeenByACamera(const Scene& scene, const UIRoot* root, int layer) {
  for (UICamera* cam : UICamera::Live(scene))
    if (cam->Accepts(layer))
      for (UIRoot* r : cam->roots())
        if (r == root) return true;
  return false;
}

// Widened to double first, so that 0.1f is written as 0.1 and not with the float's trailing
// digits.
double Round(float v) { return std::round(static_cast<double>(v) * 100) / 100; }

}  // namespace

nlohmann::ordered_json DumpUI(Scene& scene) {
  nlohmann::ordered_json out = nlohmann::ordered_json::array();
  UINavigator* nav = scene.engine() ? UINavigator::Find(*scene.engine()) : nullptr;
  const Widget* focus = nav ? nav->focused(scene) : nullptr;
  std::vector<UIRoot*> roots = UIRoot::Live(scene);
  // Stable, so roots with equal sortingOrder keep the order in which Live returned them.
  std::stable_sort(roots.begin(), roots.end(), [](UIRoot* a, UIRoot* b) { return a->sortingOrder < b->sortingOrder; });
  for (UIRoot* root : roots) {
    for (const UIEntry& e : LayoutCanvas(*root)) {
      const Widget& w = *e.widget;
      std::string text;
      if (w.GetComponent<UIButton>())
        CollectText(w.transform(), text);
      else if (const auto* l = dynamic_cast<const UILabel*>(&w))
        text = StripColorCodes(l->text);
      const Rect& r = e.draw.rect;
      nlohmann::ordered_json entry{
          {"path", PathOf(*w.gameObject())},
          {"kind", KindOf(w)},
          {"text", text},
          {"x", Round(r.x)},
          {"y", Round(r.y)},
          {"w", Round(r.w)},
          {"h", Round(r.h)},
          {"interactable", WantsPointer(w) && SeenByACamera(scene, root, w.gameObject()->layer())},
          {"focused", &w == focus},
          {"alpha", Round(e.draw.color.a)}};
      if (const auto* l = dynamic_cast<const UILabel*>(&w); l && !l->text.empty()) {
        // Where the text itself lands, as last measured for drawing: a text larger than the rectangle
        // is cut or spills over.
        const Vec2 size{l->printedSize().x * e.draw.scale.x, l->printedSize().y * e.draw.scale.y};
        // The factors are the share of spare room placed before the text. Centred text 120 wide in
        // a 200 wide rectangle starts 40 in; at 260 wide it starts 30 before the left edge.
        const float ax = l->alignment == HAlign::Left ? 0 : l->alignment == HAlign::Right ? 1 : 0.5f;
        const float ay = l->verticalAlignment == VAlign::Top ? 0 : l->verticalAlignment == VAlign::Bottom ? 1 : 0.5f;
        entry["textRect"] = {Round(r.x + (r.w - size.x) * ax), Round(r.y + (r.h - size.y) * ay), Round(size.x),
                             Round(size.y)};
      }
      out.push_back(std::move(entry));
    }
  }
  return out;
}

bool WriteUIDump(Scene& scene, const std::string& path, std::string* error) {
  nlohmann::ordered_json widgets = DumpUI(scene);
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (!f) {
    if (error) *error = "cannot write " + path;
    return false;
  }
  // One widget a line: easy to read and to grep, and still one JSON array.
  f << "[";
  // The replace handler substitutes invalid UTF-8 in names or text, where the default handler
  // would throw.
  for (size_t i = 0; i < widgets.size(); ++i)
    f << (i ? ",\n " : "\n ") << widgets[i].dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  f << "\n]\n";
  // Flushed before the check so that a late write failure, such as a full disk, shows in the
  // stream state.
  f.flush();
  if (!f) {
    if (error) *error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace engine
