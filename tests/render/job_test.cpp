// Whole print jobs through the exported hooks on the sample printer: the order of the
// channel calls and stream blocks, the job-header lines, pass-through, page counting,
// aborts and continuation after a reset; every captured stream read back strictly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "command_walker.h"
#include "job.h"
#include "job_settings.h"
#include "model/description_records.h"
#include "model/devmode_merge.h"
#include "model/feature_lookup.h"
#include "modules/modules.h"
#include "pagestream/pagestream.h"
#include "pdev.h"
#include "platform_test/gdi_engine.h"
#include "platform_test/kernel_controls.h"
#include "platform_test/machine_setup.h"
#include "services/printer_names.h"
#include "services/resource_libraries.h"
#include "services/store_paths.h"
#include "settings/font_lists.h"
#include "settings/length_units.h"
#include "settings_block.h"
#include "settings_item.h"
#include "surface.h"
#include "core_build_guard.h"
#include "render_fixture.h"

namespace korvtest {
namespace {

// What the call log holds of a surface being made: the arguments of the first
// EngCreateBitmap (empty without one) and the hooks of the last EngAssociateSurface (-1).
struct SurfaceCalls {
  std::vector<int64_t> bitmap;
  int64_t hooks = -1;
};

SurfaceCalls LoggedSurfaceCalls() {
  SurfaceCalls calls;
  for (const korvengine::EngineCall &c : korvengine::CallLog()) {
    if (c.service == "EngCreateBitmap" && calls.bitmap.empty()) calls.bitmap = c.args;
    if (c.service == "EngAssociateSurface" && !c.args.empty()) calls.hooks = c.args[0];
  }
  return calls;
}

struct Block {
  uint8_t type;
  std::string text;  // the payload as bytes
};

class JobTest : public SpoolCaptureTest {
 protected:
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
  DHPDEV EnablePreview(SettingValues values, PdevInfo *info, const char16_t *frontFunc = u"256") {
    values.push_back({601, 1});
    values.push_back({705, 1});
    DHPDEV pdev = EnableWith(values, info);
    if (pdev != nullptr) {
      DriverContext *ctx = Record(pdev)->context;
      std::u16string path = GetUserStorePath(ctx);
      CreateDirectoryW(path.substr(0, path.rfind(u'\\')).c_str(), nullptr);
      EXPECT_TRUE(WritePrivateProfileStringW(GetPrinterName(ctx), u"FrontFunc", frontFunc, path.c_str()));
    }
    return pdev;
  }
  Pdev *Record(DHPDEV pdev) { return reinterpret_cast<Pdev *>(pdev); }

  SURFOBJ surface_{};
};

// A job-complete feature node put into the loaded model (the sample's has none, so it
// sends no NOTIFICATION line) for the fixture's lifetime.
struct JobCompleteNode {
  explicit JobCompleteNode(DriverContext *ctx)
      : header(const_cast<DescriptionHeader *>(GetContextModelHeader(ctx))),
        slot(DescriptionSlotForSetting(header, 530)) {
    node.settingId = 530;
    node.type = 4;
    node.payload = &boolean;
    if (slot != nullptr) {
      kept = *slot;
      *slot = &node;
    } else {
      node.next = header->firstNode;
      header->firstNode = &node;
    }
  }
  ~JobCompleteNode() { Undo(); }
  // Before the last PDEV on the model goes (the model may go with it).
  void Undo() {
    if (undone) return;
    undone = true;
    if (slot != nullptr) *slot = kept;
    else header->firstNode = node.next;
  }
  bool undone = false;
  DescriptionHeader *header;
  FeatureNode **slot;
  FeatureNode *kept = nullptr;
  FeatureNode node{};
  BooleanRecord boolean{};
};

TEST_F(JobTest, TwoPagesComeFramedWithTheJobHeaderOnTheFirst) {
  PdevInfo info;
  DHPDEV pdev = EnablePreview({{562, 1}, {530, 1}, {563, 0}, {531, 0}}, &info);
  ASSERT_NE(pdev, nullptr);
  JobCompleteNode jobComplete(Record(pdev)->context);
  ASSERT_TRUE(StartDoc(pdev, u"Report"));
  ASSERT_TRUE(StartPage(pdev));
  ASSERT_TRUE(SendPage(pdev));
  ASSERT_TRUE(StartPage(pdev));
  ASSERT_TRUE(SendPage(pdev));
  ASSERT_TRUE(EndDoc(pdev));
  const std::vector<Block> blocks = Blocks();
  const std::vector<uint8_t> want = {0xF3, 0xF3, 0xF3, 0xF7, 0xF4, 0xF0, 0xF5, 0xF1, 0xF4, 0xF0, 0xF5, 0xF1};
  EXPECT_EQ(Types(blocks), want) << Order();
  ASSERT_EQ(blocks.size(), want.size());
  EXPECT_NE(blocks[0].text.find("@PJL SET KORVJOB = START"), std::string::npos) << blocks[0].text;
  EXPECT_EQ(blocks[1].text, "@PJL SET JOBNAME = \"Report\"\r\n");
  EXPECT_EQ(blocks[2].text, "@PJL COMMENT NOTIFICATION = \"0x01\" \r\n");
  EXPECT_EQ(blocks[2].text.size(), 37u);
  const Block &state = blocks[3];
  EXPECT_EQ(state.type, 0xF7);
  EXPECT_EQ(state.text.size(), 1236u);
  // Each page's records open with the page-begin record 0x60 and end with the page end 0x61.
  {
    const std::vector<uint8_t> bytes = korvengine::CapturedBytes();
    std::vector<std::vector<uint8_t>> pages;
    pagestream::Sink sink{};
    sink.user = &pages;
    sink.record = [](void *user, const pagestream::Record &r) {
      auto *p = static_cast<std::vector<std::vector<uint8_t>> *>(user);
      if (p->size() <= r.page) p->resize(r.page + 1);
      (*p)[r.page].push_back(r.opcode);
      return true;
    };
    pagestream::DecodeStats stats{};
    pagestream::Error error{};
    ASSERT_TRUE(pagestream::Decode(bytes.data(), bytes.size(), nullptr, 0, &sink, &stats, &error)) << error.reason;
    EXPECT_EQ(stats.pages, 2u);
    size_t framed = 0;
    for (const std::vector<uint8_t> &page : pages) {
      if (page.empty()) continue;
      ++framed;
      EXPECT_EQ(page.front(), 0x60);
      EXPECT_EQ(page.back(), 0x61);
    }
    EXPECT_EQ(framed, 2u);
  }
  // The channel's startPage comes before the first block, endPage before the page records.
  const std::vector<uint64_t> offsets = BlockOffsets();
  EXPECT_EQ(CallOffset("StartPage"), 0u);
  const size_t firstF5 = 6;
  EXPECT_EQ(CallOffset("EndPage"), offsets[firstF5]);
  EXPECT_EQ(CallOffset("StartPage", 1), offsets[firstF5 + 2]);
  std::vector<std::string> names;
  for (const korvengine::CaptureCall &c : korvengine::CapturedCalls())
    if (c.name != "Write") names.push_back(c.name);
  EXPECT_EQ(names, (std::vector<std::string>{"StartDocEx", "StartPage", "EndPage", "StartPage", "EndPage", "EndDoc",
                                             "Close"}));
  EXPECT_EQ(Record(pdev)->pageCount, 2u);
  jobComplete.Undo();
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
  // Sent without a start: 0x61, the flush and the trailer, and the page counted. That page
  // has no header, which the strict reader refuses ("records block out of place"): the
  // stream is read strictly up to that page, the whole of it leniently.
  ASSERT_TRUE(SendPage(pdev));
  EXPECT_EQ(Record(pdev)->pageCount, 2u);
  ASSERT_TRUE(EndDoc(pdev));
  EXPECT_EQ(Types(Blocks(false)), (std::vector<uint8_t>{0xF3, 0xF3, 0xF4, 0xF0, 0xF5, 0xF1, 0xF5, 0xF1}));
  const std::vector<uint8_t> bytes = korvengine::CapturedBytes();
  const uint64_t unstarted = CallOffset("EndPage", 1);
  ASSERT_LT(unstarted, bytes.size());
  pagestream::DecodeStats stats{};
  pagestream::Error error{};
  EXPECT_TRUE(pagestream::Decode(bytes.data(), static_cast<size_t>(unstarted), nullptr, 0, nullptr, &stats, &error))
      << error.reason << " at " << error.offset;
  Disable(pdev);
}

TEST_F(JobTest, AShortWriteAbortsTheJobButTheChannelStillEnds) {
  PdevInfo info;
  DHPDEV pdev = EnableWith({}, &info);
  ASSERT_NE(pdev, nullptr);
  korvengine::CaptureKnobs knobs;
  knobs.shortWriteAt = 10;
  korvengine::SetCaptureKnobs(knobs);
  cutStream_ = true;  // the spooler took only part of a write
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


TEST_F(JobTest, AResetPdevContinuesTheDocumentWithoutBindingAgain) {
  PdevInfo info;
  DHPDEV first = EnableWith({{562, 1}, {530, 1}}, &info);
  ASSERT_NE(first, nullptr);
  JobCompleteNode jobComplete(Record(first)->context);
  ASSERT_TRUE(StartDoc(first, u"Kept"));
  ASSERT_TRUE(StartPage(first));
  ASSERT_TRUE(SendPage(first));
  PdevInfo info2;
  DHPDEV second = EnableWith({{562, 1}, {530, 1}}, &info2);
  ASSERT_NE(second, nullptr);
  ASSERT_EQ(GetContextModelHeader(Record(second)->context), jobComplete.header);
  ASSERT_TRUE(Hook<PFN_DrvResetPDEV>(INDEX_DrvResetPDEV)(first, second));
  Disable(first);
  ASSERT_TRUE(StartDoc(second, nullptr, 0));
  ASSERT_TRUE(StartPage(second));
  ASSERT_TRUE(SendPage(second));
  EXPECT_EQ(Record(second)->pageCount, 2u);
  ASSERT_TRUE(EndDoc(second));
  const std::vector<Block> blocks = Blocks();
  std::vector<uint8_t> types = Types(blocks);
  // Page 2 starts with the JobStart group again, without JOBNAME or NOTIFICATION.
  size_t secondF4 = 0;
  for (size_t i = 0, seen = 0; i < types.size(); ++i)
    if (types[i] == 0xF4 && ++seen == 2) secondF4 = i;
  ASSERT_GT(secondF4, 0u);
  EXPECT_EQ(types[secondF4 - 1], 0xF3);
  EXPECT_EQ(blocks[secondF4 - 1].text, blocks[0].text);
  EXPECT_EQ(types[secondF4 - 2], 0xF1);
  EXPECT_EQ(types, (std::vector<uint8_t>{0xF3, 0xF3, 0xF3, 0xF4, 0xF0, 0xF5, 0xF1, 0xF3, 0xF4, 0xF0, 0xF5, 0xF1}));
  int binds = 0;
  for (const korvengine::CaptureCall &c : korvengine::CapturedCalls()) binds += c.name == "StartDocEx" ? 1 : 0;
  EXPECT_EQ(binds, 1);
  jobComplete.Undo();
  Disable(second);
}

// The job's settings applied again at DrvStartDoc: credentials written before it survive,
// an empty one is not written back, and collation follows dmFields.
TEST_F(JobTest, TheStartOfADocumentKeepsCredentialsAndFollowsCollation) {
  char fromDevmode[16] = "1111";
  std::vector<BYTE> dm = Devmode({{203, reinterpret_cast<UINT_PTR>(fromDevmode)}, {61, 1}});
  reinterpret_cast<DEVMODEW *>(dm.data())->dmFields &= ~DM_COLLATE;
  struct Case {
    const char *before;
    const char *after;
  } cases[] = {{"2222", "2222"}, {"", "1111"}};
  for (const Case &c : cases) {
    PdevInfo info;
    DHPDEV pdev = Enable(&dm, &info);
    ASSERT_NE(pdev, nullptr);
    DriverContext *ctx = Record(pdev)->context;
    char code[16] = {};
    std::strcpy(code, c.before);
    SetSettingRaw(ctx, 203, reinterpret_cast<UINT_PTR>(code));
    ASSERT_TRUE(StartDoc(pdev, nullptr));
    EXPECT_STREQ(reinterpret_cast<const char *>(GetItemAddress(ctx, FindItemById(ctx, 203))), c.after) << c.before;
    EXPECT_EQ(GetSettingRaw(ctx, 61, nullptr), 0u);
    EXPECT_EQ(GetSettingRaw(ctx, 561, nullptr), 1u);
    EndDoc(pdev);
    Disable(pdev);
  }
}

TEST_F(JobTest, TheResetMergeRefusesDevmodesThatDisagree) {
  std::vector<BYTE> oldDm = Devmode({{12, 1}, {61, 1}});
  std::vector<BYTE> newDm = Devmode({{12, 5}, {61, 0}});
  auto *o = reinterpret_cast<DEVMODEW *>(oldDm.data());
  auto *n = reinterpret_cast<DEVMODEW *>(newDm.data());
  struct Case {
    const char *name;
    void (*change)(DEVMODEW *);
    bool merged;
  } cases[] = {
      {"colour", [](DEVMODEW *d) { d->dmColor = static_cast<short>(d->dmColor == 1 ? 2 : 1); }, false},
      {"size", [](DEVMODEW *d) { d->dmDriverExtra = static_cast<WORD>(d->dmDriverExtra - 4); }, false},
      {"print quality", [](DEVMODEW *d) { d->dmPrintQuality = static_cast<short>(d->dmPrintQuality + 1); }, false},
      {"none", [](DEVMODEW *) {}, true},
  };
  for (const Case &c : cases) {
    std::vector<BYTE> changed = newDm;
    c.change(reinterpret_cast<DEVMODEW *>(changed.data()));
    const std::vector<BYTE> before = changed;
    EXPECT_EQ(DevmodeMergeOnReset(o, reinterpret_cast<DEVMODEW *>(changed.data())) != FALSE, c.merged) << c.name;
    if (!c.merged) {
      EXPECT_EQ(changed, before) << c.name;
      continue;
    }
    // The copies (a page setting) come from the new DEVMODE, collation (a job setting) from the old.
    EXPECT_EQ(reinterpret_cast<DEVMODEW *>(changed.data())->dmCopies, n->dmCopies);
    const SettingItem *sort = &GetTemplateItemTable()->items[60];
    EXPECT_EQ(ReadItemValueInBlock(reinterpret_cast<SettingsBlock *>(changed.data()), sort), 1u);
  }
  EXPECT_FALSE(DevmodeMergeOnReset(nullptr, n));
}

// Fallback A (front function bit 0x8) changes the output paper only when the original
// fits; the core's fit list holds no paper, so a "fit" output paper stays as chosen, the
// fallback unmarked, and the settings state block carries the user's choice.
TEST_F(JobTest, AFitOutputPaperWithoutAFittingOriginalStaysAsChosen) {
  PdevInfo info;
  DHPDEV pdev = EnablePreview({{46, 1025}, {55, 0}, {87, 1}, {383, 1}}, &info, u"264");
  ASSERT_NE(pdev, nullptr);
  DriverContext *ctx = Record(pdev)->context;
  MarkPaperFallbackA(ctx, TRUE);
  ASSERT_TRUE(StartDoc(pdev, nullptr));
  EXPECT_EQ(GetSettingRaw(ctx, 348, nullptr) & 0x8u, 0x8u);
  EXPECT_FALSE(IsPaperFallbackA(ctx));
  EXPECT_EQ(GetSettingRaw(ctx, 46, nullptr), 1025u);
  EXPECT_EQ(GetSettingRaw(ctx, 55, nullptr), 0u);
  ASSERT_TRUE(StartPage(pdev));
  ASSERT_TRUE(SendPage(pdev));
  ASSERT_TRUE(EndDoc(pdev));
  const std::vector<Block> blocks = Blocks();
  const Block *state = nullptr;
  for (const Block &b : blocks)
    if (b.type == 0xF7) state = &b;
  ASSERT_NE(state, nullptr);
  std::vector<BYTE> block(sizeof(SettingsBlock), 0);
  std::memcpy(block.data(), state->text.data(), std::min(block.size(), state->text.size()));
  EXPECT_EQ(ReadItemValueInBlock(reinterpret_cast<SettingsBlock *>(block.data()), FindItemById(ctx, 46)), 1025u);
  Disable(pdev);
}

TEST_F(JobTest, ABandingPdevDrawsIntoABandBitmap) {
  std::vector<BYTE> dm = Devmode({{174, 1}});
  korvengine::ClearCallLog();
  auto player = std::make_unique<korvengine::GdiPlayer>();
  ASSERT_TRUE(player->Load(printer_));
  ASSERT_TRUE(player->CreateDC(reinterpret_cast<const DEVMODEW *>(dm.data())));
  ASSERT_TRUE(player->StartDoc(u"b"));
  const SIZEL page = player->PageSize();
  const SurfaceCalls logged = LoggedSurfaceCalls();
  const std::vector<int64_t> &bitmap = logged.bitmap;
  const int64_t hooks = logged.hooks;
  ASSERT_EQ(bitmap.size(), 4u);
  EXPECT_EQ(bitmap[0], page.cx);
  EXPECT_EQ(bitmap[1], BandHeight(page.cx, page.cy));
  EXPECT_EQ(bitmap[3] & BMF_TOPDOWN, BMF_TOPDOWN);
  EXPECT_EQ(hooks, 0xB);
  player->Close();
}

// Straight through the hooks: a banding PDEV whose surface is 4960 x 7016 (a full A4 sheet at
// 600 dpi) gets a 512-line band bitmap, hooks 0xB.
TEST_F(JobTest, AFullSheetBandingSurfaceIs512LinesHigh) {
  PdevInfo info;
  DHPDEV pdev = EnableWith({{174, 1}}, &info);
  ASSERT_NE(pdev, nullptr);
  ASSERT_NE(Record(pdev)->banding, 0);
  HDEV device = korvengine::MakeDevice(pdev);
  ASSERT_NE(device, nullptr);
  Hook<PFN_DrvCompletePDEV>(INDEX_DrvCompletePDEV)(pdev, device);
  Record(pdev)->surfaceWidth = 4960;
  Record(pdev)->surfaceHeight = 7016;
  korvengine::ClearCallLog();
  HSURF surface = Hook<PFN_DrvEnableSurface>(INDEX_DrvEnableSurface)(pdev);
  ASSERT_NE(surface, nullptr);
  const SurfaceCalls logged = LoggedSurfaceCalls();
  const std::vector<int64_t> &bitmap = logged.bitmap;
  const int64_t hooks = logged.hooks;
  ASSERT_EQ(bitmap.size(), 4u);
  EXPECT_EQ(bitmap[0], 4960);
  EXPECT_EQ(bitmap[1], 512);
  EXPECT_EQ(hooks, 0xB);
  Hook<PFN_DrvDisableSurface>(INDEX_DrvDisableSurface)(pdev);
  Disable(pdev);
  korvengine::FreeDevice(device);
}

// Through the hooks on a machine of code page 932: a double-byte character that would take
// the last counted position is dropped whole; one that fits is kept whole.
TEST_F(JobTest, JobNamesOfADoubleByteCodePageKeepTheirCharactersWhole) {
  ASSERT_TRUE(KorvSetAnsiCodePage(932));
  struct Case {
    size_t singles;
    std::string want;
  } cases[] = {{231, std::string(231, 'b')}, {230, std::string(230, 'b') + "\x82\xa0"}};
  for (const Case &c : cases) {
    korvengine::ClearCapture();
    PdevInfo info;
    DHPDEV pdev = EnableWith({}, &info);
    ASSERT_NE(pdev, nullptr);
    std::u16string name(c.singles, u'b');
    name += u'\u3042';
    name += u"tail";
    ASSERT_TRUE(StartDoc(pdev, name.c_str()));
    ASSERT_TRUE(StartPage(pdev));
    ASSERT_TRUE(SendPage(pdev));
    ASSERT_TRUE(EndDoc(pdev));
    const std::vector<Block> blocks = Blocks();
    ASSERT_GE(blocks.size(), 2u);
    EXPECT_EQ(blocks[1].text, "@PJL SET JOBNAME = \"" + c.want + "\"\r\n") << c.singles;
    Disable(pdev);
  }
}

TEST(SurfaceSizes, RowStridesAndBandHeights) {
  const struct {
    ULONG format;
    LONG width, stride;
  } strides[] = {{BMF_1BPP, 1, 4},   {BMF_1BPP, 33, 8},   {BMF_4BPP, 9, 8},    {BMF_8BPP, 5, 8},
                 {BMF_16BPP, 3, 8},  {BMF_24BPP, 5, 16},  {BMF_32BPP, 3, 12},  {99, 64, 8}};
  for (const auto &s : strides) EXPECT_EQ(BitmapStride(s.format, s.width), s.stride) << s.format << " " << s.width;
  EXPECT_EQ(BandHeight(4960, 7016), 512);
  EXPECT_EQ(BandHeight(4960, 300), 300);
  // 307,200 / 4,800 = 64, a multiple of 32: the band is 32 lines higher.
  EXPECT_EQ(BandHeight(38400, 1000), 96);
}

TEST_F(JobTest, TheVectorSurfaceHooksStretchBltRopUnlessSetting354IsOn) {
  for (ULONGLONG hidden : {0ull, 1ull}) {
    std::vector<BYTE> dm = Devmode({{354, hidden}});
    korvengine::ClearCallLog();
    korvengine::ClearCapture();
    auto player = std::make_unique<korvengine::GdiPlayer>();
    ASSERT_TRUE(player->Load(printer_));
    ASSERT_TRUE(player->CreateDC(reinterpret_cast<const DEVMODEW *>(dm.data())));
    ASSERT_TRUE(player->StartDoc(u"s"));
    const int64_t hooks = LoggedSurfaceCalls().hooks;
    EXPECT_EQ(hooks, hidden != 0 ? 0x4EB : 0x24EB);
    ASSERT_TRUE(player->StartPage());
    ASSERT_TRUE(player->EndPage());
    ASSERT_TRUE(player->EndDoc());
    player->Close();
    EXPECT_TRUE(Types(Blocks()).size() >= 5u);
  }
}

// ---- The command walker on the job header ----

std::string Walk(DriverContext *ctx, const CommandBlock *block);

// A JobStart group of our own swapped into the loaded model, with feature nodes put in
// front of the model's; the F3 block it gives, or "FAILED" when DrvStartPage refused.
class WalkerTest : public JobTest {
 protected:
  struct Node {
    FeatureNode node{};
    OptionCommandPair pair{};
    NumericRecord numeric{};
    BooleanRecord boolean{};
  };
  void SetUp() override {
    JobTest::SetUp();
    pdev_ = EnableWith({}, &info_);
    ASSERT_NE(pdev_, nullptr);
  }
  void TearDown() override {
    if (pdev_ != nullptr) Disable(pdev_);
    JobTest::TearDown();
  }
  DriverContext *ctx() { return Record(pdev_)->context; }
  WORD FeatureOf(DWORD id) { return static_cast<WORD>(FindItemById(ctx(), id)->featureIndex); }
  // A node of the feature with the prefix "<" and suffix ">".
  Node *MakeNode(WORD feature, WORD type) {
    nodes_.push_back(std::make_unique<Node>());
    Node *n = nodes_.back().get();
    n->node.featureIndex = feature;
    n->node.type = type;
    n->pair.first = reinterpret_cast<BYTE *>(const_cast<char *>("<"));
    n->pair.second = reinterpret_cast<BYTE *>(const_cast<char *>(">"));
    n->node.optionCommands = &n->pair;
    if (type == 8) n->node.payload = &n->numeric;
    if (type == 4) n->node.payload = &n->boolean;
    return n;
  }
  CommandStatement *Group(WORD feature, WORD variant = 0) {
    groups_.push_back(std::make_unique<GroupTypeStatement>());
    GroupTypeStatement *g = groups_.back().get();
    *g = {};
    g->head.kind = STATEMENT_GROUP_TYPE;
    g->featureIndex = feature;
    g->number = variant;
    return &g->head;
  }
  CommandStatement *Statement(ULONGLONG kind) {
    plain_.push_back(std::make_unique<CommandStatement>());
    *plain_.back() = {nullptr, kind};
    return plain_.back().get();
  }
  std::string Run(CommandBlock *block) {
    korvengine::ClearCapture();
    DescriptionHeader *header = const_cast<DescriptionHeader *>(GetContextModelHeader(ctx()));
    CommandBlock *saved = header->jobStart;
    FeatureNode *first = header->firstNode;
    for (size_t i = 0; i < nodes_.size(); ++i)
      nodes_[i]->node.next = i + 1 < nodes_.size() ? &nodes_[i + 1]->node : first;
    if (!nodes_.empty()) header->firstNode = &nodes_[0]->node;
    header->jobStart = block;
    std::string text = "FAILED";
    EXPECT_TRUE(StartDoc(pdev_, nullptr));
    for (const auto &[id, raw] : values_) SetSettingRaw(ctx(), id, raw);
    // A refused page ends the job (GDI aborts the document): nothing is written.
    const bool started = StartPage(pdev_);
    if (started) {
      EXPECT_TRUE(SendPage(pdev_));
    }
    EndDoc(pdev_);
    if (started) {
      const std::vector<Block> blocks = Blocks();
      text = blocks.empty() ? "NONE" : blocks[0].text;
    } else {
      EXPECT_EQ(korvengine::CapturedCount(), 0u);
    }
    // This program's copy of the walker, both passes straight, gives the same text or fails
    // alike (it cannot load the language library's strings: such groups leave it out).
    if (walk_) {
      EXPECT_EQ(Walk(ctx(), block), text);
    }
    header->jobStart = saved;
    header->firstNode = first;
    return text;
  }
  static CommandBlock Make(CommandStatement *then, CommandStatement *otherwise = nullptr,
                            const JudgeToken *judge = nullptr) {
    return CommandBlock{reinterpret_cast<ULONGLONG>(judge), then, otherwise};
  }

  PdevInfo info_;
  DHPDEV pdev_ = nullptr;
  SettingValues values_;
  bool walk_ = true;
  std::vector<std::unique_ptr<Node>> nodes_;
  std::vector<std::unique_ptr<GroupTypeStatement>> groups_;
  std::vector<std::unique_ptr<CommandStatement>> plain_;
};

TEST_F(WalkerTest, NumbersAreScaledAndLengthsTurnedIntoDots) {
  struct Case {
    DWORD setting;
    ULONGLONG value;
    WORD numerator, denominator;
    SettingValues others;
    const char *want;
  } cases[] = {
      {98, 1200, 1, 1, {{38, 600}}, "<600>"},
      {96, 1200, 1, 1, {{38, 600}, {95, 2}}, "<-600>"},
      {96, 1200, 1, 1, {{38, 600}, {95, 3}}, "<600>"},
      {97, 1200, 1, 1, {{38, 600}, {95, 4}}, "<-600>"},
  };
  for (const Case &c : cases) {
    nodes_.clear();
    Node *n = MakeNode(FeatureOf(c.setting), 8);
    n->numeric.seventh = c.numerator;
    n->numeric.eighth = c.denominator;
    values_ = c.others;
    values_.push_back({c.setting, c.value});
    CommandBlock block = Make(Group(FeatureOf(c.setting)));
    EXPECT_EQ(Run(&block), c.want) << c.setting << " " << c.others.back().second;
  }
}

TEST_F(WalkerTest, APlainNumericFeatureIsScaledByItsRecord) {
  // Copies: a number with no special kind; 600 x 1 / 2.
  Node *n = MakeNode(FeatureOf(12), 8);
  n->numeric.seventh = 1;
  n->numeric.eighth = 2;
  values_ = {{12, 600}};
  CommandBlock block = Make(Group(FeatureOf(12)));
  const std::string text = Run(&block);
  ASSERT_TRUE(GetItemValue(ctx(), FindItemById(ctx(), 12)) == 600) << "copies hold no 600 here";
  EXPECT_EQ(text, "<300>");
}

TEST_F(WalkerTest, TheClockGivesTheDateLineAndTheTime) {
  SYSTEMTIME t{};
  t.wYear = 2024;
  t.wMonth = 3;
  t.wDay = 5;
  t.wHour = 7;
  t.wMinute = 8;
  t.wSecond = 9;
  KorvSetLocalTime(&t);
  MakeNode(FeatureOf(210), 4);
  CommandBlock block = Make(Group(FeatureOf(210)));
  const std::string text = Run(&block);
  KorvSetLocalTime(nullptr);
  EXPECT_EQ(text, "@PJL SET DATE = \"2024/03/05\" \r\n<\"07:08:09\">");
}

TEST_F(WalkerTest, DeviceFontsAreListedWhenOneHasAnId) {
  FontListRecord records[2] = {};
  auto name = [](FontListRecord *r, const char16_t *text) {
    for (int i = 0; text[i] != 0; ++i) r->name[i] = text[i];
  };
  struct Case {
    DWORD first, second;
    const char *want;
  } cases[] = {
      {12, 0xFFFF, "@PJL SET DEVFONTID = \"12+Alpha\" \r\n"},
      {12, 0x10007, "@PJL SET DEVFONTID = \"12+Alpha/7+Beta\" \r\n"},
      {0xFFFF, 0x2FFFF, ""},  // no id: no line at all (the quote would stay open)
  };
  BYTE *slot = GetDevmodeListSlot(ctx()->settings, 10007u);
  ASSERT_NE(slot, nullptr);
  void *saved = nullptr;
  std::memcpy(&saved, slot, sizeof saved);
  const ULONGLONG savedCount = GetSettingRaw(ctx(), 10006, nullptr);
  for (const Case &c : cases) {
    records[0] = {};
    records[1] = {};
    records[0].id = c.first;
    records[1].id = c.second;
    name(&records[0], u"Alpha");
    name(&records[1], u"Beta");
    void *list = records;
    values_ = {{10006, 2}};
    CommandBlock block = Make(Statement(STATEMENT_FONT_TYPE));
    // The list goes in after DrvStartDoc's re-application, through the settings write.
    korvengine::ClearCapture();
    DescriptionHeader *header = const_cast<DescriptionHeader *>(GetContextModelHeader(ctx()));
    CommandBlock *kept = header->jobStart;
    header->jobStart = &block;
    ASSERT_TRUE(StartDoc(pdev_, nullptr));
    std::memcpy(GetDevmodeListSlot(ctx()->settings, 10007u), &list, sizeof list);
    SetSettingRaw(ctx(), 10006, 2);
    ASSERT_TRUE(StartPage(pdev_));
    std::memcpy(GetDevmodeListSlot(ctx()->settings, 10007u), &saved, sizeof saved);
    SetSettingRaw(ctx(), 10006, savedCount);
    SendPage(pdev_);
    EndDoc(pdev_);
    header->jobStart = kept;
    const std::vector<Block> blocks = Blocks();
    ASSERT_FALSE(blocks.empty());
    EXPECT_EQ(blocks[0].text, c.want) << c.first;
  }
}

TEST_F(WalkerTest, ConditionsListsAndFaults) {
  const JudgeToken no[] = {{JUDGE_TOKEN_CONSTANT, 0}, {JUDGE_TOKEN_OPERATOR, JUDGE_OP_END}};
  const JudgeToken yes[] = {{JUDGE_TOKEN_CONSTANT, 1}, {JUDGE_TOKEN_OPERATOR, JUDGE_OP_END}};
  StringTypeStatement a{{nullptr, STATEMENT_STRING_TYPE}, 2, reinterpret_cast<BYTE *>(const_cast<char *>("A"))};
  StringTypeStatement b{{nullptr, STATEMENT_STRING_TYPE}, 2, reinterpret_cast<BYTE *>(const_cast<char *>("B"))};
  StringTypeStatement empty{{nullptr, STATEMENT_STRING_TYPE}, 1, reinterpret_cast<BYTE *>(const_cast<char *>(""))};
  CommandBlock falseWithElse = Make(&a.head, &b.head, no);
  CommandTypeStatement nestedElse{{nullptr, STATEMENT_COMMAND}, &falseWithElse};
  CommandBlock falseBare = Make(&a.head, nullptr, no);
  CommandTypeStatement nestedBare{{nullptr, STATEMENT_COMMAND}, &falseBare};
  CommandBlock trueBlock = Make(&nestedElse.head, nullptr, yes);
  CommandBlock bare = Make(&nestedBare.head);
  CommandBlock emptyText = Make(&empty.head);
  // A PickMany feature (type 2) has no formatter.
  MakeNode(FeatureOf(12), 2);
  CommandBlock pickMany = Make(Group(FeatureOf(12)));
  CommandBlock unknown = Make(Statement(9));
  CommandBlock noNode = Make(Group(FeatureOf(12), 77));
  nodes_.clear();
  struct Case {
    const char *name;
    CommandBlock *block;
    bool pickManyNode;
    const char *want;
  } cases[] = {
      {"false nested block takes its else-list", &trueBlock, false, "B"},
      {"false nested block without else-list", &bare, false, ""},
      {"one-byte string", &emptyText, false, ""},
      {"PickMany", &pickMany, true, ""},
      {"unknown statement kind", &unknown, false, "FAILED"},
      {"GroupType without a node", &noNode, false, "FAILED"},
      {"no JobStart group in the model", nullptr, false, ""},
  };
  for (const Case &c : cases) {
    nodes_.clear();
    if (c.pickManyNode) MakeNode(FeatureOf(12), 2);
    EXPECT_EQ(Run(c.block), c.want) << c.name;
  }
}

// Both passes of the walker straight on the PDEV's context: the text, with the measured
// length checked against the filled one.
std::string Walk(DriverContext *ctx, const CommandBlock *block) {
  DWORD measured = 0;
  if (CmdGenerate(ctx, block, 0, nullptr, &measured) < 0) return "FAILED";
  std::vector<BYTE> buffer(measured + 1, 0);
  DWORD filled = 0;
  if (measured > 0 && CmdGenerate(ctx, block, measured, buffer.data(), &filled) < 0) return "FAILED";
  EXPECT_EQ(filled, measured);
  return std::string(reinterpret_cast<const char *>(buffer.data()), filled);
}

TEST_F(WalkerTest, ChapterEntriesGiveTheirTrayAndPageLines) {
  Node *chapter = MakeNode(FeatureOf(69), 4);
  chapter->boolean.trueCommand = reinterpret_cast<BYTE *>(const_cast<char *>("CH"));
  nodes_[0]->pair = {};
  // The chapter tray feature: options whose raw values are trays 1 and 2, each with a command.
  SettingItem *trayItem = FindItemById(ctx(), 1003);
  ASSERT_NE(trayItem, nullptr);
  FeatureOption options[2] = {};
  const char *commands[2] = {"TRAY1", "TRAY2"};
  int found = 0;
  for (WORD logical = 0; logical < 4096 && found < 2; ++logical)
    if (ToRawValue(ctx(), trayItem, logical) == static_cast<ULONGLONG>(found + 1)) {
      options[found].optionId = logical;
      options[found].command = reinterpret_cast<BYTE *>(const_cast<char *>(commands[found]));
      ++found;
    }
  ASSERT_EQ(found, 2);
  options[0].next = &options[1];
  FeatureNode trayNode{};
  trayNode.type = 1;
  trayNode.payload = options;
  trayNode.settingId = 1003;
  DescriptionHeader *header = const_cast<DescriptionHeader *>(GetContextModelHeader(ctx()));
  FeatureNode **slot = DescriptionSlotForSetting(header, 1003);
  ASSERT_NE(slot, nullptr);
  FeatureNode *keptSlot = *slot;
  *slot = &trayNode;
  FeatureNode *first = header->firstNode;
  chapter->node.next = first;
  header->firstNode = &chapter->node;
  for (const auto &[id, raw] : SettingValues{{69, 1}, {996, 3}, {995, 2}, {58, 1}, {994, 8}}) SetSettingRaw(ctx(), id, raw);
  struct EntryRow {
    BYTE kind;
    SHORT tray;
    BYTE print;
    const char16_t *range;
    SHORT page;
  } rows[] = {{0, 1, 1, u"", 4}, {3, 2, 0, u"5-9", 0}, {1, 0, 0, u"", 12}};
  bool entries = true;
  for (LONG i = 0; i < 3; ++i) {
    ChapterEntry *e = GetChapterEntry(ctx(), i);
    entries = entries && e != nullptr;
    if (e == nullptr) break;
    *e = {};
    e->kind = rows[i].kind;
    e->tray = rows[i].tray;
    e->print = rows[i].print;
    e->page = rows[i].page;
    for (int k = 0; rows[i].range[k] != 0; ++k) e->pageRange[k] = rows[i].range[k];
  }
  CommandBlock block = Make(Group(FeatureOf(69)));
  const std::string text = entries ? Walk(ctx(), &block) : "no chapter list";
  header->firstNode = first;
  *slot = keptSlot;
  EXPECT_EQ(text,
            "CH"
            "@PJL SET CHAPTERPRINTTRAY1 = TRAY1 \r\n@PJL SET CHAPTERPRINTDUPLEX1 = ON \r\n"
            "@PJL SET CHAPTERPRINTTRAY2 = TRAY2 \r\n@PJL SET CHAPTERPRINTDUPLEX2 = OFF \r\n"
            "@PJL SET CHAPTERPAGENUMBER1 = 4 \r\n@PJL SET CHAPTERPAGE1 = COPY \r\n"
            "@PJL SET CHAPTERPAGETRAY1 = CHAPTERPRINTTRAY1 \r\n"
            "@PJL SET CHAPTERPAGESTART2 = 5 \r\n@PJL SET CHAPTERPAGEEND2 = 9 \r\n"
            "@PJL SET CHAPTERPAGETRAY2 = CHAPTERPRINTTRAY2 \r\n"
            "@PJL SET CHAPTERPAGENUMBER3 = 12 \r\n@PJL SET CHAPTERPAGE3 = BREAK \r\n");
}

// Setting 111's options with an escape text row (733: string 15001, "P." in the sample's
// language library) send the library's text; the others their own command.
TEST_F(WalkerTest, TheHeaderFooterFormSendsTheLanguageLibrarysText) {
  SettingItem *item = FindItemById(ctx(), 111);
  auto rawOf = [&](ULONGLONG logical) -> ULONGLONG {
    for (ULONGLONG r = 0; r < 256; ++r)
      if (ToLogicalValue(ctx(), item, r) == logical) return r;
    return ~0ull;
  };
  FeatureOption options[2] = {};
  options[0].optionId = 733;
  options[0].command = reinterpret_cast<BYTE *>(const_cast<char *>("OWN733"));
  options[0].next = &options[1];
  const ULONGLONG other = rawOf(734) != ~0ull ? 734 : 0;
  options[1].optionId = other;
  options[1].command = reinterpret_cast<BYTE *>(const_cast<char *>("OWN"));
  struct Case {
    ULONGLONG logical;
    const char *want;
  } cases[] = {{733, "<P.>"}, {other, "<OWN>"}};
  walk_ = false;
  for (const Case &c : cases) {
    const ULONGLONG raw = rawOf(c.logical);
    if (raw == ~0ull) continue;
    nodes_.clear();
    Node *form = MakeNode(FeatureOf(111), 1);
    form->node.payload = options;
    values_ = {{111, raw}};
    CommandBlock block = Make(Group(FeatureOf(111)));
    EXPECT_EQ(Run(&block), c.want) << c.logical;
  }
}

// Texts the user-interface library stores in the escape text rows (escape 122 on the loaded
// library) never reach the printer: the form's line carries the language library's text,
// whether the row was stored before the first page or after a page loaded the library's text.
TEST_F(WalkerTest, TheHeaderFooterFormKeepsTheLibrarysTextOverAStoredOne) {
  SettingItem *item = FindItemById(ctx(), 111);
  ULONGLONG raw = ~0ull;
  for (ULONGLONG r = 0; r < 256 && raw == ~0ull; ++r)
    if (ToLogicalValue(ctx(), item, r) == 733) raw = r;
  ASSERT_NE(raw, ~0ull);
  FeatureOption option{};
  option.optionId = 733;
  option.command = reinterpret_cast<BYTE *>(const_cast<char *>("OWN733"));
  walk_ = false;
  EscapeTextRow rows[KORV_ESCAPE_TEXT_ROWS] = {};
  for (DWORD i = 0; i < KORV_ESCAPE_TEXT_ROWS; ++i) {
    const std::u16string stored = u"Stored " + std::u16string(1, static_cast<char16_t>(u'1' + i));
    std::memcpy(rows[i].text, stored.c_str(), (stored.size() + 1) * sizeof(char16_t));
  }
  for (int page = 0; page < 2; ++page) {
    EXPECT_EQ(Hook<PFN_DrvEscape>(INDEX_DrvEscape)(Surface(pdev_), 122, sizeof rows, rows, 0, nullptr), 1u);
    nodes_.clear();
    Node *form = MakeNode(FeatureOf(111), 1);
    form->node.payload = &option;
    values_ = {{111, raw}};
    CommandBlock block = Make(Group(FeatureOf(111)));
    EXPECT_EQ(Run(&block), "<P.>") << "page " << page;
  }
}

TEST_F(WalkerTest, TheNotificationLineCarriesWhatIsBothSupportedAndChosen) {
  struct Case {
    ULONGLONG s562, s563, s530, s531;
    const char *value;
  } cases[] = {{1, 0, 1, 0, "0x01"}, {1, 1, 1, 1, "0x03"}, {0, 1, 1, 1, "0x02"}, {1, 1, 0, 0, "0x00"}};
  for (const Case &c : cases) {
    for (const auto &[id, raw] : SettingValues{{562, c.s562}, {563, c.s563}, {530, c.s530}, {531, c.s531}})
      SetSettingRaw(ctx(), id, raw);
    char line[40];
    const DWORD n = FormatNotificationLine(line, ctx());
    EXPECT_EQ(std::string(line, n), std::string("@PJL COMMENT NOTIFICATION = \"") + c.value + "\" \r\n");
    EXPECT_EQ(n, 37u);
  }
}

TEST(SettingCommandKinds, TheSpecialValueKindsSitInTheSettingsTable) {
  const std::pair<DWORD, ULONGLONG> kinds[] = {{1, 3},  {69, 11}, {96, 9},   {97, 10},   {98, 2},
                                               {99, 2}, {111, 13}, {210, 1}, {697, 5},   {992, 6},
                                               {993, 7}, {1251, 12}, {1452, 12}};
  const SettingItemTable *table = GetTemplateItemTable();
  DWORD withKind = 0;
  for (WORD i = 0; i < table->count; ++i) withKind += table->items[i].commandKind != 0 ? 1 : 0;
  EXPECT_EQ(withKind, 13u);
  for (const auto &[id, kind] : kinds) {
    const SettingItem *item = nullptr;
    for (WORD i = 0; i < table->count && item == nullptr; ++i)
      if (table->items[i].id == id) item = &table->items[i];
    ASSERT_NE(item, nullptr) << id;
    EXPECT_EQ(item->commandKind, kind) << id;
  }
}

// A journaled job takes its document name from the spooler's job, when that has one; an
// unjournaled one, or a job without a name, keeps the application's.
TEST_F(JobTest, AJournaledJobNamesItselfAfterTheSpoolersJob) {
  struct Case {
    DWORD journaling;
    const char16_t *spooled;
    const char *want;
  } cases[] = {{1, u"Spooled name", "Spooled name"}, {0, u"Spooled name", "App name"}, {1, u"", "App name"}};
  for (const Case &c : cases) {
    korvengine::ClearCapture();
    PdevInfo info;
    DHPDEV pdev = EnableWith({}, &info);
    ASSERT_NE(pdev, nullptr);
    Record(pdev)->journaling = c.journaling;
    const DWORD job = korvsetup::AddPrinterJob(printer_, u"someone", c.spooled);
    ASSERT_NE(job, 0u);
    ASSERT_TRUE(StartDoc(pdev, u"App name", job));
    ASSERT_TRUE(StartPage(pdev));
    ASSERT_TRUE(SendPage(pdev));
    ASSERT_TRUE(EndDoc(pdev));
    const std::vector<Block> blocks = Blocks();
    ASSERT_GE(blocks.size(), 2u);
    EXPECT_EQ(blocks[1].text, std::string("@PJL SET JOBNAME = \"") + c.want + "\"\r\n") << c.journaling;
    Disable(pdev);
  }
}


// ---- Paper fallbacks on a machine with a paper to fit ----

// The sample's fit list holds no paper, so neither fallback ever changes the paper there.
// This machine fits A5 (11): fallback A (bit 0x8) fits it to the fit paper; fallback B
// (bit 0x20) takes the fit paper for an A5 original that cannot be fitted. The job runs
// through the library's own sequencing code, where the machine's fit list is swapped in.
#define TEST_PAPER_A5 11u
static BOOL FitsA5(DriverContext *ctx) {
  const ULONGLONG out = GetSettingRaw(ctx, 46, nullptr);
  return out >= 1024 && out <= 1028 && GetSettingRaw(ctx, 8, nullptr) == TEST_PAPER_A5 &&
         GetSettingRaw(ctx, 383, nullptr) != 0;
}
static BOOL A5InFitList(DriverContext *, DWORD paper) { return paper == TEST_PAPER_A5 ? TRUE : FALSE; }
// The machine's fit questions in this program's copy of the library for a scope, with the
// rendering build of its core.
struct FitsA5Machine {
  FitsA5Machine() { SetPaperFitCalls(&calls); }
  ~FitsA5Machine() { SetPaperFitCalls(nullptr); }
  CoreBuildGuard build{CORE_BUILD_RENDERING};
  PaperFitCalls calls{FitsA5, A5InFitList};
};

TEST_F(JobTest, PaperFallbacksFitThePaperButTheSettingsStateKeepsTheUsersChoice) {
  struct Case {
    const char *name;
    const char16_t *frontFunc;  // 0x100 preview, 0x8 fallback A, 0x20 fallback B
    SettingValues values;
    bool fitted;         // 46 becomes the fit paper
    ULONGLONG s55, s87;  // after DrvStartDoc
    bool markedA, markedB;
  } cases[] = {
      {"A: an A5 original", u"264", {{8, TEST_PAPER_A5}}, true, 1, 2, true, false},
      {"A: N-up keeps the scale", u"264", {{8, TEST_PAPER_A5}, {56, 1}}, true, 0, 1, true, false},
      {"A: an A4 original is not fitted", u"264", {{8, 9}}, false, 0, 1, false, false},
      {"A: a chosen paper is left alone", u"264", {{8, TEST_PAPER_A5}, {46, 9}}, false, 0, 1, false, false},
      {"B: an A5 original that cannot fit", u"288", {{8, TEST_PAPER_A5}, {383, 0}}, true, 1, 1, false, true},
      {"B: a scale of its own stays", u"288", {{8, TEST_PAPER_A5}, {383, 0}, {55, 1}, {87, 1}}, true, 1, 1, false,
       true},
      {"B: a fit-type scale follows", u"288", {{8, TEST_PAPER_A5}, {383, 0}, {55, 1}, {87, 2}}, true, 1, 1, false,
       true},
      {"B: a paper outside the list is marked only", u"288", {{8, 9}, {383, 0}}, false, 0, 1, false, true},
      {"B: an original that can fit clears the mark", u"288", {{8, TEST_PAPER_A5}}, false, 0, 1, false, false},
  };
  FitsA5Machine machine;
  for (const Case &c : cases) {
    korvengine::ClearCapture();
    SettingValues values = {{46, 1025}, {55, 0}, {87, 1}, {383, 1}};
    for (const auto &v : c.values) {
      bool replaced = false;
      for (auto &w : values)
        if (w.first == v.first) w.second = v.second, replaced = true;
      if (!replaced) values.push_back(v);
    }
    PdevInfo info;
    DHPDEV dhpdev = EnablePreview(values, &info, c.frontFunc);
    ASSERT_NE(dhpdev, nullptr) << c.name;
    Pdev *pdev = Record(dhpdev);
    DriverContext *ctx = pdev->context;
    const ULONGLONG chosen = GetSettingRaw(ctx, 46, nullptr);
    if (c.name[0] == 'B') MarkPaperFallbackB(ctx, TRUE);  // left from an earlier job
    ASSERT_TRUE(JobStartDoc(pdev, const_cast<LPWSTR>(u"fit"), 7)) << c.name;
    const ULONGLONG fit = GetFitPaperSize(ctx);
    EXPECT_EQ(GetSettingRaw(ctx, 46, nullptr), c.fitted ? fit : chosen) << c.name;
    EXPECT_EQ(GetSettingRaw(ctx, 55, nullptr), c.s55) << c.name;
    EXPECT_EQ(GetSettingRaw(ctx, 87, nullptr), c.s87) << c.name;
    EXPECT_EQ(IsPaperFallbackA(ctx) != FALSE, c.markedA) << c.name;
    EXPECT_EQ(IsPaperFallbackB(ctx) != FALSE, c.markedB) << c.name;
    const ULONGLONG s55 = GetSettingRaw(ctx, 55, nullptr), s87 = GetSettingRaw(ctx, 87, nullptr);
    ASSERT_TRUE(JobStartPage(pdev)) << c.name;
    // The fallback is in force again for the page, its mark cleared.
    EXPECT_EQ(GetSettingRaw(ctx, 46, nullptr), c.fitted ? fit : chosen) << c.name;
    EXPECT_EQ(GetSettingRaw(ctx, 55, nullptr), s55) << c.name;
    EXPECT_EQ(GetSettingRaw(ctx, 87, nullptr), s87) << c.name;
    EXPECT_FALSE(IsPaperFallbackA(ctx)) << c.name;
    EXPECT_FALSE(IsPaperFallbackB(ctx)) << c.name;
    ASSERT_TRUE(JobSendPage(pdev)) << c.name;
    ASSERT_TRUE(JobEndDoc(pdev)) << c.name;
    const Block *state = nullptr;
    const std::vector<Block> blocks = Blocks();
    for (const Block &b : blocks)
      if (b.type == 0xF7) state = &b;
    ASSERT_NE(state, nullptr) << c.name;
    std::vector<BYTE> block(sizeof(SettingsBlock), 0);
    std::memcpy(block.data(), state->text.data(), std::min(block.size(), state->text.size()));
    auto *saved = reinterpret_cast<SettingsBlock *>(block.data());
    // The state block carries what the user chose, not the fallback.
    EXPECT_EQ(ReadItemValueInBlock(saved, FindItemById(ctx, 46)), chosen) << c.name;
    const bool undone = c.markedA || c.markedB;
    EXPECT_EQ(ReadItemValueInBlock(saved, FindItemById(ctx, 55)), undone ? values[1].second : s55) << c.name;
    EXPECT_EQ(ReadItemValueInBlock(saved, FindItemById(ctx, 87)), undone ? values[2].second : s87) << c.name;
    Disable(dhpdev);
  }
}

// The scale follows a fitted paper unless N-up, a duplex of a kind other than 1 to 3, or
// (fallback B) a scale of another type is chosen. The sample has no duplex unit, so the
// settings are written after the job's start and the fallbacks run on them.
TEST_F(JobTest, TheScaleFollowsAFittedPaperUnlessTheLayoutForbidsIt) {
  struct Case {
    char fallback;
    SettingValues values;
    ULONGLONG s55, s87;
  } cases[] = {
      {'A', {}, 1, 2},
      {'A', {{58, 1}, {94, 2}}, 1, 2},
      {'A', {{58, 1}, {94, 4}}, 0, 1},
      {'A', {{58, 1}, {94, 0}}, 0, 1},
      {'A', {{56, 1}}, 0, 1},
      {'A', {{55, 1}, {87, 3}}, 1, 2},  // whether a scale may be fitted is the fit question's
      {'B', {}, 1, 1},
      {'B', {{58, 1}, {94, 3}}, 1, 1},
      {'B', {{58, 1}, {94, 4}}, 0, 1},
      {'B', {{56, 1}}, 0, 1},
      {'B', {{55, 1}, {87, 3}}, 1, 3},
      {'B', {{55, 1}, {87, 2}}, 1, 1},
  };
  FitsA5Machine machine;
  PdevInfo info;
  DHPDEV dhpdev = EnableWith({}, &info);
  ASSERT_NE(dhpdev, nullptr);
  DriverContext *ctx = Record(dhpdev)->context;
  for (const Case &c : cases) {
    SettingValues values = {{46, 1025}, {8, TEST_PAPER_A5}, {383, c.fallback == 'A' ? 1u : 0u},
                            {55, 0},    {87, 1},            {56, 0},
                            {58, 0},    {94, 1}};
    for (const auto &v : c.values) values.push_back(v);
    for (const auto &[id, raw] : values) SetSettingRaw(ctx, id, raw);
    if (c.fallback == 'A') ApplyPaperFallbackA(ctx);
    else ApplyPaperFallbackB(ctx);
    std::string name(1, c.fallback);
    for (const auto &[id, raw] : c.values) name += " " + std::to_string(id) + "=" + std::to_string(raw);
    EXPECT_EQ(GetSettingRaw(ctx, 46, nullptr), GetFitPaperSize(ctx)) << name;
    EXPECT_EQ(GetSettingRaw(ctx, 55, nullptr), c.s55) << name;
    EXPECT_EQ(GetSettingRaw(ctx, 87, nullptr), c.s87) << name;
  }
  Disable(dhpdev);
}


// DrvStartDoc applies the settings once more, with no DEVMODE, when the print method differs
// from the one in the per-user store. The reload reads the stored number into the one-byte
// setting, so a stored 300 is 44 in the job and differs; the second application shows in
// the lock page's copy of the print method (1207), which only an application with no
// DEVMODE refreshes.
TEST_F(JobTest, ADocumentWhosePrintMethodLeftTheStoreIsAppliedAgain) {
  struct Case {
    const char16_t *stored;
    ULONGLONG method;  // in the job
    bool applied;
  } cases[] = {{u"44", 44, false}, {u"300", 44, true}, {u"65580", 44, true}, {u"3", 3, false}};
  for (const Case &c : cases) {
    korvengine::ClearCapture();
    PdevInfo info;
    DHPDEV pdev = EnableWith({}, &info);
    ASSERT_NE(pdev, nullptr);
    DriverContext *ctx = Record(pdev)->context;
    std::u16string path = GetUserStorePath(ctx);
    CreateDirectoryW(path.substr(0, path.rfind(u'\\')).c_str(), nullptr);
    ASSERT_TRUE(WritePrivateProfileStringW(GetPrinterName(ctx), u"PrnMethod", c.stored, path.c_str()));
    SetSettingRaw(ctx, 1207, 0);
    ASSERT_TRUE(StartDoc(pdev, nullptr));
    const ULONGLONG method = GetSettingRaw(ctx, 209, nullptr);
    EXPECT_EQ(method, c.method) << c.method;
    EXPECT_EQ(GetSettingRaw(ctx, 1207, nullptr), c.applied ? method : 0u) << c.method;
    ASSERT_TRUE(StartPage(pdev));
    ASSERT_TRUE(SendPage(pdev));
    ASSERT_TRUE(EndDoc(pdev));
    Blocks();
    Disable(pdev);
  }
}


// The application again for a print method that left the store fails once (no allocation
// fault can be aimed at it alone, so its call is swapped in this program's copy of the
// library, whose sequencing code runs the job): DrvStartDoc answers FALSE before the
// channel is bound, so the spooler sees no document and no byte, and the end of the
// aborted document ends nothing. The application's next DrvStartDoc prints the whole job.
static int g_printMethodApplications = 0;
static BOOL FailTheFirstApplication(DriverContext *ctx, const BYTE *devmode, DWORD flags) {
  if (g_printMethodApplications++ == 0) return FALSE;
  return MergeDevmode(ctx, devmode, flags);
}

TEST_F(JobTest, AFailedApplicationForTheStoredPrintMethodFailsTheDocumentBeforeItReachesTheSpooler) {
  CoreBuildGuard build{CORE_BUILD_RENDERING};
  korvengine::ClearCapture();
  PdevInfo info;
  DHPDEV dhpdev = EnableWith({}, &info);
  ASSERT_NE(dhpdev, nullptr);
  Pdev *pdev = Record(dhpdev);
  DriverContext *ctx = pdev->context;
  std::u16string path = GetUserStorePath(ctx);
  CreateDirectoryW(path.substr(0, path.rfind(u'\\')).c_str(), nullptr);
  ASSERT_TRUE(WritePrivateProfileStringW(GetPrinterName(ctx), u"PrnMethod", u"300", path.c_str()));
  g_printMethodApplications = 0;
  const PrintMethodCalls failOnce{FailTheFirstApplication};
  SetPrintMethodCalls(&failOnce);
  EXPECT_FALSE(JobStartDoc(pdev, const_cast<LPWSTR>(u"Report"), 7));
  EXPECT_EQ(g_printMethodApplications, 1);
  EXPECT_EQ(pdev->jobFlags & PDEV_JOB_DOC_STARTED, 0u);
  EXPECT_EQ(pdev->documentName, nullptr);
  EXPECT_TRUE(JobEndDoc(pdev));
  EXPECT_EQ(Order(), "");
  EXPECT_TRUE(korvengine::CapturedBytes().empty());
  // Tried again, the document prints: one whole page.
  ASSERT_TRUE(JobStartDoc(pdev, const_cast<LPWSTR>(u"Report"), 7));
  EXPECT_EQ(g_printMethodApplications, 2);
  ASSERT_TRUE(JobStartPage(pdev));
  ASSERT_TRUE(JobSendPage(pdev));
  ASSERT_TRUE(JobEndDoc(pdev));
  SetPrintMethodCalls(nullptr);
  EXPECT_EQ(Types(Blocks()), (std::vector<uint8_t>{0xF3, 0xF3, 0xF4, 0xF0, 0xF5, 0xF1}));
  EXPECT_EQ(CallOffset("StartDocEx"), 0u);
  Disable(dhpdev);
}


// DrvResetPDEV under take-over (10356, carried from the old PDEV) merges the kept DEVMODEs:
// the new PDEV keeps the first one's job settings (collation) and pass-through but its own
// page settings (copies); without take-over, or with DEVMODEs that disagree, it keeps its own.
TEST_F(JobTest, AResetUnderTakeOverContinuesWithTheFirstDevmodesJobSettings) {
  struct Case {
    const char *name;
    ULONGLONG takeOver;
    bool otherColour;
    bool merged;
  } cases[] = {
      {"take-over", 1, false, true},
      {"no take-over", 0, false, false},
      {"take-over, another colour", 1, true, false},
  };
  for (const Case &c : cases) {
    korvengine::ClearCapture();
    PdevInfo info, info2;
    DHPDEV first = EnableWith({{61, 1}, {12, 1}}, &info);
    ASSERT_NE(first, nullptr) << c.name;
    // The sample's model has no take-over function (10356 stays 0), nor is pass-through
    // wanted in this job's output: both are set on the PDEV as its enable would.
    Record(first)->takeOver = static_cast<DWORD>(c.takeOver);
    Record(first)->passThrough = 1;
    ASSERT_TRUE(StartDoc(first, u"Kept")) << c.name;
    std::vector<BYTE> dm = Devmode({{61, 0}, {12, 5}});
    auto *d = reinterpret_cast<DEVMODEW *>(dm.data());
    if (c.otherColour) d->dmColor = static_cast<short>(Record(first)->keptDevmode->dmColor == 1 ? 2 : 1);
    DHPDEV second = Enable(&dm, &info2);
    ASSERT_NE(second, nullptr) << c.name;
    ASSERT_TRUE(Hook<PFN_DrvResetPDEV>(INDEX_DrvResetPDEV)(first, second)) << c.name;
    const DEVMODEW *kept = Record(second)->keptDevmode;
    std::vector<BYTE> block(sizeof(SettingsBlock), 0);
    std::memcpy(block.data(), kept, static_cast<size_t>(kept->dmSize) + kept->dmDriverExtra);
    const SettingItem *sort = &GetTemplateItemTable()->items[60];
    EXPECT_EQ(ReadItemValueInBlock(reinterpret_cast<SettingsBlock *>(block.data()), sort), c.merged ? 1u : 0u)
        << c.name;
    EXPECT_EQ(kept->dmCopies, 5) << c.name;
    EXPECT_EQ(Record(second)->passThrough, c.merged ? 1 : 0) << c.name;
    Disable(first);
    ASSERT_TRUE(StartDoc(second, nullptr, 0));
    ASSERT_TRUE(StartPage(second));
    ASSERT_TRUE(SendPage(second));
    ASSERT_TRUE(EndDoc(second));
    Blocks();
    Disable(second);
  }
}

}  // namespace
}  // namespace korvtest
