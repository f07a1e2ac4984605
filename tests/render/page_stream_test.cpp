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
#include "temp_machine.h"

namespace {

const char16_t kSpool[] = u"C:\\Windows\\system32\\spool\\drivers\\x64\\3\\QV7RS124.DLL";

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

class PageStreamTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    ASSERT_TRUE(korvengine::InstallSpoolCapture(kSpool));
    korvengine::ClearCapture();
    pool_ = PoolCreate();
    ASSERT_NE(pool_, nullptr);
    std::memset(&pdev_, 0, sizeof pdev_);
    pdev_.pool = pool_;
    pdev_.resolution = 600;
    stream_.pool = pool_;
    stream_.jobFlags = &pdev_.jobFlags;
    stream_.pdev = &pdev_;
    StreamReset(&stream_);
    module_ = LoadLibraryW(kSpool);
    ASSERT_NE(module_, nullptr);
    stream_.channel.module = module_;
    stream_.channel.splWrite =
        reinterpret_cast<PFN_DrvSplWritePrinter>(reinterpret_cast<void *>(GetProcAddress(module_, "DrvSplWritePrinter")));
    ASSERT_NE(stream_.channel.splWrite, nullptr);
  }
  void TearDown() override {
    PoolDestroy(pool_);
    FreeLibrary(module_);
    korvengine::SetCaptureKnobs(korvengine::CaptureKnobs());
    MachineTest::TearDown();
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
  PdevPool *pool_ = nullptr;
  Pdev pdev_;
  PageStream stream_;
  HMODULE module_ = nullptr;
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
  static int failPass;  // 1 length pass, 2 fill pass
  static LONG Run(DriverContext *, DWORD size, BYTE *buffer, DWORD *length) {
    const int pass = buffer == nullptr ? 1 : 2;
    if (pass == failPass) return -1;
    if (buffer != nullptr) std::memcpy(buffer, text.data(), size < text.size() ? size : text.size());
    *length = static_cast<DWORD>(text.size());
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

}  // namespace
