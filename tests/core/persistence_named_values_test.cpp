// Named printer-data values (file and printer names, their byte counts), the print-log
// defaults and the add-on and custom set-up switches of the machine-wide keys.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "persistence/named_values.h"
#include "persistence_store_fixture.h"
#include "services/file_locations.h"
#include "services/printer_data.h"

namespace korvtest {
namespace {

// Gives the text as raw bytes, so that comparing vectors also checks the stored length. With the
// NUL an empty text is 2 bytes, without it 0. Reading one character past size() is valid because
// c_str() ends in a NUL.
std::vector<uint8_t> Utf16(const std::u16string &text, bool withNul) {
  const uint8_t *p = reinterpret_cast<const uint8_t *>(text.c_str());
  return std::vector<uint8_t>(p, p + (text.size() + (withNul ? 1 : 0)) * sizeof(char16_t));
}

// HKLM values as stored; false when the key or value is missing.
bool MachineValue(const std::u16string &key, const std::u16string &name, std::vector<uint8_t> *bytes,
                  DWORD *type) {
  HKEY h = nullptr;
  // RegOpenKeyW opens only an existing key, so looking up a value leaves no key behind.
  if (RegOpenKeyW(HKEY_LOCAL_MACHINE, key.c_str(), &h) != ERROR_SUCCESS) return false;
  DWORD size = 0;
  // The first query has no buffer and returns just the size; the second fills a vector of that
  // size. When the value is missing, the caller's vector keeps its old content, so check the
  // result first.
  LSTATUS rc = RegQueryValueExW(h, name.c_str(), nullptr, type, nullptr, &size);
  if (rc == ERROR_SUCCESS) {
    bytes->assign(size, 0);
    rc = RegQueryValueExW(h, name.c_str(), nullptr, type, bytes->data(), &size);
  }
  RegCloseKey(h);
  return rc == ERROR_SUCCESS;
}

// Opens without creating, so the check cannot itself bring about the key it looks for.
bool KeyExists(const std::u16string &key) {
  HKEY h = nullptr;
  if (RegOpenKeyW(HKEY_LOCAL_MACHINE, key.c_str(), &h) != ERROR_SUCCESS) return false;
  RegCloseKey(h);
  return true;
}

void PutMachineValue(const std::u16string &key, const std::u16string &name, DWORD type,
                     const std::vector<uint8_t> &bytes) {
  HKEY h = nullptr;
  // Creates the key or opens the existing one, so repeated calls overwrite a value in place.
  ASSERT_EQ(RegCreateKeyW(HKEY_LOCAL_MACHINE, key.c_str(), &h), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExW(h, name.c_str(), 0, type, bytes.data(), static_cast<DWORD>(bytes.size())), ERROR_SUCCESS);
  RegCloseKey(h);
}

using NamedValuesTest = StoreTest;

TEST_F(NamedValuesTest, FileNameValuesCarryTheirByteCounts) {
  DriverContext *ctx = MakeContext();
  ASSERT_NE(ctx, nullptr);
  const char16_t *const names[] = {u"SPLUserModePrinterDriver", u"DriverIniFileName", u"DriverGRFileName",
                                   u"DriverEDFileName", u"HelpFileName", u"LogFileName", u"DriverName",
                                   u"KORVPrinterName"};
  // Removes whatever the printer already holds, so each value found below was written by the calls
  // of this test.
  for (const char16_t *name : names) DeletePrinterDataW(admin_, const_cast<LPWSTR>(name));
  EXPECT_TRUE(WriteDriverFileNameValues(admin_, ctx));
  EXPECT_TRUE(WriteHelpFileNameValue(ctx));
  EXPECT_TRUE(WriteLogFileNameValue(TRUE, ctx));
  // These two calls work without a context; the expected texts are the names of the driver and
  // printer behind the handle.
  EXPECT_TRUE(WriteDriverNameValue(admin_, nullptr));
  EXPECT_TRUE(WritePrinterNameValue(admin_, nullptr));
  struct Case {
    const char16_t *name;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {u"SPLUserModePrinterDriver", Utf16(u"QV7RS124.DLL", false)},
      {u"DriverIniFileName", Utf16(u"QV7LW170.ini", false)},
      {u"DriverGRFileName", Utf16(u"QV7LW120.DLL", true)},
      {u"DriverEDFileName", Utf16(u"QV7LW140.DLL", true)},
      {u"HelpFileName", Utf16(u"QV7LWRus.hlp", true)},
      {u"LogFileName", Utf16(u"QV7LW120.log", true)},
      {u"DriverName", Utf16(driver_, true)},
      {u"KORVPrinterName", Utf16(printer_, true)},
  };
  // The first two values are stored without their terminating NUL and the other six with it, so a
  // reader of the first two cannot count on a terminator. The vector comparison tells the two
  // apart: 24 bytes for a 12-character name, or 26.
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name)));
    std::vector<uint8_t> stored;
    DWORD type = 0;
    ASSERT_TRUE(Stored(c.name, &stored, &type));
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(stored, c.bytes);
  }
  EXPECT_EQ(Utf16(u"QV7RS124.DLL", false).size(), 24u);
}

TEST_F(NamedValuesTest, ExtraDriverFileNameIsEmptyWithoutItsKeyAndCutToTwentyFiveCharacters) {
  DriverContext *ctx = MakeContext();
  ASSERT_NE(ctx, nullptr);
  LPCWSTR ini = GetDriverIniPath(ctx);
  struct Case {
    const char16_t *inIni;  // none: no key
    std::u16string stored;
  };
  const Case cases[] = {{nullptr, u""}, {u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123", u"ABCDEFGHIJKLMNOPQRSTUVWXY"}};
  for (const Case &c : cases) {
    // A null value deletes the key, which sets up the first case whatever the INI file held
    // before.
    ASSERT_TRUE(WritePrivateProfileStringW(u"DriversFileName", u"DriverEDFileName", c.inIni, ini));
    // Without the key the call still succeeds and stores a lone NUL. The 30-character name is cut
    // after Y, its 25th character, giving 26 characters with the NUL, or 52 bytes.
    EXPECT_TRUE(WriteExtraDriverFileNameValue(ctx));
    std::vector<uint8_t> stored;
    ASSERT_TRUE(Stored(u"DriverEDFileName", &stored));
    EXPECT_EQ(stored, Utf16(c.stored, true));
  }
}

TEST_F(NamedValuesTest, PrinterNameReadsBackAndGuardsItsBuffer) {
  DriverContext *ctx = MakeContext();
  ASSERT_NE(ctx, nullptr);
  // Starts out non-empty so that the check after the failed read proves the buffer was cleared.
  WCHAR name[KORV_NAME_CHARS] = {u'x'};
  EXPECT_FALSE(ReadPrinterNameValueByHandle(admin_, name)) << "not recorded yet";
  EXPECT_EQ(name[0], 0);
  ASSERT_TRUE(WritePrinterNameValue(admin_, nullptr));
  // Tried after the value has been written, so the refusal is due to the null buffer and not to a
  // missing value.
  EXPECT_FALSE(ReadPrinterNameValueByHandle(admin_, nullptr));
  ASSERT_TRUE(ReadPrinterNameValueByHandle(admin_, name));
  EXPECT_EQ(std::u16string(name), printer_);
  // Blanked first, so the name found afterwards can only have come from the stored value. With no
  // buffer passed, the name lands in the context's work area.
  std::memset(ctx->work->printerName, 0, sizeof ctx->work->printerName);
  ASSERT_TRUE(ReadPrinterNameValue(admin_, nullptr, ctx));
  EXPECT_EQ(std::u16string(ctx->work->printerName), printer_);
  // A stored name longer than the buffer is refused, not cut or overrun.
  Store(u"KORVPrinterName", Utf16(std::u16string(300, u'N'), true), REG_SZ);
  // The buffer still holds the printer's name from the earlier read, so an empty first character
  // shows that a refused read also wipes old content.
  EXPECT_FALSE(ReadPrinterNameValueByHandle(admin_, name));
  EXPECT_EQ(name[0], 0);
}

TEST_F(NamedValuesTest, AccessorsRefuseMissingArguments) {
  BYTE byte = 0;
  // Each of the first three calls lacks just one thing: the buffer, the size or the name. The
  // later calls repeat this for the writer and the machine-wide keys.
  EXPECT_FALSE(GetPrinterDataValue(admin_, nullptr, 4, u"X"));
  EXPECT_FALSE(GetPrinterDataValue(admin_, &byte, 0, u"X"));
  EXPECT_FALSE(GetPrinterDataValue(admin_, &byte, 1, nullptr));
  EXPECT_FALSE(SetPrinterDataBinary(admin_, &byte, 0, u"X"));
  EXPECT_FALSE(ReadMachineRegValue(u"SOFTWARE", nullptr, &byte, 1));
  EXPECT_FALSE(WriteMachineRegValue(u"SOFTWARE\\TARVO\\X", u"X", nullptr, 1, REG_BINARY));
  // The refused write must fail before it opens its key, since creating a key for a value that is
  // not written would leave an empty one behind.
  EXPECT_FALSE(KeyExists(u"SOFTWARE\\TARVO\\X"));
}

TEST_F(NamedValuesTest, PrintLogDefaultsAreWrittenOnlyWhereMissing) {
  DriverContext *ctx = MakeContext();
  ASSERT_NE(ctx, nullptr);
  // The key has to be absent at the start, or the values below would not prove that the defaults
  // were written.
  ASSERT_FALSE(KeyExists(KORV_PRINT_LOG_KEY));
  EXPECT_TRUE(EnsurePrintLogSettings(ctx));
  std::vector<uint8_t> bytes;
  DWORD type = 0;
  ASSERT_TRUE(MachineValue(KORV_PRINT_LOG_KEY, u"LogFileDirectory", &bytes, &type));
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(bytes, Utf16(u"C:\\Windows\\temp\\PrintLog", true));
  ASSERT_TRUE(MachineValue(KORV_PRINT_LOG_KEY, u"MaxLogFileSize", &bytes, &type));
  EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
  // A size of 64 as a four-byte little-endian number: 40 00 00 00.
  EXPECT_EQ(bytes, Le(64, 4));

  // Both values differ from the defaults, so a call that wrote the defaults again would show.
  PutMachineValue(KORV_PRINT_LOG_KEY, u"LogFileDirectory", REG_SZ, Utf16(u"D:\\logs", true));
  PutMachineValue(KORV_PRINT_LOG_KEY, u"MaxLogFileSize", REG_DWORD, Le(512, 4));
  // Deleted beforehand, so that finding no name afterwards is the result of the FALSE flag. The
  // call still returns TRUE, and the two machine-wide values must survive it.
  DeletePrinterDataW(admin_, const_cast<LPWSTR>(u"LogFileName"));
  EXPECT_TRUE(WriteLogFileNameValue(FALSE, ctx));
  ASSERT_TRUE(MachineValue(KORV_PRINT_LOG_KEY, u"LogFileDirectory", &bytes, &type));
  EXPECT_EQ(bytes, Utf16(u"D:\\logs", true));
  ASSERT_TRUE(MachineValue(KORV_PRINT_LOG_KEY, u"MaxLogFileSize", &bytes, &type));
  EXPECT_EQ(bytes, Le(512, 4));
  EXPECT_FALSE(Stored(u"LogFileName", &bytes)) << "without the flag no log-file name";

  // An empty directory counts as missing.
  PutMachineValue(KORV_PRINT_LOG_KEY, u"LogFileDirectory", REG_SZ, Utf16(u"", true));
  // The stored value exists with 2 bytes, just the NUL, so the decision has to look at the text
  // and not only at whether the query succeeds.
  EnsurePrintLogSettings(ctx);
  ASSERT_TRUE(MachineValue(KORV_PRINT_LOG_KEY, u"LogFileDirectory", &bytes, &type));
  EXPECT_EQ(bytes, Utf16(u"C:\\Windows\\temp\\PrintLog", true));
}

TEST_F(NamedValuesTest, SwitchesReadTheirValuesWithoutCreatingKeys) {
  // Nothing is stored yet, so all reads answer "off" or fail, with no context needed for the
  // switches.
  EXPECT_FALSE(IsAddOnInstalled(ADDON_KIND_JOB_BINDER, nullptr));
  EXPECT_FALSE(IsAddOnInstalled(ADDON_KIND_PREVIEW, nullptr));
  EXPECT_FALSE(IsSaveDeviceSetupOn(nullptr));
  WCHAR folder[MAX_PATH];
  EXPECT_FALSE(ReadDriverRegValue(u"SpoolDirectory", folder, sizeof folder));
  // This check has to precede the table below, whose rows create these keys themselves.
  for (const char16_t *key : {KORV_JOB_BINDER_KEY, KORV_PREVIEW_KEY, KORV_CUSTOM_SETUP_KEY, u"SOFTWARE\\TARVO\\KorvDrv"}) {
    EXPECT_FALSE(KeyExists(key)) << "a read created a key";
  }
  struct Case {
    const char *what;
    const char16_t *key;
    const char16_t *name;
    DWORD type;
    std::vector<uint8_t> bytes;
    DWORD kind;  // 0: the custom set-up switch
    bool on;
  };
  // Rows with the same key and name overwrite each other in order. The 8-byte value would read as
  // 1 from its first four bytes, but its size is wrong, so it counts as off. For the set-up switch
  // only the number 1 means on: 2 is off, and the text "1" is off as well, its four bytes being 31
  // 00 00 00, or 49 as a number.
  const Case cases[] = {
      {"job binder counted", KORV_JOB_BINDER_KEY, u"INSTALL_COUNT", REG_DWORD, Le(3, 4), ADDON_KIND_JOB_BINDER, true},
      {"job binder zero", KORV_JOB_BINDER_KEY, u"INSTALL_COUNT", REG_DWORD, Le(0, 4), ADDON_KIND_JOB_BINDER, false},
      {"job binder 8 bytes", KORV_JOB_BINDER_KEY, u"INSTALL_COUNT", REG_BINARY, {1, 0, 0, 0, 0, 0, 0, 0},
       ADDON_KIND_JOB_BINDER, false},
      {"preview version", KORV_PREVIEW_KEY, u"VERSION", REG_DWORD, Le(2, 4), ADDON_KIND_PREVIEW, true},
      {"set-up as text 1", KORV_CUSTOM_SETUP_KEY, u"SaveDeviceSetup", REG_SZ, Utf16(u"1", true), 0, false},
      {"set-up as number 1", KORV_CUSTOM_SETUP_KEY, u"SaveDeviceSetup", REG_DWORD, Le(1, 4), 0, true},
      {"set-up as number 2", KORV_CUSTOM_SETUP_KEY, u"SaveDeviceSetup", REG_DWORD, Le(2, 4), 0, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    PutMachineValue(c.key, c.name, c.type, c.bytes);
    BOOL on = c.kind == 0 ? IsSaveDeviceSetupOn(nullptr) : IsAddOnInstalled(c.kind, nullptr);
    // Any nonzero BOOL is accepted as on, so the functions are not held to returning exactly TRUE.
    EXPECT_EQ(on != FALSE, c.on);
  }
  EXPECT_FALSE(IsAddOnInstalled(4, nullptr)) << "no such add-on";
}

TEST_F(NamedValuesTest, DriverKeyTextsRoundTrip) {
  const std::u16string folder = u"D:\\spool";
  // The size is in bytes and includes the NUL: 8 characters plus one, times 2, is 18. Without the
  // NUL the value would not be stored as a complete text.
  ASSERT_TRUE(WriteDriverRegValue(u"SpoolDirectory", folder.c_str(), static_cast<DWORD>((folder.size() + 1) * 2)));
  WCHAR back[MAX_PATH] = {};
  ASSERT_TRUE(ReadDriverRegValue(u"SpoolDirectory", back, sizeof back));
  EXPECT_EQ(std::u16string(back), folder);
  DWORD probe = 1;
  // Written through the administrator's handle, this succeeds and leaves a number behind; the same
  // call fails below with lesser access, which is what makes it usable as a test of rights.
  EXPECT_TRUE(WritePermissionProbe(admin_, &probe, sizeof probe));
  std::vector<uint8_t> stored;
  DWORD type = 0;
  ASSERT_TRUE(Stored(u"Permission", &stored, &type));
  EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
  HANDLE reader = nullptr;
  // PRINTER_ACCESS_USE allows printing but not administration, and setting printer data needs the
  // latter.
  PRINTER_DEFAULTSW readOnly{nullptr, nullptr, PRINTER_ACCESS_USE};
  ASSERT_TRUE(OpenPrinterW(printer_.c_str(), &reader, &readOnly));
  EXPECT_FALSE(WritePermissionProbe(reader, &probe, sizeof probe)) << "a handle for printing may not change it";
  ClosePrinter(reader);
}

}  // namespace
}  // namespace korvtest
