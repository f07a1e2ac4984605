// The status records that reach beyond the settings block, through KORVDrvSetStatus and
// KORVDrvGetStatus on the sample printer with the job-code plug-in's stand-in installed:
// loading a settings file and previewing its preset, with the items the plug-in is handed;
// the job type with its codes; the API's watermark, the document's choice of watermark and
// the user id alone.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "api_handles.h"
#include "api_state.h"
#include "cap_behaviours.h"
#include "platform/windows.h"
#include "core_build_guard.h"
#include "korvexc.h"
#include "model/description_cache.h"
#include "persistence/device_store.h"
#include "persistence/stamp_store.h"
#include "printer_fixture.h"
#include "records_fixture.h"
#include "record_access.h"
#include "services/printer_names.h"
#include "services/store_paths.h"
#include "settings/generated/setting_ids.h"
#include "settings/snapshots.h"
#include "settings_block.h"
#include "settings_item.h"
#include "status_engine.h"

using namespace korv_setting_ids;

namespace {

constexpr size_t kFileRecord = 824;

std::u16string Wide(const std::string &s) { return std::u16string(s.begin(), s.end()); }

class RecordsJobTest : public korvtest::RecordsTest {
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
    OpenHandle();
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

  // A handle on the sample printer whose model also offers the job types (with `digits` for
  // the job password's field).
  void EnableJobTypes(int digits) {
    std::string extra = "\n*OpenUI *QPD_IDC_PRESET_CHOICE_PRINTTYPE: PickOne\n"
                        "*DefaultQPD_IDC_PRESET_CHOICE_PRINTTYPE: IDS_PRINTTYPE_NORMAL\n";
    for (const char *option : {"NORMAL", "SECURITY", "PROOF", "STORED", "MARGE", "OVERLAY", "HOLD", "SAVE",
                               "PRINT_AND_SAVE"}) {
      extra += std::string("*QPD_IDC_PRESET_CHOICE_PRINTTYPE IDS_PRINTTYPE_") + option + ": \"" + option + "\"\n";
    }
    extra += "*CloseUI\n*OpenUI *QPD_IDC_PRINTTYPE_EDIT_PASSWORD: String\n*StringValue: " + std::to_string(digits) +
             " MultiByte\n*CloseUI\n";
    ExtendModel(extra);
  }
  // A handle on the sample printer whose model has the features in `extra` as well.
  void ExtendModel(const std::string &extra) {
    EnableModel(SampleModel() + extra);
  }

  // The store's watermark 256 removed.
  void RemoveApiStamp() {
    WCHAR section[STAMP_KEY_CHARS] = {};
    FormatStampKey(section, STAMP_KEY_CHARS, STAMP_UNCOUNTED, ctx_);
    WritePrivateProfileStringW(section, nullptr, nullptr, GetUserStorePath(ctx_));
  }
  // The job type as a set finds it: the set reloads it from the store.
  void StoreJobType(ULONGLONG method) {
    SetSettingRaw(ctx_, kQdmPrnMethod, method);
    WriteItemToPrinterOrStore(ctx_->printer, ctx_, FindItemById(ctx_, kQdmPrnMethod), GetUserStorePath(ctx_));
  }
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

// A preview that finds no room for its snapshot answers -1 and gives the refused push back,
// so the snapshot below it still restores when its owner pops it.
TEST_F(RecordsJobTest, ASettingsFilePreviewWithoutRoomForItsSnapshotKeepsTheStackBalanced) {
  WriteFile(u"C:\\_korv\\good.qst", 322, u"x");
  SetSettingRaw(ctx_, kDmCopies, 1);
  int pushed = 0;
  while (pushed < 64 && PushSettingsSnapshot(ctx_)) ++pushed;
  PopSettingsSnapshot(ctx_, FALSE);  // gives back the push that found the stack full
  ASSERT_GT(pushed, 0);
  SetSettingRaw(ctx_, kDmCopies, 7);
  std::vector<uint8_t> record = FileRecord("C:\\_korv\\good.qst");
  EXPECT_EQ(KORVDrvGetStatus(handle_, 1, record.data(), 1), -1);
  PopSettingsSnapshot(ctx_, TRUE);
  EXPECT_EQ(GetSettingRaw(ctx_, kDmCopies, nullptr), 1u);
  for (int i = 1; i < pushed; ++i) PopSettingsSnapshot(ctx_, FALSE);
}

namespace {

// A job record of `version` with the type, the flags and texts at their offsets.
struct JobText {
  size_t offset, bytes;
  const char *text;
};
std::vector<uint8_t> JobRecord(uint32_t version, uint32_t type, uint32_t flags, const std::vector<JobText> &texts) {
  const size_t sizes[] = {392, 408, 484};
  std::vector<uint8_t> record(sizes[version - 1], 0);
  PutRecordU32(record.data(), 0, version);
  PutRecordU32(record.data(), 4, type);
  PutRecordU32(record.data(), 8, flags);
  for (const JobText &t : texts) {
    if (t.offset + t.bytes <= record.size()) PutRecordText(record.data(), t.offset, t.bytes, t.text);
  }
  return record;
}

std::string SettingText(DriverContext *ctx, DWORD id) {
  SettingItem *item = nullptr;
  const ULONGLONG at = GetSettingRaw(ctx, id, &item);
  if (at == 0 || item == nullptr) return std::string();
  const char *text = reinterpret_cast<const char *>(static_cast<UINT_PTR>(at));
  return std::string(text, strnlen(text, ITEM_SIZE(item)));
}
void PutText(DriverContext *ctx, DWORD id, const char *text) {
  SettingItem *item = FindItemById(ctx, id);
  ASSERT_NE(item, nullptr);
  std::vector<char> buffer(ITEM_SIZE(item), 0);
  std::strncpy(buffer.data(), text, buffer.size() - 1);
  WriteItemValue(ctx, item, static_cast<ULONGLONG>(reinterpret_cast<UINT_PTR>(buffer.data())));
}

}  // namespace

// The job type is taken only with the texts its kind needs, each checked as the plug-in and
// the printer take them; a refused one leaves the job type as it was. The password width the
// printer takes (4 or 8 digits) decides the 8-digit field and whether version 1 is accepted.
TEST_F(RecordsJobTest, AJobTypeIsTakenOnlyWithTheCodesItNeeds) {
  struct Case {
    const char *name;
    uint32_t version, type, flags;
    std::vector<JobText> texts;
    int32_t result4, result8, code;
  };
  const Case cases[] = {
      {"secure, letter in the password", 2, 1, 0x3, {{12, 9, "u1"}, {21, 5, "12a4"}}, -1, -1, 7},
      {"secure, 5 digits", 2, 1, 0x81, {{12, 9, "u1"}, {390, 9, "12345"}}, -1, 0, 7},
      {"secure, 5 digits in version 1 (its flag is cleared)", 1, 1, 0x81, {{12, 9, "u1"}, {390, 9, "12345"}}, -1, -1, 7},
      {"secure, 4 digits", 1, 1, 0x3, {{12, 9, "u1"}, {21, 5, "1234"}}, 0, -1, 7},
      {"secure, user id with a dot", 2, 1, 0x3, {{12, 9, "u.1"}, {21, 5, "1234"}}, -1, -1, 7},
      {"stored, empty password", 2, 3, 0x4, {}, 0, 0, 0},
      {"stored, owner with a quote", 2, 3, 0x8, {{31, 17, "a\"b"}}, -1, -1, 7},
      {"save, 7 digits", 3, 9, 0x801, {{12, 9, "u1"}, {399, 9, "1234567"}}, 0, 0, 0},
      {"save, letter in the password", 3, 9, 0x801, {{12, 9, "u1"}, {399, 9, "12a4567"}}, -1, -1, 11},
      {"save, 3 digits", 3, 9, 0x801, {{12, 9, "u1"}, {399, 9, "123"}}, -1, -1, 7},
      {"save, letter in the password in version 2 (its flag is cleared)", 2, 9, 0x801, {{12, 9, "u1"}, {399, 9, "12a4567"}}, 0, 0, 0},
      {"save, user id with a dot", 3, 9, 0x1, {{12, 9, "u.1"}}, -1, -1, 11},
      {"pause, document name with a quote", 3, 8, 0x201, {{12, 9, "u1"}, {48, 17, "a\"b"}}, -1, -1, 11},
      {"merge, name with a colon", 2, 5, 0x20, {{65, 65, "a:b"}}, -1, -1, 7},
      {"overlay, a text file", 2, 7, 0x40, {{130, 260, "C:\\_korv\\x.txt"}}, -1, -1, 7},
      {"job type 4, no option", 2, 4, 0, {}, -1, -1, 7},
      {"job type 11", 2, 11, 0, {}, -1, -1, 7},
  };
  for (int digits : {4, 8}) {
    EnableJobTypes(digits);
    for (const Case &c : cases) {
      SCOPED_TRACE(std::string(c.name) + (digits == 8 ? ", 8 digits" : ", 4 digits"));
      SetSettingRaw(ctx_, kQdmPrnMethod, 0);
      SetSettingRaw(ctx_, kQdmUserID, 0);
      SetSettingRaw(ctx_, kQdmJOBPassword, 0);
      SetSettingRaw(ctx_, kQdmStoredPassword, 0);
      SetSettingRaw(ctx_, kQdmFuncSelectWaterMark, 0);
      std::vector<uint8_t> record = JobRecord(c.version, c.type, c.flags, c.texts);
      std::array<uint8_t, 64> bitmap{};
      const int32_t expected = digits == 8 ? c.result8 : c.result4;
      EXPECT_EQ(KORVDrvSetStatus(handle_, 10, record.data(), bitmap.data(), 0), expected);
      if (expected != 0) {
        EXPECT_EQ(KORVDrvGetLastError(handle_), c.version == 1 && digits == 8 ? 7 : c.code);
        EXPECT_EQ(GetSettingRaw(ctx_, kQdmPrnMethod, nullptr), 0u);
      } else {
        EXPECT_EQ(GetSettingRaw(ctx_, kQdmPrnMethod, nullptr), c.type);
      }
    }
  }
  // The password of a saved job is the one at 399; the user id goes with it.
  SetSettingRaw(ctx_, kQdmStoredPassword, 0);
  std::vector<uint8_t> save = JobRecord(3, 9, 0x801, {{12, 9, "u1"}, {399, 9, "1234567"}});
  ASSERT_EQ(KORVDrvSetStatus(handle_, 10, save.data(), nullptr, 0), 0);
  EXPECT_EQ(SettingText(ctx_, kQdmStoredPassword), "1234567");
  EXPECT_EQ(SettingText(ctx_, kQdmUserID), "u1");
}

// An overlay path names a file that can be made: a missing folder is made for the test and
// removed again, and the full path is what is stored.
TEST_F(RecordsJobTest, AnOverlayPathIsTriedAndStoredInFull) {
  EnableJobTypes(4);
  RemoveDirectoryW(u"C:\\new");
  ASSERT_EQ(GetFileAttributesW(u"C:\\new"), INVALID_FILE_ATTRIBUTES);
  SetSettingRaw(ctx_, kQdmFuncSelectWaterMark, 0);
  std::vector<uint8_t> record = JobRecord(2, 7, 0x40, {{130, 260, "C:\\new\\x.qpy"}});
  ASSERT_EQ(KORVDrvSetStatus(handle_, 10, record.data(), nullptr, 0), 0);
  EXPECT_EQ(SettingText(ctx_, kWdmOvlPath), "C:\\new\\x.qpy");
  EXPECT_EQ(GetFileAttributesW(u"C:\\new"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetFileAttributesW(u"C:\\new\\x.qpy"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetSettingRaw(ctx_, kQdmPrnMethod, nullptr), 7u);
  // While the watermark is on there is no overlay job.
  SetSettingRaw(ctx_, kQdmPrnMethod, 0);
  SetSettingRaw(ctx_, kQdmFuncSelectWaterMark, 1);
  EXPECT_EQ(KORVDrvSetStatus(handle_, 10, record.data(), nullptr, 0), -1);
  EXPECT_EQ(GetSettingRaw(ctx_, kQdmPrnMethod, nullptr), 0u);
}

// GET names the fields its version holds and fills the passwords of that width; version 1 is
// refused while the printer takes 8 digits.
TEST_F(RecordsJobTest, AJobTypeGetNamesTheFieldsOfItsVersion) {
  struct Case {
    int digits;
    int32_t version, size;
    uint32_t flags;
    size_t passwordAt;
  };
  const Case cases[] = {{4, 1, 392, 0x7F, 26},  {4, 2, 408, 0x1F9, 399}, {4, 3, 484, 0x7FF9, 399},
                        {8, 1, 392, 0, 0},      {8, 2, 408, 0x1F9, 399}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.version) + " at " + std::to_string(c.digits));
    EnableJobTypes(c.digits);
    SetSettingRaw(ctx_, kQdmPrnMethod, 3);
    PutText(ctx_, kQdmStoredPassword, "4321");
    EXPECT_EQ(KORVDrvGetStatus(handle_, 10, nullptr, c.version), c.size);
    std::vector<uint8_t> record(static_cast<size_t>(c.size), 0xAB);
    if (c.flags == 0) {
      EXPECT_EQ(KORVDrvGetStatus(handle_, 10, record.data(), c.version), -1);
      EXPECT_EQ(KORVDrvGetLastError(handle_), 6);
      continue;
    }
    ASSERT_EQ(KORVDrvGetStatus(handle_, 10, record.data(), c.version), c.size);
    EXPECT_EQ(RecordU32(record.data(), 8), c.flags);
    EXPECT_STREQ(reinterpret_cast<const char *>(record.data() + c.passwordAt), "4321");
    EXPECT_EQ(record[31], 0);  // the texts of the version are cleared
  }
}

namespace {

// A watermark record of `version`: a text watermark "KORV" in "Korv Sans" at 36 points,
// position 0 with an angle of 45, colour 1, density 50.
std::vector<uint8_t> StampRecord(uint32_t version = 1) {
  const size_t sizes[] = {372, 412, 420};
  std::vector<uint8_t> record(sizes[version - 1], 0);
  PutRecordU32(record.data(), 0, version);
  PutRecordU32(record.data(), 4, 1);
  PutRecordU32(record.data(), 28, 1);
  PutRecordU32(record.data(), 32, 50);
  PutRecordU32(record.data(), 36, 36);
  PutRecordU32(record.data(), 40, 45);
  PutRecordText(record.data(), 44, 33, "KORV");
  PutRecordText(record.data(), 77, 32, "Korv Sans");
  return record;
}

std::vector<uint8_t> ChoiceRecord(uint32_t number, uint32_t on) {
  std::vector<uint8_t> record(32, 0);
  PutRecordU32(record.data(), 0, 1);
  PutRecordU32(record.data(), 4, number);
  PutRecordU32(record.data(), 28, on);
  return record;
}

}  // namespace

// The API's watermark is checked field by field against what the kind uses, its files opened
// as the kind needs them, and stored as watermark 256 of the store: the document's own
// watermark settings stay as they were, accepted or not.
TEST_F(RecordsJobTest, AnApiWatermarkIsCheckedAndStoredApartFromTheDocument) {
  const std::string bmp = machine_.HostPath("drives/c/_korv/p.bmp");
  std::filesystem::copy_file(KORV_SOURCE_DIR "/samples/sample-printer/driver/pic32x32.bmp", bmp);
  std::ofstream(machine_.HostPath("drives/c/_korv/x.txt")) << "not a bitmap, not an overlay";
  std::ofstream(machine_.HostPath("drives/c/_korv/o.QPY")) << "overlay";
  // Without the store's watermark 256 (the enable makes one) GET has none to give.
  RemoveApiStamp();
  std::vector<uint8_t> none(372, 0);
  EXPECT_EQ(KORVDrvGetStatus(handle_, 16, none.data(), 1), -1);
  EXPECT_EQ(KORVDrvGetLastError(handle_), 9);
  struct Field {
    size_t offset;
    uint32_t value;
  };
  struct Case {
    const char *name;
    std::vector<Field> fields;
    std::vector<JobText> texts;
    int32_t code;  // 0: accepted
  };
  const Case cases[] = {
      {"text, angle 45 at position 0", {}, {}, 0},
      {"text, 5 points", {{36, 5}}, {}, 7},
      {"text, 1000 points", {{36, 1000}}, {}, 7},
      {"text, angle 45 at position 1", {{8, 1}}, {}, 7},
      {"text, angle 45 at position 64", {{8, 64}}, {}, 0},
      {"text, angle 0 at position 1", {{8, 1}, {40, 0}}, {}, 0},
      {"text, angle 360", {{40, 360}}, {}, 7},
      {"text, position 3 (not a position)", {{8, 3}, {40, 0}}, {}, 7},
      {"text, density 101", {{32, 101}}, {}, 7},
      {"text, opaque 2", {{12, 2}}, {}, 7},
      {"text, page choice 2", {{16, 2}}, {}, 7},
      {"text, colour 8", {{28, 8}}, {}, 7},
      {"text, face in other case", {}, {{77, 32, "korv sans"}}, 8},
      {"text, the vertical face", {}, {{77, 32, "@Korv Sans"}}, 8},
      {"text, no face", {}, {{77, 32, ""}}, 8},
      {"text, no text", {}, {{44, 33, ""}}, 7},
      {"kind 4", {{4, 4}}, {}, 7},
      {"hidden pattern in version 1", {{4, 128}}, {}, 7},
      {"bitmap", {{4, 2}, {36, 100}}, {{109, 260, "C:\\_korv\\p.bmp"}}, 0},
      {"bitmap, 29 percent", {{4, 2}, {36, 29}}, {{109, 260, "C:\\_korv\\p.bmp"}}, 7},
      {"bitmap, relative path", {{4, 2}, {36, 100}}, {{109, 260, "p.bmp"}}, 10},
      {"bitmap, not a bitmap", {{4, 2}, {36, 100}}, {{109, 260, "C:\\_korv\\x.txt"}}, 10},
      {"bitmap, no path", {{4, 2}, {36, 100}}, {}, 10},
      {"overlay", {{4, 3}}, {{109, 260, "C:\\_korv\\o.QPY"}}, 0},
      {"overlay, missing", {{4, 3}}, {{109, 260, "C:\\_korv\\none.qpy"}}, 10},
      {"overlay, a text file", {{4, 3}}, {{109, 260, "C:\\_korv\\x.txt"}}, 10},
      {"off", {{4, 0}}, {}, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    SetSettingRaw(ctx_, kQdmWmKind, 2);
    PutText(ctx_, kWdmWmChar, "mine");
    std::vector<uint8_t> record = StampRecord();
    for (const Field &f : c.fields) PutRecordU32(record.data(), f.offset, f.value);
    for (const JobText &t : c.texts) PutRecordText(record.data(), t.offset, t.bytes, t.text);
    std::array<uint8_t, 64> bitmap{};
    EXPECT_EQ(KORVDrvSetStatus(handle_, 16, record.data(), bitmap.data(), 0), c.code == 0 ? 0 : -1);
    if (c.code != 0) {
      EXPECT_EQ(KORVDrvGetLastError(handle_), c.code);
    }
    EXPECT_EQ(GetSettingRaw(ctx_, kQdmWmKind, nullptr), 2u);
    EXPECT_EQ(SettingText(ctx_, kWdmWmChar), "mine");
    if (c.code != 0) continue;
    std::vector<uint8_t> got(372, 0xAB);
    ASSERT_EQ(KORVDrvGetStatus(handle_, 16, got.data(), 1), 372);
    EXPECT_EQ(RecordU32(got.data(), 4), RecordU32(record.data(), 4));
    EXPECT_EQ(RecordU32(got.data(), 8), RecordU32(record.data(), 8));
    const uint32_t kind = RecordU32(record.data(), 4);
    EXPECT_EQ(RecordU32(got.data(), 36), kind == 1 || kind == 2 ? RecordU32(record.data(), 36) : 0u);
    EXPECT_STREQ(reinterpret_cast<const char *>(got.data() + 109), reinterpret_cast<const char *>(record.data() + 109));
    EXPECT_EQ(got[369], 0xAB);  // reserved bytes stay as the caller had them
  }
  // An unterminated text is refused rather than read past its field.
  std::vector<uint8_t> unterminated = StampRecord();
  std::memset(unterminated.data() + 44, 'A', 33);
  EXPECT_EQ(KORVDrvSetStatus(handle_, 16, unterminated.data(), nullptr, 0), -1);
  EXPECT_EQ(GetSettingRaw(ctx_, kQdmWmKind, nullptr), 2u);
}

// GET gives back the watermark as APPLY took it: the text fields of a text watermark, its
// colour as the RGB of the store, zeros for the fields of version 2 and 3 it has none of.
TEST_F(RecordsJobTest, AnApiWatermarkReadsBackAsStored) {
  std::vector<uint8_t> record = StampRecord(3);
  PutRecordU32(record.data(), 28, 3);
  PutRecordU32(record.data(), 372, 7);  // a line pitch, which only the hidden pattern carries
  ASSERT_EQ(KORVDrvSetStatus(handle_, 16, record.data(), nullptr, 0), 0);
  std::vector<uint8_t> got(420, 0xAB);
  ASSERT_EQ(KORVDrvGetStatus(handle_, 16, got.data(), 3), 420);
  EXPECT_EQ(RecordU32(got.data(), 0), 3u);
  EXPECT_EQ(RecordU32(got.data(), 28), 3u);
  EXPECT_EQ(RecordU32(got.data(), 32), 50u);
  EXPECT_EQ(RecordU32(got.data(), 40), 45u);
  EXPECT_STREQ(reinterpret_cast<const char *>(got.data() + 44), "KORV");
  EXPECT_STREQ(reinterpret_cast<const char *>(got.data() + 77), "Korv Sans");
  EXPECT_EQ(got[109], 0);
  for (size_t at = 372; at < 420; at += 4) EXPECT_EQ(RecordU32(got.data(), at), 0u) << at;
  // The document's settings are as they were, the store's are the watermark's.
  PushSettingsSnapshot(ctx_);
  LoadStampSlot(ctx_, 256);
  EXPECT_EQ(GetSettingRaw(ctx_, kWdmWmColorB, nullptr), 255u);
  EXPECT_EQ(GetSettingRaw(ctx_, kWdmWmStartPage, nullptr), 1u);
  PopSettingsSnapshot(ctx_, TRUE);
  EXPECT_EQ(GetStampCount(ctx_), 0u);  // the API's watermark is not counted
  EXPECT_EQ(KORVDrvGetStatus(handle_, 16, nullptr, 2), 412);
}

// A document uses the API's watermark by number 256 once status 16 has stored it, or one of
// the stored watermarks by its 1-based number; a number past the stored ones is refused, and
// a switch of 0 only turns the watermark off.
TEST_F(RecordsJobTest, AWatermarkChoiceNamesOnlyAStoredWatermark) {
  ExtendModel("\n*OpenUI *QPD_IDC_EDIT_CHOICE_STAMP: Boolean\n*DefaultQPD_IDC_EDIT_CHOICE_STAMP: False\n*CloseUI\n");
  SetStampCount(ctx_, 2);
  SetSettingRaw(ctx_, kQdmWmID, 0);
  RemoveApiStamp();
  std::vector<uint8_t> api = ChoiceRecord(256, 1);
  EXPECT_EQ(KORVDrvSetStatus(handle_, 17, api.data(), nullptr, 0), -1);  // no watermark 256 yet
  EXPECT_EQ(GetSettingRaw(ctx_, kQdmWmID, nullptr), 0u);
  std::vector<uint8_t> stamp = StampRecord();
  ASSERT_EQ(KORVDrvSetStatus(handle_, 16, stamp.data(), nullptr, 0), 0);
  struct Case {
    uint32_t number, on;
    int32_t result;
    ULONGLONG id, function;  // after the set
  };
  const Case cases[] = {
      {256, 1, 0, 256, 1}, {2, 1, 0, 1, 1}, {1, 1, 0, 0, 1}, {3, 1, -1, 9, 0}, {0, 1, -1, 9, 0}, {3, 0, 0, 9, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.number) + (c.on != 0 ? " on" : " off"));
    SetSettingRaw(ctx_, kQdmWmID, 9);
    SetSettingRaw(ctx_, kQdmFuncSelectWaterMark, c.on != 0 ? 0 : 1);
    std::vector<uint8_t> record = ChoiceRecord(c.number, c.on);
    EXPECT_EQ(KORVDrvSetStatus(handle_, 17, record.data(), nullptr, 0), c.result);
    EXPECT_EQ(GetSettingRaw(ctx_, kQdmWmID, nullptr), c.id);
    EXPECT_EQ(GetSettingRaw(ctx_, kQdmFuncSelectWaterMark, nullptr), c.function);
    if (c.result != 0 || c.on == 0) continue;
    std::vector<uint8_t> got(32, 0xAB);
    ASSERT_EQ(KORVDrvGetStatus(handle_, 17, got.data(), 1), 32);
    EXPECT_EQ(RecordU32(got.data(), 4), c.number);
    EXPECT_EQ(RecordU32(got.data(), 28), 1u);
  }
}

// The user id alone: letters and digits, required while the job type needs one, handed to
// the plug-in after the setting; GET reads the plug-in's item first.
TEST_F(RecordsJobTest, AUserIdGoesToTheSettingAndThePlugIn) {
  // No id anywhere: GET clears the field and its flag.
  PutText(ctx_, kQdmUserID, "");
  std::vector<uint8_t> empty(392, 0xAB);
  ASSERT_EQ(KORVDrvGetStatus(handle_, 26, empty.data(), 1), 392);
  EXPECT_EQ(RecordU32(empty.data(), 8), 0u);
  EXPECT_EQ(empty[12], 0);
  struct Case {
    const char *id;
    ULONGLONG method;
    int32_t result;
  };
  const Case cases[] = {{"u1", 0, 0}, {"", 0, 0}, {"", 1, -1}, {"", 2, -1}, {"u1", 2, 0}, {"u.1", 0, -1}, {"ü1", 0, -1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.id) + " at job type " + std::to_string(c.method));
    StoreJobType(c.method);
    PutText(ctx_, kQdmUserID, "old");
    ItemCalls();
    std::vector<uint8_t> record(392, 0);
    PutRecordU32(record.data(), 0, 1);
    PutRecordText(record.data(), 12, 9, c.id);
    EXPECT_EQ(KORVDrvSetStatus(handle_, 26, record.data(), nullptr, 0), c.result);
    const std::vector<std::string> calls = ItemCalls();
    EXPECT_EQ(SettingText(ctx_, kQdmUserID), c.result == 0 ? c.id : "old");
    if (c.result == 0) {
      EXPECT_EQ(calls, std::vector<std::string>{"setItem(4"});
    } else {
      EXPECT_TRUE(calls.empty()) << calls.front();
    }
  }
  std::vector<uint8_t> unterminated(392, 0);
  std::memset(unterminated.data() + 12, 'a', 9);
  EXPECT_EQ(KORVDrvSetStatus(handle_, 26, unterminated.data(), nullptr, 0), -1);
  // GET: the plug-in's id (read before the setting), with the flag when it has 1 to 8
  // characters.
  EXPECT_EQ(KORVDrvGetStatus(handle_, 26, nullptr, 1), 392);
  StoreJobType(0);
  std::vector<uint8_t> record(392, 0);
  PutRecordU32(record.data(), 0, 1);
  PutRecordText(record.data(), 12, 9, "abc12345");
  ASSERT_EQ(KORVDrvSetStatus(handle_, 26, record.data(), nullptr, 0), 0);
  PutText(ctx_, kQdmUserID, "local");
  ItemCalls();
  std::vector<uint8_t> got(392, 0xAB);
  ASSERT_EQ(KORVDrvGetStatus(handle_, 26, got.data(), 1), 392);
  EXPECT_EQ(RecordU32(got.data(), 8), 1u);
  EXPECT_STREQ(reinterpret_cast<const char *>(got.data() + 12), "abc12345");
  EXPECT_EQ(got[21], 0xAB);
  const std::vector<std::string> calls = ItemCalls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.front().rfind("getItem", 0), 0u) << calls.front();
}

// The hidden-pattern watermark (the driver INI's first API function is on in the sample) needs
// a version-2 record; with a text it is checked as a text watermark with its own colours and
// tile fields, and its short text travels in the path field.
TEST_F(RecordsJobTest, AHiddenPatternWatermarkHasItsOwnLimits) {
  struct Field {
    size_t offset;
    uint32_t value;
  };
  struct Case {
    const char *name;
    uint32_t version;
    std::vector<Field> fields;
    const char *text, *shortText;
    bool accepted;
  };
  const Case cases[] = {
      {"pattern only", 2, {{400, 3}}, "", "secret", true},
      {"in version 1", 1, {{400, 3}}, "", "secret", false},
      {"pattern 8", 2, {{400, 8}}, "", "secret", false},
      {"short text of 33", 2, {}, "", "123456789012345678901234567890123", false},
      {"with a text, colour 4", 2, {{28, 4}, {376, 10}}, "KORV", "secret", true},
      {"with a text, colour 1", 2, {{28, 1}}, "KORV", "secret", false},
      {"with a text, line pitch 1000", 2, {{28, 4}, {372, 1000}}, "KORV", "secret", false},
      {"with a text, text pattern 11", 2, {{28, 4}, {376, 11}}, "KORV", "secret", false},
      {"with a text, tile density 101", 2, {{28, 4}, {388, 101}}, "KORV", "secret", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> record = StampRecord(2);
    PutRecordU32(record.data(), 0, c.version);
    PutRecordU32(record.data(), 4, 128);
    for (const Field &f : c.fields) PutRecordU32(record.data(), f.offset, f.value);
    PutRecordText(record.data(), 44, 33, c.text);
    std::memcpy(record.data() + 109, c.shortText, std::strlen(c.shortText) + 1);
    EXPECT_EQ(KORVDrvSetStatus(handle_, 16, record.data(), nullptr, 0), c.accepted ? 0 : -1);
    if (!c.accepted) continue;
    std::vector<uint8_t> got(412, 0xAB);
    ASSERT_EQ(KORVDrvGetStatus(handle_, 16, got.data(), 2), 412);
    EXPECT_EQ(RecordU32(got.data(), 4), 128u);
    EXPECT_STREQ(reinterpret_cast<const char *>(got.data() + 44), c.text);
    EXPECT_STREQ(reinterpret_cast<const char *>(got.data() + 109), c.shortText);
    EXPECT_EQ(RecordU32(got.data(), 376), RecordU32(record.data(), 376));
    EXPECT_EQ(RecordU32(got.data(), 400), RecordU32(record.data(), 400));
    // A version-1 record has no place for it.
    std::vector<uint8_t> old(372, 0);
    EXPECT_EQ(KORVDrvGetStatus(handle_, 16, old.data(), 1), -1);
    EXPECT_EQ(KORVDrvGetLastError(handle_), 6);
  }
}
