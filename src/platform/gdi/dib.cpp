// Device-independent bitmaps: the checks of a DIB header (outside input: files and
// resources), decoding of 1- to 32-bit BI_RGB pixels, CreateDIBitmap, SetDIBitsToDevice,
// StretchDIBits, bitmaps from packed DIB blocks and the images of icon files.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "gdi/gdi_internal.h"
#include "platform/kernel.h"
#include "platform_test/gdi_controls.h"

namespace korvplat {
namespace {

// Checks bitmap headers and turns the pixels behind them into top-down surfaces of COLORREF
// values, which become bitmaps or are blitted to a context. CheckHeader comes first on each path
// and fills a DibLayout with the table, row and image sizes that later pointer arithmetic relies
// on. DecodeRows then does the decoding and turns bottom-up files over. DecodeDib takes no lock
// itself; the exported functions and DrawIconFile hold GdiLock from finding the context or
// decoding until the result is made or drawn.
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
    // Held in 64 bits so that negating a top-down height cannot overflow; -200 gives 200 rows with
    // bottomUp false.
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
      // The depth limits the table to 2, 16 or 256 entries, and biClrUsed 0 means the full table.
      // A larger biClrUsed is refused below.
      uint32_t most = bits <= 8 ? (1u << bits) : 0u;
      out->colours = bits <= 8 ? (h->biClrUsed != 0 ? h->biClrUsed : most) : 0u;
      ok = out->colours <= most;
      out->tableBytes = static_cast<size_t>(out->colours) * sizeof(RGBQUAD);
      // Rows are padded to 4 bytes: 10 pixels of 24 bits are 240 bits, (240 + 31) / 32 is 8, so a
      // row takes 32 bytes.
      out->rowBytes = ((static_cast<uint64_t>(out->width) * static_cast<uint64_t>(bits) + 31) / 32) * 4;
      out->imageBytes = out->rowBytes * static_cast<uint64_t>(out->height);
      // Only header and table are measured here. The pixels may lie in another block, so their
      // length is left to the callers.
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
    // Depths up to 8 bits yield an index that is looked up after the switch; deeper pixels hold
    // their colour directly, are stored at once and skip the lookup.
    switch (d.bitCount) {
      // The leftmost pixel is the highest bit: x = 10 reads byte 1 shifted right by 5.
      case 1: index = (src[x >> 3] >> (7 - (x & 7))) & 1u; break;
      // The even pixel is the high half of the byte, the odd one the low half.
      case 4: index = (src[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xFu; break;
      case 8: index = src[x]; break;
      case 16: {
        uint32_t v = static_cast<uint32_t>(src[2 * x]) | (static_cast<uint32_t>(src[2 * x + 1]) << 8);
        // Five bits each of red, green and blue, with the top bit unused.
        uint32_t r = (v >> 10) & 31u, g = (v >> 5) & 31u, b = v & 31u;
        // Repeating the top bits in the low ones stretches 0..31 over 0..255: 31 gives 255 and 16
        // gives 132, where a plain shift would stop at 248.
        dst[x] = RGB((r << 3) | (r >> 2), (g << 3) | (g >> 2), (b << 3) | (b >> 2));
        continue;
      }
      // The file stores blue, green, red, so the bytes are taken in reverse. The 32-bit case does
      // the same and drops the fourth byte.
      case 24: dst[x] = RGB(src[3 * x + 2], src[3 * x + 1], src[3 * x]); continue;
      default: dst[x] = RGB(src[4 * x + 2], src[4 * x + 1], src[4 * x]); continue;
    }
    // A table may be shorter than the depth allows. With biClrUsed 3, index 9 in a 4-bit image
    // becomes black instead of reading past the table.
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
    // Turned over within the rows given, not the full height: in a bottom-up band of 10, file row
    // 0 lands in surface row 9.
    int y = d.bottomUp ? rows - 1 - r : r;
    DecodeRow(d, bits + d.rowBytes * static_cast<size_t>(r), table, s->Row(y));
  }
  return s;
}

// The table directly follows the header, which holds because CheckHeader accepts no other biSize.
const RGBQUAD *TableOf(const BITMAPINFO *info) {
  return reinterpret_cast<const RGBQUAD *>(reinterpret_cast<const uint8_t *>(info) + sizeof(BITMAPINFOHEADER));
}

}  // namespace

SurfaceRef DecodeDib(const BITMAPINFO *info, size_t infoSize, const void *bits, size_t bitsSize) {
  DibLayout d;
  if (info == nullptr || !CheckHeader(&info->bmiHeader, infoSize, &d)) return nullptr;
  // The caller's length wins over biSizeImage. If both are 0 the length is unknown and the caller
  // vouches for the pixels. An 8-bit 10 x 10 image needs 12 * 10 = 120 bytes, so a known length of
  // 100 is refused.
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
  // This header sets the size of the bitmap; the one in info only describes the initial picture
  // and is checked by DecodeDib.
  if (!CheckHeader(header, 0, &d)) return nullptr;
  if ((init & CBM_INIT) != 0 && (usage != DIB_RGB_COLORS || info == nullptr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::lock_guard<std::mutex> guard(GdiLock());
  // A null dc is accepted, but one that is given must be a known context.
  if (dc != nullptr && FindContext(dc) == nullptr) return nullptr;
  SurfaceRef s = (init & CBM_INIT) != 0 ? DecodeDib(info, 0, bits, 0) : NewSurface(d.width, d.height, 0);
  if (!s) return nullptr;
  if (s->width != d.width || s->height != d.height) {
    // The picture is the initialising DIB's, put into a bitmap of the header's size.
    SurfaceRef sized = NewSurface(d.width, d.height, 0);
    if (!sized) return nullptr;
    // The overlap is copied from the top left without scaling: a 100 x 50 picture in a 60 x 80
    // bitmap fills 60 columns of 50 rows.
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
  // The order matters: CheckHeader must have filled d.height before startScan is compared with it.
  if (info == nullptr || usage != DIB_RGB_COLORS || !CheckHeader(&info->bmiHeader, 0, &d) || bits == nullptr ||
      width > static_cast<DWORD>(kMaxSurfaceSide) || height > static_cast<DWORD>(kMaxSurfaceSide) ||
      startScan > static_cast<UINT>(d.height) || std::abs(x) > (1 << 28) || std::abs(y) > (1 << 28) ||
      std::abs(srcX) > (1 << 28) || std::abs(srcY) > (1 << 28)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Cannot wrap, as startScan is at most the height. Height 100, startScan 90 and 20 lines leave
  // 10.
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
  // In a bottom-up DIB srcY counts from the bottom: height 100, srcY 10 and 20 rows put the top at
  // row 70.
  const int top = d.bottomUp ? full - srcY - rows : srcY;  // the source rectangle's top, counted from the top
  for (int i = 0; i < rows; ++i) {
    int fullRow = top + i;
    if (fullRow < 0 || fullRow >= full) continue;
    int scan = d.bottomUp ? full - 1 - fullRow : fullRow;
    // Rows outside the band leave the destination alone, so an image can be sent in several calls,
    // each with its own band.
    if (scan < static_cast<int>(startScan) || scan >= static_cast<int>(startScan + lines)) continue;
    // The decoded band is already top-down, so the scan is mirrored within it: startScan 90, 10
    // lines and scan 95 give row 4.
    int bandRow = d.bottomUp ? static_cast<int>(lines) - 1 - (scan - static_cast<int>(startScan))
                             : scan - static_cast<int>(startScan);
    RopBlit(*c, x + c->originX, y + i + c->originY, static_cast<int>(width), 1, band.get(), srcX, bandRow,
            static_cast<int>(width), 1, SRCCOPY);
  }
  // Counts the scan lines taken from the band, not the rows that were drawn.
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
  // The surface is top-down, while srcY of a bottom-up DIB counts from the bottom: height 100,
  // srcY 0 and srcHeight 40 start at row 60.
  int top = bottomUp ? s->height - srcY - srcHeight : srcY;
  if (!RopBlit(*c, x + c->originX, y + c->originY, width, height, s.get(), srcX, top, srcWidth, srcHeight, rop))
    return 0;
  return std::abs(srcHeight);
}

KORVAPI HBITMAP KorvCreateBitmapFromPackedDib(const void *block, DWORD size) {
  DibLayout d;
  // The size is tested first because CheckHeader would take a size of 0 as unknown.
  if (block == nullptr || size < sizeof(BITMAPINFOHEADER) ||
      !CheckHeader(static_cast<const BITMAPINFOHEADER *>(block), size, &d)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const size_t offset = sizeof(BITMAPINFOHEADER) + d.tableBytes;
  // The subtraction cannot wrap, since CheckHeader found header and table to fit. An 8-bit 10 x 10
  // block with a full table needs 40 + 1024 + 120 = 1184 bytes.
  if (size - offset < d.imageBytes) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::lock_guard<std::mutex> guard(GdiLock());
  SurfaceRef s = DecodeDib(static_cast<const BITMAPINFO *>(block), size, static_cast<const uint8_t *>(block) + offset,
                           size - offset);
  const WORD bits = static_cast<const BITMAPINFOHEADER *>(block)->biBitCount;
  // The surface no longer shows the file's depth, so depths up to 8 are passed along; deeper ones
  // pass 0.
  return s ? BitmapFromSurface(s, bits <= 8 ? bits : 0) : nullptr;
}

// ---- Icon files ----

namespace korvplat {
namespace {

// Reads a little-endian number of up to 4 bytes, starting from the last: bytes 28 01 (hex) give
// 0x128. Going byte by byte, it needs no alignment.
uint32_t Le(const uint8_t *p, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

// The image of an icon file to draw: the 32 x 32 entry with the most bits per pixel, else
// the first; its block within the file, or false.
bool PickIconImage(const uint8_t *file, size_t size, size_t *offset, size_t *length) {
  if (file == nullptr || size < 6 || Le(file, 2) != 0 || (Le(file + 2, 2) != 1 && Le(file + 2, 2) != 2)) return false;
  const size_t count = Le(file + 4, 2);
  // The whole directory must fit before an entry is read: three entries need 6 + 48 = 54 bytes.
  if (count == 0 || 6 + count * 16 > size) return false;
  size_t best = 0;
  int bestScore = -1;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t *e = file + 6 + i * 16;
    // A 32 x 32 entry scores 100 plus its depth, the first entry otherwise 0, and the rest -1,
    // which cannot win. A 16 x 16 first entry and 32 x 32 ones of 4 and 32 bits score 0, 104 and
    // 132. On a tie the earlier one stays.
    int score = (e[0] == 32 && e[1] == 32) ? 100 + static_cast<int>(Le(e + 6, 2) & 0xFF) : (i == 0 ? 0 : -1);
    if (score > bestScore) {
      bestScore = score;
      best = i;
    }
  }
  const uint8_t *e = file + 6 + best * 16;
  const uint64_t bytes = Le(e + 8, 4), at = Le(e + 12, 4);
  // Testing the offset first keeps size - at from wrapping. The minimum length lets the caller
  // copy a header out.
  if (at > size || bytes > size - at || bytes < sizeof(BITMAPINFOHEADER)) return false;
  *offset = static_cast<size_t>(at);
  *length = static_cast<size_t>(bytes);
  return true;
}

}  // namespace

bool DrawIconFile(HDC dc, int x, int y, const uint8_t *file, size_t size, int side) {
  size_t offset = 0, length = 0;
  if (!PickIconImage(file, size, &offset, &length)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  const uint8_t *block = file + offset;
  // The header's height counts the colour rows and the mask rows.
  BITMAPINFOHEADER h;
  // The block may start at any offset, so the header is copied out instead of read in place; the
  // copy can also be changed without touching the file.
  std::memcpy(&h, block, sizeof h);
  if (h.biHeight <= 0 || (h.biHeight & 1) != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  // A 32 x 32 image is stored with height 64; halving leaves the colour rows, which the layout
  // must describe.
  h.biHeight /= 2;
  h.biSizeImage = 0;
  DibLayout d;
  if (!CheckHeader(&h, length, &d)) return false;
  const size_t bitsAt = sizeof(BITMAPINFOHEADER) + d.tableBytes;
  // The mask has 1 bit per pixel and its own padding: width 32 takes 4 bytes a row, width 48 takes
  // 8.
  const size_t maskRow = ((static_cast<size_t>(d.width) + 31) / 32) * 4;
  const size_t maskBytes = maskRow * static_cast<size_t>(d.height);
  const bool alpha = d.bitCount == 32;
  // A 32-bit image carries its transparency in the fourth byte and may lack a mask. A 32 x 32
  // image of 4 bits with 16 colours needs 40 + 64 + 512 + 128 = 744 bytes.
  if (length - bitsAt < d.imageBytes || (!alpha && length - bitsAt - d.imageBytes < maskBytes)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  const uint8_t *bits = block + bitsAt;
  const uint8_t *mask = bits + d.imageBytes;
  std::lock_guard<std::mutex> guard(GdiLock());
  DrawContext *c = FindContext(dc);
  if (c == nullptr) return false;
  SurfaceRef picture = DecodeRows(d, TableOf(reinterpret_cast<const BITMAPINFO *>(block)), bits, d.height);
  if (!picture) return false;
  // Each destination row: runs of opaque pixels copied from the nearest source pixels.
  Surface line;
  // One row serves as the blit source and is refilled for each destination row. With side 0
  // nothing is drawn and the result is true.
  line.width = side;
  line.height = 1;
  line.pixels.assign(static_cast<size_t>(side), 0);
  std::vector<uint8_t> opaque(static_cast<size_t>(side));
  for (int dy = 0; dy < side; ++dy) {
    // The division rounds down, so sy stays below the height: 32 rows drawn at side 16 take row 10
    // for dy 5.
    const int sy = dy * d.height / side;                   // top-down row of the picture
    // The picture was turned top-down, but alpha and mask are read from the raw file and need the
    // file's row order.
    const int fileRow = d.bottomUp ? d.height - 1 - sy : sy;  // its row in the file
    for (int dx = 0; dx < side; ++dx) {
      const int sx = dx * d.width / side;
      line.pixels[static_cast<size_t>(dx)] = picture->Row(sy)[sx];
      // There is no blending: any alpha other than 0 counts as opaque. In the mask a 0 bit means
      // opaque.
      bool shown = alpha ? bits[d.rowBytes * static_cast<size_t>(fileRow) + 4 * static_cast<size_t>(sx) + 3] != 0
                         : ((mask[maskRow * static_cast<size_t>(fileRow) + static_cast<size_t>(sx >> 3)] >> (7 - (sx & 7))) & 1) == 0;
      opaque[static_cast<size_t>(dx)] = shown ? 1 : 0;
    }
    // Transparent pixels are skipped, so the destination shows through. Flags 0 1 1 0 1 give one
    // blit of 2 pixels at 1 and one of 1 pixel at 4.
    for (int dx = 0; dx < side;) {
      if (opaque[static_cast<size_t>(dx)] == 0) {
        ++dx;
        continue;
      }
      int end = dx;
      while (end < side && opaque[static_cast<size_t>(end)] != 0) ++end;
      RopBlit(*c, x + c->originX + dx, y + c->originY + dy, end - dx, 1, &line, dx, 0, end - dx, 1, SRCCOPY);
      dx = end;
    }
  }
  return true;
}

}  // namespace korvplat
