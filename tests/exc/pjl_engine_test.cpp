// The PJL option engine on a handle of the sample printer whose model carries PJL SET
// commands for the numbers and the watermark texts: number scaling with and without a scale
// or a resolution, the forced-feed line, printer values, and watermark lines with texts that
// could break a job header.
#include <gtest/gtest.h>

#include <cstdio>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core_build_guard.h"
#include "devmode_private.h"
#include "korvexc.h"
#include "model/description_cache.h"
#include "persistence/stamp_store.h"
#include "platform_test/kernel_controls.h"
#include "plugin_interfaces.h"
#include "pjl/pjl_engine.h"
#include "printer_fixture.h"
#include "services/store_paths.h"
#include "settings/generated/setting_ids.h"
#include "settings_block.h"
#include "settings_item.h"

using namespace korv_setting_ids;

namespace {

std::string Line(const std::string &name, const std::string &value) { return "@PJL SET " + name + " = " + value + " \r\n"; }

const std::string kRequired =
    Line("APLPAGESIZE", "A4") + Line("APLPAGELAYOUT", "PORTRAIT") + Line("PAPER", "SAME") + Line("TRAY", "ALL");

// The sample's COPIES command renamed, a margin and the watermark text features with PJL
// SET commands.
std::string PjlFeatures(const std::string &copiesNumbers) {
  return "\n*OpenUI *QPD_IDC_EDIT_EDIT_MARGIN_FACE: Numeric\n*OptionCommand: { \"@PJL SET MARGINODD = \" \" <0D0A>\" }\n"
         "*NumericValue: \"0 0 0 9999 0 0 1 1\"\n*CloseUI\n"
         "*OpenUI *QPD_IDC_STAMP_CHAR_EDIT_CHAR: String\n"
         "*OptionCommand: { \"@PJL SET WMCHAR = <22>\" \"<22> <0D0A>\" }\n*StringValue: 63 MultiByte\n*CloseUI\n"
         "*% copies " + copiesNumbers + "\n";
}

// An in-process device module that counts its loads and queries.
int g_moduleLoads = 0;
int g_queries = 0;
uint32_t DeviceOpen(const char16_t *, uint64_t *device, uint32_t *ok) {
  *device = 0x44;
  *ok = 1;
  return 1;
}
void DeviceClose(uint64_t) {}
uint32_t DeviceBegin(uint64_t, uint64_t *job, uint32_t, uint64_t *) {
  *job = 0x55;
  return 1;
}
uint32_t DeviceBeginEx(uint64_t, uint64_t *info, uint16_t, uint32_t) {
  *info = 0x66;
  return 1;
}
uint32_t DeviceModel(uint64_t, uint32_t, char16_t *buffer, uint32_t) {
  const char16_t model[] = u"KORV SL93";
  std::memcpy(buffer, model, sizeof model);
  return 1;
}
int32_t DeviceQuery(uint64_t, uint32_t, void *, uint32_t, uint32_t *needed) {
  ++g_queries;
  *needed = 0;
  return 0;
}
uint32_t DeviceQueryJob(uint64_t, uint16_t, uint32_t, void *, uint32_t, uint32_t *needed) {
  *needed = 0;
  return 0;
}
uint32_t DeviceInitialize(BidiApiTable *table) {
  ++g_moduleLoads;
  table->open = DeviceOpen;
  table->close = DeviceClose;
  table->beginQuery = DeviceBegin;
  table->beginQueryEx = DeviceBeginEx;
  table->getModelName = DeviceModel;
  table->query = DeviceQuery;
  table->queryJob = DeviceQueryJob;
  return 1;
}
void *DeviceLookup(const char *name) {
  return std::strcmp(name, BIDI_ENTRY_POINT) == 0 ? reinterpret_cast<void *>(&DeviceInitialize) : nullptr;
}

BOOL Always(DriverContext *) { return TRUE; }
BOOL Never(DriverContext *) { return FALSE; }

}  // namespace

class PjlEngineTest : public korvtest::SamplePrinterTest {
 protected:
  void TearDown() override {
    Close();
    ResetPjlEngineHooks();
    FreeDescriptionCache();
    korvtest::SamplePrinterTest::TearDown();
  }
  std::string ModelPath() const {
    return machine_.HostPath("drives/c/Windows/system32/spool/drivers/x64/3/QV7LWM93.QPD");
  }
  // A handle over the sample model with the COPIES numbers given and the PJL features.
  void OpenWith(const std::string &copiesNumbers) {
    std::ifstream in(KORV_SOURCE_DIR "/samples/sample-printer/driver/QV7LWM93.QPD", std::ios::binary);
    std::string model((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string qty = "@PJL SET QTY = ";
    model.replace(model.find(qty), qty.size(), "@PJL SET COPIES = ");
    const std::string numbers = "*NumericValue: \"1 1 1 999 0 0 1 1\"";
    model.replace(model.find(numbers), numbers.size(), "*NumericValue: \"" + copiesNumbers + "\"");
    korvtest::WriteModelFile(ModelPath(), model + PjlFeatures(copiesNumbers));
    FreeDescriptionCache();
    guard_ = std::make_unique<CoreBuildGuard>(CORE_BUILD_SETTINGS_API, [this] { Close(); });
    h_ = ExcGetExclusive("KORV Sample Laser");
    ASSERT_NE(h_, nullptr);
    ASSERT_NE(h_->context, nullptr);
  }
  void Close() {
    if (h_ != nullptr) ExcFreeExclusive(h_);
    h_ = nullptr;
  }
  std::string Built(BOOL forcedFeed = TRUE) {
    PjlTextBuf buf;
    EXPECT_TRUE(TextBufInit(&buf));
    EXPECT_TRUE(BuildExcCommandText(&buf, h_, forcedFeed));
    std::string s(buf.data, buf.length);
    TextBufFree(&buf);
    return s;
  }
  std::string Change() {
    int32_t needed = 0;
    ExcGetCommandChange(h_, 0, nullptr, &needed);
    std::string buf(needed > 0 ? needed : 1, '\0');
    if (needed > 0) {
      EXPECT_EQ(ExcGetCommandChange(h_, needed, buf.data(), &needed), 0);
    }
    return needed > 0 ? buf.substr(0, buf.size() - 1) : "";
  }
  ULONGLONG Raw(DWORD id) { return GetSettingRaw(h_->context, id, nullptr); }

  std::unique_ptr<CoreBuildGuard> guard_;
  ExcHandle *h_ = nullptr;
};

// Reading divides by the eighth number (m8) and writing by the ninth (m9); a zero divisor
// leaves the number as given (read) or gives the raw value's text (written), where the
// unguarded division would have faulted.
TEST_F(PjlEngineTest, NumbersScaleAndZeroDivisorsLeaveTheNumber) {
  struct Case {
    const char *numbers;
    const char *given;
    ULONGLONG raw;        // the setting after the line
    const char *emitted;  // the COPIES line the built text carries
  };
  const Case cases[] = {
      {"1 1 1 999 0 0 1 1", "7", 7, "7"},
      {"1 1 1 999 0 0 2 1", "8", 4, "8"},     // read 8 x 1 / 2, written back 4 x 2 / 1
      {"1 1 1 999 0 0 0 1", "7", 7, "1"},     // m8 0: applied as given; written 7 x 0 / 1, 0 becomes 1
      {"1 1 1 999 0 0 1 0", "7", 1, "1"},     // m9 0: read 7 x 0 / 1 is 0, becomes 1; written as the raw value
      {"1 1 1 999 0 0 0 0", "9", 9, "9"},     // neither scale: the number as it is
  };
  for (const Case &c : cases) {
    Close();
    OpenWith(c.numbers);
    if (HasFatalFailure()) return;
    const std::string base = kRequired + Line("COPIES", c.given);
    int32_t needed = 0;
    EXPECT_GE(ExcSetCommandBase(h_, base.c_str(), &needed), 0) << c.numbers;
    EXPECT_EQ(Raw(kDmCopies), c.raw) << c.numbers;
    EXPECT_NE(Built().find(Line("COPIES", c.emitted)), std::string::npos) << c.numbers << "\n" << Built();
  }
  // A raw value of the full 32 bits scaled up is clamped, not wrapped.
  const FeatureNode *node = FindOptionNode(h_->context, kDmCopies, 0);
  ASSERT_NE(node, nullptr);
  char text[PJL_FIELD_BYTES];
  Close();
  OpenWith("1 1 1 999 0 0 4 1");
  node = FindOptionNode(h_->context, kDmCopies, 0);
  WriteExcNumber(h_->context, kDmCopies, node, 0x80000000u, text);
  EXPECT_STREQ(text, "4294967295");
  WriteExcNumber(h_->context, kDmCopies, node, 1000, text);
  EXPECT_STREQ(text, "4000");
}

// A length is scaled by the resolution too; a resolution of 0 leaves the number as given.
TEST_F(PjlEngineTest, LengthsScaleByTheResolutionAndAZeroResolutionLeavesTheNumber) {
  OpenWith("1 1 1 999 0 0 1 1");
  if (HasFatalFailure()) return;
  int32_t needed = 0;
  ASSERT_GE(ExcSetCommandBase(h_, (kRequired + Line("MARGINODD", "600")).c_str(), &needed), 0);
  const PjlOptionRow *row = FindExcOptionByName("MARGINODD", PJL_ACCESS_COMMAND);
  ASSERT_NE(row, nullptr);
  SetSettingRaw(h_->context, kQdmDstResolutionW, 600);
  ApplyPjlSetLine(h_, row, "300", FALSE);
  EXPECT_EQ(Raw(kQdmMarginOdd), 600u);  // 300 dots at 600 dpi: 600 / 1200 inch
  SetSettingRaw(h_->context, kQdmDstResolutionW, 0);
  ApplyPjlSetLine(h_, row, "300", FALSE);
  EXPECT_EQ(Raw(kQdmMarginOdd), 300u);
}

// The forced-feed line follows the finisher's need, and an update of FORCEFEED gives the
// base's line back without changing the base.
TEST_F(PjlEngineTest, ForcedFeedFollowsTheFinisher) {
  OpenWith("1 1 1 999 0 0 1 1");
  if (HasFatalFailure()) return;
  GetPjlEngineHooks()->forcedPortraitFeed = Always;
  GetPjlEngineHooks()->forcedLandscapeFeed = Never;
  int32_t needed = 0;
  const std::string base = kRequired + Line("STAPLE", "LEFTTOP") + Line("FORCEFEED", "ALL");
  EXPECT_EQ(ExcSetCommandBase(h_, base.c_str(), &needed), 1);
  EXPECT_NE(Built().find(Line("FORCEFEED", "SEF")), std::string::npos) << Built();
  EXPECT_EQ(Change(), Line("STAPLE", "OFF") + Line("FORCEFEED", "SEF"));  // no finisher: no staple
  std::string before(h_->baseText);
  EXPECT_EQ(ExcUpdateCommand(h_, Line("FORCEFEED", "LEF").c_str(), &needed), 1);
  EXPECT_EQ(Change(), Line("FORCEFEED", "SEF"));
  EXPECT_EQ(std::string(h_->baseText), before);
  // The filtered list offers what the finisher needs; without staple or punch, nothing.
  int32_t size = 0;
  char list[64];
  EXPECT_EQ(ExcGetCommandValue(h_, "FORCEFEED", 1, sizeof list, list, &size), 0);
  EXPECT_EQ(std::string(list, size), std::string("SEF\0\0", 5));
  GetPjlEngineHooks()->forcedPortraitFeed = Never;
  EXPECT_EQ(ExcGetCommandValue(h_, "FORCEFEED", 1, sizeof list, list, &size), 0);
  EXPECT_EQ(std::string(list, size), std::string("ALL\0\0", 5));
  EXPECT_EQ(ExcSetCommandBase(h_, (kRequired + Line("FORCEFEED", "ALL")).c_str(), &needed), 0);
  EXPECT_EQ(Built().find("FORCEFEED"), std::string::npos);
  EXPECT_EQ(ExcGetCommandValue(h_, "FORCEFEED", 0, sizeof list, list, &size), 0);
  EXPECT_EQ(size, 0);
}

// Printer values: a tray paper by the tray's own list, the user code only while log codes
// are in use.
TEST_F(PjlEngineTest, PrinterValuesByTheirOwnLists) {
  OpenWith("1 1 1 999 0 0 1 1");
  if (HasFatalFailure()) return;
  SetSettingRaw(h_->context, kQdmTray3Paper, 518);
  SetSettingRaw(h_->context, kQdmTray1Paper, 518);
  char text[32];
  int32_t needed = -1;
  EXPECT_EQ(ExcGetPrinterValue(h_, "TRAYPAPER3", sizeof text, text, &needed), 0);
  EXPECT_STREQ(text, "ANSIC");
  EXPECT_EQ(needed, 6);
  EXPECT_EQ(ExcGetPrinterValue(h_, "TRAYPAPER3", 5, text, &needed), 1);
  EXPECT_EQ(needed, 6);
  EXPECT_EQ(ExcGetPrinterValue(h_, "TRAYPAPER1", sizeof text, text, &needed), 0);
  EXPECT_EQ(needed, 0);
  EXPECT_EQ(ExcGetPrinterValue(h_, "COPIES", sizeof text, text, &needed), 0);  // no printer value
  EXPECT_EQ(needed, 0);
}

// Stored text watermarks become blocks of lines; a text holding a quote, CR or LF gives no
// line, so it cannot end its value early and add commands to the header.
TEST_F(PjlEngineTest, WatermarkTextsThatWouldBreakTheHeaderGiveNoLine) {
  OpenWith("1 1 1 999 0 0 1 1");
  if (HasFatalFailure()) return;
  DriverContext *ctx = h_->context;
  const char16_t *texts[] = {u"CONFIDENTIAL", u"a\" @PJL X", u"DRAFT"};
  std::u16string folder(GetUserStorePath(ctx));
  folder.resize(folder.rfind(u'\\'));
  CreateDirectoryW(folder.c_str(), nullptr);
  DWORD n = 0;
  for (const char16_t *t : texts) {
    SetSettingRaw(ctx, kQdmWmKind, 1);
    SetItemString(ctx, FindItemById(ctx, kWdmWmChar), t);
    ASSERT_TRUE(SaveStampSlot(ctx, n++));
  }
  SetSettingRaw(ctx, kQdmWmKind, 2);  // an image watermark: not listed for kind 0
  SetItemString(ctx, FindItemById(ctx, kWdmWmChar), u"IMAGE");
  ASSERT_TRUE(SaveStampSlot(ctx, n++));
  SetStampCount(ctx, n);
  SetSettingRaw(ctx, kQdmWmKind, 0);
  std::vector<BYTE> before(GetContextDevmode(ctx), GetContextDevmode(ctx) + GetDevmodeTotalSize());
  int32_t needed = 0;
  EXPECT_EQ(ExcGetWaterMarkList(h_, 0, 0, nullptr, &needed), 1);
  std::string list(needed, '\x7f');
  EXPECT_EQ(ExcGetWaterMarkList(h_, 0, needed, list.data(), &needed), 0);
  EXPECT_EQ(std::vector<BYTE>(GetContextDevmode(ctx), GetContextDevmode(ctx) + GetDevmodeTotalSize()), before);
  std::vector<std::string> blocks;
  for (size_t at = 0; at < list.size() && list[at] != 0;) {
    const size_t end = list.find('\0', at);
    blocks.push_back(list.substr(at, end - at));
    at = end + 1;
  }
  EXPECT_EQ(list.back(), '\0');
  ASSERT_EQ(blocks.size(), 3u) << list;  // every stored text watermark has its fixed lines
  EXPECT_NE(blocks[0].find("@PJL SET WMCHAR = \"CONFIDENTIAL\" \r\n"), std::string::npos) << blocks[0];
  EXPECT_NE(blocks[0].find(Line("WMKORDER", "PAPER")), std::string::npos);
  EXPECT_EQ(blocks[1].find("WMCHAR"), std::string::npos) << blocks[1];
  EXPECT_NE(blocks[2].find("\"DRAFT\""), std::string::npos);
  for (const std::string &b : blocks) EXPECT_EQ(b.find("@PJL X"), std::string::npos);
}

// Binding and booklet combine into one duplex type, whichever line comes first; the
// booklet's end gives the plain binding back.
TEST_F(PjlEngineTest, BindingAndBookletMakeOneDuplexType) {
  OpenWith("1 1 1 999 0 0 1 1");
  if (HasFatalFailure()) return;
  int32_t needed = 0;
  for (const std::string &lines : {Line("BINDING", "LEFT") + Line("BOOKLET", "BOOKLETC"),
                                   Line("BOOKLET", "BOOKLETC") + Line("BINDING", "LEFT")}) {
    ASSERT_GE(ExcSetCommandBase(h_, (kRequired + Line("DUPLEX", "ON") + lines).c_str(), &needed), 0);
    EXPECT_EQ(Raw(kQdmDuplexType), 19u) << lines;
    EXPECT_EQ(ExcItemValue(h_, PJL_BOOKLET_POSITION), 1) << lines;
    EXPECT_NE(Built().find(Line("BOOKLET", "BOOKLETC")), std::string::npos) << Built();
  }
  EXPECT_EQ(ExcUpdateCommand(h_, Line("BOOKLET", "BOOKLETF").c_str(), &needed), 0) << Change();
  EXPECT_EQ(Raw(kQdmDuplexType), 22u);
  EXPECT_EQ(ExcUpdateCommand(h_, Line("BOOKLET", "OFF").c_str(), &needed), 0) << Change();
  EXPECT_EQ(Raw(kQdmDuplexType), 3u);
  EXPECT_NE(Built().find(Line("BINDING", "LEFT")), std::string::npos) << Built();
  EXPECT_NE(std::string(h_->baseText).find(Line("BOOKLET", "OFF")), std::string::npos);
}

// COLLATE is emitted as OFF whenever the sort function is off, whatever the sort type holds.
TEST_F(PjlEngineTest, CollateOffFollowsTheSortFunction) {
  OpenWith("1 1 1 999 0 0 1 1");
  if (HasFatalFailure()) return;
  int32_t needed = 0;
  ASSERT_GE(ExcSetCommandBase(h_, (kRequired + Line("COLLATE", "OFF")).c_str(), &needed), 0);
  for (DWORD sortType : {0u, 1u, 4u, 6u}) {
    SetSettingRaw(h_->context, kQdmSortType, sortType);
    ExcMarkItem(h_, kQdmSortType, static_cast<LONG>(sortType));
    EXPECT_NE(Built().find(Line("COLLATE", "OFF")), std::string::npos) << sortType << "\n" << Built();
  }
  // Sorting on: the sort type's own name.
  ExcMarkItem(h_, kQdmFuncSelectSort, 1);
  ExcMarkItem(h_, kQdmSortType, 4);
  EXPECT_NE(Built().find(Line("COLLATE", "SHIFT")), std::string::npos) << Built();
  // Position 61 alone (no sort type in the handle) still emits COLLATE.
  ClearExcCommands(h_);
  ExcMarkItem(h_, kQdmFuncSelectSort, 0);
  EXPECT_EQ(Built(), Line("COLLATE", "OFF"));
}

// At attach the user code is read once through the job-code plug-in into qdmUserCode.
TEST_F(PjlEngineTest, AttachReadsTheUserCodeOnce) {
  const std::string plugin = machine_.HostPath("drives/c/Windows/system32/spool/drivers/x64/3/QVZJC64.DLL");
  std::filesystem::remove(plugin);
  std::filesystem::copy_file(KORV_BINARY_DIR "/lib/libjobcode_plugin.so", plugin);
  CreateDirectoryW(u"C:\\KorvStandIn", nullptr);
  ASSERT_TRUE(WritePrivateProfileStringW(printer_.c_str(), u"Item1", u"1234", u"C:\\KorvStandIn\\QVZJC64.ini"));
  machine_.TakeStandInLog("QVZJC64");
  OpenWith("1 1 1 999 0 0 1 1");
  if (HasFatalFailure()) return;
  WCHAR code[64] = {};
  GetItemString(h_->context, FindItemById(h_->context, kQdmUserCode), code);
  EXPECT_EQ(std::u16string(code), u"1234");
  const std::vector<std::string> log = machine_.TakeStandInLog("QVZJC64");
  size_t reads = 0;
  for (const std::string &line : log) reads += line.rfind("getItem(1, 1, buffer", 0) == 0 ? 1 : 0;
  EXPECT_EQ(reads, 1u);
  // A new base attaches a new context and reads it again.
  int32_t needed = 0;
  ASSERT_EQ(ExcSetCommandBase(h_, kRequired.c_str(), &needed), 0);
  GetItemString(h_->context, FindItemById(h_->context, kQdmUserCode), code);
  EXPECT_EQ(std::u16string(code), u"1234");
}

// The ANSI DEVMODE's context is released and purged: no context lives after the call.
TEST_F(PjlEngineTest, DriverDevmodeLeavesNoContext) {
  CoreBuildGuard guard(CORE_BUILD_SETTINGS_API);
  std::vector<BYTE> dm(KORVDRV_DEVMODE_ANSI_BYTES);
  int32_t needed = 0;
  EXPECT_EQ(ExcGetDriverDevmode("KORV Sample Laser", 1, static_cast<int32_t>(dm.size()), dm.data(), &needed), 0);
  EXPECT_EQ(GetLiveContextCount(), 0);
}

// ExcGetExclusive refreshes the device configuration with a fresh query; a new base attaches
// again without one.
TEST_F(PjlEngineTest, TheHandleQueriesTheDeviceOnceAtItsStart) {
  HANDLE admin = nullptr;
  PRINTER_DEFAULTSW rights = {nullptr, nullptr, PRINTER_ALL_ACCESS};
  ASSERT_TRUE(OpenPrinterW(printer_.c_str(), &admin, &rights));
  DWORD needed = 0;
  GetPrinterW(admin, 2, nullptr, 0, &needed);
  std::vector<BYTE> info(needed);
  ASSERT_TRUE(GetPrinterW(admin, 2, info.data(), needed, &needed));
  reinterpret_cast<PRINTER_INFO_2W *>(info.data())->Attributes |= 0x800u;  // the device link on
  ASSERT_TRUE(SetPrinterW(admin, 2, info.data(), 0));
  ClosePrinter(admin);
  const char16_t *module = u"C:\\Windows\\system32\\spool\\drivers\\x64\\3\\" BIDI_MODULE_FILE;
  KorvRegisterTestModule(module, DeviceLookup);
  g_moduleLoads = 0;
  g_queries = 0;
  OpenWith("1 1 1 999 0 0 1 1");
  const int loads = g_moduleLoads;
  EXPECT_GE(loads, 1);
  EXPECT_GE(g_queries, 1);
  int32_t size = 0;
  if (h_ != nullptr) {
    EXPECT_EQ(ExcSetCommandBase(h_, kRequired.c_str(), &size), 0);
    EXPECT_EQ(g_moduleLoads, loads);
  }
  Close();
  KorvRegisterTestModule(module, nullptr);
}
