// DrvTextOut on a PDEV record of its own with the engine's font and string factories: the
// font selection and its memory, metrics at the rounding edges, glyph strings, per-character
// records, outlines, the name rules and EUDC text, opaque and extra rectangles, and the
// font queries; every page read back strictly.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "drawing_fixture.h"
#include "font_select.h"
#include "glyph_cache.h"
#include "platform_test/kernel_controls.h"
#include "platform_test/machine_setup.h"
#include "text_out.h"

namespace {

// A text record with what its pointers showed, copied out.
struct TextRecord {
  uint8_t opcode = 0;
  // The raw record holds pointers into the captured bytes, which are local to Close and gone once
  // it returns. Read only its plain values later; what the pointers showed is in the fields below.
  pagestream::Record record{};
  std::string face;
  // Filled for 0x52 records only, as are the codes; face is filled for 0x50 and 0x56. Elsewhere
  // they stay empty.
  std::vector<int16_t> advances;
  std::vector<uint16_t> codes;
};

// The result of one Close: whether the whole capture decoded, the decoder's reason if not, and the
// records of the last page in stream order.
struct TextPage {
  bool ok = false;
  std::string error;
  std::vector<TextRecord> records;
  // The pointers lead into this page's own records, so they end when the page is destroyed or
  // assigned again. Finish with one result before writing the next Close into the same variable.
  std::vector<const TextRecord *> Of(uint8_t opcode) const {
    std::vector<const TextRecord *> out;
    for (const TextRecord &r : records)
      if (r.opcode == opcode) out.push_back(&r);
    return out;
  }
  std::string Opcodes() const {
    std::string s;
    char hex[4];
    for (const TextRecord &r : records) {
      // Opcodes 0x60 and 0x61 are left out, so a page on which nothing was drawn gives an empty
      // string.
      if (r.opcode == 0x60 || r.opcode == 0x61) continue;
      snprintf(hex, sizeof hex, "%02X", r.opcode);
      if (!s.empty()) s += ' ';
      s += hex;
    }
    return s;
  }
};

// This is 3/512, which a float holds exactly, so 20480 units come to 120 with no rounding error.
// The metrics cases rely on that.
constexpr float kScale = 12.0f / 2048.0f;  // 12-pixel em of 2048 units

class TextOutTest : public DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so the failure has to
    // be checked here before its PDEV is used.
    if (HasFatalFailure()) return;
    // Version 10 lies on the side of 6.0 where the wider family name rules apply; the name test
    // lowers it to 5 for the other side.
    pdev_.version.dwMajorVersion = 10;
    fore_.iSolidColor = 0x000000;
  }
  // Fonts and strings made through Font and String belong to the fixture, and the text calls may
  // share them across pages. They are freed here, not in the tests.
  void TearDown() override {
    for (FONTOBJ *f : fonts_) korvengine::FreeFont(f);
    for (STROBJ *s : strings_) korvengine::FreeString(s);
    DrawingTest::TearDown();
  }
  FONTOBJ *Font(korvengine::FontSpec spec) {
    // A spec without glyphs gets 128 boxes of 8 by 12, enough for each ASCII code to serve as an
    // index. A test that needs outlines or blank bits fills the list itself first.
    if (spec.glyphs.empty()) spec.glyphs = korvengine::BoxGlyphs(128, 8, 12);
    fonts_.push_back(korvengine::MakeFont(spec));
    return fonts_.back();
  }
  static korvengine::FontSpec Spec(float m11 = kScale, float m12 = 0, float m21 = 0, float m22 = kScale) {
    korvengine::FontSpec spec;
    spec.xform = XFORML{m11, m12, m21, m22, 0.0f, 0.0f};
    return spec;
  }
  STROBJ *String(const std::u16string &text, const std::vector<POINTL> &positions, FLONG accel = SO_HORIZONTAL,
                 ULONG charInc = 0, bool withPgp = true, ULONG batch = 0) {
    korvengine::StringSpec s;
    s.text = text;
    s.positions = positions;
    s.flAccel = accel;
    s.ulCharInc = charInc;
    s.withPgp = withPgp;
    s.batch = batch;
    // The background runs from 90 to 102 whatever the y of the positions. Text at y 100 fits it,
    // and the fixed pitch test reads its expected top from here.
    s.background = RECTL{positions.empty() ? 0 : positions[0].x, 90, 400, 102};
    strings_.push_back(korvengine::MakeString(s));
    return strings_.back();
  }
  // Makes n positions on one line, step pixels apart. A negative step runs leftwards, as reversed
  // text does, and with a single position the step has no effect.
  static std::vector<POINTL> Row(size_t n, LONG x, LONG y, LONG step) {
    std::vector<POINTL> p;
    for (size_t i = 0; i < n; ++i) p.push_back(POINTL{x + static_cast<LONG>(i) * step, y});
    return p;
  }
  BOOL Text(STROBJ *text, FONTOBJ *font, RECTL *extra = nullptr, RECTL *opaque = nullptr,
            BRUSHOBJ *opaqueBrush = nullptr) {
    return DrvTextOut(&target_, text, font, nullptr, extra, opaque, &fore_, opaqueBrush, nullptr, R2_COPYPEN);
  }
  // The page closed and read back strictly, its text records copied out.
  TextPage Close() {
    // The page end record, the flush and the trailer must come in this order before the capture is
    // read, because the strict decode below takes the captured bytes as a whole.
    closed_ = true;
    EXPECT_NE(RecPageEnd(&stream_), nullptr);
    EXPECT_TRUE(StreamFlush(&stream_));
    EXPECT_TRUE(StreamWritePageTrailer(&stream_, nullptr));
    TextPage page;
    std::vector<uint8_t> bytes = korvengine::CapturedBytes();
    pagestream::Sink sink{};
    sink.user = &page;
    // The callback captures nothing and reaches the page through the user pointer. Returning true
    // lets the decoder go on to the next record.
    sink.record = [](void *user, const pagestream::Record &r) {
      TextRecord t;
      t.opcode = r.opcode;
      t.record = r;
      if (r.opcode == 0x50 || r.opcode == 0x56) t.face.assign(reinterpret_cast<const char *>(r.u.font.face), r.u.font.faceBytes);
      if (r.opcode == 0x52) {
        // Advances and codes have separate counts: a fixed pitch string carries one advance for
        // all its codes. The values are copied out with memcpy, as nothing promises that they are
        // aligned for 16-bit reads.
        for (uint16_t i = 0; i < r.u.glyphString.advanceCount; ++i) {
          int16_t a;
          std::memcpy(&a, r.u.glyphString.advances + 2 * i, 2);
          t.advances.push_back(a);
        }
        for (uint16_t i = 0; i < r.u.glyphString.count; ++i) {
          uint16_t c;
          std::memcpy(&c, r.u.glyphString.codes + 2 * i, 2);
          t.codes.push_back(c);
        }
      }
      // The copy outlives the captured bytes, so this pointer is cleared rather than left
      // dangling.
      t.record.bytes = nullptr;
      static_cast<TextPage *>(user)->records.push_back(t);
      return true;
    };
    pagestream::Error error{};
    pagestream::DecodeStats stats{};
    page.ok = pagestream::Decode(bytes.data(), bytes.size(), nullptr, 0, &sink, &stats, &error);
    if (!page.ok) page.error = error.reason;
    EXPECT_TRUE(page.ok) << page.error;
    // The capture may still hold earlier pages of the same test. Only records with the highest
    // page number are kept, so the counts in a test are for the page just closed, not a running
    // total.
    uint32_t last = 0;
    for (const TextRecord &r : page.records) last = r.record.page > last ? r.record.page : last;
    std::vector<TextRecord> kept;
    for (TextRecord &r : page.records)
      if (r.record.page == last) kept.push_back(r);
    page.records = kept;
    return page;
  }
  void NextPage() {
    pdev_.fontSelectValid = 0;  // the page start clears it with the other states
    NewPage();
  }

  BRUSHOBJ fore_{};
  std::vector<FONTOBJ *> fonts_;
  std::vector<STROBJ *> strings_;
};

TEST_F(TextOutTest, MetricsFollowTheSinglePrecisionProductTruncated) {
  // The product is cut to a whole number, then 5 is added and the sum divided by 10 with
  // truncation. 95.97 becomes 95, then 100 / 10 = 10. The 5 is added for negative values too, so
  // -1024 gives -1019 / 10 = -101, not -102.
  struct Case {
    float e;
    LONG v;
    LONG want;
  } cases[] = {
      {0.05f, 20480, 102},   // 1024.00001 -> 1024 -> 102
      {kScale, 20480, 12},   // 120 -> 12
      {kScale, 16380, 10},   // 95.97 -> 95 -> 10
      {0.0004f, 20480, 1},   // 8.19 -> 8 -> 1
      {0.0002f, 20480, 0},   // 4.09 -> 4 -> 0
      {-0.05f, 20480, -101}, // -1024 -> (-1019) / 10
  };
  for (const Case &c : cases) EXPECT_EQ(ScaleRounded(c.e, c.v), c.want) << c.e << " x " << c.v;
  // The same scale through a whole text call: 2048 units times 0.05 is 102.4, and the selection
  // record must carry 102 for both height and width.
  FONTOBJ *font = Font(Spec(0.05f, 0, 0, 0.05f));
  ASSERT_TRUE(Text(String(u"A", Row(1, 100, 100, 0)), font));
  const TextPage page = Close();
  ASSERT_EQ(page.Of(0x50).size(), 1u);
  EXPECT_EQ(page.Of(0x50)[0]->record.u.font.height, 102);
  EXPECT_EQ(page.Of(0x50)[0]->record.u.font.width, 102);
}

TEST_F(TextOutTest, OneSelectionForTheSameFontAndAgainOnTheNextPage) {
  FONTOBJ *font = Font(Spec());
  ASSERT_TRUE(Text(String(u"AB", Row(2, 100, 100, 10)), font));
  ASSERT_TRUE(Text(String(u"CD", Row(2, 100, 200, 10)), font));
  TextPage page = Close();
  EXPECT_EQ(page.Of(0x50).size(), 1u) << page.Opcodes();
  EXPECT_EQ(page.Of(0x52).size(), 2u) << page.Opcodes();
  NextPage();
  ASSERT_TRUE(Text(String(u"EF", Row(2, 100, 100, 10)), font));
  page = Close();
  // One selection here is for the second page alone: the font chosen on the first page does not
  // carry over, though the FONTOBJ is the same.
  EXPECT_EQ(page.Of(0x50).size(), 1u) << page.Opcodes();
  // Suppressed drawing answers TRUE with no record.
  NextPage();
  pdev_.suppressDrawing = 1;
  EXPECT_TRUE(Text(String(u"GH", Row(2, 100, 100, 10)), font));
  pdev_.suppressDrawing = 0;
  page = Close();
  EXPECT_EQ(page.Opcodes(), "");
}

TEST_F(TextOutTest, AHorizontalLineIsOneGlyphStringFromTheAscent) {
  FONTOBJ *font = Font(Spec());
  // With pgp, and through the enumeration in batches of one.
  for (bool withPgp : {true, false}) {
    // Without pgp the glyphs arrive one per enumeration call, yet they must be gathered into a
    // single record equal to the one from the direct route.
    ASSERT_TRUE(Text(String(u"Abc", {{100, 100}, {111, 100}, {119, 100}}, SO_HORIZONTAL, 0, withPgp, 1), font));
  }
  const TextPage page = Close();
  const auto selects = page.Of(0x50);
  ASSERT_EQ(selects.size(), 1u);
  EXPECT_EQ(selects[0]->record.u.font.flags, 0x08);
  EXPECT_EQ(selects[0]->face, "Stand Sans");
  const auto strings = page.Of(0x52);
  ASSERT_EQ(strings.size(), 2u) << page.Opcodes();
  for (const TextRecord *s : strings) {
    EXPECT_EQ(s->record.u.glyphString.flags, 0x80);
    EXPECT_EQ(s->record.u.glyphString.x, 100);
    EXPECT_EQ(s->record.u.glyphString.y, 90);  // ascent 10
    // Each advance is the distance to the next position: 111 - 100 = 11 and 119 - 111 = 8. The
    // last glyph has no successor and gets 0.
    EXPECT_EQ(s->advances, (std::vector<int16_t>{11, 8, 0}));
    EXPECT_EQ(s->codes, (std::vector<uint16_t>{'A', 'b', 'c'}));
  }
}

TEST_F(TextOutTest, FixedPitchGivesOneAdvanceNegatedWhenReversed) {
  FONTOBJ *font = Font(Spec());
  ASSERT_TRUE(Text(String(u"abc", Row(3, 100, 100, 10), SO_HORIZONTAL | SO_FLAG_DEFAULT_PLACEMENT, 10), font));
  // The reversed string runs leftwards from x 300, while its character increment stays a positive
  // 10. The sign in the record therefore comes from SO_REVERSED.
  ASSERT_TRUE(Text(String(u"abc", Row(3, 300, 100, -10), SO_HORIZONTAL | SO_FLAG_DEFAULT_PLACEMENT | SO_REVERSED, 10),
                   font));
  const TextPage page = Close();
  const auto strings = page.Of(0x52);
  ASSERT_EQ(strings.size(), 2u);
  EXPECT_EQ(strings[0]->advances, std::vector<int16_t>{10});
  EXPECT_EQ(strings[1]->advances, std::vector<int16_t>{-10});
  EXPECT_EQ(strings[0]->record.u.glyphString.flags & 0x80, 0);
  EXPECT_EQ(strings[0]->record.u.glyphString.y, 90);  // the background's top
}

TEST_F(TextOutTest, RotatedOrFarApartTextGoesCharacterByCharacter) {
  // Each case breaks a different condition for a single glyph string: the text is turned, a step
  // of 40,000 exceeds the 32,767 of a signed 16-bit advance, or the second y differs by one pixel.
  // The cells are the positions moved by the ascent of 10, upwards for level text and to the left
  // at 90 degrees.
  struct Case {
    const char *what;
    korvengine::FontSpec spec;
    std::vector<POINTL> positions;
    FLONG accel;
    SHORT escapement;
    std::vector<POINTL> cells;
  } cases[] = {
      {"90 degrees", Spec(0, -kScale, kScale, 0), {{500, 500}, {500, 490}}, 0, 90, {{490, 500}, {490, 490}}},
      {"40,000 apart", Spec(), {{100, 100}, {40100, 100}}, SO_HORIZONTAL, 0, {{100, 90}, {40100, 90}}},
      {"not on one line", Spec(), {{100, 100}, {110, 101}}, SO_HORIZONTAL, 0, {{100, 90}, {110, 91}}},
  };
  bool first = true;
  for (const Case &c : cases) {
    // SetUp has already opened the page for the first case. Later cases need a new one because
    // Close ended the last.
    if (!first) NextPage();
    first = false;
    FONTOBJ *font = Font(c.spec);
    ASSERT_TRUE(Text(String(u"ab", c.positions, c.accel), font)) << c.what;
    const TextPage page = Close();
    ASSERT_EQ(page.Of(0x50).size(), 1u) << c.what;
    EXPECT_EQ(page.Of(0x50)[0]->record.u.font.escapement, c.escapement) << c.what;
    EXPECT_TRUE(page.Of(0x52).empty()) << c.what;
    const auto chars = page.Of(0x51);
    ASSERT_EQ(chars.size(), 2u) << c.what << " " << page.Opcodes();
    for (size_t i = 0; i < 2; ++i) {
      EXPECT_EQ(chars[i]->record.u.character.x, c.cells[i].x) << c.what << " " << i;
      EXPECT_EQ(chars[i]->record.u.character.y, c.cells[i].y) << c.what << " " << i;
      EXPECT_EQ(chars[i]->record.u.character.code, i == 0 ? 'a' : 'b') << c.what;
    }
  }
}

// Outline text: a ".tmp" family on Windows 6.0 or later, EUDC characters with EUDC handling.
TEST_F(TextOutTest, OutlineTextSendsEachGlyphsPathAndSkipsEmptyOnes) {
  korvengine::FontSpec spec = Spec();
  spec.family = u"Doc1.tmp";
  spec.glyphs = korvengine::BoxGlyphs(128, 8, 12);
  for (korvengine::GlyphSpec &g : spec.glyphs) {
    if (g.hg == ' ') continue;
    g.outline = korvengine::PolygonPath({{0, 0}, {8, 0}, {8, 12}, {0, 12}});
  }
  // The space has a path with no points, so it sends no character record: three characters in the
  // string give two records below.
  spec.glyphs[' '].outline = korvengine::PathSpec{};
  FONTOBJ *font = Font(spec);
  ASSERT_TRUE(Text(String(u"a b", Row(3, 100, 100, 10)), font));
  TextPage page = Close();
  ASSERT_EQ(page.Of(0x50).size(), 1u);
  EXPECT_EQ(page.Of(0x50)[0]->record.u.font.flags, 0x200 | 0x2000);
  const auto chars = page.Of(0x51);
  ASSERT_EQ(chars.size(), 2u) << page.Opcodes();
  for (const TextRecord *c : chars) EXPECT_EQ(c->record.u.character.flags, 1);
  EXPECT_EQ(chars[1]->record.u.character.code, 'b');

  // Before Windows 6.0 a digits-only family is not a rule; ".tmp" still is.
  struct Name {
    const char16_t *family;
    DWORD major;
    uint16_t flags;
  } names[] = {{u"12345", 6, 0x2200}, {u"12345", 5, 0x08}, {u"a___b", 6, 0x2200}, {u"a___b", 5, 0x08},
               {u"x.TMP", 5, 0x2200}, {u"Plain", 6, 0x08}};
  for (const Name &n : names) {
    NextPage();
    pdev_.version.dwMajorVersion = n.major;
    korvengine::FontSpec s = Spec();
    s.family = n.family;
    s.iUniq = 100 + n.major;
    ASSERT_TRUE(Text(String(u"a", Row(1, 100, 100, 0)), Font(s)));
    page = Close();
    ASSERT_EQ(page.Of(0x50).size(), 1u);
    // The message narrows exactly five characters of the family, the length of each name in the
    // table. Keep to five when adding a row.
    EXPECT_EQ(page.Of(0x50)[0]->record.u.font.flags, n.flags) << std::string(n.family, n.family + 5) << n.major;
  }
}

TEST_F(TextOutTest, EudcTextGoesAsOutlinesWithMarkedNamesAndAlwaysResends) {
  pdev_.eudcHandling = 1;
  korvengine::FontSpec spec = Spec();
  spec.iUniq = 0x2AF;
  spec.glyphs = korvengine::BoxGlyphs(2, 8, 12);
  spec.glyphs[0].outline = korvengine::PolygonPath({{0, 0}, {8, 0}, {8, 12}});
  spec.glyphs[1].outline = korvengine::PolygonPath({{0, 0}, {8, 0}, {8, 12}});
  FONTOBJ *font = Font(spec);
  korvengine::StringSpec s;
  s.text = u"\uE000";
  // The glyph handle is given outright because the font has only two glyphs, and the character
  // code 0xE000 could not serve as an index into them.
  s.glyphs = {0};
  s.positions = {{100, 100}};
  strings_.push_back(korvengine::MakeString(s));
  ASSERT_TRUE(Text(strings_.back(), font));
  ASSERT_TRUE(Text(strings_.back(), font));
  TextPage page = Close();
  const auto selects = page.Of(0x50);
  // The same font twice on one page would normally be selected once; EUDC text repeats the
  // selection for each call.
  ASSERT_EQ(selects.size(), 2u) << page.Opcodes();
  // The suffix is the font's iUniq, 0x2AF, in lower case hexadecimal.
  EXPECT_EQ(selects[0]->face, "Stand Sans_2af");
  EXPECT_EQ(selects[0]->record.u.font.flags & 0x200, 0x200);
  EXPECT_EQ(page.Of(0x51).size(), 2u);
  // Without EUDC handling the character is plain text.
  NextPage();
  pdev_.eudcHandling = 0;
  ASSERT_TRUE(Text(strings_.back(), font));
  page = Close();
  ASSERT_EQ(page.Of(0x50).size(), 1u);
  EXPECT_EQ(page.Of(0x50)[0]->face, "Stand Sans");
  EXPECT_EQ(page.Of(0x50)[0]->record.u.font.flags, 0x08);
}

TEST_F(TextOutTest, OpaqueAndExtraRectanglesGoAsFills) {
  FONTOBJ *font = Font(Spec());
  BRUSHOBJ opaqueBrush{};
  opaqueBrush.iSolidColor = 0x00FFFF;
  RECTL opaque = {90, 80, 300, 110};
  // The third rectangle has no width and closes the list, so it gives no fill. With the opaque one
  // that makes three fills, since the empty opaque rectangle of the second call adds none.
  RECTL extra[3] = {{100, 104, 200, 106}, {100, 108, 200, 109}, {5, 5, 5, 9}};
  ASSERT_TRUE(Text(String(u"ab", Row(2, 100, 100, 10)), font, extra, &opaque, &opaqueBrush));
  RECTL empty = {90, 80, 90, 110};
  ASSERT_TRUE(Text(String(u"ab", Row(2, 100, 200, 10)), font, nullptr, &empty, &opaqueBrush));
  const TextPage page = Close();
  const auto rects = page.Of(0x10);
  ASSERT_EQ(rects.size(), 3u) << page.Opcodes();
  EXPECT_EQ(rects[0]->record.u.rect.rect.left, 90);
  EXPECT_EQ(rects[1]->record.u.rect.rect.top, 104);
  EXPECT_EQ(rects[2]->record.u.rect.rect.top, 108);
  // The opaque colour, then the text colour, each as a text colour.
  const auto colours = page.Of(0x30);
  ASSERT_GE(colours.size(), 2u);
  // The opaque fill comes before the text, under its own colour. The two extra fills follow the
  // text with no colour record between, as they use the text colour already set.
  EXPECT_NE(page.Opcodes().find("30 32 31 10 30 50 52 10 10"), std::string::npos) << page.Opcodes();
}

TEST_F(TextOutTest, BadArgumentsAndTheFontQueries) {
  FONTOBJ *font = Font(Spec());
  STROBJ *text = String(u"a", Row(1, 100, 100, 0));
  EXPECT_FALSE(DrvTextOut(&target_, nullptr, font, nullptr, nullptr, nullptr, &fore_, nullptr, nullptr, R2_COPYPEN));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(DrvTextOut(&target_, text, font, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, R2_COPYPEN));
  pdev_.jobFlags |= PDEV_JOB_ABORTED;
  EXPECT_FALSE(Text(text, font));
  // The flag has to go again, since the queries below use the same PDEV.
  pdev_.jobFlags &= ~PDEV_JOB_ABORTED;

  DHPDEV dh = reinterpret_cast<DHPDEV>(&pdev_);
  EXPECT_EQ(DrvGetGlyphMode(dh, font), 1u);
  // The 7 is a marker: the query must overwrite it with 0 even when it fails.
  ULONG_PTR id = 7;
  SetLastError(0);
  EXPECT_EQ(DrvQueryFont(dh, 0, 1, &id), nullptr);
  EXPECT_EQ(id, 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  id = 7;
  const FD_KERNINGPAIR *pairs = static_cast<const FD_KERNINGPAIR *>(DrvQueryFontTree(dh, 0, 1, QFT_KERNPAIRS, &id));
  ASSERT_NE(pairs, nullptr);
  // The first pair is all zero, which ends the list, so the answer is an empty list rather than
  // NULL.
  EXPECT_EQ(pairs[0].wcFirst, 0);
  EXPECT_EQ(pairs[0].wcSecond, 0);
  EXPECT_EQ(pairs[0].fwdKern, 0);
  EXPECT_EQ(id, 0u);
  // The error is zeroed first to tell two NULL answers apart: the glyph set query leaves it at 0,
  // while mode 1 sets an invalid parameter.
  SetLastError(0);
  EXPECT_EQ(DrvQueryFontTree(dh, 0, 1, QFT_GLYPHSET, &id), nullptr);
  EXPECT_EQ(GetLastError(), 0u);
  EXPECT_EQ(DrvQueryFontTree(dh, 0, 1, 1, &id), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(static_cast<ULONG>(DrvQueryFontData(dh, font, 1, 0, nullptr, nullptr, 0)), FD_ERROR);
  HGLYPH glyphs[1] = {0};
  USHORT widths[1] = {};
  EXPECT_TRUE(DrvQueryAdvanceWidths(dh, font, 0, glyphs, widths, 0));
  SetLastError(0);
  EXPECT_FALSE(DrvQueryAdvanceWidths(dh, font, 1, glyphs, widths, 1));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(DrvQueryAdvanceWidths(dh, font, 2, glyphs, widths, 0));
  EXPECT_FALSE(DrvQueryAdvanceWidths(nullptr, font, 0, glyphs, widths, 0));
  // The ends run opposite to their names: R2_BLACK, 1, gives 0xFF and R2_WHITE, 16, gives 0x00. A
  // mix of 17, past the last code, gives the same 0xCC as R2_COPYPEN.
  EXPECT_EQ(TextMixToRop(1), 0xFF);
  EXPECT_EQ(TextMixToRop(16), 0x00);
  EXPECT_EQ(TextMixToRop(13), 0xCC);
  EXPECT_EQ(TextMixToRop(17), 0xCC);
}

}  // namespace

// ---- Downloaded glyphs ----

namespace {

// The same text calls with glyph download switched on, so that text in a face that is not resident
// goes as glyph records 0x53 to 0x57 instead of character codes.
class GlyphDownloadTest : public TextOutTest {
 protected:
  void SetUp() override {
    TextOutTest::SetUp();
    if (HasFatalFailure()) return;
    pdev_.glyphDownload = 1;
  }
  static korvengine::FontSpec Face(const std::u16string &face, float m11 = kScale, float m12 = 0, float m21 = 0,
                                   float m22 = kScale) {
    korvengine::FontSpec spec = Spec(m11, m12, m21, m22);
    spec.family = spec.face = face;
    return spec;
  }
  // Glyph records by opcode and flags, e.g. "54:08 55:08".
  static std::string Glyphs(const TextPage &page) {
    std::string s;
    char item[16];
    for (const TextRecord &r : page.records) {
      // 0x56 falls within the range but is a font selection, not a glyph, so it is passed over.
      if (r.opcode < 0x53 || r.opcode > 0x57 || r.opcode == 0x56) continue;
      snprintf(item, sizeof item, "%s%02X:%02X", s.empty() ? "" : " ", r.opcode,
               r.opcode == 0x55 ? r.record.u.positions.flags : r.record.u.glyph.flags);
      s += item;
    }
    return s;
  }
};

TEST_F(GlyphDownloadTest, AResidentFaceGoesAsCharactersAndAnyOtherAsGlyphs) {
  // In code page 932 the two characters of the resident face become the bytes 96 BE and 92 A9,
  // which the selection must carry.
  ASSERT_TRUE(KorvSetAnsiCodePage(932));
  ASSERT_TRUE(Text(String(u"ab", Row(2, 100, 100, 10)), Font(Face(u"\u660E\u671D"))));
  korvengine::FontSpec other = Face(u"Other");
  other.iUniq = 2;
  ASSERT_TRUE(Text(String(u"ab", Row(2, 100, 200, 10)), Font(other)));
  const TextPage page = Close();
  EXPECT_EQ(page.Of(0x50).size(), 1u);
  EXPECT_EQ(page.Of(0x50)[0]->face, "\x96\xBE\x92\xA9");
  EXPECT_EQ(page.Of(0x52).size(), 1u);
  EXPECT_EQ(page.Of(0x56).size(), 1u);
  EXPECT_EQ(Glyphs(page), "54:08 54:08 55:08");
}

TEST_F(GlyphDownloadTest, AGlyphIsDefinedOncePerPageAndPlacedByOnePositionsRecord) {
  FONTOBJ *font = Font(Face(u"Other"));
  ASSERT_TRUE(Text(String(u"aa", Row(2, 100, 100, 10)), font));
  ASSERT_TRUE(Text(String(u"a", Row(1, 100, 200, 10)), font));
  TextPage page = Close();
  EXPECT_EQ(Glyphs(page), "54:08 55:08 55:08");
  const auto positions = page.Of(0x55);
  ASSERT_EQ(positions.size(), 2u);
  // A fixed 36 bytes and 6 for each glyph, rounded up to a multiple of 4: two glyphs give 36 + 12
  // = 48, one gives 36 + 8 = 44.
  EXPECT_EQ(positions[0]->record.length, 36u + ((6u * 2 + 3) & ~3u));
  EXPECT_EQ(positions[1]->record.length, 36u + ((6u * 1 + 3) & ~3u));
  // The page end's clear (DrvSendPage): the glyph is defined again.
  EXPECT_TRUE(GlyphCacheClear(&pdev_));
  NextPage();
  ASSERT_TRUE(Text(String(u"a", Row(1, 100, 100, 10)), font));
  page = Close();
  EXPECT_EQ(Glyphs(page), "54:08 55:08");
}

TEST_F(GlyphDownloadTest, RotatedTextSendsBitmapsThenReferences) {
  // 30 degrees counter-clockwise.
  const float c = 0.8660254f * kScale, s = 0.5f * kScale;
  FONTOBJ *font = Font(Face(u"Other", c, -s, s, c));
  ASSERT_TRUE(Text(String(u"aa", {{100, 100}, {109, 95}}, 0), font));
  const TextPage page = Close();
  // The direction is probed at 5000 units of a 12-pixel em: (25, 14) gives 29 degrees.
  EXPECT_EQ(page.Of(0x56)[0]->record.u.font.escapement, 29);
  // The second record has 0x40 set in its flags: it refers to the bitmap sent by the first and is
  // only its fixed 64 bytes, with no data.
  EXPECT_EQ(Glyphs(page), "53:08 53:48");
  const auto glyphs = page.Of(0x53);
  ASSERT_EQ(glyphs.size(), 2u);
  EXPECT_GT(glyphs[0]->record.u.glyph.dataLength, 0u);
  EXPECT_EQ(glyphs[1]->record.u.glyph.dataLength, 0u);
  EXPECT_EQ(glyphs[1]->record.length, 64u);
}

TEST_F(GlyphDownloadTest, EudcFacesAndMirroredTextGoUncached) {
  struct Case {
    const char *what;
    korvengine::FontSpec spec;
  } cases[] = {{"EUDC", Face(u"EUDC")}, {"mirrored", Face(u"Other", -kScale, 0, 0, kScale)}};
  bool first = true;
  for (Case &c : cases) {
    if (!first) NextPage();
    first = false;
    FONTOBJ *font = Font(c.spec);
    ASSERT_TRUE(Text(String(u"aa", Row(2, 100, 100, 10)), font)) << c.what;
    const TextPage page = Close();
    EXPECT_EQ(Glyphs(page), "57:08 57:08") << c.what;
    // Nothing may enter the cache on this path, which is also why the repeated letter is sent in
    // full twice.
    for (DWORD b = 0; b < 1024; ++b) EXPECT_EQ(pdev_.glyphCacheBuckets[b], nullptr) << c.what;
  }
}

TEST_F(GlyphDownloadTest, AnAllZeroGlyphGoesRawAndInkGoesRunLength) {
  korvengine::FontSpec spec = Face(u"Other");
  spec.glyphs = korvengine::BoxGlyphs(128, 8, 12);
  std::fill(spec.glyphs['z'].bits.begin(), spec.glyphs['z'].bits.end(), 0);
  FONTOBJ *font = Font(spec);
  ASSERT_TRUE(Text(String(u"az", Row(2, 100, 100, 10)), font));
  const TextPage page = Close();
  const auto defs = page.Of(0x54);
  ASSERT_EQ(defs.size(), 2u);
  EXPECT_EQ(defs[0]->record.u.glyph.compression, 2);
  EXPECT_EQ(defs[1]->record.u.glyph.compression, 0);
  // An 8 by 12 glyph takes one byte a row, so its raw bits are 12 bytes.
  EXPECT_EQ(defs[1]->record.u.glyph.dataLength, 12u);
}

TEST_F(GlyphDownloadTest, GlyphsTooFarApartForSixteenBitsGoOneByOne) {
  FONTOBJ *font = Font(Face(u"Other"));
  ASSERT_TRUE(Text(String(u"ab", {{100, 100}, {40100, 100}}), font));
  const TextPage page = Close();
  // Both glyphs are defined first, then each is placed by its own reference record, since 40,000
  // does not fit the 16-bit offsets of one positions record.
  EXPECT_EQ(Glyphs(page), "54:08 54:08 53:48 53:48");
  const auto placed = page.Of(0x53);
  ASSERT_EQ(placed.size(), 2u);
  EXPECT_EQ(placed[1]->record.u.glyph.bitmapX - placed[0]->record.u.glyph.bitmapX, 40000);
}

TEST_F(GlyphDownloadTest, AThousandKeysInOneBucketStayFindable) {
  // Keys of one sum: font id up, character down.
  for (DWORD k = 0; k < 1024; ++k) {
    // The id rises by as much as the character falls, so the sum stays 14000 and each key lands in
    // the same bucket, giving a chain of 1024 entries.
    const DWORD bucket = GlyphCacheHash(&pdev_, 5000 + k, 0, static_cast<WORD>(9000 - k));
    ASSERT_EQ(bucket, GlyphCacheHash(&pdev_, 5000, 0, 9000));
    ASSERT_NE(GlyphCacheAdd(&pdev_, bucket, 5000 + k, 0, static_cast<WORD>(9000 - k), 2), nullptr);
  }
  const DWORD bucket = GlyphCacheHash(&pdev_, 5000, 0, 9000);
  EXPECT_TRUE(GlyphCacheHas(&pdev_, bucket, 5000, 0, 9000, 2));
  EXPECT_TRUE(GlyphCacheHas(&pdev_, bucket, 5000 + 1023, 0, static_cast<WORD>(9000 - 1023), 2));
  // The last argument is part of the key: the entry added with 2 is not found with 3. Bucket 1024
  // is one past the end, and both lookup and add must refuse it.
  EXPECT_FALSE(GlyphCacheHas(&pdev_, bucket, 5000, 0, 9000, 3));
  EXPECT_FALSE(GlyphCacheHas(&pdev_, 1024, 5000, 0, 9000, 2));
  EXPECT_EQ(GlyphCacheAdd(&pdev_, 1024, 1, 0, 1, 2), nullptr);
  EXPECT_TRUE(GlyphCacheClear(&pdev_));
  EXPECT_EQ(pdev_.glyphCacheGeneration, 1);
  EXPECT_FALSE(GlyphCacheHas(&pdev_, bucket, 5000, 0, 9000, 2));
}

}  // namespace
