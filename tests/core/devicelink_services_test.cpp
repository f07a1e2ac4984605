// The device-link services the core uses: the printer-data values of the device query,
// its cache section, and the module and plug-in bindings on a machine without them.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "devicelink/config_link.h"
#include "devicelink/device_link.h"
#include "devmode_private.h"
#include "driver_description.h"
#include "platform/windows.h"
#include "platform_test/machine_setup.h"
#include "services_fixture.h"
#include "settings_fixture.h"
#include "settings_item.h"
#include "services/data_folders.h"
#include "services/printer_names.h"
#include "services/store_paths.h"
#include "temp_machine.h"
#include "settings/generated/setting_ids.h"

namespace {

// Serves both as the printer's name and as its section name in the cache INI, so the two must stay
// equal.
const char16_t kPrinter[] = u"Link Laser";

// A machine with one local printer of the driver, opened for the test.
class PrinterDataTest : public MachineTest {
 protected:
  // The driver is added before the printer that names it, and the handle is opened last. The
  // context borrows that handle, while the fixture keeps it and closes it in TearDown.
  void SetUp() override {
    korvsetup::DriverSpec driver;
    driver.name = KORV_MODEL_NAME;
    driver.driverFile = u"korvgr.dll";
    driver.configFile = u"korvui.dll";
    driver.dataFile = u"KORV.QPD";
    ASSERT_TRUE(korvsetup::AddDriver(driver));
    korvsetup::PrinterSpec printer;
    printer.name = kPrinter;
    printer.portName = u"LPT1:";
    printer.driverName = driver.name;
    ASSERT_TRUE(korvsetup::AddPrinter(printer));
    ASSERT_TRUE(OpenPrinterW(kPrinter, &handle_, nullptr));
    sc_.ctx()->printer = handle_;
  }
  void TearDown() override {
    // TearDown also runs after a failed assertion in SetUp, when the handle may never have been
    // opened.
    if (handle_ != nullptr) ClosePrinter(handle_);
  }
  // The stored value of that name, or false.
  bool Value(const std::u16string &name, korvsetup::PrinterValue *out) {
    std::vector<korvsetup::PrinterValue> values;
    if (!korvsetup::GetPrinterValues(kPrinter, &values)) return false;
    // Values of other keys can carry the same name, so the key is compared too. On a miss the
    // output is left untouched.
    for (const korvsetup::PrinterValue &v : values)
      if (v.name == name && v.key == u"PrinterDriverData") {
        *out = v;
        return true;
      }
    return false;
  }

  HANDLE handle_ = nullptr;
  SettingsContext sc_;
};

TEST_F(PrinterDataTest, FlagValuesAreWrittenWithTheirTypeAndSize) {
  EXPECT_TRUE(WriteBidiFlag(handle_, 0x01020304, nullptr));
  EXPECT_TRUE(WriteBidiExFlag(handle_, 7, nullptr));
  // Only the low byte is stored, so 0x1FF is read back as 0xFF.
  EXPECT_TRUE(WriteBidiFunc(handle_, 0x1FF, nullptr));  // one byte
  // The high and low bits are set so that the stored bytes, 1, 0, 0, 0x80, show both the byte
  // order and that all four bytes are kept.
  const DWORD capability = 0x80000001u;
  EXPECT_TRUE(WriteQCapability(handle_, &capability, nullptr));
  struct Case {
    const char16_t *name;
    DWORD type;
    std::vector<uint8_t> data;
  } cases[] = {
      {u"BidiFlag", REG_BINARY, {4, 3, 2, 1}},
      {u"BidiExFlag", REG_BINARY, {7, 0, 0, 0}},
      {u"BidiFunc", REG_BINARY, {0xFF}},
      {u"QCapability", REG_DWORD, {1, 0, 0, 0x80}},
  };
  // Compares raw bytes, least significant first: 0x01020304 is stored as 4, 3, 2, 1. The registry
  // type matters as well, since only QCapability is a REG_DWORD.
  for (const Case &c : cases) {
    korvsetup::PrinterValue v;
    ASSERT_TRUE(Value(c.name, &v));
    EXPECT_EQ(v.type, c.type);
    EXPECT_EQ(v.data, c.data);
  }
  // A null printer handle and a null capability pointer are both refused.
  EXPECT_FALSE(WriteBidiFlag(nullptr, 1, nullptr));
  EXPECT_FALSE(WriteQCapability(handle_, nullptr, nullptr));
}

TEST_F(PrinterDataTest, PrinterDataIsWritableOnlyWithAFlagToWriteBack) {
  EXPECT_FALSE(CanWritePrinterData(sc_.ctx()));  // no "BidiFlag" yet
  ASSERT_TRUE(WriteBidiFlag(handle_, 0x55, nullptr));
  // The check works by writing the existing flag back, so it succeeds only once there is a value
  // to write, and it must not alter that value.
  EXPECT_TRUE(CanWritePrinterData(sc_.ctx()));
  korvsetup::PrinterValue v;
  ASSERT_TRUE(Value(u"BidiFlag", &v));
  EXPECT_EQ(v.data, (std::vector<uint8_t>{0x55, 0, 0, 0}));  // written back unchanged
  EXPECT_FALSE(CanWritePrinterData(nullptr));
}

TEST_F(PrinterDataTest, CacheSectionOfThePrinterIsDeleted) {
  WCHAR path[KORV_PATH_CHARS] = {};
  // The shared folder has to exist before the profile calls below can create the INI in it.
  ASSERT_TRUE(CreateSharedDataDir(sc_.ctx()));
  BuildPathInDataDir(path, KORV_PATH_CHARS, BIDI_CACHE_FILE, sc_.ctx());
  ASSERT_NE(path[0], 0);
  ASSERT_TRUE(WritePrivateProfileStringW(kPrinter, u"BidiFlag", u"1", path));
  // A second printer's section shows that the deletion is confined to the context's own printer.
  ASSERT_TRUE(WritePrivateProfileStringW(u"Other Printer", u"BidiFlag", u"1", path));
  EXPECT_TRUE(DeleteBidiCacheSection(sc_.ctx()));
  WCHAR text[16] = {};
  // The default is empty, so a length of 0 means that the key is gone.
  EXPECT_EQ(GetPrivateProfileStringW(kPrinter, u"BidiFlag", u"", text, 16, path), 0u);
  EXPECT_GT(GetPrivateProfileStringW(u"Other Printer", u"BidiFlag", u"", text, 16, path), 0u);
  // Without a context there is nothing to delete, and that counts as success.
  EXPECT_TRUE(DeleteBidiCacheSection(nullptr));
}

TEST(DeviceLinkWithoutModules, QueriesClearTheLinkSettings) {
  SettingsContext sc;
  DriverContext *ctx = sc.ctx();
  const DWORD flags[] = {kQdmSupportFunc2SelectJobComplete, kQdmSupportFunc2SelectJobErr,
                         kQdmFunc2SelectUICtrlCopyGuard, kQdmFunc2SelectUICtrlWaterMark};
  const DWORD versions[] = {kQdmSystemVersion, kQdmEmulationVersion};
  // Nonzero flags and nonempty versions are needed at the start, or a query that did nothing would
  // pass as well.
  for (DWORD id : flags) SetSettingRaw(ctx, id, 1);
  for (DWORD id : versions) SetItemString(ctx, sc.item(id), u"V1.00");
  // Each of the three calls clears its own share: this one the version texts, the notification
  // probe the two job flags, and the UI-control query its two answers.
  EXPECT_EQ(QueryDeviceOptionsSilently(ctx), 0);
  ProbePrintNotification(ctx, 0);
  QueryUiControlPlugins(ctx);
  for (DWORD id : flags) EXPECT_EQ(GetSettingRaw(ctx, id, nullptr), 0u) << id;
  for (DWORD id : versions) {
    WCHAR text[32] = {};
    GetItemString(ctx, sc.item(id), text);
    EXPECT_EQ(std::u16string(text), u"") << id;
  }
  // Nothing to do without settings.
  DriverContext bare{};
  // A zeroed context has no settings to clear, and the query must return 0 without touching them.
  EXPECT_EQ(QueryDeviceOptionsSilently(&bare), 0);
  ProbePrintNotification(nullptr, 0);
}

// A machine without the maker's modules: every query answers "no device, no link, no
// plug-in".
TEST(DeviceLinkWithoutModules, StandInAnswersSayNoLinkOrPlugin) {
  // The calls run while the table is being built, one after another on the same context, and the
  // loop below only compares their stored answers.
  SettingsContext sc;
  DriverContext *ctx = sc.ctx();
  BYTE kind = 0;
  // The success values differ by call. ApplyBidiCacheToPrinterData and RefreshUserCodeIfEnabled
  // report success even here, whereas loading and saving job codes return a Windows error code in
  // which 0 would mean success.
  struct Row {
    const char *call;
    long long answer;
    long long expected;
  } rows[] = {
      {"ApplyBidiCacheToPrinterData", ApplyBidiCacheToPrinterData(ctx), 1},
      {"IsConfigServerActive", IsConfigServerActive(ctx), FALSE},
      {"GetConfigServerLinkState", GetConfigServerLinkState(ctx), 0},
      {"ConnectConfigServerEx", ConnectConfigServerEx(ctx), FALSE},
      {"GetConfigServerType", GetConfigServerType(nullptr, u"Laser", &kind), FALSE},
      {"LoadJobCodeItems", LoadJobCodeItems(ctx, JOB_CODE_USER_CODE), ERROR_MOD_NOT_FOUND},
      {"SaveJobCodeItems", SaveJobCodeItems(ctx, JOB_CODE_USER_CODE), ERROR_MOD_NOT_FOUND},
      {"DeleteJobCodeItem", DeleteJobCodeItem(ctx, 1), 0},
      {"HasToolboxPluginId", HasToolboxPluginId(ctx), FALSE},
      {"GetToolboxPluginPath", GetToolboxPluginPath(ctx, nullptr), FALSE},
      {"RefreshUserCodeIfEnabled", RefreshUserCodeIfEnabled(ctx), TRUE},
      {"SaveUserCodeStore", SaveUserCodeStore(ctx), 0},
  };
  for (const Row &row : rows) EXPECT_EQ(row.answer, row.expected) << row.call;
}

// The quiet device query asks nothing when the build or the user's store switches it off,
// and otherwise finds no device.
class DeviceQuerySwitchTest : public korvtest::ServicesTest {
 protected:
  // Runs the query with both version texts set; whether it succeeded and whether it
  // cleared them.
  void Query(const char16_t *storeSwitch, bool *succeeded, bool *cleared) {
    // A fresh context for each run keeps settings from one case out of the next; only the store on
    // disk carries over.
    SettingsContext sc;
    sc.ctx()->printer = printer_;
    LPCWSTR store = GetUserStorePath(sc.ctx());
    ASSERT_NE(store, nullptr);
    // The path must start with a drive, as the folder is then taken by cutting the text at its
    // last backslash.
    ASSERT_EQ(store[1], u':');
    const std::u16string folder = std::u16string(store).substr(0, std::u16string(store).rfind(u'\\'));
    // The result is ignored because the folder already exists from the second case on.
    CreateDirectoryW(folder.c_str(), nullptr);
    // A null switch makes the profile call delete the key, which produces the case with no key at
    // all.
    ASSERT_TRUE(WritePrivateProfileStringW(LoadLanguageSuffix(sc.ctx()), u"bIsBIDISupportForKORV", storeSwitch, store));
    for (DWORD id : {10271u, 10272u}) SetItemString(sc.ctx(), sc.item(id), u"V1.00");
    *succeeded = QueryDeviceOptionsSilently(sc.ctx()) != 0;
    *cleared = true;
    // Cleared starts out true and is withdrawn if either text is still there, so it means that
    // both are empty.
    for (DWORD id : {10271u, 10272u}) {
      WCHAR text[32] = {};
      GetItemString(sc.ctx(), sc.item(id), text);
      if (text[0] != 0) *cleared = false;
    }
  }
  HANDLE printer_ = nullptr;
};

TEST_F(DeviceQuerySwitchTest, TheUsersStoreSwitchTurnsTheQueryOff) {
  // A build that switches the query off would skip it whatever the store says, and the cases
  // expecting a failed query could not hold.
  ASSERT_FALSE(IsFeatureBitSet(37)) << "this build has the device query";
  printer_ = AddPrinter(u"Laser");
  // Only a missing key or the value 1 lets the query run. The value 2 turns it off just as 0 does,
  // so the switch is not a test for nonzero.
  struct Case {
    const char16_t *storeSwitch;  // none: no key (on)
    bool succeeded;               // nonzero without a query
  } cases[] = {{nullptr, false}, {u"1", false}, {u"0", true}, {u"2", true}};
  for (const Case &c : cases) {
    bool succeeded = false, cleared = false;
    Query(c.storeSwitch, &succeeded, &cleared);
    const std::string label = c.storeSwitch != nullptr ? std::string(1, static_cast<char>(c.storeSwitch[0])) : "none";
    EXPECT_EQ(succeeded, c.succeeded) << label;
    EXPECT_EQ(cleared, !c.succeeded) << label << ": a failed query clears the versions, a skipped one keeps them";
  }
}

TEST(DeviceLinkWithoutModules, BatchMaskClearsTheBoundCredentials) {
  SettingsContext sc;
  DriverContext *ctx = sc.ctx();
  // Items 203 and 231 lie outside the batch mask and must keep their text, which shows that the
  // mask selects items and does not clear the whole group.
  struct Bound {
    DWORD id;
    bool cleared;  // by mask 14494
  } bound[] = {{203, false}, {204, true}, {207, true}, {202, true}, {206, true}, {231, false},
               {208, true},  {1112, true}, {1113, true}, {1114, true}};
  for (const Bound &b : bound) SetItemString(ctx, sc.item(b.id), u"x1");
  SetSettingRaw(ctx, kQdmTelLine, 3);  // qdmTelLine, item 7, not in the mask
  // The return value is 0 here and again for the combined mask below, so it does not tell how many
  // items were cleared.
  EXPECT_EQ(ClearJobCodeItemSettings(ctx, JOB_CODE_BATCH_CLEAR_MASK), 0);
  for (const Bound &b : bound) {
    WCHAR text[300] = {};
    GetItemString(ctx, sc.item(b.id), text);
    EXPECT_EQ(std::u16string(text), b.cleared ? u"" : u"x1") << b.id;
  }
  EXPECT_EQ(GetSettingRaw(ctx, kQdmTelLine, nullptr), 3u);
  // Masks can be combined. These two bits reach what the batch mask left: the telephone line goes
  // from 3 to 0, and item 203 loses its text.
  EXPECT_EQ(ClearJobCodeItemSettings(ctx, JOB_CODE_TEL_LINE | JOB_CODE_USER_CODE), 0);
  EXPECT_EQ(GetSettingRaw(ctx, kQdmTelLine, nullptr), 0u);
  WCHAR text[16] = {};
  GetItemString(ctx, sc.item(203), text);
  EXPECT_EQ(std::u16string(text), u"");
}

TEST(DeviceLinkWithoutModules, UserCodeProviderBytesAreCleared) {
  SettingsContext sc;
  DriverContext *ctx = sc.ctx();
  SetDmStatusByte(ctx, 1229, 1);
  SetDmStatusByte(ctx, 1232, 1);
  // Byte 1230 lies between the two that are cleared and must survive, so the function cannot
  // simply wipe the range from 1229 to 1232.
  SetDmStatusByte(ctx, 1230, 1);
  ClearJobCodeProviderFlags(ctx);
  EXPECT_EQ(GetDmStatusByte(ctx, 1229), 0);
  EXPECT_EQ(GetDmStatusByte(ctx, 1232), 0);
  EXPECT_EQ(GetDmStatusByte(ctx, 1230), 1);
}

}  // namespace
