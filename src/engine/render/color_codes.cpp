/*
 * Splits label text into runs of one colour by walking it once with a stack of colours. ReadCode
 * recognises a bracketed code and ParseHexColor decodes its digits; ParseColorCodes pushes or pops
 * accordingly and copies all other bytes into the current run. StripColorCodes reuses the same
 * pass and keeps only the text.
 */
#include "engine/render/color_codes.h"

#include <optional>

namespace engine {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The colour of a code's inside ("FF0000" or "FF0000FF"), or nothing when it is not a colour.
std::optional<Color> ParseHexColor(std::string_view s) {
  if (s.size() != 6 && s.size() != 8) return std::nullopt;
  uint8_t bytes[4] = {0, 0, 0, 255};
  for (size_t i = 0; i < s.size(); i += 2) {
    int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    bytes[i / 2] = static_cast<uint8_t>(hi * 16 + lo);
  }
  return Color::FromBytes(bytes[0], bytes[1], bytes[2], bytes[3]);
}

enum class CodeKind { None, Push, Pop };

// Reads a code at text[i] == '['; `len` is its length including the brackets.
CodeKind ReadCode(std::string_view text, size_t i, size_t& len, Color& color) {
  size_t close = text.find(']', i + 1);
  // No code is longer than eight characters inside, so a longer bracket or an unclosed one is
  // plain text.
  if (close == std::string_view::npos || close - i - 1 > 8) return CodeKind::None;
  std::string_view inside = text.substr(i + 1, close - i - 1);
  len = close - i + 1;
  if (inside == "-") return CodeKind::Pop;
  if (auto c = ParseHexColor(inside)) {
    color = *c;
    return CodeKind::Push;
  }
  return CodeKind::None;
}

}  // namespace

std::vector<ColoredRun> ParseColorCodes(std::string_view text, const Color& base) {
  std::vector<ColoredRun> runs;
  std::vector<Color> stack{base};
  std::string current;
  auto flush = [&] {
    if (current.empty()) return;
    if (!runs.empty() && runs.back().color == stack.back())
      runs.back().text += current;
    else
      runs.push_back({current, stack.back()});
    current.clear();
  };
  for (size_t i = 0; i < text.size();) {
    if (text[i] == '[') {
      size_t len = 0;
      Color c;
      CodeKind kind = ReadCode(text, i, len, c);
      if (kind != CodeKind::None) {
        // The text gathered so far belongs to the colour on top of the stack, so it must be
        // flushed before the stack changes.
        flush();
        if (kind == CodeKind::Push) {
          // Only the base's alpha is applied, not the enclosing code's: with base alpha 0.5, a
          // code of full alpha draws at 0.5 however deeply it is nested.
          c.a *= base.a;
          stack.push_back(c);
        } else if (stack.size() > 1) {
          stack.pop_back();
        }
        i += len;
        continue;
      }
    }
    // Only the one byte is taken, so a code right after a stray bracket still counts: "[[FF0000]x"
    // gives "[" in the base colour, then a red "x".
    current += text[i++];
  }
  flush();
  return runs;
}

std::string StripColorCodes(std::string_view text) {
  std::string out;
  for (auto& r : ParseColorCodes(text)) out += r.text;
  return out;
}

}  // namespace engine
