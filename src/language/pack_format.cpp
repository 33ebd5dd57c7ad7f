/*
 * Fills numbered marks in a text and writes floats in their shortest form.
 */
#include "language/pack_format.h"

#include <charconv>
#include <cmath>

std::string FormatPack(std::string text, const std::vector<std::string>& values) {
  for (size_t i = 0; i < values.size(); ++i) {
    const std::string mark = "{" + std::to_string(i) + "}";
    // The search goes on after the inserted value, so a value that contains its own mark cannot
    // loop for ever.
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + values[i].size()))
      text.replace(at, mark.size(), values[i]);
  }
  return text;
}

std::string FormatNumber(float value) {
  // The size limit keeps the cast in range; larger whole numbers take the to_chars path, where 1e9
  // comes out as 1e+09.
  if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e9f)
    return std::to_string(static_cast<long long>(value));
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return ec == std::errc() ? std::string(buf, end) : std::string();
}
