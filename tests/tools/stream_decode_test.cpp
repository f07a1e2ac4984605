// The page-stream reader's checks: block framing and order, where a fault between pages
// is, page records joined over F5 blocks, record lengths and fields, job-header lines and
// glyph references.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "pagestream/pagestream.h"
#include "stream_writer.h"

namespace {

// What one decode gave. Collect appends to records while the stream is read; DecodeBytes fills in
// the rest when Decode returns. As records hold no offsets, two streams that cut the same records
// differently can be compared directly.
struct Outcome {
  bool ok;
  pagestream::Error error;
  pagestream::DecodeStats stats;
  std::vector<std::string> records;  // opcode and fields, without offsets
};

// The sink's record callback; user is the Outcome that DecodeBytes put in the sink. The page
// number goes in front of the text, so equal records on different pages stay distinct in a
// comparison.
bool Collect(void *user, const pagestream::Record &r) {
  char text[256];
  pagestream::FormatRecord(r, text, sizeof text);
  static_cast<Outcome *>(user)->records.push_back(std::to_string(r.page).append(" ").append(text));
  return true;
}

// Decodes the stream; every shorter prefix of it must give a result too (an error,
// as no prefix ends where a whole job does unless the stream is one).
Outcome DecodeBytes(const Bytes &stream, std::vector<pagestream::RawRange> raw = {}) {
  // The prefixes run without a sink, statistics, error or raw ranges, and their results are
  // dropped: what counts is that the call returns. The work grows with the square of the size,
  // hence the limit of 20000, which still takes in the page with the 12296-byte pattern.
  for (size_t n = 0; n < stream.size() && stream.size() < 20000; ++n)
    pagestream::Decode(stream.data(), n, nullptr, 0, nullptr, nullptr, nullptr);
  // Value-initialised, so offset, page and afterPage read 0 where Decode leaves them alone.
  Outcome o{};
  pagestream::Sink sink{&o, nullptr, Collect, nullptr};
  o.ok = pagestream::Decode(stream.data(), stream.size(), raw.data(), raw.size(), &sink, &o.stats, &o.error);
  return o;
}

// Puts the records under test between a valid 0x60 and 0x61, so a refusal comes from them and not
// from the page around them. They start at offset 48: four 8-byte block headers (F3, F4, F0, F5)
// and the 16-byte 0x60 record.
Bytes OnePage(const Bytes &records) { return JobOf({PageOf(Cat({PageBegin(100, 100), records, PageEnd()}))}); }

// Offset of the first record after 0x60 in OnePage's stream.
constexpr uint64_t kFirstRecordOffset = 8 + 8 + 8 + 8 + 16;

TEST(StreamBlocks, FramingFaultsNameTheirOffset) {
  struct Case {
    const char *name;
    Bytes stream;
    bool ok;
    // Where the faulty block starts, not the byte at fault: the nonzero padding is the third byte
    // of its block, yet 8 is expected. An empty block is 8 bytes, so the second block starts at 8,
    // the third at 16, and the stream that ends inside a page ends at 24.
    uint64_t offset;
  } cases[] = {
      {"empty job header", {0xF3, 0, 0, 0, 0, 0, 0, 0}, true, 0},
      {"nonzero padding", Cat({JobHeader(), {0xF4, 0, 1, 0, 0, 0, 0, 0}}), false, 8},
      {"type F2", Cat({JobHeader(), Block(0xF2, {})}), false, 8},
      {"length past the end", Cat({JobHeader(), {0xF4, 0, 0, 0, 1, 0, 0, 0}}), false, 8},
      {"header cut short", Cat({JobHeader(), {0xF4, 0, 0}}), false, 8},
      {"F0 of length 1", Cat({JobHeader(), Block(0xF4, {}), Block(0xF0, {0})}), false, 16},
      {"F0 without F4", Cat({JobHeader(), Block(0xF0, {})}), false, 8},
      {"stream opens without a job header", Block(0xF4, {}), false, 0},
      {"F1 outside a page", Cat({JobHeader(), Block(0xF1, {})}), false, 8},
      {"F7 after a page", Cat({OnePage({}), Block(0xF7, Bytes(1236, 0))}), false, OnePage({}).size()},
      {"ends inside a page", Cat({JobHeader(), Block(0xF4, {}), Block(0xF0, {})}), false, 24},
  };
  for (const Case &c : cases) {
    Outcome o = DecodeBytes(c.stream);
    EXPECT_EQ(o.ok, c.ok) << c.name << ": " << o.error.reason;
    // The accepted case has no fault to place, so its 0 is not compared.
    if (!c.ok) {
      EXPECT_EQ(o.error.offset, c.offset) << c.name << ": " << o.error.reason;
    }
  }
}

// A fault outside a page names the page it follows; one before the first page names none.
TEST(StreamBlocks, FaultsBetweenPagesNameThePageTheyFollow) {
  Bytes page = PageOf(Cat({PageBegin(10, 10), PageEnd()}));
  struct Case {
    const char *name;
    Bytes stream;
    uint64_t offset;
    // The last page completed before the fault, counted from 1; 0 when there was none.
    uint32_t afterPage;
  } cases[] = {
      {"unknown block after page 1", Cat({JobHeader(), page, Block(0x42, {}), page}), 8 + page.size(), 1},
      {"unknown block after page 2", Cat({JobHeader(), page, page, Block(0x42, {})}), 8 + 2 * page.size(), 2},
      {"unknown block before page 1", Cat({JobHeader(), Block(0x42, {}), page}), 8, 0},
  };
  for (const Case &c : cases) {
    Outcome o = DecodeBytes(c.stream);
    ASSERT_FALSE(o.ok) << c.name;
    // Page 0 means that the fault lies in no page. Together with afterPage this tells a fault
    // between pages from one inside a page.
    EXPECT_EQ(o.error.page, 0u) << c.name;
    EXPECT_EQ(o.error.afterPage, c.afterPage) << c.name;
    EXPECT_EQ(o.error.offset, c.offset) << c.name;
    EXPECT_EQ(std::string(o.error.reason), "unknown block type 0x42") << c.name;
  }
  // The opposite case: once F4 has opened page 1, the same unknown block is charged to that page
  // and afterPage stays 0.
  Outcome inPage = DecodeBytes(Cat({JobHeader(), Block(0xF4, {}), Block(0x42, {})}));
  EXPECT_EQ(inPage.error.page, 1u);
  EXPECT_EQ(inPage.error.afterPage, 0u);
}

// A block whose length takes in the start of the next block is named at its own offset, as
// a length that does not fit, whatever the bytes it leaves in the next header's place.
TEST(StreamBlocks, ALengthSwallowingTheNextHeaderIsNamedAtItsBlock) {
  const Bytes records = Cat({PageBegin(10, 10), PageEnd()});
  // A page whose records block claims `extra` more bytes than it holds.
  auto longPage = [&](uint32_t extra) {
    Bytes p = PageOf(records);
    const size_t at = 16 + 4;  // the records block's length field, after F4 and F0
    // The claimed length alone grows; the bytes stay as they are. The reader therefore runs into
    // the F1 trailer, or past it into the next page.
    const uint32_t length = static_cast<uint32_t>(records.size()) + extra;
    std::memcpy(&p[at], &length, 4);
    return p;
  };
  const Bytes page = PageOf(records);
  // The job header is 8 bytes, and F4 and F0 are 8 each, so the records block starts at 24.
  const uint64_t recordsBlock = 8 + 16;
  struct Case {
    const char *name;
    Bytes stream;
    // With 12, the claimed block takes in the 8-byte trailer and the first 4 bytes of the next
    // page's F4 header. What then stands in the next header's place is the middle of a real one.
    uint32_t extra;
  } cases[] = {
      {"4 bytes too long, the trailer last", Cat({JobHeader(), longPage(4)}), 4},
      {"4 bytes too long, a page after it", Cat({JobHeader(), longPage(4), page}), 4},
      {"a whole trailer and 4 bytes of the next page", Cat({JobHeader(), longPage(12), page}), 12},
  };
  for (const Case &c : cases) {
    Outcome o = DecodeBytes(c.stream);
    ASSERT_FALSE(o.ok) << c.name;
    EXPECT_EQ(o.error.page, 1u) << c.name;
    EXPECT_EQ(o.error.offset, recordsBlock) << c.name;
    // Where the F1 header really starts: past the block's own 8-byte header and the records it
    // truly holds. The message must give this place, and the length as claimed.
    const uint64_t next = recordsBlock + 8 + records.size();
    EXPECT_EQ(std::string(o.error.reason),
              "block length " + std::to_string(records.size() + c.extra) +
                  " does not fit the next block, whose header starts " + std::to_string(c.extra) +
                  " bytes earlier, at offset " + std::to_string(next))
        << c.name;
  }
}

// A record may straddle two F5 blocks, even in the middle of a field, and must be listed as if it
// had come in one piece.
TEST(StreamBlocks, RecordsSplitAtAnyByteOverTwoBlocksListTheSame) {
  Bytes records = Cat({PageBegin(100, 100), Solid(0xFF0000), Rop(0xCC), RectRec(1, 10, 10, 20, 20),
                       LineStyle(1, 1, 0xFFFF0000), PageEnd()});
  Outcome whole = DecodeBytes(JobOf({PageOf(records)}));
  ASSERT_TRUE(whole.ok) << whole.error.reason;
  // Six records: page begin, colour, ROP, rectangle, line style and page end. Checking the count
  // here keeps the loop from comparing two lists that are both too short.
  ASSERT_EQ(whole.records.size(), 6u);
  // Both ends are included: cut 0 makes the first block empty and the last cut makes the second
  // one empty.
  for (size_t cut = 0; cut <= records.size(); ++cut) {
    Bytes first(records.begin(), records.begin() + cut), second(records.begin() + cut, records.end());
    Bytes stream = Cat({JobHeader(), Block(0xF4, {}), Block(0xF0, {}), Block(0xF5, first), Block(0xF5, second),
                        Block(0xF1, {})});
    Outcome split = DecodeBytes(stream);
    ASSERT_TRUE(split.ok) << "cut " << cut << ": " << split.error.reason;
    EXPECT_EQ(split.records, whole.records) << "cut " << cut;
  }
}

TEST(StreamBlocks, SplitRecordFaultNamesItsFileOffset) {
  // A colour record of bad flags cut over two F5 blocks: the offset is where it starts.
  Bytes records = Cat({PageBegin(10, 10), ColorRec(0x03, {0x000000}), PageEnd()});
  // The 0x60 record takes 16 bytes, so a cut at 18 leaves two bytes of the colour record in the
  // first block and the rest in the second.
  Bytes stream = Cat({JobHeader(), Block(0xF4, {}), Block(0xF0, {}), Block(0xF5, Bytes(records.begin(), records.begin() + 18)),
                      Block(0xF5, Bytes(records.begin() + 18, records.end())), Block(0xF1, {})});
  Outcome o = DecodeBytes(stream);
  ASSERT_FALSE(o.ok);
  // The offset must point into the first block, although the record is complete only after the
  // second has been read.
  EXPECT_EQ(o.error.offset, kFirstRecordOffset);
  EXPECT_EQ(o.error.page, 1u);
}

// Which block sequences make a job, and how many pages each counts. An F7 block is refused after a
// page in the framing test above; here one is accepted after a page because a second job header
// comes between them.
TEST(StreamBlocks, JobShapes) {
  Bytes page = PageOf(Cat({PageBegin(10, 10), PageEnd()}));
  // A page with neither F4 nor F0: its F5 block holds just the 0x61 record. It still counts as a
  // page, but is refused when it carries other records.
  Bytes headerless = Cat({Block(0xF5, PageEnd()), Block(0xF1, {})});
  // In a DEVMODE the 16-bit values at offsets 68 and 70 are its size and the driver's extra bytes.
  // Here 68 + 2 + 2 + 1248 bytes make 1320, which equals 220 + 1100, so the block is as long as it
  // says.
  Bytes settings = W().zeros(68).u16(220).u16(1100).zeros(1320 - 72).b;  // 220 + 1100 > 1236
  struct Case {
    const char *name;
    Bytes stream;
    bool ok;
    // Compared for accepted streams; the 0 of a refused one is a filler.
    uint32_t pages;
  } cases[] = {
      {"page then a page sent without a start", Cat({JobHeader(), page, headerless}), true, 2},
      {"header only (pass-through page 1)", JobHeader(), true, 0},
      {"reset: a second header between pages", Cat({JobHeader(), page, JobHeader(), Block(0xF7, settings), page}), true, 2},
      {"settings block of the DEVMODE's size", Cat({JobHeader(), Block(0xF7, settings), page}), true, 1},
      {"settings block one byte short", Cat({JobHeader(), Block(0xF7, Bytes(settings.begin(), settings.end() - 1)), page}), false, 0},
      {"settings block below 1236", Cat({JobHeader(), Block(0xF7, Bytes(1000, 0)), page}), false, 0},
      {"headerless page holding more than 0x61", Cat({JobHeader(), Block(0xF5, Cat({PageBegin(1, 1), PageEnd()})), Block(0xF1, {})}), false, 0},
      {"empty F5 blocks are normal", Cat({JobHeader(), Block(0xF4, {}), Block(0xF0, {}), Block(0xF5, {}),
                                        Block(0xF5, Cat({PageBegin(1, 1), PageEnd()})), Block(0xF5, {}), Block(0xF1, {})}), true, 1},
      {"two pages", Cat({JobHeader(), page, page}), true, 2},
  };
  for (const Case &c : cases) {
    Outcome o = DecodeBytes(c.stream);
    EXPECT_EQ(o.ok, c.ok) << c.name << ": " << o.error.reason;
    if (c.ok) {
      EXPECT_EQ(o.stats.pages, c.pages) << c.name;
    }
  }
}

TEST(StreamBlocks, RawRangesAreSkippedOnlyAtBlockBoundaries) {
  // The bytes at the end resemble the start of a block, so a reader that searched for the next F4
  // would stop inside the raw data.
  Bytes raw = {'%', '!', 'P', 'S', 0xF4, 0xF4, 0, 0};
  Bytes stream = Cat({JobHeader(), raw, PageOf(Cat({PageBegin(1, 1), PageEnd()}))});
  EXPECT_FALSE(DecodeBytes(stream).ok);
  // The range starts at 8, right after the job header, and its 8 bytes end where the page's F4
  // block begins.
  Outcome skipped = DecodeBytes(stream, {{8, raw.size()}});
  EXPECT_TRUE(skipped.ok) << skipped.error.reason;
  // This range starts in the middle of the job header. The blocks begin at 0 and 8, so the reader
  // never stands at 4 and the raw bytes are read as a block.
  Outcome inside = DecodeBytes(stream, {{4, 4}});
  EXPECT_FALSE(inside.ok);
  // A range that starts at a boundary but reaches past the end of the stream is refused as well.
  EXPECT_FALSE(DecodeBytes(stream, {{8, 10000}}).ok);
}

// These cases give the whole record stream and do not use OnePage, because the 0x60 and 0x61
// records it adds are what is being left out, doubled or misplaced.
TEST(StreamPages, PageRecordOrderAndLengthFaults) {
  struct Case {
    const char *name;
    Bytes records;   // the page's whole record stream
    uint64_t offset; // from the first record of the page
  } cases[] = {
      {"no 0x60 first", Cat({Solid(0), PageEnd()}), 0},
      {"no 0x61 last", Cat({PageBegin(10, 10), Solid(0)}), 16},
      {"0x61 before the end", Cat({PageBegin(10, 10), PageEnd(), Solid(0)}), 16},
      {"second 0x60", Cat({PageBegin(10, 10), PageBegin(10, 10), PageEnd()}), 16},
      {"length 42", Cat({PageBegin(10, 10), W().u8(0x10).u8(0).u8(1).u8(0).u32(42).zeros(36).b, PageEnd()}), 16},
      {"length 0", Cat({PageBegin(10, 10), W().u8(0x10).u8(0).u8(1).u8(0).u32(0).b, PageEnd()}), 16},
      {"length past the end", Cat({PageBegin(10, 10), W().u8(0x10).u8(0).u8(1).u8(0).u32(400).zeros(32).b, PageEnd()}), 16},
      {"unknown opcode", Cat({PageBegin(10, 10), Bytes{0x38, 0, 0, 0}, PageEnd()}), 16},
      {"no records at all", {}, 0},
  };
  for (const Case &c : cases) {
    Outcome o = DecodeBytes(JobOf({PageOf(c.records)}));
    EXPECT_FALSE(o.ok) << c.name;
    // The first record stands at 32, after four 8-byte block headers. A 0x60 record is 16 bytes,
    // so a fault in the record after it is expected at 48.
    EXPECT_EQ(o.error.offset, 32 + c.offset) << c.name << ": " << o.error.reason;
  }
}

// Sets a record's own length (wherever its opcode keeps it) to its size + delta, and
// grows or cuts the bytes to match, so the page still tiles.
Bytes WithLength(Bytes rec, int delta) {
  // The opcode decides where the length is kept: one byte at 1 for 0x30, 16 bits at 4 for 0x40, 16
  // bits at 14 for the fonts 0x50 and 0x56, and 32 bits at 4 for the rest. A new opcode with
  // another layout needs its own branch here.
  uint8_t op = rec[0];
  if (op == 0x30) {
    rec[1] = static_cast<uint8_t>(rec[1] + delta);
  } else if (op == 0x40) {
    // This field does not count the 8 bytes in front of the data: the solid brush in the next test
    // is 8 bytes long and holds 0 here.
    uint16_t data = static_cast<uint16_t>(rec[4] | (rec[5] << 8));
    data = static_cast<uint16_t>(data + delta);
    rec[4] = static_cast<uint8_t>(data);
    rec[5] = static_cast<uint8_t>(data >> 8);
  } else if (op == 0x50 || op == 0x56) {
    uint16_t len = static_cast<uint16_t>(rec[14] | (rec[15] << 8));
    len = static_cast<uint16_t>(len + delta);
    rec[14] = static_cast<uint8_t>(len);
    rec[15] = static_cast<uint8_t>(len >> 8);
  } else {
    uint32_t len;
    std::memcpy(&len, &rec[4], 4);
    // A negative delta becomes a large unsigned number and the sum wraps to the right value: 76 +
    // 0xFFFFFFFC gives 72.
    len += static_cast<uint32_t>(delta);
    std::memcpy(&rec[4], &len, 4);
  }
  // Growing adds zeros and shrinking drops bytes from the end. Either way the next record starts
  // where the changed length says, so the wrong size is the one thing left to find.
  if (delta > 0) rec.insert(rec.end(), static_cast<size_t>(delta), 0);
  else rec.resize(rec.size() - static_cast<size_t>(-delta));
  return rec;
}

TEST(StreamRecords, AcceptedAtTheirLengthRefusedAtAnyOther) {
  Pts twoRects{{{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{20, 20}, {30, 20}, {30, 30}, {20, 30}}}};
  // Three rows of a one-bit image of width 1: each row is padded to four bytes.
  Bytes imageRows(4 * 3, 0);
  struct Case {
    const char *name;
    Bytes rec;
    // The record's whole size, worked out by hand. A 64 x 64 pattern of 3 bytes a pixel is 12288
    // bytes plus 8. The path is 28 bytes, then for each rectangle 12 for the count and start point
    // and 12 for each of three lines: 28 + 2 x 48 = 124.
    size_t length;
  } cases[] = {
      {"16 x 16 one-bit pattern", Pattern(0x80, 16, Bytes(32, 0x55)), 40},
      {"64 x 64 24-bit pattern", Pattern(0x81, 64, Bytes(12288, 0x11)), 12296},
      {"solid brush", Bytes{0x40, 0, 0, 1, 0, 0, 0, 0}, 8},
      {"font, 4-unit face", FontRec(0x50, 0x08, "Courier"), 36},
      {"download font, 4-unit face", FontRec(0x56, 0x2000, "Courier"), 44},
      {"one-bit image of width 1 with palette, 3 rows", ImageRec(0x00, 0, 0, 1, 3, 1, 3, Bytes(6, 0), imageRows), 64 + 4 * 3},
      {"colour flags 0x11", ColorRec(0x11, {0x102030, 0x405060}), 12},
      {"colour flags 0x49", ColorRec(0x49, {0x102030, 0x405060}), 12},
      {"two closed rectangles filled", PathRec(0x19, twoRects), 124},
  };
  for (const Case &c : cases) {
    // Checks the stream writer first, so that a wrong writer is not taken for a reader that
    // refuses good records.
    ASSERT_EQ(c.rec.size(), c.length) << c.name;
    Outcome o = DecodeBytes(OnePage(c.rec));
    EXPECT_TRUE(o.ok) << c.name << ": " << o.error.reason;
    for (int delta : {-8, -4, 4, 8}) {
      // Less than 8 bytes would cut into the fields that WithLength changes. This skips both cuts
      // of the 8-byte brush, and the -8 cut of the 12-byte colour records.
      if (static_cast<int>(c.rec.size()) + delta < 8) continue;
      Outcome bad = DecodeBytes(OnePage(WithLength(c.rec, delta)));
      EXPECT_FALSE(bad.ok) << c.name << " at length " << c.rec.size() + delta;
      EXPECT_EQ(bad.error.offset, kFirstRecordOffset) << c.name << ": " << bad.error.reason;
    }
  }
  // The path record above carries weight 25: 3 x 6 lines + 3 x 2 subpaths + 1.
  Bytes path = PathRec(0x19, twoRects);
  EXPECT_EQ(path[24], 25);
}

TEST(StreamRecords, FieldChecks) {
  Pts tri{{{{0, 0}, {10, 0}, {5, 8}}}};
  Bytes outOfBounds = PathRec(0x01, tri);
  // Byte 16 is the low byte of the right bound: opcode and flags take 4 bytes, the length 4, and
  // left and top 4 each.
  outOfBounds[16] = 4;  // right bound 4: the point (10, 0) lies outside
  Bytes withBezier = PathRec(0x01, Pts{{{{0, 0}, {10, 0}}}});
  {
    // Turn the one line into a Bezier (28 bytes) inside a 0x12 record.
    W w;
    // The first 40 bytes are the 28-byte path header, the segment count and the start point. The
    // new segment is kind 1, two control points at the origin and the end point 160, which is 10
    // in sixteenths of a pixel.
    w.bytes(Bytes(withBezier.begin(), withBezier.begin() + 40)).u32(1).zeros(16).i32(160).i32(0);
    withBezier = w.len32().b;
    // The weight must match the new segment, 7 for the Bezier and 3 for the subpath; otherwise the
    // record would be refused for its weight and not for the curve.
    withBezier[24] = 7 + 3;
  }
  Bytes bezierIn11 = withBezier;
  // The same bytes under opcode 0x11 are accepted, which shows that the opcode alone makes the
  // difference.
  bezierIn11[0] = 0x11;
  // Many cases come in pairs on the two sides of a limit, such as escapement 359 and 360. A raw
  // glyph 9 wide and 2 high needs two bytes a row, so 4 bytes pass and 3 do not. Twelve two-byte
  // items make 24 bytes, more than the 20 of a raw 8 x 20 glyph.
  struct Case {
    const char *name;
    Bytes records;
    bool ok;
    uint64_t at = 0;  // the faulty record's place after the first
  } cases[] = {
      {"rectangle operation 5 is 24 bytes", RectRec(5, 0, 0, 5, 5), true},
      {"rectangle operation 2 is listed, not refused", RectRec(2, 0, 0, 5, 5), true},
      {"rectangle operation 5 of 40 bytes", W().u8(0x10).u8(0).u8(5).u8(0).u32(40).zeros(32).b, false},
      {"rectangle reserved byte", W().u8(0x10).u8(1).u8(1).u8(0).u32(40).zeros(32).b, false},
      {"ROP 0xF0", Rop(0xF0), false},
      {"mix 3", Mix(3), false},
      {"dash unit 0", LineStyle(0, 1, ~0u), false},
      {"line width 0", LineStyle(1, 0, ~0u), false},
      {"miter 255 / 256", LineJoin(2, 255), false},
      {"miter 32767", LineJoin(2, 32767u * 256), true},
      {"join 3", LineJoin(3, 256), false},
      {"line cap 3", Bytes{0x35, 3, 0, 0}, false},
      {"clip reset with a nonzero byte", Bytes{0x37, 1, 0, 0}, false},
      {"colour without 0x01", ColorRec(0x08, {1, 2}), false},
      {"colour flag 0x02", ColorRec(0x03, {1}), false},
      {"colour padding", Cat({Bytes{0x30, 8, 1, 0, 1, 2, 3, 9}}), false},
      {"path point outside its bounds", outOfBounds, false},
      {"path weight off by one", PathRec(0x01, tri, 1), false},
      {"path flag 0x10 with one subpath", PathRec(0x11, tri), false},
      {"path operation 6", PathRec(0x06, tri), false},
      {"Bezier in a line-only path", withBezier, false},
      {"Bezier in a curve path", bezierIn11, true},
      {"spans, single record", W().u8(0x13).u8(0).u8(0x0A).u8(0).u32(32).rect(0, 0, 9, 9).u16(1).u16(2).u16(3).zeros(2).b, true},
      {"spans, continuation alone", W().u8(0x13).u8(0).u8(0x04).u8(0).u32(32).rect(0, 0, 9, 9).u16(1).u16(2).u16(3).zeros(2).b, false},
      {"spans, first and last in a row",
       Cat({W().u8(0x13).u8(0).u8(0x02).u8(0).u32(32).rect(0, 0, 9, 9).u16(1).u16(2).u16(3).zeros(2).b,
            W().u8(0x13).u8(0).u8(0x1C).u8(0).u32(36).rect(0, 0, 9, 9).u32(1).u32(2).u32(3).b}), true},
      {"spans, first then a rectangle",
       Cat({W().u8(0x13).u8(0).u8(0x02).u8(0).u32(32).rect(0, 0, 9, 9).u16(1).u16(2).u16(3).zeros(2).b, RectRec(1, 0, 0, 1, 1)}), false, 32},
      {"spans, no entries", W().u8(0x13).u8(0).u8(0x0A).u8(0).u32(24).rect(0, 0, 9, 9).b, false},
      {"image grey rows 0x32", ImageRec(0x32, 0, 0, 2, 1, 2, 1, {}, Bytes(4, 7)), true},
      {"image 0x10 without 0x32", ImageRec(0x12, 0, 0, 2, 1, 2, 1, Bytes(768, 0), Bytes(4, 7)), false},
      {"image format code 3", ImageRec(0x03, 0, 0, 2, 1, 2, 1, {}, Bytes(4, 0)), false},
      {"image rectangle not the destination",
       [] { Bytes b = ImageRec(0x24, 0, 0, 1, 1, 1, 1, {}, Bytes(4, 0)); b[16] = 9; return b; }(), false},
      {"font with 0x08 and 0x2000", FontRec(0x50, 0x2008, "Arial"), false},
      {"font with neither 0x08 nor 0x2000", FontRec(0x50, 0x0001, "Arial"), false},
      {"font 0x200 without 0x2000", FontRec(0x50, 0x0208, "Arial"), false},
      {"outline font", FontRec(0x50, 0x2200, "Arial"), true},
      {"download font with 0x200", FontRec(0x56, 0x2200, "Arial"), false},
      {"escapement 359", FontRec(0x50, 0x08, "Arial", 359), true},
      {"escapement 360", FontRec(0x50, 0x08, "Arial", 360), false},
      {"character", W().u8(0x51).zeros(3).u32(36).rect(0, 0, 8, 8).i32(1).i32(1).u16('A').zeros(2).b, true},
      {"glyph string of 3 with 3 advances", W().u8(0x52).u8(0).u8(0x80).u8(0).u32(48).rect(0, 0, 9, 9).i32(0).i32(0).u16(3).u16(0).zeros(12).b, true},
      {"glyph string of 3 with 1 advance", W().u8(0x52).u8(0).u8(0).u8(0).u32(44).rect(0, 0, 9, 9).i32(0).i32(0).u16(3).u16(0).zeros(8).b, true},
      {"glyph string, wrong count", W().u8(0x52).u8(0).u8(0).u8(0).u32(44).rect(0, 0, 9, 9).i32(0).i32(0).u16(4).u16(0).zeros(8).b, false},
      {"glyph positions of 2 (of glyphs without bits)", GlyphPositions(0x08, 0, 0, {{0, 0, 'a'}, {0, 0, 'b'}}), true},
      {"glyph positions with 0x40", GlyphPositions(0x48, 0, 0, {{0, 0, 'a'}}), false},
      {"raw glyph of the glyph's size", GlyphBitmap(0x08, 'a', 0, 0, 9, 2, Bytes(4, 0xFF), 0), true},
      {"raw glyph a byte short", GlyphBitmap(0x08, 'a', 0, 0, 9, 2, Bytes(3, 0xFF), 0), false},
      {"uncached glyph", GlyphBitmap(0x04, 'a', 0, 0, 8, 1, Bytes(1, 0xFF), 0, 0x57), true},
      {"uncached glyph reference", GlyphBitmap(0x44, 'a', 0, 0, 8, 1, {}, 0, 0x57), false},
      {"glyph flags 0x0C", GlyphBitmap(0x0C, 'a', 0, 0, 8, 1, Bytes(1, 0xFF), 0), false},
      {"glyph definition without data", GlyphDef(0x08, 'a', 8, 1, {}, 0), false},
      {"run-length glyph no longer than the raw size padded", GlyphDef(0x08, 'a', 8, 2, {0x01, 1, 2}, 2), true},
      {"run-length glyph longer than the raw size padded",
       GlyphDef(0x08, 'a', 8, 20, [] { Bytes b; for (int i = 0; i < 12; ++i) b.insert(b.end(), {0x00, 1}); return b; }(), 2), false},
      {"run-length glyph expanding past the glyph", GlyphDef(0x08, 'a', 8, 2, {0x92, 5}, 2), false},
      {"run-length glyph cut short", GlyphDef(0x08, 'a', 8, 4, {0x03, 1, 2}, 2), false},
  };
  for (const Case &c : cases) {
    Outcome o = DecodeBytes(OnePage(c.records));
    EXPECT_EQ(o.ok, c.ok) << c.name << ": " << o.error.reason;
    if (!c.ok) {
      // The offset is 48 except for the spans followed by a rectangle. There the 32-byte spans
      // record is valid, and the fault is the record that comes where a continuation is due, at 48
      // + 32 = 80.
      EXPECT_EQ(o.error.offset, kFirstRecordOffset + c.at) << c.name << ": " << o.error.reason;
    }
  }
}

TEST(StreamRecords, GlyphReferencesNameAGlyphSentBeforeOnThePage) {
  // The two fonts differ in one flag bit and share their name, so a reader that told fonts apart
  // by name alone would fail the cases under another font.
  Bytes font = FontRec(0x56, 0x2000, "Mincho"), other = FontRec(0x56, 0x2001, "Mincho");
  Bytes def = GlyphDef(0x08, 'a', 8, 1, {0xFF}, 0);
  // The 0x40 flag makes this a reference: it carries the glyph's code and size but no bits, so
  // those must have come earlier.
  Bytes ref = GlyphBitmap(0x48, 'a', 4, 4, 8, 1, {}, 0);
  struct Case {
    const char *name;
    Bytes records;
    bool ok;
  } cases[] = {
      {"after its definition", Cat({font, def, ref}), true},
      {"after a cached bitmap", Cat({font, GlyphBitmap(0x08, 'a', 0, 0, 8, 1, {0xFF}, 0), ref}), true},
      {"to no glyph", Cat({font, ref}), false},
      {"to a glyph of another code", Cat({font, GlyphDef(0x08, 'b', 8, 1, {0xFF}, 0), ref}), false},
      {"to a glyph of the other index kind", Cat({font, GlyphDef(0x04, 'a', 8, 1, {0xFF}, 0), ref}), false},
      {"under another font", Cat({font, def, other, ref}), false},
      {"back under the same font", Cat({font, def, other, font, ref}), true},
      {"after an uncached bitmap only", Cat({font, GlyphBitmap(0x08, 'a', 0, 0, 8, 1, {0xFF}, 0, 0x57), ref}), false},
      // A positions record places glyphs sent before; an entry that does not move is the
      // writer's entry for a glyph it had no bits for, and names no glyph.
      {"positions after the definitions", Cat({font, def, GlyphDef(0x08, 'b', 8, 1, {0xFF}, 0),
                                               GlyphPositions(0x08, 0, 0, {{0, 0, 'a'}, {9, 0, 'b'}})}), true},
      {"positions of a glyph never sent", Cat({font, def, GlyphPositions(0x08, 0, 0, {{0, 0, 'a'}, {9, 0, 'b'}})}), false},
      {"positions whose first glyph had no bits", Cat({font, def, GlyphPositions(0x08, 0, 0, {{0, 0, 'b'}, {9, 0, 'a'}})}), true},
      {"positions entry of a glyph without bits", Cat({font, def, GlyphPositions(0x08, 0, 0, {{0, 0, 'a'}, {0, 0, 'b'}})}), true},
      {"positions of the other index kind", Cat({font, def, GlyphPositions(0x04, 0, 0, {{0, 0, 'a'}, {0, 3, 'a'}})}), false},
      {"positions under another font", Cat({font, def, other, GlyphPositions(0x08, 0, 0, {{0, 0, 'a'}, {9, 0, 'a'}})}), false},
  };
  for (const Case &c : cases) {
    Outcome o = DecodeBytes(OnePage(c.records));
    EXPECT_EQ(o.ok, c.ok) << c.name << ": " << o.error.reason;
  }
  // A glyph of page 1 is not known on page 2.
  Bytes page1 = PageOf(Cat({PageBegin(10, 10), font, def, PageEnd()}));
  // The font is sent again on this page, so the glyph is the one thing missing and the refusal
  // cannot come from an absent font.
  Bytes page2 = PageOf(Cat({PageBegin(10, 10), font, ref, PageEnd()}));
  EXPECT_FALSE(DecodeBytes(JobOf({page1, page2})).ok);
}

// An item may put zeros in front of its bytes, which are either literal or one repeated value. In
// the first case 0x02 brings three literal bytes, then 0x93 brings two zeros and five times the
// byte 5: 3 + 2 + 5 = 10. The remaining 3 of the 13 bytes are filled with zeros.
TEST(StreamRecords, GlyphRunLengthItems) {
  struct Case {
    const char *name;
    Bytes items;
    size_t size;
    // The bytes that the items themselves make, without the zero fill after them; -1 for a fault.
    long produced;
    Bytes expanded;
  } cases[] = {
      {"literal then a run after zeros", {0x02, 1, 2, 3, 0x93, 5}, 13, 10, {1, 2, 3, 0, 0, 5, 5, 5, 5, 5, 0, 0, 0}},
      {"zero count extended", {0xF9, 0x05, 0x09}, 23, 23, Cat({Bytes(20, 0), {9, 9, 9}})},
      {"length extended", {0x07, 0x01, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 9, 9, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"zero and length extensions in that order", {0xFF, 0xFF, 0x00, 0x00, 7}, 280, 279, {}},
      {"no items", {}, 4, 0, {0, 0, 0, 0}},
      {"output past the glyph", {0x02, 1, 2, 3, 0x93, 5}, 9, -1, {}},
      {"literal cut short", {0x03, 1, 2}, 8, -1, {}},
      {"extension cut short", {0x7F, 0xFF}, 600, -1, {}},
  };
  for (const Case &c : cases) {
    // Filled with 0xEE, so a byte that the call leaves unwritten cannot pass for one of the
    // expected zeros.
    Bytes out(c.size, 0xEE);
    char reason[128] = "";
    long n = pagestream::ExpandGlyphRuns(c.items.data(), c.items.size(), out.data(), out.size(), reason, sizeof reason);
    EXPECT_EQ(n, c.produced) << c.name << ": " << reason;
    // An empty expectation means that the bytes are not compared, as for the 280-byte case and the
    // failing ones.
    if (!c.expanded.empty()) {
      EXPECT_EQ(out, c.expanded) << c.name;
    }
    // A failing call must also write a reason into the buffer, which starts as an empty string.
    if (c.produced < 0) {
      EXPECT_NE(reason[0], 0) << c.name;
    }
  }
  // 15 + 255 + 3 zeros (FF 03 after the control byte), then a run of 8 + 1 + 1 twos.
  Bytes out(300, 0xEE);
  Bytes items = {0xFF, 0xFF, 0x03, 0x01, 0x02};
  // The zeros take 273 bytes and the run 10, so 283 is returned. No reason buffer is passed, which
  // the call must accept.
  ASSERT_EQ(pagestream::ExpandGlyphRuns(items.data(), items.size(), out.data(), out.size(), nullptr, 0), 273 + 10);
  // The four bytes checked lie on the borders: the last zero, the first and last byte of the run,
  // and the first byte of the fill after it.
  EXPECT_EQ(out[272], 0);
  EXPECT_EQ(out[273], 2);
  EXPECT_EQ(out[282], 2);
  EXPECT_EQ(out[283], 0);
}

TEST(StreamHeader, JobNameAndNotificationLines) {
  // Makes an F3 block that holds the text alone, with no terminating zero. The two helpers below
  // use it to build well-formed lines around a given value.
  auto text = [](const std::string &s) { return Block(0xF3, Bytes(s.begin(), s.end())); };
  auto jobName = [&](const std::string &name) { return text(std::string("@PJL SET JOBNAME = \"").append(name).append("\"\r\n")); };
  // This line has a space between the closing quote and the line end. The case of 36 bytes leaves
  // it out and is refused, one byte short of the 37 made here.
  auto notify = [&](const std::string &value) { return text(std::string("@PJL COMMENT NOTIFICATION = \"").append(value).append("\" \r\n")); };
  Bytes page = PageOf(Cat({PageBegin(1, 1), PageEnd()}));
  // The order is the job header, then JOBNAME, then NOTIFICATION, where either line may be left
  // out. With a name of 232 bytes the whole JOBNAME line is 20 + 232 + 3 = 255 bytes. Other text
  // is accepted in the first block but not in a later one.
  struct Case {
    const char *name;
    Bytes stream;
    bool ok;
  } cases[] = {
      {"NOTIFICATION 0x01", Cat({JobHeader(), notify("0x01"), page}), true},
      {"NOTIFICATION 0x03", Cat({JobHeader(), notify("0x03"), page}), true},
      {"NOTIFICATION 0x04", Cat({JobHeader(), notify("0x04"), page}), false},
      {"NOTIFICATION of 36 bytes", Cat({JobHeader(), text("@PJL COMMENT NOTIFICATION = \"0x01\"\r\n"), page}), false},
      {"JOBNAME then NOTIFICATION", Cat({JobHeader(), jobName("report.txt"), notify("0x02"), page}), true},
      {"NOTIFICATION then JOBNAME", Cat({JobHeader(), notify("0x02"), jobName("report.txt"), page}), false},
      {"JOBNAME of 232 bytes", Cat({JobHeader(), jobName(std::string(232, 'n')), page}), true},
      {"JOBNAME of 233 bytes", Cat({JobHeader(), jobName(std::string(233, 'n')), page}), false},
      {"JOBNAME holding a quote", Cat({JobHeader(), jobName("a\"b"), page}), false},
      {"JOBNAME with a single quote", Cat({JobHeader(), jobName("a'b"), page}), true},
      {"four header blocks", Cat({JobHeader(), jobName("a"), notify("0x01"), notify("0x01"), page}), false},
      {"other text after the first block", Cat({JobHeader(), text("@PJL SET RESOLUTION = 600\r\n"), page}), false},
      {"JobStart holding DEVFONTID", Cat({text("@PJL SET DEVFONTID = \" \r\n"), page}), true},
      {"JOBNAME in a header after a reset", Cat({JobHeader(), page, JobHeader(), jobName("a"), page}), false},
  };
  for (const Case &c : cases) {
    Outcome o = DecodeBytes(c.stream);
    EXPECT_EQ(o.ok, c.ok) << c.name << ": " << o.error.reason;
  }
}

// Every prefix and 10,000 seeded byte changes of a stream touching every opcode give
// a listing or an error; under the sanitizer build this also proves bounds are kept.
TEST(StreamRobustness, PrefixesAndByteChangesNeverCrash) {
  Pts tri{{{{0, 0}, {10, 0}, {5, 8}}}};
  Bytes records = Cat({Solid(0x102030), ColorRec(0x19, {1, 2, 3}), Rop(0x66), Mix(1), LineStyle(2, 3, 0xF0F0F0F0),
                       Bytes{0x34, 4, 0, 0}, Bytes{0x35, 1, 0, 0}, LineJoin(2, 2560), RectRec(5, 1, 1, 9, 9),
                       RectRec(1, 0, 0, 50, 50), ClipReset(), PathRec(0x03, tri), PathRec(0x05, tri),
                       Pattern(0x80, 16, Bytes(32, 0xAA)),
                       W().u8(0x13).u8(0).u8(0x0A).u8(0).u32(32).rect(0, 0, 9, 9).u16(1).u16(2).u16(3).zeros(2).b,
                       ImageRec(0x01, 2, 2, 4, 4, 2, 2, Bytes(48, 0x40), Bytes(8, 0x12)),
                       FontRec(0x50, 0x08, "Arial"), W().u8(0x51).zeros(3).u32(36).rect(0, 0, 8, 8).i32(1).i32(1).u16('A').zeros(2).b,
                       W().u8(0x52).u8(0).u8(0).u8(0).u32(44).rect(0, 0, 9, 9).i32(0).i32(0).u16(3).u16(0).zeros(8).b,
                       FontRec(0x56, 0x2000, "Mincho"), GlyphDef(0x08, 'a', 8, 13, {0x02, 1, 2, 3, 0x93, 5}, 2),
                       GlyphPositions(0x08, 3, 3, {{0, 0, 'a'}, {9, 0, 'a'}}), GlyphBitmap(0x48, 'a', 20, 20, 8, 13, {}, 0),
                       GlyphBitmap(0x08, 'b', 30, 30, 8, 2, {0xF0, 0x0F}, 0, 0x57)});
  // The extra F3 block of one byte takes offsets 8 to 16: an 8-byte header and the "@".
  Bytes stream = Cat({JobHeader(), Block(0xF3, Bytes{'@'}), PageOf(Cat({PageBegin(64, 64), records, PageEnd()})),
                      Block(0xF5, PageEnd()), Block(0xF1, {})});
  ASSERT_FALSE(DecodeBytes(stream).ok);  // the second F3 block is not a JOBNAME line
  // Removes exactly those 9 bytes. From here on the stream is valid, which the byte changes below
  // need as their starting point.
  stream.erase(stream.begin() + 8, stream.begin() + 17);
  Outcome whole = DecodeBytes(stream);
  ASSERT_TRUE(whole.ok) << whole.error.reason;
  auto draw = [](void *, uint32_t, const pagestream::Raster &) { return true; };
  // Runs up to and including the full length, at scale 2, so the averaging is exercised too.
  // Results are ignored, as most prefixes are expected to fail.
  for (size_t n = 0; n <= stream.size(); ++n) {
    pagestream::Render(stream.data(), n, nullptr, 0, 2, 0, draw, nullptr, nullptr);
  }
  // A fixed seed makes each run try the same changes, so a failure can be repeated. The shift
  // drops the low bits, which repeat quickly in a generator of this kind.
  uint32_t seed = 12345;
  auto next = [&] { seed = seed * 1103515245u + 12345u; return seed >> 8; };
  int failures = 0;
  for (int i = 0; i < 10000; ++i) {
    // Starts from the valid stream each time, so one change is tested at a time and they do not
    // pile up. The new byte may happen to equal the old one.
    Bytes changed = stream;
    size_t at = next() % changed.size();
    changed[at] = static_cast<uint8_t>(next());
    if (!pagestream::Decode(changed.data(), changed.size(), nullptr, 0, nullptr, nullptr, nullptr)) ++failures;
    // Drawn too, but for changes to the page size (a valid 3,000,000 x 64 page is slow).
    bool pageSize = at >= 36 && at < 44;
    // Every tenth change is drawn, at most 1,000 in all. The bytes left out, 36 to 43, are the
    // eight that follow the first four of the 0x60 record at 32.
    if (i % 10 == 0 && !pageSize) pagestream::Render(changed.data(), changed.size(), nullptr, 0, 1, 0, draw, nullptr, nullptr);
  }
  // The floor is well below 10,000 because a change may fall on bytes that accept many values,
  // such as colours or glyph bits, and leave the stream valid.
  EXPECT_GT(failures, 1000);  // most byte changes break some check
}

}  // namespace
