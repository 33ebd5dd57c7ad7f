/*
 * Projects the line's points to the screen, drops near repeats and turns the rest into triangles
 * for the canvas. With an outline the strip is built twice: first wider and in one colour, then at
 * the line's own width on top. Both passes refill the same vertex and index buffers, so each strip
 * must go to the canvas before the next is built.
 */
#include "engine/render/line_renderer.h"

#include <cmath>

#include "engine/render/camera.h"
#include "engine/render/canvas.h"
#include "engine/scene/game_object.h"

namespace engine {

void LineRenderer::SetPositionCount(int n) { positions_.resize(std::max(0, n)); }

void LineRenderer::SetPosition(int index, const Vec3& p) {
  if (index >= 0 && index < positionCount()) positions_[index] = p;
}

Vec3 LineRenderer::GetPosition(int index) const {
  return index >= 0 && index < positionCount() ? positions_[index] : Vec3{};
}

float LineRenderer::WidthAt(float t) const {
  if (!widthCurve.empty()) return widthCurve.Evaluate(t) * widthMultiplier;
  return LerpF(startWidth, endWidth, t) * widthMultiplier;
}

void LineRenderer::Draw(Canvas& canvas, const Camera& camera) {
  if (positions_.size() < 2) return;
  // Points on screen, dropping repeats (they have no direction).
  std::vector<Vec2> pts;
  pts.reserve(positions_.size() + 1);
  const Transform& tr = gameObject()->transform();
  for (const Vec3& p : positions_) {
    Vec2 s = camera.WorldToScreen(useWorldSpace ? p : tr.TransformPoint(p));
    if (pts.empty() || (s - pts.back()).Length() > 1e-3f) pts.push_back(s);
  }
  if (loop && pts.size() > 2 && (pts.front() - pts.back()).Length() > 1e-3f) pts.push_back(pts.front());
  if (pts.size() < 2) return;
  // A closed line needs three points plus the repeated first one, so four entries; a loop of two
  // points stays an open line with two ends.
  bool closed = loop && pts.size() > 3;
  float ppu = camera.pixelsPerUnit();
  if (HasOutline()) {
    BuildStrip(pts, closed, ppu, outlineWidth * ppu, &outlineColor);
    canvas.DrawTriangles(verts_, indices_);
  }
  BuildStrip(pts, closed, ppu, 0, nullptr);
  canvas.DrawTriangles(verts_, indices_);
}

void LineRenderer::BuildStrip(const std::vector<Vec2>& pts, bool closed, float ppu, float extra, const Color* flat) {
  std::vector<float> along(pts.size(), 0);
  for (size_t i = 1; i < pts.size(); ++i) along[i] = along[i - 1] + (pts[i] - pts[i - 1]).Length();
  float total = along.back() > 0 ? along.back() : 1;

  auto normal = [](Vec2 d) {
    float l = d.Length();
    return l > 0 ? Vec2{-d.y / l, d.x / l} : Vec2{0, 0};
  };
  auto dirOf = [](Vec2 d) {
    float l = d.Length();
    return l > 0 ? d / l : Vec2{1, 0};
  };
  verts_.clear();
  indices_.clear();
  size_t n = pts.size();
  // Square ends of an outline reach past the line's ends as far as its sides do.
  auto at = [&](size_t i) {
    if (extra <= 0 || closed || numCapVertices > 0) return pts[i];
    if (i == 0) return pts[0] + dirOf(pts[0] - pts[1]) * extra;
    if (i == n - 1) return pts[n - 1] + dirOf(pts[n - 1] - pts[n - 2]) * extra;
    return pts[i];
  };
  for (size_t i = 0; i < n; ++i) {
    float t = along[i] / total;
    float half = WidthAt(t) * ppu * 0.5f + extra;
    Color c = flat ? *flat : Lerp(startColor, endColor, t);
    // Mitred joins, clamped so sharp corners do not shoot out.
    Vec2 nPrev = i > 0 ? normal(pts[i] - pts[i - 1]) : (closed ? normal(pts[0] - pts[n - 2]) : Vec2{});
    // In a closed line the first and last entries are practically the same place, so each borrows
    // the other's neighbour: both get the same join and the seam shows no gap.
    Vec2 nNext = i + 1 < n ? normal(pts[i + 1] - pts[i]) : (closed ? normal(pts[1] - pts[0]) : Vec2{});
    Vec2 m = nPrev + nNext;
    float ml = m.Length();
    Vec2 offset;
    // The two normals cancel where the line folds straight back, which leaves no join direction to
    // divide by, so one segment's own normal is used instead.
    if (ml < 1e-4f) {
      offset = (i > 0 ? nPrev : nNext) * half;
    } else {
      m = m / ml;
      Vec2 ref = i + 1 < n ? nNext : nPrev;
      float cosHalf = m.x * ref.x + m.y * ref.y;
      // Dividing by the cosine of half the turn keeps the sides at full width through a corner: a
      // right angle gives 0.707, so 1.41 times half. The floor of 0.34 stops the reach at about
      // 2.9 times half.
      float len = half / std::max(cosHalf, 0.34f);
      offset = m * len;
    }
    Vec2 p = at(i);
    verts_.push_back({p + offset, c, {}});
    verts_.push_back({p - offset, c, {}});
    if (i > 0) {
      int b = static_cast<int>(2 * (i - 1));
      for (int k : {0, 1, 3, 0, 3, 2}) indices_.push_back(b + k);
    }
  }
  if (numCapVertices > 0 && !closed) {
    // Round ends: a half fan at each end.
    auto cap = [&](Vec2 centre, Vec2 dir, float half, Color c) {
      int centreIndex = static_cast<int>(verts_.size());
      verts_.push_back({centre, c, {}});
      Vec2 nrm{-dir.y, dir.x};
      // Three cap vertices give four steps of 45 degrees; the first and last fan points land on
      // the strip's two corners, so the cap joins it without a gap.
      int steps = numCapVertices + 1;
      for (int k = 0; k <= steps; ++k) {
        float a = kPi * k / steps;
        Vec2 q = centre + (nrm * std::cos(a) + dir * std::sin(a)) * half;
        verts_.push_back({q, c, {}});
        if (k > 0) {
          int cur = static_cast<int>(verts_.size()) - 1;
          indices_.push_back(centreIndex);
          indices_.push_back(cur - 1);
          indices_.push_back(cur);
        }
      }
    };
    cap(pts[n - 1], dirOf(pts[n - 1] - pts[n - 2]), WidthAt(1) * ppu * 0.5f + extra, flat ? *flat : endColor);
    cap(pts[0], dirOf(pts[0] - pts[1]), WidthAt(0) * ppu * 0.5f + extra, flat ? *flat : startColor);
  }
}

}  // namespace engine
