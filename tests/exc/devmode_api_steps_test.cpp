// The DEVMODE calls on a handle's settings: what each variant keeps and sets, the quality
// copy taken back by class, the stored item reads bounded by the block, the shift reset by
// capability 34, the custom size a re-merge keeps and the resolution fallback's machine test.
#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "devmode_api.h"
#include "devmode_private.h"
#include "engine_fixture.h"
#include "korvexc.h"
#include "model/capability_lists.h"
#include "model/feature_lookup.h"
#include "settings/generated/setting_ids.h"
#include "settings/item_table.h"

using namespace korv_setting_ids;
using korvtest::EngineTest;

namespace {

int32_t g_shiftAnswer = 0;
int32_t ScriptedShift(DriverContext *, uint32_t id) { return id == 34 ? g_shiftAnswer : 0; }

// The merge made to fail at its `failAt`-th call (counting from 1; 0 never); calls counted.
int g_mergeCalls = 0;
int g_mergeFailAt = 0;
BOOL FailingMerge(DriverContext *, const BYTE *, DWORD) {
  ++g_mergeCalls;
  return g_mergeFailAt != 0 && g_mergeCalls == g_mergeFailAt ? FALSE : TRUE;
}

class DevmodeStepsTest : public EngineTest {
 protected:
  void TearDown() override {
    ResetDevmodeApiHooks();
    EngineTest::TearDown();
  }
  ULONGLONG Raw(DWORD id) { return GetSettingRaw(ctx_, id, nullptr); }
  int32_t Call(bool ex, int32_t flags, const void *in) {
    KORVDRV_DEVMODE out;
    return ex ? KORVDrvGetDevmodeEx(handle_, flags, &out, in) : KORVDrvGetDevmode(handle_, flags, &out);
  }
};

// A numeric item of the DEVMODE or work section whose marks carry (or lack) a quality class.
SettingItem *FindItem(DriverContext *ctx, bool quality) {
  for (DWORD i = 0; i < ctx->items->count; ++i) {
    SettingItem *item = &ctx->items->items[i];
    const DWORD type = ITEM_TYPE(item);
    const DWORD id = static_cast<DWORD>(item->id);
    if (id == 0 || (id >= kQdmUseUserMacro && id <= kQdmUserPrintMacro) || IsListPseudoId(id)) continue;
    if (id == kQdmUIModeChange || id == kDmCollate) continue;
    if (ITEM_SECTION(item) != KORV_SECTION_WORK) continue;
    if (type != ITEM_TYPE_UINT8 && type != ITEM_TYPE_UINT16 && type != ITEM_TYPE_UINT32) continue;
    if (((item->marks & 0x30u) != 0) == quality) return item;
  }
  return nullptr;
}

}  // namespace

// Setting 36 reads the same after every variant, the failing ones included.
TEST_F(DevmodeStepsTest, TheModeChangeSettingIsKeptByEveryVariant) {
  KORVDRV_DEVMODE current;
  ASSERT_EQ(KORVDrvGetDevmode(handle_, 0x4, &current), KORVDRV_DEVMODE_BYTES);
  struct Case {
    bool ex;
    int32_t flags;
    bool withInput;
  };
  const Case cases[] = {{false, 0x1, false},        {false, 0x2, false}, {false, 0x4, false},
                        {false, 0x1 | 0x10, false}, {false, 0x2 | 0x40, false}, {false, 0x4 | 0x20, false},
                        {false, 0x0, false},        {true, 0x8, true},   {true, 0x8, false},
                        {true, 0x8 | 0x10, true}};
  for (ULONGLONG value : {0ull, 1ull}) {
    for (const Case &c : cases) {
      SCOPED_TRACE(testing::Message() << (c.ex ? "Ex " : "") << c.flags << " with 36 = " << value);
      SetSettingRaw(ctx_, kQdmUIModeChange, value);
      Call(c.ex, c.flags, c.withInput ? &current : nullptr);
      EXPECT_EQ(Raw(kQdmUIModeChange), value);
    }
  }
}

// Every variant, a refused one included, clears the once-flag of the chapter device items, so
// the next chapter event loads them again from the store.
TEST_F(DevmodeStepsTest, EveryVariantClearsTheChapterOnceFlag) {
  KORVDRV_DEVMODE current;
  ASSERT_EQ(KORVDrvGetDevmode(handle_, 0x4, &current), KORVDRV_DEVMODE_BYTES);
  const struct {
    bool ex;
    int32_t flags;
  } cases[] = {{false, 0x1}, {false, 0x2}, {false, 0x4}, {false, 0x0}, {true, 0x8}, {true, 0x3}};
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << (c.ex ? "Ex " : "") << c.flags);
    ctx_->work->chapterDeviceItemsLoaded = 1;
    Call(c.ex, c.flags, &current);
    EXPECT_EQ(ctx_->work->chapterDeviceItemsLoaded, 0u);
  }
}

// After the current flag dmCollate says whether the sort function is on.
TEST_F(DevmodeStepsTest, CollateFollowsTheSortFunction) {
  for (ULONGLONG sort : {0ull, 1ull}) {
    for (ULONGLONG collate : {0ull, 1ull}) {
      SCOPED_TRACE(testing::Message() << "sort " << sort << ", collate " << collate);
      SetSettingRaw(ctx_, kQdmFuncSelectSort, sort);
      SetSettingRaw(ctx_, kDmCollate, collate);
      KORVDRV_DEVMODE out;
      ASSERT_EQ(KORVDrvGetDevmode(handle_, 0x4, &out), KORVDRV_DEVMODE_BYTES);
      DEVMODEW pub;
      std::memcpy(&pub, out.bytes, sizeof pub);
      EXPECT_EQ(pub.dmCollate, Raw(kQdmFuncSelectSort) != 0 ? 1 : 0);
      EXPECT_EQ(Raw(kDmCollate), Raw(kQdmFuncSelectSort) != 0 ? 1u : 0u);
    }
  }
}

// The restore takes back the settings of the two quality classes and 176 to 178, and leaves
// every other setting as it is now.
TEST_F(DevmodeStepsTest, RestoreQualityDataTakesBackOnlyTheQualityClasses) {
  SettingItem *quality = FindItem(ctx_, true);
  SettingItem *other = FindItem(ctx_, false);
  ASSERT_NE(quality, nullptr);
  ASSERT_NE(other, nullptr);
  const DWORD q = static_cast<DWORD>(quality->id);
  const DWORD o = static_cast<DWORD>(other->id);
  const ULONGLONG qBefore = Raw(q);
  const ULONGLONG oBefore = Raw(o);
  const ULONGLONG macros[] = {Raw(kQdmUseUserMacro), Raw(kQdmPrintMacro), Raw(kQdmBalanceMacro)};
  ASSERT_EQ(KORVDrvSaveQualityData(handle_), 1);
  SetSettingRaw(ctx_, q, (qBefore + 1) & 0xFF);
  SetSettingRaw(ctx_, o, (oBefore + 1) & 0xFF);
  SetSettingRaw(ctx_, kQdmUseUserMacro, macros[0] ^ 1);
  SetSettingRaw(ctx_, kQdmPrintMacro, macros[1] + 3);
  SetSettingRaw(ctx_, kQdmBalanceMacro, macros[2] + 5);
  SetSettingRaw(ctx_, kQdmUserPrintMacro, 33);
  ASSERT_EQ(KORVDrvRestoreQualityData(handle_), 1);
  EXPECT_EQ(Raw(q), qBefore) << q;
  EXPECT_EQ(Raw(o), (oBefore + 1) & 0xFF) << o;
  EXPECT_EQ(Raw(kQdmUseUserMacro), macros[0]);
  EXPECT_EQ(Raw(kQdmPrintMacro), macros[1]);
  EXPECT_EQ(Raw(kQdmBalanceMacro), macros[2]);
  // 179 is a quality setting itself when its marks say so.
  SettingItem *userMacro = FindItemById(ctx_, kQdmUserPrintMacro);
  EXPECT_EQ(Raw(kQdmUserPrintMacro) == 33u, (userMacro->marks & 0x30u) == 0);
  // Handle 0 and a closed handle answer 0.
  EXPECT_EQ(KORVDrvSaveQualityData(0), 0);
  EXPECT_EQ(KORVDrvRestoreQualityData(0), 0);
}

// A stored block's own section starts place its items; an item that would end past the
// block's 10,180 bytes, an item of no section and a list slot read as 0.
TEST_F(DevmodeStepsTest, StoredItemReadsStayInsideTheBlock) {
  SettingItem *item = FindItemById(ctx_, kWdmChapterMax);
  ASSERT_NE(item, nullptr);
  ASSERT_EQ(ITEM_SECTION(item), KORV_SECTION_WORK);
  ASSERT_EQ(ITEM_TYPE(item), ITEM_TYPE_UINT16);
  const DWORD offset = static_cast<DWORD>(item->offset);
  const DWORD width = 2;
  auto block = std::make_unique<SettingsBlock>();
  struct Case {
    const char *what;
    uint32_t start;
    bool fits;
  };
  const Case cases[] = {{"the driver's start", KORV_SECTION3_START, true},
                        {"moved down", 2000, true},
                        {"ending at the block's end", KORV_SETTINGS_BLOCK_SIZE - offset - width, true},
                        {"one byte past", KORV_SETTINGS_BLOCK_SIZE - offset - width + 1, false},
                        {"far past", 0xFFFF, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::memset(block->bytes, 0x11, sizeof block->bytes);
    const uint16_t start = static_cast<uint16_t>(c.start);
    std::memcpy(block->bytes + KORV_SECTION3_START_AT, &start, 2);
    const uint16_t value = 0x0304;
    if (c.fits) std::memcpy(block->bytes + c.start + offset, &value, width);
    EXPECT_EQ(ReadStoredItemValue(ctx_, item, block.get()), c.fits ? value : 0u);
  }
  // No section, and the list slots (whose pointers belong to the block they sit in).
  SettingItem none = *item;
  none.layout = ITEM_LAYOUT(4, ITEM_TYPE_UINT32, KORV_SECTION_NONE);
  EXPECT_EQ(ReadStoredItemValue(ctx_, &none, block.get()), 0u);
  SettingItem *list = FindItemById(ctx_, 10005);
  ASSERT_NE(list, nullptr);
  std::memset(block->bytes, 0x11, sizeof block->bytes);
  EXPECT_EQ(ReadStoredItemValue(ctx_, list, block.get()), 0u);
}

// The shift settings go back to their feature defaults exactly when capability 34 answers 0.
TEST_F(DevmodeStepsTest, TheShiftIsResetWhenItsCapabilityAnswers0) {
  GetDevmodeApiHooks()->queryCapability = ScriptedShift;
  // The raw values the feature defaults stand for, and others.
  SetSettingValue(ctx_, kQdmShiftDir, GetFeatureDefault(kQdmShiftDir, ctx_));
  SetSettingValue(ctx_, kQdmShiftMarginX, GetFeatureDefault(kQdmShiftMarginX, ctx_));
  const ULONGLONG defaults[] = {Raw(kQdmShiftDir), Raw(kQdmShiftMarginX)};
  const ULONGLONG others[] = {defaults[0] ^ 1, defaults[1] + 7};
  for (int32_t answer : {0, 1, -1}) {
    SCOPED_TRACE(answer);
    g_shiftAnswer = answer;
    SetSettingRaw(ctx_, kQdmShiftDir, others[0]);
    SetSettingRaw(ctx_, kQdmShiftMarginX, others[1]);
    ResetShiftWhenUnavailable(ctx_);
    EXPECT_EQ(Raw(kQdmShiftDir), answer == 0 ? defaults[0] : others[0]);
    EXPECT_EQ(Raw(kQdmShiftMarginX), answer == 0 ? defaults[1] : others[1]);
  }
}

// A re-merged DEVMODE with a custom size leaves it in the context's DEVMODE as a custom size;
// a caller's public part too short to hold the size fields carries none.
TEST_F(DevmodeStepsTest, ARemergeKeepsTheCustomSizeTheDevmodeCarries) {
  struct Case {
    const char *what;
    WORD size;
    DWORD fields;
    bool kept;
  };
  const Case cases[] = {{"both named", 220, DM_PAPERLENGTH | DM_PAPERWIDTH, true},
                        {"width not named", 220, DM_PAPERLENGTH, false},
                        {"a public part ending before the width", 80, DM_PAPERLENGTH | DM_PAPERWIDTH, false}};
  const std::vector<BYTE> original(GetContextDevmode(ctx_), GetContextDevmode(ctx_) + KORV_DEVMODE_TOTAL_SIZE);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::memcpy(GetContextDevmode(ctx_), original.data(), original.size());
    std::vector<BYTE> dm = original;
    DEVMODEW pub;
    std::memcpy(&pub, dm.data(), sizeof pub);
    pub.dmSize = c.size;
    pub.dmDriverExtra = 0;
    pub.dmFields |= c.fields;
    pub.dmPaperWidth = 1234;
    pub.dmPaperLength = 2345;
    std::memcpy(dm.data(), &pub, sizeof pub);
    dm.resize(c.size);
    RemergeDevmode(ctx_, dm.data());
    DEVMODEW now;
    std::memcpy(&now, GetContextDevmode(ctx_), sizeof now);
    if (c.kept) {
      EXPECT_EQ(now.dmPaperWidth, 1234);
      EXPECT_EQ(now.dmPaperLength, 2345);
      EXPECT_EQ(now.dmFields & (DM_PAPERLENGTH | DM_PAPERWIDTH | DM_PAPERSIZE), DWORD(DM_PAPERLENGTH | DM_PAPERWIDTH));
    } else {
      EXPECT_FALSE(now.dmPaperWidth == 1234 && now.dmPaperLength == 2345);
    }
  }
}

// A re-merge the core refuses is reported up: the step answers FALSE with 128 put back, and
// every DEVMODE call whose merge fails answers -1 with code 100 and writes no output.
TEST_F(DevmodeStepsTest, AFailedMergeIsReportedAndHandsNothingOut) {
  GetDevmodeApiHooks()->mergeDevmode = FailingMerge;
  g_mergeCalls = 0;
  g_mergeFailAt = 1;
  SetSettingRaw(ctx_, kQdmAdjustMode, 1);
  EXPECT_FALSE(RefreshAfterApply(ctx_, nullptr));
  EXPECT_EQ(Raw(kQdmAdjustMode), 1u);
  g_mergeCalls = 0;
  EXPECT_FALSE(RemergeDevmode(ctx_, nullptr));
  g_mergeCalls = 0;
  g_mergeFailAt = 0;
  EXPECT_TRUE(RefreshAfterApply(ctx_, nullptr));

  KORVDRV_DEVMODE in;
  ASSERT_EQ(KORVDrvGetDevmode(handle_, 0x4, &in), KORVDRV_DEVMODE_BYTES);
  struct Case {
    const char *what;
    bool ex;
    int32_t flags;
    int failAt;
  };
  const Case cases[] = {{"Ex merge, the caller's DEVMODE", true, 0x8, 1},
                        {"Ex merge, the closing re-merge", true, 0x8, 2},
                        {"defaults", false, 0x1, 1},
                        {"stored", false, 0x2, 1},
                        {"current", false, 0x4, 1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    KORVDRV_DEVMODE out;
    std::memset(&out, 0xAB, sizeof out);
    g_mergeCalls = 0;
    g_mergeFailAt = c.failAt;
    const int32_t result =
        c.ex ? KORVDrvGetDevmodeEx(handle_, c.flags, &out, &in) : KORVDrvGetDevmode(handle_, c.flags, &out);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(KORVDrvGetLastError(handle_), KORVDRV_ERR_FAILED);
    EXPECT_EQ(g_mergeCalls, c.failAt);
    bool untouched = true;
    for (uint8_t b : out.bytes) untouched = untouched && b == 0xAB;
    EXPECT_TRUE(untouched);
    // The same call with the merge working answers the size.
    g_mergeCalls = 0;
    g_mergeFailAt = 0;
    EXPECT_EQ(c.ex ? KORVDrvGetDevmodeEx(handle_, c.flags, &out, &in) : KORVDrvGetDevmode(handle_, c.flags, &out),
              KORVDRV_DEVMODE_BYTES);
  }
  // The PJL-command interface's ANSI DEVMODE takes the same defaults: their failure is its
  // failure, and its buffer stays as it was.
  std::vector<BYTE> ansi(KORVDRV_DEVMODE_ANSI_BYTES, 0xAB);
  int32_t needed = 0;
  g_mergeCalls = 0;
  g_mergeFailAt = 1;
  EXPECT_EQ(ExcGetDriverDevmode("KORV Sample Laser", 1, KORVDRV_DEVMODE_ANSI_BYTES, ansi.data(), &needed), -1);
  bool untouched = true;
  for (BYTE b : ansi) untouched = untouched && b == 0xAB;
  EXPECT_TRUE(untouched);
  g_mergeCalls = 0;
  g_mergeFailAt = 0;
  EXPECT_EQ(ExcGetDriverDevmode("KORV Sample Laser", 1, KORVDRV_DEVMODE_ANSI_BYTES, ansi.data(), &needed), 0);
}

// The resolution fallback concerns machine 130 only; there it holds for the duplex memory
// case on a model with a duplex unit.
TEST_F(DevmodeStepsTest, TheResolutionFallbackIsForMachine130) {
  SetSettingRaw(ctx_, kQdmFuncSelectDuplex, 1);
  SetSettingRaw(ctx_, kQdmPrinterMemory, 32);
  SetSettingRaw(ctx_, kQdmOutOptionSupportCFUnit, 0);
  SetSettingRaw(ctx_, kQdmDstResolutionW, 600);
  SetSettingRaw(ctx_, kQdmDstResolutionH, 600);
  SetSettingRaw(ctx_, kQdmDstResolutionBoth, 4);
  SetSettingRaw(ctx_, kQdmMachineID, 129);
  EXPECT_FALSE(NeedsResolutionFallback(ctx_));
  SetSettingRaw(ctx_, kQdmMachineID, 130);
  ASSERT_TRUE(FitsDotLimit(ctx_));
  SetSettingRaw(ctx_, kQdmDstResolutionBoth, 4);
  EXPECT_EQ(NeedsResolutionFallback(ctx_) != FALSE, HasDuplexUnit(ctx_) != 0);
  SetSettingRaw(ctx_, kQdmDstResolutionBoth, 3);
  EXPECT_FALSE(NeedsResolutionFallback(ctx_));
}
