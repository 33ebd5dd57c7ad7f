#pragma once
// Inline colour codes in label text: "[RRGGBBAA]" or "[RRGGBB]" pushes a colour, "[-]" pops back to the
// previous one. Anything else in brackets is ordinary text. Codes nest; popping more than was pushed
// keeps the base colour. A code's alpha is multiplied by the base colour's alpha, so fading a label
// fades its coloured words too; "[RRGGBB]" means full alpha.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct ColoredRun {
  std::string text;
  Color color;
  bool operator==(const ColoredRun&) const = default;
};

// Runs in text order; neighbours of one colour are merged and empty runs left out.
std::vector<ColoredRun> ParseColorCodes(std::string_view text, const Color& base = Color::White());

// The text with every colour code removed.
std::string StripColorCodes(std::string_view text);

}  // namespace engine
