// A full context's first settings (model defaults, or the stored DEVMODE when it is this
// driver's and model's) and the merge of a caller's DEVMODE into them, with the page
// geometry and resolution settings they derive, over the sample printer and over small
// descriptions.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core_build_guard.h"
#include "devmode_private.h"
#include "model/description_cache.h"
#include "model/devmode_defaults.h"
#include "model/devmode_merge.h"
#include "model/model_services.h"
#include "model/model_seams.h"
#include "model/quick_settings.h"
#include "model/resolution_conditions.h"
#include "persistence/free_size_slots.h"
#include "persistence/user_store.h"
#include "services/store_paths.h"
#include "services/printer_data.h"
#include "persistence_store_fixture.h"
#include "settings/devmode_convert.h"
#include "settings/generated/setting_ids.h"

namespace korvtest {
namespace {

using Bytes = std::vector<uint8_t>;

// Events the modules were sent, in order.
std::vector<DWORD> g_events;
// The list is shared by the tests that install this function, so each clears it just before the
// merge it watches; creating a context may send events of its own.
int RecordEvent(DriverContext *, DWORD event, void *, void *) {
  g_events.push_back(event);
  return 0;
}

// Every test starts without a cached description and without a stored DEVMODE, so its first
// context is built from the description file. Contexts made by Full are collected in contexts_,
// which lets a test release them before the core build is switched.
class DevmodeMergeTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    FreeDescriptionCache();
    StoreDevmode(nullptr);
  }
  void TearDown() override {
    // A test may leave early through an ASSERT while the override still points at a table on its
    // stack, so it is cleared here before anything else runs.
    SetModelSeamOverride(nullptr);
    StoreTest::TearDown();
    FreeDescriptionCache();
  }
  void StoreDevmode(Bytes *bytes) {
    // A null argument stores no DEVMODE, which is how SetUp clears one left from before. The
    // ASSERT below ends only this helper, not the calling test.
    PRINTER_INFO_8W info{bytes != nullptr ? reinterpret_cast<LPDEVMODEW>(bytes->data()) : nullptr};
    ASSERT_TRUE(SetPrinterW(admin_, 8, reinterpret_cast<LPBYTE>(&info), 0));
  }
  // The printer's description replaced by `text`.
  void UseDescription(const std::string &text) {
    const std::string path = machine_.HostPath("drives/c/Windows/system32/spool/drivers/x64/3/QV7LWM93.QPD");
    std::ofstream(path, std::ios::binary) << text;
    // Dated after any cache made from the text before, as an update is: a rewrite within the
    // same tick of the host's file clock would otherwise look no newer than that cache.
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(2));
    // Without this the description already parsed in memory could serve the next context instead
    // of the new text.
    FreeDescriptionCache();
  }
  // A null printer stands for admin_. A function that returns a value cannot use ASSERT, so a
  // failed creation is only recorded here and each caller has to test the pointer before using it.
  DriverContext *Full(DWORD kind, HANDLE printer = nullptr) {
    DriverContext *ctx = CreateContextEx(printer != nullptr ? printer : admin_, admin_, nullptr, kind, CTX_MODE_UI, 0,
                                         nullptr, nullptr);
    EXPECT_NE(ctx, nullptr);
    if (ctx != nullptr) contexts_.push_back(ctx);
    return ctx;
  }
  // 1236 is the 220-byte public part plus the 1016-byte private part. The result is a copy, so
  // changing it leaves the context alone.
  static Bytes Devmode(DriverContext *ctx) { return Bytes(GetContextDevmode(ctx), GetContextDevmode(ctx) + 1236); }
  static DEVMODEW *Public(DriverContext *ctx) { return reinterpret_cast<DEVMODEW *>(GetContextDevmode(ctx)); }
  static DEVMODEW *Public(Bytes &dm) { return reinterpret_cast<DEVMODEW *>(dm.data()); }
  static ULONGLONG Raw(DriverContext *ctx, DWORD id) { return GetSettingRaw(ctx, id, nullptr); }
  // A setting's raw value written into a bare DEVMODE taken from `ctx`'s layout.
  static void Poke(DriverContext *ctx, Bytes &dm, DWORD id, ULONGLONG raw) {
    SettingsBlock *saved = ctx->settings;
    // The item writer works on a whole settings block, so the DEVMODE is laid at the start of a
    // zeroed one. The DEVMODE must be no longer than the block.
    Bytes block(sizeof(SettingsBlock) + 8, 0);
    SettingsBlock *b = reinterpret_cast<SettingsBlock *>(block.data());
    std::memcpy(b->bytes, dm.data(), dm.size());
    DmWritePrivateSizes(b->bytes);
    WriteItemValueInBlock(b, FindItemById(ctx, id), raw);
    // Private and public part are copied back separately, 1016 bytes from offset 220 and then the
    // first 220. A setting that lives in the public part is therefore carried over too, and dm
    // must hold at least 1236 bytes.
    std::memcpy(dm.data() + 220, b->bytes + 220, 1016);
    std::memcpy(dm.data(), b->bytes, 220);
    ctx->settings = saved;
  }
};

// A model with one feature. The second number of NumericValue, 600, is the default resolution the
// tests expect. Another test searches for the text "0 600 300" to change it, so the spelling
// matters.
const char kResolutionOnly[] =
    "*FileVersion: 9.00\n"
    "*UIResDLLName: \"QV7LWRus.dll\"\n"
    "*OpenUI *QPD_DstResolutionW: Numeric\n"
    "*NumericValue: \"0 600 300 1200 0 0 1 1\"\n"
    "*CloseUI\n";

}  // namespace

TEST_F(DevmodeMergeTest, AModelWithOnlyAResolutionGetsTheDriversPublicDefaults) {
  UseDescription(kResolutionOnly);
  DriverContext *ctx = Full(1);
  ASSERT_NE(ctx, nullptr);
  const DEVMODEW *dm = Public(ctx);
  EXPECT_EQ(dm->dmSpecVersion, 0x401);
  EXPECT_EQ(dm->dmDriverVersion, 0x400);
  EXPECT_EQ(dm->dmSize, 220);
  EXPECT_EQ(dm->dmDriverExtra, 1016);
  // 0x7F03 has the bits for orientation, paper size, copies, source, print quality, colour,
  // duplex, Y resolution and TrueType option. The bits for scale and collate are off, although
  // dmScale and dmCollate hold values.
  EXPECT_EQ(dm->dmFields, 0x7F03u);
  EXPECT_EQ(dm->dmOrientation, 1);
  EXPECT_EQ(dm->dmPaperSize, 9);
  EXPECT_EQ(dm->dmScale, 100);
  EXPECT_EQ(dm->dmCopies, 1);
  EXPECT_EQ(dm->dmDefaultSource, 7);
  EXPECT_EQ(dm->dmPrintQuality, 600);
  EXPECT_EQ(dm->dmYResolution, 600);
  EXPECT_EQ(dm->dmTTOption, 3);
  EXPECT_EQ(dm->dmCollate, 0);
  EXPECT_EQ(std::u16string(dm->dmFormName), u"A4");
  WCHAR version[16] = {0};
  GetItemString(ctx, FindItemById(ctx, kWdmDriverVersion), version);
  // The text comes from the *FileVersion line of the description above.
  EXPECT_EQ(std::u16string(version), u"9.00");
  EXPECT_TRUE(IsPrivateAreaCurrent(GetContextDevmode(ctx)));
  EXPECT_EQ(Raw(ctx, kQdmDstResolutionW), 600u);
}

TEST_F(DevmodeMergeTest, TheStoredDevmodeIsTakenWhenItIsThisModels) {
  DriverContext *fresh = Full(2);
  ASSERT_NE(fresh, nullptr);
  // Taken while no DEVMODE is stored, so these are the bytes to expect whenever a stored one is
  // refused.
  const Bytes defaults = Devmode(fresh);
  Bytes own = defaults;
  // One public and one private value are changed, so a context that took only one of the two parts
  // would not match.
  Public(own)->dmCopies = 5;
  Poke(fresh, own, kQdmSaturation, 7);
  Bytes older = own;
  WriteLe32(older.data() + DM_OFS_VERSION, 320);
  Bytes other = own;
  other[DM_OFS_MACHINE_ID] = 94;
  // The current version is 322. Kind 2 takes any of this model's blocks and leaves an older one at
  // version 320, while kind 3 accepts only a current one. Neither uses the block whose machine id
  // is 94.
  struct Case {
    const char *what;
    Bytes *stored;
    DWORD kind;
    const Bytes *expected;
  } cases[] = {
      {"this model, current", &own, 2, &own},
      {"this model, version 320", &older, 2, &older},
      {"another model", &other, 2, &defaults},
      {"kind 3 adopts a current one", &own, 3, &own},
      {"kind 3 rebuilds for an older one", &older, 3, &defaults},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    StoreDevmode(c.stored);
    // A context kept from the row before would come back with the old settings, and the DEVMODE
    // stored just now would not be looked at.
    PurgeContextCache(TRUE);
    DriverContext *ctx = Full(c.kind);
    ASSERT_NE(ctx, nullptr);
    EXPECT_EQ(Devmode(ctx), *c.expected);
    WCHAR version[16] = {0};
    GetItemString(ctx, FindItemById(ctx, kWdmDriverVersion), version);
    EXPECT_EQ(std::u16string(version), u"9.00") << "the work settings are rebuilt";
  }
}

TEST_F(DevmodeMergeTest, FlagsWithoutModifyChangeNothing) {
  DriverContext *ctx = Full(2);
  ASSERT_NE(ctx, nullptr);
  Bytes incoming = Devmode(ctx);
  // A difference the merge could pick up; with identical input an unwanted copy would go
  // unnoticed.
  Public(incoming)->dmCopies = 9;
  // The whole settings block is compared and not just its DEVMODE, so the settings kept behind the
  // first 1236 bytes are covered as well. The call still reports success although it does nothing.
  const std::vector<uint8_t> before(ctx->settings->bytes, ctx->settings->bytes + sizeof(SettingsBlock));
  EXPECT_TRUE(MergeDevmode(ctx, incoming.data(), DM_UPDATE | DM_COPY));
  EXPECT_EQ(std::vector<uint8_t>(ctx->settings->bytes, ctx->settings->bytes + sizeof(SettingsBlock)), before);
}

TEST_F(DevmodeMergeTest, AnotherModelsDevmodeGivesOnlyItsPublicFields) {
  DriverContext *ctx = Full(2);
  ASSERT_NE(ctx, nullptr);
  // The context's two status bytes are the opposite of what the incoming DEVMODE gets below, so
  // taking either of them over would show in the byte comparison.
  SetDmStatusByte(ctx, DM_STATUS_TERMINAL_SERVER, 1);
  SetDmStatusByte(ctx, DM_STATUS_ADMIN_USER, 0);
  const Bytes before = Devmode(ctx);
  Bytes incoming = before;
  incoming[DM_OFS_MACHINE_ID] = 94;
  Poke(ctx, incoming, kQdmSaturation, 9);
  incoming[DM_STATUS_TERMINAL_SERVER] = 0;
  incoming[DM_STATUS_ADMIN_USER] = 1;
  // Only the orientation is announced. dmCopies is filled with 7 but has no bit, so the merge must
  // ignore it.
  Public(incoming)->dmFields = DM_ORIENTATION;
  Public(incoming)->dmOrientation = 2;
  Public(incoming)->dmCopies = 7;
  ASSERT_TRUE(MergeDevmode(ctx, incoming.data(), DM_MODIFY));
  EXPECT_EQ(Public(ctx)->dmOrientation, 2);
  // The expectation reads just the low byte of dmCopies from the saved bytes, which is enough for
  // a count below 256.
  EXPECT_EQ(Public(ctx)->dmCopies, before[offsetof(DEVMODEW, dmCopies)]) << "not in dmFields";
  const Bytes after = Devmode(ctx);
  // The sample lists only portrait binding options, and a landscape sheet reads the staple
  // setting's second half, so in landscape the validation of every setting puts
  // qdmDuplexType and qdmStapleType back to the model defaults. The derived settings follow
  // the merge: the page geometry and the output paper's size in 0.1 mm turn, and the
  // resolution's synchronisation picks its balance macro. All else is kept.
  std::vector<DWORD> derived = {kQdmDuplexType, kQdmStapleType, kQdmDstPaperLengthMM, kQdmDstPaperWidthMM, kQdmBalanceMacro};
  for (DWORD id = kQdmSrcPaperLengthDot; id <= kQdmSrcYOffset; ++id) derived.push_back(id);
  for (DWORD id = kQdmDstPaperLengthDot; id <= kQdmDstYOffset; ++id) derived.push_back(id);
  // Tells whether a DEVMODE offset falls inside one of the derived settings. The places are worked
  // out from the context's own items, so the exceptions follow the layout and are not fixed
  // offsets.
  auto within = [&](size_t at) {
    for (DWORD id : derived) {
      SettingItem *item = FindItemById(ctx, id);
      const size_t start = GetItemAddress(ctx, item) - GetContextDevmode(ctx);
      if (at >= start && at < start + ITEM_SIZE(item)) return true;
    }
    return false;
  };
  // Begins at 220 because the public part is meant to change; it is checked field by field
  // instead.
  for (size_t at = 220; at < after.size(); ++at) {
    if (!within(at)) {
      EXPECT_EQ(after[at], before[at]) << "private byte " << at;
    }
  }
  // A4 has page values for portrait only: landscape takes them turned.
  const std::vector<ULONGLONG> page = {4961, 7016, 4761, 6816, 100, 100};
  for (DWORD i = 0; i < 6; ++i) EXPECT_EQ(Raw(ctx, kQdmSrcPaperLengthDot + i), page[i]) << "setting " << kQdmSrcPaperLengthDot + i;
  // A4 is 2970 by 2100 tenths of a millimetre. In landscape the length is the short side.
  EXPECT_EQ(Public(ctx)->dmPaperLength, 2100);
  EXPECT_EQ(Public(ctx)->dmPaperWidth, 2970);
}

TEST_F(DevmodeMergeTest, StatusBytesOfTheContextSurviveAThisModelDevmode) {
  DriverContext *ctx = Full(2);
  ASSERT_NE(ctx, nullptr);
  SetDmStatusByte(ctx, DM_STATUS_TERMINAL_SERVER, 1);
  SetDmStatusByte(ctx, DM_STATUS_ADMIN_USER, 0);
  Bytes incoming = Devmode(ctx);
  // Both bytes hold the opposite of the context's values. Saturation 9 is added as the
  // counter-check: the private part as a whole must arrive while these two bytes must not.
  incoming[DM_STATUS_TERMINAL_SERVER] = 0;
  incoming[DM_STATUS_ADMIN_USER] = 1;
  Poke(ctx, incoming, kQdmSaturation, 9);
  ASSERT_TRUE(MergeDevmode(ctx, incoming.data(), DM_MODIFY));
  EXPECT_EQ(GetDmStatusByte(ctx, DM_STATUS_TERMINAL_SERVER), 1);
  EXPECT_EQ(GetDmStatusByte(ctx, DM_STATUS_ADMIN_USER), 0);
  EXPECT_EQ(Raw(ctx, kQdmSaturation), 9u) << "this model's private part is used";
}

// A 3.51-layout DEVMODE whose private part is short of 1016 bytes is copied without its
// section offsets being rewritten; the context's block keeps finding its items.
TEST_F(DevmodeMergeTest, APartPrivatePartLeavesTheBlocksSectionOffsets) {
  DriverContext *ctx = Full(2);
  ASSERT_NE(ctx, nullptr);
  Bytes incoming(DM_CONVERT351_TOTAL_SIZE);
  LONG size = static_cast<LONG>(incoming.size());
  ASSERT_EQ(ConvertDevModeCore(u"x", GetContextDevmode(ctx), incoming.data(), &size, CDM_CONVERT351), 1);
  // The public part is 188 bytes in this layout and 220 in the current one, so a private field
  // sits 32 bytes earlier. The section offsets are reached by taking 220 off and adding 188.
  const size_t privateAt = 188, sections = privateAt + (DM_OFS_SECTION1 - 220);
  // 1008 bytes are eight short of the full private part. dmDriverExtra has to be changed with it,
  // so that the header agrees with the buffer.
  incoming.resize(privateAt + 1008);
  Public(incoming)->dmDriverExtra = 1008;
  incoming[sections] = 251;  // section 1 would begin past the model tag
  Public(incoming)->dmFields = DM_COPIES;
  Public(incoming)->dmCopies = 3;
  ASSERT_TRUE(MergeDevmode(ctx, incoming.data(), DM_MODIFY));
  const BYTE *own = GetContextDevmode(ctx);
  EXPECT_TRUE(IsPrivateAreaSameModel(own));
  // Each start is a 16-bit value with its low byte first. Section 1 must still begin at 0, not at
  // the 251 planted above, and section 2 at 1236, just behind the DEVMODE.
  for (const auto &[at, start] : {std::pair{DM_OFS_SECTION1, 0}, {DM_OFS_SECTION2, 1236}, {DM_OFS_SECTION3, 6500}})
    EXPECT_EQ(own[at] | own[at + 1] << 8, start) << at;
  EXPECT_EQ(Public(ctx)->dmCopies, 3);
}

TEST_F(DevmodeMergeTest, ScaleOutsideTheLimitsGivesTheDefaultAndItsBitGoes) {
  DriverContext *ctx = Full(2);
  ASSERT_NE(ctx, nullptr);
  // In order: each value outside the limits follows one within them, so the default (100)
  // is not what the context already held.
  const struct {
    // The accepted range includes both ends: 1 and 1000 are kept, while 0, 1001 and -1 give 100.
    SHORT scale, want;
  } merges[] = {{50, 50}, {0, 100}, {50, 50}, {1001, 100}, {1000, 1000}, {-1, 100}, {1, 1}};
  for (const auto &m : merges) {
    Bytes incoming = Devmode(ctx);
    Public(incoming)->dmFields = DM_SCALE;
    Public(incoming)->dmScale = m.scale;
    ASSERT_TRUE(MergeDevmode(ctx, incoming.data(), DM_MODIFY));
    EXPECT_EQ(Public(ctx)->dmScale, m.want) << m.scale;
    // The bit is off after accepted scales as well, not just after replaced ones.
    EXPECT_EQ(Public(ctx)->dmFields & DM_SCALE, 0u) << m.scale;
  }
}

TEST_F(DevmodeMergeTest, AQualityPresetGivesTheResolutionDefault) {
  UseDescription(kResolutionOnly);
  DriverContext *ctx = Full(2);
  ASSERT_NE(ctx, nullptr);
  // The context holds 300 first, so the 600 expected below can come only from the model's default
  // and not from a value that was simply kept.
  Public(ctx)->dmPrintQuality = 300;
  Bytes incoming = Devmode(ctx);
  Public(incoming)->dmFields = DM_PRINTQUALITY;
  // Negative print qualities are the Windows presets, and -4 is DMRES_HIGH. It names no dpi
  // figure, so it cannot be stored as a resolution.
  Public(incoming)->dmPrintQuality = -4;
  ASSERT_TRUE(MergeDevmode(ctx, incoming.data(), DM_MODIFY));
  EXPECT_EQ(Public(ctx)->dmPrintQuality, 600);
  EXPECT_EQ(Public(ctx)->dmYResolution, 600);
  EXPECT_NE(Public(ctx)->dmFields & DM_PRINTQUALITY, 0u);
}

TEST_F(DevmodeMergeTest, AUserPaperSizeIsStoredAsAFreeSize) {
  DriverContext *ctx = Full(2);
  ASSERT_NE(ctx, nullptr);
  // Only the paper size bit depends on this hidden setting. The bits for length and width are set
  // in both passes, and paper code 256 is kept in both.
  for (ULONGLONG hidden : {0u, 1u}) {
    SetSettingRaw(ctx, kQdmHidden2Func24, hidden);
    Bytes incoming = Devmode(ctx);
    Public(incoming)->dmFields = DM_PAPERSIZE;
    Public(incoming)->dmPaperSize = 256;
    Public(incoming)->dmPaperLength = 2970;
    Public(incoming)->dmPaperWidth = 2100;
    ASSERT_TRUE(MergeDevmode(ctx, incoming.data(), DM_MODIFY));
    const DWORD fields = Public(ctx)->dmFields;
    EXPECT_EQ(fields & (DM_PAPERLENGTH | DM_PAPERWIDTH), DM_PAPERLENGTH | DM_PAPERWIDTH) << hidden;
    EXPECT_EQ((fields & DM_PAPERSIZE) != 0, hidden != 0);
    EXPECT_EQ(Public(ctx)->dmPaperSize, 256);
    // The free size is held in 1/1200 inch. 2970 tenths of a millimetre are about 14031.5 units
    // and 2100 are about 9921.3; the stored values are 14030 and 9920, both multiples of ten.
    EXPECT_EQ(Raw(ctx, kQdmPaperFreeSizeLength), 14030u);
    EXPECT_EQ(Raw(ctx, kQdmPaperFreeSizeWidth), 9920u);
  }
}

TEST_F(DevmodeMergeTest, ALockedResolutionForcesThePrintQuality) {
  DriverContext *ctx = Full(2);
  ASSERT_NE(ctx, nullptr);
  // The request asks for 1200 dpi each time. The lock turns it into 600, but the settings file
  // flag lets 1200 through although the lock is on.
  struct Case {
    const char *what;
    ULONGLONG locked;
    DWORD flags;
    SHORT want;
  } cases[] = {
      {"locked to 600", 1, DM_MODIFY, 600},
      {"not locked", 0, DM_MODIFY, 1200},
      {"a settings file keeps its resolution", 1, DM_MODIFY | MERGE_SETTINGS_FILE, 1200},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Bytes incoming = Devmode(ctx);
    // Set on the context after the incoming copy was taken, so the request does not carry this
    // row's lock.
    SetSettingRaw(ctx, kQdmLock000InfoBitResolution, c.locked);
    SetSettingRaw(ctx, kQdmLockDstResolutionBoth, 3);  // the 600-dpi mode
    Public(incoming)->dmFields = DM_PRINTQUALITY;
    Public(incoming)->dmPrintQuality = 1200;
    ASSERT_TRUE(MergeDevmode(ctx, incoming.data(), c.flags));
    EXPECT_EQ(Public(ctx)->dmPrintQuality, c.want);
    EXPECT_EQ(Public(ctx)->dmYResolution, c.want);
  }
}

TEST_F(DevmodeMergeTest, AFreeSizePaperTakesTheSizeOfItsSlot) {
  DriverContext *ctx = Full(2);
  ASSERT_NE(ctx, nullptr);
  WCHAR section[32];
  // Slot numbers count from paper 384, so paper 390 is slot 6.
  FormatFreeSizeKey(section, 32, 6, ctx);  // paper 390
  const std::u16string store = StorePath();
  WritePrivateProfileStringW(section, u"QstVersion", u"322", store.c_str());
  WritePrivateProfileStringW(section, u"wdmFreeSizeName", u"Poster", store.c_str());
  WritePrivateProfileStringW(section, u"wdmFreeSizeWidth", u"6000", store.c_str());
  WritePrivateProfileStringW(section, u"wdmFreeSizeLength", u"9000", store.c_str());
  // These two settings belong to paper 448. They differ from the slot of paper 390, so a mix-up of
  // the two sources gives the wrong size.
  SetSettingRaw(ctx, kQdmPrintFreeSizeWidth, 4800);
  SetSettingRaw(ctx, kQdmPrintFreeSizeLength, 7200);
  // Sizes go from 1/1200 inch to tenths of a millimetre: 6000 units are 5 inches or 1270, and 9000
  // are 7.5 inches or 1905. In the same way 4800 gives 1016 and 7200 gives 1524.
  struct Case {
    SHORT paper;
    SHORT length, width;  // 0.1 mm
  } cases[] = {{390, 1905, 1270}, {448, 1524, 1016}};
  for (const Case &c : cases) {
    Bytes incoming = Devmode(ctx);
    Public(incoming)->dmFields = DM_PAPERSIZE;
    Public(incoming)->dmPaperSize = c.paper;
    ASSERT_TRUE(MergeDevmode(ctx, incoming.data(), DM_MODIFY));
    EXPECT_EQ(Public(ctx)->dmPaperSize, c.paper);
    EXPECT_EQ(Public(ctx)->dmPaperLength, c.length) << c.paper;
    EXPECT_EQ(Public(ctx)->dmPaperWidth, c.width) << c.paper;
    // The request set just the paper size bit; the merge adds the other two because it filled in
    // both dimensions.
    const DWORD fields = DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH;
    EXPECT_EQ(Public(ctx)->dmFields & fields, fields) << c.paper;
  }

  // A merge of the context's own settings brings the document paper's slot into the
  // source free-size settings.
  SetSettingRaw(ctx, kDmPaperSize, 390);
  // Cleared first, so the 6000 and 9000 expected below must have been read from the slot.
  SetSettingRaw(ctx, kWdmSrcFreeSizeWidth, 0);
  SetSettingRaw(ctx, kWdmSrcFreeSizeLength, 0);
  // With a null DEVMODE the merge works on the context's own settings.
  ASSERT_TRUE(MergeDevmode(ctx, nullptr, DM_MODIFY));
  EXPECT_EQ(GetSettingValue(ctx, kWdmSrcFreeSizeWidth, nullptr), 6000u);
  EXPECT_EQ(GetSettingValue(ctx, kWdmSrcFreeSizeLength, nullptr), 9000u);
  WCHAR name[64] = {0};
  GetItemString(ctx, FindItemById(ctx, kWdmSrcFreeSizeName), name);
  EXPECT_EQ(std::u16string(name), u"Poster");
}

TEST_F(DevmodeMergeTest, AFullResyncWritesDuplexAndMediaTypeBack) {
  DriverContext *ctx = Full(2);
  ASSERT_NE(ctx, nullptr);
  // The private settings ask for duplex while the public dmDuplex still says 1, which is simplex.
  // The media type is put out of step too, by adding 7 to the public value.
  SetSettingRaw(ctx, kQdmFuncSelectDuplex, 1);
  SetSettingRaw(ctx, kQdmDuplexType, 1);
  SetSettingRaw(ctx, kDmDuplex, 1);
  const ULONGLONG media = GetSettingRaw(ctx, kQdmMediaType, nullptr);
  SetSettingRaw(ctx, kDmMediaType, media + 7);
  // DM_PROMPT on top of DM_MODIFY asks for the full resync, in which the private duplex and media
  // settings overwrite the public fields.
  ASSERT_TRUE(MergeDevmode(ctx, nullptr, DM_MODIFY | DM_PROMPT));
  EXPECT_EQ(Public(ctx)->dmDuplex, 3) << "long-edge binding in portrait";
  EXPECT_EQ(Public(ctx)->dmMediaType, (DWORD)GetSettingRaw(ctx, kQdmMediaType, nullptr));
}

// A stand-in conversion rule that records the version it is asked for.
std::vector<DWORD> g_asked;
// When not 0, the replaced rule writes this version itself, as a rule that covers several steps at
// once would. It is a global because the lambdas in the table capture nothing.
DWORD g_jumpTo = 0;

TEST_F(DevmodeMergeTest, AnOlderMinorVersionIsUpgradedBeforeItsPrivatePartIsUsed) {
  DriverContext *ctx = Full(2);
  ASSERT_NE(ctx, nullptr);
  ModelSeamTable seams{};
  // Only index 29 has a row. The pointer merely says that a row exists; it refers to a plain int,
  // so no code reached from this test may read fields through it.
  seams.findExclusiveRow = [](DWORD index, DriverContext *) -> const ExclusiveRow * {
    static const int row = 0;
    return index == 29 ? reinterpret_cast<const ExclusiveRow *>(&row) : nullptr;
  };
  // Notes the version the merge wants to reach before any jump is written, so g_asked holds the
  // requested steps and not their results.
  seams.runExclusiveTransact = [](DWORD, DWORD, DriverContext *c) -> WORD {
    g_asked.push_back((DWORD)GetSettingRaw(c, kWdmConvertVersion, nullptr));
    if (g_jumpTo != 0) SetSettingRaw(c, kWdmConvertVersion, g_jumpTo);
    return 0;
  };
  // From 320 the rule is asked for 321 and then for 322. If it jumps to 322 while asked for 321,
  // no second request follows. Version 250 is not upgraded at all, and its private part is
  // ignored.
  struct Case {
    DWORD version;
    DWORD jumpTo;
    std::vector<DWORD> asked;
    bool privateUsed;
  } cases[] = {{320, 0, {321, 322}, true}, {320, 322, {321}, true}, {250, 0, {}, false}};
  for (const Case &c : cases) {
    // The context starts each pass at 0 and the request carries 11, so the final value tells
    // whether the private part was used.
    SetSettingRaw(ctx, kQdmSaturation, 0);
    Bytes incoming = Devmode(ctx);
    WriteLe32(incoming.data() + DM_OFS_VERSION, c.version);
    Poke(ctx, incoming, kQdmSaturation, 11);
    Public(incoming)->dmFields = DM_COPIES;
    Public(incoming)->dmCopies = 3;
    g_asked.clear();
    g_jumpTo = c.jumpTo;
    SetModelSeamOverride(&seams);
    ASSERT_TRUE(MergeDevmode(ctx, incoming.data(), DM_MODIFY));
    SetModelSeamOverride(nullptr);
    EXPECT_EQ(g_asked, c.asked) << c.version;
    EXPECT_EQ(Raw(ctx, kQdmSaturation), c.privateUsed ? 11u : 0u) << c.version;
    // The context's own version never falls back to the incoming one. The public copies value
    // arrives in all cases, even from the block whose private part is refused.
    EXPECT_EQ(ReadLe32(GetContextDevmode(ctx) + DM_OFS_VERSION), 322u) << c.version;
    EXPECT_EQ(Public(ctx)->dmCopies, 3) << c.version;
  }
}

// A copy of the context's DEVMODE asking for a request of `mode` with one coded byte.
static Bytes QuickRequest(const Bytes &dm, BYTE mode, size_t byte = 0, BYTE code = 0) {
  Bytes request = dm;
  request[DM_OFS_YCOM_MEMBER + QUICK_BYTE_MODE] = mode;
  request[DM_OFS_YCOM_MEMBER + QUICK_BYTE_VALID] = 1;
  // Offset 0 means that no coded byte is wanted, so the mode byte and the valid byte are the only
  // changes to the copy.
  if (byte != 0) request[DM_OFS_YCOM_MEMBER + byte] = code;
  return request;
}

TEST_F(DevmodeMergeTest, AQuickRequestIsAppliedBeforeTheMerge) {
  DriverContext *ctx = Full(2);
  ASSERT_NE(ctx, nullptr);
  // Holds 11 first, so the 9 that paper code 2 gives is recognisable as coming from the quick
  // block.
  SetSettingRaw(ctx, kQdmOutPaperSize, 11);
  Bytes incoming = QuickRequest(Devmode(ctx), 0, QUICK_BYTE_PAPER, 2);
  ASSERT_TRUE(MergeDevmode(ctx, incoming.data(), DM_MODIFY));
  EXPECT_NE(ctx->work->mergeFlags & MERGE_QUICK_BLOCK, 0u);
  EXPECT_EQ(Raw(ctx, kQdmOutPaperSize), 9u);

  // The copy is taken again so that it reflects the merge before. Duplex code 3 turns duplex on,
  // while sort code 1 leaves sorting and dmCollate off.
  incoming = QuickRequest(Devmode(ctx), 0, QUICK_BYTE_DUPLEX, 3);
  incoming[DM_OFS_YCOM_MEMBER + QUICK_BYTE_SORT] = 1;
  ASSERT_TRUE(MergeDevmode(ctx, incoming.data(), DM_MODIFY));
  EXPECT_EQ(Raw(ctx, kQdmFuncSelectDuplex), 1u);
  EXPECT_EQ(Raw(ctx, kQdmFuncSelectSort), 0u);
  EXPECT_EQ(Public(ctx)->dmCollate, 0);

  // Without the flag the block is left alone.
  incoming = QuickRequest(Devmode(ctx), 0, QUICK_BYTE_PAPER, 2);
  incoming[DM_OFS_YCOM_MEMBER + QUICK_BYTE_VALID] = 0;
  SetSettingRaw(ctx, kQdmOutPaperSize, 11);
  incoming = Bytes(incoming.begin(), incoming.end());
  // The copy was taken while the paper was still 9. It needs the 11 as well, or the ordinary merge
  // of the private part would bring the 9 back and look like an applied block.
  Poke(ctx, incoming, kQdmOutPaperSize, 11);
  ASSERT_TRUE(MergeDevmode(ctx, incoming.data(), DM_MODIFY));
  EXPECT_EQ(ctx->work->mergeFlags & MERGE_QUICK_BLOCK, 0u);
  EXPECT_EQ(Raw(ctx, kQdmOutPaperSize), 11u);
}

TEST_F(DevmodeMergeTest, QuickModesTakeTheDefaultsOrTheDeviceAnswer) {
  const std::string ini = machine_.HostPath("drives/c/Windows/system32/spool/drivers/x64/3/QV7LW172.ini");
  // The return value and the change to the block are independent. The third row replaces the block
  // by the defaults and still returns 0, because the query after it fails, so a caller cannot take
  // 0 to mean unchanged.
  struct Case {
    const char *what;
    BYTE mode;
    const char *iniText;  // none: the driver INI as installed
    bool incomingKept;    // else the context's (defaults for modes 2 and 4)
    int result;
  } cases[] = {
      {"defaults", QUICK_MODE_DEFAULTS, nullptr, false, 1},
      {"device query without a device", QUICK_MODE_DEVICE_QUERY, nullptr, true, 0},
      {"defaults, then the device query fails", QUICK_MODE_DEFAULTS_AND_QUERY, nullptr, false, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    if (c.iniText != nullptr) std::ofstream(ini, std::ios::binary) << c.iniText;
    DriverContext *ctx = Full(2);
    ASSERT_NE(ctx, nullptr);
    const ULONGLONG saturation = Raw(ctx, kQdmSaturation);
    Bytes incoming = QuickRequest(Devmode(ctx), c.mode);
    // The incoming value is 3 above the context's, so the end of the loop can tell whether the
    // request or the defaults reached the context.
    Poke(ctx, incoming, kQdmSaturation, saturation + 3);
    // QuickApplyBlock changes its buffer in place. A copy is used so that the merge below receives
    // the untouched request and has to apply the block by itself.
    Bytes working = incoming;
    EXPECT_EQ(QuickApplyBlock(ctx, working.data()), c.result);
    EXPECT_EQ(working == incoming, c.incomingKept);
    ASSERT_TRUE(MergeDevmode(ctx, incoming.data(), DM_MODIFY));
    EXPECT_EQ(Raw(ctx, kQdmSaturation), c.incomingKept ? saturation + 3 : saturation);
  }
}

TEST_F(DevmodeMergeTest, APrintServerConnectionTellsTheModulesAfterTheLocks) {
  // Static, so the pointer handed to the override stays good after the test body has returned.
  static const ExtensionModule recorder = {0, nullptr, nullptr, nullptr, &RecordEvent};
  SetModuleTableOverride(&recorder, 1);
  // Both conditions are needed, a server connection and the device sheet flag. The second and
  // third rows each leave one of them out and expect silence.
  struct Case {
    const char16_t *printer;
    DWORD flags;
    bool told;
  } cases[] = {
      {kServerConnection, MERGE_DEVICE_SHEET | DM_MODIFY, true},
      {kServerConnection, DM_MODIFY, false},
      {nullptr, MERGE_DEVICE_SHEET | DM_MODIFY, false},
  };
  for (const Case &c : cases) {
    HANDLE printer = c.printer != nullptr ? Open(c.printer) : admin_;
    ASSERT_NE(printer, nullptr);
    DriverContext *ctx = Full(2, printer);
    ASSERT_NE(ctx, nullptr);
    // Drops what creating the context may have sent, so that only events of the merge are looked
    // at.
    g_events.clear();
    ASSERT_TRUE(MergeDevmode(ctx, nullptr, c.flags));
    std::vector<DWORD> told;
    // Other events may come in between and are skipped. What counts is that 60 arrives before 59,
    // once each.
    for (DWORD e : g_events)
      if (e == 60 || e == 59) told.push_back(e);
    EXPECT_EQ(told, c.told ? std::vector<DWORD>({60, 59}) : std::vector<DWORD>()) << c.flags;
  }
}

// A code outside the tables writes all ones; the validate-all pass then puts the model's
// default back when the model describes the setting (the sample does not describe the output
// size, so there the value would stay).
TEST_F(DevmodeMergeTest, AnUnknownQuickCodeIsRepairedToTheModelDefault) {
  UseDescription(
      "*FileVersion: 9.00\n"
      "*UIResDLLName: \"QV7LWRus.dll\"\n"
      "*OpenUI *QPD_IDC_PRESET_CHOICE_PRINTSIZE: PickOne\n"
      "*DefaultQPD_IDC_PRESET_CHOICE_PRINTSIZE: IDS_PAPERSIZE_A4\n"
      "*QPD_IDC_PRESET_CHOICE_PRINTSIZE IDS_PAPERSIZE_A3: \"A3\"\n"
      "*QPD_IDC_PRESET_CHOICE_PRINTSIZE IDS_PAPERSIZE_A4: \"A4\"\n"
      "*CloseUI\n");
  DriverContext *ctx = Full(2);
  ASSERT_NE(ctx, nullptr);
  // Code 1 gives A3 (8) and code 2 gives A4 (9). Code 99 is in no table and ends at 9, the model's
  // default.
  struct Case {
    BYTE code;
    ULONGLONG paper;
  } cases[] = {{1, 8}, {99, 9}, {2, 9}};
  for (const Case &c : cases) {
    // Starts at A3, so the 9 after the unknown code is a repair and not a value that was left
    // alone.
    SetSettingRaw(ctx, kQdmOutPaperSize, 8);
    Bytes incoming = QuickRequest(Devmode(ctx), 0, QUICK_BYTE_PAPER, c.code);
    ASSERT_TRUE(MergeDevmode(ctx, incoming.data(), DM_MODIFY)) << int(c.code);
    EXPECT_EQ(Raw(ctx, kQdmOutPaperSize), c.paper) << "paper code " << int(c.code);
  }
}

namespace {

// The page settings 40-45 of A4 in portrait at 600 dpi in the sample printer.
const std::vector<ULONGLONG> kA4At600 = {7016, 4961, 6816, 4761, 100, 100};
// Relies on six consecutive ids: the paper's length and width, the same two inside the margins,
// and the two offsets. For A4 at 600 dpi that is 7016 - 2 * 100 = 6816 and 4961 - 2 * 100 = 4761.
std::vector<ULONGLONG> PageSettings(DriverContext *ctx, DWORD first) {
  std::vector<ULONGLONG> out;
  for (DWORD id = first; id < first + 6; ++id) out.push_back(GetSettingRaw(ctx, id, nullptr));
  return out;
}

}  // namespace

TEST_F(DevmodeMergeTest, AFreshContextHasThePageGeometryOfItsDefaults) {
  DriverContext *ctx = Full(2);
  ASSERT_NE(ctx, nullptr);
  EXPECT_EQ(PageSettings(ctx, kQdmSrcPaperLengthDot), kA4At600);
  EXPECT_EQ(Public(ctx)->dmPaperLength, 2970);
  EXPECT_EQ(Public(ctx)->dmPaperWidth, 2100);
  // Length and width are filled in, but only the paper size is announced in dmFields.
  EXPECT_EQ(Public(ctx)->dmFields & (DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH), (DWORD)DM_PAPERSIZE);

  // The resolution fields follow the model's destination resolution.
  std::string text = kResolutionOnly;
  // The search text is exactly 9 characters long, so only the default and its neighbours are
  // rewritten and the rest of the line stays.
  text.replace(text.find("0 600 300"), 9, "0 1200 300");
  UseDescription(text);
  // UseDescription drops the cached description but not the contexts, and a kept context would
  // still carry 600 dpi.
  PurgeContextCache(TRUE);
  DriverContext *fine = Full(2);
  ASSERT_NE(fine, nullptr);
  EXPECT_EQ(Public(fine)->dmPrintQuality, 1200);
  EXPECT_EQ(Public(fine)->dmYResolution, 1200);
  // The description names only the W resolution; the H setting has to follow it.
  EXPECT_EQ(Raw(fine, kQdmDstResolutionH), 1200u);
}

TEST_F(DevmodeMergeTest, AMergedResolutionMovesTheResolutionSettingsAndThePage) {
  // At 1200 dpi the margins double to 200, so 14031 - 400 = 13631 and 9921 - 400 = 9521. The
  // length is 14031 and not twice 7016, so it is not obtained by doubling the rounded 600 dpi
  // figure.
  struct Case {
    const char *what;
    DWORD flags;
    ULONGLONG destination;
    std::vector<ULONGLONG> page;
  } cases[] = {
      {"1200 dpi", DM_MODIFY, 1200, {14031, 9921, 13631, 9521, 200, 200}},
      {"a settings file keeps the resolution settings", DM_MODIFY | MERGE_SETTINGS_FILE, 600, kA4At600},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    PurgeContextCache(TRUE);
    DriverContext *ctx = Full(2);
    ASSERT_NE(ctx, nullptr);
    Bytes incoming = Devmode(ctx);
    Public(incoming)->dmFields = DM_PRINTQUALITY | DM_PAPERSIZE;
    Public(incoming)->dmPrintQuality = 1200;
    Public(incoming)->dmPaperSize = 9;
    ASSERT_TRUE(MergeDevmode(ctx, incoming.data(), c.flags));
    EXPECT_EQ(Raw(ctx, kQdmDstResolutionW), c.destination);
    EXPECT_EQ(Raw(ctx, kQdmDstResolutionH), c.destination);
    EXPECT_EQ(PageSettings(ctx, kQdmSrcPaperLengthDot), c.page);
  }
}

namespace {
// Each PageMMValue gives width and then length in tenths of a millimetre. The model has no page
// values in dots.
const char kSizesOnly[] =
    "*FileVersion: 9.00\n"
    "*UIResDLLName: \"QV7LWRus.dll\"\n"
    "*OpenUI *QPD_IDC_PRESET_CHOICE_PAPERSIZE: PickPage\n"
    "*DefaultQPD_IDC_PRESET_CHOICE_PAPERSIZE: IDS_PAPERSIZE_A4\n"
    "*QPD_IDC_PRESET_CHOICE_PAPERSIZE IDS_PAPERSIZE_A3: \"A3\"\n"
    "*QPD_IDC_PRESET_CHOICE_PAPERSIZE IDS_PAPERSIZE_A4: \"A4\"\n"
    "*PageMMValue Paper IDS_PAPERSIZE_A3: \"2970 4200\"\n"
    "*PageMMValue Paper IDS_PAPERSIZE_A4: \"2100 2970\"\n"
    "*CloseUI\n";
}  // namespace

TEST_F(DevmodeMergeTest, AStandardPaperTakesItsSizeFromTheModel) {
  // Sizes without page values: only the paper's size fills the DEVMODE fields.
  UseDescription(kSizesOnly);
  DriverContext *ctx = Full(2);
  ASSERT_NE(ctx, nullptr);
  // The rows build on each other. The second sends only an orientation and turns the A3 left by
  // the first; the third selects A4 in landscape, so its length is the short side, 2100.
  struct Case {
    DWORD fields;
    SHORT paper, orientation;
    SHORT length, width;
  } cases[] = {
      {DM_PAPERSIZE, 8, 1, 4200, 2970},
      {DM_ORIENTATION, 8, 2, 2970, 4200},
      {DM_PAPERSIZE, 9, 2, 2100, 2970},
  };
  for (const Case &c : cases) {
    Bytes incoming = Devmode(ctx);
    Public(incoming)->dmFields = c.fields | DM_ORIENTATION;
    if ((c.fields & DM_ORIENTATION) != 0) Public(incoming)->dmFields = DM_ORIENTATION;
    Public(incoming)->dmPaperSize = c.paper;
    Public(incoming)->dmOrientation = c.orientation;
    // Emptied so that a size left by the row before cannot pass for a new result. The incoming
    // copy still holds the old size, but its bits are not set.
    SetSettingRaw(ctx, kDmPaperLength, 0);
    SetSettingRaw(ctx, kDmPaperWidth, 0);
    ASSERT_TRUE(MergeDevmode(ctx, incoming.data(), DM_MODIFY));
    EXPECT_EQ(Public(ctx)->dmPaperLength, c.length) << c.paper << "/" << c.orientation;
    EXPECT_EQ(Public(ctx)->dmPaperWidth, c.width) << c.paper << "/" << c.orientation;
  }
}

TEST_F(DevmodeMergeTest, AUserSizeGetsItsPageInDots) {
  DriverContext *ctx = Full(2);
  ASSERT_NE(ctx, nullptr);
  Bytes incoming = Devmode(ctx);
  Public(incoming)->dmFields = DM_PAPERLENGTH | DM_PAPERWIDTH;
  Public(incoming)->dmPaperSize = 256;
  Public(incoming)->dmPaperLength = 2540;  // 10 by 5 inches
  Public(incoming)->dmPaperWidth = 1270;
  ASSERT_TRUE(MergeDevmode(ctx, incoming.data(), DM_MODIFY));
  // 10 inches at 600 dpi are 6000 dots and 5 inches are 3000. A user size has no margins, so the
  // inner size equals the paper and the offsets are 0.
  EXPECT_EQ(PageSettings(ctx, kQdmSrcPaperLengthDot), std::vector<ULONGLONG>({6000, 3000, 6000, 3000, 0, 0}));
}

TEST_F(DevmodeMergeTest, AMergeWithoutACallersDevmodeResolvesTheOutputPaper) {
  DriverContext *ctx = Full(2);
  ASSERT_NE(ctx, nullptr);
  // 1024 is the output paper value that means the same paper as the document. The output page is
  // emptied below, so the A4 figures have to be worked out by the merge.
  SetSettingRaw(ctx, kQdmOutPaperSize, 1024);
  for (DWORD id = kQdmDstPaperLengthDot; id <= kQdmDstYOffset; ++id) SetSettingRaw(ctx, id, 0);
  ASSERT_TRUE(MergeDevmode(ctx, nullptr, DM_MODIFY));
  EXPECT_EQ(PageSettings(ctx, kQdmDstPaperLengthDot), kA4At600) << "the output paper follows the document's";
}

TEST_F(DevmodeMergeTest, TheResolutionConditionRecomputesThePageAtTheResolution) {
  // A page left too large for 1200 dpi: the condition recomputes it from the model first.
  DriverContext *ctx = Full(2);
  ASSERT_NE(ctx, nullptr);
  SetSettingRaw(ctx, kQdmOutPaperSize, 1024);
  SetSettingRaw(ctx, kQdmLoadShare, 3);
  SetSettingRaw(ctx, kDmPrintQuality, 600);
  // Deliberately out of step with the 600 set just above, to show which of the two settings
  // follows the other.
  SetSettingRaw(ctx, kQdmDstResolutionW, 1200);
  for (DWORD i = 0; i < 6; ++i) {
    SetSettingRaw(ctx, kQdmSrcPaperLengthDot + i, 40000);
    SetSettingRaw(ctx, kQdmDstPaperLengthDot + i, 40000);
  }
  // Evaluating this condition is more than a read. It also writes dmPrintQuality and both sets of
  // page settings, so the order in which rules ask for it can matter.
  EXPECT_EQ(ResolutionCondition(ctx, 835), 1u);
  EXPECT_EQ(Raw(ctx, kDmPrintQuality), 1200u) << "dmPrintQuality follows the destination resolution";
  const std::vector<ULONGLONG> a4At1200 = {14031, 9921, 13631, 9521, 200, 200};
  EXPECT_EQ(PageSettings(ctx, kQdmSrcPaperLengthDot), a4At1200);
  EXPECT_EQ(PageSettings(ctx, kQdmDstPaperLengthDot), a4At1200);
}

TEST_F(DevmodeMergeTest, APaperRuleThatReadsTheResolutionConditionEndsItsRecompute) {
  // A4 disabled while the resolution must fall: the recompute checks A4 with that rule,
  // which reads the condition being computed.
  std::ifstream in(KORV_SOURCE_DIR "/samples/sample-printer/driver/QV7LWM93.QPD", std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Adds text after the end of the first line that contains the search text. A failed ASSERT
  // leaves only the lambda, and the test goes on.
  const auto insertAfter = [&text](const std::string &line, const std::string &added) {
    const size_t at = text.find(line);
    ASSERT_NE(at, std::string::npos) << line;
    text.insert(text.find('\n', at) + 1, added);
  };
  insertAfter("*Judge 22=", "*Judge 23=ResolutionMustFall: QPD_ResolutionOverCheck == 0\n");
  insertAfter("*Item 4=", "*Item 5=PaperOptions: { IDS_PAPERSIZE_A4 ResolutionMustFall NULL NULL }\n");
  // The spaces have to match the sample's row exactly. If the sample is laid out differently, the
  // search fails and the ASSERT below ends the test.
  const std::string row = "QPD_IDC_PRESET_CHOICE_PAPERSIZE         NULL       NULL       NULL ";
  const size_t at = text.find(row);
  ASSERT_NE(at, std::string::npos);
  // Only the last NULL of the row is replaced, which attaches the option list added above.
  // Together with the new Judge this closes the circle: paper rule, resolution condition,
  // recompute, paper rule.
  text.replace(at, row.size(), "QPD_IDC_PRESET_CHOICE_PAPERSIZE         NULL       NULL       PaperOptions ");
  UseDescription(text);
  DriverContext *ctx = Full(2);
  ASSERT_NE(ctx, nullptr);
  SetSettingRaw(ctx, kQdmLoadShare, 3);
  SetSettingRaw(ctx, kDmPrintQuality, 1200);
  SetSettingRaw(ctx, kQdmDstResolutionW, 1200);
  // That the call returns at all is part of the test, since the rule asks for the same condition
  // while it is being worked out.
  EXPECT_EQ(ResolutionCondition(ctx, 835), 1u) << "A4 fits at 1200 dpi";
  EXPECT_EQ(Raw(ctx, kQdmSrcPaperLengthDot), 14031u);
  EXPECT_EQ(GetRequiredResolutionChange(ctx, 0), 0u);
  Bytes incoming = Devmode(ctx);
  Public(incoming)->dmFields = DM_PRINTQUALITY;
  Public(incoming)->dmPrintQuality = 1200;
  ASSERT_TRUE(MergeDevmode(ctx, incoming.data(), DM_MODIFY));
  EXPECT_EQ(Public(ctx)->dmPrintQuality, 1200);
  // The busy mark must be back at 0 once the outermost check has ended. Left set, a later check
  // would be taken for a nested one.
  EXPECT_EQ(ctx->work->resolutionCheckBusy, 0u);
}


// The rendering library's paper branches: a custom size asked with a free-size paper value
// keeps the value and is turned for landscape; a standard paper takes the paper branch; an
// orientation-only request turns the held custom size each time.
TEST_F(DevmodeMergeTest, TheRenderingMergeTurnsCustomSizesForLandscape) {
  static const ExtensionModule recorder = {0, nullptr, nullptr, nullptr, &RecordEvent};
  SetModuleTableOverride(&recorder, 1);
  // A length of 0 means that no exact size is expected, only that the paper was not turned. Event
  // 44 belongs to the rendering build's custom size branch; standard paper 9 gets the same turned
  // size without it.
  struct Case {
    DWORD build;
    SHORT paper;
    SHORT length, width;  // the current DEVMODE after the merge
    bool event44;
  } cases[] = {
      {CORE_BUILD_RENDERING, 390, 2100, 2970, true},
      {CORE_BUILD_UI, 390, 0, 0, false},  // the core takes the paper's slot instead
      {CORE_BUILD_RENDERING, 9, 2100, 2970, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.build);
    // The callback releases the contexts when the build is switched, so that none made under one
    // build is used under another.
    CoreBuildGuard guard(c.build, [this] { ReleaseContexts(); });
    DriverContext *ctx = Full(2);
    ASSERT_NE(ctx, nullptr);
    Bytes incoming = Devmode(ctx);
    Public(incoming)->dmFields = DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_ORIENTATION;
    Public(incoming)->dmPaperSize = c.paper;
    Public(incoming)->dmPaperLength = 2970;
    Public(incoming)->dmPaperWidth = 2100;
    Public(incoming)->dmOrientation = 2;
    g_events.clear();
    ASSERT_TRUE(MergeDevmode(ctx, incoming.data(), DM_MODIFY));
    EXPECT_EQ(Public(ctx)->dmPaperSize, c.paper);
    if (c.length != 0) {
      EXPECT_EQ(Public(ctx)->dmPaperLength, c.length);
      EXPECT_EQ(Public(ctx)->dmPaperWidth, c.width);
    } else {
      EXPECT_NE(Public(ctx)->dmPaperLength, 2100);
    }
    bool raised = false;
    // Only whether the event came is recorded, not how often or when.
    for (DWORD e : g_events) raised = raised || e == 44;
    EXPECT_EQ(raised, c.event44);
  }

  CoreBuildGuard guard(CORE_BUILD_RENDERING, [this] { ReleaseContexts(); });
  DriverContext *ctx = Full(2);
  ASSERT_NE(ctx, nullptr);
  Bytes custom = Devmode(ctx);
  Public(custom)->dmFields = DM_PAPERLENGTH | DM_PAPERWIDTH;
  Public(custom)->dmPaperSize = 256;
  Public(custom)->dmPaperLength = 2970;
  Public(custom)->dmPaperWidth = 2100;
  ASSERT_TRUE(MergeDevmode(ctx, custom.data(), DM_MODIFY));
  // The request has no orientation bit, so the custom size is held unturned. The loop below
  // depends on this starting point.
  ASSERT_EQ(Public(ctx)->dmPaperLength, 2970);
  // Both passes send landscape. The first turns 2970 by 2100 into 2100 by 2970 and the second
  // turns it back, so the turn depends on the request and not on a change of orientation.
  for (SHORT length : {2100, 2970}) {
    Bytes turn = Devmode(ctx);
    Public(turn)->dmFields = DM_ORIENTATION;
    Public(turn)->dmOrientation = 2;
    ASSERT_TRUE(MergeDevmode(ctx, turn.data(), DM_MODIFY));
    EXPECT_EQ(Public(ctx)->dmPaperLength, length);
    EXPECT_EQ(Public(ctx)->dmPaperWidth, length == 2100 ? 2970 : 2100);
    // The free-size setting turns along with the public fields, in 1/1200 inch: 9920 for 2100 and
    // 14030 for 2970.
    EXPECT_EQ(Raw(ctx, kQdmPaperFreeSizeLength), length == 2100 ? 9920u : 14030u);
  }
}

// The add-on status bytes come from the installation at every merge in the user interface
// and the settings API, and from the incoming DEVMODE in the rendering library; the quick
// block is applied by the user interface only.
TEST_F(DevmodeMergeTest, AddOnBytesAndTheQuickBlockFollowTheBuild) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyW(HKEY_LOCAL_MACHINE, KORV_PREVIEW_KEY, &key), ERROR_SUCCESS);
  const DWORD one = 1;
  ASSERT_EQ(RegSetValueExW(key, u"VERSION", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&one), 4), ERROR_SUCCESS);
  RegCloseKey(key);
  // Only the preview add-on is installed, which gives 1 and 0, while the incoming DEVMODE says 0
  // and 1. The two sources are opposites, so each result shows which one was used.
  struct Case {
    DWORD build;
    BYTE preview, binder;  // 1218 and 1230 after the merge (incoming: 0 and 1)
    bool quick;
  } cases[] = {
      {CORE_BUILD_UI, 1, 0, true}, {CORE_BUILD_SETTINGS_API, 1, 0, false}, {CORE_BUILD_RENDERING, 0, 1, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.build);
    CoreBuildGuard guard(c.build, [this] { ReleaseContexts(); });
    DriverContext *ctx = Full(2);
    ASSERT_NE(ctx, nullptr);
    // The request asks for paper 9 through its quick block, so the final 11 in the two other
    // builds shows that the block was passed over.
    SetSettingRaw(ctx, kQdmOutPaperSize, 11);
    Bytes incoming = QuickRequest(Devmode(ctx), 0, QUICK_BYTE_PAPER, 2);
    SetDmStatusByteInDevmode(incoming.data(), 1218, 0);
    SetDmStatusByteInDevmode(incoming.data(), 1230, 1);
    ASSERT_TRUE(MergeDevmode(ctx, incoming.data(), DM_MODIFY));
    EXPECT_EQ(GetDmStatusByte(ctx, 1218), c.preview);
    EXPECT_EQ(GetDmStatusByte(ctx, 1230), c.binder);
    EXPECT_EQ((ctx->work->mergeFlags & MERGE_QUICK_BLOCK) != 0, c.quick);
    EXPECT_EQ(Raw(ctx, kQdmOutPaperSize), c.quick ? 9u : 11u);
  }
}

// DrvEnablePDEV's flag word keeps the incoming print method although it is locked.
TEST_F(DevmodeMergeTest, TheRenderingLibrarysEnableFlagsKeepTheIncomingLockedPrintMethod) {
  CoreBuildGuard guard(CORE_BUILD_RENDERING, [this] { ReleaseContexts(); });
  // Both words contain DM_MODIFY, which is 8, and differ in one upper bit. Only the word with
  // 0x10000 lets the incoming 3 through; with 0x20000 the locked 2 stays.
  for (DWORD flags : {0x10008u, 0x20008u}) {
    SCOPED_TRACE(flags);
    DriverContext *ctx = Full(2);
    ASSERT_NE(ctx, nullptr);
    SetSettingRaw(ctx, kQdmLock000InfoBitPrintType, 1);
    SetSettingRaw(ctx, kQdmLockPrnMethod, 2);
    // Set beforehand because the merge is expected to clear it with either flag word.
    SetSettingRaw(ctx, kWdmCtrlWorkPrompt, 1);
    Bytes incoming = Devmode(ctx);
    Poke(ctx, incoming, kQdmLockPrnMethod, 3);
    ASSERT_TRUE(MergeDevmode(ctx, incoming.data(), flags));
    EXPECT_EQ(Raw(ctx, kQdmLockPrnMethod), flags == 0x10008u ? 3u : 2u);
    EXPECT_EQ(Raw(ctx, kWdmCtrlWorkPrompt), 0u);
  }
}


// A new settings block built by the libraries without a user interface carries an empty
// extension mark, version 0 and add-on bytes 0, whatever the installation holds.
TEST_F(DevmodeMergeTest, DefaultsBuiltWithoutTheUserInterfaceCarryNoMarkAndNoAddOns) {
  // Both add-ons are installed first, so the zeros in the two other builds cannot be explained by
  // an empty installation.
  const struct {
    const char16_t *key, *name;
  } addOns[] = {{KORV_PREVIEW_KEY, u"VERSION"}, {KORV_JOB_BINDER_KEY, u"INSTALL_COUNT"}};
  for (const auto &a : addOns) {
    HKEY h = nullptr;
    ASSERT_EQ(RegCreateKeyW(HKEY_LOCAL_MACHINE, a.key, &h), ERROR_SUCCESS);
    const DWORD one = 1;
    ASSERT_EQ(RegSetValueExW(h, a.name, 0, REG_DWORD, reinterpret_cast<const BYTE *>(&one), 4), ERROR_SUCCESS);
    RegCloseKey(h);
  }
  for (const CoreBuildName &b : kCoreBuilds) {
    SCOPED_TRACE(b.name);
    CoreBuildGuard guard(b.build, [this] { ReleaseContexts(); });
    DriverContext *ctx = Full(2);
    ASSERT_NE(ctx, nullptr);
    const BYTE *priv = GetDevmodePrivatePart(ctx);
    ASSERT_NE(priv, nullptr);
    const bool ui = b.build == CORE_BUILD_UI;
    if (ui) {
      // Only the first byte of the mark and the version byte are checked, and only for being
      // non-zero, so new values need no change here. The other builds must leave all eight mark
      // bytes and the version byte at 0.
      EXPECT_NE(priv[56], 0);
      EXPECT_NE(priv[64], 0);
    } else {
      for (int i = 56; i < 64; ++i) EXPECT_EQ(priv[i], 0) << i;
      EXPECT_EQ(priv[64], 0);
    }
    // The quick block starts empty in all builds, the user interface included.
    for (int i = 65; i < 65 + (int)KORV_QUICK_BLOCK_SIZE; ++i) EXPECT_EQ(priv[i], 0) << i;
    EXPECT_EQ(GetDmStatusByte(ctx, 1218), ui ? 1 : 0);
    EXPECT_EQ(GetDmStatusByte(ctx, 1230), ui ? 1 : 0);
  }
}

// The settings API's rebuild of the defaults keeps what an administrator locked; the other
// builds reset it.
TEST_F(DevmodeMergeTest, TheSettingsApiDefaultsKeepLockedSettings) {
  for (const CoreBuildName &b : kCoreBuilds) {
    SCOPED_TRACE(b.name);
    CoreBuildGuard guard(b.build, [this] { ReleaseContexts(); });
    DriverContext *ctx = Full(2);
    ASSERT_NE(ctx, nullptr);
    // Run once before anything is locked, to learn the true default.
    SetItemsToDescriptionDefaults(ctx);
    const ULONGLONG dflt = Raw(ctx, kDmDefaultSource);
    // Picks a source that is sure to differ from the default, whichever that is, so a kept value
    // and a reset one cannot look alike.
    const ULONGLONG other = dflt == 7 ? 15 : 7;
    SetSettingRaw(ctx, kDmDefaultSource, other);
    SetSettingRaw(ctx, kQdmLock000InfoBitTray, 1);
    SetItemsToDescriptionDefaults(ctx);
    EXPECT_EQ(Raw(ctx, kDmDefaultSource), b.build == CORE_BUILD_SETTINGS_API ? other : dflt);
    // Without the lock the default comes back in every build.
    SetSettingRaw(ctx, kDmDefaultSource, other);
    SetSettingRaw(ctx, kQdmLock000InfoBitTray, 0);
    SetItemsToDescriptionDefaults(ctx);
    EXPECT_EQ(Raw(ctx, kDmDefaultSource), dflt);
  }
}

// The user macro 160 names quality entry 128 in the user interface and the rendering
// library, not in the settings API.
TEST_F(DevmodeMergeTest, TheMacroQualityLoadTakes160OutsideTheSettingsApi) {
  // A result other than 0 is the number of the macro that was not taken, 160 or 40. Zero covers a
  // macro that was taken as well as a switched-off user macro, as in the row with 33 and use 0.
  struct Case {
    DWORD build;
    ULONGLONG use, macro;
    LONG result;
  } cases[] = {
      {CORE_BUILD_SETTINGS_API, 1, 160, 160}, {CORE_BUILD_RENDERING, 1, 160, 0}, {CORE_BUILD_UI, 1, 160, 0},
      {CORE_BUILD_SETTINGS_API, 0, 33, 0}, {CORE_BUILD_SETTINGS_API, 1, 40, 40},
      {CORE_BUILD_SETTINGS_API, 1, 33, 0},
  };
  for (const Case &c : cases) {
    CoreBuildGuard guard(c.build, [this] { ReleaseContexts(); });
    DriverContext *ctx = Full(2);  // the build never changes under a context
    ASSERT_NE(ctx, nullptr);
    SetSettingRaw(ctx, kQdmUseUserMacro, c.use);
    SetSettingRaw(ctx, kQdmUserPrintMacro, c.macro);
    EXPECT_EQ(LoadUserMacroQualityFile(ctx), c.result) << c.build << " " << c.use << " " << c.macro;
  }
  // Entry 128's file is the one stored under "QualityList128" (a missing file here: the
  // load's error shows that it was asked for).
  for (DWORD build : {CORE_BUILD_RENDERING, CORE_BUILD_SETTINGS_API}) {
    CoreBuildGuard guard(build, [this] { ReleaseContexts(); });
    DriverContext *ctx = Full(2);
    ASSERT_NE(ctx, nullptr);
    ASSERT_TRUE(WritePrivateProfileStringW(GetStoreSectionName(ctx), u"QualityList128", u"C:\\_korv\\q128.qsq",
                                           GetUserStorePath(ctx)));
    SetSettingRaw(ctx, kQdmUseUserMacro, 1);
    SetSettingRaw(ctx, kQdmUserPrintMacro, 160);
    // 7 is only a mark. If it is still there after the load, entry 128 was never tried; the
    // missing file replaces it with another error.
    SetContextLastError(ctx, 7);
    LoadUserMacroQualityFile(ctx);
    EXPECT_EQ(GetContextLastError(ctx) != 7u, build == CORE_BUILD_RENDERING) << build;
  }
}


// The what-if test sets the value, resolves the rules and puts every setting back.
TEST_F(DevmodeMergeTest, AWhatIfChangeIsRolledBack) {
  DriverContext *ctx = Full(2);
  ASSERT_NE(ctx, nullptr);
  SetSettingRaw(ctx, kDmCopies, 2);
  AvailabilityRow row = {};
  row.key = kDmCopies;
  AvailabilityValue value = {};
  value.value = 3;
  // The change is possible, so the answer is TRUE, yet copies must read 2 afterwards. Without a
  // row the answer is FALSE.
  EXPECT_TRUE(AvailWhatIf(ctx, &row, &value));
  EXPECT_EQ(Raw(ctx, kDmCopies), 2u);
  EXPECT_FALSE(AvailWhatIf(ctx, nullptr, &value));
}

}  // namespace korvtest

namespace korvtest {
namespace {

// What one run of a defaults loop leaves: the block's bytes, every item's marks, the
// change class and the dirty word.
struct DefaultsOutcome {
  Bytes block;
  // The marks live on the items and not in the block, so comparing the bytes alone would miss a
  // difference in them.
  std::vector<ULONGLONG> marks;
  DWORD changeClass = 0;
  DWORD dirty = 0;
};

// Runs `fill` over `start` (with the items' marks and the work words reset the same way
// each time), item by item or through the description's table.
DefaultsOutcome RunDefaults(DriverContext *ctx, const Bytes &start, bool table, void (*fill)(DriverContext *)) {
  // Overwrites the context's live settings. The caller has to put its own block back when all runs
  // are done.
  std::memcpy(ctx->settings, start.data(), start.size());
  for (WORD i = 0; i < ctx->items->count; ++i) ctx->items->items[i].marks = 0;
  // Both runs begin from the same non-zero value, so clearing bits shows up as well as adding
  // them.
  ctx->work->changeClass = 0x50000u;
  ctx->work->dirty = 0;
  UseDefaultsTables(table ? TRUE : FALSE);
  fill(ctx);
  // The switch takes no context and so reaches beyond this call. It is turned on again at once,
  // before anything else can run with the tables off.
  UseDefaultsTables(TRUE);
  DefaultsOutcome out;
  out.block.assign(reinterpret_cast<const BYTE *>(ctx->settings), reinterpret_cast<const BYTE *>(ctx->settings) + start.size());
  for (WORD i = 0; i < ctx->items->count; ++i) out.marks.push_back(ctx->items->items[i].marks);
  out.changeClass = ctx->work->changeClass;
  out.dirty = ctx->work->dirty;
  return out;
}

// Passed as the maker of a table. Because it makes none, a table returned by the look-up must have
// existed already.
void *NoTable(DriverContext *) { return nullptr; }

// These three wrappers give the defaults functions one common signature, so that the test can hold
// them in a table and run the same comparison over each.
void FillDescriptionDefaults(DriverContext *ctx) { SetItemsToDescriptionDefaults(ctx); }
void FillWorkDefaults(DriverContext *ctx) { SetWorkSettingsToDefaults(ctx); }
void FillAllDefaults(DriverContext *ctx) { LoadAllDefaults(ctx); }

// A missing file gives an empty string and no error, which is why the test checks the text before
// using it.
std::string ReadFixtureModel() {
  std::ifstream in(std::string(KORV_FIXTURES_DIR) + "/model_fixture.qpd", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

// The defaults kept per description give byte for byte what the item-by-item work gives,
// for each description and build, from an empty block, from the context's own settings and
// from settings that steer the translations (landscape, locks, a second layout half).
TEST_F(DevmodeMergeTest, DefaultsFromTheDescriptionsTableEqualThoseWorkedOutItemByItem) {
  const std::string fixture = ReadFixtureModel();
  ASSERT_FALSE(fixture.empty());
  const std::string resolutionOnly = kResolutionOnly;
  // A text setting whose default names a resource text.
  const std::string textDefault = resolutionOnly +
                                  "*OpenUI *QPD_DeviceName: String\n"
                                  "*StringValue: 31 MultiByte\n"
                                  "*DefaultQPD_DeviceName: IDS_PAPERSIZE_A4\n"
                                  "*CloseUI\n";
  // None: the sample printer's own description.
  const std::string *texts[] = {nullptr, &fixture, &resolutionOnly, &textDefault};
  // Has to stay in the same order as the texts above. The null entry must come first, because
  // UseDescription overwrites the printer's file and the loop never puts the sample's text back.
  const char *names[] = {"sample", "fixture", "resolution only", "text default"};
  const struct {
    const char *name;
    void (*fill)(DriverContext *);
  } loops[] = {{"description", FillDescriptionDefaults}, {"work", FillWorkDefaults}, {"all", FillAllDefaults}};
  for (size_t d = 0; d < 4; ++d) {
    SCOPED_TRACE(names[d]);
    if (texts[d] != nullptr) UseDescription(*texts[d]);
    for (const CoreBuildName &b : kCoreBuilds) {
      SCOPED_TRACE(b.name);
      CoreBuildGuard guard(b.build, [this] { ReleaseContexts(); });
      DriverContext *ctx = Full(2);
      ASSERT_NE(ctx, nullptr);
      ASSERT_NE(ctx->work, nullptr);
      // The create made the table beside the listed description; the same one is served.
      ASSERT_NE(GetDescriptionDefaultsTable(ctx, NoTable), nullptr);
      const size_t size = GetSettingsBlockSize();
      // The context's settings are copied before any run touches them. The copy is one of the
      // starting points and is also what gets restored at the end.
      Bytes own(reinterpret_cast<const BYTE *>(ctx->settings), reinterpret_cast<const BYTE *>(ctx->settings) + size);
      const Bytes empty(size, 0);  // where a create starts
      Bytes steered = own;
      {
        // The setter writes to the block the context points at, so the pointer is moved to the
        // copy for these few lines. It must be set back before the copy is used for anything else.
        SettingsBlock *saved = ctx->settings;
        ctx->settings = reinterpret_cast<SettingsBlock *>(steered.data());
        SetSettingRaw(ctx, kDmOrientation, 2);
        SetSettingRaw(ctx, kQdmScaleType, 1);
        // Turns on sixteen consecutive lock settings, which makes the start differ in what the
        // defaults are allowed to replace.
        for (DWORD lock = kQdmLock000InfoBitDefault; lock < kQdmLock000InfoBitDefault + 16; ++lock) SetSettingRaw(ctx, lock, 1);
        SetSettingRaw(ctx, kQdmLock001InfoBitColor, 1);
        ctx->settings = saved;
      }
      const Bytes *starts[] = {&empty, &own, &steered};
      for (const auto &loop : loops) {
        SCOPED_TRACE(loop.name);
        for (size_t s = 0; s < 3; ++s) {
          SCOPED_TRACE(s);
          // Both runs get the same start and differ only in the table switch. The item-by-item
          // result is the reference, so a mismatch points at the table.
          const DefaultsOutcome itemByItem = RunDefaults(ctx, *starts[s], false, loop.fill);
          const DefaultsOutcome kept = RunDefaults(ctx, *starts[s], true, loop.fill);
          EXPECT_EQ(kept.block, itemByItem.block);
          EXPECT_EQ(kept.marks, itemByItem.marks);
          EXPECT_EQ(kept.changeClass, itemByItem.changeClass);
          EXPECT_EQ(kept.dirty, itemByItem.dirty);
          // From an empty block the run writes, so equal outcomes are not an unchanged start.
          if (s == 0) {
            EXPECT_NE(itemByItem.block, *starts[s]);
          }
        }
      }
      // The last run left its own result in the live block. The context gets its settings back
      // before the guard releases it.
      std::memcpy(ctx->settings, own.data(), size);
    }
  }
}

}  // namespace korvtest
