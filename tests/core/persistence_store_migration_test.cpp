// Filling the per-user store from the driver INI, the version that keeps a store as it
// is, the watermark keys' order, the driver INI's batch mark with its time kept, and the
// repair of incomplete custom-size and watermark sections.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "persistence/free_size_slots.h"
#include "persistence/stamp_store.h"
#include "persistence/store_migration.h"
#include "persistence/user_store.h"
#include "persistence_store_fixture.h"
#include "services/file_locations.h"
#include "services/store_paths.h"
#include "settings/generated/setting_ids.h"

namespace korvtest {
namespace {

// Holds the `keep` value of each fill event since the last clear. It lives at namespace scope
// because RecordFill is a plain function in a module table and is handed nothing of the fixture;
// SetUp empties it so that no value from an earlier test is counted.
std::vector<DWORD> g_keeps;
int RecordFill(DriverContext *, DWORD event, void *parameter, void *) {
  // The cast is valid only for the store-filled event, so the event is checked first. Other events
  // leave no trace, which lets a size of 1 in g_keeps mean exactly one fill.
  if (event == MODULE_EVENT_STORE_FILLED && parameter != nullptr)
    g_keeps.push_back(static_cast<StoreFillEvent *>(parameter)->keep);
  return 0;
}

// Tests write and read the two INI files directly through the profile functions and call the store
// code only for the step under test. Section and key names come from the same helpers the store
// code offers, so these tests check which values end up where, not how the names are spelled.
class StoreMigrationTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    g_keeps.clear();
    // The base SetUp has to come first: MakeContext works on the administrator handle it opens.
    // The paths and the language code below are then read from this context.
    ctx_ = MakeContext();
    ASSERT_NE(ctx_, nullptr);
    driverIni_ = GetDriverIniPath(ctx_);
    store_ = GetUserStorePath(ctx_);
    language_ = GetStoreLanguageCode(ctx_);
    ASSERT_FALSE(driverIni_.empty());
  }
  std::u16string Key(DWORD id) { return GetItemKeyName(ctx_, id); }
  // A null `value` removes the key, while an empty string keeps the key with an empty value. The
  // repair tests need both forms.
  static void Put(const std::u16string &file, const std::u16string &section, const std::u16string &key,
                  const char16_t *value) {
    WritePrivateProfileStringW(section.c_str(), key.c_str(), value, file.c_str());
  }
  static std::u16string Get(const std::u16string &file, const std::u16string &section, const std::u16string &key) {
    WCHAR buffer[512] = {};
    GetPrivateProfileStringW(section.c_str(), key.c_str(), u"<none>", buffer, 512, file.c_str());
    return buffer;
  }
  // The keys of a section in file order.
  static std::vector<std::u16string> KeysOf(const std::u16string &file, const std::u16string &section) {
    // The profile functions return a section as consecutive null-terminated `key=value` strings,
    // so a large buffer is read once and split below.
    std::vector<WCHAR> text(32768);
    DWORD n = GetPrivateProfileSectionW(section.c_str(), text.data(), static_cast<DWORD>(text.size()), file.c_str());
    std::vector<std::u16string> keys;
    // Each step skips one string and its terminator. With `a=1` and `bc=2`, `i` goes 0, 4, 9 and
    // the keys are `a` and `bc`. An empty or absent section gives no keys.
    for (DWORD i = 0; i < n;) {
      std::u16string line(text.data() + i);
      keys.push_back(line.substr(0, line.find(u'=')));
      i += static_cast<DWORD>(line.size()) + 1;
    }
    return keys;
  }
  std::u16string StampSection(DWORD n) {
    WCHAR s[64];
    FormatStampKey(s, 64, n, ctx_);
    return s;
  }
  std::u16string SizeSection(DWORD n) {
    WCHAR s[64];
    FormatFreeSizeKey(s, 64, n, ctx_);
    return s;
  }
  // A complete watermark of `kind` in a file's section.
  void FullStamp(const std::u16string &file, DWORD n, const char16_t *kind, const char16_t *tag) {
    // Every key but the kind gets `tag`, so a later read shows which file a key came from: one
    // test uses 7 for the driver INI and 5 for the store.
    const DWORD *ids = GetStoreStampKeyIds();
    for (DWORD i = 0; i < STORE_STAMP_KEY_COUNT; ++i) Put(file, StampSection(n), Key(ids[i]), ids[i] == kQdmWmKind ? kind : tag);
  }
  void FullSize(const std::u16string &file, DWORD n, const char16_t *width) {
    // Relies on the ids from the name to the orientation being consecutive. Only the width differs
    // between callers, so it is the value that tells a driver INI slot from a store slot.
    for (DWORD id = kWdmFreeSizeName; id <= kWdmFreeSizeOrient; ++id)
      Put(file, SizeSection(n), Key(id), id == kWdmFreeSizeWidth ? width : u"1");
  }
  // Not owned here: MakeContext records each context in the base class, which destroys them in
  // TearDown. A test may therefore replace this pointer without releasing the earlier context.
  DriverContext *ctx_ = nullptr;
  std::u16string driverIni_, store_, language_;
};

}  // namespace

// The hundreds of the two numbers decide. The driver INI has 322: a store with 315 shares the 3
// and is left alone, one with 299 has a 2 and is filled, and so is a store that does not exist
// yet.
TEST_F(StoreMigrationTest, AStoreOfTheDriversHundredIsKept) {
  // Static, because TearDown releases the contexts and clears the override only after the test
  // body has returned.
  static const ExtensionModule recorder = {0, nullptr, nullptr, nullptr, &RecordFill};
  SetModuleTableOverride(&recorder, 1);
  ctx_ = MakeContext();  // the modules are taken when a context is made
  ASSERT_NE(ctx_, nullptr);
  Put(driverIni_, language_, u"QstVersion", u"322");
  Put(driverIni_, language_, u"StampCount", u"1");
  Put(driverIni_, language_, u"bIsBIDISupportForKORV", u"1");
  // Only two keys of the first watermark are given, so the fill has to supply the others itself;
  // the angle checked below is one of them.
  Put(driverIni_, StampSection(0), Key(kQdmWmKind), u"1");
  Put(driverIni_, StampSection(0), Key(kWdmWmFont), u"Arial");
  Put(driverIni_, u"PrinterInformation", u"TARVOINFO", u"sample");
  struct Case {
    const char16_t *storeVersion;  // none: no store file
    bool filled;
  } cases[] = {{u"315", false}, {u"299", true}, {nullptr, true}};
  for (const Case &c : cases) {
    // Each case starts without a store, so no version or watermark left by an earlier case can
    // influence the decision.
    DeleteFileW(store_.c_str());
    g_keeps.clear();
    // This write is what creates the store file; skipping it gives the case without a store.
    if (c.storeVersion != nullptr) Put(store_, language_, u"QstVersion", c.storeVersion);
    ASSERT_TRUE(CopyLanguageDataFromDriverIni(store_.c_str(), driverIni_.c_str(), ctx_, nullptr));
    const std::string what = c.storeVersion != nullptr ? std::string(c.storeVersion, c.storeVersion + 3) : "none";
    ASSERT_EQ(g_keeps.size(), 1u) << what;
    // A fill event is raised in both outcomes and `keep` tells them apart: 1 for a store left as
    // it is, 0 for one that was filled.
    EXPECT_EQ(g_keeps[0], c.filled ? 0u : 1u) << what;
    EXPECT_EQ(Get(store_, language_, u"QstVersion"), c.filled ? u"322" : u"315") << what;
    EXPECT_EQ(Get(store_, language_, u"bIsBIDISupportForKORV"), c.filled ? u"1" : u"<none>") << what;
    if (!c.filled) {
      EXPECT_TRUE(KeysOf(store_, StampSection(0)).empty()) << what;
      continue;
    }
    std::vector<std::u16string> expected;
    const DWORD *ids = GetStoreStampKeyIds();
    for (DWORD i = 0; i < STORE_STAMP_KEY_COUNT; ++i) expected.push_back(Key(ids[i]));
    // Comparing the whole vectors checks the order of the keys as well as their presence; reading
    // them one by one would not notice a changed order.
    EXPECT_EQ(KeysOf(store_, StampSection(0)), expected) << what;
    EXPECT_EQ(Get(store_, StampSection(0), Key(kWdmWmFont)), u"Arial");
    EXPECT_EQ(Get(store_, StampSection(0), Key(kWdmWmAngle)), u"");  // missing in the driver INI: empty
  }
  CopyPrinterInformation(store_.c_str(), driverIni_.c_str());
  EXPECT_EQ(Get(store_, u"PrinterInformation", u"TARVOINFO"), u"sample");
}

TEST_F(StoreMigrationTest, MarkingTheDriverIniKeepsItsTime) {
  Put(driverIni_, language_, u"DefaultQst", u"bundle.qsb");
  Put(driverIni_, language_, u"FreeSizeCount", u"1");
  // The file name is appended without a separator, so this relies on the driver folder ending in a
  // backslash.
  std::u16string bundle = GetDriverDir(ctx_);
  bundle.append(u"bundle.qsb");
  Put(bundle, SizeSection(0), Key(kWdmFreeSizeWidth), u"2100");
  // The time is set after the last Put to the driver INI, since another write would replace it.
  // The handle shares nothing and must be closed before the copy opens the file.
  HANDLE file = CreateFileW(driverIni_.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  FILETIME old = {0x12345678u, 0x01D00000u};
  ASSERT_TRUE(SetFileTime(file, nullptr, nullptr, &old));
  CloseHandle(file);
  EXPECT_TRUE(CopyDefaultFreeSizesFromDefaultFile(store_.c_str(), driverIni_.c_str(), ctx_, nullptr, 1));
  // The mark proves that the file really was written, without which an unchanged time would show
  // nothing.
  EXPECT_EQ(Get(driverIni_, u"BatchInstallDone", u"BatchInstallDone"), u"1");
  EXPECT_EQ(Get(store_, SizeSection(0), Key(kWdmFreeSizeWidth)), u"2100");
  EXPECT_EQ(Get(store_, SizeSection(0), Key(kWdmFreeSizeName)), u"<none>");  // not in the bundle: not written
  file = CreateFileW(driverIni_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  FILETIME now = {};
  ASSERT_TRUE(GetFileTime(file, nullptr, nullptr, &now));
  CloseHandle(file);
  EXPECT_EQ(now.dwLowDateTime, old.dwLowDateTime);
  EXPECT_EQ(now.dwHighDateTime, old.dwHighDateTime);
}

// What counts as incomplete depends on the kind: without an image name, kind 1 is still complete
// but kind 2 is not.
TEST_F(StoreMigrationTest, IncompleteWatermarksAreRebuiltKeepingTheStoresKeys) {
  Put(driverIni_, language_, u"StampCount", u"1");
  FullStamp(driverIni_, 0, u"2", u"7");
  Put(driverIni_, StampSection(0), Key(kWdmWmImageName), u"DrvImage");
  // With all size slots complete, the watermark is the only thing left for EnsureStoreSlots to
  // repair.
  for (DWORD n = 0; n < FREE_SIZE_USER_SLOTS; ++n) FullSize(store_, n, u"2100");  // the sizes are complete
  struct Case {
    const char16_t *kind;
    bool rebuilt;
  } cases[] = {{u"1", false}, {u"2", true}};
  for (const Case &c : cases) {
    // A null key removes the whole section, so nothing from the previous case remains in it.
    WritePrivateProfileStringW(StampSection(0).c_str(), nullptr, nullptr, store_.c_str());
    Put(store_, language_, u"StampCount", u"1");
    FullStamp(store_, 0, c.kind, u"5");
    // Must follow FullStamp, which has just written this key along with the others.
    Put(store_, StampSection(0), Key(kWdmWmImageName), nullptr);  // no image name
    ASSERT_TRUE(EnsureStoreSlots(ctx_));
    EXPECT_EQ(Get(store_, StampSection(0), Key(kWdmWmImageName)), c.rebuilt ? u"DrvImage" : u"<none>") << "kind " << static_cast<int>(c.kind[0] - u'0');
    // The driver INI holds 7 here. Reading 5 after a rebuild shows that only absent keys are
    // filled in.
    EXPECT_EQ(Get(store_, StampSection(0), Key(kWdmWmAngle)), u"5") << "the store's own key stays";
  }
}

// One damaged slot replaces all ten, but only if the driver INI offers ten. With a count of 9
// nothing is taken over and the store's count becomes 0.
TEST_F(StoreMigrationTest, AnEmptyTrayRebuildsTheTenSizesFromTheDriverIni) {
  Put(store_, language_, u"StampCount", u"0");
  struct Case {
    const char16_t *driverCount;
    const char16_t *countAfter;
  } cases[] = {{u"10", u"10"}, {u"9", u"0"}};
  for (const Case &c : cases) {
    Put(driverIni_, language_, u"FreeSizeCount", c.driverCount);
    // Both files are written again for each case, because a rebuild changes the store's widths
    // from 2100 to 1480.
    for (DWORD n = 0; n < FREE_SIZE_USER_SLOTS; ++n) {
      FullSize(driverIni_, n, u"1480");
      FullSize(store_, n, u"2100");
    }
    // The key is still there but empty, and that is enough to make the slot incomplete.
    Put(store_, SizeSection(3), Key(kWdmFreeSizeWidth + 2), u"");  // an empty tray in one slot
    ASSERT_TRUE(EnsureStoreSlots(ctx_));
    EXPECT_EQ(Get(store_, language_, u"FreeSizeCount"), c.countAfter);
    // Picks the case with count 10; after a count of 0 there are no rebuilt widths to compare.
    if (c.countAfter[0] == u'1') {
      for (DWORD n = 0; n < FREE_SIZE_USER_SLOTS; ++n)
        EXPECT_EQ(Get(store_, SizeSection(n), Key(kWdmFreeSizeWidth)), u"1480") << n;
    }
  }
}

}  // namespace korvtest

namespace korvtest {

TEST_F(StoreMigrationTest, TheDefaultSectionRoundTrips) {
  // Nothing has been saved yet, so loading reports failure.
  EXPECT_FALSE(LoadDefaultSection(ctx_));
  SetSettingRaw(ctx_, kQdmShiftMarginX, 33);
  SetSettingRaw(ctx_, kQdmOutputOptionTypeHDD, 1);
  ASSERT_TRUE(SaveDefaultSection(ctx_));
  std::u16string section = GetStoreSectionName(ctx_);
  section.append(u".DefaultSection");
  EXPECT_EQ(Get(store_, section, Key(kQdmShiftMarginX)), u"33");
  EXPECT_EQ(Get(store_, section, Key(kQdmOutputOptionTypeHDD)), u"1");
  // The saved values go only into the suffixed section; the printer's ordinary section must not
  // receive them.
  EXPECT_EQ(Get(store_, GetStoreSectionName(ctx_), Key(kQdmShiftMarginX)), u"<none>");
  // Both settings are cleared first, so the 33 and the 1 read afterwards can only come from the
  // stored section.
  SetSettingRaw(ctx_, kQdmShiftMarginX, 0);
  SetSettingRaw(ctx_, kQdmOutputOptionTypeHDD, 0);
  EXPECT_TRUE(LoadDefaultSection(ctx_));
  EXPECT_EQ(GetSettingRaw(ctx_, kQdmShiftMarginX, nullptr), 33u);
  EXPECT_EQ(GetSettingRaw(ctx_, kQdmOutputOptionTypeHDD, nullptr), 1u);
}

}  // namespace korvtest
