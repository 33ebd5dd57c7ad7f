#pragma once
// A canvas that draws nothing and keeps what it was handed: every call of DrawTriangles, in order, with
// its vertices, the triangles' indices and the sprite. Tests of drawing check these, not pixels.
#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/canvas.h"

namespace testsupport {

class RecordingCanvas : public engine::Canvas {
 public:
  struct Call {
    std::vector<engine::Vertex2D> vertices;
    std::vector<int> indices;
    std::string sprite;

    engine::Color color() const { return vertices.empty() ? engine::Color::Clear() : vertices.front().color; }
    bool OneColour() const {
      return std::all_of(vertices.begin(), vertices.end(), [&](const auto& v) { return v.color == color(); });
    }
    // Screen area of the triangles, in square pixels.
    float Area() const {
      float a = 0;
      for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        engine::Vec2 p = vertices[indices[i]].pos, q = vertices[indices[i + 1]].pos, r = vertices[indices[i + 2]].pos;
        a += 0.5f * std::abs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y));
      }
      return a;
    }
    // Bounds of the vertices: min x, min y, max x, max y.
    engine::Rect Bounds() const {
      if (vertices.empty()) return {};
      float x0 = vertices[0].pos.x, y0 = vertices[0].pos.y, x1 = x0, y1 = y0;
      for (const auto& v : vertices) {
        x0 = std::min(x0, v.pos.x), y0 = std::min(y0, v.pos.y);
        x1 = std::max(x1, v.pos.x), y1 = std::max(y1, v.pos.y);
      }
      return {x0, y0, x1 - x0, y1 - y0};
    }
  };
  std::vector<Call> calls;

  engine::Vec2 canvasSize() const override { return {1920, 1080}; }
  void FillRect(const engine::Rect&, const engine::Color&) override {}
  void DrawSprite(std::string_view, const engine::Rect&, const engine::Color&, float, engine::Vec2, float,
                  engine::FillMethod) override {}
  engine::Vec2 SpritePixelSize(std::string_view) const override { return {}; }
  void DrawText(std::string_view, const engine::Rect&, const engine::TextStyle&) override {}
  engine::Vec2 MeasureText(std::string_view, const engine::TextStyle&, float) const override { return {}; }
  void PushClip(const engine::Rect&) override {}
  void PopClip() override {}
  void BeginFrame(const engine::Color&) override { calls.clear(); }
  void EndFrame() override {}
  void DrawTriangles(std::span<const engine::Vertex2D> vertices, std::span<const int> indices,
                     std::string_view sprite) override {
    calls.push_back({{vertices.begin(), vertices.end()}, {indices.begin(), indices.end()}, std::string(sprite)});
  }
  bool SaveScreenshot(const std::string&) override { return false; }
  float pixelScale() const override { return 1; }
  engine::TextStats textStats() const override { return {}; }
};

}  // namespace testsupport
