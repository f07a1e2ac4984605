// The sample printer with the stand-in maker modules the tests build: installed at the
// paths the driver loads them from, their scripts written and their call logs read back.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "context/context_create.h"
#include "platform_test/kernel_controls.h"
#include "services/terminal_server.h"
#include "persistence_store_fixture.h"
#include "platform/windows.h"

namespace korvtest {

inline const char kDriverFolderHost[] = "drives/c/Windows/system32/spool/drivers/x64/3/";
inline const char16_t kJobCodePluginPath[] = u"C:\\Windows\\system32\\spool\\drivers\\x64\\3\\QVZJC64.DLL";
inline const char16_t kNotificationPath[] = u"C:\\Windows\\system32\\QMPNInf.dll";

inline const char kConfigServerHost[] = "drives/c/Windows/system32/QMBIDISS.dll";

// Copies a built stand-in (lib<target>.so) to a host path, replacing what is there.
inline void InstallStandIn(const std::string &target, const std::string &to) {
  std::filesystem::remove(to);
  std::filesystem::copy_file(BuildPath("lib/lib" + target + ".so"), to);
}

// The machine made a terminal server with the extended configuration link switched on
// ("QMBIDI_FLG" = 1) and, when `moduleHostPath` is given, the stand-in module installed there.
inline void SwitchOnConfigServer(const std::string &moduleHostPath, DWORD flag = 1) {
  ASSERT_TRUE(KorvSetOsVersion(5, 1, 2600, VER_NT_WORKSTATION, VER_SUITE_TERMINAL));  // the terminal suite
  ForgetPlatformServiceCaches();
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyW(HKEY_LOCAL_MACHINE, u"Software\\TARVO\\Vornex Printer Driver", &key), ERROR_SUCCESS);
  RegSetValueExW(key, u"QMBIDI_FLG", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&flag), sizeof flag);
  RegCloseKey(key);
  if (!moduleHostPath.empty()) InstallStandIn("config_server", moduleHostPath);
}

// One script key of a stand-in ("QVZJC64", "QMBIDISS"); a null value deletes it.
inline void StandInScript(const std::u16string &module, const std::u16string &section, const std::u16string &key,
                          const char16_t *value) {
  CreateDirectoryW(u"C:\\KorvStandIn", nullptr);
  const std::u16string path = u"C:\\KorvStandIn\\" + module + u".ini";
  ASSERT_TRUE(WritePrivateProfileStringW(section.c_str(), key.c_str(), value, path.c_str()));
}

class StandInTest : public StoreTest {
 protected:
  void TearDown() override {
    StoreTest::TearDown();
  }
  // Copies a built stand-in (lib<target>.so) to a host path of the machine; the old file
  // is removed first, so a library still mapped keeps its own pages.
  void Install(const std::string &target, const std::string &hostRelative) {
    const std::string to = machine_.HostPath(hostRelative);
    std::filesystem::remove(to);
    std::filesystem::copy_file(BuildPath("lib/lib" + target + ".so"), to);
  }
  void InstallJobCode(const std::string &target = "jobcode_plugin") {
    Install(target, std::string(kDriverFolderHost) + "QVZJC64.DLL");
  }
  void InstallNotification(const std::string &target = "notification_module") {
    Install(target, "drives/c/Windows/system32/QMPNInf.dll");
  }
  // One script key of a stand-in ("QVZJC64", "QMPNInf"); a null value deletes it.
  static void Script(const std::u16string &module, const std::u16string &section, const std::u16string &key,
                     const char16_t *value) {
    CreateDirectoryW(u"C:\\KorvStandIn", nullptr);
    const std::u16string path = u"C:\\KorvStandIn\\" + module + u".ini";
    ASSERT_TRUE(WritePrivateProfileStringW(section.c_str(), key.c_str(), value, path.c_str()));
  }
  void JobCode(const std::u16string &key, const char16_t *value) { Script(u"QVZJC64", printer_, key, value); }
  // The call log's lines since the last call, which clears it.
  std::vector<std::string> TakeLog(const std::string &module = "QVZJC64") { return machine_.TakeStandInLog(module); }
  // A full context of the printer (kind 2), destroyed at the end of the test; the log
  // is cleared after its creation.
  DriverContext *Full() {
    DriverContext *ctx = CreateContextEx(admin_, admin_, nullptr, 2, CTX_MODE_UI, 0, nullptr, nullptr);
    EXPECT_NE(ctx, nullptr);
    if (ctx != nullptr) contexts_.push_back(ctx);
    TakeLog();
    return ctx;
  }
  static std::u16string Text(DriverContext *ctx, DWORD id) {
    WCHAR text[1100] = {};
    GetItemString(ctx, FindItemById(ctx, id), text);
    return text;
  }
  static void SetText(DriverContext *ctx, DWORD id, const char16_t *text) {
    SetItemString(ctx, FindItemById(ctx, id), text);
  }
  // UTF-16 bytes of a text as hex, padded with zero bytes to `bytes`.
  static std::string WideHex(const std::u16string &text, size_t bytes) {
    std::string out;
    char pair[3];
    for (size_t i = 0; i < bytes; ++i) {
      size_t c = i / 2;
      unsigned v = c < text.size() ? (i % 2 == 0 ? text[c] & 0xFF : text[c] >> 8) : 0;
      std::snprintf(pair, sizeof pair, "%02X", v);
      out += pair;
    }
    return out;
  }
};

}  // namespace korvtest
