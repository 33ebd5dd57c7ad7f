#pragma once
// Screenshots as PNG files, written through libpng (already loaded for the fonts): no image library
// with decoders the game never uses.
#include <string>

namespace engine {

// `rgb` is `height` rows of `width` pixels, three bytes each, rows `pitch` bytes apart. False with
// *error set when the file cannot be written.
bool WritePngRgb(const std::string& path, int width, int height, const void* rgb, int pitch, std::string* error);

}  // namespace engine
