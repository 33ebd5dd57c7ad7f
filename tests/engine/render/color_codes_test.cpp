// Inline colour codes: pushes, pops, nesting, and text that only looks like a code.
#include <gtest/gtest.h>

#include "engine/render/color_codes.h"

using namespace engine;

namespace {

// ParseColorCodes is called without a base in the table, and text outside a code is then expected
// in white.
const Color W = Color::White();
const Color R = Color::Red();
const Color G = Color::Green();
Color Rgba(int r, int g, int b, int a) { return Color::FromBytes(r, g, b, a); }

struct Case {
  const char* text;
  // Runs in text order; the list is empty when nothing is left to show, as for "" and
  // "[FF0000][-]".
  std::vector<ColoredRun> want;
};

TEST(ColorCodes, ParsesATableOfTexts) {
  const std::vector<Case> cases = {
      {"plain", {{"plain", W}}},
      {"", {}},
      {"[FF0000FF]red[-] white", {{"red", R}, {" white", W}}},
      {"[ff0000]red", {{"red", R}}},  // six digits, lower case
      {"a[00FF00]b[FF0000]c[-]d[-]e", {{"a", W}, {"b", G}, {"c", R}, {"d", G}, {"e", W}}},
      {"[-][-]still white[-]", {{"still white", W}}},  // extra pops keep the base
      {"[FF000080]half", {{"half", Rgba(255, 0, 0, 128)}}},
      {"[FF0000][FF0000]same[-]same", {{"samesame", R}}},  // neighbours of one colour merge
      {"[b]bold?[/b]", {{"[b]bold?[/b]", W}}},             // not ours: literal
      {"[12345]five [GG0000]hex [1234567]", {{"[12345]five [GG0000]hex [1234567]", W}}},
      {"open [FF0000 never closed", {{"open [FF0000 never closed", W}}},
      {"[]", {{"[]", W}}},
      {"[[FF0000]x]", {{"[", W}, {"x]", R}}},
      {"[FF0000][-]", {}},
      {"你好[00FF00]世界", {{"你好", W}, {"世界", G}}},
  };
  // EXPECT rather than ASSERT, so one bad row does not hide the rest; the text itself names the
  // row that failed.
  for (const Case& c : cases) EXPECT_EQ(ParseColorCodes(c.text), c.want) << c.text;
}

TEST(ColorCodes, CodesTakeTheBaseAlphaSoFadingALabelFadesItsColours) {
  // Grey, so that a red of exactly 1 below shows that a code replaces the base's colour while its
  // alpha is multiplied.
  Color base{0.5f, 0.5f, 0.5f, 0.5f};
  auto runs = ParseColorCodes("a[FF0000]b[00FF0080]c", base);
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].color, base);
  EXPECT_FLOAT_EQ(runs[1].color.r, 1);
  EXPECT_FLOAT_EQ(runs[1].color.a, 0.5f);
  // The code's own alpha, 0x80 or 128 of 255, times the base's 0.5 gives about 0.251.
  EXPECT_NEAR(runs[2].color.a, 0.5f * 128 / 255, 1e-6);
}

TEST(ColorCodes, StripLeavesOnlyTheText) {
  // Spaces around a code are text and stay.
  EXPECT_EQ(StripColorCodes("[FF0000]Game[-] [00FF00FF]Over[-] [x]"), "Game Over [x]");
}

}  // namespace
