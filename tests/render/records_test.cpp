// The brush, colour, font, character and glyph records: each builder's record read back by
// the page-stream decoder with the fields it was given, the sizes its lengths take, and the
// arguments a builder refuses without touching the buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "page_stream.h"
#include "pagestream/pagestream.h"
#include "platform_test/gdi_engine.h"
#include "records.h"
#include "stream_fixture.h"

namespace {

// A decoded record: its typed view (pointers cleared) and its bytes.
struct Seen {
  pagestream::Record record;
  std::string text;
  std::vector<uint8_t> bytes;
};

struct Decoded {
  bool ok = false;
  std::string error;
  std::vector<Seen> records;
};

// Runs a whole stream through the decoder and collects its records in stream order. When decoding
// fails, ok is false, error holds the reason, and the records delivered before the failure are
// kept.
Decoded DecodeBytes(const std::vector<uint8_t> &bytes) {
  Decoded d;
  pagestream::Sink sink{};
  sink.user = &d;
  // The lambda captures nothing so that it can serve as a plain function pointer; the result
  // object reaches it through the user pointer.
  sink.record = [](void *user, const pagestream::Record &r) {
    Seen seen;
    seen.record = r;
    // The record does not own these bytes. The copy made into seen.bytes is what tests may read
    // after the callback returns.
    seen.record.bytes = nullptr;
    char text[256];
    pagestream::FormatRecord(r, text, sizeof text);
    seen.text = text;
    seen.bytes.assign(r.bytes, r.bytes + r.length);
    static_cast<Decoded *>(user)->records.push_back(std::move(seen));
    return true;
  };
  pagestream::Error error{};
  pagestream::DecodeStats stats{};
  d.ok = pagestream::Decode(bytes.data(), bytes.size(), nullptr, 0, &sink, &stats, &error);
  // The reason is read only after a failure, as it has no meaning otherwise.
  if (!d.ok) d.error = error.reason;
  return d;
}

// Copies the two bytes because the offset need not be aligned for a 16-bit read. The value comes
// out in the host's byte order, and the caller must make sure that at + 2 does not pass the end.
uint16_t U16At(const std::vector<uint8_t> &b, size_t at) {
  uint16_t v = 0;
  std::memcpy(&v, &b[at], 2);
  return v;
}

// Each test starts inside an open page and builds records into stream_. ClosePage ends that page
// and decodes everything, so a test's own records lie between the page-begin and page-end records.
class RecordsTest : public CapturedStreamTest {
 protected:
  void SetUp() override {
    CapturedStreamTest::SetUp();
    // A fatal failure in the base SetUp leaves only that function, so it has to be tested for here
    // before the stream is used.
    if (HasFatalFailure()) return;
    // Reservations are not cleared: a byte a builder leaves unwritten shows as 0xA5.
    std::memset(stream_.inlineData, 0xA5, sizeof stream_.inlineData);
    // Job header, page header and page-begin record go out in this order, and builders are called
    // only after all three.
    ASSERT_TRUE(StreamWriteJobHeader(&stream_, nullptr));
    ASSERT_TRUE(StreamWritePageHeader(&stream_, nullptr));
    ASSERT_NE(RecPageBegin(&stream_, 4000, 6000, 600, 600), nullptr);
  }
  // Ends the page and reads the whole stream back.
  Decoded ClosePage() {
    // The end record is itself buffered, so it must be built before the flush; the trailer follows
    // the flushed records. EXPECT is used because the function returns a value.
    EXPECT_NE(RecPageEnd(&stream_), nullptr);
    EXPECT_TRUE(StreamFlush(&stream_));
    EXPECT_TRUE(StreamWritePageTrailer(&stream_, nullptr));
    return DecodeBytes(korvengine::CapturedBytes());
  }
  static FontSelectInfo Font(const char *face, BYTE textMode) {
    FontSelectInfo f;
    std::memset(&f, 0, sizeof f);
    // strncpy fills the rest of the field with zeros, and a name shorter than the field thus ends
    // in a terminator.
    std::strncpy(f.faceName, face, sizeof f.faceName);
    f.textMode = textMode;
    // The numbers from here down all differ, so a builder that swaps two fields cannot produce the
    // expected record.
    f.charset = 128;
    f.pitchAndFamily = 0x11;
    f.weight = 700;
    f.escapement = 90;
    f.height = 87;
    f.width = 43;
    f.internalLeading = 9;
    f.defaultChar = 0x30;
    f.glyphIndexKind = 2;
    return f;
  }
};

// Works in two passes: every row's builder runs first, then the page is closed and decoded once,
// and the records are matched to the rows by position.
TEST_F(RecordsTest, BuildersReadBackAsTheirArguments) {
  // Sizes follow side and depth: 16 * 16 / 8 = 32, 32 * 32 / 8 = 128 and 64 * 64 * 3 = 12288.
  std::vector<BYTE> bits16(32), bits32(128), rgb64(12288);
  for (size_t i = 0; i < rgb64.size(); ++i) rgb64[i] = static_cast<BYTE>(i * 7);
  for (size_t i = 0; i < bits16.size(); ++i) bits16[i] = static_cast<BYTE>(0x80 >> (i % 8));
  const DeviceBrush oneBit{BRUSH_ONE_BIT, 0, 0xFFFFFF, 1, 16, 0, bits16.data(), 32};
  // A bitmap brush of one bit must come out with the same flags, 0x80, as a brush of the one-bit
  // kind.
  const DeviceBrush oneBitKind3{BRUSH_BITMAP, 0, 0xFFFFFF, 1, 32, 0, bits32.data(), 128};
  const DeviceBrush rgb{BRUSH_BITMAP, 0, 0xFFFFFF, 24, 64, 1, rgb64.data(), 12288};
  // Carries no pixel data, so its record is the bare 8 bytes.
  const DeviceBrush solid{BRUSH_SOLID, 0x123456, 0xFFFFFF, 0, 0, 0, nullptr, 0};
  // Colours go out low byte first, so 0x00102030 becomes 30 20 10. Each takes three bytes after a
  // 4-byte head, padded to a multiple of four: 4 + 9 = 13 gives 16.
  const DrawAttributes three{13, 2, 0x00ABCDEF, 0x00102030, 0x00445566, 1, PRIMITIVE_TEXT, 1};
  // A second and a third colour are set here too, but the record must carry just the first: 4 + 3
  // = 7, padded to 8.
  const DrawAttributes one{13, 1, 0x00ABCDEF, 0x00102030, 0x00445566, 0, 0, 0};
  const DrawAttributes opaque{13, 2, 0x00ABCDEF, 0x00102030, 0, 0, 1, 0};
  // The expected font lengths fit 26 bytes plus the name in two-byte units, rounded up to a
  // multiple of four. "Courier" gives 26 + 8 = 34, so 36; "Ab" gives 26 + 2 = 28; a full field of
  // 260 gives 286, so 288.
  FontSelectInfo courier = Font("Courier", TEXT_MODE_CHARACTERS);  // 7 bytes: 4 units
  FontSelectInfo download = Font("Courier", TEXT_MODE_DOWNLOAD);
  FontSelectInfo even = Font("Ab", TEXT_MODE_OUTLINES);
  FontSelectInfo full = Font("", TEXT_MODE_CHARACTERS);
  // The decoder's text shows 63 characters of it, so the row also checks faceBytes for the full
  // 260.
  std::memset(full.faceName, 'x', sizeof full.faceName);  // no terminator: the whole field
  FontSelectInfo trailing = Font("Ab", TEXT_MODE_CHARACTERS);
  trailing.faceName[3] = 'q';  // a byte after the terminator is not carried
  const RECTL r{1, 2, 3, 4};
  // One subpath of one line: weight 3 + 3, from (16, 16) to (32, 48) in 28.4.
  const int32_t outline[7] = {6, 1, 16, 16, 0, 32, 48};
  // The negative advance tests that the sign survives, and the zero that it is not taken for the
  // end. A builder told to use one advance takes the first.
  const SHORT advances[3] = {40, -5, 0};
  const WORD codes[3] = {0x41, 0x42, 0x3042};
  const BYTE raw[6] = {0xFF, 0xC0, 0x80, 0x40, 0x01, 0x00};  // 10 x 3, two bytes a row
  // The two lengths are the padded one, 8, and the real one, 6. Records grow by the padded length:
  // 28 + 8 = 36 for a definition and 64 + 8 = 72 for a bitmap, while both report data=6.
  const GlyphData glyph{raw, 8, 6, 0};
  // Used for a glyph sent before: the record is the 64-byte head alone, with 0x40 added to the
  // flags.
  const GlyphData none{nullptr, 0, 0, 0};
  // Includes a negative step and a repeated glyph. Entries take 6 bytes each from offset 36, so
  // the record is 36 + 18 = 54, padded to 56.
  const GlyphPosition positions[3] = {{0, 0, 0x41}, {12, 0, 0x42}, {-3, 7, 0x41}};
  const RECTL box{100, 200, 110, 203};

  struct Case {
    const char *name;
    // Held as a function so that the record is built in the loop below, after the buffer level has
    // been noted, and not while the table is set up.
    std::function<BYTE *()> build;
    uint32_t length;
    std::string text;
    std::vector<uint8_t> head = {};                         // the record's first bytes, when given
    std::function<void(const Seen &)> check = nullptr;      // fields the text does not show
  };
  const Case cases[] = {
      {"1-bit pattern 16", [&] { return RecPattern(&stream_, &oneBit); }, 40, "pattern flags=0x80 size=16 data=32",
       {0x40, 0x80, 16, 1, 32, 0},
       [&](const Seen &s) { EXPECT_EQ(std::vector<uint8_t>(s.bytes.begin() + 6, s.bytes.begin() + 38), bits16); }},
      {"kind 3 of 1 bit", [&] { return RecPattern(&stream_, &oneBitKind3); }, 136, "pattern flags=0x80 size=32 data=128"},
      {"24-bit pattern 64, host ICM", [&] { return RecPattern(&stream_, &rgb); }, 12296,
       "pattern flags=0xc1 size=64 data=12288", {},
       [&](const Seen &s) { EXPECT_EQ(std::vector<uint8_t>(s.bytes.begin() + 6, s.bytes.begin() + 12294), rgb64); }},
      {"solid brush", [&] { return RecPattern(&stream_, &solid); }, 8, "pattern flags=0x00 size=0 data=0",
       {0x40, 0, 0, 1, 0, 0, 0, 0}},
      {"three colours", [&] { return RecColor(&stream_, &three); }, 16,
       "colour flags=0xd9 rgb=302010 second=efcdab third=665544",
       {0x30, 16, 0xD9, 0, 0x30, 0x20, 0x10, 0xEF, 0xCD, 0xAB, 0x66, 0x55, 0x44, 0, 0, 0}},
      {"one colour", [&] { return RecColor(&stream_, &one); }, 8, "colour flags=0x01 rgb=302010",
       {0x30, 8, 0x01, 0, 0x30, 0x20, 0x10, 0}},
      {"opaque stroke", [&] { return RecColor(&stream_, &opaque); }, 12, "colour flags=0x09 rgb=302010 second=efcdab"},
      {"font, 4 units", [&] { return RecFontSelect(&stream_, &courier); }, 36,
       "font flags=0x0008 face=\"Courier\" height=87 width=43 weight=700 escapement=90 charset=128", {0x50, 0, 128, 0x11},
       [](const Seen &s) {
         EXPECT_EQ(s.record.u.font.leading, 9);
         EXPECT_EQ(s.record.u.font.defaultChar, 0x30);
         // The record stores its own length at offset 14, padding included.
         EXPECT_EQ(U16At(s.bytes, 14), 36);
       }},
      {"outline font, even name", [&] { return RecFontSelect(&stream_, &even); }, 28,
       "font flags=0x2200 face=\"Ab\" height=87 width=43 weight=700 escapement=90 charset=128"},
      {"font, whole field", [&] { return RecFontSelect(&stream_, &full); }, 288,
       "font flags=0x0008 face=\"" + std::string(63, 'x') + "\" height=87 width=43 weight=700 escapement=90 charset=128",
       {}, [](const Seen &s) { EXPECT_EQ(s.record.u.font.faceBytes, 260u); }},
      {"font, byte after the name", [&] { return RecFontSelect(&stream_, &trailing); }, 28,
       "font flags=0x0008 face=\"Ab\" height=87 width=43 weight=700 escapement=90 charset=128"},
      {"download font, 4 units", [&] { return RecDownloadFontSelect(&stream_, &download); }, 44,
       "download-font flags=0x2000 face=\"Courier\" height=87 width=43 weight=700 escapement=90 charset=128",
       {0x56, 128, 0x11, 0},
       [](const Seen &s) {
         // In a download font the name starts at offset 32, and a record of the same name is 8
         // bytes longer than the plain one.
         EXPECT_EQ(std::string(reinterpret_cast<const char *>(&s.bytes[32]), 7), "Courier");
         EXPECT_EQ(U16At(s.bytes, 14), 44);
       }},
      {"character", [&] { return RecCharacter(&stream_, &r, 5, -6, 0x3042); }, 36,
       "character code=0x3042 at=5,-6 rect=(1,2)-(3,4)"},
      {"character outline",
       [&] { return RecCharacterOutline(&stream_, &r, 5, 6, 0x41, reinterpret_cast<const BYTE *>(outline), 28); }, 64,
       "character code=0x0041 at=5,6 rect=(1,2)-(3,4) outline",
       {},
       [](const Seen &s) {
         // The outline's 28 bytes follow the 36-byte character record, and the decoder has read
         // the counts back out of them.
         EXPECT_EQ(s.record.u.character.outline.weight, 6u);
         EXPECT_EQ(s.record.u.character.outline.lineCount, 1u);
       }},
      {"glyph string, an advance each", [&] { return RecGlyphString(&stream_, &r, 7, 8, advances, codes, 3, 3); }, 48,
       "glyph-string flags=0x80 at=7,8 characters=3 advances=3 background=(1,2)-(3,4)", {},
       [](const Seen &s) {
         // Advances start at offset 36, so the second is at 38. The three codes follow at 42, 44
         // and 46. With a single advance the codes start at 38 instead.
         EXPECT_EQ(static_cast<int16_t>(U16At(s.bytes, 38)), -5);
         EXPECT_EQ(U16At(s.bytes, 46), 0x3042);
       }},
      {"glyph string, one advance", [&] { return RecGlyphString(&stream_, &r, 7, 8, advances, codes, 3, 1); }, 44,
       "glyph-string flags=0x00 at=7,8 characters=3 advances=1 background=(1,2)-(3,4)", {},
       [](const Seen &s) { EXPECT_EQ(U16At(s.bytes, 38), 0x41); }},
      {"glyph definition", [&] { return RecGlyphDefinition(&stream_, 0x08, 0x41, 10, 3, glyph); }, 36,
       "glyph-definition flags=0x08 code=0x0041 size=10x3 data=6 compression=0", {},
       [&](const Seen &s) { EXPECT_EQ(std::memcmp(&s.bytes[28], raw, 6), 0); }},
      {"cached glyph bitmap",
       [&] { return RecGlyphBitmap(&stream_, TRUE, &box, 0x08, 0x42, 90, 180, 100, 200, 10, 3, glyph); }, 72,
       "glyph-bitmap flags=0x08 code=0x0042 at=100,200 size=10x3 data=6 compression=0", {},
       [](const Seen &s) {
         // The cell position and the drawing position are separate arguments; different values for
         // the two show that they are not mixed up.
         EXPECT_EQ(s.record.u.glyph.cellX, 90);
         EXPECT_EQ(s.record.u.glyph.cellY, 180);
         EXPECT_EQ(s.record.u.glyph.dataOffset, 64u);
       }},
      {"glyph sent before",
       [&] { return RecGlyphBitmap(&stream_, TRUE, &box, 0x48, 0x42, 90, 180, 100, 200, 10, 3, none); }, 64,
       "glyph-bitmap flags=0x48 code=0x0042 at=100,200 size=10x3 data=0 compression=0"},
      {"uncached glyph bitmap",
       [&] { return RecGlyphBitmap(&stream_, FALSE, &box, 0x04, 0x43, 90, 180, 100, 200, 10, 3, glyph); }, 72,
       "glyph-bitmap-uncached flags=0x04 code=0x0043 at=100,200 size=10x3 data=6 compression=0"},
      {"glyph positions", [&] { return RecGlyphPositions(&stream_, &r, 0x08, 100, 200, positions, 3); }, 56,
       "glyph-positions flags=0x08 at=100,200 count=3", {},
       [](const Seen &s) {
         // The third entry starts at 36 + 2 * 6 = 48: x step, y step, then the glyph.
         EXPECT_EQ(static_cast<int16_t>(U16At(s.bytes, 48)), -3);
         EXPECT_EQ(U16At(s.bytes, 50), 7);
         EXPECT_EQ(U16At(s.bytes, 52), 0x41);
       }},
  };
  for (const Case &c : cases) {
    const DWORD before = stream_.buffered;
    BYTE *p = c.build();
    // Fatal, because a missing record would shift all later ones against their rows.
    ASSERT_NE(p, nullptr) << c.name;
    EXPECT_EQ(stream_.buffered - before, c.length) << c.name;
  }
  const Decoded d = ClosePage();
  ASSERT_TRUE(d.ok) << d.error;
  // The two extra records are page begin and page end; the first is why row i is found at i + 1.
  ASSERT_EQ(d.records.size(), std::size(cases) + 2);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case &c = cases[i];
    const Seen &s = d.records[i + 1];
    EXPECT_EQ(s.record.length, c.length) << c.name;
    EXPECT_EQ(s.text, c.text) << c.name;
    if (!c.head.empty()) {
      // Keeps the range below from running past the end of a record that is too short.
      ASSERT_GE(s.bytes.size(), c.head.size()) << c.name;
      EXPECT_EQ(std::vector<uint8_t>(s.bytes.begin(), s.bytes.begin() + c.head.size()), c.head) << c.name;
    }
    if (c.check) {
      // The checks inside the callback do not name their row, so the trace supplies it.
      SCOPED_TRACE(c.name);
      c.check(s);
    }
  }
}

TEST_F(RecordsTest, FontFlagsFollowModeSimulationsAndDirection) {
  struct Case {
    BYTE italic, bold, textMode, glyphIndexKind, vertical;
    WORD flags;
  };
  // The flags add up from separate parts. Characters give 0x0008, outlines 0x2200 and download
  // 0x2000; italic adds 0x01, the two bold fields together 0x22, glyph index kind 3 adds 0x10 and
  // vertical 0x80. The last row is 0x2000 + 0x80 + 0x10 + 0x01 = 0x2091.
  const Case cases[] = {
      {0, 0, TEXT_MODE_CHARACTERS, 2, 0, 0x0008},
      {1, 1, TEXT_MODE_CHARACTERS, 2, 0, 0x002B},
      {0, 0, TEXT_MODE_OUTLINES, 3, 0, 0x2210},
      {0, 0, TEXT_MODE_DOWNLOAD, 2, 1, 0x2080},
      {1, 0, TEXT_MODE_DOWNLOAD, 3, 1, 0x2091},
  };
  for (const Case &c : cases) {
    FontSelectInfo f = Font("Face", c.textMode);
    f.simulatedItalic = c.italic;
    f.simulatedBold = c.bold;
    // Both bold fields move together, so a failure here does not tell which of their two bits is
    // wrong.
    f.simulatedBoldCopy = c.bold;
    f.glyphIndexKind = c.glyphIndexKind;
    f.vertical = c.vertical;
    EXPECT_EQ(FontSelectFlags(&f), c.flags) << int(c.textMode) << int(c.italic) << int(c.bold) << int(c.vertical);
    // Download fonts have a builder and a record of their own, but the flags must agree with
    // FontSelectFlags in either record.
    if (c.textMode == TEXT_MODE_DOWNLOAD) {
      ASSERT_NE(RecDownloadFontSelect(&stream_, &f), nullptr);
    } else {
      ASSERT_NE(RecFontSelect(&stream_, &f), nullptr);
    }
  }
  const Decoded d = ClosePage();
  ASSERT_TRUE(d.ok) << d.error;
  ASSERT_EQ(d.records.size(), std::size(cases) + 2);
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(d.records[i + 1].record.u.font.flags, cases[i].flags);
}

TEST_F(RecordsTest, RefusedArgumentsLeaveTheBufferAsItWas) {
  // Exactly what a one-bit pattern of side 32 needs, so the brush rows fail for the reason in
  // their name and not for a short buffer.
  BYTE bytes[128] = {};
  // The arrays are far smaller than the counts some rows pass, so a builder has to refuse the
  // count before it reads any element.
  const WORD codes[2] = {1, 2};
  const SHORT advances[2] = {1, 2};
  const GlyphPosition entry{0, 0, 1};
  const RECTL r{0, 0, 1, 1};
  struct Case {
    const char *name;
    std::function<BYTE *()> build;
  };
  // Each row spoils one argument of a call. The count 65,536 is one more than 16 bits can hold.
  // The outline of 0xFFFFFFF0 bytes plus its 36-byte head would wrap to a record of 20 bytes.
  const Case cases[] = {
      {"brush of kind 1", [&] {
         DeviceBrush b{1, 0, 0, 1, 32, 0, bytes, 128};
         return RecPattern(&stream_, &b);
       }},
      {"kind 3 of 8 bits", [&] {
         DeviceBrush b{BRUSH_BITMAP, 0, 0, 8, 32, 0, bytes, 128};
         return RecPattern(&stream_, &b);
       }},
      {"pattern side 8", [&] {
         DeviceBrush b{BRUSH_ONE_BIT, 0, 0, 1, 8, 0, bytes, 128};
         return RecPattern(&stream_, &b);
       }},
      {"pattern bytes short of the side", [&] {
         // One byte below the 32 * 32 / 8 = 128 that the side calls for.
         DeviceBrush b{BRUSH_ONE_BIT, 0, 0, 1, 32, 0, bytes, 127};
         return RecPattern(&stream_, &b);
       }},
      {"no brush", [&] { return RecPattern(&stream_, nullptr); }},
      {"no colours", [&] { return RecColor(&stream_, nullptr); }},
      {"no font", [&] { return RecFontSelect(&stream_, nullptr); }},
      {"outline without data", [&] { return RecCharacterOutline(&stream_, &r, 0, 0, 1, bytes, 0); }},
      {"outline past u32", [&] { return RecCharacterOutline(&stream_, &r, 0, 0, 1, bytes, 0xFFFFFFF0u); }},
      {"two advances for three characters", [&] { return RecGlyphString(&stream_, &r, 0, 0, advances, codes, 3, 2); }},
      {"65,536 characters", [&] { return RecGlyphString(&stream_, &r, 0, 0, advances, codes, 65536, 1); }},
      {"characters missing", [&] { return RecGlyphString(&stream_, &r, 0, 0, advances, nullptr, 2, 2); }},
      {"padded length not the data's", [&] {
         // Eight bytes need no padding, so a padded length of 12 contradicts the data length.
         return RecGlyphBitmap(&stream_, TRUE, &r, 8, 1, 0, 0, 0, 0, 8, 8, GlyphData{bytes, 12, 8, 0});
       }},
      {"bitmap data missing", [&] {
         return RecGlyphBitmap(&stream_, TRUE, &r, 8, 1, 0, 0, 0, 0, 8, 8, GlyphData{nullptr, 8, 8, 0});
       }},
      {"bitmap past u32", [&] {
         // The padded length is the right one for this data length, so the sum is what must be
         // caught: 64 + 0xFFFFFFF8 wraps to 56.
         return RecGlyphBitmap(&stream_, FALSE, &r, 8, 1, 0, 0, 0, 0, 8, 8, GlyphData{bytes, 0xFFFFFFF8u, 0xFFFFFFF5u, 0});
       }},
      {"definition without data", [&] { return RecGlyphDefinition(&stream_, 8, 1, 8, 8, GlyphData{nullptr, 8, 8, 0}); }},
      {"definition of length 0", [&] { return RecGlyphDefinition(&stream_, 8, 1, 8, 8, GlyphData{bytes, 0, 0, 0}); }},
      {"definition past u32", [&] {
         // Again the padding agrees with the data length, and 28 + 0xFFFFFFFC would wrap to 24.
         return RecGlyphDefinition(&stream_, 8, 1, 8, 8, GlyphData{bytes, 0xFFFFFFFCu, 0xFFFFFFF9u, 0});
       }},
      {"65,536 positions", [&] { return RecGlyphPositions(&stream_, &r, 8, 0, 0, &entry, 65536); }},
      {"positions missing", [&] { return RecGlyphPositions(&stream_, &r, 8, 0, 0, nullptr, 1); }},
  };
  for (const Case &c : cases) {
    const DWORD buffered = stream_.buffered, records = stream_.records;
    // The write position is compared as well as the counts, since a builder could reserve space
    // before it refuses and leave a gap in the stream.
    const BYTE *write = stream_.current->write;
    EXPECT_EQ(c.build(), nullptr) << c.name;
    EXPECT_EQ(stream_.buffered, buffered) << c.name;
    EXPECT_EQ(stream_.records, records) << c.name;
    EXPECT_EQ(stream_.current->write, write) << c.name;
  }
  const Decoded d = ClosePage();
  ASSERT_TRUE(d.ok) << d.error;
  // Page begin and page end alone: the refused calls left no partial record, and the stream still
  // decodes.
  EXPECT_EQ(d.records.size(), 2u);
}

}  // namespace
