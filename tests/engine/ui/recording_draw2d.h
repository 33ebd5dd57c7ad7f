/*
 * Each draw or clip call on RecordingDraw2D is appended to calls as a DrawCall, so a test passes
 * the object to DrawUI and then reads the list itself or searches it with Drawn and Find. The list
 * keeps call order and is never emptied by the class, so a test that draws twice should clear it
 * or use a new object. Sprite sizes come from spriteSizes, which the test fills in before drawing.
 */
#pragma once
// A drawing surface that records what the widgets ask of it, for checking order, places, colours and
// clips. Text is measured as fixed-width glyphs (half the size wide, one size a line) so layouts are
// easy to predict.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/render/draw2d.h"

namespace engine::test {

// The kind decides which fields carry data: rotation and fill are set for sprites only, style for
// text only, and an Unclip has nothing but its kind.
struct DrawCall {
  enum Kind { Fill, Sprite, Text, Clip, Unclip } kind = Fill;
  std::string what;  // sprite name or text
  Rect rect;
  Color color;
  float rotation = 0;
  float fill = 1;
  TextStyle style;

  static DrawCall Of(Kind k, std::string_view what = {}, Rect r = {}, Color c = {}) {
    DrawCall d;
    d.kind = k;
    d.what = std::string(what);
    d.rect = r;
    d.color = c;
    return d;
  }
};

class RecordingDraw2D : public Draw2D {
 public:
  Vec2 size{1920, 1080};
  std::map<std::string, Vec2> spriteSizes;
  std::vector<DrawCall> calls;

  Vec2 canvasSize() const override { return size; }
  void FillRect(const Rect& r, const Color& c) override { calls.push_back(DrawCall::Of(DrawCall::Fill, {}, r, c)); }
  // The unnamed Vec2 and the fill method are dropped, so tests can't check them through the
  // recorded call.
  void DrawSprite(std::string_view sprite, const Rect& r, const Color& tint, float rotationDegrees, Vec2,
                  float fillAmount, FillMethod) override {
    DrawCall d = DrawCall::Of(DrawCall::Sprite, sprite, r, tint);
    d.rotation = rotationDegrees;
    d.fill = fillAmount;
    calls.push_back(d);
  }
  Vec2 SpritePixelSize(std::string_view sprite) const override {
    auto it = spriteSizes.find(std::string(sprite));
    return it == spriteSizes.end() ? Vec2{} : it->second;
  }
  void DrawText(std::string_view text, const Rect& r, const TextStyle& style) override {
    DrawCall c = DrawCall::Of(DrawCall::Text, text, r, style.color);
    c.style = style;
    calls.push_back(c);
  }
  Vec2 MeasureText(std::string_view text, const TextStyle& style, float maxWidth) const override {
    float glyph = style.size * 0.5f;
    int lines = 1;
    float line = 0, widest = 0;
    for (char ch : text) {
      // Breaks before the glyph that would pass maxWidth. At size 20 a glyph is 10 wide, so five
      // characters in 35 make lines of 30 and 20, measured as 30 by 40 with no line spacing. The
      // line > 0 test stops a glyph wider than maxWidth from adding an empty line before it.
      if (ch == '\n' || (style.wrap && line + glyph > maxWidth + 1e-3f && line > 0)) {
        widest = std::max(widest, line);
        ++lines;
        line = 0;
        if (ch == '\n') continue;
      }
      line += glyph;
    }
    widest = std::max(widest, line);
    return {widest, lines * style.size + (lines - 1) * style.lineSpacing};
  }
  void PushClip(const Rect& r) override { calls.push_back(DrawCall::Of(DrawCall::Clip, {}, r)); }
  void PopClip() override { calls.push_back(DrawCall::Of(DrawCall::Unclip)); }

  std::vector<std::string> Drawn() const {
    std::vector<std::string> out;
    for (auto& c : calls)
      if (c.kind == DrawCall::Sprite || c.kind == DrawCall::Text) out.push_back(c.what);
    return out;
  }
  // Returns the first match, as a pointer into calls, so a further recorded call may leave it
  // dangling.
  const DrawCall* Find(const std::string& what) const {
    for (auto& c : calls)
      if (c.what == what && (c.kind == DrawCall::Sprite || c.kind == DrawCall::Text)) return &c;
    return nullptr;
  }
};

}  // namespace engine::test
