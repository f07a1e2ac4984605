// Device-independent bitmaps: the checks of a DIB header (outside input: files and
// resources), decoding of 1- to 32-bit BI_RGB pixels, CreateDIBitmap, SetDIBitsToDevice,
// StretchDIBits and bitmaps from packed DIB blocks.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "gdi/gdi_internal.h"
#include "platform/kernel.h"
#include "platform_test/gdi_controls.h"

namespace korvplat {
namespace {

struct DibLayout {
  int width = 0;
  int height = 0;       // rows, positive
  bool bottomUp = true;
  int bitCount = 0;
  uint32_t colours = 0;  // colour-table entries
  size_t tableBytes = 0;
  size_t rowBytes = 0;
  size_t imageBytes = 0;
};

// Checks a header against the bytes known to follow it (0 = unknown). False with
// ERROR_INVALID_PARAMETER for anything this system does not draw.
bool CheckHeader(const BITMAPINFOHEADER *h, size_t available, DibLayout *out) {
  bool ok = h != nullptr && (available == 0 || available >= sizeof(BITMAPINFOHEADER));
  if (ok) {
    const int64_t height = h->biHeight;
    ok = h->biSize == sizeof(BITMAPINFOHEADER) && h->biWidth > 0 && h->biWidth <= kMaxSurfaceSide &&
         height != 0 && height != INT32_MIN && (height < 0 ? -height : height) <= kMaxSurfaceSide &&
         h->biCompression == BI_RGB;
    const int bits = h->biBitCount;
    ok = ok && (bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32);
    if (ok) {
      out->width = h->biWidth;
      out->height = static_cast<int>(height < 0 ? -height : height);
      out->bottomUp = height > 0;
      out->bitCount = bits;
      uint32_t most = bits <= 8 ? (1u << bits) : 0u;
      out->colours = bits <= 8 ? (h->biClrUsed != 0 ? h->biClrUsed : most) : 0u;
      ok = out->colours <= most;
      out->tableBytes = static_cast<size_t>(out->colours) * sizeof(RGBQUAD);
      out->rowBytes = ((static_cast<uint64_t>(out->width) * static_cast<uint64_t>(bits) + 31) / 32) * 4;
      out->imageBytes = out->rowBytes * static_cast<uint64_t>(out->height);
      if (ok && available != 0) ok = sizeof(BITMAPINFOHEADER) + out->tableBytes <= available;
    }
  }
  if (!ok) SetLastError(ERROR_INVALID_PARAMETER);
  return ok;
}

// One row of DIB pixels into COLORREF pixels.
void DecodeRow(const DibLayout &d, const uint8_t *src, const RGBQUAD *table, uint32_t *dst) {
  for (int x = 0; x < d.width; ++x) {
    uint32_t index = 0;
    switch (d.bitCount) {
      case 1: index = (src[x >> 3] >> (7 - (x & 7))) & 1u; break;
      case 4: index = (src[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xFu; break;
      case 8: index = src[x]; break;
      case 16: {
        uint32_t v = static_cast<uint32_t>(src[2 * x]) | (static_cast<uint32_t>(src[2 * x + 1]) << 8);
        uint32_t r = (v >> 10) & 31u, g = (v >> 5) & 31u, b = v & 31u;
        dst[x] = RGB((r << 3) | (r >> 2), (g << 3) | (g >> 2), (b << 3) | (b >> 2));
        continue;
      }
      case 24: dst[x] = RGB(src[3 * x + 2], src[3 * x + 1], src[3 * x]); continue;
      default: dst[x] = RGB(src[4 * x + 2], src[4 * x + 1], src[4 * x]); continue;
    }
    dst[x] = index < d.colours ? RGB(table[index].rgbRed, table[index].rgbGreen, table[index].rgbBlue) : 0;
  }
}

// Decodes `rows` rows of bits (in file order) into a top-down surface.
SurfaceRef DecodeRows(const DibLayout &d, const RGBQUAD *table, const uint8_t *bits, int rows) {
  SurfaceRef s = NewSurface(d.width, rows, 0);
  if (!s) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  for (int r = 0; r < rows; ++r) {
    int y = d.bottomUp ? rows - 1 - r : r;
    DecodeRow(d, bits + d.rowBytes * static_cast<size_t>(r), table, s->Row(y));
  }
  return s;
}

const RGBQUAD *TableOf(const BITMAPINFO *info) {
  return reinterpret_cast<const RGBQUAD *>(reinterpret_cast<const uint8_t *>(info) + sizeof(BITMAPINFOHEADER));
}

}  // namespace

SurfaceRef DecodeDib(const BITMAPINFO *info, size_t infoSize, const void *bits, size_t bitsSize) {
  DibLayout d;
  if (info == nullptr || !CheckHeader(&info->bmiHeader, infoSize, &d)) return nullptr;
  size_t known = bitsSize != 0 ? bitsSize : info->bmiHeader.biSizeImage;
  if (bits == nullptr || (known != 0 && known < d.imageBytes)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return DecodeRows(d, TableOf(info), static_cast<const uint8_t *>(bits), d.height);
}

}  // namespace korvplat

using namespace korvplat;

KORVAPI HBITMAP WINAPI CreateDIBitmap(HDC dc, const BITMAPINFOHEADER *header, DWORD init, LPCVOID bits,
                                       const BITMAPINFO *info, UINT usage) {
  DibLayout d;
  if (!CheckHeader(header, 0, &d)) return nullptr;
  if ((init & CBM_INIT) != 0 && (usage != DIB_RGB_COLORS || info == nullptr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::lock_guard<std::mutex> guard(GdiLock());
  if (dc != nullptr && FindContext(dc) == nullptr) return nullptr;
  SurfaceRef s = (init & CBM_INIT) != 0 ? DecodeDib(info, 0, bits, 0) : NewSurface(d.width, d.height, 0);
  if (!s) return nullptr;
  if (s->width != d.width || s->height != d.height) {
    // The picture is the initialising DIB's, put into a bitmap of the header's size.
    SurfaceRef sized = NewSurface(d.width, d.height, 0);
    if (!sized) return nullptr;
    int w = std::min(d.width, s->width);
    for (int y = 0; y < d.height && y < s->height; ++y)
      std::memcpy(sized->Row(y), s->Row(y), static_cast<size_t>(w) * sizeof(uint32_t));
    s = sized;
  }
  return BitmapFromSurface(s);
}

KORVAPI int WINAPI SetDIBitsToDevice(HDC dc, int x, int y, DWORD width, DWORD height, int srcX, int srcY,
                                     UINT startScan, UINT lines, LPCVOID bits, const BITMAPINFO *info,
                                     UINT usage) {
  DibLayout d;
  if (info == nullptr || usage != DIB_RGB_COLORS || !CheckHeader(&info->bmiHeader, 0, &d) || bits == nullptr ||
      width > static_cast<DWORD>(kMaxSurfaceSide) || height > static_cast<DWORD>(kMaxSurfaceSide) ||
      startScan > static_cast<UINT>(d.height) || std::abs(x) > (1 << 28) || std::abs(y) > (1 << 28) ||
      std::abs(srcX) > (1 << 28) || std::abs(srcY) > (1 << 28)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (lines > static_cast<UINT>(d.height) - startScan) lines = static_cast<UINT>(d.height) - startScan;
  if (lines == 0) return 0;
  std::lock_guard<std::mutex> guard(GdiLock());
  DrawContext *c = FindContext(dc);
  if (c == nullptr) return 0;
  // The band of `lines` scan lines from `startScan` (scan 0 is the bottom row of a
  // bottom-up DIB, the top row of a top-down one), decoded top-down.
  SurfaceRef band = DecodeRows(d, TableOf(info), static_cast<const uint8_t *>(bits), static_cast<int>(lines));
  if (!band) return 0;
  const int rows = static_cast<int>(height), full = d.height;
  const int top = d.bottomUp ? full - srcY - rows : srcY;  // the source rectangle's top, counted from the top
  for (int i = 0; i < rows; ++i) {
    int fullRow = top + i;
    if (fullRow < 0 || fullRow >= full) continue;
    int scan = d.bottomUp ? full - 1 - fullRow : fullRow;
    if (scan < static_cast<int>(startScan) || scan >= static_cast<int>(startScan + lines)) continue;
    int bandRow = d.bottomUp ? static_cast<int>(lines) - 1 - (scan - static_cast<int>(startScan))
                             : scan - static_cast<int>(startScan);
    RopBlit(*c, x + c->originX, y + i + c->originY, static_cast<int>(width), 1, band.get(), srcX, bandRow,
            static_cast<int>(width), 1, SRCCOPY);
  }
  return static_cast<int>(lines);
}

KORVAPI int WINAPI StretchDIBits(HDC dc, int x, int y, int width, int height, int srcX, int srcY, int srcWidth,
                                 int srcHeight, LPCVOID bits, const BITMAPINFO *info, UINT usage, DWORD rop) {
  const int kFar = 1 << 28;
  if (usage != DIB_RGB_COLORS || std::abs(x) > kFar || std::abs(y) > kFar || std::abs(width) > kFar ||
      std::abs(height) > kFar || std::abs(srcX) > kFar || std::abs(srcY) > kFar || std::abs(srcWidth) > kFar ||
      std::abs(srcHeight) > kFar) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::lock_guard<std::mutex> guard(GdiLock());
  DrawContext *c = FindContext(dc);
  if (c == nullptr) return 0;
  SurfaceRef s = DecodeDib(info, 0, bits, 0);
  if (!s) return 0;
  const bool bottomUp = info->bmiHeader.biHeight > 0;
  int top = bottomUp ? s->height - srcY - srcHeight : srcY;
  if (!RopBlit(*c, x + c->originX, y + c->originY, width, height, s.get(), srcX, top, srcWidth, srcHeight, rop))
    return 0;
  return std::abs(srcHeight);
}

KORVAPI HBITMAP KorvCreateBitmapFromPackedDib(const void *block, DWORD size) {
  DibLayout d;
  if (block == nullptr || size < sizeof(BITMAPINFOHEADER) ||
      !CheckHeader(static_cast<const BITMAPINFOHEADER *>(block), size, &d)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const size_t offset = sizeof(BITMAPINFOHEADER) + d.tableBytes;
  if (size - offset < d.imageBytes) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::lock_guard<std::mutex> guard(GdiLock());
  SurfaceRef s = DecodeDib(static_cast<const BITMAPINFO *>(block), size, static_cast<const uint8_t *>(block) + offset,
                           size - offset);
  return s ? BitmapFromSurface(s) : nullptr;
}
