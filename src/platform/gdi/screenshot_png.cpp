// Pictures of surfaces for people: 8-bit RGB PNG files written (and their size read
// back) through libpng.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

#include "gdi/gdi_internal.h"
#include "platform/kernel.h"
#include "platform_test/gdi_controls.h"

namespace {

// Writes rows from `rgb` (3 bytes a pixel); false on any libpng failure.
bool WriteRows(std::FILE *file, int width, int height, std::vector<png_byte> *rgb) {
  // With no error handlers given, libpng uses its own, which jump back through png_jmpbuf instead
  // of returning an error.
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  // volatile keeps the value well defined when control returns to setjmp by a jump.
  volatile bool ok = info != nullptr;
  // An error in one of the libpng calls below comes back here with a nonzero result, so the
  // writing is skipped and the cleanup still runs.
  if (ok && setjmp(png_jmpbuf(png)) != 0) ok = false;
  if (ok) {
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // The cast comes first so that the row offset is multiplied as size_t, not as int.
    for (int y = 0; y < height; ++y) png_write_row(png, rgb->data() + static_cast<size_t>(y) * width * 3);
    png_write_end(png, info);
  }
  png_destroy_write_struct(png != nullptr ? &png : nullptr, info != nullptr ? &info : nullptr);
  return ok;
}

}  // namespace

KORVAPI BOOL KorvWritePng(const KorvSurface *surface, const char *hostPath) {
  if (surface == nullptr || hostPath == nullptr || surface->width < 1 || surface->height < 1) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::vector<png_byte> rgb(static_cast<size_t>(surface->width) * surface->height * 3);
  for (int y = 0; y < surface->height; ++y) {
    const uint32_t *row = surface->Row(y);
    png_byte *out = rgb.data() + static_cast<size_t>(y) * surface->width * 3;
    for (int x = 0; x < surface->width; ++x) {
      // A COLORREF holds red in its lowest byte, so 0x0000FF is written as the bytes FF 00 00.
      out[3 * x] = GetRValue(row[x]);
      out[3 * x + 1] = GetGValue(row[x]);
      out[3 * x + 2] = GetBValue(row[x]);
    }
  }
  std::FILE *file = std::fopen(hostPath, "wb");
  if (file == nullptr) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  bool ok = WriteRows(file, surface->width, surface->height, &rgb);
  // fclose stands first so that it runs even after a failed write; its own failure counts too,
  // since buffered data may only reach the disk then.
  ok = std::fclose(file) == 0 && ok;
  if (!ok) {
    // A half-written picture is removed instead of being left at the path.
    std::remove(hostPath);
    SetLastError(ERROR_WRITE_FAULT);
  }
  return ok ? TRUE : FALSE;
}

KORVAPI BOOL KorvReadPngSize(const char *hostPath, int *width, int *height) {
  if (hostPath == nullptr) return FALSE;
  std::FILE *file = std::fopen(hostPath, "rb");
  if (file == nullptr) return FALSE;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  volatile bool ok = info != nullptr;
  if (ok && setjmp(png_jmpbuf(png)) != 0) ok = false;
  if (ok) {
    png_init_io(png, file);
    // Reads the information ahead of the image data only, so no pixels are decoded to learn the
    // size.
    png_read_info(png, info);
    if (width != nullptr) *width = static_cast<int>(png_get_image_width(png, info));
    if (height != nullptr) *height = static_cast<int>(png_get_image_height(png, info));
  }
  png_destroy_read_struct(png != nullptr ? &png : nullptr, info != nullptr ? &info : nullptr, nullptr);
  std::fclose(file);
  return ok ? TRUE : FALSE;
}
