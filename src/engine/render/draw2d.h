#pragma once
// What the UI widgets draw through. Coordinates are logical canvas pixels (1920×1080 for a landscape
// screen), origin at the top left, y down. The window and the off-screen back end both implement it.
#include <string_view>

#include "engine/core/math.h"

namespace engine {

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;
  constexpr bool Contains(Vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
  constexpr bool operator==(const Rect&) const = default;
};

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };
// How a partly filled sprite is cut: from the left edge, from the bottom edge, or as a pie from the top.
enum class FillMethod { Horizontal, Vertical, Radial };

struct TextStyle {
  float size = 32;        // pixel height of a line
  float lineSpacing = 0;  // extra pixels between lines
  Color color = Color::White();
  HAlign align = HAlign::Left;
  VAlign valign = VAlign::Top;
  bool wrap = true;        // wrap at the rect's width
  float rotation = 0;      // degrees, counter-clockwise on screen, about the pivot
  Vec2 pivot{0.5f, 0.5f};  // within the rect, (0, 0) top left
};

class Draw2D {
 public:
  virtual ~Draw2D() = default;
  // Canvas size in logical pixels.
  virtual Vec2 canvasSize() const = 0;
  virtual void FillRect(const Rect& r, const Color& c) = 0;
  // A sprite of the atlas by name, stretched over r, tinted; rotated by degrees about r's pivot
  // (0..1 within r); only the part given by fillAmount (0..1) is drawn.
  virtual void DrawSprite(std::string_view sprite, const Rect& r, const Color& tint, float rotationDegrees = 0,
                          Vec2 pivot = {0.5f, 0.5f}, float fillAmount = 1,
                          FillMethod fill = FillMethod::Horizontal) = 0;
  // Pixel size of a sprite of the atlas, for widgets sized to their pixels; (0, 0) if unknown.
  virtual Vec2 SpritePixelSize(std::string_view sprite) const = 0;
  // Text with inline colour codes ([RRGGBBAA], [RRGGBB], [-]) laid out in r.
  virtual void DrawText(std::string_view text, const Rect& r, const TextStyle& style) = 0;
  virtual Vec2 MeasureText(std::string_view text, const TextStyle& style, float maxWidth) const = 0;
  // Clipping for scroll views; nested clips intersect.
  virtual void PushClip(const Rect& r) = 0;
  virtual void PopClip() = 0;
};

}  // namespace engine
