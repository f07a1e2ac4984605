// A small byte writer for the page-stream tests: blocks, records and whole jobs built
// from their documented layouts, independently of the reader under test.
#pragma once

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// Calls append to b and return *this, so a record is one chain and a field's offset is the sum of
// the sizes before it. Use a fresh W for each record: pad4 and len32 count from the start of b.
struct W {
  Bytes b;
  W &u8(uint32_t v) { b.push_back(static_cast<uint8_t>(v)); return *this; }
  W &u16(uint32_t v) { u8(v); return u8(v >> 8); }
  W &u32(uint32_t v) { u16(v); return u16(v >> 16); }
  W &i32(int32_t v) { return u32(static_cast<uint32_t>(v)); }
  W &rect(int32_t l, int32_t t, int32_t r, int32_t bt) { return i32(l).i32(t).i32(r).i32(bt); }
  W &zeros(size_t n) { b.insert(b.end(), n, 0); return *this; }
  W &bytes(const Bytes &v) { b.insert(b.end(), v.begin(), v.end()); return *this; }
  W &text(const std::string &s) { b.insert(b.end(), s.begin(), s.end()); return *this; }
  W &pad4() { while (b.size() % 4) b.push_back(0); return *this; }
  // Writes the total length as u32 at +4 (records whose length field is there).
  W &len32() { uint32_t n = static_cast<uint32_t>(b.size()); std::memcpy(&b[4], &n, 4); return *this; }
};

// The size field counts the payload alone, not the 8 header bytes: a payload of 12 makes a block
// of 20 bytes.
inline Bytes Block(uint8_t type, const Bytes &payload) {
  W w;
  w.u8(type).zeros(3).u32(static_cast<uint32_t>(payload.size())).bytes(payload);
  return w.b;
}

inline Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes &p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// --- records ---
inline Bytes PageBegin(int32_t w, int32_t h) { return W().u8(0x60).zeros(3).i32(w).i32(h).u16(600).u16(600).b; }
inline Bytes PageEnd() { return {0x61, 0, 0, 0}; }
inline Bytes RectRec(uint8_t op, int32_t l, int32_t t, int32_t r, int32_t b) {
  W w;
  // Ops 5 and 6 are 8 header bytes and one rectangle, 24 in all; the others add a rectangle of
  // zeros, 40. The length goes out before the body, so this test and the next must name the same
  // ops.
  w.u8(0x10).u8(0).u8(op).u8(0).u32(op == 5 || op == 6 ? 24 : 40).rect(l, t, r, b);
  if (op != 5 && op != 6) w.rect(0, 0, 0, 0);
  return w.b;
}
inline Bytes ColorRec(uint8_t flags, std::initializer_list<uint32_t> rgbs) {
  W w;
  w.u8(0x30).u8(0).u8(flags).u8(0);
  for (uint32_t c : rgbs) w.u8(c >> 16).u8(c >> 8).u8(c);
  w.pad4();
  // The length is one byte and includes the padding, so it is set last: one colour is 4 + 3 = 7,
  // padded to 8. The largest list that fits is 82 colours, 252 bytes.
  w.b[1] = static_cast<uint8_t>(w.b.size());
  return w.b;
}
inline Bytes Solid(uint32_t rgb) { return ColorRec(0x01, {rgb}); }
inline Bytes Rop(uint8_t rop) { return {0x31, rop, 0, 0}; }
inline Bytes Mix(uint8_t mode) { return {0x32, mode, 0, 0}; }
inline Bytes LineStyle(uint8_t unit, uint16_t width, uint32_t pattern) {
  return W().u8(0x33).u8(unit).u16(width).u32(pattern).b;
}
inline Bytes LineJoin(uint8_t join, uint32_t miter) { return W().u8(0x36).u8(join).zeros(2).u32(miter).b; }
inline Bytes ClipReset() { return {0x37, 0, 0, 0}; }
inline Bytes Pattern(uint8_t flags, uint8_t size, const Bytes &data) {
  W w;
  // The u16 holds the unpadded data size: 5 data bytes pad the record to 12, but the field says 5.
  w.u8(0x40).u8(flags).u8(size).u8(1).u16(static_cast<uint32_t>(data.size())).bytes(data).pad4();
  return w.b;
}

// A path in whole pixels: subpaths of points (first the start point), lines only.
struct Pts {
  // Each subpath needs at least its start point: PathRec reads s[0] and takes size() - 1 as the
  // line count.
  std::vector<std::vector<std::pair<int32_t, int32_t>>> subpaths;
};
inline Bytes PathRec(uint8_t flags, const Pts &pts, int32_t extraWeight = 0) {
  W w;
  int32_t minX = INT32_MAX, minY = INT32_MAX, maxX = INT32_MIN, maxY = INT32_MIN;
  uint32_t lines = 0;
  for (const auto &s : pts.subpaths)
    for (const auto &p : s) {
      minX = std::min(minX, p.first); maxX = std::max(maxX, p.first);
      minY = std::min(minY, p.second); maxY = std::max(maxY, p.second);
    }
  // The zeros at +4 and +24 keep places for the length and the weight, filled in after the points.
  // The box is in whole pixels and the points below are multiplied by 16, so x = 3 is 3 here and
  // 48 there.
  w.u8(0x12).u8(0).u8(flags).u8(0).u32(0).rect(minX, minY, maxX, maxY).u32(0);
  for (const auto &s : pts.subpaths) {
    w.u32(static_cast<uint32_t>(s.size() - 1)).i32(s[0].first * 16).i32(s[0].second * 16);
    for (size_t i = 1; i < s.size(); ++i) w.u32(0).i32(s[i].first * 16).i32(s[i].second * 16);
    lines += static_cast<uint32_t>(s.size() - 1);
  }
  uint32_t n = static_cast<uint32_t>(pts.subpaths.size());
  // One subpath of four points has 3 lines: 9 + 3 = 12. Two of them give 18 + 6 + 1 = 25.
  // extraWeight makes the record state a weight other than this sum.
  uint32_t weight = 3 * lines + 3 * n + (n > 1 ? 1 : 0) + extraWeight;
  std::memcpy(&w.b[24], &weight, 4);
  return w.len32().b;
}
inline Bytes FontRec(uint8_t op, uint16_t flags, const std::string &face, int16_t escapement = 0) {
  W w;
  if (op == 0x50) w.u8(0x50).u8(0).u8(0).u8(0);
  else w.u8(0x56).u8(0).u8(0).u8(0);
  w.u16(flags).u16(400).u16(static_cast<uint16_t>(escapement)).u16(0).u16(20).u16(0).u32(0).u16(0).u16(0);
  if (op == 0x56) w.zeros(8);
  w.text(face).u8(0);
  if (face.size() % 2 == 0) w.u8(0);  // the zero 16-bit unit ends the name
  w.pad4();
  // The length is (2n + base) & ~3, n = (name bytes + 1) / 2.
  uint32_t n = static_cast<uint32_t>((face.size() + 1) / 2);
  uint32_t want = (2 * n + (op == 0x50 ? 28 : 36)) & ~3u;
  // The resize only grows the record: under op 0x50 a three-letter name is padded to 28, while n =
  // 2 gives (4 + 28) & ~3 = 32, so four more zeros follow.
  w.b.resize(want, 0);
  w.b[14] = static_cast<uint8_t>(want);
  w.b[15] = static_cast<uint8_t>(want >> 8);
  return w.b;
}
inline Bytes GlyphDef(uint8_t flags, uint16_t code, uint32_t width, uint32_t height, const Bytes &data, uint8_t compression) {
  W w;
  w.u8(0x54).u8(0).u8(flags).u8(0).u32(0).u32(static_cast<uint32_t>(data.size())).u32(width).u32(height).u32(0);
  w.u16(code).u8(compression).u8(0).bytes(data).pad4();
  return w.len32().b;
}
inline Bytes GlyphBitmap(uint8_t flags, uint16_t code, int32_t x, int32_t y, uint32_t width, uint32_t height,
                         const Bytes &data, uint8_t compression, uint8_t opcode = 0x53) {
  W w;
  w.u8(opcode).u8(0).u8(flags).u8(0).u32(0).rect(x, y, x + static_cast<int32_t>(width), y + static_cast<int32_t>(height));
  // 64 is the offset of the data and equals the bytes written before it, so a field added ahead of
  // the data must change it too. Without data the offset is 0.
  w.i32(x).i32(y).u32(data.empty() ? 0 : 64).i32(x).i32(y).u32(width).u32(height).u32(static_cast<uint32_t>(data.size()));
  w.u32(0).u16(code).u8(compression).u8(0).bytes(data).pad4();
  return w.len32().b;
}
inline Bytes GlyphPositions(uint8_t flags, int32_t x, int32_t y, std::initializer_list<std::array<int32_t, 3>> entries) {
  W w;
  // The count is of entries, not bytes. An entry takes 6 bytes after a head of 36, so a single one
  // ends at 42 and is padded to 44.
  w.u8(0x55).u8(0).u8(flags).u8(0).u32(0).rect(0, 0, 0, 0).i32(x).i32(y).u16(static_cast<uint32_t>(entries.size())).zeros(2);
  for (const auto &e : entries) w.u16(static_cast<uint32_t>(e[0])).u16(static_cast<uint32_t>(e[1])).u16(static_cast<uint32_t>(e[2]));
  w.pad4();
  return w.len32().b;
}
// Image with BGR rows given whole (row padding included by the caller).
inline Bytes ImageRec(uint8_t low, int32_t x, int32_t y, int32_t w_, int32_t h_, int32_t sw, int32_t sh,
                      const Bytes &palette, const Bytes &rows) {
  W w;
  w.u8(0x20).u8(0).u8(low).u8(0).u32(0).rect(x, y, x + w_, y + h_).i32(0).i32(0).i32(sw).i32(sh);
  w.i32(x).i32(y).i32(w_).i32(h_).bytes(palette).bytes(rows).pad4();
  return w.len32().b;
}

// --- framing ---
inline Bytes JobHeader() { return Block(0xF3, {}); }
inline Bytes PageOf(const Bytes &records) {
  // The records travel in one block among empty ones, so a page is 32 header bytes longer than its
  // records.
  return Cat({Block(0xF4, {}), Block(0xF0, {}), Block(0xF5, records), Block(0xF1, {})});
}
inline Bytes JobOf(std::initializer_list<Bytes> pages) {
  Bytes out = JobHeader();
  for (const Bytes &p : pages) out.insert(out.end(), p.begin(), p.end());
  return out;
}
