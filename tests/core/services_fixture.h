// Shared fixture of the platform-service, name, file, folder, location and
// resource tests: a machine with the driver installed, printers added by name,
// and driver contexts made by hand (zeroed context and work area).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "driver_context.h"
#include "driver_description.h"
#include "platform/windows.h"
#include "platform_test/kernel_controls.h"
#include "platform_test/machine_setup.h"
#include "services/admin_test.h"
#include "services/driver_mutex.h"
#include "services/os_tests.h"
#include "services/spooler_info.h"
#include "services/terminal_server.h"
#include "temp_machine.h"

namespace korvtest {

// Gives each test a temporary machine with one driver installed, printers made through korvsetup
// and driver contexts built by hand. SetUp installs the driver before a printer can name it.
// Handles from Open gather in opened_, and TearDown closes them. The cached platform-service
// answers are dropped at both ends, so what one test's machine answered does not reach the next
// test.
inline const char16_t kDriverName[] = u"KORV Model 93";
// Ends in a backslash, so tests append a bare file name to get a full path.
inline const char16_t kDriverFolder[] = u"C:\\Windows\\system32\\spool\\drivers\\x64\\3\\";

// A context and work area made by hand for one printer handle.
struct HandContext {
  DriverContext ctx{};
  std::unique_ptr<WorkArea> work = std::make_unique<WorkArea>();
  DriverDescription description{};

  explicit HandContext(HANDLE printer) {
    *work = WorkArea{};
    // A copy, so a test can change fields here without changing the template. ctx keeps a raw
    // pointer to this member, so the object must stay where it was built.
    description = *GetTemplateDriverDescription();
    ctx.printer = printer;
    ctx.owner = printer;
    ctx.description = &description;
    ctx.work = work.get();
    // Both switches start on. With mutexEnabled at 0 the lock and unlock calls skip the mutex, and
    // with adminCheck at 0 every caller counts as an administrator.
    work->mutexEnabled = 1;
    work->adminCheck = 1;
  }
  DriverContext *get() { return &ctx; }
};

class ServicesTest : public MachineTest {
 protected:
  void SetUp() override {
    ForgetPlatformServiceCaches();
    // CopyBuiltModule creates no folders, so a helper library can only be copied here because this
    // folder already exists.
    std::filesystem::create_directories(machine_.HostPath("drives/c/Windows/system32/spool/drivers/x64/3"));
    std::filesystem::create_directories(machine_.HostPath("drives/c/Windows/Temp"));
    korvsetup::DriverSpec driver;
    driver.name = kDriverName;
    driver.driverFile = u"QV7LW100.DLL";
    driver.configFile = u"QV7LW1UI.DLL";
    driver.dataFile = u"QV7LW100.DAT";
    driver.helpFile = u"QV7LWus.HLP";
    ASSERT_TRUE(korvsetup::AddDriver(driver));
  }
  void TearDown() override {
    for (HANDLE h : opened_) ClosePrinter(h);
    ForgetPlatformServiceCaches();
  }

  // Adds a local printer (or, with a server name, a connection record) and opens it.
  HANDLE AddPrinter(const std::u16string &name, const std::u16string &server = u"", DWORD attributes = 0) {
    korvsetup::PrinterSpec entry;
    entry.name = name;
    entry.serverName = server;
    entry.driverName = kDriverName;
    entry.portName = u"LPT1:";
    entry.attributes = attributes;
    EXPECT_TRUE(korvsetup::AddPrinter(entry));
    return Open(name);
  }
  HANDLE AddConnection(const std::u16string &name) {
    std::string error;
    EXPECT_TRUE(korvsetup::InstallConnection(name, kDriverName, &error)) << error;
    return Open(name);
  }
  HANDLE Open(const std::u16string &name) {
    HANDLE h = nullptr;
    EXPECT_TRUE(OpenPrinterW(name.c_str(), &h, nullptr));
    // A failed open is reported but does not stop the test; null is kept out of the list so
    // TearDown closes only real handles.
    if (h != nullptr) opened_.push_back(h);
    return h;
  }
  void SetText(const std::u16string &printer, const std::u16string &name, const std::u16string &text) {
    ASSERT_TRUE(korvsetup::SetPrinterText(printer, name, text));
  }
  void SetKeyedText(const std::u16string &printer, const std::u16string &key, const std::u16string &name,
                    const std::u16string &text) {
    korvsetup::PrinterValue value;
    value.key = key;
    value.name = name;
    value.type = REG_SZ;
    const uint8_t *bytes = reinterpret_cast<const uint8_t *>(text.c_str());
    // The size is in bytes and includes the terminating zero: "abc" is stored as (3 + 1) * 2 = 8
    // bytes.
    value.data.assign(bytes, bytes + (text.size() + 1) * sizeof(char16_t));
    ASSERT_TRUE(korvsetup::SetPrinterValue(printer, value));
  }
  // Host path of a Windows path "C:\..." of this machine.
  std::string Host(const std::string &windowsPath) {
    // Drops the three characters "C:\" without looking at the drive letter, so "C:\Windows\Temp"
    // becomes "Windows/Temp" under drives/c. A relative path would lose its first three
    // characters.
    std::string rest = windowsPath.substr(3);
    for (char &c : rest) {
      if (c == '\\') c = '/';
    }
    return machine_.HostPath("drives/c/" + rest);
  }
  void WriteHostFile(const std::string &windowsPath, const std::string &bytes) {
    std::filesystem::create_directories(std::filesystem::path(Host(windowsPath)).parent_path());
    // The stream is a temporary, so the file is flushed and closed before the helper returns.
    std::ofstream(Host(windowsPath), std::ios::binary) << bytes;
  }
  void CopyBuiltModule(const std::string &library, const std::string &windowsPath) {
    std::filesystem::copy_file(BuildPath("lib/" + library), Host(windowsPath),
                               std::filesystem::copy_options::overwrite_existing);
  }

  std::vector<HANDLE> opened_;
};

}  // namespace korvtest
