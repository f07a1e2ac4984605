// The device-settings store: value formats in printer data, the lock groups and their
// migration, which contexts read the per-user store, the unchanged-skip and forced saves,
// the mode-2 passes and their module events, the tray-7 values, the protected secrets, the
// load steps of the locks and the machine switches.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "persistence/font_store.h"
#include "modules/modules.h"
#include "persistence/device_store.h"
#include "persistence/lock_defaults.h"
#include "platform_test/kernel_controls.h"
#include "settings/font_lists.h"
#include "persistence_store_fixture.h"
#include "services/file_locations.h"
#include "services/store_paths.h"
#include "services/terminal_server.h"

using korvtest::PrinterDataWatch;
using korvtest::StoreTest;

namespace {

// Setting ids used here.
constexpr DWORD kPrnMethod = 209;
constexpr DWORD kApiUseFlag = 243;
constexpr DWORD kFrontFunc = 348;
constexpr DWORD kSharedPrnData = 607;
constexpr DWORD kPreviewPrint = 601;
// Sixteen action settings have consecutive ids from here, so action bit n is setting 211 + n and
// the last is 226.
constexpr DWORD kActionFirst = 211;
constexpr DWORD kJobPassword = 207;
constexpr DWORD kStoredPassword = 208;
constexpr DWORD kAuthPassword = 1113;
constexpr DWORD kAuthNetworkKey = 1114;
constexpr DWORD kChapterNum = 996;
constexpr DWORD kChapterKind = 1002;
constexpr DWORD kTray1Name = 1453;
constexpr DWORD kTray7Name = 1459;
constexpr DWORD kServerLogCode = 10001;
constexpr DWORD kLogCodeUse = 10002;
constexpr DWORD kRam = 10012;
constexpr DWORD kDuplex = 10014;
constexpr DWORD kTray7Option = 10045;
constexpr DWORD kLogging = 10275;
constexpr DWORD kTakeOver = 10356;
constexpr DWORD kLockDriver = 10386;
constexpr DWORD kLockColor = 10426;
// The special-function settings are addressed as an offset from this id: function 7 is setting
// 1192, function 11 is setting 1196.
constexpr DWORD kSpecialFuncFirst = 1185;

constexpr DWORD kForced = STORE_SAVE_FORCED;

// Fills a text setting directly in the context's memory. The whole field is zeroed first, so no
// tail of a longer earlier text survives. The id must exist and the text must fit in the field; a
// text that fills it exactly gets no terminator.
void SetText(DriverContext *ctx, DWORD id, const char *text) {
  SettingItem *item = FindItemById(ctx, id);
  BYTE *field = GetItemAddress(ctx, item);
  std::memset(field, 0, ITEM_SIZE(item));
  std::memcpy(field, text, std::strlen(text));
}

// Records the events that end a pass, then lets the presets module see every event.
std::vector<ModuleStorePass> g_passEvents;
// Runs parallel to g_passEvents: the id at index i belongs to the pass recorded at index i.
std::vector<DWORD> g_passEventIds;
// Takes the place of the handler in slot 0 of a copied module table, which is why it has to hand
// each event on to OnPresetsEvent itself. The parameter is read as a ModuleStorePass only for the
// two pass-end events, and it is copied by value so the record can be checked after the save has
// returned.
int SpyEvent(DriverContext *ctx, DWORD event, void *parameter, void *privateData) {
  if (event == MODULE_EVENT_LOAD_PASS_DONE || event == MODULE_EVENT_SAVE_PASS_DONE) {
    g_passEvents.push_back(*static_cast<ModuleStorePass *>(parameter));
    g_passEventIds.push_back(event);
  }
  return OnPresetsEvent(ctx, event, parameter, privateData);
}

}  // namespace

// Puts raw values into a fresh context, saves the printer class with the forced flag, and reads
// printer data back by value name to compare type, size and bytes. RAM and Logging are both four
// little-endian bytes but differ in registry type, so the type has to be checked as well.
TEST_F(StoreTest, ForcedPrinterSaveStoresEachValueInItsFormatAndOnlyTheGroupsOfLocks) {
  DriverContext *ctx = MakeContext();
  ASSERT_NE(ctx, nullptr);
  SetSettingRaw(ctx, kLogging, 7);
  SetSettingRaw(ctx, kRam, 512);
  SetText(ctx, kTray1Name, "Tray one");
  SetSettingRaw(ctx, kTakeOver, 1);
  SetSettingRaw(ctx, kLockDriver, 1);
  SetSettingRaw(ctx, kLockColor, 1);
  ASSERT_TRUE(SavePrinterItems(admin_, ctx, STORE_CLASS_PRINTER, kForced));

  struct Case {
    const char16_t *name;
    DWORD type;
    std::vector<uint8_t> bytes;  // empty: only the size is checked
    size_t size;
  };
  // A tray name is stored as its full 17-byte field and not as the text alone: "Tray one" is 8
  // letters followed by 9 zero bytes.
  std::vector<uint8_t> tray1(17, 0);
  std::memcpy(tray1.data(), "Tray one", 8);
  // The locks appear here only in their group values. LockDriver was set, which gives qdmLockInfo
  // the value 1, and LockColor was set, which shows in qdmLock001InfoBit; qdmLock000InfoBit stays
  // 0 because no default lock was set.
  const Case cases[] = {
      {u"Logging", REG_DWORD, Le(7, 4), 4},
      {u"RAM", REG_BINARY, Le(512, 4), 4},
      {u"Tray1", REG_BINARY, tray1, 17},
      {u"TakeOver", REG_BINARY, Le(1, 4), 4},
      {u"qdmLockInfo", REG_BINARY, Le(1, 4), 4},
      {u"qdmLock000InfoBit", REG_BINARY, Le(0, 1), 1},
      {u"qdmLock001InfoBit", REG_BINARY, Le(1, 1), 1},
      {u"RAMType", REG_BINARY, {}, 1},
      {u"Tray1Media", REG_BINARY, {}, 2},
  };
  for (const Case &c : cases) {
    std::vector<uint8_t> bytes;
    DWORD type = 0;
    ASSERT_TRUE(Stored(c.name, &bytes, &type)) << std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name));
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(bytes.size(), c.size);
    if (!c.bytes.empty()) {
      EXPECT_EQ(bytes, c.bytes);
    }
  }
  std::vector<uint8_t> none;
  // A lock stored under its own name as well would give the same lock two sources, so none of the
  // single names may appear even after a forced save.
  for (const char16_t *single : {u"LockDriver", u"LockDefault", u"LockColor", u"LockSourceTray"})
    EXPECT_FALSE(Stored(single, &none));
}

// Starts from printer data that holds only the single LockDriver value. The load must both set the
// lock in the context and write qdmLockInfo, so a load can change printer data here.
TEST_F(StoreTest, PrinterWithOnlyTheOldSingleLockValueGetsTheGroupWritten) {
  Store(u"LockDriver", Le(1, 4));
  DriverContext *ctx = MakeContext();
  ASSERT_NE(ctx, nullptr);
  ASSERT_TRUE(LoadPrinterItems(admin_, ctx, STORE_CLASS_PRINTER, STORE_MODE_PLAIN));
  EXPECT_EQ(GetSettingRaw(ctx, kLockDriver, nullptr), 1u);
  std::vector<uint8_t> group;
  ASSERT_TRUE(Stored(u"qdmLockInfo", &group));
  EXPECT_EQ(group, Le(1, 4));
  // Once written, the group is what counts: the single value no longer sets the bit.
  Store(u"qdmLockInfo", Le(0, 4));
  // A new context is needed because the first one already has the lock set. The single LockDriver
  // value is still stored as 1, so reading 0 here shows that the group won.
  DriverContext *later = MakeContext();
  ASSERT_NE(later, nullptr);
  LoadPrinterItems(admin_, later, STORE_CLASS_PRINTER, STORE_MODE_PLAIN);
  EXPECT_EQ(GetSettingRaw(later, kLockDriver, nullptr), 0u);
}

// Seeds the store section with document settings and printer data with one value as a decoy, loads
// the document class, then saves the same context back and checks that only the store was written.
TEST_F(StoreTest, DocumentLoadReadsTheStoreSectionAndNoPrinterData) {
  WriteIni(u"PrnMethod", u"3");
  WriteIni(u"APIUseFlag", u"1");
  // The number is read like strtol would: the blank is skipped, the sign is taken and reading
  // stops at x, giving -2. Saved back it becomes 4294967294, the same 32 bits written without a
  // sign.
  WriteIni(u"FrontFunc", u" -2xyz");
  WriteIni(u"SharedPrnData", u"1");
  WriteIni(u"qdmAction", u"70000");
  WriteIni(u"ACT_PROOFPRINT", u"0");  // the bits travel only as the group
  // This decoy would turn PreviewPrint on if the document load looked at printer data; the setting
  // has to stay 0.
  Store(u"PreviewPrint", Le(1, 1));
  DriverContext *ctx = MakeContext();
  ASSERT_NE(ctx, nullptr);
  ASSERT_TRUE(LoadPrinterItems(admin_, ctx, STORE_CLASS_DOCUMENT, STORE_MODE_PLAIN));
  EXPECT_EQ(GetSettingRaw(ctx, kPrnMethod, nullptr), 3u);
  EXPECT_EQ(GetSettingRaw(ctx, kApiUseFlag, nullptr), 1u);
  EXPECT_EQ(static_cast<DWORD>(GetSettingRaw(ctx, kFrontFunc, nullptr)), static_cast<DWORD>(-2));
  EXPECT_EQ(GetSettingRaw(ctx, kSharedPrnData, nullptr), 1u);
  EXPECT_EQ(GetSettingRaw(ctx, kPreviewPrint, nullptr), 0u);
  // Puts the sixteen separate settings back together into one number. 70000 - 65536 = 4464, which
  // is bits 4, 5, 6, 8 and 12; bit 0 is clear, so switching on the first action below adds exactly
  // 1 and the saved group reads 4465.
  DWORD actions = 0;
  for (DWORD bit = 0; bit < 16; ++bit)
    actions |= static_cast<DWORD>(GetSettingRaw(ctx, kActionFirst + bit, nullptr)) << bit;
  EXPECT_EQ(actions, 4464u);  // 70000 cut to 16 bits

  // Saved back the same way: the bits as one value, nothing in printer data.
  SetSettingRaw(ctx, kActionFirst, 1);
  // Created after the Store call above, so the writes it lists come from the save alone.
  PrinterDataWatch watch;
  ASSERT_TRUE(SaveDocumentSettingsToPrinter(admin_, ctx));
  EXPECT_TRUE(watch.sets().empty());
  EXPECT_EQ(IniValue(u"qdmAction", StorePath()), u"4465");
  EXPECT_EQ(IniValue(u"ACT_SECUREPRINT", StorePath()), u"<none>");
  EXPECT_EQ(IniValue(u"ACT_PROOFPRINT", StorePath()), u"0");  // left as it was
  EXPECT_EQ(IniValue(u"FrontFunc", StorePath()), u"4294967294");  // unsigned 32 bits
  EXPECT_EQ(std::u16string(Item(ctx, kActionFirst)->storeKey), u"ACT_SECUREPRINT");  // restored after the call
}

// Gives each combination of context kind and mode the same two store values and the same two
// loads, one plain over all classes and one in the modules' mode over the work class. A context
// that does not read the store must keep 0 for both settings.
TEST_F(StoreTest, WhichContextsReadTheStore) {
  WriteIni(u"PrnMethod", u"5");
  WriteIni(u"wdmChapterNum", u"4");
  struct Case {
    const char *what;
    DWORD kind;
    DWORD mode;
    bool readsStore;
  };
  const Case cases[] = {
      {"user interface", 4, CTX_MODE_UI, true},
      {"kind 1", 1, CTX_MODE_UI, false},
      {"device capabilities", 4, CTX_MODE_DEVICE_CAPS, false},
      {"no-interface document properties", 4, CTX_MODE_DOC_PROPS, false},
      {"rendering", 4, CTX_MODE_RENDER_REQUEST, true},
      {"settings API", 4, CTX_MODE_SETTINGS_API, true},
  };
  for (const Case &c : cases) {
    DriverContext *ctx = MakeContext(admin_, c.kind, c.mode);
    ASSERT_NE(ctx, nullptr) << c.what;
    LoadPrinterItems(admin_, ctx, STORE_CLASS_ALL, STORE_MODE_PLAIN);
    LoadPrinterItems(admin_, ctx, STORE_CLASS_WORK, STORE_MODE_MODULES);
    EXPECT_EQ(GetSettingRaw(ctx, kPrnMethod, nullptr), c.readsStore ? 5u : 0u) << c.what;
    EXPECT_EQ(GetSettingRaw(ctx, kChapterNum, nullptr), c.readsStore ? 4u : 0u) << c.what;
  }
}

// The snapshot from SaveOriginalSettings is what an unforced save compares with, so it must be
// taken before Duplex is changed; taken afterwards, Duplex would count as unchanged and be
// skipped. The three lock groups are written even though no lock changed.
TEST_F(StoreTest, KindZeroSaveWritesOnlyWhatChangedUnlessForced) {
  DriverContext *ctx = MakeContext(admin_, 0);
  ASSERT_NE(ctx, nullptr);
  SaveOriginalSettings(ctx);
  SetSettingRaw(ctx, kDuplex, 1);
  PrinterDataWatch watch;
  ASSERT_TRUE(SavePrinterItems(admin_, ctx, STORE_CLASS_PRINTER, 0));
  std::vector<std::u16string> expected = {u"Duplex", u"qdmLockInfo", u"qdmLock000InfoBit", u"qdmLock001InfoBit"};
  // Both lists are sorted because the order of the writes is not part of what is checked.
  std::vector<std::u16string> names = watch.setNames();
  std::sort(names.begin(), names.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names, expected);

  // Forced: every stored item of the printer configuration, the groups once each, the
  // tray-7 name under its own name.
  watch.Clear();
  ASSERT_TRUE(SavePrinterItems(admin_, ctx, STORE_CLASS_PRINTER, kForced));
  std::vector<std::u16string> forced = watch.setNames();
  std::set<std::u16string> distinct(forced.begin(), forced.end());
  // The count is exact, so adding a stored item to the printer configuration or removing one
  // changes it. Comparing it with the number of distinct names shows that no value is written
  // twice.
  EXPECT_EQ(forced.size(), 91u);
  EXPECT_EQ(distinct.size(), forced.size());
  for (const char16_t *name : {u"Tray1", u"Other", u"ReverseCoverTray", u"Tray7", u"wdmPrintPostTray7Name",
                               u"LockResolutionBoth", u"ServerUse", u"AuthenticationMode"})
    EXPECT_EQ(distinct.count(name), 1u);
}

// Watches a work-class save through the module events: a pass in mode 0 must end first and the
// modules' pass in mode 2 second, both reported as class 3.
TEST_F(StoreTest, WorkSaveEndsWithTheModulesPassInThePrinterSection) {
  // The module table is copied so that only slot 0 differs while the other modules keep their
  // handlers. The vector must stay alive while events are being sent.
  std::vector<ExtensionModule> table(GetUiModuleTable(nullptr), GetUiModuleTable(nullptr) + KORV_MODULE_COUNT);
  table[0].onEvent = SpyEvent;
  SetModuleTableOverride(table.data(), KORV_MODULE_COUNT);
  g_passEvents.clear();
  g_passEventIds.clear();
  DriverContext *ctx = MakeContext();
  ASSERT_NE(ctx, nullptr);
  SetSettingRaw(ctx, kChapterNum, 3);
  ASSERT_TRUE(SavePrinterItems(admin_, ctx, STORE_CLASS_WORK, 0));
  EXPECT_EQ(IniValue(u"wdmChapterNum", StorePath()), u"3");
  ASSERT_EQ(g_passEvents.size(), 2u);
  EXPECT_EQ(g_passEventIds[0], static_cast<DWORD>(MODULE_EVENT_SAVE_PASS_DONE));
  EXPECT_EQ(g_passEvents[0].itemClass, 3);
  EXPECT_EQ(g_passEvents[0].mode, 0u);
  EXPECT_EQ(g_passEvents[1].itemClass, 3);
  EXPECT_EQ(g_passEvents[1].mode, 2u);
  // The modules' pass keeps the chapter settings under their key names for the context's life.
  EXPECT_EQ(FindItemById(ctx, 1002)->storeKind, static_cast<ULONGLONG>(ITEM_STORE_INI_KEY));
  EXPECT_EQ(std::u16string(FindItemById(ctx, 1002)->storeKey), u"wdmChapterKind");
  // An ordinary printer setting keeps its store kind; the modules' pass must not carry it over to
  // the key names along with the chapter settings.
  EXPECT_EQ(FindItemById(ctx, kRam)->storeKind, static_cast<ULONGLONG>(ITEM_STORE_WITH_SECTION));
}

// Runs the same full save for a local printer and for a server connection. Duplex stands for the
// device settings, which go to printer data, and the chapter kind for what the modules' pass puts
// in the store.
TEST_F(StoreTest, SavingEveryStoreLeavesOutOnlyAConnectionsDeviceSettings) {
  std::vector<ExtensionModule> table(GetUiModuleTable(nullptr), GetUiModuleTable(nullptr) + KORV_MODULE_COUNT);
  table[0].onEvent = SpyEvent;
  SetModuleTableOverride(table.data(), KORV_MODULE_COUNT);
  HANDLE connection = OpenForAdmin(korvtest::kServerConnection);
  ASSERT_NE(connection, nullptr);
  struct Case {
    HANDLE printer;
    bool device;
  };
  for (const Case &c : {Case{admin_, true}, Case{connection, false}}) {
    g_passEvents.clear();
    DriverContext *ctx = MakeContext(c.printer);
    ASSERT_NE(ctx, nullptr);
    SetSettingRaw(ctx, kDuplex, 1);
    SetSettingRaw(ctx, kChapterKind, 2);
    PrinterDataWatch watch;
    ASSERT_TRUE(SaveAllSettingsStores(c.printer, ctx));
    std::vector<std::u16string> names = watch.setNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), u"Duplex"), c.device ? 1 : 0) << c.device;
    // The device pass (class 2) only for the local printer; the modules' pass always, last.
    ASSERT_EQ(g_passEvents.size(), c.device ? 2u : 1u);
    // A connection records a single event, so front and back are the same entry and both report
    // class 3. For the local printer the front is the class 2 pass.
    EXPECT_EQ(g_passEvents.front().itemClass, c.device ? 2 : 3);
    EXPECT_EQ(g_passEvents.back().itemClass, 3);
    EXPECT_EQ(g_passEvents.back().mode, 2u);
    if (c.device) {
      EXPECT_EQ(IniValue(u"wdmChapterKind", StorePath()), u"2");
    }
  }
}

// Saves device settings together with font lists and asks for each write whether the driver mutex
// was held at that moment. Writes of the pass need it held, font list writes need it free.
TEST_F(StoreTest, MutexIsHeldAtEveryPassWriteAndAtNoFontListWrite) {
  DriverContext *ctx = MakeContext();
  ASSERT_NE(ctx, nullptr);
  SetFontSubstitutionTable(ctx, 2, MakeSubstitutionList(2, u'a'));
  // The font list setting carries a raw pointer as its value, so the count setting has to match
  // the records behind it: one record, count 1.
  auto *devices = static_cast<FontListRecord *>(AllocZero(sizeof(FontListRecord)));
  devices[0].id = 9;
  SetSettingRaw(ctx, kQdmDeviceFontNum, 1);
  SetSettingRaw(ctx, kQdmDeviceFont, reinterpret_cast<UINT_PTR>(devices));
  PrinterDataWatch watch;
  // Probing has to be switched on before the save, since the mutex state can only be seen while a
  // write is taking place.
  watch.ProbeMutex(true);
  ASSERT_TRUE(SaveDeviceSettingsToPrinter(admin_, ctx));
  int pass = 0, fonts = 0;
  // Sorts the writes by name: rfind with position 0 matches only at the start, so a value that
  // merely contains one of the prefixes still counts as a pass write.
  for (const auto &w : watch.sets()) {
    bool font = false;
    for (const char16_t *prefix : {u"DeviceFont", u"OptionFont", u"TTFont", u"DevFont", u"LastFont", u"FontTable"})
      font = font || w.name.rfind(prefix, 0) == 0;
    (font ? fonts : pass)++;
    EXPECT_EQ(w.mutexHeld, !font) << std::string(w.name.begin(), w.name.end());
  }
  EXPECT_GT(pass, 80);
  // Eight font writes in all: 2 for the device list, 4 for the two substitution pairs at two
  // values each, and 2 for the last number and the count. An exact number also catches a font
  // write that is missing or doubled.
  EXPECT_EQ(fonts, 2 + 4 + 2);  // device list and count, two pairs, last number and count
  // The save must let go of the mutex before it returns.
  EXPECT_FALSE(korvtest::DriverMutexHeldElsewhere());
}

// The tray-7 option and the tray-7 name are two settings with two values, Tray7 and
// wdmPrintPostTray7Name. The test saves both, then only the name, and checks that the option bit
// in printer data was not overwritten with text.
TEST_F(StoreTest, TrayNamesAndTheTray7OptionKeepTheirOwnValues) {
  DriverContext *ctx = MakeContext(admin_, 0);
  ASSERT_NE(ctx, nullptr);
  SetSettingRaw(ctx, kTray7Option, 1);
  SetText(ctx, kTray7Name, "Bypass Seven");
  ASSERT_TRUE(SavePrinterItems(admin_, ctx, STORE_CLASS_PRINTER, 0));
  // Taking the snapshot after the first save makes the option count as unchanged, so the second
  // save has only the name to write.
  SaveOriginalSettings(ctx);
  SetText(ctx, kTray7Name, "Only the name");  // a save changing only the name
  ASSERT_TRUE(SavePrinterItems(admin_, ctx, STORE_CLASS_PRINTER, 0));

  std::vector<uint8_t> bit, name;
  ASSERT_TRUE(Stored(u"Tray7", &bit));
  EXPECT_EQ(bit, Le(1, 4));
  ASSERT_TRUE(Stored(u"wdmPrintPostTray7Name", &name));
  ASSERT_EQ(name.size(), 17u);
  EXPECT_EQ(std::string(name.begin(), name.begin() + 13), "Only the name");

  // Five bytes with no terminator, shorter than the 17-byte field. The field is filled with 0x7F
  // before the load, so any byte after "ABCDE" that the load failed to clear would show.
  Store(u"Tray1", {'A', 'B', 'C', 'D', 'E'});
  DriverContext *other = MakeContext();
  ASSERT_NE(other, nullptr);
  std::memset(GetItemAddress(other, Item(other, kTray1Name)), 0x7F, 17);
  LoadPrinterItems(admin_, other, STORE_CLASS_PRINTER, STORE_MODE_PLAIN);
  EXPECT_EQ(GetSettingRaw(other, kTray7Option, nullptr), 1u);
  EXPECT_EQ(Field(other, kTray7Name), name);
  std::vector<uint8_t> tray1(17, 0);
  std::memcpy(tray1.data(), "ABCDE", 5);
  EXPECT_EQ(Field(other, kTray1Name), tray1);
}

// Takes each secret through a write and a read by key name. What lies in printer data must differ
// from the plain field, yet reading it must give back the full field.
TEST_F(StoreTest, SecretsByKeyNameAreProtectedInPrinterDataAndReadBack) {
  DriverContext *ctx = MakeContext();
  ASSERT_NE(ctx, nullptr);
  for (DWORD id : {kJobPassword, kStoredPassword, kAuthPassword, kAuthNetworkKey}) {
    SettingItem *item = Item(ctx, id);
    BYTE *field = GetItemAddress(ctx, item);
    DWORD size = ITEM_SIZE(item);
    // The letters start at a place that depends on the id, so the secrets differ: 207 % 26 = 25
    // starts at z and 208 % 26 = 0 starts at a. Filling the last byte too leaves no terminator to
    // rely on.
    for (DWORD i = 0; i < size; ++i) field[i] = static_cast<BYTE>('a' + (i + id) % 26);  // the full field
    std::vector<uint8_t> plain(field, field + size);
    ASSERT_TRUE(WriteItemToPrinterDataByIniKey(admin_, ctx, item)) << id;
    const WCHAR *key = item->extension->keyName;
    std::vector<uint8_t> stored;
    ASSERT_TRUE(Stored(key, &stored)) << id;
    EXPECT_NE(stored, plain) << id;
    // Looking for the first six plain characters anywhere in the stored bytes also catches plain
    // text that sits behind a header, which the comparison above would let through.
    EXPECT_EQ(std::search(stored.begin(), stored.end(), plain.begin(), plain.begin() + 6), stored.end()) << id;
    // Clearing the field first means the match below can come only from the read.
    std::memset(field, 0, size);
    ASSERT_TRUE(ReadItemFromPrinterDataByIniKey(admin_, ctx, item)) << id;
    EXPECT_EQ(Field(ctx, id), plain) << id;
  }
  // A value stored plain (as before protection) is used as it stands.
  SettingItem *password = Item(ctx, kJobPassword);
  // Three stored bytes in a nine-byte field: the read must put zeros in the six that remain.
  Store(password->extension->keyName, {'o', 'l', 'd'});
  ASSERT_TRUE(ReadItemFromPrinterDataByIniKey(admin_, ctx, password));
  EXPECT_EQ(Field(ctx, kJobPassword), std::vector<uint8_t>({'o', 'l', 'd', 0, 0, 0, 0, 0, 0}));
  // An item without a key name has no such value.
  EXPECT_FALSE(ReadItemFromPrinterDataByIniKey(admin_, ctx, Item(ctx, 1009)));
}

namespace {
// Counters for the replaced load steps; each test case resets them before its load.
int g_readLockDefaults = 0, g_specialSettings = 0, g_settingsSwitch = 0;
BOOL CountLockDefaults(HANDLE, DriverContext *) { return ++g_readLockDefaults, TRUE; }
BOOL CountSpecial(HANDLE, DriverContext *) { return ++g_specialSettings, TRUE; }
BOOL CountSwitch(HANDLE, DriverContext *) { return ++g_settingsSwitch, TRUE; }
BOOL Nothing(HANDLE, DriverContext *) { return TRUE; }
// The first three steps count their calls and the last two do nothing. All five answer TRUE, so no
// load is cut short by a failing step.
const LockDefaultSteps kSpySteps = {CountLockDefaults, CountSpecial, CountSwitch, Nothing, Nothing};
}  // namespace

// Replaces the load steps with counting ones and loads each class. The locked defaults are read
// when the default lock is stored and the class covers printer items; the special functions and
// the settings switch run when the class covers work items.
TEST_F(StoreTest, LockedDefaultsAndSpecialFunctionsLoadExactlyWhenTheirStepsSay) {
  SetLockDefaultStepsOverride(&kSpySteps);
  struct Case {
    int itemClass;
    bool defaultLocked;
    int lockDefaults;
    int special;
  };
  const Case cases[] = {
      {STORE_CLASS_PRINTER, false, 0, 0},
      {STORE_CLASS_PRINTER, true, 1, 0},
      {STORE_CLASS_WORK, false, 0, 1},  // feature bits 7, 8, 10 and 11 count
      {STORE_CLASS_ALL, true, 1, 1},
      {STORE_CLASS_DOCUMENT, false, 0, 0},
  };
  for (const Case &c : cases) {
    // The default lock is read from this group value during the load, so it must be stored before
    // the load. Writing 0 explicitly also undoes the 1 left by the case before.
    Store(u"qdmLock000InfoBit", Le(c.defaultLocked ? 1 : 0, 1));
    g_readLockDefaults = g_specialSettings = g_settingsSwitch = 0;
    DriverContext *ctx = MakeContext();
    ASSERT_NE(ctx, nullptr);
    LoadPrinterItems(admin_, ctx, c.itemClass, STORE_MODE_PLAIN);
    EXPECT_EQ(g_readLockDefaults, c.lockDefaults) << c.itemClass;
    EXPECT_EQ(g_specialSettings, c.special) << c.itemClass;
    // The settings switch has no column of its own, because it must run exactly as often as the
    // special settings step.
    EXPECT_EQ(g_settingsSwitch, c.special) << c.itemClass;
    if (c.itemClass == STORE_CLASS_WORK) {
      // The replaced steps set nothing, so these sixteen values come from the load itself.
      // Functions 7, 8, 10 and 11 are settings 1192, 1193, 1195 and 1196.
      for (DWORD n = 0; n < 16; ++n) {
        bool on = n == 7 || n == 8 || n == 10 || n == 11;
        EXPECT_EQ(GetSettingRaw(ctx, kSpecialFuncFirst + n, nullptr), on ? 1u : 0u) << n;
      }
    }
  }
  // Takes the counting steps out again so that later tests in the same process do not run them.
  SetLockDefaultStepsOverride(nullptr);
}

// A refused write must not stop the pass, and the return value does not report it: a caller that
// needs to know whether a value arrived has to read it back.
TEST_F(StoreTest, RefusedWritesAreSkippedAndThePassStillAnswersTrue) {
  DriverContext *ctx = MakeContext();
  ASSERT_NE(ctx, nullptr);
  SetSettingRaw(ctx, kRam, 64);
  SetSettingRaw(ctx, kDuplex, 1);
  {
    // The inner block ends the watch, and the refusal with it, before the part with the other user
    // begins.
    PrinterDataWatch watch;
    watch.Refuse(u"RAM", 1, ERROR_ACCESS_DENIED);
    EXPECT_TRUE(SavePrinterItems(admin_, ctx, STORE_CLASS_PRINTER, 0));
    std::vector<uint8_t> bytes;
    EXPECT_FALSE(Stored(u"RAM", &bytes));
    ASSERT_TRUE(Stored(u"Duplex", &bytes));
    EXPECT_EQ(bytes, Le(1, 4));
  }
  // A user without the right to administer the printer: nothing reaches printer data.
  ASSERT_TRUE(korvsetup::AddUser("clerk", false));
  ASSERT_TRUE(korvsetup::SwitchUser("clerk"));
  HANDLE user = Open(printer_);
  ASSERT_NE(user, nullptr);
  DriverContext *userCtx = MakeContext(user);
  ASSERT_NE(userCtx, nullptr);
  SetSettingRaw(userCtx, kRam, 128);
  EXPECT_TRUE(SavePrinterItems(user, userCtx, STORE_CLASS_PRINTER, 0));
  std::vector<uint8_t> bytes;
  // RAM was refused in the first part as well, so a value found here could only have come from
  // this user's save.
  EXPECT_FALSE(Stored(u"RAM", &bytes));
}

// Over a server connection UserCodeUse is written only when the server log code is not 0, even
// though the setting itself is 1 both times. ServerUse is written either way, which shows that the
// pass ran and left out just the one value.
TEST_F(StoreTest, ServerConnectionWithoutServerLogCodeKeepsTheLogCodeSwitchOut) {
  HANDLE connection = OpenForAdmin(korvtest::kServerConnection);
  ASSERT_NE(connection, nullptr);
  for (DWORD serverLogCode : {0u, 1u}) {
    DriverContext *ctx = MakeContext(connection);
    ASSERT_NE(ctx, nullptr);
    SetSettingRaw(ctx, kServerLogCode, serverLogCode);
    SetSettingRaw(ctx, kLogCodeUse, 1);
    PrinterDataWatch watch;
    SavePrinterItems(connection, ctx, STORE_CLASS_PRINTER, 0);
    std::vector<std::u16string> names = watch.setNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), u"UserCodeUse"), serverLogCode != 0 ? 1 : 0) << serverLogCode;
    EXPECT_EQ(std::count(names.begin(), names.end(), u"ServerUse"), 1) << serverLogCode;
  }
  // A local printer writes it whatever the server log code.
  DriverContext *local = MakeContext();
  ASSERT_NE(local, nullptr);
  PrinterDataWatch watch;
  SavePrinterItems(admin_, local, STORE_CLASS_PRINTER, 0);
  std::vector<std::u16string> names = watch.setNames();
  EXPECT_EQ(std::count(names.begin(), names.end(), u"UserCodeUse"), 1);
}

// The kind and flags are passed in the call and decide alone, since the contexts are made alike.
// Kind 0 loads without a flag, kind 4 only with CTX_FLAG_LOAD_DEVICE. The return value must agree
// with whether the stored 256 arrived.
TEST_F(StoreTest, NewContextsOfKindZeroOrWithTheLoadFlagTakeTheStoredSettings) {
  Store(u"RAM", Le(256, 4));
  struct Case {
    DWORD kindFlags;
    bool loads;
  };
  const Case cases[] = {{0, true}, {4, false}, {4 | CTX_FLAG_LOAD_DEVICE, true}, {1, false}};
  for (const Case &c : cases) {
    DriverContext *ctx = MakeContext();
    ASSERT_NE(ctx, nullptr);
    EXPECT_EQ(LoadStoredSettingsForNewContext(ctx, c.kindFlags) != FALSE, c.loads) << c.kindFlags;
    EXPECT_EQ(GetSettingRaw(ctx, kRam, nullptr), c.loads ? 256u : 0u) << c.kindFlags;
  }
}

// Sets up a server version and a helper that answers through an environment variable, then checks
// that a document save goes to the file in the user's own directory and leaves the common store
// without the key.
TEST_F(StoreTest, TerminalServerKeepsStoreItemsInTheUsersOwnStore) {
  std::filesystem::copy_file(BuildPath("lib/libts_helper.so"),
                             machine_.HostPath("drives/c/Windows/system32/spool/drivers/x64/3/QV0TS150.dll"),
                             std::filesystem::copy_options::overwrite_existing);
  ASSERT_TRUE(KorvSetOsVersion(6, 1, 7601, VER_NT_SERVER, 0));
  setenv("KORV_TS_HELPER_ANSWER", "1", 1);
  // Answers about the platform are cached, so they must be dropped after the version and the
  // variable change, and once more after the variable is removed.
  ForgetPlatformServiceCaches();
  DriverContext *ctx = MakeContext();
  ASSERT_NE(ctx, nullptr);
  CreateDirectoryW(u"C:\\Users\\korv\\_korv", nullptr);
  SetSettingRaw(ctx, kPrnMethod, 2);
  SavePrinterItems(admin_, ctx, STORE_CLASS_DOCUMENT, 0);
  // The path is asked for while the terminal server setup still stands; after the clean-up below
  // the answer could be a different one.
  std::u16string perUser = GetUserStorePath(ctx);
  unsetenv("KORV_TS_HELPER_ANSWER");
  ForgetPlatformServiceCaches();
  EXPECT_EQ(perUser, u"C:\\Users\\korv\\_korv\\QV7LW170.ini");
  EXPECT_EQ(IniValue(u"PrnMethod", perUser), u"2");
  EXPECT_EQ(IniValue(u"PrnMethod", StorePath()), u"<none>");
}

// Writes a text under the printer's section, reads it into the setting, and then goes through a
// write and a second read. Values too large for the type wrap: 300 - 256 = 44 and 65537 - 65536 =
// 1.
TEST_F(StoreTest, IniNumbersFollowTheirTypes) {
  struct Case {
    DWORD id;
    const char16_t *text;
    DWORD raw;
  };
  const Case cases[] = {
      {kPrnMethod, u"300", 44},                            // 8 bits unsigned
      {kFrontFunc, u"  +41 trailing", 41},                 // 32 bits, leading blanks and sign
      {kFrontFunc, u"x12", 0},                             // no digits
      {kChapterNum, u"65537", 1},                          // 16 bits
      {1008, u"-1", 0xFFFFFFFFu},                          // signed 16 bits
  };
  for (const Case &c : cases) {
    DriverContext *ctx = MakeContext();
    ASSERT_NE(ctx, nullptr);
    SettingItem *item = Item(ctx, c.id);
    WritePrivateProfileStringW(printer_.c_str(), item->storeKey, c.text, StorePath().c_str());
    ASSERT_TRUE(ReadItemFromIni(ctx, item, StorePath().c_str(), nullptr, nullptr));
    EXPECT_EQ(static_cast<DWORD>(GetSettingRaw(ctx, c.id, nullptr)), c.raw) << c.id;
    // And back as text that reads to the same value.
    ASSERT_TRUE(WriteItemToIni(nullptr, ctx, item, StorePath().c_str(), nullptr, nullptr, 0));
    // An unrelated value in between makes sure the second read really sets the field and does not
    // just find the old number there.
    SetSettingRaw(ctx, c.id, 0x5A);
    ReadItemFromIni(ctx, item, StorePath().c_str(), nullptr, nullptr);
    EXPECT_EQ(static_cast<DWORD>(GetSettingRaw(ctx, c.id, nullptr)), c.raw) << c.id;
  }
  // A missing key leaves the setting as it is.
  DriverContext *ctx = MakeContext();
  ASSERT_NE(ctx, nullptr);
  // A value other than 0 tells a setting left alone from one that was reset.
  SetSettingRaw(ctx, kApiUseFlag, 9);
  ReadItemFromIni(ctx, Item(ctx, kApiUseFlag), StorePath().c_str(), nullptr, nullptr);
  EXPECT_EQ(GetSettingRaw(ctx, kApiUseFlag, nullptr), 9u);
}

namespace {
int g_storeInfoRequests = 0;
// Counts one kind of request and answers 0 to all of them. Unlike SpyEvent it passes nothing on,
// so the module in slot 0 sees no requests during this test.
int CountStoreInfoRequest(DriverContext *, WORD request, void *) {
  if (request == SETTINGS_LOCK_REQUEST_STORE_INFO) ++g_storeInfoRequests;
  return 0;
}
}  // namespace

TEST_F(StoreTest, WorkSettingsLoadAsksTheLockModuleOnceForItsValues) {
  std::vector<ExtensionModule> table(GetUiModuleTable(nullptr), GetUiModuleTable(nullptr) + KORV_MODULE_COUNT);
  table[0].onRequest = CountStoreInfoRequest;
  SetModuleTableOverride(table.data(), KORV_MODULE_COUNT);
  for (int itemClass : {STORE_CLASS_WORK, STORE_CLASS_ALL, STORE_CLASS_PRINTER, STORE_CLASS_DOCUMENT}) {
    g_storeInfoRequests = 0;
    DriverContext *ctx = MakeContext();
    ASSERT_NE(ctx, nullptr);
    LoadPrinterItems(admin_, ctx, itemClass, STORE_MODE_PLAIN);
    // Loading all classes includes the work settings and must still ask just once, not once per
    // class.
    bool work = itemClass == STORE_CLASS_WORK || itemClass == STORE_CLASS_ALL;
    EXPECT_EQ(g_storeInfoRequests, work ? 1 : 0) << itemClass;
  }
}

// With a null path the item functions work on a text buffer. Each write appends a line at length
// and moves length on: 13 characters for the first item and 18 for the second, 31 in all.
TEST_F(StoreTest, ItemsGoToAndComeFromIniTextInPlaceOfAFile) {
  DriverContext *ctx = MakeContext();
  ASSERT_NE(ctx, nullptr);
  SetSettingRaw(ctx, kPrnMethod, 7);
  SetSettingRaw(ctx, kChapterNum, 12);
  char text[64] = {};
  DWORD length = 0;
  ASSERT_TRUE(WriteItemToIni(nullptr, ctx, Item(ctx, kPrnMethod), nullptr, text, &length, sizeof(text)));
  ASSERT_TRUE(WriteItemToIni(nullptr, ctx, Item(ctx, kChapterNum), nullptr, text, &length, sizeof(text)));
  EXPECT_EQ(std::string(text, length), "PrnMethod=7\r\nwdmChapterNum=12\r\n");
  // No room: nothing appended, FALSE.
  DWORD full = sizeof(text) - 4;
  EXPECT_FALSE(WriteItemToIni(nullptr, ctx, Item(ctx, kPrnMethod), nullptr, text, &full, sizeof(text)));
  EXPECT_EQ(full, sizeof(text) - 4);

  DriverContext *other = MakeContext();
  ASSERT_NE(other, nullptr);
  // One position is shared by both reads, and the items are read in the opposite order from the
  // one they were written in, so finding a key must not depend on its place in the text.
  DWORD position = 0;
  ASSERT_TRUE(ReadItemFromIni(other, Item(other, kChapterNum), nullptr, text, &position));
  ASSERT_TRUE(ReadItemFromIni(other, Item(other, kPrnMethod), nullptr, text, &position));
  EXPECT_EQ(GetSettingRaw(other, kPrnMethod, nullptr), 7u);
  EXPECT_EQ(GetSettingRaw(other, kChapterNum, nullptr), 12u);
  // Without text, a path that is not a full one reads nothing and says so with TRUE.
  SetSettingRaw(other, kPrnMethod, 1);
  EXPECT_TRUE(ReadItemFromIni(other, Item(other, kPrnMethod), u"relative.ini", nullptr, nullptr));
  EXPECT_EQ(GetSettingRaw(other, kPrnMethod, nullptr), 1u);
}

// A load pass reads every value as its own read would: names without regard to case, a
// value longer than its setting not taken, a missing one keeping the setting, an empty one
// clearing it; after the pass a value written meanwhile is read by the next pass.
TEST_F(StoreTest, PrinterDataLoadTakesEachValueAsItsOwnReadWould) {
  struct Row {
    const char16_t *name;       // as stored (none: not stored)
    std::vector<uint8_t> bytes;
    DWORD option;               // the tray-7 option (one bit) after the load (0 before)
    const char *tray1;          // the tray-1 name after the load (0x7F bytes before; none: kept)
  };
  const Row rows[] = {
      {u"TRAY7", Le(1, 4), 1, nullptr},
      {u"tray7", Le(1, 4), 1, nullptr},
      {u"Tray7", {1, 0, 0, 0, 0, 0, 0, 0}, 0, nullptr},  // longer than the setting: not taken
      {nullptr, {}, 0, nullptr},                   // missing: kept
      {u"tRaY1", {'X', 'Y', 'Z'}, 0, "XYZ"},
      {u"Tray1", {}, 0, ""},                       // empty: cleared
      {u"Tray1", std::vector<uint8_t>(18, 'L'), 0, nullptr},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(testing::Message() << "row " << (&row - rows));
    // Both values are deleted so that a row starts without what the row before it stored. The
    // casts are there because the function takes a pointer to non-const text.
    DeletePrinterDataW(admin_, const_cast<LPWSTR>(u"Tray7"));
    DeletePrinterDataW(admin_, const_cast<LPWSTR>(u"Tray1"));
    if (row.name != nullptr) Store(row.name, row.bytes);
    DriverContext *ctx = MakeContext();
    ASSERT_NE(ctx, nullptr);
    SetSettingRaw(ctx, kTray7Option, 0);
    std::memset(GetItemAddress(ctx, Item(ctx, kTray1Name)), 0x7F, 17);
    LoadPrinterItems(admin_, ctx, STORE_CLASS_PRINTER, STORE_MODE_PLAIN);
    EXPECT_EQ(GetSettingRaw(ctx, kTray7Option, nullptr), row.option);
    // The expected field starts as the untouched 0x7F filling and is replaced only when the row
    // names a text. An empty text therefore expects 17 zero bytes, while none expects the filling
    // to be kept.
    std::vector<uint8_t> tray1(17, 0x7F);
    if (row.tray1 != nullptr) {
      std::fill(tray1.begin(), tray1.end(), 0);
      std::memcpy(tray1.data(), row.tray1, std::strlen(row.tray1));
    }
    EXPECT_EQ(Field(ctx, kTray1Name), tray1);
  }
  // A second pass reads again: the value written after the first is seen.
  DriverContext *ctx = MakeContext();
  ASSERT_NE(ctx, nullptr);
  LoadPrinterItems(admin_, ctx, STORE_CLASS_PRINTER, STORE_MODE_PLAIN);
  Store(u"Tray7", Le(1, 4));
  // Set back to 0 so that the 1 expected below has to come from the second pass, which must not
  // reuse what the first pass read.
  SetSettingRaw(ctx, kTray7Option, 0);
  LoadPrinterItems(admin_, ctx, STORE_CLASS_PRINTER, STORE_MODE_PLAIN);
  EXPECT_EQ(GetSettingRaw(ctx, kTray7Option, nullptr), 1u);
}
