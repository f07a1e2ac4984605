// Page-stream reader: walks a printer data stream (blocks, page records), checks it
// strictly, and draws its pages into white 24-bit rasters written as PNG files.
// It is an independent reader: nothing here is shared with the driver that writes streams.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pagestream {

// Block types of the outer framing.
enum : uint8_t {
  kBlockPageHeaderEnd = 0xF0,
  kBlockPageTrailer = 0xF1,
  kBlockJobHeader = 0xF3,
  kBlockPageHeader = 0xF4,
  kBlockRecords = 0xF5,
  kBlockSettings = 0xF7,
};

// What a job-header text block holds.
enum HeaderKind : uint8_t { kHeaderJobStart = 0, kHeaderJobName = 1, kHeaderNotification = 2 };

struct BlockInfo {
  uint8_t type;
  uint8_t headerKind;     // F3 blocks only
  uint32_t page;          // page the block belongs to (0 before the first page)
  uint64_t offset;        // file offset of the 8-byte block header
  uint32_t length;        // payload bytes
  const uint8_t *payload;
};

// Bytes written outside any block (pass-through data), given by the caller.
struct RawRange {
  uint64_t offset;
  uint64_t length;
};

struct Error {
  uint32_t page;       // 0 outside a page
  uint32_t afterPage;  // outside a page: the page the fault follows (0 before the first)
  uint64_t offset;     // file offset of the block or record at fault
  char reason[192];
};

struct Rect {
  int32_t left, top, right, bottom;
};

// Typed views of the page records; pointers lead into the record's bytes.
struct RectRecord {
  uint8_t operation;
  bool hasSecond;
  Rect rect, second;
};
struct PathRecord {          // 0x11, 0x12, and the outline of a 0x51
  uint8_t flags;             // bits 0-2 operation, 0x08 closed, 0x10 several subpaths
  Rect bounds;
  uint32_t weight;
  const uint8_t *subpaths;   // {u32 count; i32 x, y; segments...} repeated
  uint32_t subpathBytes;
  uint32_t subpathCount, lineCount, bezierCount;
};
struct SpanRecord {
  uint8_t flags;
  Rect target;
  const uint8_t *entries;
  uint32_t count;
  bool wide;                 // 32-bit entries
};
struct ImageRecord {
  uint8_t formatHigh, formatLow, formatMid;  // bytes 1, 2, 3
  uint8_t code;              // 0 1-bit, 1 4-bit, 2 8-bit, 4 24-bit
  uint32_t bitsPerPixel;
  Rect dest;
  int32_t srcX, srcY, srcW, srcH;
  int32_t dstX, dstY, dstW, dstH;
  const uint8_t *palette;    // B, G, R entries, or null
  uint32_t paletteBytes;
  const uint8_t *rows;
  uint32_t rowBytes;
};
struct ColorRecord {
  uint8_t flags;
  uint8_t count;             // colours present
  uint8_t rgb[3][3];         // first, second, third; absent ones zero
  bool hasSecond, hasThird;
};
struct ByteRecord {          // 0x31, 0x32, 0x34, 0x35
  uint8_t value;
};
struct LineStyleRecord {
  uint8_t unit;
  uint16_t width;
  uint32_t pattern;
};
struct LineJoinRecord {
  uint8_t join;
  uint32_t miter;            // limit x 256
};
struct PatternRecord {
  uint8_t flags, size;
  uint16_t dataLength;
  const uint8_t *data;
};
struct FontRecord {          // 0x50, 0x56
  uint8_t charset, pitchFamily;
  uint16_t flags, weight;
  int16_t escapement, width, height;
  int16_t leading;
  uint16_t defaultChar;
  const uint8_t *face;       // 8-bit face name bytes (not terminated)
  uint32_t faceBytes;
};
struct CharRecord {          // 0x51
  uint8_t flags;
  Rect rect;
  int32_t x, y;
  uint16_t code;
  PathRecord outline;        // flags 1 only (operation 0, bounds unused)
};
struct GlyphStringRecord {   // 0x52
  uint8_t flags;
  Rect background;
  int32_t x, y;
  uint16_t count, advanceCount;
  const uint8_t *advances, *codes;
};
struct GlyphRecord {         // 0x53, 0x54, 0x57
  uint8_t flags;
  Rect box;                  // 0x53, 0x57
  int32_t cellX, cellY, bitmapX, bitmapY;
  uint32_t width, height, dataLength, dataOffset;
  uint16_t code;
  uint8_t compression;
  const uint8_t *data;
};
struct GlyphPositionsRecord { // 0x55
  uint8_t flags;
  Rect background;
  int32_t x, y;
  uint16_t count;
  const uint8_t *entries;    // {i16 dx; i16 dy; u16 code}
};
struct PageBeginRecord {
  int32_t width, height;
  uint16_t xres, yres;
};

struct Record {
  uint8_t opcode;
  uint32_t page;
  uint64_t offset;           // file offset of the record's first byte
  uint32_t length;
  const uint8_t *bytes;
  union {
    RectRecord rect;
    PathRecord path;
    SpanRecord spans;
    ImageRecord image;
    ColorRecord color;
    ByteRecord byte;
    LineStyleRecord lineStyle;
    LineJoinRecord lineJoin;
    PatternRecord pattern;
    FontRecord font;
    CharRecord character;
    GlyphStringRecord glyphString;
    GlyphRecord glyph;
    GlyphPositionsRecord positions;
    PageBeginRecord pageBegin;
  } u;
};

// Receives what the decoder finds, in stream order. A page's records arrive when the
// page is complete and checked as a whole; pageDone follows its last record.
struct Sink {
  void *user;
  void (*block)(void *user, const BlockInfo &block);
  bool (*record)(void *user, const Record &record);   // false stops with an error
  bool (*pageDone)(void *user, uint32_t page);        // false stops with an error
};

struct DecodeStats {
  uint32_t blocks, pages, records;
};

// Reads size bytes of stream. raw lists the pass-through ranges to skip (any order).
// True when the whole stream is sound; false with error filled at the first fault.
bool Decode(const uint8_t *data, size_t size, const RawRange *raw, size_t rawCount, const Sink *sink,
            DecodeStats *stats, Error *error);

// Expands glyph run-length data into size bytes of dst (zero-filled past the items).
// dst may be null to check only. -1 (reason filled) on an item cut short or output
// past size; otherwise the bytes the items themselves produced.
long ExpandGlyphRuns(const uint8_t *src, size_t n, uint8_t *dst, size_t size, char *reason, size_t reasonSize);

// One line naming the record's fields, e.g. "rect op=1 (10,10)-(20,20)".
void FormatRecord(const Record &record, char *text, size_t size);
const char *BlockName(uint8_t type);

// A page drawn: width x height pixels of R, G, B bytes, rows top-down.
struct Raster {
  int32_t width, height;
  uint8_t *pixels;
};

// Called for each drawn page; false stops the walk with an error.
using PageFn = bool (*)(void *user, uint32_t page, const Raster &raster);

// Decodes and draws every page that opens with a page-begin record (scale 1, 2, 4 or 8
// averages scale x scale pixels; the edge remainder is dropped). onlyPage 0 draws all.
bool Render(const uint8_t *data, size_t size, const RawRange *raw, size_t rawCount, int scale,
            uint32_t onlyPage, PageFn fn, void *user, Error *error);

// Writes an RGB raster as a PNG file; false with reason on failure.
bool WritePng(const char *path, const Raster &raster, char *reason, size_t reasonSize);

}  // namespace pagestream
