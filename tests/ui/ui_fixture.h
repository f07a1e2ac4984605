// The user-interface tests' fixture: a machine with the sample printer opened, the library's
// attach run once for the program, the window system's recorders cleared, and helpers that
// call the sheet callbacks as the property-sheet host does.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "context/context_cache.h"
#include "entry_frame.h"
#include "platform/driver_ui.h"
#include "platform/windows.h"
#include "platform_test/kernel_controls.h"
#include "platform_test/spooler_controls.h"
#include "platform_test/window_driver.h"
#include "printer_fixture.h"
#include "property_sheets.h"
#include "services/os_tests.h"
#include "services/terminal_server.h"
#include "sheet_links.h"

namespace korvtest {

// The host handle the recording host callback is handed.
inline HANDLE const kSheetHandle = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0x5eed));

class UiTest : public SamplePrinterTest {
 protected:
  void SetUp() override {
    SamplePrinterTest::SetUp();
    Reset();
    handle_ = Open(printer_);
    ASSERT_NE(handle_, nullptr);
  }
  void TearDown() override {
    SetSheetLinksOverride(nullptr);
    PurgeContextCache(TRUE);
    KorvWinReset();
    KorvSetProcessImagePath(nullptr);
    ForgetOsVersionCache();
    ForgetPlatformServiceCaches();
    SamplePrinterTest::TearDown();
  }
  // Caches that follow the machine's facts forgotten, recorders cleared.
  void Reset() {
    ForgetOsVersionCache();
    ForgetPlatformServiceCaches();
    KorvWinReset();
    KorvClearSheetHostCalls();
    KorvClearSetPrinterCalls();
  }
  void SetOs(DWORD major, DWORD minor, WORD servicePack) {
    ASSERT_TRUE(KorvSetOsVersion(major, minor, major == 5 && minor == 0 ? 2195 : 7601, VER_NT_WORKSTATION, 0));
    ASSERT_TRUE(KorvSetServicePack(servicePack, 0));
    ForgetOsVersionCache();
    ForgetPlatformServiceCaches();
  }
  // Host path of a Windows path of the machine ("C:\a\b" -> root/drives/c/a/b).
  std::string Host(const std::string &windowsPath) {
    std::string rest = windowsPath.substr(3);
    for (char &c : rest)
      if (c == '\\') c = '/';
    return machine_.HostPath(std::string("drives/") + static_cast<char>(std::tolower(windowsPath[0])) + "/" + rest);
  }
  void WriteHostFile(const std::string &windowsPath, const std::string &bytes) {
    std::filesystem::path p = Host(windowsPath);
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
  }
  std::string ReadHostFile(const std::string &windowsPath) {
    std::ifstream in(Host(windowsPath), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // A sheet run as the host makes it: the info record and the header it points to.
  struct Sheet {
    PROPSHEETUI_INFO info{};
    DEVICEPROPERTYHEADER device{};
    DOCUMENTPROPERTYHEADER document{};
  };
  void StartDeviceSheet(Sheet *sheet, HANDLE printer, WORD flags = 0) {
    sheet->device = DEVICEPROPERTYHEADER{sizeof(DEVICEPROPERTYHEADER), flags, printer,
                                         const_cast<LPWSTR>(printer_.c_str())};
    StartInfo(sheet, reinterpret_cast<LPARAM>(&sheet->device));
  }
  void StartDocumentSheet(Sheet *sheet, HANDLE printer, DWORD mode, PDEVMODEW out, PDEVMODEW in = nullptr) {
    sheet->document = DOCUMENTPROPERTYHEADER{sizeof(DOCUMENTPROPERTYHEADER), 0, printer,
                                             const_cast<LPWSTR>(printer_.c_str()), in, out, 0, mode};
    StartInfo(sheet, reinterpret_cast<LPARAM>(&sheet->document));
  }
  LONG Call(PFNPROPSHEETUI callback, Sheet *sheet, WORD reason, LPARAM lParam = 0) {
    sheet->info.Reason = reason;
    return callback(&sheet->info, lParam);
  }
  static DriverContext *ContextOf(const Sheet &sheet) { return reinterpret_cast<DriverContext *>(sheet.info.UserData); }

  HANDLE handle_ = nullptr;

 private:
  static void StartInfo(Sheet *sheet, LPARAM header) {
    sheet->info = PROPSHEETUI_INFO{};
    sheet->info.cbSize = sizeof(PROPSHEETUI_INFO);
    sheet->info.Version = PROPSHEETUI_INFO_VERSION;
    sheet->info.hComPropSheet = kSheetHandle;
    sheet->info.pfnComPropSheet = KorvRecordingSheetHost;
    sheet->info.lParamInit = header;
  }
};

}  // namespace korvtest
