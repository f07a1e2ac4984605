// The settings lock module on the per-user store and the files it lists: lock marks of the
// preset and quality files, the watermarks' lock sections, the bundle copies' marks and the
// requests that return settings to their locked defaults.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <devmode_private.h>

#include "modules/modules.h"
#include "context/context_create.h"
#include "persistence/stamp_store.h"
#include "persistence/user_store.h"
#include "persistence_store_fixture.h"
#include "platform/windows.h"
#include "settings/generated/setting_ids.h"
#include "settings_block.h"
#include "settings_item.h"
#include "static_tables.h"

using korvtest::StoreTest;

namespace {

// Calls the event and request handlers of a module directly and checks what they leave in INI
// files and in the settings. The file tests put values into files, set lock bits and current
// values in the context, send an event and read the files back. A key with the suffix Lock keeps
// the value a file had before the lock, so the same event sent after the lock bit is cleared can
// put it back and drop the mark. kNone stands for an absent key: Read returns it, and Put removes
// the key when given it.
const char16_t kNone[] = u"<none>";

class SettingsLockTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    ctx_ = MakeContext();
    ASSERT_NE(ctx_, nullptr);
  }
  static std::u16string Number(long n) {
    const std::string s = std::to_string(n);
    return std::u16string(s.begin(), s.end());
  }
  std::u16string KeyOf(DWORD id) { return GetItemKeyName(ctx_, id); }
  // Without a section the key is looked up under the printer's name. kNone is the default for a
  // missing key, so an existing but empty key gives an empty string and can be told apart.
  std::u16string Read(const std::u16string &file, DWORD id, const char16_t *suffix = u"", const char16_t *section = nullptr) {
    WCHAR buffer[300] = {};
    GetPrivateProfileStringW(section != nullptr ? section : printer_.c_str(), (KeyOf(id) + suffix).c_str(), kNone, buffer, 300,
                             file.c_str());
    return buffer;
  }
  // A null value makes WritePrivateProfileStringW delete the key, which is how kNone is handled.
  // The ASSERT ends only this helper, not the test that called it.
  void Put(const std::u16string &file, DWORD id, const char16_t *suffix, const std::u16string &value,
           const char16_t *section = nullptr) {
    ASSERT_TRUE(WritePrivateProfileStringW(section != nullptr ? section : printer_.c_str(), (KeyOf(id) + suffix).c_str(),
                                           value == kNone ? nullptr : value.c_str(), file.c_str()));
  }
  // Slots 0 .. count - 1 of the preset ("PresetList") or quality list naming C:\_korv\<stem><n>.
  std::u16string ListFiles(const char16_t *list, const char16_t *countKey, const char16_t *stem, int count) {
    // Only the list entries are written, the files themselves are not created. The result names
    // the file of slot 0; tests get the others from File.
    for (int n = 0; n < count; ++n) WriteIni(list + Number(n), File(stem, n));
    WriteIni(countKey, Number(count));
    return File(stem, 0);
  }
  static std::u16string File(const char16_t *stem, int n) { return u"C:\\_korv\\" + std::u16string(stem) + Number(n) + u".ini"; }
  // Tests pass string literals through this cast, so the handler must not write through its
  // parameter.
  int Event(DWORD event, const void *parameter = nullptr) {
    return OnSettingsLockEvent(ctx_, event, const_cast<void *>(parameter), nullptr);
  }
  DriverContext *ctx_ = nullptr;
};

// A lock saves the file's value only if there is no saved one yet. Otherwise a second event would
// store the locked value over the original, and the unlock could not bring it back.
TEST_F(SettingsLockTest, PresetMarksFollowTheTrayLock) {
  struct Case {
    BOOL locked;
    const char16_t *key;   // the file's tray key before (kNone: absent)
    const char16_t *lock;  // its lock key before
    const char16_t *keyAfter;
    const char16_t *lockAfter;
  };
  // The current tray is 1.
  const Case cases[] = {
      {TRUE, u"4", kNone, u"1", u"4"},    // the own value saved, the locked one written
      {TRUE, u"4", u"3", u"1", u"3"},     // a saved value stays
      {TRUE, u"1", kNone, u"1", u"1"},
      {TRUE, kNone, kNone, kNone, kNone}, // a file without the setting is untouched
      {TRUE, kNone, u"3", kNone, u"3"},
      {FALSE, u"1", u"4", u"4", kNone},   // the own value back, the mark gone
      {FALSE, u"1", u"1", u"1", kNone},
      {FALSE, u"4", kNone, u"4", kNone},
  };
  const std::u16string file = ListFiles(u"PresetList", u"Count", u"p", 1);
  SetSettingRaw(ctx_, kDmDefaultSource, 1);
  SetSettingRaw(ctx_, kQdmMediaType, 7);
  for (const Case &c : cases) {
    // A mark left by the previous case would change the outcome, so each case starts with a new
    // file.
    DeleteFileW(file.c_str());
    Put(file, kDmDefaultSource, u"", c.key);
    Put(file, kDmDefaultSource, u"Lock", c.lock);
    Put(file, kQdmMediaType, u"", u"2");
    SetSettingRaw(ctx_, kQdmLock000InfoBitTray, c.locked ? 1 : 0);
    EXPECT_EQ(Event(59), 1);
    const std::string label = std::string(c.locked ? "locked " : "unlocked ") + std::string(c.key, c.key + 1) + "/" +
                              std::string(c.lock, c.lock + 1);
    EXPECT_EQ(Read(file, kDmDefaultSource), c.keyAfter) << label;
    EXPECT_EQ(Read(file, kDmDefaultSource, u"Lock"), c.lockAfter) << label;
    // The media is not locked: its key is left and no mark is added.
    EXPECT_EQ(Read(file, kQdmMediaType), u"2") << label;
    EXPECT_EQ(Read(file, kQdmMediaType, u"Lock"), kNone) << label;
  }
}

TEST_F(SettingsLockTest, LockThenUnlockGivesEveryPresetItsOwnValueBack) {
  const std::u16string first = ListFiles(u"PresetList", u"Count", u"p", 3);
  // Slot 1 is listed but its file is never written, so the walk must go on past it to reach the
  // third file.
  const std::u16string third = File(u"p", 2);
  Put(first, kQdmFuncSelectDuplex, u"", u"0");
  Put(first, kQdmDuplexType, u"", u"-2");
  Put(third, kQdmDuplexType, u"", u"5");
  SetSettingRaw(ctx_, kQdmFuncSelectDuplex, 1);
  SetSettingRaw(ctx_, kQdmDuplexType, 3);
  // One lock bit covers two settings, and each has its own mark.
  SetSettingRaw(ctx_, kQdmLock000InfoBitDuplex, 1);
  Event(59);
  EXPECT_EQ(Read(first, kQdmFuncSelectDuplex), u"1");
  EXPECT_EQ(Read(first, kQdmDuplexType), u"3");
  EXPECT_EQ(Read(first, kQdmDuplexType, u"Lock"), u"-2");
  EXPECT_EQ(Read(third, kQdmDuplexType), u"3");
  EXPECT_EQ(Read(third, kQdmFuncSelectDuplex), kNone);
  // The locked value changes while the lock holds; the saved value stays.
  SetSettingRaw(ctx_, kQdmDuplexType, 4);
  Event(59);
  EXPECT_EQ(Read(third, kQdmDuplexType), u"4");
  EXPECT_EQ(Read(third, kQdmDuplexType, u"Lock"), u"5");
  SetSettingRaw(ctx_, kQdmLock000InfoBitDuplex, 0);
  Event(59);
  EXPECT_EQ(Read(first, kQdmFuncSelectDuplex), u"0");
  EXPECT_EQ(Read(first, kQdmDuplexType), u"-2");
  EXPECT_EQ(Read(third, kQdmDuplexType), u"5");
  for (const std::u16string &f : {first, third})
    for (DWORD id : {kQdmFuncSelectDuplex, kQdmDuplexType}) EXPECT_EQ(Read(f, id, u"Lock"), kNone);
}

TEST_F(SettingsLockTest, QualityFilesMarkTheCombinedResolutionOrWidthAndHeight) {
  const ResolutionRow *row = GetResolutionTable();
  ASSERT_NE(row, nullptr);
  ASSERT_NE(row->code, 0);
  const std::u16string both = ListFiles(u"QualityList", u"QualityCount", u"q", 1);
  Put(both, kQdmDstResolutionBoth, u"", u"9999");
  Put(both, kQdmDstResolutionW, u"", u"111");
  Put(both, kQdmDstResolutionH, u"", u"222");
  SetSettingRaw(ctx_, kQdmDstResolutionBoth, row->code);
  // These two are not expected in a file that has the combined key; there the dpi of the mode
  // counts. They are used for the second file further down.
  SetSettingRaw(ctx_, kQdmDstResolutionW, 600);
  SetSettingRaw(ctx_, kQdmDstResolutionH, 300);
  SetSettingRaw(ctx_, kQdmLock000InfoBitResolution, 1);
  EXPECT_EQ(Event(60), 1);
  // The combined key: marked, and width and height take the mode's dpi.
  EXPECT_EQ(Read(both, kQdmDstResolutionBoth), Number(row->code));
  EXPECT_EQ(Read(both, kQdmDstResolutionBoth, u"Lock"), u"9999");
  EXPECT_EQ(Read(both, kQdmDstResolutionW), Number(row->xDpi));
  EXPECT_EQ(Read(both, kQdmDstResolutionW, u"Lock"), u"111");
  EXPECT_EQ(Read(both, kQdmDstResolutionH), Number(row->yDpi));
  EXPECT_EQ(Read(both, kQdmDstResolutionH, u"Lock"), u"222");
  // With a lock key of the combined setting: width and height rewritten with the dpi.
  Put(both, kQdmDstResolutionBoth, u"", u"9998");
  Put(both, kQdmDstResolutionW, u"", u"1");
  Event(60);
  EXPECT_EQ(Read(both, kQdmDstResolutionW), Number(row->xDpi));
  EXPECT_EQ(Read(both, kQdmDstResolutionW, u"Lock"), u"111");
  // Nothing written to the combined key: width and height are left.
  Put(both, kQdmDstResolutionW, u"", u"2");
  Event(60);
  EXPECT_EQ(Read(both, kQdmDstResolutionW), u"2");
  // The width in the file is 2 at this point, but the unlock gives 111 back: the mark decides, not
  // the present value.
  SetSettingRaw(ctx_, kQdmLock000InfoBitResolution, 0);
  Event(60);
  for (const auto &a : {std::make_pair(kQdmDstResolutionBoth, u"9999"), std::make_pair(kQdmDstResolutionW, u"111"),
                        std::make_pair(kQdmDstResolutionH, u"222")}) {
    EXPECT_EQ(Read(both, a.first), a.second) << a.first;
    EXPECT_EQ(Read(both, a.first, u"Lock"), kNone) << a.first;
  }

  // A second file without the combined key: width and height by the plain rules against
  // the current values, over every slot from the first.
  const std::u16string pair = File(u"q", 1);
  ListFiles(u"QualityList", u"QualityCount", u"q", 2);
  Put(pair, kQdmDstResolutionW, u"", u"333");
  Put(pair, kQdmDstResolutionH, u"", u"444");
  SetSettingRaw(ctx_, kQdmLock000InfoBitResolution, 1);
  Event(60);
  EXPECT_EQ(Read(pair, kQdmDstResolutionBoth), kNone);
  EXPECT_EQ(Read(pair, kQdmDstResolutionW), u"600");
  EXPECT_EQ(Read(pair, kQdmDstResolutionW, u"Lock"), u"333");
  EXPECT_EQ(Read(pair, kQdmDstResolutionH), u"300");
  EXPECT_EQ(Read(pair, kQdmDstResolutionH, u"Lock"), u"444");
  // The plain pass also goes over the first file, so its width ends as the current 600 although it
  // has the combined key.
  EXPECT_EQ(Read(both, kQdmDstResolutionW), u"600");
  SetSettingRaw(ctx_, kQdmLock000InfoBitResolution, 0);
  Event(60);
  EXPECT_EQ(Read(pair, kQdmDstResolutionW), u"333");
  EXPECT_EQ(Read(pair, kQdmDstResolutionH, u"Lock"), kNone);
  EXPECT_EQ(Read(both, kQdmDstResolutionBoth), u"9999");
}

TEST_F(SettingsLockTest, WatermarkLockSectionsAreRemovedAndTheirCopiesOnly) {
  const std::u16string store = StorePath();
  const std::u16string language = GetStoreLanguageCode(ctx_);
  // With a count of 2 the event covers watermarks 0 and 1. The third pair of sections shows where
  // it stops.
  WritePrivateProfileStringW(language.c_str(), u"StampCount", u"2", store.c_str());
  for (const char16_t *n : {u"0", u"1", u"2"}) {
    const std::u16string stamp = u"Stamp" + std::u16string(n) + language;
    WritePrivateProfileStringW(stamp.c_str(), u"k", u"v", store.c_str());
    WritePrivateProfileStringW((stamp + u"Lock").c_str(), u"k", u"v", store.c_str());
  }
  EXPECT_EQ(Event(62), 1);
  auto value = [&](const std::u16string &section) {
    WCHAR buffer[16] = {};
    GetPrivateProfileStringW(section.c_str(), u"k", kNone, buffer, 16, store.c_str());
    return std::u16string(buffer);
  };
  EXPECT_EQ(value(u"Stamp0" + language + u"Lock"), kNone);
  EXPECT_EQ(value(u"Stamp1" + language + u"Lock"), kNone);
  EXPECT_EQ(value(u"Stamp2" + language + u"Lock"), u"v");  // past the count
  EXPECT_EQ(value(u"Stamp0" + language), u"v");
}

// Event 61 copies each stored watermark into its lock section and leaves the settings as they
// were; requests 318 to 322 bring a lock copy back while the document default is locked.
TEST_F(SettingsLockTest, WatermarkLockCopiesAreSavedAndBroughtBack) {
  const std::u16string store = StorePath();
  const std::u16string language = GetStoreLanguageCode(ctx_);
  const ULONGLONG points[] = {100, 200, 300};
  for (DWORD n = 0; n < 3; ++n) {
    SetSettingRaw(ctx_, kWdmWmFontPoint, points[n]);
    ASSERT_TRUE(SaveStampSlot(ctx_, n));
  }
  ASSERT_EQ(GetStampCount(ctx_), 3u);
  // 555 and 7 match none of the stored watermarks, so finding them after the event proves that the
  // borrowed settings were restored.
  SetSettingRaw(ctx_, kWdmWmFontPoint, 555);
  SetSettingRaw(ctx_, kQdmWmID, 7);
  EXPECT_EQ(Event(61), 1);
  for (DWORD n = 0; n < 3; ++n) {
    const std::u16string section = u"Stamp" + Number(n) + language + u"Lock";
    EXPECT_EQ(Read(store, kWdmWmFontPoint, u"", section.c_str()), Number(static_cast<long>(points[n]))) << n;
    EXPECT_EQ(Read(store, kQdmWmID, u"", section.c_str()), Number(n)) << n;
  }
  EXPECT_EQ(GetSettingRaw(ctx_, kWdmWmFontPoint, nullptr), 555u) << "the settings are put back";
  EXPECT_EQ(GetSettingRaw(ctx_, kQdmWmID, nullptr), 7u);

  // The watermarks change afterwards; the lock copies stay what they were.
  SetSettingRaw(ctx_, kWdmWmFontPoint, 250);
  ASSERT_TRUE(SaveStampSlot(ctx_, 1));
  struct Case {
    BOOL defaultLocked;
    WORD request;
    int answer;
    ULONGLONG pointAfter, idAfter;
  };
  // The request number less 318 is the watermark: 319 gives 1 with size 200, 322 gives 4, which
  // has no copy and so keeps 555.
  const Case cases[] = {
      {FALSE, 319, 0, 555, 7},
      {TRUE, 319, 1, 200, 1},
      {TRUE, 318, 1, 100, 0},
      {TRUE, 322, 1, 555, 4},  // no lock copy of watermark 4: only the number taken
  };
  for (const Case &c : cases) {
    SetSettingRaw(ctx_, kWdmWmFontPoint, 555);
    SetSettingRaw(ctx_, kQdmWmID, 7);
    SetSettingRaw(ctx_, kQdmLock000InfoBitDefault, c.defaultLocked ? 1 : 0);
    EXPECT_EQ(OnSettingsLockRequest(ctx_, c.request, nullptr), c.answer) << c.request;
    EXPECT_EQ(GetSettingRaw(ctx_, kWdmWmFontPoint, nullptr), c.pointAfter) << c.request;
    EXPECT_EQ(GetSettingRaw(ctx_, kQdmWmID, nullptr), c.idAfter) << c.request;
  }
  // The printer's section name is back after the borrowing.
  EXPECT_EQ(std::u16string(GetStoreSectionName(ctx_)), printer_);
}

TEST_F(SettingsLockTest, BundleCopiesLoseTheMarksOfLockedGroupsOnly) {
  CreateDirectoryW(u"C:\\_korv\\b", nullptr);
  // Eleven presets use the slots 0 to 10, and slot 10 is written as A at the end of the file name.
  // The two files checked are the first and the last.
  WriteIni(u"Count", u"11");
  WriteIni(u"QualityCount", u"1");
  const std::u16string suffix = GetLanguageSuffix(ctx_);
  SetSettingRaw(ctx_, kQdmLock000InfoBitTray, 1);
  SetSettingRaw(ctx_, kQdmLock000InfoBitResolution, 1);
  const std::u16string presets[] = {u"C:\\_korv\\b\\Q00000Z0.qsd", u"C:\\_korv\\b\\Q00000ZA.qsd"};
  // Read in base 36, 000010 follows 00000Z, so the quality file's name carries on from the block
  // of the presets, with slot 0 as the last digit.
  const std::u16string quality = u"C:\\_korv\\b\\Q0000100.qsq";
  auto fill = [&] {
    for (const std::u16string &f : presets) {
      Put(f, kDmDefaultSource, u"Lock", u"4", suffix.c_str());
      Put(f, kQdmMediaType, u"Lock", u"2", suffix.c_str());
    }
    Put(quality, kQdmDstResolutionBoth, u"Lock", u"9", suffix.c_str());
    Put(quality, kQdmDstResolutionW, u"Lock", u"9", suffix.c_str());
  };
  // These names break the expected form, for example by a missing character, another first letter,
  // a sign that is no digit or letter, or the wrong extension. The events still answer 1 but must
  // leave the marks alone.
  const char16_t *const badNames[] = {u"C:\\_korv\\b\\Q00000Z.qsb", u"C:\\_korv\\b\\X00000Z1.qsb", u"C:\\_korv\\b\\Q0000-Z1.qsb",
                                      u"C:\\_korv\\b\\Q00000Z1.qsd", u"Z1.qsb", u"", u"C:\\_korv\\bQ00000Z1.qsb"};
  for (const char16_t *bad : badNames) {
    fill();
    EXPECT_EQ(Event(63, bad), 1);
    EXPECT_EQ(Event(64, bad), 1);
    EXPECT_EQ(Read(presets[0], kDmDefaultSource, u"Lock", suffix.c_str()), u"4") << std::string(bad, bad + lstrlenW(bad));
    EXPECT_EQ(Read(quality, kQdmDstResolutionBoth, u"Lock", suffix.c_str()), u"9");
  }
  EXPECT_EQ(Event(63, nullptr), 1);
  fill();
  // Event 63 handles the presets only, so the quality mark must still be there until event 64 is
  // sent.
  EXPECT_EQ(Event(63, u"C:\\_korv\\b\\Q00000Z1.qsb"), 1);
  for (const std::u16string &f : presets) {
    EXPECT_EQ(Read(f, kDmDefaultSource, u"Lock", suffix.c_str()), kNone);
    EXPECT_EQ(Read(f, kQdmMediaType, u"Lock", suffix.c_str()), u"2");  // the media is not locked
  }
  EXPECT_EQ(Read(quality, kQdmDstResolutionBoth, u"Lock", suffix.c_str()), u"9");
  EXPECT_EQ(Event(64, u"C:\\_korv\\b\\Q00000Z1.qsb"), 1);
  EXPECT_EQ(Read(quality, kQdmDstResolutionBoth, u"Lock", suffix.c_str()), kNone);
  EXPECT_EQ(Read(quality, kQdmDstResolutionW, u"Lock", suffix.c_str()), kNone);
}

TEST_F(SettingsLockTest, RequestsReturnToLockedDefaultsOnlyWhileTheDefaultIsLocked) {
  const ULONGLONG defaultValue = GetDefaultSettingRaw(ctx_, 35, nullptr);
  SetSettingRaw(ctx_, 35, defaultValue + 1);
  EXPECT_EQ(OnSettingsLockRequest(ctx_, 10000, nullptr), 0);
  EXPECT_EQ(OnSettingsLockRequest(ctx_, 318, nullptr), 0);
  EXPECT_EQ(GetSettingRaw(ctx_, 35, nullptr), defaultValue + 1);
  SetSettingRaw(ctx_, kQdmLock000InfoBitDefault, 1);
  EXPECT_EQ(OnSettingsLockRequest(ctx_, 10000, nullptr), 1);
  EXPECT_EQ(GetSettingRaw(ctx_, 35, nullptr), defaultValue);
  // 320 less 318 is watermark 2. No lock copy was saved in this test, so only the number is taken
  // over.
  EXPECT_EQ(OnSettingsLockRequest(ctx_, 320, nullptr), 1);
  EXPECT_EQ(GetSettingRaw(ctx_, kQdmWmID, nullptr), 2u);
  EXPECT_EQ(OnSettingsLockRequest(ctx_, 317, nullptr), 0);
  EXPECT_EQ(OnSettingsLockRequest(ctx_, 11977, nullptr), 0);

  // First the current method, then the expected lock method. 9 is the value set beforehand: 5, 2
  // and 7 leave it, while 3 and 1 are copied over it. The answer is 1 in either case.
  const std::pair<ULONGLONG, ULONGLONG> methods[] = {{5, 9}, {2, 9}, {7, 9}, {3, 3}, {1, 1}};
  for (const auto &m : methods) {
    SetSettingRaw(ctx_, kQdmLockPrnMethod, 9);
    SetSettingRaw(ctx_, kQdmPrnMethod, m.first);
    EXPECT_EQ(OnSettingsLockRequest(ctx_, 326, nullptr), 1);
    EXPECT_EQ(GetSettingRaw(ctx_, kQdmLockPrnMethod, nullptr), m.second) << m.first;
  }
}

// Request 323 takes the spooler's DEVMODE of the printer but keeps the two status bytes of
// the device link the context has.
TEST_F(SettingsLockTest, ReloadingPrinterDefaultsKeepsTheLinkStatus) {
  // The flags are cleared before the DEVMODE is copied, so the spooler's one holds zeros where the
  // context later holds 1 and 0x5A. If the request took these bytes too, the last two checks would
  // read 0.
  SetDmBidiRetrievedFlag(ctx_, 0);
  SetDmBidiFuncFlags(ctx_, 0);
  SetSettingRaw(ctx_, kDmCopies, 3);
  std::vector<BYTE> stored(GetContextDevmode(ctx_), GetContextDevmode(ctx_) + GetDevmodeTotalSize());
  DEVMODEW *header = reinterpret_cast<DEVMODEW *>(stored.data());
  // The spooler works out the length of a DEVMODE from dmSize plus dmDriverExtra; if these did not
  // match the buffer, the private part could be lost.
  header->dmSpecVersion = 0x401;
  header->dmSize = static_cast<WORD>(GetDevmodePublicSize());
  header->dmDriverExtra = static_cast<WORD>(GetDevmodePrivateSize());
  PRINTER_INFO_8W info{reinterpret_cast<LPDEVMODEW>(stored.data())};
  // Level 8 sets the printer's global defaults, not those of one user.
  ASSERT_TRUE(SetPrinterW(admin_, 8, reinterpret_cast<LPBYTE>(&info), 0));
  SetSettingRaw(ctx_, kDmCopies, 9);
  SetDmBidiRetrievedFlag(ctx_, 1);
  SetDmBidiFuncFlags(ctx_, 0x5A);
  ClearDmDeviceSheetFlag(ctx_);
  EXPECT_EQ(OnSettingsLockRequest(ctx_, 323, nullptr), 1);
  EXPECT_EQ(GetSettingRaw(ctx_, kDmCopies, nullptr), 3u) << "the spooler's DEVMODE was taken";
  EXPECT_NE(GetDmDeviceSheetFlagInDevmode(GetContextDevmode(ctx_)), 0) << "marked as the device sheet's";
  EXPECT_EQ(GetDmBidiRetrievedFlag(ctx_), 1);
  EXPECT_EQ(GetDmBidiFuncFlags(ctx_), 0x5A);
}

}  // namespace
