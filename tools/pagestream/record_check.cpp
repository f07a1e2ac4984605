// One page record: its length, its typed view and the checks that need nothing but
// the record itself (sizes, reserved bytes, field ranges).
#include <cstdio>
#include <cstring>

#include "record_check.h"

namespace pagestream {

// Turns the bytes of one page record into a typed view and rejects whatever breaks the record's
// own layout. RecordLength runs first: it finds the length and proves that at least the opcode's
// minimum is present, and the fixed-offset reads in CheckRecord rely on that. CheckRecord fills
// the view and checks it, handing paths, images, fonts and glyphs to helpers of their own.
// Pointers in the view lead into the caller's bytes, so they live only as long as those do. The
// first fault ends the check with a text in why and may leave the view half filled.
static uint16_t U16(const uint8_t *p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
static uint32_t U32(const uint8_t *p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
static int32_t I32(const uint8_t *p) { return static_cast<int32_t>(U32(p)); }
static int16_t I16(const uint8_t *p) { return static_cast<int16_t>(U16(p)); }

static Rect ReadRect(const uint8_t *p) { return Rect{I32(p), I32(p + 4), I32(p + 8), I32(p + 12)}; }

static bool AllZero(const uint8_t *p, size_t from, size_t to) {
  for (size_t i = from; i < to; ++i)
    if (p[i] != 0) return false;
  return true;
}

// Returns false so that a check can fail and report in one return statement. Both numbers travel
// as long long, so a format may use only ll conversions such as %lld or %02llx; numbers the format
// does not ask for are ignored.
static bool Fail(char *why, size_t n, const char *format, long long a = 0, long long b = 0) {
  std::snprintf(why, n, format, a, b);
  return false;
}

// Smallest length of each opcode; 0 marks an unknown opcode.
static uint32_t MinimumLength(uint8_t op) {
  // The values cover each opcode's fixed fields, which the checks read without further tests.
  // Raising a fixed offset in CheckRecord means raising the minimum here as well. Fields past the
  // minimum, such as the second rectangle of 0x10, need a length test of their own.
  switch (op) {
    case 0x10: return 24;
    case 0x11: case 0x12: return 28;
    case 0x13: return 24;
    case 0x20: return 56;
    case 0x30: case 0x33: case 0x36: case 0x40: return 8;
    case 0x31: case 0x32: case 0x34: case 0x35: case 0x37: case 0x61: return 4;
    case 0x50: return 28;
    case 0x51: case 0x52: case 0x55: case 0x56: return 36;
    case 0x53: case 0x57: return 64;
    case 0x54: return 28;
    case 0x60: return 16;
    default: return 0;
  }
}

bool RecordLength(const uint8_t *p, size_t avail, uint32_t *length, char *why, size_t whyN) {
  uint8_t op = p[0];
  uint32_t minimum = MinimumLength(op);
  if (minimum == 0) return Fail(why, whyN, "unknown record opcode 0x%02llx", op);
  uint64_t len = 0;
  // Where the length comes from depends on the opcode: byte 1 for 0x30, a constant for the short
  // records, the data size for 0x40, 16 bits at byte 14 for fonts, and 32 bits at byte 4 for the
  // rest.
  switch (op) {
    case 0x30: len = p[1]; break;
    case 0x31: case 0x32: case 0x34: case 0x35: case 0x37: case 0x61: len = 4; break;
    case 0x33: case 0x36: len = 8; break;
    case 0x60: len = 16; break;
    case 0x40:
      if (avail < 6) return Fail(why, whyN, "record 0x40 cut short: %lld bytes left", static_cast<long long>(avail));
      // Six header bytes plus the data, rounded up to 4: no data gives 9 & ~3 = 8, and 32 data
      // bytes give 41 & ~3 = 40.
      len = (U16(p + 4) + 9u) & ~3u;
      break;
    case 0x50: case 0x56:
      // The length field ends at byte 16, the furthest that is read here for any opcode, so the
      // head of up to 16 bytes that FinishPage passes is enough.
      if (avail < 16) return Fail(why, whyN, "font record cut short: %lld bytes left", static_cast<long long>(avail));
      len = U16(p + 14);
      break;
    default:
      if (avail < 8) return Fail(why, whyN, "record 0x%02llx cut short: %lld bytes left", op, static_cast<long long>(avail));
      len = U32(p + 4);
      break;
  }
  // These three tests apply to computed and constant lengths alike. avail is what the page has
  // left, which may exceed the bytes reachable at p, so nothing beyond the head may be read here.
  if (len % 4 != 0) return Fail(why, whyN, "record length %lld is not a multiple of 4", static_cast<long long>(len));
  if (len < minimum) return Fail(why, whyN, "record length %lld below the opcode's %lld", static_cast<long long>(len), minimum);
  if (len > avail)
    return Fail(why, whyN, "record length %lld runs past the page's %lld remaining bytes", static_cast<long long>(len),
                static_cast<long long>(avail));
  *length = static_cast<uint32_t>(len);
  return true;
}

static bool InBounds(int32_t x, int32_t y, const Rect &b) {
  // Path coordinates carry four fraction bits while the bounds are whole units, so the fraction is
  // dropped first: x = 175 is compared as 10. Right and bottom edges count as inside.
  int32_t px = x >> 4, py = y >> 4;
  return px >= b.left && px <= b.right && py >= b.top && py <= b.bottom;
}

// Subpaths {u32 count; i32 x, y; segments} filling exactly n bytes.
static bool ParseSubpaths(const uint8_t *p, size_t n, bool allowBezier, const Rect *bounds, PathRecord *path,
                          char *why, size_t whyN) {
  size_t pos = 0;
  path->subpaths = p;
  path->subpathBytes = static_cast<uint32_t>(n);
  path->subpathCount = path->lineCount = path->bezierCount = 0;
  if (n == 0) return Fail(why, whyN, "path without a subpath");
  while (pos < n) {
    if (n - pos < 12) return Fail(why, whyN, "subpath header cut short at path byte %lld", static_cast<long long>(pos));
    uint32_t count = U32(p + pos);
    if (bounds != nullptr && !InBounds(I32(p + pos + 4), I32(p + pos + 8), *bounds))
      return Fail(why, whyN, "start point of subpath %lld outside the bounds", path->subpathCount + 1);
    pos += 12;
    // The shortest segment has 12 bytes, so a count beyond this quotient cannot fit; with 30 bytes
    // left, 3 segments are refused at once. Longer Bezier segments can still overrun, which the
    // tests inside the loop catch.
    if (count > (n - pos) / 12) return Fail(why, whyN, "subpath of %lld segments runs past the record", count);
    for (uint32_t i = 0; i < count; ++i) {
      if (n - pos < 4) return Fail(why, whyN, "segment cut short at path byte %lld", static_cast<long long>(pos));
      uint32_t kind = U32(p + pos);
      // A segment is a 4-byte kind followed by points of 8 bytes each: one point for a line makes
      // 12, three for a Bezier make 28, and a size of 0 marks an unknown kind.
      size_t size = kind == 0 ? 12 : kind == 1 ? 28 : 0;
      if (size == 0) return Fail(why, whyN, "segment kind %lld at path byte %lld", kind, static_cast<long long>(pos));
      if (kind == 1 && !allowBezier) return Fail(why, whyN, "Bezier segment in a line-only path at path byte %lld", static_cast<long long>(pos));
      if (n - pos < size) return Fail(why, whyN, "segment cut short at path byte %lld", static_cast<long long>(pos));
      // The last 8 bytes are the segment's end point. A Bezier's two earlier points are not held
      // against the bounds, since control points may lie outside a box that encloses the curve.
      const uint8_t *end = p + pos + size - 8;
      if (bounds != nullptr && !InBounds(I32(end), I32(end + 4), *bounds))
        return Fail(why, whyN, "point at path byte %lld outside the bounds", static_cast<long long>(pos));
      if (kind == 0) ++path->lineCount; else ++path->bezierCount;
      pos += size;
    }
    ++path->subpathCount;
  }
  return true;
}

static uint64_t PathWeight(const PathRecord &path) {
  // Three per line, seven per Bezier, three per subpath, and one more when there are several
  // subpaths. One subpath of four lines weighs 12 + 3 = 15; two such subpaths weigh 24 + 6 + 1 =
  // 31. The sum is 64-bit so that it cannot wrap before it is compared with the 32-bit field.
  uint64_t w = 3ull * path.lineCount + 7ull * path.bezierCount + 3ull * path.subpathCount;
  return path.subpathCount > 1 ? w + 1 : w;
}

static bool CheckPath(const uint8_t *p, uint32_t len, Record *r, char *why, size_t whyN) {
  PathRecord &path = r->u.path;
  path.flags = p[2];
  path.bounds = ReadRect(p + 8);
  path.weight = U32(p + 24);
  if (p[1] != 0 || p[3] != 0) return Fail(why, whyN, "path reserved bytes not zero");
  if ((path.flags & 7) > 5 || (path.flags & 0xE0) != 0) return Fail(why, whyN, "path flags 0x%02llx", path.flags);
  if (!ParseSubpaths(p + 28, len - 28, p[0] == 0x11, &path.bounds, &path, why, whyN)) return false;
  if (((path.flags & 0x10) != 0) != (path.subpathCount > 1))
    return Fail(why, whyN, "flag 0x10 does not match %lld subpaths", path.subpathCount);
  if (PathWeight(path) != path.weight)
    return Fail(why, whyN, "path weight %lld, the points give %lld", path.weight, static_cast<long long>(PathWeight(path)));
  return true;
}

static bool CheckImage(const uint8_t *p, uint32_t len, Record *r, char *why, size_t whyN) {
  ImageRecord &im = r->u.image;
  im.formatHigh = p[1];
  im.formatLow = p[2];
  im.formatMid = p[3];
  // The low four bits index both tables below: 0, 1, 2 and 4 mean 1, 4, 8 and 24 bits per pixel,
  // and 3 has no depth.
  im.code = p[2] & 0x0F;
  im.dest = ReadRect(p + 8);
  im.srcX = I32(p + 24); im.srcY = I32(p + 28); im.srcW = I32(p + 32); im.srcH = I32(p + 36);
  im.dstX = I32(p + 40); im.dstY = I32(p + 44); im.dstW = I32(p + 48); im.dstH = I32(p + 52);
  if (im.formatHigh != 0 && im.formatHigh != 2) return Fail(why, whyN, "image format byte 1 is 0x%02llx", im.formatHigh);
  if ((im.formatMid & ~0x0C) != 0) return Fail(why, whyN, "image format byte 3 is 0x%02llx", im.formatMid);
  if ((im.formatLow & 0x40) != 0 || ((im.formatLow & 0x10) != 0 && im.formatLow != 0x32))
    return Fail(why, whyN, "image format byte 2 is 0x%02llx", im.formatLow);
  static const uint32_t kBits[5] = {1, 4, 8, 0, 24};
  // Palette sizes are three bytes per entry for 2, 16 and 256 entries.
  static const uint32_t kPalette[5] = {6, 48, 768, 0, 0};
  if (im.code > 4 || kBits[im.code] == 0) return Fail(why, whyN, "image format code %lld", im.code);
  im.bitsPerPixel = kBits[im.code];
  im.paletteBytes = (im.formatLow & 0x20) != 0 ? 0 : kPalette[im.code];
  if (im.srcW < 1 || im.srcH < 0) return Fail(why, whyN, "image source size %lld x %lld", im.srcW, im.srcH);
  // Rows are padded to 32 bits: 10 pixels at 24 bits are 240 bits, (240 + 31) / 32 = 8 words, 32
  // bytes.
  uint64_t rowBytes = (static_cast<uint64_t>(im.srcW) * im.bitsPerPixel + 31) / 32 * 4;
  // The whole record is rounded up to 4 because a 6-byte palette breaks the alignment: two 4-byte
  // rows at 1 bit per pixel give 56 + 6 + 8 = 70, so 72. Matching this against len is what proves
  // that the palette and rows lie inside the record.
  uint64_t want = (56 + im.paletteBytes + static_cast<uint64_t>(im.srcH) * rowBytes + 3) & ~3ull;
  if (want != len) return Fail(why, whyN, "image length %lld, its rows and palette give %lld", len, static_cast<long long>(want));
  im.rowBytes = static_cast<uint32_t>(rowBytes);
  int64_t right = static_cast<int64_t>(im.dstX) + im.dstW, bottom = static_cast<int64_t>(im.dstY) + im.dstH;
  if (im.dest.left != im.dstX || im.dest.top != im.dstY || im.dest.right != right || im.dest.bottom != bottom)
    return Fail(why, whyN, "image rectangle is not the destination (x, y, x + w, y + h)");
  im.palette = im.paletteBytes != 0 ? p + 56 : nullptr;
  im.rows = p + 56 + im.paletteBytes;
  size_t used = 56 + im.paletteBytes + static_cast<size_t>(im.srcH) * rowBytes;
  if (!AllZero(p, used, len)) return Fail(why, whyN, "image padding not zero");
  return true;
}

static bool CheckFont(const uint8_t *p, uint32_t len, Record *r, char *why, size_t whyN) {
  FontRecord &f = r->u.font;
  // Opcode 0x56 has its charset and pitch bytes one place earlier than 0x50 and eight more
  // reserved bytes before the face name.
  bool download = p[0] == 0x56;
  f.charset = download ? p[1] : p[2];
  f.pitchFamily = download ? p[2] : p[3];
  f.flags = U16(p + 4);
  f.weight = U16(p + 6);
  f.escapement = I16(p + 8);
  f.width = I16(p + 10);
  f.height = I16(p + 12);
  f.leading = I16(p + 20);
  f.defaultChar = U16(p + 22);
  uint32_t faceAt = download ? 32 : 24;
  if ((download ? p[3] : p[1]) != 0 || U32(p + 16) != 0 || (download && !AllZero(p, 24, 32)))
    return Fail(why, whyN, "font reserved bytes not zero");
  if (len < faceAt) return Fail(why, whyN, "font record of %lld bytes has no face name", len);
  f.face = p + faceAt;
  const void *nul = std::memchr(f.face, 0, len - faceAt);
  // Without a zero byte the name is taken to fill the record. The length test below then wants 4
  // bytes more than len, so an unterminated name is refused.
  f.faceBytes = nul != nullptr ? static_cast<uint32_t>(static_cast<const uint8_t *>(nul) - f.face) : len - faceAt;
  uint32_t units = (f.faceBytes + 1) / 2;
  // Header, name in 2-byte units and one terminating unit, rounded up to 4. A 5-byte name has 3
  // units: for 0x50, 6 + 28 = 34 rounds down to 32, which is 24 + 6 + 2. Seven bytes give 4 units
  // and 36.
  uint32_t want = (2 * units + (download ? 36 : 28)) & ~3u;
  if (want != len) return Fail(why, whyN, "font record length %lld, a face name of %lld units gives a different one", len, units);
  if (!AllZero(p, faceAt + f.faceBytes, len)) return Fail(why, whyN, "bytes after the face name not zero");
  const uint16_t known = 0x01 | 0x02 | 0x08 | 0x10 | 0x20 | 0x80 | 0x200 | 0x2000;
  // Exactly one of 0x08 and 0x2000 must be set, and 0x200 only together with 0x2000. A download
  // font may have neither 0x08 nor 0x200, so it always carries 0x2000.
  bool chars = (f.flags & 0x08) != 0, other = (f.flags & 0x2000) != 0;
  if ((f.flags & ~known) != 0 || chars == other || ((f.flags & 0x200) != 0 && !other) ||
      (download && (f.flags & (0x08 | 0x200)) != 0))
    return Fail(why, whyN, "font flags 0x%04llx", f.flags);
  if (f.escapement < 0 || f.escapement >= 360) return Fail(why, whyN, "font escapement %lld", f.escapement);
  return true;
}

static bool CheckGlyphData(const GlyphRecord &g, char *why, size_t whyN) {
  // One bit per pixel with rows padded to whole bytes: a glyph 10 wide and 12 high needs 12 * 2 =
  // 24 bytes.
  uint64_t raw = static_cast<uint64_t>(g.height) * ((static_cast<uint64_t>(g.width) + 7) / 8);
  if (g.compression == 0) {
    if (g.dataLength != raw) return Fail(why, whyN, "raw glyph data of %lld bytes, the glyph needs %lld", g.dataLength, static_cast<long long>(raw));
    return true;
  }
  if (g.dataLength > ((raw + 3) & ~3ull))
    return Fail(why, whyN, "run-length glyph data of %lld bytes is longer than the raw %lld", g.dataLength, static_cast<long long>(raw));
  char reason[128];
  // No output buffer is passed, as only the verdict matters here: a negative result means bad
  // runs, and its reason is handed on.
  if (ExpandGlyphRuns(g.data, g.dataLength, nullptr, raw, reason, sizeof reason) < 0) {
    std::snprintf(why, whyN, "%s", reason);
    return false;
  }
  return true;
}

static bool CheckGlyphFlags(uint8_t flags, bool allowReference) {
  // Exactly one of 0x04 and 0x08 must remain. Where a reference is allowed 0x40 is masked off
  // first, so 0x44 passes for record 0x53 but not for 0x57.
  uint8_t base = allowReference ? static_cast<uint8_t>(flags & ~0x40) : flags;
  return base == 0x04 || base == 0x08;
}

static bool CheckGlyphBitmap(const uint8_t *p, uint32_t len, Record *r, char *why, size_t whyN) {
  GlyphRecord &g = r->u.glyph;
  g.flags = p[2];
  g.box = ReadRect(p + 8);
  g.cellX = I32(p + 24); g.cellY = I32(p + 28);
  g.dataOffset = U32(p + 32);
  g.bitmapX = I32(p + 36); g.bitmapY = I32(p + 40);
  g.width = U32(p + 44); g.height = U32(p + 48);
  g.dataLength = U32(p + 52);
  g.code = U16(p + 60);
  g.compression = p[62];
  g.data = p + 64;
  if (p[1] != 0 || p[3] != 0 || U32(p + 56) != 0 || p[63] != 0) return Fail(why, whyN, "glyph reserved bytes not zero");
  if (!CheckGlyphFlags(g.flags, p[0] == 0x53)) return Fail(why, whyN, "glyph flags 0x%02llx", g.flags);
  if (g.compression != 0 && g.compression != 2) return Fail(why, whyN, "glyph compression %lld", g.compression);
  if (g.box.left != g.bitmapX || g.box.top != g.bitmapY || g.box.right != static_cast<int64_t>(g.bitmapX) + g.width ||
      g.box.bottom != static_cast<int64_t>(g.bitmapY) + g.height)
    return Fail(why, whyN, "glyph box is not (x, y, x + w, y + h) of the bitmap");
  // A reference names a glyph by code and carries no bits; whether the glyph was sent earlier on
  // the page is checked in FinishPage.
  if ((g.flags & 0x40) != 0) {
    if (g.dataOffset != 0 || g.dataLength != 0 || len != 64) return Fail(why, whyN, "glyph reference carries data");
    return true;
  }
  if ((static_cast<uint64_t>(g.dataLength) + 3) / 4 * 4 + 64 != len)
    return Fail(why, whyN, "glyph record length %lld, its data of %lld bytes gives another", len, g.dataLength);
  // The offset counts from the start of the record, so it is 64, right after the fixed fields, or
  // 0 when there is no data.
  if (g.dataOffset != (g.dataLength != 0 ? 64u : 0u)) return Fail(why, whyN, "glyph data offset %lld", g.dataOffset);
  if (!AllZero(p, 64 + g.dataLength, len)) return Fail(why, whyN, "glyph padding not zero");
  return CheckGlyphData(g, why, whyN);
}

static bool CheckGlyphDefinition(const uint8_t *p, uint32_t len, Record *r, char *why, size_t whyN) {
  GlyphRecord &g = r->u.glyph;
  std::memset(&g, 0, sizeof g);
  g.flags = p[2];
  g.dataLength = U32(p + 8);
  g.width = U32(p + 12);
  g.height = U32(p + 16);
  g.code = U16(p + 24);
  g.compression = p[26];
  g.data = p + 28;
  if (p[1] != 0 || p[3] != 0 || U32(p + 20) != 0 || p[27] != 0) return Fail(why, whyN, "glyph reserved bytes not zero");
  if (!CheckGlyphFlags(g.flags, false)) return Fail(why, whyN, "glyph flags 0x%02llx", g.flags);
  if (g.compression != 0 && g.compression != 2) return Fail(why, whyN, "glyph compression %lld", g.compression);
  if (g.dataLength == 0) return Fail(why, whyN, "glyph definition without data");
  if ((static_cast<uint64_t>(g.dataLength) + 3) / 4 * 4 + 28 != len)
    return Fail(why, whyN, "glyph record length %lld, its data of %lld bytes gives another", len, g.dataLength);
  if (!AllZero(p, 28 + static_cast<size_t>(g.dataLength), len)) return Fail(why, whyN, "glyph padding not zero");
  return CheckGlyphData(g, why, whyN);
}

bool CheckRecord(const uint8_t *p, uint32_t len, Record *r, char *why, size_t whyN) {
  uint8_t op = p[0];
  r->opcode = op;
  r->length = len;
  r->bytes = p;
  std::memset(&r->u, 0, sizeof r->u);
  switch (op) {
    case 0x10: {
      RectRecord &rc = r->u.rect;
      rc.operation = p[2];
      rc.rect = ReadRect(p + 8);
      rc.hasSecond = len == 40;
      if (rc.hasSecond) rc.second = ReadRect(p + 24);
      if (p[1] != 0 || p[3] != 0) return Fail(why, whyN, "rectangle reserved bytes not zero");
      uint32_t want = rc.operation == 5 || rc.operation == 6 ? 24 : 40;
      if (len != want) return Fail(why, whyN, "rectangle of operation %lld is %lld bytes", rc.operation, len);
      return true;
    }
    case 0x11: case 0x12: return CheckPath(p, len, r, why, whyN);
    case 0x13: {
      SpanRecord &s = r->u.spans;
      s.flags = p[2];
      s.wide = (s.flags & 0x10) != 0;
      s.target = ReadRect(p + 8);
      s.entries = p + 24;
      uint32_t base = s.flags & ~0x10u;
      if (p[1] != 0 || p[3] != 0) return Fail(why, whyN, "span reserved bytes not zero");
      if (base != 0x02 && base != 0x04 && base != 0x0A && base != 0x0C) return Fail(why, whyN, "span flags 0x%02llx", s.flags);
      uint32_t size = s.wide ? 12 : 6;
      // An entry has 6 or 12 bytes and the padding at most 3, so the division gives the true
      // count. Three short entries: 18 + 27 = 45 rounds down to 44, and (44 - 24) / 6 = 3.
      s.count = (len - 24) / size;
      if (s.count < 1 || s.count > 2000 || ((s.count * size + 27) & ~3u) != len)
        return Fail(why, whyN, "span record length %lld fits no count of 1 to 2000 entries", len);
      if (!AllZero(p, 24 + s.count * size, len)) return Fail(why, whyN, "span padding not zero");
      return true;
    }
    case 0x20: return CheckImage(p, len, r, why, whyN);
    case 0x30: {
      ColorRecord &c = r->u.color;
      c.flags = p[2];
      c.hasSecond = (c.flags & 0x08) != 0;
      c.hasThird = (c.flags & 0x10) != 0;
      c.count = static_cast<uint8_t>(1 + c.hasSecond + c.hasThird);
      if ((c.flags & 0x01) == 0 || (c.flags & ~(0x01 | 0x08 | 0x10 | 0x40 | 0x80)) != 0)
        return Fail(why, whyN, "colour flags 0x%02llx", c.flags);
      if (p[3] != 0) return Fail(why, whyN, "colour reserved byte not zero");
      // The length allows 4 bytes per colour although each uses 3, so the slack collects at the
      // end: two colours make 12 bytes, with the colours in bytes 4 to 9 and zeros in 10 and 11.
      if (len != 4 + 4u * c.count) return Fail(why, whyN, "colour record of %lld colours is %lld bytes", c.count, len);
      const uint8_t *q = p + 4;
      for (int slot = 0; slot < 3; ++slot) {
        // Colours are packed without gaps but keep their slot: a third colour without a second is
        // read from byte 7 into slot 2.
        bool present = slot == 0 || (slot == 1 ? c.hasSecond : c.hasThird);
        if (!present) continue;
        std::memcpy(c.rgb[slot], q, 3);
        q += 3;
      }
      if (!AllZero(p, 4 + 3u * c.count, len)) return Fail(why, whyN, "colour padding not zero");
      return true;
    }
    case 0x31: case 0x32: case 0x34: case 0x35: case 0x37: case 0x61: case 0x60: {
      if (p[2] != 0 || p[3] != 0 || ((op == 0x37 || op == 0x60 || op == 0x61) && p[1] != 0))
        return Fail(why, whyN, "record 0x%02llx reserved bytes not zero", op);
      r->u.byte.value = p[1];
      if (op == 0x31 && p[1] == 0xF0) return Fail(why, whyN, "ROP 0xF0 (sent as 0xCC)");
      if (op == 0x32 && p[1] != 1 && p[1] != 2) return Fail(why, whyN, "mix mode %lld", p[1]);
      if (op == 0x35 && p[1] > 2) return Fail(why, whyN, "line cap %lld", p[1]);
      if (op == 0x60) {
        PageBeginRecord &b = r->u.pageBegin;
        b.width = I32(p + 4);
        b.height = I32(p + 8);
        b.xres = U16(p + 12);
        b.yres = U16(p + 14);
      }
      return true;
    }
    case 0x33: {
      LineStyleRecord &ls = r->u.lineStyle;
      ls.unit = p[1];
      ls.width = U16(p + 2);
      ls.pattern = U32(p + 4);
      if (ls.unit == 0) return Fail(why, whyN, "dash unit 0");
      if (ls.width == 0) return Fail(why, whyN, "line width 0");
      return true;
    }
    case 0x36: {
      LineJoinRecord &j = r->u.lineJoin;
      j.join = p[1];
      j.miter = U32(p + 4);
      if (p[2] != 0 || p[3] != 0) return Fail(why, whyN, "line join reserved bytes not zero");
      if (j.join > 2) return Fail(why, whyN, "line join %lld", j.join);
      if (j.miter < 256 || j.miter > 32767u * 256) return Fail(why, whyN, "miter limit %lld / 256", j.miter);
      return true;
    }
    case 0x40: {
      PatternRecord &pt = r->u.pattern;
      pt.flags = p[1];
      pt.size = p[2];
      pt.dataLength = U16(p + 4);
      pt.data = p + 6;
      if (p[3] != 1) return Fail(why, whyN, "pattern byte 3 is %lld, not 1", p[3]);
      if ((pt.flags & ~(0x01 | 0x40 | 0x80)) != 0) return Fail(why, whyN, "pattern flags 0x%02llx", pt.flags);
      if (pt.size != 0 && pt.size != 16 && pt.size != 32 && pt.size != 64) return Fail(why, whyN, "pattern size %lld", pt.size);
      if (pt.dataLength == 0) {
        if ((pt.flags & 0x81) != 0) return Fail(why, whyN, "solid brush with pattern flags 0x%02llx", pt.flags);
      } else {
        // Flag 0x01 means three bytes per pixel, otherwise one bit: size 16 gives 768 or 32 bytes.
        uint32_t want = (pt.flags & 0x01) != 0 ? pt.size * pt.size * 3u : pt.size * pt.size / 8u;
        if ((pt.flags & 0x80) == 0 || pt.size == 0 || pt.dataLength != want)
          return Fail(why, whyN, "pattern of size %lld with %lld data bytes", pt.size, pt.dataLength);
      }
      if (!AllZero(p, 6 + static_cast<size_t>(pt.dataLength), len)) return Fail(why, whyN, "pattern padding not zero");
      return true;
    }
    case 0x50: case 0x56: return CheckFont(p, len, r, why, whyN);
    case 0x51: {
      CharRecord &c = r->u.character;
      c.flags = p[2];
      c.rect = ReadRect(p + 8);
      c.x = I32(p + 24);
      c.y = I32(p + 28);
      c.code = U16(p + 32);
      if (p[1] != 0 || p[3] != 0 || p[34] != 0 || p[35] != 0) return Fail(why, whyN, "character reserved bytes not zero");
      if (c.flags == 0) {
        if (len != 36) return Fail(why, whyN, "character record of %lld bytes", len);
        return true;
      }
      if (c.flags != 1) return Fail(why, whyN, "character flags 0x%02llx", c.flags);
      if (len < 40) return Fail(why, whyN, "character outline without data");
      c.outline.weight = U32(p + 36);
      if (!ParseSubpaths(p + 40, len - 40, true, nullptr, &c.outline, why, whyN)) return false;
      if (PathWeight(c.outline) != c.outline.weight)
        return Fail(why, whyN, "outline weight %lld, the points give %lld", c.outline.weight, static_cast<long long>(PathWeight(c.outline)));
      return true;
    }
    case 0x52: {
      GlyphStringRecord &g = r->u.glyphString;
      g.flags = p[2];
      g.background = ReadRect(p + 8);
      g.x = I32(p + 24);
      g.y = I32(p + 28);
      g.count = U16(p + 32);
      g.advanceCount = (g.flags & 0x80) != 0 ? g.count : 1;
      g.advances = p + 36;
      // The codes start where the advances end. Neither pointer may be followed before the length
      // test below has passed.
      g.codes = p + 36 + 2u * g.advanceCount;
      if (p[1] != 0 || p[3] != 0 || U16(p + 34) != 0) return Fail(why, whyN, "glyph string reserved bytes not zero");
      if (g.flags != 0 && g.flags != 0x80) return Fail(why, whyN, "glyph string flags 0x%02llx", g.flags);
      // Five characters with 0x80 take 10 + 10 bytes and make a record of 56; four without it take
      // 2 + 8 = 10, padded to 12, and make 48.
      uint32_t body = 2u * g.advanceCount + 2u * g.count;
      if (((body + 3) & ~3u) + 36 != len)
        return Fail(why, whyN, "glyph string length %lld for %lld characters", len, g.count);
      if (!AllZero(p, 36 + body, len)) return Fail(why, whyN, "glyph string padding not zero");
      return true;
    }
    case 0x53: case 0x57: return CheckGlyphBitmap(p, len, r, why, whyN);
    case 0x54: return CheckGlyphDefinition(p, len, r, why, whyN);
    case 0x55: {
      GlyphPositionsRecord &g = r->u.positions;
      g.flags = p[2];
      g.background = ReadRect(p + 8);
      g.x = I32(p + 24);
      g.y = I32(p + 28);
      g.count = U16(p + 32);
      g.entries = p + 36;
      if (p[1] != 0 || p[3] != 0 || p[34] != 0 || p[35] != 0) return Fail(why, whyN, "glyph positions reserved bytes not zero");
      if (!CheckGlyphFlags(g.flags, false)) return Fail(why, whyN, "glyph flags 0x%02llx", g.flags);
      if (36 + ((6u * g.count + 3) & ~3u) != len) return Fail(why, whyN, "glyph positions length %lld for %lld glyphs", len, g.count);
      if (!AllZero(p, 36 + 6u * g.count, len)) return Fail(why, whyN, "glyph positions padding not zero");
      return true;
    }
    default: return Fail(why, whyN, "unknown record opcode 0x%02llx", op);
  }
}

}  // namespace pagestream
