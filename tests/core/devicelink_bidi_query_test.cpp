// The device-configuration query around an in-process bidirectional-communication module
// put at the driver folder's module path: the switches and printer attribute that allow
// it, the model check, the begin flags and begin failures, the loading and closing of the
// module, the progress window, and where a retrieved configuration is kept.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "devicelink/bidi_query.h"
#include "devicelink/bidi_replies.h"
#include "devicelink/device_link.h"
#include "context/context_create.h"
#include "devmode_private.h"
#include "driver_description.h"
#include "platform_test/kernel_controls.h"
#include "platform_test/spooler_controls.h"
#include "services/data_folders.h"
#include "services/file_locations.h"
#include "services/os_tests.h"
#include "services/printer_names.h"
#include "services/store_paths.h"
#include "settings/generated/setting_ids.h"
#include "settings/resource_strings.h"
#include "settings_item.h"
#include "standin_fixture.h"

namespace korvtest {
namespace {

// What the module did, and how it answers.
struct Module {
  std::u16string model = u"KORV SL93";
  uint32_t beginResult = 1;
  DWORD beginError = 0;
  std::map<uint32_t, std::vector<uint32_t>> replies;
  int loads = 0, opens = 0, closes = 0;
  std::vector<uint32_t> beginFlags;
  // The progress window as the device's replies find it: its title to look for, and per
  // query, the window found with its message text.
  std::u16string windowTitle;
  std::vector<HWND> windows;
  std::vector<std::u16string> windowTexts;
} *g_module = nullptr;

uint32_t Open(const char16_t *, uint64_t *device, uint32_t *ok) {
  ++g_module->opens;
  *device = 0x44;
  *ok = 1;
  return 1;
}
void Close(uint64_t) { ++g_module->closes; }
uint32_t BeginQuery(uint64_t, uint64_t *job, uint32_t flags, uint64_t *) {
  g_module->beginFlags.push_back(flags);
  *job = 0x55;
  if (g_module->beginResult == 0) SetLastError(g_module->beginError);
  return g_module->beginResult;
}
uint32_t BeginQueryEx(uint64_t, uint64_t *info, uint16_t, uint32_t) {
  *info = 0x66;
  return 1;
}
uint32_t GetModel(uint64_t, uint32_t, char16_t *buffer, uint32_t chars) {
  const size_t n = std::min<size_t>(g_module->model.size(), chars - 1);
  std::memcpy(buffer, g_module->model.data(), n * 2);
  buffer[n] = 0;
  return 1;
}
int32_t Query(uint64_t, uint32_t id, void *buffer, uint32_t size, uint32_t *needed) {
  if (!g_module->windowTitle.empty()) {
    HWND window = FindWindowW(nullptr, g_module->windowTitle.c_str());
    WCHAR text[128] = {};
    if (window != nullptr) GetDlgItemTextW(window, 5005, text, 128);
    g_module->windows.push_back(window);
    g_module->windowTexts.push_back(text);
  }
  auto it = g_module->replies.find(id);
  const uint32_t bytes = it != g_module->replies.end() ? static_cast<uint32_t>(it->second.size() * 4) : 0;
  *needed = bytes;
  if (buffer == nullptr || bytes == 0) return 0;
  std::memcpy(buffer, it->second.data(), std::min(size, bytes));
  return static_cast<int32_t>(it->second.size());
}
uint32_t QueryJob(uint64_t, uint16_t, uint32_t, void *, uint32_t, uint32_t *needed) {
  *needed = 0;
  return 0;
}
extern "C" uint32_t Initialize(BidiApiTable *table) {
  ++g_module->loads;
  table->open = Open;
  table->close = Close;
  table->beginQuery = BeginQuery;
  table->beginQueryEx = BeginQueryEx;
  table->getModelName = GetModel;
  table->query = Query;
  table->queryJob = QueryJob;
  return 1;
}
void *Lookup(const char *name) {
  return std::strcmp(name, BIDI_ENTRY_POINT) == 0 ? reinterpret_cast<void *>(&Initialize) : nullptr;
}

class BidiQueryTest : public StandInTest {
 protected:
  void SetUp() override {
    StandInTest::SetUp();
    g_module = &module_;
    module_.replies[1] = {3, 4};
    module_.replies[20] = {23, 23};
    module_.replies[21] = {1, 1};
    module_.replies[23] = {0, 0};
  }
  void TearDown() override {
    SetFeatureBitsOverride(nullptr);
    if (!modulePath_.empty()) KorvRegisterTestModule(modulePath_.c_str(), nullptr);
    g_module = nullptr;
    StandInTest::TearDown();
  }
  // A full context with the module in place, the printer's device link on and both
  // per-user switches set to `switches`.
  DriverContext *Ready(const char16_t *switches = u"1", bool bidi = true) {
    SetBidiAttribute(bidi);  // before the context, which keeps the printer's facts
    DriverContext *ctx = Full();
    if (ctx == nullptr) return nullptr;
    modulePath_ = BuildDriverDirPath(ctx, BIDI_MODULE_FILE);
    KorvRegisterTestModule(modulePath_.c_str(), Lookup);
    SetSwitch(ctx, BIDI_SWITCH_QUERIES, switches);
    SetSwitch(ctx, BIDI_SWITCH_MODEL, switches);
    return ctx;
  }
  static void SetSwitch(DriverContext *ctx, LPCWSTR key, const char16_t *value) {
    ASSERT_TRUE(WritePrivateProfileStringW(LoadLanguageSuffix(ctx), key, value, GetUserStorePath(ctx)));
  }
  void SetBidiAttribute(bool on) {
    DWORD needed = 0;
    GetPrinterW(admin_, 2, nullptr, 0, &needed);
    std::vector<BYTE> buffer(needed);
    ASSERT_TRUE(GetPrinterW(admin_, 2, buffer.data(), needed, &needed));
    auto *info = reinterpret_cast<PRINTER_INFO_2W *>(buffer.data());
    info->Attributes = on ? (info->Attributes | 0x800u) : (info->Attributes & ~0x800u);
    ASSERT_TRUE(SetPrinterW(admin_, 2, buffer.data(), 0));
  }
  void DriverIni(const std::string &text) {
    std::ofstream(machine_.HostPath(std::string(kDriverFolderHost) + "QV7LW172.ini"), std::ios::app) << text;
  }
  Module module_;
  std::u16string modulePath_;
};

TEST_F(BidiQueryTest, AnOptionQueryReadsTheDeviceAndMarksTheConfigurationRetrieved) {
  DriverContext *ctx = Ready();
  ASSERT_NE(ctx, nullptr);
  SetSettingRaw(ctx, 10113, 1);
  ASSERT_TRUE(QueryDeviceOptions(ctx, nullptr, 4));
  EXPECT_EQ(GetSettingRaw(ctx, 10111, nullptr), 1u);
  EXPECT_EQ(GetSettingRaw(ctx, 10113, nullptr), 0u);
  EXPECT_EQ(GetDmBidiRetrievedFlag(ctx), 1);
  EXPECT_EQ(module_.beginFlags, (std::vector<uint32_t>{BIDI_BEGIN_OPTIONS}));
  EXPECT_EQ(module_.loads, 2) << "loaded for the probe and for the query";
  EXPECT_EQ(module_.opens, 2);
  EXPECT_EQ(module_.closes, module_.opens);
  EXPECT_EQ(GetModuleHandleW(modulePath_.c_str()), nullptr);
  EXPECT_TRUE(IsPrinterBidiFlagSet(ctx));

  module_.beginFlags.clear();
  module_.replies[8] = {0x332E3156u};  // "V1.3"
  ASSERT_TRUE(QueryDeviceVersionsWithProgress(ctx, nullptr));
  EXPECT_EQ(module_.beginFlags, (std::vector<uint32_t>{BIDI_BEGIN_VERSIONS}));
  EXPECT_EQ(Text(ctx, kQdmSystemVersion), u"V1.3");
}

// What each guard answers, and what it leaves of the retrieved flag and the versions.
TEST_F(BidiQueryTest, GuardsDecideWhetherTheDeviceIsAsked) {
  struct Case {
    const char *label;
    const char16_t *switches;
    bool bidi;
    DWORD featureWord1;  // bit 37 is bit 5 of the second word
    BOOL result;
    int loads;
  } cases[] = {
      {"switches on", u"1", true, 0, TRUE, 2},
      {"device query off in the build", u"1", true, 1u << 5, TRUE, 0},
      {"switch off", u"0", true, 0, TRUE, 0},
      {"switch 2 counts as off", u"2", true, 0, TRUE, 0},
      {"no device link on the printer", u"1", false, 0, FALSE, 0},
  };
  for (const Case &c : cases) {
    module_.loads = 0;
    DriverContext *ctx = Ready(c.switches, c.bidi);
    ASSERT_NE(ctx, nullptr);
    const DWORD words[2] = {0xD80u, c.featureWord1};
    SetFeatureBitsOverride(words);
    SetDmBidiRetrievedFlag(ctx, 1);
    SetText(ctx, kQdmSystemVersion, u"old");
    EXPECT_EQ(QueryDeviceOptions(ctx, nullptr, 4), c.result) << c.label;
    EXPECT_EQ(module_.loads, c.loads) << c.label;
    EXPECT_EQ(GetDmBidiRetrievedFlag(ctx), c.loads != 0 ? 1 : 0) << c.label;
    EXPECT_EQ(Text(ctx, kQdmSystemVersion), c.result ? u"old" : u"") << c.label;
    SetFeatureBitsOverride(nullptr);
  }
}

// The device's model name against the driver INI's lists, and the begin failures.
TEST_F(BidiQueryTest, TheModelCheckAndTheBeginDecideTheQuery) {
  struct Case {
    const char *label;
    std::string ini;
    const char16_t *model;
    const char16_t *check;
    uint32_t beginResult;
    DWORD beginError;
    BOOL result;
  } cases[] = {
      {"second list entry", "[Models1]\nKORV SL93 Color Laser=KORV A\n[Models2]\nKORV SL93 Color Laser=KORV B\n",
       u"KORV B", u"1", 1, 0, TRUE},
      {"check off with a first entry", "[Models1]\nKORV SL93 Color Laser=KORV A\n", u"KORV A", u"0", 1, 0, FALSE},
      {"no list, the registry model", "", u"KORV SL93", u"1", 1, 0, TRUE},
      {"no list, another model", "", u"KORV X", u"1", 1, 0, FALSE},
      {"no list, check off", "", u"KORV X", u"0", 1, 0, TRUE},
      {"begin fails with 102", "", u"KORV SL93", u"1", 0, 102, TRUE},
      {"begin fails with 5", "", u"KORV SL93", u"1", 0, 5, FALSE},
  };
  for (const Case &c : cases) {
    if (!c.ini.empty()) DriverIni(c.ini);
    DriverContext *ctx = Ready();
    ASSERT_NE(ctx, nullptr);
    SetSwitch(ctx, BIDI_SWITCH_MODEL, c.check);
    module_.model = c.model;
    module_.beginResult = c.beginResult;
    module_.beginError = c.beginError;
    module_.opens = module_.closes = 0;
    SetSettingRaw(ctx, 10113, 1);
    const std::vector<BYTE> before(GetPrinterConfigBlock(ctx), GetPrinterConfigBlock(ctx) + GetPrinterConfigSize());
    EXPECT_EQ(QueryDeviceOptions(ctx, nullptr, 1), c.result) << c.label;
    EXPECT_EQ(module_.closes, module_.opens) << c.label;
    if (!c.result) {
      const std::vector<BYTE> after(GetPrinterConfigBlock(ctx), GetPrinterConfigBlock(ctx) + GetPrinterConfigSize());
      EXPECT_TRUE(after == before) << c.label << ": the configuration is untouched";
      EXPECT_EQ(GetDmBidiRetrievedFlag(ctx), 0) << c.label;
    }
    if (!c.ini.empty()) {
      // Drop the lists again for the next case.
      const std::u16string ini = GetDriverIniPath(ctx);
      WritePrivateProfileStringW(u"Models1", nullptr, nullptr, ini.c_str());
      WritePrivateProfileStringW(u"Models2", nullptr, nullptr, ini.c_str());
    }
  }
}

// The cache for a user who cannot write printer data, and the flags it is judged by.
TEST_F(BidiQueryTest, TheCacheKeepsAConfigurationAndTheFlagsDecideTheNextQuery) {
  DriverContext *ctx = Ready();
  ASSERT_NE(ctx, nullptr);
  WCHAR path[MAX_PATH] = {};
  BuildPathInDataDir(path, MAX_PATH, BIDI_CACHE_FILE, ctx);
  const std::u16string section = GetPrinterName(ctx);
  SetDmBidiFuncFlags(ctx, 5);
  ASSERT_TRUE(SaveBidiCacheFile(ctx));
  WCHAR text[16] = {};
  GetPrivateProfileStringW(section.c_str(), u"BidiFunc", u"", text, 16, path);
  EXPECT_EQ(std::u16string(text), u"5");
  EXPECT_TRUE(HasBidiCacheFlag(ctx));
  EXPECT_TRUE(IsBidiCacheFlagSet(ctx));

  // A cached configuration counts as retrieved without asking.
  module_.loads = 0;
  EXPECT_EQ(EnsureDeviceConfiguration(ctx, nullptr), 1);
  EXPECT_EQ(GetDmBidiRetrievedFlag(ctx), 1);
  EXPECT_EQ(module_.loads, 0);
  // A cached "BidiFlag" 0 asks the device (event 17, answered by the job-options module).
  WritePrivateProfileStringW(section.c_str(), u"BidiFlag", u"0", path);
  EXPECT_EQ(EnsureDeviceConfiguration(ctx, nullptr), 1);
  EXPECT_EQ(module_.loads, 2);
  // Printer data: "BidiFunc" reaches status byte 1235.
  ASSERT_TRUE(DeleteBidiCacheSection(ctx));
  WriteBidiFlag(admin_, 1, ctx);
  WriteBidiFunc(admin_, 0x41, ctx);
  module_.loads = 0;
  EXPECT_EQ(EnsureDeviceConfiguration(ctx, nullptr), 1);
  EXPECT_EQ(GetDmBidiFuncFlags(ctx), 0x41);
  EXPECT_EQ(module_.loads, 0);
}

// The progress window (the status dialog under the printer's name, showing "querying")
// stands while the device is asked, and is gone after the query on success and failure.
TEST_F(BidiQueryTest, TheProgressWindowStandsOnlyWhileTheDeviceIsAsked) {
  struct Case {
    const char *label;
    DWORD flags;
    uint32_t beginResult;
    bool window;
  } cases[] = {
      {"flag 1, a query that succeeds", 1, 1, true},
      {"flag 1, a begin that fails", 1, 0, false},
      {"flag 4: no window", 4, 1, false},
  };
  for (const Case &c : cases) {
    DriverContext *ctx = Ready();
    ASSERT_NE(ctx, nullptr);
    // The language library with the status dialog and the querying message.
    const std::string library = machine_.HostPath("drives/c/KorvRes/status.dll");
    std::filesystem::create_directories(std::filesystem::path(library).parent_path());
    std::ofstream(library, std::ios::binary) << "KORVRES 1\nSTRING 7001 Asking the printer\n"
                                                "DIALOG 4006 10 10 120 40 0x80C80000\nCAPTION Status\n"
                                                "CONTROL 5005 Static 0x50000000 0 5 5 110 20\nEND\n";
    HMODULE previous = ctx->languageResDll;
    ctx->languageResDll = LoadLibraryW(u"C:\\KorvRes\\status.dll");
    ASSERT_NE(ctx->languageResDll, nullptr);
    WCHAR expected[128] = {};
    ASSERT_NE(LoadResString(ctx, 7001, expected, 128, TRUE), 0) << "the querying message";
    module_.windowTitle = GetPrinterName(ctx);
    module_.windows.clear();
    module_.windowTexts.clear();
    module_.beginResult = c.beginResult;
    module_.beginError = 5;
    EXPECT_EQ(QueryDeviceOptions(ctx, nullptr, c.flags), c.beginResult != 0 ? TRUE : FALSE) << c.label;
    EXPECT_EQ(FindWindowW(nullptr, module_.windowTitle.c_str()), nullptr) << c.label << ": gone afterwards";
    if (c.window) {
      ASSERT_FALSE(module_.windows.empty()) << c.label;
      for (size_t i = 0; i < module_.windows.size(); ++i) {
        EXPECT_NE(module_.windows[i], nullptr) << c.label;
        EXPECT_FALSE(IsWindow(module_.windows[i])) << c.label;
        EXPECT_EQ(module_.windowTexts[i], std::u16string(expected)) << c.label;
      }
    } else {
      for (HWND window : module_.windows) EXPECT_EQ(window, nullptr) << c.label;
    }
    FreeLibrary(ctx->languageResDll);
    ctx->languageResDll = previous;
  }
  module_.windowTitle.clear();
}

// A user whose printer-data writes the spooler refuses (as it does for a handle without the
// administer right): the retrieved configuration goes to the cache file under the printer's
// name, and an administrator's next kind-0 context moves it into printer data.
DWORD RefuseWrites(void *, DWORD, LPCWSTR, LPCWSTR, DWORD, const BYTE *, DWORD) { return ERROR_ACCESS_DENIED; }

std::u16string CacheValue(const std::u16string &path, const std::u16string &section, const char16_t *key) {
  WCHAR text[64] = {};
  GetPrivateProfileStringW(section.c_str(), key, u"\x01", text, 64, path.c_str());
  return text;
}

TEST_F(BidiQueryTest, AConfigurationAUserCannotWriteWaitsInTheCacheForAnAdministrator) {
  DriverContext *ctx = Ready();
  ASSERT_NE(ctx, nullptr);
  WriteBidiFlag(admin_, 0, ctx);  // the write probe rewrites the value it finds
  module_.replies[1] = {3, 4};
  module_.replies[23] = {BIDI_TRAY_COVER, BIDI_TRAY_COVER};
  module_.replies[11] = {268435456u};
  WCHAR path[MAX_PATH] = {};
  BuildPathInDataDir(path, MAX_PATH, BIDI_CACHE_FILE, ctx);
  const std::u16string section = GetPrinterName(ctx);

  KorvWatchPrinterData(RefuseWrites, nullptr);
  ASSERT_TRUE(QueryDeviceOptions(ctx, nullptr, 4));
  EXPECT_FALSE(CanWritePrinterData(ctx));
  KorvWatchPrinterData(nullptr, nullptr);
  EXPECT_EQ(CacheValue(path, section, u"BidiFlag"), u"1");
  EXPECT_EQ(CacheValue(path, section, u"BidiFunc"), std::u16string(1, u'0' + GetDmBidiFuncFlags(ctx)));
  EXPECT_NE(GetDmBidiFuncFlags(ctx), 0) << "the cover trays set a flag bit";
  EXPECT_EQ(CacheValue(path, section, u"BidiExFlag"), u"1");
  EXPECT_EQ(CacheValue(path, section, u"qdmPrinterMemory"), u"262144") << "a device key";
  DWORD flag = 0;
  ASSERT_TRUE(ReadBidiFlagFromPrinterData(admin_, &flag, ctx));
  EXPECT_EQ(flag, 0u) << "printer data untouched";

  DriverContext *zero = CreateContextEx(admin_, admin_, nullptr, 0, CTX_MODE_UI, 0, nullptr, nullptr);
  ASSERT_NE(zero, nullptr);
  contexts_.push_back(zero);
  EXPECT_EQ(CacheValue(path, section, u"BidiFlag"), u"\x01") << "the section is moved out";
  ASSERT_TRUE(ReadBidiFlagFromPrinterData(admin_, &flag, ctx));
  EXPECT_EQ(flag, 1u) << "the flags move with the configuration";
  BYTE func = 0;
  ASSERT_TRUE(ReadBidiFuncFromPrinterData(admin_, &func, ctx));
  EXPECT_EQ(func, GetDmBidiFuncFlags(ctx));
  DWORD memory = 0, type = 0, needed = 0;  // the memory setting's printer-data value
  EXPECT_EQ(GetPrinterDataW(admin_, u"RAM", &type, reinterpret_cast<BYTE *>(&memory), 4, &needed),
            static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(memory, 262144u) << "the device's values reach printer data";
}

// A connection to a server's printer never reads nor writes the cache file.
TEST_F(BidiQueryTest, AServerConnectionLeavesTheCacheAlone) {
  DriverContext *ctx = Ready();
  ASSERT_NE(ctx, nullptr);
  WCHAR path[MAX_PATH] = {};
  BuildPathInDataDir(path, MAX_PATH, BIDI_CACHE_FILE, ctx);
  const std::u16string section = GetPrinterName(ctx);
  SetDmServerPrinterFlag(ctx, 1);
  WriteBidiFlag(admin_, 0, ctx);
  KorvWatchPrinterData(RefuseWrites, nullptr);
  EXPECT_TRUE(QueryDeviceOptions(ctx, nullptr, 4));
  KorvWatchPrinterData(nullptr, nullptr);
  EXPECT_EQ(CacheValue(path, section, u"BidiFlag"), u"\x01") << "nothing written";

  // A cache section left by a user is neither read nor moved.
  WritePrivateProfileStringW(section.c_str(), u"BidiFlag", u"1", path);
  WritePrivateProfileStringW(section.c_str(), u"BidiFunc", u"9", path);
  SetDmBidiFuncFlags(ctx, 0);
  module_.loads = 0;
  ApplyBidiCacheToPrinterData(ctx);
  SetDmServerPrinterFlag(ctx, 1);
  EXPECT_EQ(CacheValue(path, section, u"BidiFlag"), u"1");
  WriteBidiFlag(admin_, 0, ctx);
  EXPECT_EQ(EnsureDeviceConfiguration(ctx, nullptr), 1);
  EXPECT_EQ(module_.loads, 2) << "printer data says not retrieved: the device is asked";
  EXPECT_NE(GetDmBidiFuncFlags(ctx), 9);
}

// The cache file's access list before NT 5, where the data folder's security does not cover
// it: every authenticated user reads and writes it, administrators and the system have full
// control, and nobody else may change its permissions or owner.
TEST_F(BidiQueryTest, BeforeNt5TheStoreSecuresTheCacheFileForEveryUser) {
  PSECURITY_DESCRIPTOR descriptor = CreateSharedAccessDescriptor();
  ASSERT_NE(descriptor, nullptr);
  PACL acl = nullptr;
  BOOL present = FALSE, defaulted = FALSE;
  ASSERT_TRUE(GetSecurityDescriptorDacl(descriptor, &present, &acl, &defaulted));
  ASSERT_TRUE(present);
  ASSERT_EQ(acl->AceCount, 3);
  std::vector<ACCESS_MASK> masks;
  for (DWORD i = 0; i < acl->AceCount; ++i) {
    void *ace = nullptr;
    ASSERT_TRUE(GetAce(acl, i, &ace));
    masks.push_back(static_cast<ACCESS_ALLOWED_ACE *>(ace)->Mask);
  }
  EXPECT_EQ(masks[0], 0x001F01FFu) << "the system";
  EXPECT_EQ(masks[1], 0x001F01FFu) << "administrators";
  EXPECT_EQ(masks[2] & (FILE_GENERIC_READ | FILE_GENERIC_WRITE), FILE_GENERIC_READ | FILE_GENERIC_WRITE);
  EXPECT_EQ(masks[2] & (WRITE_DAC | WRITE_OWNER | DELETE), 0u) << "authenticated users";
  FreeSharedAccessDescriptor(descriptor);

  DriverContext *ctx = Ready();
  ASSERT_NE(ctx, nullptr);
  // NT 5 and later: the folder's own security; no cache file is made.
  ASSERT_TRUE(SecureSettingsStore(ctx));
  WCHAR path[MAX_PATH] = {};
  BuildPathInDataDir(path, MAX_PATH, BIDI_CACHE_FILE, ctx);
  EXPECT_EQ(GetFileAttributesW(path), INVALID_FILE_ATTRIBUTES);

  ASSERT_TRUE(KorvSetOsVersion(4, 0, 1381, VER_NT_WORKSTATION, 0));
  ForgetOsVersionCache();
  BuildPathInDataDir(path, MAX_PATH, BIDI_CACHE_FILE, ctx);
  DeleteFileW(path);
  // There already (a user's configuration): kept and secured; missing: made with "\r\n".
  // Made first: the kept round then re-creates the file at the same path, which starts with the
  // default security, so its access list is the store's own doing.
  for (const char *kept : {static_cast<const char *>(nullptr), "[KORV Sample Laser]\r\nBidiFlag=1\r\n"}) {
    const std::string round = kept == nullptr ? "made" : "kept";
    DeleteFileW(path);
    if (kept != nullptr) {
      HANDLE plain = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
      ASSERT_NE(plain, INVALID_HANDLE_VALUE);
      DWORD written = 0;
      WriteFile(plain, kept, static_cast<DWORD>(std::strlen(kept)), &written, nullptr);
      CloseHandle(plain);
    }
    ASSERT_TRUE(SecureSettingsStore(ctx)) << round;
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << round << " error " << GetLastError();
    char bytes[64] = {};
    DWORD read = 0;
    ReadFile(file, bytes, sizeof bytes, &read, nullptr);
    CloseHandle(file);
    EXPECT_EQ(std::string(bytes, read), std::string(kept != nullptr ? kept : "\r\n")) << round;
    PACL fileAcl = nullptr;
    PSECURITY_DESCRIPTOR fileSd = nullptr;
    ASSERT_EQ(GetNamedSecurityInfoW(path, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &fileAcl,
                                    nullptr, &fileSd),
              static_cast<DWORD>(ERROR_SUCCESS))
        << round;
    ASSERT_NE(fileAcl, nullptr) << round;
    std::vector<ACCESS_MASK> fileMasks;
    for (DWORD i = 0; i < fileAcl->AceCount; ++i) {
      void *ace = nullptr;
      if (GetAce(fileAcl, i, &ace)) fileMasks.push_back(static_cast<ACCESS_ALLOWED_ACE *>(ace)->Mask);
    }
    EXPECT_EQ(fileMasks, masks) << round << ": the descriptor's access list";
    if (fileSd != nullptr) LocalFree(fileSd);
  }
  ForgetOsVersionCache();
}

// Trays already applied (printer data "BidiExFlag") or a batch installation's preset: the
// device's default trays are not copied.
TEST_F(BidiQueryTest, DeviceDefaultTraysAreLeftAloneWhenAppliedOrPreset) {
  for (const char *label : {"BidiExFlag set", "batch preset"}) {
    DriverContext *ctx = Ready();
    ASSERT_NE(ctx, nullptr);
    WriteBidiFlag(admin_, 1, ctx);
    WriteBidiExFlag(admin_, std::string(label) == "BidiExFlag set" ? 1 : 0, ctx);
    if (std::string(label) == "batch preset") {
      WCHAR store[MAX_PATH] = {};
      ASSERT_TRUE(BuildStorePathForPrinter(store, 0, 0, ctx->printer));
      ASSERT_TRUE(WritePrivateProfileStringW(GetPrinterName(ctx), u"BatchInstQst", u"C:\\bundle.qst", store));
    }
    SetSettingRaw(ctx, kQdmCoverInputTray, 7);
    SetSettingRaw(ctx, kQdmCoverDefTray, 3);
    ApplyDeviceDefaultTrays(ctx);
    EXPECT_EQ(GetSettingRaw(ctx, kQdmCoverInputTray, nullptr), 7u) << label;
  }
}

TEST_F(BidiQueryTest, DeviceDefaultTraysAreCopiedOnceUnlessMarked) {
  DriverContext *ctx = Ready();
  ASSERT_NE(ctx, nullptr);
  WriteBidiExFlag(admin_, 0, ctx);
  WriteBidiFlag(admin_, 1, ctx);  // the write probe needs a value to write back
  SetSettingRaw(ctx, kQdmCoverDefTray, 3);
  SetSettingRaw(ctx, kQdmMPDefTray, 2);
  SetSettingRaw(ctx, kQdmReverseCoverDefTray, 5);
  SetSettingRaw(ctx, kQdmChapterDefTray1, 11);
  EXPECT_FALSE(AreDeviceTraysApplied(ctx));
  ApplyDeviceDefaultTrays(ctx);
  EXPECT_EQ(GetSettingRaw(ctx, kQdmCoverInputTray, nullptr), 3u);
  EXPECT_EQ(GetSettingRaw(ctx, kQdmBackCoverInputTray, nullptr), 3u);
  EXPECT_EQ(GetSettingRaw(ctx, kQdmMPInputTray, nullptr), 2u);
  EXPECT_EQ(GetSettingRaw(ctx, kQdmReverseCoverInputTray, nullptr), 5u);
  EXPECT_EQ(GetSettingRaw(ctx, kWdmChapterTray, nullptr), 11u);
  MarkDeviceTraysApplied(ctx);
  EXPECT_TRUE(AreDeviceTraysApplied(ctx));
  SetSettingRaw(ctx, kQdmCoverDefTray, 1);
  ApplyDeviceDefaultTrays(ctx);
  EXPECT_EQ(GetSettingRaw(ctx, kQdmCoverInputTray, nullptr), 3u) << "marked: nothing copied";
}

}  // namespace
}  // namespace korvtest
