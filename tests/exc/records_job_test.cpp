// The status records that reach beyond the settings block, through KORVDrvSetStatus and
// KORVDrvGetStatus on the sample printer with the job-code plug-in's stand-in installed:
// loading a settings file and previewing its preset, with the items the plug-in is handed.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "api_handles.h"
#include "api_state.h"
#include "core_build_guard.h"
#include "korvexc.h"
#include "model/description_cache.h"
#include "printer_fixture.h"
#include "record_access.h"
#include "services/printer_names.h"
#include "settings/generated/setting_ids.h"
#include "settings_block.h"
#include "settings_item.h"
#include "status_engine.h"

using namespace korv_setting_ids;

namespace {

constexpr size_t kFileRecord = 824;

std::u16string Wide(const std::string &s) { return std::u16string(s.begin(), s.end()); }

class RecordsJobTest : public korvtest::SamplePrinterTest {
 protected:
  void SetUp() override {
    korvtest::SamplePrinterTest::SetUp();
    ResetStatusEngineHooks();
    ApiSetDriverLevel(API_LEVEL_MAX);
    const std::string plugin = machine_.HostPath("drives/c/Windows/system32/spool/drivers/x64/3/QVZJC64.DLL");
    std::filesystem::remove(plugin);
    std::filesystem::copy_file(KORV_BINARY_DIR "/lib/libjobcode_plugin.so", plugin);
    CreateDirectoryW(u"C:\\KorvStandIn", nullptr);
    CreateDirectoryW(u"C:\\_korv", nullptr);
    FreeDescriptionCache();
    guard_ = std::make_unique<CoreBuildGuard>(CORE_BUILD_SETTINGS_API, [this] { KORVDrvDisable(handle_); });
    handle_ = KORVDrvEnable("KORV Sample Laser");
    ASSERT_NE(handle_, 0);
    ApiSetLevel(API_LEVEL_MAX);
    ApiHandleLock lock(handle_);
    ctx_ = lock.context();
    ASSERT_NE(ctx_, nullptr);
  }
  void TearDown() override {
    guard_.reset();
    FreeDescriptionCache();
    ApiSetLevel(API_LEVEL_LOAD_CURRENT);
    korvtest::SamplePrinterTest::TearDown();
  }
  std::u16string Key(DWORD id) {
    const SettingItem *item = FindItemById(ctx_, id);
    return item != nullptr && item->extension != nullptr && item->extension->keyName != nullptr ? item->extension->keyName
                                                                                                : u"";
  }
  // A settings file: the stamp of `version` in the model's section with three copies, and
  // the preset's name and comment in the printer's.
  void WriteFile(const std::u16string &path, DWORD version, const char16_t *comment = u"") {
    DeleteFileW(path.c_str());
    const std::u16string model = GetModelName(ctx_);
    const std::u16string language = Wide(std::to_string(GetSettingRaw(ctx_, kQdmLanguageID, nullptr)));
    WritePrivateProfileStringW(model.c_str(), u"QstVersion", Wide(std::to_string(version)).c_str(), path.c_str());
    WritePrivateProfileStringW(model.c_str(), u"QstMachine", u"93", path.c_str());
    WritePrivateProfileStringW(model.c_str(), u"QstLanguage", language.c_str(), path.c_str());
    WritePrivateProfileStringW(model.c_str(), Key(kDmCopies).c_str(), u"3", path.c_str());
    WritePrivateProfileStringW(printer_.c_str(), u"wdmPresetName", u"Letters", path.c_str());
    WritePrivateProfileStringW(printer_.c_str(), u"wdmPresetComment", comment, path.c_str());
  }
  static std::vector<uint8_t> FileRecord(const std::string &path) {
    std::vector<uint8_t> record(kFileRecord, 0);
    PutRecordU32(record.data(), 0, 1);
    PutRecordText(record.data(), 4, 260, path.c_str());
    return record;
  }
  // The plug-in's calls since the last look, only those that move items.
  std::vector<std::string> ItemCalls() {
    std::vector<std::string> calls;
    for (const std::string &line : machine_.TakeStandInLog("QVZJC64")) {
      if (line.rfind("getItem", 0) == 0 || line.rfind("setItem(", 0) == 0) calls.push_back(line.substr(0, line.find(',')));
    }
    return calls;
  }

  std::unique_ptr<CoreBuildGuard> guard_;
  KORVDRV_HANDLE handle_ = 0;
  DriverContext *ctx_ = nullptr;
};

}  // namespace

// A file is taken only from a readable absolute path, outside the job types that keep their
// own data, and only when it loads: a refused file changes nothing and hands the plug-in nothing.
TEST_F(RecordsJobTest, ASettingsFileLoadsOnlyWhenItsPathAndStampHold) {
  WriteFile(u"C:\\_korv\\good.qst", 322);
  WriteFile(u"C:\\_korv\\old.qst", 299);
  struct Case {
    const char *path;
    ULONGLONG method;
    int32_t result;
    int32_t code;
  };
  const Case cases[] = {
      {"good.qst", 0, -1, 10},                // relative
      {"C:\\_korv\\none.qst", 0, -1, 10},     // missing
      {"C:\\_korv\\good.qst", 3, -1, 7},      // a stored job keeps its settings
      {"C:\\_korv\\old.qst", 0, -1, 1001},    // a stamp of another version does not load
      {"C:\\_korv\\good.qst", 0, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.path);
    SetSettingRaw(ctx_, kQdmPrnMethod, c.method);
    SetSettingRaw(ctx_, kDmCopies, 1);
    ItemCalls();
    std::vector<uint8_t> record = FileRecord(c.path);
    std::array<uint8_t, 64> bitmap{};
    EXPECT_EQ(KORVDrvSetStatus(handle_, 1, record.data(), bitmap.data(), 0), c.result);
    const std::vector<std::string> calls = ItemCalls();
    if (c.result != 0) {
      EXPECT_EQ(KORVDrvGetLastError(handle_), c.code);
      EXPECT_EQ(GetSettingRaw(ctx_, kDmCopies, nullptr), 1u);
      EXPECT_EQ(bitmap, (std::array<uint8_t, 64>{}));
      EXPECT_TRUE(calls.empty()) << calls.front();
    } else {
      EXPECT_EQ(GetSettingRaw(ctx_, kDmCopies, nullptr), 3u);
      // The user code is read, then the owner name, the two passwords, the user id, the
      // document name and the authentication user go out, in this order.
      std::string joined;
      for (const std::string &call : calls) joined += call + " ";
      EXPECT_EQ(joined, "getItemAttributes(1) setItem(2 setItem(3 setItem(4 setItem(5 setItem(8 setItem(9 ");
    }
  }
}

// GET previews the preset of a file without taking its settings; "\n" in its comment is a
// line break.
TEST_F(RecordsJobTest, ASettingsFilePreviewShowsItsPresetAndKeepsTheSettings) {
  WriteFile(u"C:\\_korv\\good.qst", 322, u"x\\ny");
  WriteFile(u"C:\\_korv\\old.qst", 299);
  EXPECT_EQ(KORVDrvGetStatus(handle_, 1, nullptr, 1), static_cast<int32_t>(kFileRecord));
  SetSettingRaw(ctx_, kDmCopies, 1);
  std::vector<uint8_t> record = FileRecord("C:\\_korv\\good.qst");
  ASSERT_EQ(KORVDrvGetStatus(handle_, 1, record.data(), 1), static_cast<int32_t>(kFileRecord));
  EXPECT_STREQ(reinterpret_cast<const char *>(record.data() + 264), "Letters");
  EXPECT_STREQ(reinterpret_cast<const char *>(record.data() + 301), "x\r\ny");
  EXPECT_EQ(GetSettingRaw(ctx_, kDmCopies, nullptr), 1u);
  struct Case {
    const char *path;
    int32_t code;
  };
  const Case refused[] = {{"good.qst", 10}, {"C:\\_korv\\old.qst", 1001}};
  for (const Case &c : refused) {
    SCOPED_TRACE(c.path);
    std::vector<uint8_t> wrong = FileRecord(c.path);
    EXPECT_EQ(KORVDrvGetStatus(handle_, 1, wrong.data(), 1), -1);
    EXPECT_EQ(KORVDrvGetLastError(handle_), c.code);
    EXPECT_EQ(GetSettingRaw(ctx_, kDmCopies, nullptr), 1u);
  }
}
