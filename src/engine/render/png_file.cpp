#include "engine/render/png_file.h"

#include <png.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <vector>

namespace engine {

bool WritePngRgb(const std::string& path, int width, int height, const void* rgb, int pitch, std::string* error) {
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  if (width <= 0 || height <= 0 || !rgb) return fail("no pixels");
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  // Screenshots are read back by tests and tools, not shipped: speed over size.
  image.flags = PNG_IMAGE_FLAG_FAST;
  // Encoded in memory first (asked for its size, then written), so a file is only opened to be filled.
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgb, pitch, nullptr)) return fail(image.message);
  std::vector<unsigned char> bytes(size);
  if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, rgb, pitch, nullptr)) return fail(image.message);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return fail("cannot open " + path + " (" + std::strerror(errno) + ")");
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(size));
  out.close();
  if (!out) return fail("cannot write " + path + " (" + std::strerror(errno) + ")");
  return true;
}

}  // namespace engine
