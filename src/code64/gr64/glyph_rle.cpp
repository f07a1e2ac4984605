// Glyph bitmaps in their run-length form: one pass over the rows, items of zeros followed by
// a run of one byte or a literal, written into the caller's buffer and never past it.
#include "glyph_rle.h"

#define RLE_RUN 0x80u
#define RLE_FIELD_ZEROS 15u
#define RLE_FIELD_LENGTH 7u

// The output cursor: every byte is checked against the capacity before it is written.
struct RleOut {
  BYTE *dst;
  DWORD used;
  DWORD capacity;
};

static bool Put(RleOut *out, BYTE b) {
  if (out->used >= out->capacity) return false;
  out->dst[out->used++] = b;
  return true;
}

// value in the extension form: 0xFF bytes of 255 each, then the rest (0 to 254).
static bool PutExtension(RleOut *out, DWORD value) {
  while (value >= 255) {
    if (!Put(out, 0xFF)) return false;
    value -= 255;
  }
  return Put(out, static_cast<BYTE>(value));
}

// Where a literal starting at `start` (its byte not zero, followed by at most one equal byte)
// ends: before the end, a zero byte, the first of four equal bytes, or three equal bytes
// followed by a zero.
static DWORD LiteralEnd(const BYTE *src, DWORD n, DWORD start) {
  DWORD p = start + 1;
  for (; p < n; ++p) {
    const bool threeBefore = p >= start + 3 && src[p - 1] == src[p - 2] && src[p - 2] == src[p - 3];
    if (src[p] == 0) return threeBefore ? p - 3 : p;
    if (threeBefore && src[p] == src[p - 1]) return p - 3;
  }
  return p;
}

static bool PutItem(RleOut *out, bool run, DWORD zeros, DWORD length, const BYTE *data) {
  BYTE control = run ? RLE_RUN : 0;
  control |= static_cast<BYTE>((zeros >= RLE_FIELD_ZEROS ? RLE_FIELD_ZEROS : zeros) << 3);
  control |= static_cast<BYTE>(length >= RLE_FIELD_LENGTH + 1 ? RLE_FIELD_LENGTH : length - 1);
  if (!Put(out, control)) return false;
  if (zeros >= RLE_FIELD_ZEROS && !PutExtension(out, zeros - RLE_FIELD_ZEROS)) return false;
  if (length >= RLE_FIELD_LENGTH + 1 && !PutExtension(out, length - (RLE_FIELD_LENGTH + 1))) return false;
  if (run) return Put(out, data[0]);
  if (out->capacity - out->used < length) return false;
  for (DWORD i = 0; i < length; ++i) out->dst[out->used++] = data[i];
  return true;
}

LONG GlyphDataCompress(const BYTE *src, DWORD n, BYTE *dst, DWORD capacity) {
  if ((src == nullptr && n != 0) || (dst == nullptr && capacity != 0)) return -1;
  RleOut out{dst, 0, capacity > 0x7FFFFFFFu ? 0x7FFFFFFFu : capacity};
  DWORD i = 0;
  bool fits = true;
  while (fits && i < n) {
    DWORD start = i;
    while (start < n && src[start] == 0) ++start;
    if (start == n) break;
    const DWORD zeros = start - i;
    DWORD same = 0;
    while (start + 1 + same < n && src[start + 1 + same] == src[start]) ++same;
    if (same >= 2) {
      fits = PutItem(&out, true, zeros, same, src + start);
      i = start + 1 + same;
    } else {
      const DWORD end = LiteralEnd(src, n, start);
      fits = PutItem(&out, false, zeros, end - start, src + start);
      i = end;
    }
  }
  return fits ? static_cast<LONG>(out.used) : -1;
}

LONG GlyphDataCompressOrZero(Pdev *pdev, const BYTE *src, BYTE *dst, DWORD capacity, DWORD rows, DWORD bytesPerRow) {
  (void)pdev;
  const ULONGLONG size = static_cast<ULONGLONG>(rows) * bytesPerRow;
  LONG result = 0;
  if (size <= 0x7FFFFFFFull) result = GlyphDataCompress(src, static_cast<DWORD>(size), dst, capacity);
  return result < 0 ? 0 : result;
}
