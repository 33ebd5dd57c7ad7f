#pragma once
// Pack texts used as format strings: "{0}", "{1}"... stand for the values given, in order.
#include <string>
#include <vector>

// `text` with every {i} replaced by values[i]; a mark with no value stays as it is.
std::string FormatPack(std::string text, const std::vector<std::string>& values);
// A float as a person writes it: whole numbers without a point (20, 6000), others with the fewest
// digits that read back as the same float (123.6).
std::string FormatNumber(float value);
