// The commit of the sheets: the device sheet's network key and secure mode, the directory
// update and the host's result, originalSettings taken anew, and the collation of the
// caller's output DEVMODE by sort-type availability and system.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "context/settings_commit.h"
#include "devmode_private.h"
#include "model/description_cache.h"
#include "model/model_seams.h"
#include "model/value_validation.h"
#include "persistence_store_fixture.h"
#include "platform/compstui.h"
#include "platform_test/kernel_controls.h"
#include "platform_test/window_driver.h"
#include "services/os_tests.h"
#include "settings/generated/setting_ids.h"
#include "settings_block.h"

namespace korvtest {
namespace {

using Bytes = std::vector<uint8_t>;

// Sort types as the availability table answers them: none, or 0 and 1.
bool g_sortTypes = true;
// Answers just kQdmSortType, and only with the switch on and room for both values; other queries
// leave *count at 0. The return value is 0 on every path, so it is the count that tells a caller
// whether there is a choice.
int SortTypes(DriverContext *, DWORD id, DWORD capacity, LONGLONG *values, DWORD *count) {
  *count = 0;
  if (id != kQdmSortType || !g_sortTypes || capacity < 2) return 0;
  values[0] = 0;
  values[1] = 1;
  *count = 2;
  return 0;
}
// The table stays at namespace scope because SetModelSeamOverride gets its address, which has to
// remain valid for as long as the override is in place.
const ModelSeamTable kSortSeams = [] {
  ModelSeamTable t{};
  t.listAllowedValues = SortTypes;
  return t;
}();

class SettingsCommitTest : public StoreTest {
 protected:
  // The recorders, the description cache and g_sortTypes outlive a single test, so they are reset
  // here. Without that, the exact call counts checked below would include earlier calls, and the
  // false that the last collation case leaves in g_sortTypes would carry over.
  void SetUp() override {
    StoreTest::SetUp();
    FreeDescriptionCache();
    KorvClearSetPrinterCalls();
    KorvClearSheetHostCalls();
    g_sortTypes = true;
    SetModelSeamOverride(&kSortSeams);
  }
  // Takes the seam override out again and drops the cached system version, since the collation
  // test switches the simulated system between Windows 2000 and the default.
  void TearDown() override {
    SetModelSeamOverride(nullptr);
    StoreTest::TearDown();
    FreeDescriptionCache();
    ForgetOsVersionCache();
  }
  // Creates a UI-mode context and sets the work fields that steer a commit: the sheet kind, the
  // document-properties mode and the host to tell. Failure is reported with EXPECT and a null
  // return, because a gtest ASSERT cannot be used in a function that returns a value; callers must
  // check for null themselves.
  DriverContext *Sheet(DWORD sheetFlags, DWORD docPropsMode) {
    DriverContext *ctx = CreateContextEx(admin_, admin_, nullptr, 2, CTX_MODE_UI, 0, nullptr, nullptr);
    EXPECT_NE(ctx, nullptr);
    if (ctx == nullptr) return nullptr;
    contexts_.push_back(ctx);
    ctx->work->sheetFlags = sheetFlags;
    ctx->work->lastDocPropsMode = docPropsMode;
    ctx->work->sheetHostCallback = KorvRecordingSheetHost;
    // An arbitrary non-null handle; the first test compares it with the one the recorder saw, to
    // show that the host is addressed through this sheet.
    ctx->work->sheetHandle = reinterpret_cast<HANDLE>(0x5eed);
    return ctx;
  }
  // Copies the recorder's log into a vector sized by its count, so the result is a snapshot that
  // later calls or clears do not change.
  static std::vector<KorvSheetHostCall> HostCalls() {
    std::vector<KorvSheetHostCall> out(KorvSheetHostCallCount());
    for (size_t i = 0; i < out.size(); ++i) KorvGetSheetHostCall(static_cast<int>(i), &out[i]);
    return out;
  }
  static std::vector<KorvSetPrinterRecord> SetPrinterCalls() {
    std::vector<KorvSetPrinterRecord> out(KorvSetPrinterCallCount());
    for (size_t i = 0; i < out.size(); ++i) KorvGetSetPrinterCall(static_cast<int>(i), &out[i]);
    return out;
  }
  static ULONGLONG Raw(DriverContext *ctx, DWORD id) { return GetSettingRaw(ctx, id, nullptr); }
};

TEST_F(SettingsCommitTest, ThePrinterPropertiesCommitEmptiesTheKeyAndTellsSpoolerAndHost) {
  // Mode 0 holds neither DM_UPDATE nor DM_COPY, yet the host is told below: for a device sheet
  // that does not depend on the mode, unlike for a document sheet.
  DriverContext *ctx = Sheet(KORV_SHEET_DEVICE, 0);
  ASSERT_NE(ctx, nullptr);
  WCHAR key[] = u"secret";
  SetItemString(ctx, FindItemById(ctx, kWdmAuthenticationNetworkKey), key);
  SetSettingRaw(ctx, kQdmPrnFuncAuthenticationMode, 0);
  // Secure mode 1 with authentication mode 0 is the contradictory state that the commit has to
  // settle, together with the key that is still filled in.
  SetSettingRaw(ctx, kQdmPrnFuncAuthenticationSecureMode, 1);
  ctx->work->scratchText[0] = u'x';
  EXPECT_TRUE(CommitPropertySheet(ctx));
  // Starts with a question mark so that a zero first character can only come from GetItemString
  // having written an empty string.
  WCHAR text[64] = {u'?'};
  GetItemString(ctx, FindItemById(ctx, kWdmAuthenticationNetworkKey), text);
  EXPECT_EQ(text[0], 0) << "no key while authentication is off";
  EXPECT_EQ(ctx->work->scratchText[0], 0);
  EXPECT_EQ(Raw(ctx, kQdmPrnFuncAuthenticationSecureMode), 0u);
  EXPECT_EQ(ctx->work->applied, 1u);
  EXPECT_EQ(GetOriginalSettingRaw(ctx, kQdmPrnFuncAuthenticationSecureMode, nullptr), 0u) << "originalSettings taken anew";

  const std::vector<KorvSetPrinterRecord> calls = SetPrinterCalls();
  ASSERT_EQ(calls.size(), 1u);
  // Level 7 is the SetPrinter level for publishing in the directory service, and DSPRINT_UPDATE
  // asks for the published entry to be refreshed.
  EXPECT_EQ(calls[0].level, 7u);
  EXPECT_EQ(calls[0].action, static_cast<DWORD>(DSPRINT_UPDATE));
  EXPECT_FALSE(calls[0].guidGiven);
  const std::vector<KorvSheetHostCall> told = HostCalls();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].sheet, ctx->work->sheetHandle);
  EXPECT_EQ(told[0].function, static_cast<UINT>(CPSFUNC_SET_RESULT));
  EXPECT_EQ(told[0].lParam2, static_cast<LPARAM>(CPSUI_OK));

  // With authentication on, the secure mode stays.
  SetSettingRaw(ctx, kQdmPrnFuncAuthenticationMode, 1);
  // The first commit reset this value to 0, so it has to be set again. The one difference now is
  // authentication mode 1, which shows that the mode decides whether the secure mode is cleared.
  SetSettingRaw(ctx, kQdmPrnFuncAuthenticationSecureMode, 1);
  CommitPropertySheet(ctx);
  EXPECT_EQ(Raw(ctx, kQdmPrnFuncAuthenticationSecureMode), 1u);
}

TEST_F(SettingsCommitTest, ADocumentSheetTellsTheHostOnlyForUpdateOrCopy) {
  struct Case {
    DWORD mode;
    size_t told;
  };
  for (const Case &c : {Case{0, 0}, Case{DM_UPDATE, 1}, Case{DM_COPY, 1}}) {
    // Both logs are cleared per case, so the sizes compared below belong to one commit and do not
    // add up over the loop.
    KorvClearSheetHostCalls();
    KorvClearSetPrinterCalls();
    DriverContext *ctx = Sheet(0, c.mode);
    ASSERT_NE(ctx, nullptr);
    EXPECT_TRUE(CommitPropertySheet(ctx));
    EXPECT_EQ(HostCalls().size(), c.told) << c.mode;
    EXPECT_EQ(SetPrinterCalls().size(), 0u) << "no directory update for documents";
  }
  // Without a host nothing is told and the commit still runs.
  DriverContext *ctx = Sheet(KORV_SHEET_DEVICE, 0);
  ASSERT_NE(ctx, nullptr);
  ctx->work->sheetHostCallback = nullptr;
  KorvClearSetPrinterCalls();
  EXPECT_TRUE(CommitPropertySheet(ctx));
  // The same device sheet with a host made one SetPrinter call in the first test. Without the
  // callback it makes none, so the directory update depends on the host as well.
  EXPECT_EQ(SetPrinterCalls().size(), 0u);
}

TEST_F(SettingsCommitTest, TheOutputDevmodeCollationFollowsSortTypesAndSystem) {
  struct Case {
    const char *what;
    WORD servicePack;     // Windows 2000 with this service pack; 0xFFFF: the default system
    bool sortTypes;       // more than one sort type selectable
    bool callerAsked;     // the input DEVMODE has DM_COLLATE (dmCollate 0)
    bool expectCollate;   // DM_COLLATE in the output
    SHORT expectValue;
  };
  // Both the caller's dmCollate and the kDmCollate setting are 0 in each case, so an expected 1
  // comes from neither. Service pack 3 keeps the caller's 0, while service pack 4 gives 1 for the
  // same input. Without sort types DM_COLLATE is missing from the output although the caller had
  // set it.
  const Case cases[] = {
      {"caller did not ask", 0xFFFF, true, false, true, 1},
      {"caller asked on a later system", 0xFFFF, true, true, true, 1},
      {"caller asked on Windows 2000 SP3", 3, true, true, true, 0},
      {"caller asked on Windows 2000 SP4", 4, true, true, true, 1},
      {"no sort types to choose", 0xFFFF, false, true, false, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    if (c.servicePack != 0xFFFF) {
      ASSERT_TRUE(KorvSetOsVersion(5, 0, 2195, 1, 0));
      ASSERT_TRUE(KorvSetServicePack(c.servicePack, 0));
    } else {
      KorvMachineFacts facts;
      // Going back to the default system has to be explicit, because the last case runs after the
      // Windows 2000 ones.
      KorvDefaultMachineFacts(&facts);
      ASSERT_TRUE(KorvSetMachineFacts(&facts));
    }
    // Has to follow the version change and precede the commit, or the system remembered from the
    // previous case would decide this one.
    ForgetOsVersionCache();
    g_sortTypes = c.sortTypes;
    DriverContext *ctx = Sheet(0, DM_COPY);
    ASSERT_NE(ctx, nullptr);
    SetDmUserDefaultFlag(ctx, 1);
    SetSettingRaw(ctx, kQdmFuncSelectSort, 1);
    // Starting from a copy of the context's own DEVMODE keeps the input valid and limits what the
    // test changes in it to the collation.
    Bytes in(GetContextDevmode(ctx), GetContextDevmode(ctx) + KORV_DEVMODE_TOTAL_SIZE);
    DEVMODEW *asked = reinterpret_cast<DEVMODEW *>(in.data());
    asked->dmFields = c.callerAsked ? (asked->dmFields | DM_COLLATE) : (asked->dmFields & ~DM_COLLATE);
    asked->dmCollate = 0;
    Bytes out(KORV_DEVMODE_TOTAL_SIZE, 0);
    // The context gets bare pointers into both vectors, so they must stay alive and keep their
    // size until the commit has returned.
    ctx->work->callerInDevmode = in.data();
    ctx->work->callerOutDevmode = out.data();
    SetSettingRaw(ctx, kDmCollate, 0);
    EXPECT_TRUE(CommitDocumentSettings(ctx));
    const DEVMODEW *given = reinterpret_cast<const DEVMODEW *>(out.data());
    EXPECT_EQ((given->dmFields & DM_COLLATE) != 0, c.expectCollate);
    EXPECT_EQ(given->dmCollate, c.expectValue);
  }
}

TEST_F(SettingsCommitTest, UpdateOnlySettlesTheContextsOwnCollation) {
  DriverContext *ctx = Sheet(0, DM_UPDATE);
  ASSERT_NE(ctx, nullptr);
  SetSettingRaw(ctx, kQdmFuncSelectSort, 1);
  // Points into the context itself, so the edits below change what WriteCallerDevmode works on,
  // and its result can be read through the same pointer. No caller buffer is set in this test.
  DEVMODEW *own = reinterpret_cast<DEVMODEW *>(GetContextDevmode(ctx));
  own->dmFields &= ~DM_COLLATE;
  own->dmCollate = 0;
  EXPECT_TRUE(WriteCallerDevmode(ctx));
  EXPECT_NE(own->dmFields & DM_COLLATE, 0u);
  EXPECT_EQ(own->dmCollate, 1);
  // Same context, but with the mode taken away; dmCollate goes back to 0 first so that a second
  // settling would show as 1.
  ctx->work->lastDocPropsMode = 0;
  own->dmCollate = 0;
  EXPECT_TRUE(WriteCallerDevmode(ctx));
  EXPECT_EQ(own->dmCollate, 0) << "neither update nor copy: nothing";
}

// A copy handed back carries the quick-settings availability of the printer now, and an
// empty request block.
TEST_F(SettingsCommitTest, ACopyCarriesTheQuickSettingsAvailability) {
  DriverContext *ctx = Sheet(0, DM_COPY);
  ASSERT_NE(ctx, nullptr);
  BYTE *own = GetContextDevmode(ctx);
  // The two blocks start out opposite to what is expected: the request block is full and must
  // arrive empty, the availability block is empty and must arrive filled. A plain copy of the
  // context's DEVMODE would fail both checks.
  std::memset(own + DM_OFS_YCOM_MEMBER, 0x5A, KORV_QUICK_BLOCK_SIZE);
  std::memset(own + DM_OFS_YCOM_CAPS, 0, KORV_QUICK_BLOCK_SIZE);
  Bytes out(KORV_DEVMODE_TOTAL_SIZE, 0);
  ctx->work->callerOutDevmode = out.data();
  ASSERT_TRUE(WriteCallerDevmode(ctx));
  EXPECT_EQ(Bytes(out.begin() + DM_OFS_YCOM_MEMBER, out.begin() + DM_OFS_YCOM_MEMBER + KORV_QUICK_BLOCK_SIZE),
            Bytes(KORV_QUICK_BLOCK_SIZE, 0));
  const Bytes caps(out.begin() + DM_OFS_YCOM_CAPS, out.begin() + DM_OFS_YCOM_CAPS + KORV_QUICK_BLOCK_SIZE);
  EXPECT_NE(caps, Bytes(KORV_QUICK_BLOCK_SIZE, 0)) << "the availability block is filled";
  EXPECT_EQ(caps[12], 0x3F) << "the fixed print-area codes";
}

}  // namespace
}  // namespace korvtest

namespace korvtest {

TEST_F(SettingsCommitTest, TheDeviceCommitInstallsTheDefaultPresetsOnce) {
  DriverContext *ctx = Sheet(KORV_SHEET_DEVICE, 0);
  ASSERT_NE(ctx, nullptr);
  std::vector<uint8_t> bytes;
  // The mark must be absent at first, otherwise finding it after the commit would prove nothing.
  ASSERT_FALSE(Stored(u"PresetRefresh", &bytes));
  EXPECT_TRUE(CommitPropertySheet(ctx));
  ASSERT_TRUE(Stored(u"PresetRefresh", &bytes));
  // The number 1 as four little-endian bytes; the store file holds the same mark as the text "1".
  EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 0, 0, 0}));
  EXPECT_EQ(IniValue(u"PresetRefresh", StorePath()), u"1");
  // Once marked, a later commit leaves the mark alone.
  Store(u"PresetRefresh", {0, 0, 0, 0});
  // A second installation would write 1 over the zeros just stored, so finding them unchanged
  // shows that the step was skipped.
  EXPECT_TRUE(CommitPropertySheet(ctx));
  ASSERT_TRUE(Stored(u"PresetRefresh", &bytes));
  EXPECT_EQ(bytes, (std::vector<uint8_t>{0, 0, 0, 0}));
}

}  // namespace korvtest
