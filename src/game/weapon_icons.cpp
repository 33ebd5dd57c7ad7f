/*
 * Turns weapon templates into white sprites for the default atlas. RegisterWeaponIcons loads each
 * record's template, and Collect flattens its node tree into a list of boxes and round parts.
 * Those lists are handed to the atlas inside a callback, where AddIcon measures each weapon,
 * scales it to a common icon height and joins its parts into one filled shape. Records that yield
 * no parts drop out before the atlas is involved.
 */
#include "game/weapon_icons.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "combat/weapon.h"
#include "engine/render/shapes.h"
#include "engine/render/sprite_atlas.h"
#include "engine/resources/resources.h"
#include "engine/scene/template.h"

using engine::Vec2;
using nlohmann::json;
namespace sh = engine::shapes;

namespace {

constexpr float kIconHeight = 64;  // logical pixels; the width follows the weapon's length
constexpr float kFill = 0.92f;     // of the sprite's half height, leaving an edge

// One drawn part of a weapon in its own plane: x along the barrel, y up.
struct Part {
  Vec2 center, half;
  float degrees = 0;
  bool round = false;
};

// A missing or non-numeric element reads as 0, so a node without a position adds no offset and a
// sprite without a size is dropped by Collect's size check.
float At(const json& a, size_t i) { return a.is_array() && a.size() > i && a[i].is_number() ? a[i].get<float>() : 0; }

// The template's sprite parts, with their positions summed down the tree (the weapons are flat).
void Collect(const json& node, Vec2 offset, std::vector<Part>* out) {
  const json& children = node.contains("children") ? node["children"] : json();
  if (!children.is_array()) return;
  for (const json& c : children) {
    // Calling value() on JSON that is not an object throws, so such children are skipped first.
    if (!c.is_object()) continue;
    const json pos = c.value("position", json::array());
    const json rot = c.value("rotation", json::array());
    const Vec2 at{offset.x + At(pos, 0), offset.y + At(pos, 1)};
    for (const json& comp : c.value("components", json::array())) {
      if (!comp.is_object() || comp.value("type", "") != "SpriteRenderer") continue;
      const json size = comp.value("size", json::array());
      if (At(size, 0) <= 0 || At(size, 1) <= 0) continue;
      out->push_back({at, {At(size, 0) / 2, At(size, 1) / 2}, At(rot, 0), comp.value("sprite", "") == "circle"});
    }
    Collect(c, at, out);
  }
}

Vec2 Turn(Vec2 v, float degrees) {
  const float c = std::cos(degrees * engine::kDeg2Rad), s = std::sin(degrees * engine::kDeg2Rad);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

void AddIcon(engine::SpriteAtlas& atlas, const std::string& name, const std::vector<Part>& parts) {
  // The bounds start inverted so that the first corner replaces both; corners are turned before
  // measuring, so a tilted part counts with its full extent.
  Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
  for (const Part& p : parts)
    for (Vec2 corner : {Vec2{-1, -1}, Vec2{1, -1}, Vec2{1, 1}, Vec2{-1, 1}}) {
      const Vec2 q = p.center + Turn({corner.x * p.half.x, corner.y * p.half.y}, p.degrees);
      lo = {std::min(lo.x, q.x), std::min(lo.y, q.y)};
      hi = {std::max(hi.x, q.x), std::max(hi.y, q.y)};
    }
  const Vec2 mid = (lo + hi) * 0.5f, halfSize = (hi - lo) * 0.5f;
  // Guards the divisions below; with no parts the bounds stay inverted and end here too.
  if (halfSize.x <= 0 || halfSize.y <= 0) return;
  const float aspect = std::clamp(halfSize.x / halfSize.y, 1.0f, 4.0f);
  // The smaller scale wins, so both directions fit. Half sizes 2 by 0.5 give aspect 4 and k 1.84
  // either way; at 3 by 0.5 the aspect is still 4 and the length limits k to about 1.23, leaving
  // the weapon thinner in the same 256 by 64 icon.
  const float k = std::min(kFill / halfSize.y, kFill * aspect / halfSize.x);
  std::vector<sh::Sdf> shapes;
  for (const Part& p : parts) {
    const Vec2 c = (p.center - mid) * k, half = p.half * k;
    // Rotated turns about the origin: place the part there turned back, then turn it into place.
    const float radius = p.round ? std::min(half.x, half.y) : 0;
    shapes.push_back(sh::Rotated(sh::Box(Turn(c, -p.degrees), half, radius), p.degrees));
  }
  atlas.Add(name, {std::round(kIconHeight * aspect), kIconHeight},
            {sh::Fill(sh::Union(std::move(shapes)), engine::Color::White())});
}

}  // namespace

void RegisterWeaponIcons(const std::vector<WeaponRecord>& weapons) {
  std::vector<std::pair<std::string, std::vector<Part>>> icons;
  for (const WeaponRecord& w : weapons) {
    if (w.sprName.empty() || w.templatePath.empty() || !engine::Resources::Exists(w.templatePath)) continue;
    std::optional<engine::Template> t = engine::Template::Load(w.templatePath);
    if (!t) continue;
    std::vector<Part> parts;
    Collect(t->data(), {}, &parts);
    if (!parts.empty()) icons.emplace_back(w.sprName, std::move(parts));
  }
  if (icons.empty()) return;
  // The callback owns the collected parts, so it does not depend on `weapons` staying alive.
  engine::SpriteAtlas::AddToDefault("weapon icons", [icons = std::move(icons)](engine::SpriteAtlas& a) {
    for (const auto& [name, parts] : icons) AddIcon(a, name, parts);
  });
}
