// The printer events and the conversion paths leave the process-wide busy flag clear on
// every exit, failures included; a conversion for a printer without its store touches
// nothing, one after an update brings the store up from the driver INI and one of an older
// major version gives the defaults; a client-named printer's default is stamped in the shared
// store only; a configuration server's DEVMODE becomes the driver default by its version and
// the server's type sets the stamp's level; a removed connection's marks in the per-user
// store are cleared; a printer whose batch installation is recorded in printer data is not
// initialised again.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <filesystem>
#include <string>
#include <vector>

#include "context/context_cache.h"
#include "context/context_create.h"
#include "context/install_stamps.h"
#include "devmode_conversion.h"
#include "printer_events.h"
#include "services/file_locations.h"
#include "settings/devmode_convert.h"
#include "services/printer_names.h"
#include "services/store_paths.h"
#include "platform_test/machine_setup.h"
#include "ui_fixture.h"

namespace korvtest {
namespace {

using BusyFlagTest = UiTest;

// The printer's driver default asked for as at installation (which creates its store).
class ConversionTest : public UiTest {
 protected:
  std::vector<BYTE> DriverDefault(const std::u16string &name) {
    std::vector<BYTE> out(1236, 0);
    LONG size = 1236;
    EXPECT_TRUE(DrvConvertDevModeBody(const_cast<LPWSTR>(name.c_str()), nullptr,
                                      reinterpret_cast<PDEVMODEW>(out.data()), &size, CDM_DRIVER_DEFAULT));
    return out;
  }
};
using PrinterEventTest = ConversionTest;

TEST_F(BusyFlagTest, EveryEventAndConversionEndsWithTheFlagClear) {
  std::u16string missing = u"No Such Printer";
  std::vector<BYTE> out(1236, 0);
  LONG size = 1236;
  for (const std::u16string &name : {printer_, missing}) {
    for (INT event = 1; event <= 4; ++event) {
      SetContextBusyFlag(0);
      DrvPrinterEventBody(const_cast<LPWSTR>(name.c_str()), event, 0, 0);
      EXPECT_EQ(GetContextBusyFlag(), 0u) << event;
    }
    size = 1236;
    DrvConvertDevModeBody(const_cast<LPWSTR>(name.c_str()), nullptr, reinterpret_cast<PDEVMODEW>(out.data()), &size,
                          CDM_DRIVER_DEFAULT);
    EXPECT_EQ(GetContextBusyFlag(), 0u);
    std::vector<BYTE> target = out;
    size = 1236;
    DrvConvertDevModeBody(const_cast<LPWSTR>(name.c_str()), reinterpret_cast<PDEVMODEW>(out.data()),
                          reinterpret_cast<PDEVMODEW>(target.data()), &size, CDM_CONVERT);
    EXPECT_EQ(GetContextBusyFlag(), 0u);
  }
}

TEST_F(ConversionTest, APrinterWithoutItsStoreFileIsConvertedWithoutTouchingIt) {
  WCHAR store[MAX_PATH] = {};
  ASSERT_TRUE(BuildStorePathForPrinter(store, 0, 0, handle_));
  std::string path;
  for (const WCHAR *c = store; *c != 0; ++c) path.push_back(static_cast<char>(*c));
  std::vector<BYTE> out = DriverDefault(printer_);
  ASSERT_TRUE(std::filesystem::exists(Host(path)));
  std::filesystem::remove(Host(path));
  DeletePrinterDataW(handle_, u"KORVPrinterName");
  std::vector<BYTE> target = out;
  LONG size = 1236;
  EXPECT_TRUE(DrvConvertDevModeBody(const_cast<LPWSTR>(printer_.c_str()), reinterpret_cast<PDEVMODEW>(out.data()),
                                    reinterpret_cast<PDEVMODEW>(target.data()), &size, CDM_CONVERT));
  EXPECT_FALSE(std::filesystem::exists(Host(path)));
  DWORD type = 0, needed = 0;
  BYTE data[600];
  EXPECT_NE(GetPrinterDataW(handle_, u"KORVPrinterName", &type, data, sizeof data, &needed), 0u)
      << "the printer's recorded name is left alone";
  EXPECT_EQ(reinterpret_cast<const DEVMODEW *>(target.data())->dmSize, 220u);
}

TEST_F(ConversionTest, AConversionAfterAnUpdateTakesThePrinterInformationOfTheDriverIni) {
  const DWORD current = CurrentDevmodeVersion(nullptr);
  ASSERT_GT(current % 100, 0u) << "an older minor version of the same major exists";
  struct Case {
    DWORD version;
    int compared;  // CompareDevmodeVersion: 0 the same version, 1 an older one
  };
  for (const Case &c : {Case{current, 0}, Case{current - 1, 1}}) {
    std::vector<BYTE> in = DriverDefault(printer_);
    WritePrivateVersion(in.data() + reinterpret_cast<const DEVMODEW *>(in.data())->dmSize, c.version);
    ASSERT_EQ(CompareDevmodeVersion(in.data()), c.compared);
    WCHAR store[MAX_PATH] = {};
    WCHAR driverIni[MAX_PATH] = {};
    ASSERT_TRUE(BuildStorePathForPrinter(store, 0, 0, handle_));
    ASSERT_NE(GetDriverIniPathForHandle(handle_, driverIni, 0), nullptr);
    ASSERT_TRUE(WritePrivateProfileStringW(u"PrinterInformation", u"TARVOINFO", u"from the driver", driverIni));
    ASSERT_TRUE(WritePrivateProfileStringW(u"PrinterInformation", u"TARVOINFO", u"stale", store));
    std::vector<BYTE> target = in;
    LONG size = 1236;
    ASSERT_TRUE(DrvConvertDevModeBody(const_cast<LPWSTR>(printer_.c_str()), reinterpret_cast<PDEVMODEW>(in.data()),
                                      reinterpret_cast<PDEVMODEW>(target.data()), &size, CDM_CONVERT));
    WCHAR value[64] = {};
    GetPrivateProfileStringW(u"PrinterInformation", u"TARVOINFO", u"<none>", value, 64, store);
    EXPECT_EQ(std::u16string(value), u"from the driver") << c.version;
  }
}

TEST_F(ConversionTest, ADevmodeOfAnOlderMajorVersionIsReplacedByTheDefaults) {
  const DWORD current = CurrentDevmodeVersion(nullptr);
  struct Case {
    DWORD version;
    int compared;
    short copies;  // in the output
  };
  for (const Case &c : {Case{current, 0, 5}, Case{200, 2, 1}}) {
    std::vector<BYTE> in = DriverDefault(printer_);
    DEVMODEW *dm = reinterpret_cast<DEVMODEW *>(in.data());
    dm->dmCopies = 5;
    WritePrivateVersion(in.data() + dm->dmSize, c.version);
    ASSERT_EQ(CompareDevmodeVersion(in.data()), c.compared);
    std::vector<BYTE> target = DriverDefault(printer_);  // the output's sizes as the spooler sets them
    LONG size = 1236;
    ASSERT_TRUE(DrvConvertDevModeBody(const_cast<LPWSTR>(printer_.c_str()), reinterpret_cast<PDEVMODEW>(in.data()),
                                      reinterpret_cast<PDEVMODEW>(target.data()), &size, CDM_CONVERT))
        << c.version;
    EXPECT_EQ(reinterpret_cast<const DEVMODEW *>(target.data())->dmCopies, c.copies) << c.version;
  }
}

TEST_F(ConversionTest, ADriverDefaultOfAClientNamedPrinterStampsOnlyTheSharedStore) {
  // A terminal server, where the stamps are written.
  std::filesystem::copy_file(BuildPath("lib/libts_helper.so"),
                             machine_.HostPath("drives/c/Windows/system32/spool/drivers/x64/3/QV0TS150.dll"),
                             std::filesystem::copy_options::overwrite_existing);
  setenv("KORV_TS_HELPER_ANSWER", "1", 1);
  struct Unset {
    ~Unset() { unsetenv("KORV_TS_HELPER_ANSWER"); }
  } unset;
  ASSERT_TRUE(KorvSetOsVersion(6, 1, 7601, VER_NT_SERVER, 0));
  ForgetPlatformServiceCaches();
  korvsetup::PrinterSpec client;
  ASSERT_TRUE(korvsetup::GetPrinter(printer_, &client));
  client.name = u"Laser\\Client 2";
  ASSERT_TRUE(korvsetup::AddPrinter(client));
  struct Case {
    std::u16string name;
    bool first;
  };
  for (const Case &c : {Case{printer_, true}, Case{client.name, false}}) {
    HANDLE printer = Open(c.name);
    ASSERT_NE(printer, nullptr);
    DriverDefault(c.name);
    WCHAR store[MAX_PATH] = {};
    WCHAR section[KORV_NAME_CHARS] = {};
    ASSERT_TRUE(BuildStorePathForPrinter(store, 0, 0, printer));
    ASSERT_TRUE(GetStampSection(printer, nullptr, section));
    auto key = [&](const char16_t *name) {
      WCHAR value[64] = {};
      GetPrivateProfileStringW(section, name, u"<none>", value, 64, store);
      return std::u16string(value);
    };
    EXPECT_NE(key(u"DrvInstTime"), u"<none>") << c.first;
    EXPECT_EQ(key(u"DrvFirstInstTime") != u"<none>", c.first);
  }
}

// A terminal server tied to a configuration server (the stand-in module in the system
// folder, its server's DEVMODE the file "devmode.bin" of the server folder).
class ServerDefaultTest : public ConversionTest {
 protected:
  void SetUp() override {
    ConversionTest::SetUp();
    base_ = DriverDefault(printer_);  // made before the link is on: no stamp written
    ASSERT_TRUE(KorvSetOsVersion(5, 1, 2600, VER_NT_WORKSTATION, VER_SUITE_TERMINAL));
    Reset();
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyW(HKEY_LOCAL_MACHINE, u"Software\\TARVO\\Vornex Printer Driver", &key), ERROR_SUCCESS);
    const DWORD on = 1;
    RegSetValueExW(key, u"QMBIDI_FLG", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&on), sizeof on);
    RegCloseKey(key);
    std::filesystem::copy_file(BuildPath("lib/libconfig_server.so"),
                               machine_.HostPath("drives/c/Windows/system32/QMBIDISS.dll"),
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::create_directories(machine_.HostPath("drives/c/KorvServer"));
    CreateDirectoryW(u"C:\\KorvStandIn", nullptr);
  }
  void TearDown() override {
    KorvSetOsVersion(6, 1, 7601, VER_NT_WORKSTATION, 0);
    ConversionTest::TearDown();
  }
  void ServerType(const char16_t *type) {
    ASSERT_TRUE(WritePrivateProfileStringW(u"Server", u"Type", type, u"C:\\KorvStandIn\\QMBIDISS.ini"));
  }
  void ServerDevmode(const std::vector<BYTE> &bytes) {
    std::ofstream(machine_.HostPath("drives/c/KorvServer/devmode.bin"), std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // The module's calls since the last look (the log is cleared).
  std::vector<std::string> Calls() { return machine_.TakeStandInLog("QMBIDISS"); }
  std::vector<BYTE> base_;
};

TEST_F(ServerDefaultTest, TheServersDevmodeBecomesTheDriverDefault) {
  const DWORD current = CurrentDevmodeVersion(nullptr);
  ASSERT_GT(current % 100, 0u) << "an older minor version of the same major exists";
  struct Case {
    const char16_t *type;
    DWORD version;      // of the server's DEVMODE
    WORD size;          // its dmSize
    WORD extra;         // its dmDriverExtra
    short copies;       // in the driver default
    bool fetched;       // the DEVMODE asked of the server
    bool first;         // the stamp of a first installation (level 2) written
  } cases[] = {
      {u"18", current, 220, 1016, 7, true, true},      // the same version: taken as it is
      {u"18", current - 1, 220, 1016, 7, true, true},  // an older one: converted and upgraded
      {u"18", 200, 220, 1016, 1, true, true},          // an older major: the initialised default stays
      {u"18", current, 1000, 1016, 1, true, true},     // sizes beyond the bytes fetched: not used
      {u"18", current - 1, 220, 829, 1, true, true},   // a private part of another size: not used
      {u"17", current, 220, 1016, 1, false, false},    // a client of the server: no DEVMODE, level 0
      {u"19", current, 220, 1016, 1, false, true},     // no connection: the default, level 2
  };
  for (const Case &c : cases) {
    std::vector<BYTE> server = base_;
    DEVMODEW *dm = reinterpret_cast<DEVMODEW *>(server.data());
    dm->dmCopies = 7;
    WritePrivateVersion(server.data() + c.size, c.version);  // where the sizes put it
    dm->dmSize = c.size;
    dm->dmDriverExtra = c.extra;
    ServerDevmode(server);
    ServerType(c.type);
    WCHAR store[MAX_PATH] = {};
    WCHAR section[KORV_NAME_CHARS] = {};
    ASSERT_TRUE(BuildStorePathForPrinter(store, 0, 0, handle_));
    ASSERT_TRUE(GetStampSection(handle_, nullptr, section));
    WritePrivateProfileStringW(section, u"DrvFirstInstTime", nullptr, store);
    Calls();

    std::vector<BYTE> out = DriverDefault(printer_);
    const DEVMODEW *result = reinterpret_cast<const DEVMODEW *>(out.data());
    std::string label = std::to_string(c.version);
    label += " sizes " + std::to_string(c.size) + "+" + std::to_string(c.extra);
    label += " type " + std::string(c.type, c.type + 2);
    EXPECT_EQ(result->dmSize, 220u) << label;
    EXPECT_EQ(result->dmCopies, c.copies) << label;
    EXPECT_EQ(ReadDevmodeVersion(out.data()), current) << label;
    const std::vector<std::string> calls = Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "QMDevmode(18, 1236)"), c.fetched ? 1 : 0) << label;
    WCHAR first[32] = {};
    GetPrivateProfileStringW(section, u"DrvFirstInstTime", u"", first, 32, store);
    EXPECT_EQ(first[0] != 0, c.first) << label;
  }
  // Without the module the default is the initialised one.
  std::filesystem::remove(machine_.HostPath("drives/c/Windows/system32/QMBIDISS.dll"));
  ServerType(u"18");
  EXPECT_EQ(reinterpret_cast<const DEVMODEW *>(DriverDefault(printer_).data())->dmCopies, 1);
}

TEST_F(PrinterEventTest, ARemovedConnectionClearsItsBatchMarkAndVersionInTheUserStore) {
  DriverDefault(printer_);
  DriverContext *ctx = CreateContext(handle_, handle_, nullptr, CTX_MODE_UI);
  ASSERT_NE(ctx, nullptr);
  const std::u16string store = GetUserStorePath(ctx);
  const std::u16string section = GetPrinterName(ctx);
  ReleaseContext(ctx);
  ASSERT_FALSE(store.empty());
  ASSERT_TRUE(WritePrivateProfileStringW(section.c_str(), u"BatchInstallDone", u"1", store.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringW(section.c_str(), u"DrvInstVersion", u"3.10", store.c_str()));
  auto key = [&](const char16_t *name) {
    WCHAR value[64] = {};
    GetPrivateProfileStringW(section.c_str(), name, u"<none>", value, 64, store.c_str());
    return std::u16string(value);
  };
  EXPECT_TRUE(DrvPrinterEventBody(const_cast<LPWSTR>(printer_.c_str()), PRINTER_EVENT_DELETE_CONNECTION, 0, 0));
  EXPECT_EQ(key(u"BatchInstallDone"), u"0");
  EXPECT_EQ(key(u"DrvInstVersion"), u"");
}

TEST_F(PrinterEventTest, AnAddedConnectionTakesTheSharedStoresEntriesIntoTheUsersStore) {
  DriverDefault(printer_);
  WCHAR shared[MAX_PATH] = {};
  WCHAR user[MAX_PATH] = {};
  WCHAR section[KORV_NAME_CHARS] = {};
  ASSERT_TRUE(BuildStorePathForPrinter(shared, 0, 0, handle_));
  ASSERT_TRUE(BuildStorePathForPrinter(user, 0, 1, handle_));
  ASSERT_NE(std::u16string(shared), std::u16string(user));
  ASSERT_TRUE(GetStampSection(handle_, nullptr, section));
  ASSERT_TRUE(WritePrivateProfileStringW(section, u"DefaultQst", u"C:\\bundles\\office.qsb", shared));
  EXPECT_TRUE(DrvPrinterEventBody(const_cast<LPWSTR>(printer_.c_str()), PRINTER_EVENT_ADD_CONNECTION, 0, 0));
  WCHAR value[MAX_PATH] = {};
  GetPrivateProfileStringW(section, u"DefaultQst", u"<none>", value, MAX_PATH, user);
  EXPECT_EQ(std::u16string(value), u"C:\\bundles\\office.qsb");
}

TEST_F(PrinterEventTest, InitialisationWithTheBatchMarkInPrinterDataLeavesThePrinterAsItIs) {
  struct Case {
    const char *mark;
    bool present;
    DWORD value;
    bool initialised;
  };
  const Case cases[] = {{"absent", false, 0, true}, {"0", true, 0, true}, {"1", true, 1, false}};
  for (const Case &c : cases) {
    DeletePrinterDataW(handle_, const_cast<LPWSTR>(u"BatchInstallDone"));
    DWORD value = c.value;
    if (c.present) {
      ASSERT_EQ(SetPrinterDataW(handle_, u"BatchInstallDone", REG_DWORD, reinterpret_cast<LPBYTE>(&value), sizeof value),
                static_cast<DWORD>(ERROR_SUCCESS));
    }
    DeletePrinterDataW(handle_, const_cast<LPWSTR>(u"KORVPrinterName"));
    EXPECT_TRUE(DrvPrinterEventBody(const_cast<LPWSTR>(printer_.c_str()), PRINTER_EVENT_INITIALIZE, 0, 0)) << c.mark;
    DWORD type = 0, needed = 0;
    BYTE data[600];
    const bool written = GetPrinterDataW(handle_, u"KORVPrinterName", &type, data, sizeof data, &needed) == ERROR_SUCCESS;
    EXPECT_EQ(written, c.initialised) << "batch mark " << c.mark;
  }
}

}  // namespace
}  // namespace korvtest
