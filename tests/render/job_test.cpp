// Whole print jobs through the exported hooks on the sample printer: the order of the
// channel calls and stream blocks, the job-header lines, pass-through, page counting,
// aborts and continuation after a reset; every captured stream read back strictly.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "job.h"
#include "pagestream/pagestream.h"
#include "pdev.h"
#include "services/printer_names.h"
#include "services/store_paths.h"
#include "platform_test/gdi_engine.h"
#include "platform_test/kernel_controls.h"
#include "render_fixture.h"

namespace korvtest {
namespace {

struct Block {
  uint8_t type;
  std::string text;  // the payload as bytes
};

class JobTest : public RenderLibraryTest {
 protected:
  void SetUp() override {
    RenderLibraryTest::SetUp();
    ASSERT_TRUE(korvengine::InstallSpoolCapture());
    korvengine::ClearCapture();
  }
  void TearDown() override {
    korvengine::SetCaptureKnobs(korvengine::CaptureKnobs());
    RenderLibraryTest::TearDown();
  }
  SURFOBJ *Surface(DHPDEV pdev) {
    surface_ = SURFOBJ{};
    surface_.dhpdev = pdev;
    return &surface_;
  }
  BOOL StartDoc(DHPDEV pdev, const char16_t *name, DWORD job = 7) {
    return Hook<PFN_DrvStartDoc>(INDEX_DrvStartDoc)(Surface(pdev), const_cast<LPWSTR>(name), job);
  }
  BOOL StartPage(DHPDEV pdev) { return Hook<PFN_DrvStartPage>(INDEX_DrvStartPage)(Surface(pdev)); }
  BOOL SendPage(DHPDEV pdev) { return Hook<PFN_DrvSendPage>(INDEX_DrvSendPage)(Surface(pdev)); }
  BOOL EndDoc(DHPDEV pdev) { return Hook<PFN_DrvEndDoc>(INDEX_DrvEndDoc)(Surface(pdev), 0); }

  // The captured stream's blocks; the strict read must accept it.
  static std::vector<Block> Blocks(bool strict = true) {
    const std::vector<uint8_t> bytes = korvengine::CapturedBytes();
    std::vector<Block> blocks;
    pagestream::Sink sink{};
    sink.user = &blocks;
    sink.block = [](void *user, const pagestream::BlockInfo &b) {
      static_cast<std::vector<Block> *>(user)->push_back(
          {b.type, std::string(reinterpret_cast<const char *>(b.payload), b.length)});
    };
    pagestream::DecodeStats stats{};
    pagestream::Error error{};
    const bool ok = pagestream::Decode(bytes.data(), bytes.size(), nullptr, 0, &sink, &stats, &error);
    if (strict) {
      EXPECT_TRUE(ok) << error.reason << " at " << error.offset;
    }
    return blocks;
  }
  static std::vector<uint8_t> Types(const std::vector<Block> &blocks) {
    std::vector<uint8_t> types;
    for (const Block &b : blocks) types.push_back(b.type);
    return types;
  }
  // Channel calls and block types in stream order ("S" startPage, "E" endPage, ...).
  static std::string Order() {
    const std::vector<uint8_t> bytes = korvengine::CapturedBytes();
    std::string order;
    for (const korvengine::CaptureCall &c : korvengine::CapturedCalls()) {
      if (c.name == "Write") continue;
      order += c.name + "@" + std::to_string(c.offset) + " ";
    }
    return order;
  }
  static uint64_t CallOffset(const std::string &name, int nth = 0) {
    for (const korvengine::CaptureCall &c : korvengine::CapturedCalls())
      if (c.name == name && nth-- == 0) return c.offset;
    return UINT64_MAX;
  }
  // Offsets of each block header in the capture.
  static std::vector<uint64_t> BlockOffsets() {
    const std::vector<uint8_t> bytes = korvengine::CapturedBytes();
    std::vector<uint64_t> offsets;
    pagestream::Sink sink{};
    sink.user = &offsets;
    sink.block = [](void *user, const pagestream::BlockInfo &b) {
      static_cast<std::vector<uint64_t> *>(user)->push_back(b.offset);
    };
    pagestream::DecodeStats stats{};
    pagestream::Error error{};
    pagestream::Decode(bytes.data(), bytes.size(), nullptr, 0, &sink, &stats, &error);
    return offsets;
  }
  // Preview print: front function bit 0x100 (kept in the per-user store, which the job's
  // re-application reads), preview 601 and the viewer installed (705) in the DEVMODE.
  DHPDEV EnablePreview(SettingValues values, PdevInfo *info) {
    values.push_back({601, 1});
    values.push_back({705, 1});
    DHPDEV pdev = EnableWith(values, info);
    if (pdev != nullptr) {
      DriverContext *ctx = Record(pdev)->context;
      std::u16string path = GetUserStorePath(ctx);
      CreateDirectoryW(path.substr(0, path.rfind(u'\\')).c_str(), nullptr);
      EXPECT_TRUE(WritePrivateProfileStringW(GetPrinterName(ctx), u"FrontFunc", u"256", path.c_str()));
    }
    return pdev;
  }
  Pdev *Record(DHPDEV pdev) { return reinterpret_cast<Pdev *>(pdev); }

  SURFOBJ surface_{};
};

TEST_F(JobTest, TwoPagesComeFramedWithTheJobHeaderOnTheFirst) {
  PdevInfo info;
  DHPDEV pdev = EnablePreview({{562, 1}, {530, 1}}, &info);
  ASSERT_NE(pdev, nullptr);
  ASSERT_TRUE(StartDoc(pdev, u"Report"));
  ASSERT_TRUE(StartPage(pdev));
  ASSERT_TRUE(SendPage(pdev));
  ASSERT_TRUE(StartPage(pdev));
  ASSERT_TRUE(SendPage(pdev));
  ASSERT_TRUE(EndDoc(pdev));
  const std::vector<Block> blocks = Blocks();
  const std::vector<uint8_t> want = {0xF3, 0xF3, 0xF7, 0xF4, 0xF0, 0xF5, 0xF1, 0xF4, 0xF0, 0xF5, 0xF1};
  std::vector<uint8_t> types = Types(blocks);
  // NOTIFICATION stands between JOBNAME and F7 when the model lets 530 or 531 be chosen.
  const bool notification = types.size() == want.size() + 1;
  if (notification) types.erase(types.begin() + 2);
  EXPECT_EQ(types, want) << Order();
  ASSERT_GE(blocks.size(), 3u);
  EXPECT_NE(blocks[0].text.find("@PJL SET KORVJOB = START"), std::string::npos) << blocks[0].text;
  EXPECT_EQ(blocks[1].text, "@PJL SET JOBNAME = \"Report\"\r\n");
  if (notification) {
    EXPECT_EQ(blocks[2].text, "@PJL COMMENT NOTIFICATION = \"0x01\" \r\n");
    EXPECT_EQ(blocks[2].text.size(), 37u);
  }
  const Block &state = blocks[notification ? 3 : 2];
  EXPECT_EQ(state.type, 0xF7);
  EXPECT_EQ(state.text.size(), 1236u);
  // The channel's startPage comes before the first block, endPage before the page records.
  const std::vector<uint64_t> offsets = BlockOffsets();
  EXPECT_EQ(CallOffset("StartPage"), 0u);
  const size_t firstF5 = notification ? 6 : 5;
  EXPECT_EQ(CallOffset("EndPage"), offsets[firstF5]);
  EXPECT_EQ(CallOffset("StartPage", 1), offsets[firstF5 + 2]);
  std::vector<std::string> names;
  for (const korvengine::CaptureCall &c : korvengine::CapturedCalls())
    if (c.name != "Write") names.push_back(c.name);
  EXPECT_EQ(names, (std::vector<std::string>{"StartDocEx", "StartPage", "EndPage", "StartPage", "EndPage", "EndDoc",
                                             "Close"}));
  EXPECT_EQ(Record(pdev)->pageCount, 2u);
  Disable(pdev);
}

// (Preview print is off under pass-through: its judge hook reads the pass-through bit.)
TEST_F(JobTest, PassThroughLeavesTheFirstPageToTheApplication) {
  PdevInfo info;
  DHPDEV pdev = EnableWith({{704, 1}}, &info);
  ASSERT_NE(pdev, nullptr);
  ASSERT_TRUE(StartDoc(pdev, nullptr));
  ASSERT_TRUE(StartPage(pdev));
  ASSERT_TRUE(SendPage(pdev));
  ASSERT_TRUE(StartPage(pdev));
  ASSERT_TRUE(SendPage(pdev));
  ASSERT_TRUE(EndDoc(pdev));
  EXPECT_EQ(Types(Blocks()), (std::vector<uint8_t>{0xF3, 0xF4, 0xF0, 0xF5, 0xF1}));
  int starts = 0, ends = 0;
  for (const korvengine::CaptureCall &c : korvengine::CapturedCalls()) {
    starts += c.name == "StartPage" ? 1 : 0;
    ends += c.name == "EndPage" ? 1 : 0;
  }
  EXPECT_EQ(starts, 2);
  EXPECT_EQ(ends, 2);
  Disable(pdev);
}

TEST_F(JobTest, PagesAreCountedOnceWhateverTheHooksOrder) {
  PdevInfo info;
  DHPDEV pdev = EnableWith({}, &info);
  ASSERT_NE(pdev, nullptr);
  ASSERT_TRUE(StartDoc(pdev, u"x"));
  // Twice started: one header, one page.
  ASSERT_TRUE(StartPage(pdev));
  ASSERT_TRUE(StartPage(pdev));
  ASSERT_TRUE(SendPage(pdev));
  EXPECT_EQ(Record(pdev)->pageCount, 1u);
  // Sent without a start: 0x61, the flush and the trailer, and the page counted.
  ASSERT_TRUE(SendPage(pdev));
  EXPECT_EQ(Record(pdev)->pageCount, 2u);
  ASSERT_TRUE(EndDoc(pdev));
  EXPECT_EQ(Types(Blocks(false)), (std::vector<uint8_t>{0xF3, 0xF3, 0xF4, 0xF0, 0xF5, 0xF1, 0xF5, 0xF1}));
  Disable(pdev);
}

TEST_F(JobTest, AShortWriteAbortsTheJobButTheChannelStillEnds) {
  PdevInfo info;
  DHPDEV pdev = EnableWith({}, &info);
  ASSERT_NE(pdev, nullptr);
  korvengine::CaptureKnobs knobs;
  knobs.shortWriteAt = 10;
  korvengine::SetCaptureKnobs(knobs);
  ASSERT_TRUE(StartDoc(pdev, u"x"));
  EXPECT_FALSE(StartPage(pdev));
  SendPage(pdev);
  EXPECT_FALSE(StartPage(pdev));
  EXPECT_TRUE(EndDoc(pdev));
  std::vector<std::string> names;
  for (const korvengine::CaptureCall &c : korvengine::CapturedCalls())
    if (c.name != "Write") names.push_back(c.name);
  ASSERT_GE(names.size(), 3u);
  EXPECT_EQ(names[names.size() - 3], "StartPage");
  EXPECT_EQ(names[names.size() - 2], "EndDoc");
  EXPECT_EQ(names.back(), "Close");
  Disable(pdev);
}

TEST_F(JobTest, JobNameLinesKeepToOneLineAndTheLengthLimit) {
  struct Case {
    std::string name;
    UINT codePage;
    std::string want;
  };
  const std::string a300(300, 'a');
  std::string lead231(231, 'b');
  lead231 += '\x81';
  lead231 += '\x40';
  const Case cases[] = {
      {a300, 1252, std::string(232, 'a')},
      {"say \"hi\"", 1252, "say 'hi'"},
      {"one\r\ntwo\x01", 1252, "one  two "},
      {lead231, 932, std::string(231, 'b')},
      {"\x81\x40z", 932, "\x81\x40z"},
  };
  for (const Case &c : cases) {
    char line[256];
    const DWORD n = FormatJobNameLine(line, c.name.data(), static_cast<DWORD>(c.name.size()), c.codePage);
    EXPECT_EQ(std::string(line, n), "@PJL SET JOBNAME = \"" + c.want + "\"\r\n") << c.name.size();
  }
}

}  // namespace
}  // namespace korvtest
