// A PDEV record of its own for the drawing-state and image tests: guard words, pool, the
// page stream bound to the capture spool module, an engine device for its temporary
// bitmaps, and a page begun; the page is closed and read back by the strict decoder (at
// the latest when the test ends).
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "draw_state.h"
#include "pagestream/pagestream.h"
#include "platform_test/gdi_engine.h"
#include "records.h"
#include "stream_fixture.h"

// A decoded record: its typed view (pointers cleared), its bytes, and for images and
// patterns the palette, rows and data copied out.
struct SeenRecord {
  pagestream::Record record;
  std::vector<uint8_t> bytes;
  std::vector<uint8_t> palette;
  std::vector<uint8_t> rows;  // image rows, or pattern data
};

struct DecodedPage {
  bool ok = false;
  std::string error;
  std::vector<SeenRecord> records;  // without the page-begin and page-end records
  // The opcodes in order, e.g. "31 32 40 30 20".
  std::string Opcodes() const {
    std::string s;
    char hex[4];
    for (const SeenRecord &r : records) {
      snprintf(hex, sizeof hex, "%02X", r.record.opcode);
      if (!s.empty()) s += ' ';
      s += hex;
    }
    return s;
  }
  std::vector<const SeenRecord *> Of(uint8_t opcode) const {
    std::vector<const SeenRecord *> out;
    for (const SeenRecord &r : records)
      if (r.record.opcode == opcode) out.push_back(&r);
    return out;
  }
};

// The engine's brush realization calls back into the library's DrvRealizeBrush.
inline BOOL WINAPI RealizeHook(BRUSHOBJ *brush, SURFOBJ *target, SURFOBJ *pattern, SURFOBJ *mask, XLATEOBJ *xlate,
                               ULONG hatch) {
  return DrvRealizeBrush(brush, target, pattern, mask, xlate, hatch);
}

inline DecodedPage DecodeCaptured() {
  DecodedPage d;
  std::vector<uint8_t> bytes = korvengine::CapturedBytes();
  pagestream::Sink sink{};
  sink.user = &d;
  sink.record = [](void *user, const pagestream::Record &r) {
    if (r.opcode == 0x60 || r.opcode == 0x61) return true;
    SeenRecord seen;
    seen.record = r;
    seen.bytes.assign(r.bytes, r.bytes + r.length);
    if (r.opcode == 0x20) {
      if (r.u.image.palette != nullptr)
        seen.palette.assign(r.u.image.palette, r.u.image.palette + r.u.image.paletteBytes);
      if (r.u.image.rows != nullptr)
        seen.rows.assign(r.u.image.rows,
                         r.u.image.rows + static_cast<size_t>(r.u.image.rowBytes) * static_cast<size_t>(r.u.image.srcH));
      seen.record.u.image.palette = nullptr;
      seen.record.u.image.rows = nullptr;
    }
    if (r.opcode == 0x40) {
      if (r.u.pattern.data != nullptr) seen.rows.assign(r.u.pattern.data, r.u.pattern.data + r.u.pattern.dataLength);
      seen.record.u.pattern.data = nullptr;
    }
    seen.record.bytes = nullptr;
    static_cast<DecodedPage *>(user)->records.push_back(std::move(seen));
    return true;
  };
  pagestream::Error error{};
  pagestream::DecodeStats stats{};
  d.ok = pagestream::Decode(bytes.data(), bytes.size(), nullptr, 0, &sink, &stats, &error);
  if (!d.ok) d.error = error.reason;
  return d;
}

class DrawingTest : public CapturedStreamTest {
 protected:
  void SetUp() override {
    CapturedStreamTest::SetUp();
    if (HasFatalFailure()) return;
    pdev_.headGuard = pdev_.tailGuard = PDEV_GUARD;
    pdev_.colourMachine = 1;
    pdev_.resolution = 600;
    device_ = korvengine::MakeDevice(reinterpret_cast<DHPDEV>(&pdev_));
    pdev_.engineDevice = device_;
    target_ = SURFOBJ{};
    target_.dhpdev = reinterpret_cast<DHPDEV>(&pdev_);
    ASSERT_TRUE(StreamWriteJobHeader(&stream_, nullptr));
    ASSERT_TRUE(StreamWritePageHeader(&stream_, nullptr));
    ASSERT_NE(RecPageBegin(&stream_, 4000, 6000, 600, 600), nullptr);
  }
  void TearDown() override {
    korvengine::ClearOverrides();
    // Whatever a test wrote is read back strictly too.
    if (!closed_ && !HasFatalFailure()) ClosePage();
    korvengine::FreeDevice(device_);
    CapturedStreamTest::TearDown();
  }
  // Ends the page and reads the whole stream back strictly; the records of this page.
  DecodedPage ClosePage() {
    closed_ = true;
    EXPECT_NE(RecPageEnd(&stream_), nullptr);
    EXPECT_TRUE(StreamFlush(&stream_));
    EXPECT_TRUE(StreamWritePageTrailer(&stream_, nullptr));
    DecodedPage d = DecodeCaptured();
    EXPECT_TRUE(d.ok) << d.error;
    uint32_t last = 0;
    for (const SeenRecord &r : d.records) last = r.record.page > last ? r.record.page : last;
    std::vector<SeenRecord> kept;
    for (SeenRecord &r : d.records)
      if (r.record.page == last) kept.push_back(std::move(r));
    d.records = std::move(kept);
    return d;
  }
  // The next page after ClosePage.
  void NewPage() {
    closed_ = false;
    ASSERT_TRUE(StreamWritePageHeader(&stream_, nullptr));
    ASSERT_NE(RecPageBegin(&stream_, 4000, 6000, 600, 600), nullptr);
  }
  // Nothing the engine made is left: no surface, lock or realized brush.
  void ExpectNoLeaks() {
    std::string report = korvengine::LeakReport();
    EXPECT_EQ(report, "");
  }

  HDEV device_ = nullptr;
  SURFOBJ target_{};
  bool closed_ = false;
};
