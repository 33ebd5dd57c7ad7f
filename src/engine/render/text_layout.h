#pragma once
// Lays text out in lines: colour codes, '\n', wrapping at spaces (and between CJK characters, which
// need no spaces), words too long for a line broken between characters. Positions are logical pixels
// from the top left of the text block; alignment within a rect is applied when drawing.
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/draw2d.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

struct TextSegment {
  std::string text;  // UTF-8, colour codes removed
  Color color;
  float x = 0;  // from the start of its line
  float width = 0;
};

struct TextLine {
  std::vector<TextSegment> segments;
  float width = 0;
  float y = 0;  // top of the line
};

struct TextLayout {
  std::vector<TextLine> lines;
  Vec2 size;         // widest line, total height
  bool cjk = false;  // laid out in the CJK font
  int pixelHeight = 0;
};

// Width in pixels of `text` in `font`; the layout measures through this.
float MeasureRun(TTF_Font* font, std::string_view text);

// `maxWidth` <= 0 or style.wrap false: lines break only at '\n'. Colours are the style's colour with
// the text's codes applied. With no font, an empty layout.
TextLayout LayoutText(std::string_view text, const TextStyle& style, float maxWidth);

// Where a line of the layout starts inside r, for the style's alignment.
Vec2 LineOrigin(const TextLayout& layout, const TextLine& line, const Rect& r, const TextStyle& style);

}  // namespace engine
