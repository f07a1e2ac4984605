// DrvEscape through the exported hook on the sample printer: the support query, copy counts,
// pass-through, the outputs and their buffer sizes, the credential texts and their refusals,
// the store path and text rows; every captured stream read back strictly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "entry.h"
#include "escapes.h"
#include "pagestream/pagestream.h"
#include "pdev.h"
#include "platform_test/gdi_engine.h"
#include "render_fixture.h"
#include "settings_item.h"

namespace korvtest {
namespace {

// The answer for refused input or a failed write, distinct from 0, which means unsupported or not
// done. Printed as unsigned it reads 4294967295, as the scene test below expects.
constexpr ULONG kFailed = 0xFFFFFFFFu;

// Calls the escapes through the library's exported hook while the spool output goes to an
// in-memory capture, and looks into the PDEV's settings directly to see what an escape stored.
class EscapeTest : public RenderLibraryTest {
 protected:
  // The capture is emptied for each test, since the strict decoder reads everything captured and
  // would trip over bytes left from an earlier job.
  void SetUp() override {
    RenderLibraryTest::SetUp();
    ASSERT_TRUE(korvengine::InstallSpoolCapture());
    korvengine::ClearCapture();
  }
  // The knobs go back to their defaults so that a write failure planned by one test does not hit
  // the next one.
  void TearDown() override {
    korvengine::SetCaptureKnobs(korvengine::CaptureKnobs());
    RenderLibraryTest::TearDown();
  }
  // One surface is reused for every call, so the pointer describes only the PDEV passed last. Only
  // dhpdev is filled in; the rest stays zero.
  SURFOBJ *Surface(DHPDEV pdev) {
    surface_ = SURFOBJ{};
    surface_.dhpdev = pdev;
    return &surface_;
  }
  static Pdev *Record(DHPDEV pdev) { return reinterpret_cast<Pdev *>(pdev); }
  // Empty input is passed as a null pointer with length 0. The output size and pointer go through
  // unchanged, so a test can declare a buffer smaller than the real one.
  ULONG Escape(DHPDEV pdev, ULONG escape, const std::vector<BYTE> &in, ULONG outSize = 0, BYTE *out = nullptr) {
    return Hook<PFN_DrvEscape>(INDEX_DrvEscape)(Surface(pdev), escape, static_cast<ULONG>(in.size()),
                                                in.empty() ? nullptr : const_cast<BYTE *>(in.data()), outSize, out);
  }
  // The terminating NUL is part of the input length: "12" is sent as 3 bytes. Tests of
  // unterminated text call Escape directly.
  ULONG EscapeText(DHPDEV pdev, ULONG escape, const std::string &text) {
    std::vector<BYTE> in(text.begin(), text.end());
    in.push_back(0);
    return Escape(pdev, escape, in);
  }
  // Low byte first, as the escapes read a u16: 300 becomes 2C 01.
  static std::vector<BYTE> Word(WORD v) { return {static_cast<BYTE>(v), static_cast<BYTE>(v >> 8)}; }
  static std::vector<BYTE> Long(LONG v) {
    std::vector<BYTE> b(4);
    std::memcpy(b.data(), &v, 4);
    return b;
  }
  // Reads the text in place from the PDEV's context and stops at the first NUL. The setting id
  // must exist, as the lookup result is not checked.
  static std::string Field(DHPDEV pdev, DWORD id) {
    DriverContext *ctx = Record(pdev)->context;
    return reinterpret_cast<const char *>(GetItemAddress(ctx, FindItemById(ctx, id)));
  }
  // Returns the whole field including what follows the NUL, so a test can see whether the
  // remainder was zeroed.
  static std::vector<BYTE> FieldBytes(DHPDEV pdev, DWORD id) {
    DriverContext *ctx = Record(pdev)->context;
    SettingItem *item = FindItemById(ctx, id);
    const BYTE *p = GetItemAddress(ctx, item);
    return std::vector<BYTE>(p, p + ITEM_SIZE(item));
  }
  static ULONGLONG Raw(DHPDEV pdev, DWORD id) { return GetSettingRaw(Record(pdev)->context, id, nullptr); }
  // The capture read back strictly, with `raw` the pass-through ranges.
  static void ExpectStrictStream(const std::vector<pagestream::RawRange> &raw = {}) {
    // The raw ranges are offsets into the whole capture, so they hold only if the capture was not
    // cleared after they were worked out.
    const std::vector<uint8_t> bytes = korvengine::CapturedBytes();
    pagestream::DecodeStats stats{};
    pagestream::Error error{};
    EXPECT_TRUE(pagestream::Decode(bytes.data(), bytes.size(), raw.data(), raw.size(), nullptr, &stats, &error))
        << error.reason << " at " << error.offset;
  }
  // A job calls these four in the order StartDoc, StartPage, SendPage, EndDoc. The stream is
  // complete for the strict decoder only after the last one.
  BOOL StartDoc(DHPDEV pdev) { return Hook<PFN_DrvStartDoc>(INDEX_DrvStartDoc)(Surface(pdev), nullptr, 7); }
  BOOL StartPage(DHPDEV pdev) { return Hook<PFN_DrvStartPage>(INDEX_DrvStartPage)(Surface(pdev)); }
  BOOL SendPage(DHPDEV pdev) { return Hook<PFN_DrvSendPage>(INDEX_DrvSendPage)(Surface(pdev)); }
  BOOL EndDoc(DHPDEV pdev) { return Hook<PFN_DrvEndDoc>(INDEX_DrvEndDoc)(Surface(pdev), 0); }

  SURFOBJ surface_{};
};

TEST_F(EscapeTest, TheSupportQueryAnswersTheTable) {
  // The first column matters only for escape 19, whose support follows setting 704. For escape 17
  // the answer is the copy limit, 999, instead of a plain 1.
  struct Case {
    DWORD passThrough;
    WORD asked;
    ULONG want;
  } cases[] = {{0, 19, 0}, {1, 19, 1},  {0, 17, 999}, {1, 17, 999}, {0, 21, 0},  {0, 8, 1},   {0, 20, 1},
               {0, 42, 1}, {0, 110, 0}, {0, 111, 1},  {0, 126, 1},  {0, 127, 0}, {0, 140, 1}, {0, 141, 1}};
  for (DWORD passThrough : {0u, 1u}) {
    PdevInfo info;
    DHPDEV pdev = EnableWith({{704, passThrough}}, &info);
    ASSERT_NE(pdev, nullptr);
    for (const Case &c : cases) {
      // Rows for escape 19 run only under their own setting. The other rows run in both passes,
      // which shows that the setting does not affect them.
      if (c.passThrough != passThrough && c.asked == 19) continue;
      EXPECT_EQ(Escape(pdev, 8, Word(c.asked)), c.want) << c.asked << " pass-through " << passThrough;
    }
    // One byte of a u16 is no input.
    EXPECT_EQ(Escape(pdev, 8, {20}), 0u);
    // Escapes not in the table answer 0 and write nothing.
    BYTE out[8];
    // The fill pattern makes a stray write visible; a zeroed buffer would hide a written zero.
    std::memset(out, 0xA5, sizeof out);
    EXPECT_EQ(Escape(pdev, 21, Long(1), sizeof out, out), 0u);
    EXPECT_EQ(out[0], 0xA5);
    Disable(pdev);
  }
  // A null PDEV also answers 0, so the last error is what separates it from an unsupported escape.
  EXPECT_EQ(Hook<PFN_DrvEscape>(INDEX_DrvEscape)(Surface(nullptr), 20, 0, nullptr, 0, nullptr), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(EscapeTest, CopyCountsAreKeptBelowTheLimitAndStoredRaw) {
  PdevInfo info;
  DHPDEV pdev = EnableWith({}, &info);
  ASSERT_NE(pdev, nullptr);
  // Values above the limit and negative ones both end as 999, while 0 is raised to 1. So 5000 and
  // -3 give 999, and 998 stays as it is.
  struct Case {
    LONG asked;
    LONG set;
  } cases[] = {{5000, 999}, {0, 1}, {-3, 999}, {7, 7}, {998, 998}, {999, 999}};
  for (const Case &c : cases) {
    BYTE out[4] = {};
    EXPECT_EQ(Escape(pdev, 17, Long(c.asked), sizeof out, out), 1u) << c.asked;
    LONG given = 0;
    std::memcpy(&given, out, 4);
    EXPECT_EQ(given, c.set) << c.asked;
    EXPECT_EQ(Record(pdev)->copies, c.set) << c.asked;
    // The setting is compared as a signed 16-bit value, so whatever the raw 64-bit read holds
    // above those bits does not count.
    EXPECT_EQ(static_cast<LONG>(static_cast<SHORT>(Raw(pdev, 12))), c.set) << c.asked;
  }
  // No input, or one shorter than an i32: nothing is set.
  EXPECT_EQ(Escape(pdev, 17, {}), kFailed);
  // Three bytes are one short of an i32. The copies must still be 999, the value left by the last
  // row of the table above, so that row's position matters.
  EXPECT_EQ(Escape(pdev, 17, {5, 0, 0}), kFailed);
  EXPECT_EQ(Record(pdev)->copies, 999);
  // Without an output buffer the copies are still set.
  EXPECT_EQ(Escape(pdev, 17, Long(3)), 1u);
  EXPECT_EQ(Record(pdev)->copies, 3);
  Disable(pdev);
}

// Each output in a buffer of exactly its size, then one byte short: the short buffer gets
// nothing and the escape answers as without an output buffer.
TEST_F(EscapeTest, OutputsFitTheirBufferOrAreNotWritten) {
  PdevInfo info;
  // Settings 13 and 209 get distinct values so that escapes 119 and 120 can be told apart by their
  // output, 7 and 3.
  DHPDEV pdev = EnableWith({{13, 7}, {209, 3}}, &info);
  ASSERT_NE(pdev, nullptr);
  Pdev *record = Record(pdev);
  // The two offsets are expected as 0 because no page is open in this test.
  LONG geometry[4] = {record->printableWidth, record->printableLength, 0, 0};
  const std::string version = "KORV Graphics Core 1.00.0";
  const std::string spool = "QV7RS124.DLL";
  // Taken from the live setting, so the expectation follows whatever the sample printer has there.
  const WORD apiUse = static_cast<WORD>(Raw(pdev, 243));
  // The two results split the escapes into groups: 20, 42, 140 and 141 answer 0 when the output
  // does not fit, while 119, 120, 126 and 17 answer 1 even then. For 17 the copies are set in any
  // case.
  struct Case {
    ULONG escape;
    std::vector<BYTE> in;
    std::vector<BYTE> want;
    ULONG result;
    ULONG shortResult;
  } cases[] = {
      {20, {}, {'K', 'O', 'R', 'V', 0}, 1, 0},
      {42, {}, std::vector<BYTE>(reinterpret_cast<BYTE *>(geometry), reinterpret_cast<BYTE *>(geometry) + 16), 1, 0},
      {140, {}, std::vector<BYTE>(version.c_str(), version.c_str() + version.size() + 1), 1, 0},
      {141, {}, std::vector<BYTE>(spool.c_str(), spool.c_str() + spool.size() + 1), 1, 0},
      {119, {}, Word(7), 1, 1},
      {120, {}, Word(3), 1, 1},
      {126, {}, Word(apiUse), 1, 1},
      {17, Long(12), Long(12), 1, 1},
  };
  // With its NUL the version text needs 26 bytes. The scene test below relies on this when it
  // offers 25 and expects a failure.
  EXPECT_EQ(version.size(), 25u);
  for (const Case &c : cases) {
    // Eight bytes beyond the declared size keep the fill pattern, so a write past the end shows up
    // without damaging memory.
    std::vector<BYTE> out(c.want.size() + 8, 0xA5);
    EXPECT_EQ(Escape(pdev, c.escape, c.in, static_cast<ULONG>(c.want.size()), out.data()), c.result) << c.escape;
    EXPECT_EQ(std::vector<BYTE>(out.begin(), out.begin() + c.want.size()), c.want) << c.escape;
    for (size_t i = c.want.size(); i < out.size(); ++i) EXPECT_EQ(out[i], 0xA5) << c.escape << " byte " << i;
    std::fill(out.begin(), out.end(), 0xA5);
    // Only the declared size shrinks; the real buffer stays long. All of it must keep the pattern,
    // which rules out a truncated output as well as an overrun.
    EXPECT_EQ(Escape(pdev, c.escape, c.in, static_cast<ULONG>(c.want.size() - 1), out.data()), c.shortResult)
        << c.escape;
    for (BYTE b : out) EXPECT_EQ(b, 0xA5) << c.escape;
    EXPECT_EQ(Escape(pdev, c.escape, c.in, 0, nullptr), c.shortResult) << c.escape;
  }
  Disable(pdev);
}

TEST_F(EscapeTest, PageGeometryGivesTheOffsetsOnlyWhileAPageIsOpen) {
  PdevInfo info;
  DHPDEV pdev = EnableWith({}, &info);
  ASSERT_NE(pdev, nullptr);
  Pdev *record = Record(pdev);
  record->offsetX = 120;  // the sample's margins may be zero; the escape reports what the PDEV holds
  record->offsetY = 80;
  LONG out[4] = {};
  ASSERT_EQ(Escape(pdev, 42, {}, sizeof out, reinterpret_cast<BYTE *>(out)), 1u);
  EXPECT_EQ(out[0], record->printableWidth);
  EXPECT_EQ(out[1], record->printableLength);
  EXPECT_GT(out[0], 0);
  EXPECT_EQ(out[2], 0);
  EXPECT_EQ(out[3], 0);
  ASSERT_TRUE(StartDoc(pdev));
  ASSERT_TRUE(StartPage(pdev));
  // The same call now returns the offsets, since StartPage has opened a page. Width and length
  // were already reported without one.
  ASSERT_EQ(Escape(pdev, 42, {}, sizeof out, reinterpret_cast<BYTE *>(out)), 1u);
  EXPECT_EQ(out[2], 120);
  EXPECT_EQ(out[3], 80);
  ASSERT_TRUE(SendPage(pdev));
  ASSERT_TRUE(EndDoc(pdev));
  ExpectStrictStream();
  Disable(pdev);
}

TEST_F(EscapeTest, CredentialTextsFillTheirFieldAndRefuseQuotesAndControls) {
  PdevInfo info;
  DHPDEV pdev = EnableWith({}, &info);
  ASSERT_NE(pdev, nullptr);
  // The size is read from the setting itself, so the truncation check follows the field's
  // definition. It must exceed 2 for "12" and its NUL to fit.
  const size_t size = FieldBytes(pdev, 203).size();
  ASSERT_GT(size, 2u);
  // Longer than the field: its size less one byte, the rest zero.
  ASSERT_EQ(EscapeText(pdev, 111, std::string(size + 10, '7')), 1u);
  std::vector<BYTE> want(size, 0);
  std::fill(want.begin(), want.begin() + size - 1, '7');
  EXPECT_EQ(FieldBytes(pdev, 203), want);
  ASSERT_EQ(EscapeText(pdev, 111, "12"), 1u);
  // The field was full of '7' a moment ago, so comparing all its bytes proves that a shorter text
  // clears the rest and leaves no tail of the old one.
  want.assign(size, 0);
  want[0] = '1';
  want[1] = '2';
  EXPECT_EQ(FieldBytes(pdev, 203), want);
  // Refused: the field keeps "12".
  for (const char *bad : {"A\"B", "A\rB", "\n", "x\x1Fy"}) {
    // The four texts hold a double quote, a carriage return, a line feed and 0x1F. One such
    // character refuses the whole text: nothing is stripped, and no part before it is stored.
    EXPECT_EQ(EscapeText(pdev, 111, bad), 0u) << bad;
    EXPECT_EQ(Field(pdev, 203), "12") << bad;
  }
  // A text without its NUL ends at the input's end.
  EXPECT_EQ(Escape(pdev, 111, {'9', '8', '7'}), 1u);
  EXPECT_EQ(Field(pdev, 203), "987");
  // No input clears the field.
  EXPECT_EQ(Escape(pdev, 111, {}), 1u);
  // Missing input counts as an empty text, unlike escape 17, where it is a failure. All bytes are
  // compared, so a NUL in front of old characters would not pass.
  EXPECT_EQ(FieldBytes(pdev, 203), std::vector<BYTE>(size, 0));
  struct Case {
    ULONG escape;
    DWORD setting;
  } cases[] = {{112, 204}, {113, 207}, {114, 202}, {115, 206}, {116, 231}, {118, 208}, {123, 1112}, {124, 1114},
               {125, 1113}};
  for (const Case &c : cases) {
    EXPECT_EQ(EscapeText(pdev, c.escape, "ab c"), 1u) << c.escape;
    EXPECT_EQ(Field(pdev, c.setting), "ab c") << c.escape;
    EXPECT_EQ(EscapeText(pdev, c.escape, "q\""), 0u) << c.escape;
    EXPECT_EQ(Field(pdev, c.setting), "ab c") << c.escape;
  }
  // The line number is a decimal text.
  struct Number {
    std::string text;
    // Conversion stops at the first character that is not a digit, so "12ab" gives 12. Text with
    // no leading digits stores 0 and the escape still answers 1.
    ULONGLONG want;
  } numbers[] = {{"3", 3}, {"x", 0}, {"12ab", 12}, {"", 0}};
  for (const Number &n : numbers) {
    EXPECT_EQ(EscapeText(pdev, 117, n.text), 1u) << n.text;
    EXPECT_EQ(Raw(pdev, 232), n.want) << n.text;
  }
  // The number too may come without its NUL: the digits end with the input, giving 45.
  EXPECT_EQ(Escape(pdev, 117, {'4', '5'}), 1u);
  EXPECT_EQ(Raw(pdev, 232), 45u);
  Disable(pdev);
}

TEST_F(EscapeTest, ADocumentNameWithAQuoteNeverReachesTheStream) {
  PdevInfo info;
  DHPDEV pdev = EnableWith({}, &info);
  ASSERT_NE(pdev, nullptr);
  // A good name is stored first, so after the refusal there is a known value to find in the field
  // and the job has a name to use.
  ASSERT_EQ(EscapeText(pdev, 115, "Plan"), 1u);
  EXPECT_EQ(EscapeText(pdev, 115, "Evil\"\r\n@PJL SET X=1"), 0u);
  ASSERT_TRUE(StartDoc(pdev));
  ASSERT_TRUE(StartPage(pdev));
  ASSERT_TRUE(SendPage(pdev));
  ASSERT_TRUE(EndDoc(pdev));
  const std::vector<uint8_t> bytes = korvengine::CapturedBytes();
  const std::string text(bytes.begin(), bytes.end());
  // The search covers the whole captured job, and both halves of the refused name are looked for
  // in case only the part after the line break got through.
  EXPECT_EQ(text.find("Evil"), std::string::npos);
  EXPECT_EQ(text.find("@PJL SET X=1"), std::string::npos);
  EXPECT_EQ(Field(pdev, 206), "Plan");
  ExpectStrictStream();
  Disable(pdev);
}

TEST_F(EscapeTest, PassThroughWritesTheBytesUnframedAfterTheBufferedOnes) {
  const std::vector<BYTE> data = {'%', '!', 'P', 'S', '\n', 0, 0xFF};
  // The input is a u16 byte count followed by the data: 07 00 and then 7 bytes, 9 in all. The data
  // holds a 0 and an 0xFF, so the count and not a NUL has to decide the length.
  std::vector<BYTE> in = Word(static_cast<WORD>(data.size()));
  in.insert(in.end(), data.begin(), data.end());
  {
    PdevInfo info;
    DHPDEV pdev = EnableWith({}, &info);
    ASSERT_NE(pdev, nullptr);
    ASSERT_TRUE(StartDoc(pdev));
    ASSERT_TRUE(StartPage(pdev));
    // With pass-through off the escape answers 0 and the capture does not grow, so even the
    // records waiting in the buffer are not flushed by it.
    const uint64_t before = korvengine::CapturedCount();
    EXPECT_EQ(Escape(pdev, 19, in), 0u);
    EXPECT_EQ(korvengine::CapturedCount(), before);
    ASSERT_TRUE(SendPage(pdev));
    ASSERT_TRUE(EndDoc(pdev));
    ExpectStrictStream();
    Disable(pdev);
  }
  // Without this the second job would be appended to the first, and the strict decoder would be
  // given both.
  korvengine::ClearCapture();
  PdevInfo info;
  DHPDEV pdev = EnableWith({{704, 1}}, &info);
  ASSERT_NE(pdev, nullptr);
  ASSERT_TRUE(StartDoc(pdev));
  ASSERT_TRUE(StartPage(pdev));
  // A count past the input is refused before anything is written.
  std::vector<BYTE> cut(in.begin(), in.end() - 1);
  uint64_t before = korvengine::CapturedCount();
  // The count says 7 but only 6 bytes follow. The next call has a single byte, which is not even a
  // whole count. Both must fail before the buffer is flushed, or the captured count would move.
  EXPECT_EQ(Escape(pdev, 19, cut), kFailed);
  EXPECT_EQ(Escape(pdev, 19, {7}), kFailed);
  EXPECT_EQ(korvengine::CapturedCount(), before);
  // On success the answer is the number of bytes written, here 7.
  EXPECT_EQ(Escape(pdev, 19, in), data.size());
  const std::vector<uint8_t> bytes = korvengine::CapturedBytes();
  ASSERT_GE(bytes.size(), data.size());
  // The buffered records are flushed before the raw bytes, so the raw bytes are the last 7 in the
  // capture and start at the total less 7. This must be worked out before the page ends, as later
  // output follows them.
  const uint64_t at = bytes.size() - data.size();
  EXPECT_EQ(std::vector<BYTE>(bytes.end() - static_cast<long>(data.size()), bytes.end()), data);
  // A count of zero is valid and answers 0, not the failure value.
  EXPECT_EQ(Escape(pdev, 19, Word(0)), 0u);
  ASSERT_TRUE(SendPage(pdev));
  ASSERT_TRUE(EndDoc(pdev));
  // The decoder is told where the raw bytes lie, since they carry no record framing and could not
  // be read as records.
  ExpectStrictStream({{at, data.size()}});
  Disable(pdev);
}

TEST_F(EscapeTest, AFailedPassThroughWriteAbortsTheJob) {
  PdevInfo info;
  DHPDEV pdev = EnableWith({{704, 1}}, &info);
  ASSERT_NE(pdev, nullptr);
  ASSERT_TRUE(StartDoc(pdev));
  ASSERT_TRUE(StartPage(pdev));
  korvengine::CaptureKnobs knobs;
  // The position is counted from what has been captured so far, so the failure falls within the
  // output this escape causes and not in the job's earlier writes.
  knobs.shortWriteAt = korvengine::CapturedCount() + 2;
  korvengine::SetCaptureKnobs(knobs);
  std::vector<BYTE> in = Word(4);
  in.insert(in.end(), {1, 2, 3, 4});
  EXPECT_EQ(Escape(pdev, 19, in), kFailed);
  // The failure is also kept in the job flags, so it outlasts this one call.
  EXPECT_NE(Record(pdev)->jobFlags & PDEV_JOB_ABORTED, 0u);
  // The results are ignored because the job is already aborted; the calls only bring it to its end
  // before the PDEV is disabled. The cut stream is not decoded.
  SendPage(pdev);
  EndDoc(pdev);
  Disable(pdev);
}

TEST_F(EscapeTest, TheStorePathAndTextRowsTakeOnlyWhatTheInputHolds) {
  PdevInfo info;
  DHPDEV pdev = EnableWith({}, &info);
  ASSERT_NE(pdev, nullptr);
  WorkArea *work = Record(pdev)->context->work;
  ASSERT_NE(work, nullptr);
  // A path without its NUL ends at the input's end; a long one keeps 259 characters.
  const std::u16string path = u"D:\\stores\\mine.qsr";
  // The path is 18 characters, so 36 bytes are copied without the NUL, and the odd byte added next
  // makes 37.
  std::vector<BYTE> in(reinterpret_cast<const BYTE *>(path.data()),
                       reinterpret_cast<const BYTE *>(path.data()) + path.size() * 2);
  in.push_back('x');  // half a character is left out
  EXPECT_EQ(Escape(pdev, 121, in), 1u);
  EXPECT_EQ(std::u16string(work->userStorePath), path);
  std::u16string longPath(400, u'p');
  // This time the NUL is included, giving 802 bytes, so the cut to 259 characters comes from the
  // size of the stored path and not from the input's end.
  std::vector<BYTE> longIn(reinterpret_cast<const BYTE *>(longPath.data()),
                           reinterpret_cast<const BYTE *>(longPath.data()) + longPath.size() * 2 + 2);
  EXPECT_EQ(Escape(pdev, 121, longIn), 1u);
  EXPECT_EQ(std::u16string(work->userStorePath), std::u16string(259, u'p'));

  // Rows: the first whole, the second cut short; only the first is taken. The table is the
  // process's, so this part runs the escape on this program's own copy of the library.
  EscapeTextRow *table = GetEscapeTextTable();
  const EscapeTextRow *keys = GetEscapeTextRowKeys();
  // The real keys and string ids are put in so the test can see that an input row does not replace
  // them. The "-" marks a row the escape has not touched.
  for (DWORD i = 0; i < KORV_ESCAPE_TEXT_ROWS; ++i) {
    table[i] = EscapeTextRow{};
    table[i].key = keys[i].key;
    table[i].stringId = keys[i].stringId;
    table[i].text[0] = u'-';
  }
  EscapeTextRow rows[3] = {};
  const std::u16string first = u"first row", second = u"second row";
  std::memcpy(rows[0].text, first.c_str(), (first.size() + 1) * 2);
  std::memcpy(rows[1].text, second.c_str(), (second.size() + 1) * 2);
  rows[0].key = 0x7777;  // keys and ids of the input are not compared or copied
  // The length is two rows less 2 bytes, so the second row lacks its last character and does not
  // count as whole, although its text and NUL are all there.
  std::vector<BYTE> rowBytes(reinterpret_cast<BYTE *>(rows), reinterpret_cast<BYTE *>(rows) + 2 * sizeof rows[0] - 2);
  EXPECT_EQ(EscapeRun(Record(pdev), 122, static_cast<ULONG>(rowBytes.size()), rowBytes.data(), 0, nullptr), 1u);
  EXPECT_EQ(std::u16string(table[0].text), first);
  EXPECT_EQ(table[0].key, keys[0].key);
  EXPECT_EQ(std::u16string(table[1].text), u"-");
  // A row's text without its NUL keeps 260 characters.
  std::fill(std::begin(rows[0].text), std::end(rows[0].text), u'w');
  // All three rows are whole now. The third is empty in the input, and its "-" must become an
  // empty text: an empty row overwrites and is not skipped.
  EXPECT_EQ(EscapeRun(Record(pdev), 122, sizeof rows, rows, 0, nullptr), 1u);
  EXPECT_EQ(std::u16string(table[0].text), std::u16string(260, u'w'));
  EXPECT_EQ(std::u16string(table[1].text), second);
  EXPECT_EQ(std::u16string(table[2].text), u"");
  // The table outlives the PDEV, so it is emptied to keep these texts out of later tests in the
  // same process.
  for (DWORD i = 0; i < KORV_ESCAPE_TEXT_ROWS; ++i) table[i] = EscapeTextRow{};
  Disable(pdev);
}

// The scene verb passes exactly the bytes given and reports the result and the output.
TEST_F(EscapeTest, TheSceneVerbReportsTheResultAndTheOutputBytes) {
  std::string name;
  // Each character is narrowed by a plain cast, so the sample printer's name has to be ASCII.
  for (char16_t c : printer_) name += static_cast<char>(c);
  std::vector<korvengine::SceneLine> lines;
  std::string error;
  ASSERT_TRUE(korvengine::ParseScene("printer " + name +
                                         "\nload\ncreateDC\nstartDoc d\nstartPage\nescape 20 - 5\nescape 17 02000000 4\n"
                                         "escape 8 1300\nescape 140 - 25\nescape 17 0200\nescape 20 zz 5\n"
                                         "endPage\nendDoc\nclose\n",
                                     &lines, &error))
      << error;
  std::string report;
  {
    korvengine::GdiPlayer player;
    EXPECT_FALSE(korvengine::PlayScene(lines, &player, "", &report));
  }
  EXPECT_NE(report.find("line 6 escape: TRUE = 1 out 4B4F525600\n"), std::string::npos) << report;
  // The input 13 00 is the u16 19, asking about pass-through, which is off on this printer, so the
  // answer is 0.
  EXPECT_NE(report.find("line 7 escape: TRUE = 1 out 02000000\n"), std::string::npos) << report;
  // The 25-byte buffer is one short of the version text with its NUL. Nothing is written, so the
  // report shows 25 zero bytes as 50 hex digits.
  EXPECT_NE(report.find("line 8 escape: FALSE = 0\n"), std::string::npos) << report;
  EXPECT_NE(report.find("line 9 escape: FALSE = 0 out " + std::string(50, '0') + "\n"), std::string::npos) << report;
  // Two bytes are too few for the i32 copy count, so the failure value appears as an unsigned
  // number. The verb calls it TRUE because it is not 0.
  EXPECT_NE(report.find("line 10 escape: TRUE = 4294967295\n"), std::string::npos) << report;
  EXPECT_NE(report.find("line 11 escape: not understood"), std::string::npos) << report;
  // The page and document lines after the bad line still have to run, or the captured stream would
  // be incomplete here.
  ExpectStrictStream();
}

}  // namespace
}  // namespace korvtest
