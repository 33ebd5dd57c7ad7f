#pragma once
// A surface to draw a frame on: the widgets' Draw2D plus what the world's renderers need (coloured,
// optionally textured triangles) and screenshots. Implemented over an SDL renderer, for the window and
// for the off-screen back end alike. Coordinates are logical canvas pixels, origin top left, y down.
#include <span>
#include <string>
#include <string_view>

#include "engine/render/draw2d.h"

namespace engine {

struct Vertex2D {
  Vec2 pos;
  Color color = Color::White();
  Vec2 uv;  // 0..1 across the sprite, v down; ignored for untextured triangles
};

struct TextStats {
  int rasterised = 0;  // glyph runs turned into textures so far
  int cached = 0;      // runs held now
};

class Canvas : public Draw2D {
 public:
  // Starts a frame: clears to `background` and resets the clip stack.
  virtual void BeginFrame(const Color& background) = 0;
  // Ends a frame (the window presents it).
  virtual void EndFrame() = 0;
  // Triangles (three indices each) over the vertices; textured with a sprite of the atlas when one is
  // named, else plain colour.
  virtual void DrawTriangles(std::span<const Vertex2D> vertices, std::span<const int> indices,
                             std::string_view sprite = {}) = 0;
  // The current frame as a PNG; false (and an error line) when it cannot be written.
  virtual bool SaveScreenshot(const std::string& path) = 0;
  // Output pixels per logical pixel (2 on a high-density screen).
  virtual float pixelScale() const = 0;
  virtual TextStats textStats() const = 0;
};

}  // namespace engine
