/*
 * Builds shapes as nested closures: each function captures its parameters by value and returns a
 * distance function to be called once per sample point. The combinators wrap other such functions
 * and merge their results by minimum, maximum or a turned point. Fill turns the final distance
 * into coverage for an atlas layer, while Soft computes coverage directly from the distance to the
 * centre.
 */
#include "engine/render/shapes.h"

#include <algorithm>
#include <cmath>

namespace engine::shapes {

namespace {
float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
float Len(Vec2 a) { return std::sqrt(Dot(a, a)); }
}  // namespace

Sdf Circle(Vec2 c, float r) {
  return [=](Vec2 p) { return Len(p - c) - r; };
}
Sdf Ring(Vec2 c, float r, float halfThickness) {
  // A band centred on radius r: r = 0.8 with halfThickness 0.14 covers radii 0.66 to 0.94.
  return [=](Vec2 p) { return std::fabs(Len(p - c) - r) - halfThickness; };
}
Sdf Box(Vec2 c, Vec2 half, float radius) {
  return [=](Vec2 p) {
    // The box is shrunk by the radius and the final subtraction grows it back, which rounds the
    // corners. With half 0.97 and radius 0.5, the point (0.97, 0) gives q = (0.5, -0.47) and a
    // distance of 0.
    Vec2 q{std::fabs(p.x - c.x) - half.x + radius, std::fabs(p.y - c.y) - half.y + radius};
    Vec2 outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
    return Len(outside) + std::min(std::max(q.x, q.y), 0.0f) - radius;
  };
}
Sdf Segment(Vec2 a, Vec2 b, float r) {
  return [=](Vec2 p) {
    Vec2 pa = p - a, ba = b - a;
    // Clamping holds the nearest point between the ends, which gives round caps. The ends must
    // differ, as their squared distance is the divisor.
    float h = Clamp01(Dot(pa, ba) / Dot(ba, ba));
    return Len(pa - ba * h) - r;
  };
}
Sdf Polygon(std::vector<Vec2> v, float round) {
  // Far outside its bounding box, the distance to the box stands in for the exact one: it is never
  // larger, and beyond kFar it is outside by far more than any edge's smoothing, so every fill, union,
  // cut and intersection of it covers exactly what it would. Pictures of many polygons (the arena
  // backgrounds) rasterise several times faster.
  constexpr float kFar = 0.25f;
  Vec2 lo = v.empty() ? Vec2{} : v[0], hi = lo;
  for (const Vec2& q : v) {
    lo = {std::min(lo.x, q.x), std::min(lo.y, q.y)};
    hi = {std::max(hi.x, q.x), std::max(hi.y, q.y)};
  }
  return [v = std::move(v), round, lo, hi](Vec2 p) {
    const float bx = std::max({lo.x - p.x, 0.0f, p.x - hi.x}), by = std::max({lo.y - p.y, 0.0f, p.y - hi.y});
    const float box = std::sqrt(bx * bx + by * by);
    if (box > kFar + round) return box - round;
    float d = Dot(p - v[0], p - v[0]);
    float s = 1;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
      Vec2 e = v[j] - v[i], w = p - v[i];
      Vec2 b = w - e * Clamp01(Dot(w, e) / Dot(e, e));
      d = std::min(d, Dot(b, b));
      // Counts edges to the right of p, flipping the sign at each, so either winding order works.
      // One end of the y range is inclusive and the other exclusive, so a shared vertex is not
      // counted twice.
      bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
      if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d) - round;
  };
}
std::vector<Vec2> RegularPolygon(int n, float r, float startDeg) {
  std::vector<Vec2> v;
  for (int i = 0; i < n; ++i) {
    float a = (startDeg + 360.0f * i / n) * kDeg2Rad;
    v.push_back({r * std::cos(a), r * std::sin(a)});
  }
  return v;
}
std::vector<Vec2> StarPoints(int points, float outer, float inner) {
  std::vector<Vec2> v;
  for (int i = 0; i < points * 2; ++i) {
    // Five points give ten vertices 36 degrees apart, the first an outer one at the top.
    float a = (90 + 180.0f * i / points) * kDeg2Rad;
    float r = i % 2 ? inner : outer;
    v.push_back({r * std::cos(a), r * std::sin(a)});
  }
  return v;
}
Sdf Heart(float scale) {
  return [=](Vec2 q) {
    // Mirrors the left half onto the right and works in unscaled units; the result is multiplied
    // back by scale. At scale 1.6 the tip lies at y = -0.88.
    Vec2 p{std::fabs(q.x) / scale, q.y / scale + 0.552f};
    auto dot2 = [](Vec2 a) { return Dot(a, a); };
    float d;
    if (p.y + p.x > 1.0f) {
      d = std::sqrt(dot2(p - Vec2{0.25f, 0.75f})) - std::sqrt(2.0f) / 4.0f;
    } else {
      float m = 0.5f * std::max(p.x + p.y, 0.0f);
      d = std::sqrt(std::min(dot2(p - Vec2{0, 1}), dot2(p - Vec2{m, m}))) * (p.x - p.y > 0 ? 1.0f : -1.0f);
    }
    return d * scale;
  };
}
Sdf Rotated(Sdf s, float degrees) {
  float c = std::cos(-degrees * kDeg2Rad), sn = std::sin(-degrees * kDeg2Rad);
  // Turns the point backwards, which turns the shape counter-clockwise.
  return [=](Vec2 p) { return s({p.x * c - p.y * sn, p.x * sn + p.y * c}); };
}
Sdf Union(std::vector<Sdf> parts) {
  return [parts = std::move(parts)](Vec2 p) {
    // An empty union stays at this large distance, so it covers nothing.
    float d = 1e9f;
    for (auto& s : parts) d = std::min(d, s(p));
    return d;
  };
}
Sdf Minus(Sdf a, Sdf b) {
  return [=](Vec2 p) { return std::max(a(p), -b(p)); };
}
Sdf Intersect(Sdf a, Sdf b) {
  return [=](Vec2 p) { return std::max(a(p), b(p)); };
}
Sdf HalfPlane(Vec2 n, float offset) {
  float l = Len(n);
  // Only the dot product is divided by the length, so offset is a distance along n whatever n's
  // length.
  return [=](Vec2 p) { return offset - Dot(p, n) / l; };
}

SpriteAtlas::Layer Fill(Sdf s, Color c) {
  // Coverage is 0.5 on the outline and reaches 1 half a pixel inside and 0 half a pixel outside.
  return {[s = std::move(s)](Vec2 p, float pixel) { return Clamp01(0.5f - s(p) / pixel); }, c};
}
SpriteAtlas::Layer Soft(Color c) {
  return {[](Vec2 p, float) {
            float t = Clamp01(1 - Len(p) / 0.98f);
            return t * t * (3 - 2 * t);
          },
          c};
}

Color Gray(float v, float a) { return {v, v, v, a}; }
Color Rgb(int r, int g, int b) { return Color::FromBytes(uint8_t(r), uint8_t(g), uint8_t(b)); }

}  // namespace engine::shapes
