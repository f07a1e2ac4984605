// Writes a drawn page as an 8-bit RGB PNG file through libpng's simplified interface.
#include <png.h>

#include <cstdio>
#include <cstring>

#include "pagestream/pagestream.h"

namespace pagestream {

// Checks the arguments, describes the raster to libpng as tightly packed rows of three bytes per
// pixel (so 100 pixels give a stride of 300), and writes the file in one call. On failure the path
// and libpng's message go into reason if the caller gave one.
bool WritePng(const char *path, const Raster &raster, char *reason, size_t reasonSize) {
  bool ok = false;
  if (path == nullptr || raster.pixels == nullptr || raster.width <= 0 || raster.height <= 0) {
    if (reason != nullptr) std::snprintf(reason, reasonSize, "nothing to write");
    return false;
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(raster.width);
  image.height = static_cast<png_uint_32>(raster.height);
  image.format = PNG_FORMAT_RGB;
  ok = png_image_write_to_file(&image, path, 0, raster.pixels, raster.width * 3, nullptr) != 0;
  if (!ok && reason != nullptr) std::snprintf(reason, reasonSize, "%s: %s", path, image.message);
  png_image_free(&image);
  return ok;
}

}  // namespace pagestream
