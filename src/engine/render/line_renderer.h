#pragma once
// A thick line through points: limbs, ropes, laser beams, aim guides. Width and colour run from
// the start to the end of the line (by length along it); widthCurve, when set, gives the width over
// 0..1 of the length instead, times widthMultiplier. An outline, when it has a width and a colour, is
// a band of outlineColor that much wider on every side (round the ends too), drawn just beneath the line.
#include <vector>

#include "engine/core/curve.h"
#include "engine/render/canvas.h"
#include "engine/render/renderer.h"

namespace engine {

class LineRenderer : public Renderer {
 public:
  bool useWorldSpace = true;  // else the points are in the object's own space
  bool loop = false;          // joins the last point back to the first
  float startWidth = 0.1f;
  float endWidth = 0.1f;
  float widthMultiplier = 1;
  Curve widthCurve;
  Color startColor = Color::White();
  Color endColor = Color::White();
  int numCapVertices = 0;  // > 0: round ends with this many extra points each
  float outlineWidth = 0;  // world units beyond the line's edge on each side; 0: none
  Color outlineColor = Color::Clear();

  int positionCount() const { return static_cast<int>(positions_.size()); }
  void SetPositionCount(int n);
  void SetPosition(int index, const Vec3& p);
  Vec3 GetPosition(int index) const;
  void SetPositions(std::vector<Vec3> points) { positions_ = std::move(points); }
  const std::vector<Vec3>& positions() const { return positions_; }

  // Width in world units at t (0..1 of the length).
  float WidthAt(float t) const;

  bool HasOutline() const { return outlineWidth > 0 && outlineColor.a > 0; }

  void Draw(Canvas& canvas, const Camera& camera) override;

 private:
  // Triangles of the strip through the screen points, each side `extra` pixels wider than the line;
  // all in `flat` when given, else in the line's own colours.
  void BuildStrip(const std::vector<Vec2>& pts, bool closed, float ppu, float extra, const Color* flat);

  std::vector<Vec3> positions_;
  std::vector<Vertex2D> verts_;
  std::vector<int> indices_;
};

}  // namespace engine
