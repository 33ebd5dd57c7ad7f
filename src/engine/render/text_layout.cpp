/*
 * Turns coloured text into lines of measured segments. LayoutText flattens the parsed runs into
 * one glyph list, each glyph remembering its run, so that wrapping can work across colour changes.
 * The list is cut into paragraphs at '\n', and Wrapper turns each paragraph into index ranges over
 * that list. The ranges are then split wherever the colour changes, and each piece is measured
 * with the same font that decided the wrapping. LineOrigin places a finished line in a rectangle.
 */
#include "engine/render/text_layout.h"

#include <SDL_ttf.h>

#include <cmath>

#include "engine/render/color_codes.h"
#include "engine/render/fonts.h"
#include "engine/render/utf8.h"

namespace engine {

namespace {

struct Glyph {
  char32_t cp;
  int color;  // index into the run colours
};

// U+3000 also lies in the first range of BreaksFreely, so Paragraph has to test for spaces first.
bool IsSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }
// Characters a line may break before or after without a space.
bool BreaksFreely(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

std::string Utf8(const std::vector<Glyph>& g, size_t from, size_t to) {
  std::string s;
  // A tab becomes one space both when measured and in the segment's text, so the two agree.
  for (size_t i = from; i < to; ++i) utf8::Append(s, g[i].cp == '\t' ? U' ' : g[i].cp);
  return s;
}

class Wrapper {
 public:
  Wrapper(TTF_Font* font, float maxWidth) : font_(font), maxWidth_(maxWidth) {}

  // Splits one paragraph (no '\n') into lines, as [from, to) ranges of glyphs.
  void Paragraph(const std::vector<Glyph>& g, size_t from, size_t to, std::vector<std::pair<size_t, size_t>>& out) {
    if (from == to || maxWidth_ <= 0) {
      out.emplace_back(from, to);
      return;
    }
    size_t lineStart = from, lineEnd = from;  // glyphs placed so far
    size_t i = from;
    // With glyphs 10 wide and a limit of 35, "ab cd" first places "ab"; the whole then measures
    // 50, so [0, 2) is emitted and "cd" is read again as the start of the next line, giving [3,
    // 5). The space between belongs to neither line.
    while (i < to) {
      // The next token: a run of spaces, a word, or one freely breaking character.
      size_t j = i + 1;
      if (IsSpace(g[i].cp)) {
        while (j < to && IsSpace(g[j].cp)) ++j;
      } else if (!BreaksFreely(g[i].cp)) {
        while (j < to && !IsSpace(g[j].cp) && !BreaksFreely(g[j].cp)) ++j;
      }
      if (IsSpace(g[i].cp)) {
        lineEnd = j;  // spaces never wrap by themselves; trailing ones are trimmed
        i = j;
        continue;
      }
      bool fits = Width(g, lineStart, j) <= maxWidth_;
      bool lineEmpty = TrimSpaces(g, lineStart, lineEnd) == lineStart;
      if (fits) {
        lineEnd = i = j;
        continue;
      }
      if (lineEmpty) {
        // A word longer than a line on its own: break it between characters (at least one a line).
        size_t k = lineStart + 1;
        while (k < j && Width(g, lineStart, k + 1) <= maxWidth_) ++k;
        out.emplace_back(lineStart, k);
        lineStart = lineEnd = i = k;
        continue;
      }
      out.emplace_back(lineStart, TrimSpaces(g, lineStart, lineEnd));
      lineStart = lineEnd = i;
    }
    out.emplace_back(lineStart, TrimSpaces(g, lineStart, lineEnd));
  }

 private:
  float Width(const std::vector<Glyph>& g, size_t from, size_t to) { return MeasureRun(font_, Utf8(g, from, to)); }
  static size_t TrimSpaces(const std::vector<Glyph>& g, size_t from, size_t to) {
    while (to > from && IsSpace(g[to - 1].cp)) --to;
    return to;
  }
  TTF_Font* font_;
  float maxWidth_;
};

}  // namespace

float MeasureRun(TTF_Font* font, std::string_view text) {
  if (!font || text.empty()) return 0;
  int w = 0, h = 0;
  // The copy supplies the terminating NUL that SDL_ttf needs and a string_view does not promise.
  if (TTF_SizeUTF8(font, std::string(text).c_str(), &w, &h) != 0) return 0;
  return static_cast<float>(w);
}

TextLayout LayoutText(std::string_view text, const TextStyle& style, float maxWidth) {
  TextLayout out;
  out.pixelHeight = std::max(1, static_cast<int>(std::lround(style.size)));
  out.cjk = HasCjk(text);
  TTF_Font* font = Fonts::Get().Font(out.cjk, out.pixelHeight);
  if (!font || text.empty()) return out;

  std::vector<ColoredRun> runs = ParseColorCodes(text, style.color);
  std::vector<Glyph> glyphs;
  for (int r = 0; r < static_cast<int>(runs.size()); ++r)
    for (size_t i = 0; i < runs[r].text.size();) {
      char32_t cp = utf8::Next(runs[r].text, i);
      if (cp != '\r') glyphs.push_back({cp, r});
    }

  std::vector<std::pair<size_t, size_t>> ranges;
  Wrapper wrap(font, style.wrap ? maxWidth : 0);
  size_t start = 0;
  // Running one step past the last glyph closes the final paragraph. "a\n" gives [0, 1) and [2,
  // 2), so a trailing newline adds an empty line.
  for (size_t i = 0; i <= glyphs.size(); ++i) {
    if (i == glyphs.size() || glyphs[i].cp == '\n') {
      wrap.Paragraph(glyphs, start, i, ranges);
      start = i + 1;
    }
  }

  float lineStep = style.size + style.lineSpacing;
  for (size_t li = 0; li < ranges.size(); ++li) {
    auto [from, to] = ranges[li];
    TextLine line;
    line.y = li * lineStep;
    for (size_t i = from; i < to;) {
      size_t j = i;
      while (j < to && glyphs[j].color == glyphs[i].color) ++j;
      TextSegment seg;
      seg.text = Utf8(glyphs, i, j);
      seg.color = runs[glyphs[i].color].color;
      seg.x = line.width;
      seg.width = MeasureRun(font, seg.text);
      line.width += seg.width;
      line.segments.push_back(std::move(seg));
      i = j;
    }
    out.size.x = std::max(out.size.x, line.width);
    out.lines.push_back(std::move(line));
  }
  // Three lines of size 20 with spacing 4 start at 0, 24 and 48 and total 68, since no spacing
  // follows the last line.
  out.size.y = ranges.empty() ? 0 : ranges.size() * style.size + (ranges.size() - 1) * style.lineSpacing;
  return out;
}

Vec2 LineOrigin(const TextLayout& layout, const TextLine& line, const Rect& r, const TextStyle& style) {
  float x = r.x;
  if (style.align == HAlign::Center) x = r.x + (r.w - line.width) * 0.5f;
  if (style.align == HAlign::Right) x = r.x + r.w - line.width;
  float y = r.y;
  if (style.valign == VAlign::Middle) y = r.y + (r.h - layout.size.y) * 0.5f;
  if (style.valign == VAlign::Bottom) y = r.y + r.h - layout.size.y;
  return {x, y + line.y};
}

}  // namespace engine
