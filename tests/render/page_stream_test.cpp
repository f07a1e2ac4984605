// The page buffer and the data stream: where reservations land, the early flush, the
// 0xF5 blocks, the channel's 4096-byte pieces, short writes, command-text blocks and the
// fixed records, each captured stream read back by the page-stream decoder.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "page_stream.h"
#include "pagestream/pagestream.h"
#include "platform_test/gdi_engine.h"
#include "platform_test/kernel_controls.h"
#include "records.h"
#include "stream_fixture.h"

namespace {

// The decoder's verdict on the captured bytes, and the records it read, one line each.
struct Decoded {
  bool ok = false;
  std::string error;
  std::vector<std::string> records;
  pagestream::DecodeStats stats{};
};

Decoded DecodeBytes(const std::vector<uint8_t> &bytes) {
  Decoded d;
  pagestream::Sink sink{};
  sink.user = &d;
  sink.record = [](void *user, const pagestream::Record &r) {
    char text[256];
    pagestream::FormatRecord(r, text, sizeof text);
    static_cast<Decoded *>(user)->records.push_back(text);
    return true;
  };
  pagestream::Error error{};
  d.ok = pagestream::Decode(bytes.data(), bytes.size(), nullptr, 0, &sink, &d.stats, &error);
  if (!d.ok) d.error = error.reason;
  return d;
}

class PageStreamTest : public CapturedStreamTest {
 protected:
  void SetUp() override {
    CapturedStreamTest::SetUp();
    pdev_.resolution = 600;
  }
  // A job header and a page header, then the page's records come from the test.
  void OpenPage() {
    ASSERT_TRUE(StreamWriteJobHeader(&stream_, nullptr));
    ASSERT_TRUE(StreamWritePageHeader(&stream_, nullptr));
    ASSERT_NE(RecPageBegin(&stream_, 4000, 6000, 600, 600), nullptr);
  }
  void ClosePage() {
    ASSERT_NE(RecPageEnd(&stream_), nullptr);
    ASSERT_TRUE(StreamFlush(&stream_));
    ASSERT_TRUE(StreamWritePageTrailer(&stream_, nullptr));
  }
  // A 24-bit image record of exactly 10,240 bytes (25 x 134 pixels, 76 bytes a row).
  BYTE *Image10240() {
    BYTE *p = StreamAllocRecord(&stream_, 10240);
    if (p == nullptr) return nullptr;
    std::memset(p, 0, 10240);
    const int32_t fields[12] = {0, 0, 25, 134, 0, 0, 25, 134, 0, 0, 25, 134};
    p[0] = 0x20;
    p[2] = 0x04 | 0x20;  // 24-bit BGR, no palette
    const uint32_t length = 10240;
    std::memcpy(p + 4, &length, 4);
    std::memcpy(p + 8, fields, sizeof fields);
    return p;
  }
  // The F5 block lengths in the captured bytes, in order.
  static std::vector<uint32_t> RecordBlocks(const std::vector<uint8_t> &bytes) {
    std::vector<uint32_t> out;
    for (size_t at = 0; at + 8 <= bytes.size();) {
      uint32_t length = 0;
      std::memcpy(&length, &bytes[at + 4], 4);
      if (bytes[at] == 0xF5) out.push_back(length);
      at += 8 + length;
    }
    return out;
  }
};

size_t DataBytes(const StreamBlock *block) {
  return static_cast<size_t>(block->end - reinterpret_cast<const BYTE *>(block + 1));
}

TEST_F(PageStreamTest, ReservationsTakeBlocksOf10240Multiples) {
  struct Case {
    DWORD first, second;
    size_t newBlock;  // data bytes of the block the second reservation took; 0: it fit
  };
  const Case cases[] = {{0, 10240, 10240}, {0, 10241, 20480}, {16, 10223, 0}, {16, 10224, 10240}, {0, 30721, 40960}};
  for (const Case &c : cases) {
    StreamFreeBlocks(&stream_);
    StreamReset(&stream_);
    if (c.first > 0) {
      ASSERT_NE(StreamAllocRecord(&stream_, c.first), nullptr);
    }
    BYTE *p = StreamAllocRecord(&stream_, c.second);
    ASSERT_NE(p, nullptr);
    if (c.newBlock == 0) {
      EXPECT_EQ(stream_.current, &stream_.inlineBlock) << c.second;
    } else {
      ASSERT_NE(stream_.current, &stream_.inlineBlock) << c.second;
      EXPECT_EQ(DataBytes(stream_.current), c.newBlock) << c.second;
      EXPECT_EQ(p, reinterpret_cast<BYTE *>(stream_.current + 1));
    }
    EXPECT_EQ(stream_.buffered, c.first + c.second);
  }
}

TEST_F(PageStreamTest, AFullBufferFlushesBeforeItsNextBlockAndThePageStillReads) {
  OpenPage();
  int images = 0;
  while (stream_.buffered <= STREAM_FLUSH_ABOVE) {
    ASSERT_NE(Image10240(), nullptr);
    ++images;
  }
  EXPECT_EQ(korvengine::CapturedCount(), 24u);  // only the F3, F4 and F0 blocks so far
  ASSERT_NE(Image10240(), nullptr);              // flushes, then takes a block after the empty inline one
  EXPECT_GT(korvengine::CapturedCount(), static_cast<uint64_t>(STREAM_FLUSH_ABOVE));
  ClosePage();
  const std::vector<uint8_t> bytes = korvengine::CapturedBytes();
  const Decoded d = DecodeBytes(bytes);
  ASSERT_TRUE(d.ok) << d.error;
  EXPECT_EQ(d.stats.pages, 1u);
  EXPECT_EQ(d.records.size(), static_cast<size_t>(images + 3));
  // Before the flush: the inline block (page begin) and one block an image; after it the
  // inline block is empty and still written, then the image's block and the page end's.
  std::vector<uint32_t> want = {16};
  for (int i = 0; i < images; ++i) want.push_back(10240);
  want.insert(want.end(), {0, 10240, 4});
  EXPECT_EQ(RecordBlocks(bytes), want);
  for (const korvengine::CaptureCall &call : korvengine::CapturedCalls()) {
    if (call.name == "Write") {
      ASSERT_LE(call.args[0], 4096) << "a write of " << call.args[0];
    }
  }
}

TEST_F(PageStreamTest, FlushedBlocksServeTheNextPages) {
  // A page of four 1 MiB chunks, flushed on the way; the pages after it are served by the
  // kept blocks alone: with the heap refusing every block above 64 KiB they still go out.
  auto page = [&]() {
    OpenPage();
    for (int i = 0; i < 4; ++i) ASSERT_NE(StreamAllocRecord(&stream_, 1u << 20), nullptr);
    ClosePage();
  };
  page();
  const LONG blocks = KorvLiveBlockCount();
  EXPECT_EQ(stream_.spareCount, STREAM_SPARE_BLOCKS);
  KorvFailAllocationsAbove(64u << 10);
  for (int round = 0; round < 3; ++round) {
    page();
    EXPECT_EQ(KorvLiveBlockCount(), blocks) << "round " << round;
  }
  // A reservation larger than every kept block needs a block of its own.
  OpenPage();
  EXPECT_EQ(StreamAllocRecord(&stream_, 3u << 20), nullptr);
  KorvFailAllocationsAbove(0);
  ASSERT_NE(StreamAllocRecord(&stream_, 3u << 20), nullptr);
  EXPECT_EQ(stream_.spareCount, STREAM_SPARE_BLOCKS);
  ClosePage();
}

TEST_F(PageStreamTest, AShortWriteAbortsAndLaterWritesAreStillTried) {
  korvengine::CaptureKnobs knobs;
  knobs.shortWriteAt = 5000;
  korvengine::SetCaptureKnobs(knobs);
  std::vector<BYTE> bytes(9000, 0x41);
  EXPECT_FALSE(StreamWrite(&stream_, bytes.data(), 9000));
  EXPECT_NE(pdev_.jobFlags & PDEV_JOB_ABORTED, 0u);
  const uint64_t sent = korvengine::CapturedCount();
  EXPECT_FALSE(StreamWrite(&stream_, bytes.data(), 10));
  EXPECT_GT(korvengine::CapturedCalls().size(), 2u);
  EXPECT_GE(korvengine::CapturedCount(), sent);
  // Without a write entry the bytes are dropped and the write succeeds.
  stream_.channel.splWrite = nullptr;
  EXPECT_TRUE(StreamWrite(&stream_, bytes.data(), 9000));
}

// A generator of the test's own: its text, or a failure in the pass it names.
struct Generator {
  static std::string text;
  static int failPass;  // 1 length pass, 2 fill pass, 3 a fill one byte short of the length
  static LONG Run(DriverContext *, DWORD size, BYTE *buffer, DWORD *length) {
    const int pass = buffer == nullptr ? 1 : 2;
    if (pass == failPass) return -1;
    const size_t n = pass == 2 && failPass == 3 ? text.size() - 1 : text.size();
    if (buffer != nullptr) std::memcpy(buffer, text.data(), size < n ? size : n);
    *length = static_cast<DWORD>(n);
    return 0;
  }
};
std::string Generator::text;
int Generator::failPass = 0;

TEST_F(PageStreamTest, CommandBlocksTakeTwoPasses) {
  struct Case {
    std::string text;
    int failPass;
    bool ok;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {"", 0, true, {0xF3, 0, 0, 0, 0, 0, 0, 0}},
      {"@PJL", 0, true, {0xF3, 0, 0, 0, 4, 0, 0, 0, '@', 'P', 'J', 'L'}},
      {"@PJL", 1, false, {}},
      {"@PJL", 2, false, {}},
      {"@PJL", 3, false, {}},  // the block's last byte would never have been written
  };
  for (const Case &c : cases) {
    korvengine::ClearCapture();
    Generator::text = c.text;
    Generator::failPass = c.failPass;
    const LONG blocks = KorvLiveBlockCount();
    EXPECT_EQ(StreamWriteCommandBlock(&stream_, nullptr, 0xF3, Generator::Run), c.ok) << c.text << c.failPass;
    EXPECT_EQ(korvengine::CapturedBytes(), c.bytes) << c.text << c.failPass;
    EXPECT_EQ(KorvLiveBlockCount(), blocks);
  }
  korvengine::ClearCapture();
  ASSERT_TRUE(StreamWriteJobHeader(&stream_, nullptr));
  const Decoded d = DecodeBytes(korvengine::CapturedBytes());
  EXPECT_TRUE(d.ok) << d.error;
}

TEST_F(PageStreamTest, FixedRecordsReadBackAsBuilt) {
  OpenPage();
  const RECTL a{10, 20, 30, 40}, b{1, 2, 3, 4};
  ASSERT_NE(RecRect(&stream_, &a, &b, 1), nullptr);
  ASSERT_NE(RecRect(&stream_, &a, nullptr, 5), nullptr);
  ASSERT_NE(RecRop(&stream_, 0xF0), nullptr);
  ASSERT_NE(RecRop(&stream_, 0x66), nullptr);
  ASSERT_NE(RecMix(&stream_, 2), nullptr);
  ASSERT_NE(RecLineStyle(&stream_, 3, 0xF0F0F0F0u, 4), nullptr);
  ASSERT_NE(RecDashOffset(&stream_, 8), nullptr);
  ASSERT_NE(RecLineCap(&stream_, 2), nullptr);
  ASSERT_NE(RecLineJoin(&stream_, 2, 10 * 256), nullptr);
  ASSERT_NE(RecClipReset(&stream_), nullptr);
  EXPECT_EQ(stream_.buffered, 16u + 40 + 24 + 4 + 4 + 4 + 8 + 4 + 4 + 8 + 4);
  ClosePage();
  const Decoded d = DecodeBytes(korvengine::CapturedBytes());
  ASSERT_TRUE(d.ok) << d.error;
  std::string all;
  for (const std::string &r : d.records) all += r + "\n";
  EXPECT_EQ(all,
            "page-begin 4000x6000 at 600x600 dpi\n"
            "rect op=1 (10,20)-(30,40) second=(1,2)-(3,4)\n"
            "rect op=5 (10,20)-(30,40)\n"
            "rop 0xcc\n"
            "rop 0x66\n"
            "mix opaque\n"
            "line-style unit=4 width=3 pattern=0xf0f0f0f0\n"
            "dash-offset 8\n"
            "line-cap 2\n"
            "line-join 2 miter=2560/256\n"
            "clip-reset\n"
            "page-end\n");
}

// The image record read back from a decoded page: its bytes as the decoder saw them.
struct ImageSeen {
  std::vector<uint8_t> bytes;
};

std::vector<ImageSeen> Images(const std::vector<uint8_t> &stream, bool *ok, std::string *error) {
  std::vector<ImageSeen> out;
  pagestream::Sink sink{};
  sink.user = &out;
  sink.record = [](void *user, const pagestream::Record &r) {
    if (r.opcode == 0x20) static_cast<std::vector<ImageSeen> *>(user)->push_back({{r.bytes, r.bytes + r.length}});
    return true;
  };
  pagestream::Error e{};
  pagestream::DecodeStats stats{};
  *ok = pagestream::Decode(stream.data(), stream.size(), nullptr, 0, &sink, &stats, &e);
  *error = e.reason;
  return out;
}

uint32_t U32At(const std::vector<uint8_t> &b, size_t at) {
  uint32_t v = 0;
  std::memcpy(&v, &b[at], 4);
  return v;
}

TEST_F(PageStreamTest, ImageRecordsReadBackWithTheirRows) {
  const BYTE palette2[6] = {0, 0, 0, 0xFF, 0xFF, 0xFF};
  std::vector<BYTE> palette256(768, 7);
  const BYTE oneBit[12] = {0x80, 1, 2, 3, 0x40, 5, 6, 7, 0xC0, 9, 10, 11};  // 3 rows of 4 bytes
  const BYTE bgr[4] = {0x10, 0x20, 0x30, 0};                                // one pixel, padded
  std::vector<BYTE> eightBit(8 * 3);
  for (size_t i = 0; i < eightBit.size(); ++i) eightBit[i] = static_cast<BYTE>(i);
  struct Case {
    const char *name;
    DWORD colourMachine, colourMode;
    ImageArgs args;
    uint32_t length, dataOffset;
    uint8_t byte2;
    std::vector<uint8_t> data;  // the record's bytes from dataOffset on
  };
  const Case cases[] = {
      {"1-bit with palette", 1, 2, {0, 0, 1, 3, 0, 0, 1, 3, 0, oneBit, palette2, FALSE}, 64 + 4 * 3, 62, 0x00,
       {oneBit, oneBit + 12}},
      {"1-bit bottom-up", 1, 2, {0, 0, 1, 3, 0, 0, 1, 3, 0, oneBit + 8, palette2, TRUE}, 76, 62, 0x00,
       {0xC0, 9, 10, 11, 0x40, 5, 6, 7, 0x80, 1, 2, 3}},
      {"1-bit without palette", 1, 2, {0, 0, 1, 3, 0, 0, 1, 3, 0, oneBit, nullptr, FALSE}, 56 + 12, 56, 0x20,
       {oneBit, oneBit + 12}},
      {"24-bit grey on a monochrome job", 1, 1, {5, 6, 1, 1, 0, 0, 1, 1, 4, bgr, nullptr, FALSE}, 60, 56, 0x32,
       {0x22, 0, 0, 0}},
      {"24-bit on a colour job", 1, 2, {5, 6, 1, 1, 0, 0, 1, 1, 4, bgr, nullptr, FALSE}, 60, 56, 0x24,
       {0x10, 0x20, 0x30, 0}},
      {"8-bit with 256 colours", 1, 2, {0, 0, 8, 3, 0, 0, 8, 3, 2, eightBit.data(), palette256.data(), FALSE},
       56 + 768 + 24, 56 + 768, 0x02, eightBit},
  };
  for (const Case &c : cases) {
    korvengine::ClearCapture();
    StreamReset(&stream_);
    pdev_.colourMachine = c.colourMachine;
    pdev_.colourMode = c.colourMode;
    OpenPage();
    ASSERT_NE(RecImage(&pdev_, c.args), nullptr) << c.name;
    ClosePage();
    bool ok = false;
    std::string error;
    const std::vector<ImageSeen> images = Images(korvengine::CapturedBytes(), &ok, &error);
    ASSERT_TRUE(ok) << c.name << ": " << error;
    ASSERT_EQ(images.size(), 1u) << c.name;
    const std::vector<uint8_t> &b = images[0].bytes;
    EXPECT_EQ(U32At(b, 4), c.length) << c.name;
    EXPECT_EQ(b[2], c.byte2) << c.name;
    ASSERT_GE(b.size(), c.dataOffset + c.data.size()) << c.name;
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + c.dataOffset, b.begin() + c.dataOffset + c.data.size()), c.data)
        << c.name;
    for (size_t i = c.dataOffset + c.data.size(); i < b.size(); ++i) EXPECT_EQ(b[i], 0) << c.name << " byte " << i;
  }
}

TEST_F(PageStreamTest, SingleReservationPrintMethodsKeepColourAndOneBlock) {
  // Print method 5, the API flag, preview and print method 7 take one reservation, no grey.
  const BYTE bgr[8] = {0x10, 0x20, 0x30, 0, 0x40, 0x50, 0x60, 0};
  for (int kind = 0; kind < 4; ++kind) {
    korvengine::ClearCapture();
    StreamReset(&stream_);
    pdev_.colourMachine = 0;
    pdev_.colourMode = 1;
    pdev_.printMethod = kind == 0 ? 5 : 0;
    pdev_.apiUseFlag = kind == 1;
    pdev_.previewPrint = kind == 2;
    pdev_.printMethod7 = kind == 3;
    OpenPage();
    const DWORD records = stream_.records;
    BYTE *p = RecImage(&pdev_, {0, 0, 1, 2, 0, 0, 1, 2, 4, bgr, nullptr, FALSE});
    ASSERT_NE(p, nullptr) << kind;
    EXPECT_EQ(stream_.records, records + 1) << kind;
    EXPECT_EQ(p[2], 0x24) << kind;  // 24-bit, no palette, not grey
    EXPECT_EQ(std::memcmp(p + 56, bgr, 8), 0) << kind;
    ClosePage();
    const Decoded d = DecodeBytes(korvengine::CapturedBytes());
    EXPECT_TRUE(d.ok) << kind << ": " << d.error;
  }
}

TEST_F(PageStreamTest, LargeImagesGoInMegabyteChunks) {
  // 400,000-byte rows: two rows a chunk, three chunks for five rows, each its own block.
  const LONG width = 400000, height = 5;
  std::vector<BYTE> rows(static_cast<size_t>(width) * height);
  for (size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<BYTE>(i * 7 + i / width);
  pdev_.colourMachine = 1;
  pdev_.colourMode = 2;
  OpenPage();
  ASSERT_NE(RecImage(&pdev_, {0, 0, width, height, 0, 0, width, height, 2, rows.data(), nullptr, FALSE}), nullptr);
  // Past 1 MB the third chunk flushed the header and two chunks first; it alone is buffered.
  EXPECT_EQ(stream_.flushes, 1u);
  EXPECT_EQ(stream_.records, 1u);
  EXPECT_EQ(stream_.buffered, static_cast<DWORD>(width));
  ClosePage();
  bool ok = false;
  std::string error;
  const std::vector<ImageSeen> images = Images(korvengine::CapturedBytes(), &ok, &error);
  ASSERT_TRUE(ok) << error;
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0].bytes.size(), 56 + rows.size());
  EXPECT_EQ(std::memcmp(images[0].bytes.data() + 56, rows.data(), rows.size()), 0);
}

TEST_F(PageStreamTest, AChunkThatCannotBeReservedGivesItsRecordBack) {
  // The rows need a block of their own; that allocation fails while the header is still
  // buffered: the record goes, the page reads on without it.
  std::vector<BYTE> rows(20000 * 2, 0x5A);
  OpenPage();
  ASSERT_NE(RecRop(&stream_, 0x66), nullptr);
  const DWORD buffered = stream_.buffered;
  KorvFailAllocationAfter(1);
  EXPECT_EQ(RecImage(&pdev_, {0, 0, 20000, 2, 0, 0, 20000, 2, 2, rows.data(), nullptr, FALSE}), nullptr);
  KorvFailAllocationAfter(0);
  EXPECT_EQ(stream_.buffered, buffered);
  EXPECT_EQ(pdev_.jobFlags & PDEV_JOB_ABORTED, 0u);
  ASSERT_NE(RecMix(&stream_, 1), nullptr);
  ClosePage();
  const Decoded d = DecodeBytes(korvengine::CapturedBytes());
  ASSERT_TRUE(d.ok) << d.error;
  EXPECT_EQ(d.records, (std::vector<std::string>{"page-begin 4000x6000 at 600x600 dpi", "rop 0x66", "mix transparent",
                                                 "page-end"}));
}

TEST_F(PageStreamTest, AChunkFailingAfterAFlushAbortsTheJob) {
  // Close to 1 MB buffered; the first chunk passes it, so the second flushes the header and
  // the first chunk out before its own block fails: the record cannot be taken back.
  OpenPage();
  for (int i = 0; i < 101; ++i) ASSERT_NE(Image10240(), nullptr);
  std::vector<BYTE> rows(static_cast<size_t>(400000) * 4, 0x11);
  const DWORD flushes = stream_.flushes;
  KorvFailAllocationAfter(3);  // the header's block, the first chunk's, then the second chunk's
  EXPECT_EQ(RecImage(&pdev_, {0, 0, 400000, 4, 0, 0, 400000, 4, 2, rows.data(), nullptr, FALSE}), nullptr);
  KorvFailAllocationAfter(0);
  EXPECT_GT(stream_.flushes, flushes);
  EXPECT_NE(pdev_.jobFlags & PDEV_JOB_ABORTED, 0u);
  // The job ends here (the page hooks fail on the abort flag); the bytes sent are not a page.
}

TEST_F(PageStreamTest, ImagesOfNoRowsOrOfAnUnknownFormatAreRefused) {
  const BYTE row[4] = {};
  struct Case {
    ImageArgs args;
  };
  const Case cases[] = {
      {{0, 0, 0, 1, 0, 0, 0, 1, 0, row, nullptr, FALSE}},  // width 0: no row bytes
      {{0, 0, 1, 1, 0, 0, 1, 1, 3, row, nullptr, FALSE}},  // format code 3
      {{0, 0, 1, 1, 0, 0, 1, 1, 0, nullptr, nullptr, FALSE}},
      {{0, 0, 0x7FFFFFFF, 0x7FFFFFFF, 0, 0, 0x7FFFFFFF, 0x7FFFFFFF, 4, row, nullptr, FALSE}},  // length past u32
  };
  for (const Case &c : cases) {
    EXPECT_EQ(RecImage(&pdev_, c.args), nullptr);
    EXPECT_EQ(RecImageSingle(&pdev_, c.args), nullptr);
  }
  EXPECT_EQ(stream_.buffered, 0u);
}

}  // namespace
