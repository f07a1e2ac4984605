// Administrator locks: the locked values forced after a merge and their failures, the
// locked default block as written and as read back, the special-function settings from
// the user-information file, the per-user switch and the custom media table.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "devmode_private.h"
#include "model/description_cache.h"
#include "model/devmode_merge.h"
#include "persistence/lock_defaults.h"
#include "persistence/persistence_seams.h"
#include "persistence_store_fixture.h"
#include "platform_test/machine_setup.h"
#include "settings/generated/setting_ids.h"
#include "settings_block.h"
#include "static_tables.h"

namespace korvtest {
namespace {

using Bytes = std::vector<uint8_t>;

// Checks what an administrator's locks do to a context: values stored under Lock names are forced
// into the settings, and a whole default block is saved and read back with some fields cleared.
// Tests store printer data, create a context with Full, set lock bits, call the load, save or
// merge under test and compare raw settings or block bytes. The two derived fixtures reuse this
// for settings that come from ini files and the registry, and for the custom media table. Many
// tests first fill the target with a value that no correct result has, so that a skipped write
// shows.
class LocksTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    // Dropped before and after a test, so that no test here works with a description cached by
    // another.
    FreeDescriptionCache();
  }
  void TearDown() override {
    StoreTest::TearDown();
    FreeDescriptionCache();
  }
  // ASSERT cannot be used in a function that returns a value, so a failure is recorded and null
  // returned; callers check for null themselves. The context is added to the fixture's contexts_
  // list.
  DriverContext *Full(DWORD kind = 2) {
    DriverContext *ctx = CreateContextEx(admin_, admin_, nullptr, kind, CTX_MODE_UI, 0, nullptr, nullptr);
    EXPECT_NE(ctx, nullptr);
    if (ctx != nullptr) contexts_.push_back(ctx);
    return ctx;
  }
  static ULONGLONG Raw(DriverContext *ctx, DWORD id) { return GetSettingRaw(ctx, id, nullptr); }
  // A setting's raw value written into a copy of the context's DEVMODE.
  static void Poke(DriverContext *ctx, Bytes &dm, DWORD id, ULONGLONG raw) {
    // The DEVMODE bytes are laid at the start of a scratch block, because the item writer works on
    // a SettingsBlock. The context is used to look up the item; its own settings do not change.
    Bytes block(sizeof(SettingsBlock) + 8, 0);
    SettingsBlock *b = reinterpret_cast<SettingsBlock *>(block.data());
    std::memcpy(b->bytes, dm.data(), dm.size());
    WriteItemValueInBlock(b, FindItemById(ctx, id), raw);
    std::memcpy(dm.data(), b->bytes, dm.size());
  }
  // Points into the context's default block, not into the live settings that Raw reads.
  static BYTE *DefaultField(DriverContext *ctx, DWORD id) {
    return GetItemAddressInBlock(ctx->work->defaultSettings, FindItemById(ctx, id));
  }
};

// Items that must be all zero in the stored default block, whatever the context holds in them.
const DWORD kSecrets[] = {kQdmJOBPassword,          kQdmStoredPassword,          kQdmSavePrintPassword,
                          kQdmPrintAndSavePassword, kWdmAuthenticationPassword,   kWdmAuthenticationNetworkKey,
                          kWdmChkAuthenticationPassword, kWdmChkAuthenticationNetworkKey};
// Counts of lists that live outside the block. They have to be cleared together with the
// addresses, or a reader would find a count with no list behind it.
const DWORD kListCounts[] = {kQdmFontTableNum, kQdmDeviceFontNum, kQdmOptionFontNum, kQdmInstOptionFontNum};
// Byte range 1584 to 1615 of the block, which the writer and the reader both have to clear.
constexpr size_t kSlotsAt = 1584, kSlotsBytes = 32;

TEST_F(LocksTest, ALockedDuplexIsForcedAfterAMerge) {
  DriverContext *ctx = Full();
  ASSERT_NE(ctx, nullptr);
  // The sample lists the portrait binding types 1 (short edge) and 3 (long edge, the default).
  Store(u"LockDuplexTypeData", Le(1, 4));
  SetSettingRaw(ctx, kQdmLock000InfoBitDuplex, 1);
  Bytes incoming(GetContextDevmode(ctx), GetContextDevmode(ctx) + KORV_DEVMODE_TOTAL_SIZE);
  // The incoming DEVMODE asks for the opposite of the lock in three places: duplex off, binding
  // type 3 and no DM_DUPLEX field. The merge has to end with duplex on and the stored type 1.
  Poke(ctx, incoming, kQdmFuncSelectDuplex, 0);
  Poke(ctx, incoming, kQdmDuplexType, 3);
  reinterpret_cast<DEVMODEW *>(incoming.data())->dmFields &= ~DM_DUPLEX;
  ASSERT_TRUE(MergeDevmode(ctx, incoming.data(), MERGE_DEVICE_SHEET | DM_MODIFY));
  EXPECT_EQ(Raw(ctx, kQdmFuncSelectDuplex), 1u);
  EXPECT_EQ(Raw(ctx, kQdmDuplexType), 1u);

  // Without the lock the DEVMODE's own value is kept.
  SetSettingRaw(ctx, kQdmLock000InfoBitDuplex, 0);
  ASSERT_TRUE(MergeDevmode(ctx, incoming.data(), MERGE_DEVICE_SHEET | DM_MODIFY));
  // The same incoming bytes are merged again, so the lock bit in the context is what makes the
  // difference.
  EXPECT_EQ(Raw(ctx, kQdmFuncSelectDuplex), 0u);
  EXPECT_EQ(Raw(ctx, kQdmDuplexType), 3u);
}

TEST_F(LocksTest, TheFirstMissingLockedValueEndsTheLoad) {
  DriverContext *ctx = Full();
  ASSERT_NE(ctx, nullptr);
  // Media and colour are stored but the tray value is not, although all three locks are set below.
  Store(u"LockMediaData", Le(7, 4));
  Store(u"LockColorData", Le(2, 4));
  SetSettingRaw(ctx, kQdmLock000InfoBitTray, 1);
  SetSettingRaw(ctx, kQdmLock000InfoBitMedia, 1);
  SetSettingRaw(ctx, kQdmLock001InfoBitColor, 1);
  const ULONGLONG media = Raw(ctx, kQdmMediaType), color = Raw(ctx, kDmColor);
  // The tray comes first in the load. Its missing value ends the load with FALSE before media and
  // colour are touched, even though both could be read.
  EXPECT_FALSE(LoadLockedSettings(admin_, ctx)) << "no LockTrayData";
  EXPECT_EQ(Raw(ctx, kQdmMediaType), media);
  EXPECT_EQ(Raw(ctx, kDmColor), color);
  // With the gap filled, the same call applies all three values.
  Store(u"LockTrayData", Le(3, 4));
  EXPECT_TRUE(LoadLockedSettings(admin_, ctx));
  EXPECT_EQ(Raw(ctx, kDmDefaultSource), 3u);
  EXPECT_EQ(Raw(ctx, kQdmMediaType), 7u);
  EXPECT_EQ(Raw(ctx, kDmColor), 2u);
}

TEST_F(LocksTest, LockedValuesAreSavedAndLoadedUnderTheirNames) {
  DriverContext *ctx = Full();
  ASSERT_NE(ctx, nullptr);
  // Six locks cover seven stored names, since the N-up kind lock stands for both LockNUP values.
  for (DWORD lock : {kQdmLock000InfoBitTray, kQdmLock000InfoBitMedia, kQdmLock000InfoBitPrintType,
                     kQdmLock001InfoBitColor, kQdmLock000InfoBitNupKind, kQdmLock000InfoBitDuplex}) {
    SetSettingRaw(ctx, lock, 1);
  }
  // A value can be saved from one setting and loaded into more: LockPrnMethodData comes from
  // kQdmLockPrnMethod and goes into kQdmPrnMethod as well.
  struct Case {
    const char16_t *name;
    DWORD savedFrom;
    DWORD value;
    std::vector<DWORD> loadedInto;
  };
  const std::vector<Case> cases = {
      {u"LockTrayData", kDmDefaultSource, 4, {kDmDefaultSource}},
      {u"LockMediaData", kQdmMediaType, 5, {kQdmMediaType}},
      {u"LockPrnMethodData", kQdmLockPrnMethod, 3, {kQdmPrnMethod, kQdmLockPrnMethod}},
      {u"LockColorData", kDmColor, 1, {kDmColor}},
      {u"LockNUPPOSTKindData", kQdmNUPPOSTKind, 2, {kQdmNUPPOSTKind}},
      {u"LockNUPTypeData", kQdmNUPType, 1, {kQdmNUPType}},
      {u"LockDuplexTypeData", kQdmDuplexType, 1, {kQdmDuplexType}},
  };
  for (const Case &c : cases) SetSettingRaw(ctx, c.savedFrom, c.value);
  ASSERT_TRUE(SaveLockedSettings(admin_, ctx));
  for (const Case &c : cases) {
    Bytes stored;
    DWORD type = 0;
    ASSERT_TRUE(Stored(c.name, &stored, &type));
    EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
    // Each value is stored as four bytes of REG_BINARY, not as a REG_DWORD.
    EXPECT_EQ(stored, Le(c.value, 4));
  }
  // A second context has not seen the values set above, so what it holds after the load came from
  // the store.
  DriverContext *fresh = Full();
  ASSERT_NE(fresh, nullptr);
  for (DWORD lock : {kQdmLock000InfoBitTray, kQdmLock000InfoBitMedia, kQdmLock000InfoBitPrintType,
                     kQdmLock001InfoBitColor, kQdmLock000InfoBitNupKind, kQdmLock000InfoBitDuplex}) {
    SetSettingRaw(fresh, lock, 1);
  }
  // Switched off first, to show that loading the locked N-up values also turns the N-up function
  // on.
  SetSettingRaw(fresh, kQdmFuncSelectNup, 0);
  ASSERT_TRUE(LoadLockedSettings(admin_, fresh));
  for (const Case &c : cases) {
    for (DWORD id : c.loadedInto) EXPECT_EQ(Raw(fresh, id), c.value) << id;
  }
  EXPECT_EQ(Raw(fresh, kQdmFuncSelectNup), 1u);
}

TEST_F(LocksTest, ALockedResolutionTakesItsModesRow) {
  DriverContext *ctx = Full();
  ASSERT_NE(ctx, nullptr);
  // The sample's resolution feature takes numbers: the locked mode is written too. A
  // feature that lists options keeps its own (the form answered by a stand-in model).
  static PersistenceSeamTable listing;
  // Starts as a copy of the table in use, so the feature form is the one answer that differs.
  listing = GetPersistenceSeams();
  listing.getResolutionFeatureForm = [](DriverContext *) { return 0; };
  struct Case {
    const PersistenceSeamTable *seams;
    bool modeWritten;
  } cases[] = {{nullptr, true}, {&listing, false}};
  // A null table means no override, which leaves the model's own answer in place.
  for (const Case &c : cases) {
    SetPersistenceSeamOverride(c.seams);
    // Starts in mode 3 at 600 by 600. The locked mode 4 has a row of 1200 by 1200, so each of the
    // three settings shows whether it was written.
    SetSettingRaw(ctx, kQdmDstResolutionBoth, 3);
    SetSettingRaw(ctx, kQdmDstResolutionW, 600);
    SetSettingRaw(ctx, kQdmDstResolutionH, 600);
    SetSettingRaw(ctx, kQdmLock000InfoBitResolution, 1);
    SetSettingRaw(ctx, kQdmLockDstResolutionBoth, 4);
    EXPECT_TRUE(LoadLockedSettings(admin_, ctx));
    // Width and height follow the locked row in both cases; the mode number stays at 3 when the
    // feature form is 0.
    EXPECT_EQ(Raw(ctx, kQdmDstResolutionBoth), c.modeWritten ? 4u : 3u);
    EXPECT_EQ(Raw(ctx, kQdmDstResolutionW), 1200u);
    EXPECT_EQ(Raw(ctx, kQdmDstResolutionH), 1200u);
    SetSettingRaw(ctx, kQdmLockDstResolutionBoth, 0);  // no row
    // A locked mode without a row makes the load fail, where a known mode succeeds.
    EXPECT_FALSE(LoadLockedSettings(admin_, ctx));
  }
  // The override would otherwise stay in force for the tests that run after this one.
  SetPersistenceSeamOverride(nullptr);
}

TEST_F(LocksTest, TheLockedDefaultBlockLeavesSecretsAndAddressesBehind) {
  DriverContext *ctx = Full();
  ASSERT_NE(ctx, nullptr);
  SettingsBlock *defaults = ctx->work->defaultSettings;
  ASSERT_NE(defaults, nullptr);
  // Begins with a complete, valid block, into which the next lines put the marks that have to
  // disappear.
  std::memcpy(defaults->bytes, ctx->settings->bytes, KORV_SETTINGS_BLOCK_SIZE);
  // Secrets, counts and the address range are all filled with non-zero bytes, so a zero in the
  // stored block was put there by the writer.
  for (DWORD id : kSecrets) std::memset(DefaultField(ctx, id), 'p', ITEM_SIZE(FindItemById(ctx, id)));
  for (DWORD id : kListCounts) WriteItemValueInBlock(defaults, FindItemById(ctx, id), 5);
  std::memset(defaults->bytes + kSlotsAt, 0xAB, kSlotsBytes);
  // Taken to show that the clearing is done on a copy: the context still needs its own addresses,
  // counts and secrets after the write.
  const Bytes kept(defaults->bytes, defaults->bytes + KORV_SETTINGS_BLOCK_SIZE);

  ASSERT_TRUE(WriteLockDefaultData(admin_, ctx));
  Bytes written;
  ASSERT_TRUE(Stored(u"LockDefaultData", &written));
  ASSERT_EQ(written.size(), 10180u);
  EXPECT_EQ(Bytes(defaults->bytes, defaults->bytes + KORV_SETTINGS_BLOCK_SIZE), kept) << "the context keeps its own";
  // Where an item lies in a block's bytes, and whether all of its bytes there are zero.
  auto offset = [&](DWORD id) {
    return static_cast<size_t>(GetItemAddressInBlock(defaults, FindItemById(ctx, id)) - defaults->bytes);
  };
  auto allZero = [&](const BYTE *bytes, DWORD id) {
    const size_t at = offset(id);
    for (size_t k = 0; k < ITEM_SIZE(FindItemById(ctx, id)); ++k)
      if (bytes[at + k] != 0) return false;
    return true;
  };
  for (DWORD id : kSecrets) EXPECT_TRUE(allZero(written.data(), id)) << id;
  for (DWORD id : kListCounts) EXPECT_TRUE(allZero(written.data(), id)) << id;
  EXPECT_EQ(Bytes(written.begin() + kSlotsAt, written.begin() + kSlotsAt + kSlotsBytes), Bytes(kSlotsBytes, 0));

  // Read back into another context; a block stored with foreign addresses and list counts
  // (as another writer may have left it) gets both cleared.
  written[kSlotsAt] = 0x77;
  // Sets the low byte of each count to 5. The writer never leaves such a block, so the reader has
  // to do its own clearing.
  for (DWORD id : kListCounts) written[offset(id)] = 5;
  Store(u"LockDefaultData", written);
  DriverContext *other = Full();
  ASSERT_NE(other, nullptr);
  ASSERT_TRUE(ReadLockDefaultData(admin_, other));
  const BYTE *read = other->work->defaultSettings->bytes;
  EXPECT_EQ(Bytes(read + kSlotsAt, read + kSlotsAt + kSlotsBytes), Bytes(kSlotsBytes, 0));
  for (DWORD id : kListCounts) EXPECT_TRUE(allZero(read, id)) << id;
  // The clearing must not harm the layout mark at the start of section 3, which still reads as
  // expected.
  EXPECT_EQ(ReadLe16(read + KORV_SECTION3_START_AT), KORV_SECTION3_START);
}

TEST_F(LocksTest, AStoredBlockOfAnotherLayoutOrSizeIsRefused) {
  DriverContext *ctx = Full();
  ASSERT_NE(ctx, nullptr);
  // 0x3C occurs in neither stored block, so even a partial copy into the default block would be
  // noticed.
  std::memset(ctx->work->defaultSettings->bytes, 0x3C, KORV_SETTINGS_BLOCK_SIZE);
  const Bytes before(ctx->work->defaultSettings->bytes, ctx->work->defaultSettings->bytes + KORV_SETTINGS_BLOCK_SIZE);
  // Has the right size, but its three section starts are zero; the layout check has to refuse it.
  Bytes zeroStarts(KORV_SETTINGS_BLOCK_SIZE, 0x11);
  for (DWORD at : {KORV_SECTION1_START_AT, KORV_SECTION2_START_AT, KORV_SECTION3_START_AT}) WriteLe16(zeroStarts.data() + at, 0);
  // The starts of sections 2 and 3 are right here, but the block is four bytes short.
  Bytes shortBlock(KORV_SETTINGS_BLOCK_SIZE - 4, 0);
  WriteLe16(shortBlock.data() + KORV_SECTION2_START_AT, KORV_SECTION2_START);
  WriteLe16(shortBlock.data() + KORV_SECTION3_START_AT, KORV_SECTION3_START);
  for (const Bytes *stored : {&zeroStarts, &shortBlock}) {
    Store(u"LockDefaultData", *stored);
    EXPECT_FALSE(ReadLockDefaultData(admin_, ctx));
    // A refused block must leave the defaults exactly as they were, with nothing copied before the
    // check.
    EXPECT_EQ(Bytes(ctx->work->defaultSettings->bytes, ctx->work->defaultSettings->bytes + KORV_SETTINGS_BLOCK_SIZE),
              before);
  }
}

TEST_F(LocksTest, LockBytesAreReadByTheirItemIds) {
  Store(u"qdmLock000InfoBit", {0x21});
  Store(u"qdmLock001InfoBit", {0x01});
  BYTE bits = 0;
  // The Default id names the first lock byte and the Color id the second; the whole byte comes
  // back, not one bit.
  ASSERT_TRUE(GetLockInfoBits(admin_, &bits, kQdmLock000InfoBitDefault));
  EXPECT_EQ(bits, 0x21);
  ASSERT_TRUE(GetLockInfoBits(admin_, &bits, kQdmLock001InfoBitColor));
  EXPECT_EQ(bits, 0x01);
  // The tray bit's id is not accepted, so a caller after that bit asks with the Default id and
  // masks the byte itself.
  EXPECT_FALSE(GetLockInfoBits(admin_, &bits, kQdmLock000InfoBitTray));
  EXPECT_FALSE(GetLockInfoBits(admin_, nullptr, kQdmLock000InfoBitDefault));
}

// Adds writers for the two ini files involved. The driver's file names the user-information file
// under UserInfomationFile, and that file holds the sections with the Function keys.
class SpecialFunctionsTest : public LocksTest {
 protected:
  // A null value deletes the key, which is how a missing file name is set up.
  void WriteDriverIni(const std::u16string &section, const std::u16string &key, const char16_t *value) {
    ASSERT_TRUE(WritePrivateProfileStringW(section.c_str(), key.c_str(), value,
                                           u"C:\\Windows\\system32\\spool\\drivers\\x64\\3\\QV7LW172.ini"));
  }
  void WriteUserInfo(const std::u16string &section, const std::u16string &key, const char16_t *value) {
    ASSERT_TRUE(WritePrivateProfileStringW(section.c_str(), key.c_str(), value, u"C:\\Windows\\ui.ini"));
  }
  // The sixteen ids follow one another, so index 7 in the result is wdmSpecial8.
  std::vector<ULONGLONG> Specials(DriverContext *ctx) {
    std::vector<ULONGLONG> out;
    for (DWORD n = 0; n < 16; ++n) out.push_back(Raw(ctx, kWdmSpecial1 + n));
    return out;
  }
};

TEST_F(SpecialFunctionsTest, ValuesComeFromTheChosenSectionForTheSetFeatureBits) {
  ASSERT_TRUE(korvsetup::AddUser("tester", true));
  // The section name "user" stands for the current user's name, so the keys below are written
  // under "tester".
  ASSERT_TRUE(korvsetup::SwitchUser("tester"));
  WriteDriverIni(printer_, u"UserInfomationFile", u"%SYSTEMROOT%\\ui.ini");
  for (int n = 1; n <= 16; ++n) {
    std::u16string key = u"Function";
    if (n >= 10) key.push_back(char16_t(u'0' + n / 10));
    key.push_back(char16_t(u'0' + n % 10));
    // The user's section gets the last digit of the number (Function8 is 8, Function12 is 2) and
    // the printer's section gets 7 throughout, so a value shows which section it came from.
    WriteUserInfo(u"tester", key, std::u16string(1, char16_t(u'0' + n % 10)).c_str());
    WriteUserInfo(printer_, key, u"7");
  }
  struct Case {
    const char16_t *sectionName;
    std::vector<ULONGLONG> specials;
  };
  std::vector<ULONGLONG> none(16, 0), fromUser(16, 0), fromPrinter(16, 0);
  // Zero-based bits 7, 8, 10 and 11 are functions 8, 9, 11 and 12, so the user's section gives 8,
  // 9, 1 and 2. The other twelve settings must be 0 although the file has keys for them.
  for (int bit : {7, 8, 10, 11}) {
    fromUser[bit] = (bit + 1) % 10;  // setting n from key "Function" n
    fromPrinter[bit] = 7;
  }
  // The section word is matched whatever its case: "PRINTER" here and "Printer" in the next test.
  // An empty or unknown word selects no section and gives zeros.
  const Case cases[] = {{u"user", fromUser}, {u"PRINTER", fromPrinter}, {u"", none}, {u"Nobody", none}};
  for (const Case &c : cases) {
    WriteUserInfo(u"Common", u"SectionName", c.sectionName);
    DriverContext *ctx = Full();
    ASSERT_NE(ctx, nullptr);
    // Filled with 9 so that a zero afterwards was written by the load and is not just the starting
    // value.
    for (DWORD n = 0; n < 16; ++n) SetSettingRaw(ctx, kWdmSpecial1 + n, 9);
    LoadSpecialFunctionSettings(admin_, ctx);
    EXPECT_EQ(Specials(ctx), c.specials) << std::string(c.sectionName, c.sectionName + std::char_traits<char16_t>::length(c.sectionName));
  }
  EXPECT_EQ(fromUser[7], 8u) << "wdmSpecial8 from Function8";
}

TEST_F(SpecialFunctionsTest, ARelativeOrMissingFileNameGivesZeros) {
  WriteUserInfo(u"Common", u"SectionName", u"Printer");
  // A value that could be read under the right file name, so the zeros come from the name being
  // missing or relative.
  WriteUserInfo(printer_, u"Function8", u"5");
  for (const char16_t *file : {static_cast<const char16_t *>(nullptr), u"ui.ini"}) {
    WriteDriverIni(printer_, u"UserInfomationFile", file);
    DriverContext *ctx = Full();
    ASSERT_NE(ctx, nullptr);
    SetSettingRaw(ctx, kWdmSpecial8, 9);
    LoadSpecialFunctionSettings(admin_, ctx);
    EXPECT_EQ(Specials(ctx), std::vector<ULONGLONG>(16, 0));
  }
}

TEST_F(SpecialFunctionsTest, TheSettingsSwitchReadsTheUsersKey) {
  DWORD number = 9;
  // Without the key the call returns FALSE and still sets the number, from 9 to 0.
  EXPECT_FALSE(ReadDriverSettingsEnabled(&number));
  EXPECT_EQ(number, 0u);
  struct Case {
    DWORD stored;
    DWORD number;
  };
  // Stored 1 gives 2, stored 0 gives 1 and another value such as 5 gives 0. The call returns TRUE
  // for all three because a value exists, so 0 has to be read together with the result.
  for (const Case &c : {Case{1, 2}, Case{0, 1}, Case{5, 0}}) {
    HKEY key = nullptr;
    // Opens the key if a former pass has created it, so each pass overwrites the same value.
    ASSERT_EQ(RegCreateKeyW(HKEY_CURRENT_USER, KORV_DRIVER_SETTINGS_KEY, &key), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(key, u"Enabled", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&c.stored), 4),
              ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_TRUE(ReadDriverSettingsEnabled(&number));
    EXPECT_EQ(number, c.number) << c.stored;
  }
}

class CustomMediaTest : public LocksTest {
 protected:
  // Reads the item's storage as text up to its first zero byte, so the stored name has to be
  // terminated.
  static std::string Name(DriverContext *ctx, DWORD id) {
    const BYTE *p = GetItemAddress(ctx, FindItemById(ctx, id));
    return std::string(reinterpret_cast<const char *>(p));
  }
  // Builds a table of `count` records with the given rows first and zeros after them. There must
  // not be more rows than `count`, or the copy would run past the end.
  static Bytes Table(std::initializer_list<CustomMediaRecord> rows, size_t count) {
    Bytes out(count * sizeof(CustomMediaRecord), 0);
    size_t i = 0;
    for (const CustomMediaRecord &r : rows) std::memcpy(out.data() + sizeof r * i++, &r, sizeof r);
    return out;
  }
  // The table of ids ends with a row whose slot is 0, as the loop in the last test shows.
  const CustomMediaIdRow *rows_ = GetCustomMediaIdTable();
};

TEST_F(CustomMediaTest, TheTableRoundTripsAndItsCountsAreBounded) {
  DriverContext *ctx = Full();
  ASSERT_NE(ctx, nullptr);
  SetSettingValue(ctx, kWdmCustomMediaMaxNum, 40);  // counts as 16
  ASSERT_EQ(GetCustomMediaRowCount(ctx), 16u);
  SetSettingValue(ctx, kWdmCustomMediaDataNum, 2);
  SetSettingValue(ctx, rows_[0].quoteSettingId, 3);
  SetSettingValue(ctx, rows_[0].charSetSettingId, 1);
  const char name[] = "Heavy card";
  // A text setting is passed by the address of its buffer. The buffer has the item's full size and
  // is padded with zeros, so a read of the whole item stays inside it.
  std::vector<char> field(ITEM_SIZE(FindItemById(ctx, rows_[0].nameSettingId)), 0);
  std::memcpy(field.data(), name, sizeof name);
  SetSettingRaw(ctx, rows_[0].nameSettingId, reinterpret_cast<ULONGLONG>(field.data()));
  ASSERT_TRUE(SaveCustomMediaTable(admin_, ctx));
  Bytes stored;
  ASSERT_TRUE(Stored(u"CustomMediaDataNum", &stored));
  EXPECT_EQ(stored, Le(2, 2));
  ASSERT_TRUE(Stored(u"CustomMediaData", &stored));
  // The whole table is stored, 16 rows of 268 bytes or 4288 in all, although the data count is 2.
  ASSERT_EQ(stored.size(), 16u * 268u);
  CustomMediaRecord first;
  std::memcpy(&first, stored.data(), sizeof first);
  EXPECT_EQ(first.quot, 3u);
  EXPECT_EQ(first.charSet, 1u);
  EXPECT_STREQ(first.name, name);

  DriverContext *fresh = Full();
  // Loads into a context that never held the names, so the row checked below came from the stored
  // table.
  ASSERT_NE(fresh, nullptr);
  SetSettingValue(fresh, kWdmCustomMediaMaxNum, 16);
  Store(u"CustomMediaDataNum", Le(500, 2));  // above the maximum: all 16 rows
  ASSERT_TRUE(LoadCustomMediaTable(admin_, fresh));
  EXPECT_EQ(GetSettingValue(fresh, kWdmCustomMediaDataNum, nullptr), 16u);
  EXPECT_EQ(GetSettingValue(fresh, rows_[0].quoteSettingId, nullptr), 3u);
  EXPECT_EQ(GetSettingValue(fresh, rows_[0].charSetSettingId, nullptr), 1u);
  EXPECT_EQ(Name(fresh, rows_[0].nameSettingId), name);
}

TEST_F(CustomMediaTest, AnUnreadableTableLeavesTheRowsReset) {
  CustomMediaRecord row{9, 2, "Label"};
  struct Case {
    const char *what;
    Bytes count;
    Bytes table;
  };
  // With a maximum of 4 the table has to hold exactly four rows. The first case has that size but
  // a count of 0; the second has a count of 1 but just three rows.
  const Case cases[] = {
      {"count 0", Le(0, 2), Table({row}, 4)},
      {"table of another size", Le(1, 2), Table({row}, 3)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Store(u"CustomMediaDataNum", c.count);
    Store(u"CustomMediaData", c.table);
    DriverContext *ctx = Full();
    ASSERT_NE(ctx, nullptr);
    SetSettingValue(ctx, kWdmCustomMediaMaxNum, 4);
    // 5 is neither the reset value 1 nor the stored 9, so the check tells a reset row from an
    // untouched one and from a loaded one.
    SetSettingValue(ctx, rows_[0].quoteSettingId, 5);
    EXPECT_FALSE(LoadCustomMediaTable(admin_, ctx));
    // After a failed load the data count equals the maximum, not the stored count.
    EXPECT_EQ(GetSettingValue(ctx, kWdmCustomMediaDataNum, nullptr), 4u);
    // Goes on to the end mark and not just to the maximum of 4: the reset covers the rows beyond
    // it too, with quote 1, an empty name and character set 0.
    for (const CustomMediaIdRow *r = rows_; r->slot != 0; ++r) {
      EXPECT_EQ(GetSettingValue(ctx, r->quoteSettingId, nullptr), 1u) << r->slot;
      EXPECT_EQ(Name(ctx, r->nameSettingId), "") << r->slot;
      EXPECT_EQ(GetSettingValue(ctx, r->charSetSettingId, nullptr), 0u) << r->slot;
    }
  }
  // The table of the right size is taken.
  Store(u"CustomMediaDataNum", Le(1, 2));
  Store(u"CustomMediaData", Table({row}, 4));
  DriverContext *ctx = Full();
  ASSERT_NE(ctx, nullptr);
  SetSettingValue(ctx, kWdmCustomMediaMaxNum, 4);
  // The same row and count as in the failing size case; the fourth record makes the table
  // acceptable.
  EXPECT_TRUE(LoadCustomMediaTable(admin_, ctx));
  EXPECT_EQ(Name(ctx, rows_[0].nameSettingId), "Label");
  EXPECT_EQ(GetSettingValue(ctx, kWdmCustomMediaDataNum, nullptr), 1u);
}

}  // namespace
}  // namespace korvtest
