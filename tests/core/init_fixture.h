// The sample printer with a fixed local time, the switch to a terminal server, and the
// keys of the shared and the per-user store by name.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "condition_printer_fixture.h"
#include "persistence/user_store.h"
#include "platform_test/kernel_controls.h"
#include "services/terminal_server.h"

namespace korvtest {

inline const char16_t kSharedStore[] = u"C:\\_korv\\QV7LW170.ini";
inline const char16_t kUserStore[] = u"C:\\Users\\korv\\_korv\\QV7LW170.ini";

class InitTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    SetClock(2024, 1, 2, 3, 4, 5);
  }
  void TearDown() override {
    KorvSetLocalTime(nullptr);
    unsetenv("KORV_TS_HELPER_ANSWER");
    StoreTest::TearDown();
    ForgetPlatformServiceCaches();
  }
  // A server system whose terminal-server helper library answers 1.
  void MakeTerminalServer() {
    std::filesystem::copy_file(BuildPath("lib/libts_helper.so"),
                               machine_.HostPath("drives/c/Windows/system32/spool/drivers/x64/3/QV0TS150.dll"),
                               std::filesystem::copy_options::overwrite_existing);
    setenv("KORV_TS_HELPER_ANSWER", "1", 1);
    ASSERT_TRUE(KorvSetOsVersion(6, 1, 7601, VER_NT_SERVER, 0));
    ForgetPlatformServiceCaches();
    ASSERT_TRUE(IsTerminalServerCached(admin_));
  }
  static void SetClock(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second) {
    SYSTEMTIME t{};
    t.wYear = year;
    t.wMonth = month;
    t.wDay = day;
    t.wHour = hour;
    t.wMinute = minute;
    t.wSecond = second;
    KorvSetLocalTime(&t);
  }
  // A key of `section` (the printer's by default) of an INI file; "<none>" when missing.
  std::u16string Key(const std::u16string &file, const std::u16string &key, const std::u16string &section = u"") {
    WCHAR buffer[512] = {};
    const std::u16string &name = section.empty() ? printer_ : section;
    GetPrivateProfileStringW(name.c_str(), key.c_str(), u"<none>", buffer, 512, file.c_str());
    return buffer;
  }
  void Put(const std::u16string &file, const std::u16string &key, const char16_t *value,
           const std::u16string &section = u"") {
    const std::u16string &name = section.empty() ? printer_ : section;
    std::filesystem::create_directories(std::filesystem::path(HostOf(file)).parent_path());
    ASSERT_TRUE(WritePrivateProfileStringW(name.c_str(), key.c_str(), value, file.c_str()));
  }
  // Host path of a Windows path "C:\..." of this machine.
  std::string HostOf(const std::u16string &windowsPath) {
    std::string rest;
    for (size_t i = 3; i < windowsPath.size(); ++i) rest.push_back(windowsPath[i] == u'\\' ? '/' : char(windowsPath[i]));
    return machine_.HostPath("drives/c/" + rest);
  }
  bool Exists(const std::u16string &windowsPath) { return std::filesystem::exists(HostOf(windowsPath)); }
  void Touch(const std::u16string &windowsPath) {
    std::filesystem::create_directories(std::filesystem::path(HostOf(windowsPath)).parent_path());
    std::ofstream(HostOf(windowsPath)) << "[x]\r\ny=1\r\n";
  }
  void SetAdminChange(bool on) {
    if (on) {
      Store(u"AdminChange", Le(1, 4), REG_DWORD);
    } else {
      DeletePrinterDataW(admin_, const_cast<LPWSTR>(u"AdminChange"));
    }
  }
};

}  // namespace korvtest
