// The device records through KORVDrvSetStatus and KORVDrvGetStatus on the sample printer
// with the job-code plug-in's stand-in installed: the driver information with its
// sub-requests (the punch names only into a committed caller's buffer that holds them), the
// tray information, the credentials, the authentication mode with its own roll-back of the
// printer data, and the authentication state.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "api_handles.h"
#include "api_state.h"
#include "cap_dispatch.h"
#include "core_build_guard.h"
#include "korvexc.h"
#include "model/api_rule_queries.h"
#include "model/api_value_limits.h"
#include "shared_routines.h"
#include "model/description_cache.h"
#include "model/value_validation.h"
#include "platform/windows.h"
#include "platform_test/machine_setup.h"
#include "platform_test/spooler_controls.h"
#include "persistence/stamp_store.h"
#include "printer_fixture.h"
#include "records_fixture.h"
#include "services/store_paths.h"
#include "record_access.h"
#include "settings/generated/setting_ids.h"
#include "settings/length_units.h"
#include "settings_item.h"
#include "static_tables.h"
#include "template_tables.h"
#include "status_engine.h"
#include "status_records.h"

using namespace korv_setting_ids;

namespace {

constexpr uint8_t kGuard = 0xEE;
constexpr size_t kInfoBytes = 300;
constexpr size_t kPage = 4096;

// Scripted capability answers on the engine's hook (others go to the dispatch).
std::vector<std::pair<int32_t, int32_t>> g_capAnswers;
[[maybe_unused]] int32_t ScriptedCapability(int32_t handle, int32_t capabilityId, void *buffer) {
  for (const auto &answer : g_capAnswers) {
    if (answer.first == capabilityId) return answer.second;
  }
  return CapDispatch(handle, capabilityId, buffer);
}
[[maybe_unused]] BOOL AlwaysOffered(DriverContext *, uint32_t) { return TRUE; }

class RecordsDeviceTest : public korvtest::RecordsTest {
 protected:
  void SetUp() override {
    korvtest::SamplePrinterTest::SetUp();
    ResetStatusEngineHooks();
    g_capAnswers.clear();
    ApiSetDriverLevel(API_LEVEL_MAX);
    const std::string plugin = machine_.HostPath("drives/c/Windows/system32/spool/drivers/x64/3/QVZJC64.DLL");
    std::filesystem::remove(plugin);
    std::filesystem::copy_file(KORV_BINARY_DIR "/lib/libjobcode_plugin.so", plugin);
    Enable("");
  }
  void TearDown() override {
    KorvWatchPrinterData(nullptr, nullptr);
    guard_.reset();
    ResetStatusEngineHooks();
    FreeDescriptionCache();
    ApiSetLevel(API_LEVEL_LOAD_CURRENT);
    korvtest::SamplePrinterTest::TearDown();
  }
  // A handle on the sample printer whose model has `extra` appended.
  void Enable(const std::string &extra) {
    EnableModel(SampleModel() + extra);
  }
  ULONGLONG Raw(DWORD id) { return GetSettingRaw(ctx_, id, nullptr); }
  // A status 50 record {version 1, sub-request, value at 24, buffer at 28, text at 40}.
  static std::vector<uint8_t> Info(uint32_t sub, uint32_t value = 0, uint32_t buffer = 0, const char *text = "") {
    std::vector<uint8_t> record(kInfoBytes, 0);
    PutRecordU32(record.data(), 0, 1);
    PutRecordU32(record.data(), 4, sub);
    PutRecordU32(record.data(), 24, value);
    PutRecordU32(record.data(), 28, buffer);
    std::memcpy(record.data() + 40, text, std::strlen(text));
    return record;
  }
  int32_t Set(uint32_t status, std::vector<uint8_t> &record, int32_t *code) {
    std::array<uint8_t, 64> bitmap{};
    const int32_t result = KORVDrvSetStatus(handle_, status, record.data(), bitmap.data(), 0);
    *code = KORVDrvGetLastError(handle_);
    return result;
  }
  int32_t Get(uint32_t status, std::vector<uint8_t> &record, int32_t *code) {
    const int32_t result = KORVDrvGetStatus(handle_, status, record.data(), 1);
    *code = KORVDrvGetLastError(handle_);
    return result;
  }

  // A committed read-write region of one page below 4 GB, filled with guard bytes.
  static char *LowPage() {
    for (uintptr_t at = 0x10000; at < (uintptr_t(1) << 32); at += VIRTUAL_ALLOC_GRANULARITY) {
      void *page = VirtualAlloc(reinterpret_cast<void *>(at), kPage, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
      if (page != nullptr) {
        std::memset(page, kGuard, kPage);
        return static_cast<char *>(page);
      }
    }
    return nullptr;
  }
  static uint32_t Low(const char *at) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(at)); }
};

}  // namespace


// Sub-request 0 answers both versions; 256 keeps at most 20 characters of the tracking id and
// answers them NUL-ended; below a sub-request's lowest level, and for an unknown code, GET
// fills nothing and APPLY does nothing.
TEST_F(RecordsDeviceTest, DriverInfoAnswersTheVersionsAndTheTrackingId) {
  int32_t code = 0;
  std::vector<uint8_t> record = Info(0);
  ASSERT_EQ(Get(50, record, &code), static_cast<int32_t>(kInfoBytes));
  EXPECT_STREQ(reinterpret_cast<const char *>(record.data() + 8), "9.00");
  EXPECT_STREQ(reinterpret_cast<const char *>(record.data() + 40), "6.654");

  record = Info(256, 0, 0, "ABCDEFGHIJKLMNOPQRSTUVWXY");
  ASSERT_EQ(Set(50, record, &code), 0) << code;
  record = Info(256);
  std::memset(record.data() + 40, kGuard, kInfoBytes - 40);
  ASSERT_EQ(Get(50, record, &code), static_cast<int32_t>(kInfoBytes));
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(record.data() + 40)), "ABCDEFGHIJKLMNOPQRST");
  EXPECT_EQ(record[61], kGuard);

  struct Case {
    uint32_t sub;
    int32_t level;
  };
  for (const Case &c : {Case{248, 11}, Case{254, 11}, Case{255, 16}, Case{1, 16}}) {
    SCOPED_TRACE(testing::Message() << c.sub << " at level " << c.level);
    ApiSetLevel(c.level);
    std::vector<uint8_t> unfilled = Info(c.sub);
    std::memset(unfilled.data() + 8, kGuard, kInfoBytes - 8);
    const std::vector<uint8_t> before = unfilled;
    ASSERT_EQ(Get(50, unfilled, &code), static_cast<int32_t>(kInfoBytes));
    EXPECT_EQ(std::vector<uint8_t>(unfilled.begin() + 4, unfilled.end()),
              std::vector<uint8_t>(before.begin() + 4, before.end()));
    std::vector<uint8_t> set = Info(c.sub, 0xFFFF, 0, "XYZ");
    EXPECT_EQ(Set(50, set, &code), 0) << code;
  }
  ApiSetLevel(API_LEVEL_MAX);
  EXPECT_NE(Raw(kQdmDorvask), 0xFFFFu);
  char text[32] = {};
  SettingItem *item = nullptr;
  const ULONGLONG at = GetSettingRaw(ctx_, kQdmTrackID, &item);
  ASSERT_NE(at, 0u);
  std::memcpy(text, reinterpret_cast<const void *>(static_cast<uintptr_t>(at)), 21);
  EXPECT_STREQ(text, "ABCDEFGHIJKLMNOPQRST");
}

// The read-only sub-requests refuse a set with 12, the stored watermark's a get with 13.
TEST_F(RecordsDeviceTest, OneWaySubRequestsRefuseTheOtherWay) {
  int32_t code = 0;
  for (uint32_t sub : {248u, 249u, 250u, 251u, 252u, 253u}) {
    SCOPED_TRACE(sub);
    std::vector<uint8_t> record = Info(sub, 1);
    EXPECT_EQ(Set(50, record, &code), -1);
    EXPECT_EQ(code, KORVDRV_ERR_READ_ONLY);
  }
  std::vector<uint8_t> record = Info(247, 1);
  EXPECT_EQ(Get(50, record, &code), -1);
  EXPECT_EQ(code, KORVDRV_ERR_WRITE_ONLY);
}

// Sub-request 248: mode 0 reports the bytes of the names (each NUL-ended, one more NUL);
// mode 1 writes them only into committed read-write memory from the address at 28 that holds
// them all, and no more than the last size request reported; anything else is refused with 7
// and writes nothing.
TEST_F(RecordsDeviceTest, PunchNamesGoOnlyIntoACommittedBufferThatHoldsThem) {
  int32_t code = 0;
  std::vector<uint8_t> record = Info(248, 0);
  ASSERT_EQ(Get(50, record, &code), static_cast<int32_t>(kInfoBytes));
  const uint32_t needed = RecordU32(record.data(), 28);
  DWORD listed = 0;
  ListSettingOptionNames(ctx_, kQdmFuncSelectPunch, 0, nullptr, &listed);
  ASSERT_GT(listed, 2u);
  ASSERT_EQ(needed, listed);
  std::vector<char> names(needed, 'x');
  ASSERT_EQ(ListSettingOptionNames(ctx_, kQdmFuncSelectPunch, needed, names.data(), nullptr), 0);
  EXPECT_EQ(names[needed - 1], 0);
  EXPECT_EQ(names[needed - 2], 0);

  char *page = LowPage();
  ASSERT_NE(page, nullptr);
  char *freed = LowPage();
  ASSERT_NE(freed, nullptr);
  ASSERT_TRUE(VirtualFree(freed, 0, MEM_RELEASE));
  struct Case {
    const char *what;
    uint32_t mode;
    uint32_t address;
    uint32_t lastSize;  // the handle's last size request (0: none)
    bool written;
  };
  const Case cases[] = {
      {"start of the region", 1, Low(page + 16), needed, true},
      {"exactly at the end", 1, Low(page + kPage - needed), 0, true},
      {"one byte too near the end", 1, Low(page + kPage - needed + 1), needed, false},
      {"no buffer", 1, 0, needed, false},
      {"a released region", 1, Low(freed), needed, false},
      {"the list grew since the size request", 1, Low(page + 16), needed - 1, false},
      {"mode 2", 2, Low(page + 16), needed, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::memset(page, kGuard, kPage);
    {
      ApiHandleLock lock(handle_);
      lock.record()->punchNamesBytes = c.lastSize;
    }
    record = Info(248, c.mode, c.address);
    const int32_t result = Get(50, record, &code);
    const char *at = reinterpret_cast<const char *>(static_cast<uintptr_t>(c.address));
    for (size_t i = 0; i < kPage; ++i) {
      const bool inside = c.written && page + i >= at && page + i < at + needed;
      if (inside) {
        ASSERT_EQ(page[i], names[page + i - at]) << i;
      } else {
        ASSERT_EQ(static_cast<uint8_t>(page[i]), kGuard) << i;
      }
    }
    if (c.written) {
      EXPECT_EQ(result, static_cast<int32_t>(kInfoBytes));
    } else {
      EXPECT_EQ(result, -1);
      EXPECT_EQ(code, KORVDRV_ERR_SET_REFUSED);
    }
  }
  EXPECT_TRUE(VirtualFree(page, 0, MEM_RELEASE));
}

// Status 63: the tray settings of the code's last listed index (for code 4 the manual tray
// alone while the rules disable option 8 of the paper source), the metric limits of its rows
// in the display unit; a code capability 2 does not list is refused with 7.
int g_multiTrayRule = 1;
int ScriptedMultiTray(DWORD, WORD, DriverContext *) { return g_multiTrayRule; }

TEST_F(RecordsDeviceTest, TrayInfoReportsTheTrayOfASourceAndItsLimits) {
  for (DWORD i = 0; i < DEVICE_TRAY_INDEXES; ++i) {
    SetSettingRaw(ctx_, kQdmTray1Paper + i, 100 + i);
    SetSettingRaw(ctx_, kQdmTrayOrient0 + i, i & 1);
    SetSettingRaw(ctx_, kQdmTray1Media + i, 30 + i);
    SetSettingRaw(ctx_, kQdmTrayLock0 + i, (i >> 1) & 1);
  }
  struct Case {
    uint32_t code;
    int rule;     // the scripted answer for option 8 (-2: the model's own)
    int32_t index;
    bool limits;
  };
  const Case cases[] = {
      {4, -2, 27, true},  // the sample lists no entry for option 8: disabled
      {4, 1, 27, true},
      {4, 0, 28, true},
      {3, 0, 1, true},
      {261, 0, 4, false},
      {7, 0, -1, false},  // listed, but no tray
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.code << " rule " << c.rule);
    g_multiTrayRule = c.rule;
    SetDeviceOptionRule(c.rule == -2 ? nullptr : ScriptedMultiTray);
    std::vector<uint8_t> record(56, kGuard);
    PutRecordU32(record.data(), 0, 1);
    PutRecordU32(record.data(), 4, c.code);
    int32_t code = 0;
    ASSERT_EQ(Get(63, record, &code), 56);
    const uint32_t base = c.index < 0 ? 0 : static_cast<uint32_t>(c.index);
    const DWORD trays[4] = {kQdmTray1Paper + base, kQdmTrayOrient0 + base, kQdmTray1Media + base, kQdmTrayLock0 + base};
    for (size_t k = 0; k < 4; ++k) {
      EXPECT_EQ(RecordU32(record.data(), 8 + 4 * k), c.index < 0 ? 0u : Raw(trays[k])) << k;
    }
    if (c.index >= 0) {
      EXPECT_EQ(RecordU32(record.data(), 8), 100 + base);
    }
    uint32_t expected[8] = {};
    for (const FreeSizeLimitRow *row = GetDefaultFreeSizeLimitTable(); c.limits && row->source != 0; ++row) {
      if (row->source != c.code || (row->osClass != 2 && row->osClass != 3)) continue;
      const LONG four[4] = {row->mmMaxLength, row->mmMinLength, row->mmMaxWidth, row->mmMinWidth};
      for (size_t k = 0; k < 4; ++k) {
        expected[(row->orientation == 1 ? 0 : 4) + k] = static_cast<uint32_t>(GetLengthForDisplay(ctx_, 0, four[k]));
      }
    }
    for (size_t k = 0; k < 8; ++k) {
      EXPECT_EQ(RecordU32(record.data(), 24 + 4 * k), expected[k]) << "limit " << k;
      if (c.limits) {
        EXPECT_NE(expected[k], 0u) << "limit " << k;
      }
    }
  }
  SetDeviceOptionRule(nullptr);
  std::vector<uint8_t> record(56, kGuard);
  PutRecordU32(record.data(), 0, 1);
  PutRecordU32(record.data(), 4, 5);
  int32_t code = 0;
  EXPECT_EQ(Get(63, record, &code), -1);
  EXPECT_EQ(code, KORVDRV_ERR_SET_REFUSED);
  for (size_t i = 8; i < record.size(); ++i) EXPECT_EQ(record[i], kGuard) << i;
}

// Status 59: GET reports the state and leaves the name and password bytes as passed; APPLY
// takes a name of 1 to N characters (N = capability 90) and a password of at most M
// (capability 91), refuses an empty password only at level 12 in the secure state, records 11
// for a character the field may not hold, and hands both to the job-code plug-in.
TEST_F(RecordsDeviceTest, CredentialsTakeANameAndPasswordWithinTheirLimits) {
  GetStatusEngineHooks()->queryCapability = ScriptedCapability;
  g_capAnswers = {{82, 2}, {89, 1}, {90, 10}, {91, 6}};
  SetSettingRaw(ctx_, kQdmPrnFuncAuthenticationMode, 1);
  SetSettingRaw(ctx_, kQdmPrnFuncAuthenticationSecureMode, 1);
  std::vector<uint8_t> got(524, kGuard);
  PutRecordU32(got.data(), 0, 1);
  int32_t code = 0;
  ASSERT_EQ(Get(59, got, &code), 524);
  EXPECT_EQ(RecordU32(got.data(), 4), 2u);
  for (size_t i = 8; i < got.size(); ++i) ASSERT_EQ(got[i], kGuard) << i;

  struct Case {
    std::string name;
    std::string password;
    int32_t level;
    int32_t result;
    int32_t code;
  };
  const Case cases[] = {
      {"abcdefghij", "secret", 16, 0, 0},       // N characters, M characters
      {"abcdefghijk", "secret", 16, -1, 7},     // N + 1
      {"", "secret", 16, -1, 7},
      {"abc", "secret7", 16, -1, 7},            // M + 1
      {"ab\x01", "secret", 16, -1, 11},
      {"abc", "se\x01", 16, -1, 11},
      {"abc", "", 12, -1, 7},                   // secure state at level 12
      {"abc", "", 13, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name + "/" + c.password + " at level " + std::to_string(c.level));
    ApiSetLevel(c.level);
    machine_.TakeStandInLog("QVZJC64");
    std::vector<uint8_t> record(524, 0);
    PutRecordU32(record.data(), 0, 1);
    std::memcpy(record.data() + 8, c.name.data(), c.name.size());
    std::memcpy(record.data() + 265, c.password.data(), c.password.size());
    EXPECT_EQ(Set(59, record, &code), c.result);
    if (c.result != 0) {
      EXPECT_EQ(code, c.code);
    }
    size_t handed = 0;
    for (const std::string &line : machine_.TakeStandInLog("QVZJC64")) handed += line.rfind("setItem(", 0) == 0 ? 1 : 0;
    EXPECT_EQ(handed, c.result == 0 ? 2u : 0u);
    if (c.result == 0) {
      const ULONGLONG at = Raw(kWdmAuthenticationUserName);
      ASSERT_NE(at, 0u);
      EXPECT_EQ(std::string(reinterpret_cast<const char *>(static_cast<uintptr_t>(at))), c.name);
    }
  }
  // A name field without its NUL is refused.
  std::vector<uint8_t> record(524, 'a');
  PutRecordU32(record.data(), 0, 1);
  record[265] = 0;
  EXPECT_EQ(Set(59, record, &code), -1);
}

// What the watcher saw of the authentication values, and the one it refuses.
struct AuthWrites {
  std::vector<std::pair<std::u16string, uint32_t>> seen;
  std::u16string refuse;
};
DWORD WatchAuthWrites(void *context, DWORD operation, LPCWSTR, LPCWSTR valueName, DWORD, const BYTE *data,
                      DWORD size) {
  auto *writes = static_cast<AuthWrites *>(context);
  const std::u16string name(valueName);
  if (operation != KORV_PRINTER_DATA_SET || name.rfind(u"Authentication", 0) != 0) return 0;
  uint32_t value = 0;
  if (data != nullptr && size >= 1) std::memcpy(&value, data, size < 4 ? size : 4);
  writes->seen.emplace_back(name, value);
  return name == writes->refuse ? ERROR_ACCESS_DENIED : 0;
}

// Status 60: the state needs the administrators and, for the secure state, capability 82's
// answer 2 and a key of at most 32 printable ASCII characters; the pair goes to printer data
// at once, and a refused write puts both settings and 10354's printer data back. Status 54
// then reports the state.
TEST_F(RecordsDeviceTest, AuthenticationModeIsWrittenAtOnceAndPutBackWhenRefused) {
  GetStatusEngineHooks()->queryCapability = ScriptedCapability;
  auto set = [this](uint32_t state, const std::string &key, int32_t *code) {
    std::vector<uint8_t> record(44, 0);
    PutRecordU32(record.data(), 0, 1);
    PutRecordU32(record.data(), 4, state);
    std::memcpy(record.data() + 8, key.data(), key.size() < 33 ? key.size() : 33);
    return Set(60, record, code);
  };
  struct Case {
    int32_t offered;  // capability 82
    uint32_t state;
    std::string key;
    int32_t result;
    int32_t code;
  };
  const Case cases[] = {
      {1, 2, "key", -1, 7},
      {2, 3, "", -1, 7},
      {2, 2, std::string(33, 'k'), -1, 7},
      {2, 2, "ke\x7Fy", -1, 11},
      {2, 2, "ke\x1Fy", -1, 11},
      {2, 2, std::string(32, '~'), 0, 0},
      {2, 2, "", 0, 0},
      {1, 0, "", 0, 0},
      {1, 1, "", 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "state " << c.state << " key " << c.key.size() << " offered " << c.offered);
    g_capAnswers = {{82, c.offered}};
    int32_t code = 0;
    EXPECT_EQ(set(c.state, c.key, &code), c.result);
    if (c.result != 0) {
      EXPECT_EQ(code, c.code);
    }
  }
  std::vector<uint8_t> state(32, kGuard);
  PutRecordU32(state.data(), 0, 1);
  int32_t code = 0;
  ASSERT_EQ(Get(54, state, &code), 32);
  EXPECT_EQ(RecordU32(state.data(), 4), 1u);

  // A plain user is refused with 14.
  ASSERT_TRUE(korvsetup::AddUser("plain", false));
  ASSERT_TRUE(korvsetup::SwitchUser("plain"));
  g_capAnswers = {{82, 2}};
  EXPECT_EQ(set(0, "", &code), -1);
  EXPECT_EQ(code, KORVDRV_ERR_NOT_ADMIN);
  ASSERT_TRUE(korvsetup::SwitchUser("korv"));
  EXPECT_EQ(Raw(kQdmPrnFuncAuthenticationMode), 1u);

  // From state 1, a refused write of 10355 puts both back and writes 10354 again.
  AuthWrites writes;
  writes.refuse = u"AuthenticationSecureMode";
  KorvWatchPrinterData(WatchAuthWrites, &writes);
  EXPECT_EQ(set(2, "key", &code), -1);
  KorvWatchPrinterData(nullptr, nullptr);
  EXPECT_EQ(Raw(kQdmPrnFuncAuthenticationMode), 1u);
  EXPECT_EQ(Raw(kQdmPrnFuncAuthenticationSecureMode), 0u);
  const std::vector<std::pair<std::u16string, uint32_t>> expected = {
      {u"AuthenticationMode", 1}, {u"AuthenticationSecureMode", 1}, {u"AuthenticationMode", 1}};
  EXPECT_EQ(writes.seen, expected);
  // From state 0 the rewrite carries the old 0.
  g_capAnswers = {{82, 2}};
  ASSERT_EQ(set(0, "", &code), 0);
  writes.seen.clear();
  KorvWatchPrinterData(WatchAuthWrites, &writes);
  EXPECT_EQ(set(2, "key", &code), -1);
  KorvWatchPrinterData(nullptr, nullptr);
  EXPECT_EQ(Raw(kQdmPrnFuncAuthenticationMode), 0u);
  EXPECT_EQ(Raw(kQdmPrnFuncAuthenticationSecureMode), 0u);
  const std::vector<std::pair<std::u16string, uint32_t>> fromOff = {
      {u"AuthenticationMode", 1}, {u"AuthenticationSecureMode", 1}, {u"AuthenticationMode", 0}};
  EXPECT_EQ(writes.seen, fromOff);
}
// Whether the watcher saw the user code go to printer data.
DWORD WatchUserCode(void *context, DWORD operation, LPCWSTR, LPCWSTR valueName, DWORD type, const BYTE *data,
                    DWORD size) {
  if (operation == KORV_PRINTER_DATA_SET && std::u16string(valueName) == u"JCUserCode" && type == REG_SZ) {
    *static_cast<std::u16string *>(context) =
        std::u16string(reinterpret_cast<const char16_t *>(data), size / sizeof(char16_t));
  }
  return 0;
}

// Sub-request 246: offered while the user-code control of the initial page is shown; an
// administrator sets 1 to 8 digits, which go to printer data when the plug-in answers for the
// user code and to the plug-in otherwise.
TEST_F(RecordsDeviceTest, AUserCodeTakesOneToEightDigitsFromAnAdministrator) {
  int32_t code = 0;
  std::vector<uint8_t> record = Info(246, 0, 0, "1234");
  EXPECT_EQ(Set(50, record, &code), -1);  // the sample's control is not shown
  record = Info(246, 7);
  ASSERT_EQ(Get(50, record, &code), static_cast<int32_t>(kInfoBytes));
  EXPECT_EQ(RecordU32(record.data(), 24), 0u);

  Control *shown = FindControlByDlgItem(ctx_, FindPageById(ctx_, 1001), 3303);
  Control *userCode = FindControlByDlgItem(ctx_, FindPageById(ctx_, 1010), 2570);
  ASSERT_NE(shown, nullptr);
  ASSERT_NE(userCode, nullptr);
  const SHORT before = userCode->controlId;
  userCode->controlId = shown->controlId;
  record = Info(246);
  ASSERT_EQ(Get(50, record, &code), static_cast<int32_t>(kInfoBytes));
  EXPECT_EQ(RecordU32(record.data(), 24), 1u);

  struct Case {
    const char *code;
    int32_t result;
    int32_t error;
  };
  const Case cases[] = {
      {"12a", -1, KORVDRV_ERR_BAD_CHARACTER},
      {"123456789", -1, KORVDRV_ERR_SET_REFUSED},
      {"", -1, KORVDRV_ERR_SET_REFUSED},
      {"12345678", 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.code);
    std::u16string stored;
    KorvWatchPrinterData(WatchUserCode, &stored);
    machine_.TakeStandInLog("QVZJC64");
    record = Info(246, 0, 0, c.code);
    EXPECT_EQ(Set(50, record, &code), c.result);
    KorvWatchPrinterData(nullptr, nullptr);
    size_t handed = 0;
    for (const std::string &line : machine_.TakeStandInLog("QVZJC64")) handed += line.rfind("setItem(1", 0) == 0 ? 1 : 0;
    if (c.result != 0) {
      EXPECT_EQ(code, c.error);
      EXPECT_TRUE(stored.empty());
      EXPECT_EQ(handed, 0u);
    } else {
      const ULONGLONG at = Raw(kQdmUserCode);
      ASSERT_NE(at, 0u);
      EXPECT_STREQ(reinterpret_cast<const char *>(static_cast<uintptr_t>(at)), c.code);
      // Printer data or the plug-in, never both.
      EXPECT_NE(stored == std::u16string(u"12345678", 9), handed == 1) << handed;
    }
  }
  ASSERT_TRUE(korvsetup::AddUser("plain", false));
  ASSERT_TRUE(korvsetup::SwitchUser("plain"));
  record = Info(246, 0, 0, "1234");
  EXPECT_EQ(Set(50, record, &code), -1);
  EXPECT_EQ(code, KORVDRV_ERR_NOT_ADMIN);
  ASSERT_TRUE(korvsetup::SwitchUser("korv"));
  userCode->controlId = before;
}
// Sub-request 254 reads the pass-through word and sets it only through its value check (the
// sample's model does not describe it, so a set is refused and leaves it); its VERIFY
// compares the word from level 12 only. 249 answers a function's value only while available.
TEST_F(RecordsDeviceTest, PassThroughWordAndFunctionValues) {
  SetSettingRaw(ctx_, kQdmDorvask, 5);
  int32_t code = 0;
  std::vector<uint8_t> record = Info(254, 0xFFFF);
  ASSERT_EQ(Get(50, record, &code), static_cast<int32_t>(kInfoBytes));
  EXPECT_EQ(RecordU32(record.data(), 24), 5u);
  ASSERT_NE(ValidateSettingValue(kQdmDorvask, 6, ctx_), 1);
  record = Info(254, 6);
  EXPECT_EQ(Set(50, record, &code), -1);
  EXPECT_EQ(code, KORVDRV_ERR_SET_REFUSED);
  EXPECT_EQ(Raw(kQdmDorvask), 5u);
  struct Case {
    int32_t level;
    uint32_t value;
    int32_t verify;
  };
  for (const Case &c : {Case{16, 5, 1}, Case{16, 6, -1}, Case{12, 6, -1}, Case{11, 6, 1}}) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << " value " << c.value);
    ApiSetLevel(c.level);
    record = Info(254, c.value);
    EXPECT_EQ(StatusVerifyDriverInfo(ctx_, 50, record.data(), nullptr, 0), c.verify);
  }
  ApiSetLevel(API_LEVEL_MAX);
  SetSettingRaw(ctx_, kQdmExtOutputIndexRotation, 1);
  const bool available =
      IsSettingAvailable(ctx_, kQdmExtOutputIndexRotation, 0, AVAILABLE_NOT_DISABLED | AVAILABLE_NOT_HIDDEN) != FALSE;
  record = Info(249, 0xFFFF);
  ASSERT_EQ(Get(50, record, &code), static_cast<int32_t>(kInfoBytes));
  EXPECT_EQ(RecordU32(record.data(), 24), available ? Raw(kQdmExtOutputIndexRotation) : 0u);
}

// Sub-request 247 copies one of the stored watermarks capability 32 lists into watermark
// slot 256 and leaves the document's settings as they were; 256 itself and an unlisted
// number are refused.
TEST_F(RecordsDeviceTest, AStoredWatermarkIsCopiedToSlot256) {
  Enable("\n*OpenUI *QPD_IDC_EDIT_CHOICE_STAMP: Boolean\n*DefaultQPD_IDC_EDIT_CHOICE_STAMP: False\n*CloseUI\n");
  std::u16string folder(GetUserStorePath(ctx_));
  folder.resize(folder.rfind(u'\\'));
  CreateDirectoryW(folder.c_str(), nullptr);
  SetStampCount(ctx_, 2);
  ASSERT_EQ(KORVDrvGetCaps(handle_, 32, nullptr), 3);
  WCHAR section[STAMP_KEY_CHARS] = {};
  FormatStampKey(section, STAMP_KEY_CHARS, STAMP_UNCOUNTED, ctx_);
  struct Case {
    uint32_t value;
    int32_t result;
  };
  for (const Case &c : {Case{256, -1}, Case{3, -1}, Case{0, -1}, Case{2, 0}}) {
    SCOPED_TRACE(c.value);
    WritePrivateProfileStringW(section, nullptr, nullptr, GetUserStorePath(ctx_));
    SetSettingRaw(ctx_, kQdmWmID, 9);
    int32_t code = 0;
    std::vector<uint8_t> record = Info(247, c.value);
    EXPECT_EQ(Set(50, record, &code), c.result);
    EXPECT_EQ(Raw(kQdmWmID), 9u);
    WCHAR value[64] = {};
    const DWORD stored = GetPrivateProfileSectionW(section, value, 64, GetUserStorePath(ctx_));
    EXPECT_EQ(stored != 0, c.result == 0);
  }
}
