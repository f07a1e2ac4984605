// The colour-matching profiles module: the printer-profile test of a file's header, the
// registry of the per-user store (load, save, delete, the full list), the judge hooks, the
// per-object rebinding of the quality dialogs' controls and the module's events.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "modules/modules.h"
#include "persistence/user_presets.h"
#include "persistence/user_store.h"
#include "persistence_store_fixture.h"
#include "platform/windows.h"
#include "platform_test/files_controls.h"
#include "platform_test/window_driver.h"
#include "services/ini_access.h"
#include "services/store_paths.h"
#include "services/text_conversion.h"
#include "settings/control_events.h"
#include "settings/generated/setting_ids.h"
#include "settings/module_dispatch.h"
#include "settings/resource_strings.h"
#include "settings_item.h"
#include "template_tables.h"

namespace korvtest {
namespace {

// A 128-byte header of a printer profile of this maker, with one field replaced.
std::vector<uint8_t> Header(size_t offset = 0, const char *replaced = nullptr, size_t size = 128) {
  std::vector<uint8_t> bytes(128, 0);
  const struct {
    size_t offset;
    const char *text;
  } fields[] = {{4, "QVMS"}, {12, "prtr"}, {20, "RGB "}, {36, "acsp"}, {48, "TARV"}};
  // The tags are copied byte by byte without a terminator, so they stand in the file in reading
  // order whatever the machine's byte order is.
  for (const auto &f : fields)
    for (size_t i = 0; i < 4; ++i) bytes[f.offset + i] = static_cast<uint8_t>(f.text[i]);
  // The replacement comes after the default tags and so wins at the same offset. Null keeps the
  // valid header.
  if (replaced != nullptr)
    for (size_t i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(replaced[i]);
  // The cut comes last, so a shorter header is a true prefix of the whole one. The maker's tag
  // takes bytes 48 to 51: a size of 52 keeps it whole and 51 loses its last byte.
  bytes.resize(size);
  return bytes;
}

bool WriteBytes(const std::u16string &path, const std::vector<uint8_t> &bytes) {
  // CREATE_ALWAYS empties an existing file, so a short case leaves no tail of a longer one written
  // before it to the same path.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  // An empty vector writes nothing. The count then stays 0, equals the size, and the result is
  // still success.
  const BOOL ok = bytes.empty() || WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  // The handle is closed before the result is judged, so a failed write leaves no open file to
  // disturb the open-file counts.
  CloseHandle(file);
  return ok && written == bytes.size();
}

class PrinterProfileTest : public StoreTest {};

TEST_F(PrinterProfileTest, OnlyAPrinterProfileOfThisMakerPasses) {
  CreateDirectoryW(u"C:\\icc", nullptr);
  const struct Case {
    const char *name;
    std::vector<uint8_t> bytes;
    BOOL valid;
  } cases[] = {
      {"whole header", Header(), TRUE},
      {"52 bytes", Header(0, nullptr, 52), TRUE},
      {"51 bytes", Header(0, nullptr, 51), FALSE},
      {"empty", {}, FALSE},
      {"display class", Header(12, "mntr"), FALSE},
      {"CMYK space", Header(20, "CMYK"), FALSE},
      {"other maker", Header(48, "ACME"), FALSE},
      {"other CMM", Header(4, "ADBE"), FALSE},
      {"no file signature", Header(36, "xxxx"), FALSE},
  };
  // The number of open files before the checks. Comparing with it after each case catches a handle
  // left open on an early rejection as well as on success.
  const DWORD open = KorvTestOpenFileCount();
  for (const Case &c : cases) {
    ASSERT_TRUE(WriteBytes(u"C:\\icc\\p.icc", c.bytes)) << c.name;
    EXPECT_EQ(IsValidPrinterIccProfile(u"C:\\icc\\p.icc"), c.valid) << c.name;
    EXPECT_EQ(KorvTestOpenFileCount(), open) << c.name << ": the file is closed again";
  }
  EXPECT_FALSE(IsValidPrinterIccProfile(u"C:\\icc\\missing.icc"));
  // A null path is answered with FALSE like a missing file, and the count below shows that neither
  // leaves a handle open.
  EXPECT_FALSE(IsValidPrinterIccProfile(nullptr));
  EXPECT_EQ(KorvTestOpenFileCount(), open);
}

// A context whose pages are a small table of the controls the module works on: the sample
// model gives the profile edits of page 4011 no settings and page 4010 no mode list 2256, so
// the fixture binds them as a model description would (the edits to two text settings).
class ColourProfilesTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    ctx_ = CreateContextEx(admin_, admin_, nullptr, 2, CTX_MODE_UI, 0, nullptr, nullptr);
    ASSERT_NE(ctx_, nullptr);
    contexts_.push_back(ctx_);
    store_ = GetUserStorePath(ctx_);
    section_ = GetDriverLanguageCode(ctx_);
    // Both strings are needed by the helpers below: one is the file they read and write, the other
    // names the section or ends its name.
    ASSERT_FALSE(store_.empty());
    ASSERT_FALSE(section_.empty());
    const struct {
      WORD page, item;
      DWORD setting;  // 0: none
    } rows[] = {{4010, 2256, kQdmColorMatchingMode}, {4011, 2823, kWdmPresetComment}, {4011, 2825, kWdmOvlPath},
                {1021, 2258, kQdmDitherType},        {1021, 2256, kQdmColorMatchingMode}, {1021, 2574, kQdmICMIntent},
                {1038, 2264, kQdmBrightness},        {1038, 2249, 0},                     {1021, 2632, 1557}};
    for (const auto &row : rows) {
      Control control{};
      control.dlgItemId = row.item;
      // A setting of 0 leaves the control without an item. That is the start state of the sample
      // picture 2249, which the adjustment requests work on through its extra data.
      control.item = row.setting != 0 ? FindItemById(ctx_, row.setting) : nullptr;
      controls_[row.page].push_back(control);
    }
    // The pages are built in a second loop because they point into the control vectors. Adding a
    // control after its page was built could move the vector and leave the page with a dangling
    // pointer.
    for (auto &[id, list] : controls_) {
      Page page{};
      page.pageId = id;
      page.controls = list.data();
      page.controlCount = static_cast<SHORT>(list.size());
      pages_.push_back(page);
    }
    table_.count = static_cast<SHORT>(pages_.size());
    // Taken after the last page was added, for the same reason: a growing vector may move its
    // elements.
    table_.pages = pages_.data();
    saved_ = ctx_->pages;
    ctx_->pages = &table_;
    // These lookups come after the table swap, so they find the fixture's controls and not those
    // of the sample model.
    name_ = GetColorMatchingModeControl(ctx_);
    path_ = GetColorProfilePathControl(ctx_);
    ASSERT_NE(name_, nullptr);
    ASSERT_NE(path_, nullptr);
  }
  void TearDown() override {
    // The context gets its own table back before the base class cleans up, since the replacement
    // belongs to this fixture. The context is null when its creation failed in SetUp.
    if (ctx_ != nullptr) ctx_->pages = saved_;
    StoreTest::TearDown();
  }
  void Key(const std::u16string &key, const std::u16string &value) {
    ASSERT_TRUE(WriteIniString(section_.c_str(), key.c_str(), value.c_str(), store_.c_str()));
  }
  std::u16string Read(const std::u16string &section, const std::u16string &key) {
    WCHAR buffer[300] = {};
    // The fallback text tells a missing key from one that is present but empty.
    ReadIniString(section.c_str(), key.c_str(), u"<none>", buffer, 300, store_.c_str());
    return buffer;
  }
  // Builds the number from a single character, so n has to stay within 0 to 9.
  static std::u16string Section(int n) {
    std::u16string s = u"ColorMatching";
    s += static_cast<char16_t>(u'0' + n);
    return s;
  }
  // Entries 0 to count - 1 named "p<n>" with the path "C:\icc\<n>.icc".
  void Register(int count) {
    for (int n = 0; n < count; ++n) {
      // An entry's section name is the numbered part followed by the language section's name, so
      // entries of different languages do not collide.
      const std::u16string section = Section(n) + section_;
      const std::u16string digit(1, static_cast<char16_t>(u'0' + n));
      ASSERT_TRUE(WriteIniString(section.c_str(), u"qdmColorMatchingMode", (u"p" + digit).c_str(), store_.c_str()));
      ASSERT_TRUE(WriteIniString(section.c_str(), u"wdmColorProfilePath", (u"C:\\icc\\" + digit + u".icc").c_str(),
                                 store_.c_str()));
    }
    // The count is written as one digit too, which limits a test to nine entries. Without it the
    // sections above would not count as entries.
    Key(u"CmmCount", std::u16string(1, static_cast<char16_t>(u'0' + count)));
  }
  std::u16string Bound(Control *control) {
    WCHAR buffer[1042] = {};
    // A control either carries its item directly or names it by its feature number. SetBound
    // resolves it in the same way, so a value written there is read back here.
    SettingItem *item = control->item != nullptr ? control->item
                                                 : FindItemByFeature(ctx_, static_cast<DWORD>(control->controlId));
    EXPECT_NE(item, nullptr);
    if (item != nullptr) GetItemString(ctx_, item, buffer);
    return buffer;
  }
  void SetBound(Control *control, const std::u16string &text) {
    SettingItem *item = control->item != nullptr ? control->item
                                                 : FindItemByFeature(ctx_, static_cast<DWORD>(control->controlId));
    ASSERT_NE(item, nullptr);
    SetItemString(ctx_, item, text.c_str());
  }
  Control *On(DWORD page, DWORD item) { return FindControlByDlgItem(ctx_, FindPageById(ctx_, page), item); }

  DriverContext *ctx_ = nullptr;
  std::u16string store_, section_;
  Control *name_ = nullptr, *path_ = nullptr;
  std::map<WORD, std::vector<Control>> controls_;
  // The pointers form a chain: table_ points into pages_, and the pages point into the vectors of
  // controls_. None of them may grow once SetUp has linked them.
  std::vector<Page> pages_;
  PageTable table_{};
  PageTable *saved_ = nullptr;
};

TEST_F(ColourProfilesTest, EntriesLoadSaveAndDeleteInTheStore) {
  Register(3);
  LoadColorMatchingEntry(ctx_, 2);
  EXPECT_EQ(Bound(name_), u"p2");
  EXPECT_EQ(Bound(path_), u"C:\\icc\\2.icc");
  LoadColorMatchingEntry(ctx_, 3);  // at the count: entry 0
  EXPECT_EQ(Bound(name_), u"p0");
  // A negative index selects no entry and empties both edits, unlike an index at the count, which
  // falls back to entry 0.
  LoadColorMatchingEntry(ctx_, -1);
  EXPECT_EQ(Bound(name_), u"");
  EXPECT_EQ(Bound(path_), u"");

  SetBound(name_, u"renamed");
  SetBound(path_, u"C:\\icc\\r.icc");
  // There are three entries, 0 to 2, so index 3 is the first one outside. A save does not extend
  // the list.
  SaveColorMatchingEntry(ctx_, 3);  // past the last entry: nothing
  EXPECT_EQ(Read(Section(3) + section_, u"qdmColorMatchingMode"), u"<none>");
  SaveColorMatchingEntry(ctx_, 1);
  EXPECT_EQ(Read(Section(1) + section_, u"qdmColorMatchingMode"), u"renamed");

  DeleteColorMatchingEntry(ctx_, 3);  // no such entry: nothing
  EXPECT_EQ(GetCmmCount(ctx_), 3u);
  // The entries behind the deleted one move down: entry 2 is copied over the renamed entry 1 and
  // the count drops from 3 to 2. Section 2 keeps its keys, but the count now leaves it out.
  DeleteColorMatchingEntry(ctx_, 1);
  EXPECT_EQ(GetCmmCount(ctx_), 2u);
  EXPECT_EQ(Read(Section(1) + section_, u"qdmColorMatchingMode"), u"p2");
  EXPECT_EQ(Read(Section(1) + section_, u"wdmColorProfilePath"), u"C:\\icc\\2.icc");
  EXPECT_EQ(Read(Section(2) + section_, u"qdmColorMatchingMode"), u"p2") << "the old last section stays";
  EXPECT_EQ(Read(Section(0) + section_, u"qdmColorMatchingMode"), u"p0");
}

TEST_F(ColourProfilesTest, StoreValuesOutsideTheOptionListAreClamped) {
  const struct {
    const char16_t *count, *max;
    UINT readCount, readMax;
  } cases[] = {{u"40", u"99", 16, 16}, {u"-3", u"-1", 0, 0}, {u"5", u"8", 5, 8}};
  for (const auto &c : cases) {
    Key(u"CmmCount", c.count);
    Key(u"CmmMax", c.max);
    EXPECT_EQ(GetCmmCount(ctx_), c.readCount) << c.readCount;
    EXPECT_EQ(GetCmmMax(ctx_), c.readMax) << c.readMax;
  }
  // A count past the list never designates an entry past 15.
  Key(u"CmmCount", u"900");
  // A list value is 200 plus the entry's index. The count of 900 reads as 16, so 215 gives index
  // 15, while 216 and 199 fall outside and give -1.
  EXPECT_EQ(GetProfileIndexOfValue(ctx_, 200 + 15), 15);
  EXPECT_EQ(GetProfileIndexOfValue(ctx_, 200 + 16), -1);
  EXPECT_EQ(GetProfileIndexOfValue(ctx_, 199), -1);
  EXPECT_EQ(GetCmmDefault(ctx_), 4) << "missing: 4";
}

TEST_F(ColourProfilesTest, FullListIsRefusedWithAWarningAndWritesNothing) {
  Register(2);
  Key(u"CmmMax", u"2");
  // The hook answers 1 when the count has reached the maximum, here 2 of 2.
  EXPECT_EQ(GetColorMatchingJudgeHook(ctx_, kWdmJudgeHookUcf21), 1u);
  SetBound(name_, u"third");
  // The number of boxes so far is also the index of the next one, which is how the record is
  // fetched below.
  const int boxes = KorvWinMessageBoxCount();
  EXPECT_EQ(SendModuleRequest(ctx_, 111) != 0, true);
  ASSERT_EQ(KorvWinMessageBoxCount(), boxes + 1);
  KorvMessageBoxRecord box{};
  ASSERT_TRUE(KorvWinGetMessageBox(boxes, &box));
  WCHAR expected[256] = {};
  // The expected warning comes from the same string resource, so the check does not depend on the
  // language of the text.
  LoadResString(ctx_, 10079, expected, 256, FALSE);
  EXPECT_EQ(std::u16string(box.text), std::u16string(expected));
  EXPECT_NE(box.style & MB_ICONWARNING, 0u);
  EXPECT_EQ(GetCmmCount(ctx_), 2u);
  // Section 2 is where a third entry would have gone. Its absence shows that the refusal came
  // before any write, not just before the count changed.
  EXPECT_EQ(Read(Section(2) + section_, u"qdmColorMatchingMode"), u"<none>");

  // One more place turns the hook to 0, and the same request now stores the name still held in the
  // edit as entry 2, without another box.
  Key(u"CmmMax", u"3");
  EXPECT_EQ(GetColorMatchingJudgeHook(ctx_, kWdmJudgeHookUcf21), 0u);
  SendModuleRequest(ctx_, 111);
  EXPECT_EQ(KorvWinMessageBoxCount(), boxes + 1);
  EXPECT_EQ(GetCmmCount(ctx_), 3u);
  EXPECT_EQ(Read(Section(2) + section_, u"qdmColorMatchingMode"), u"third");
}

TEST_F(ColourProfilesTest, JudgeHooksOfTheSelectionAndThePath) {
  Register(6);
  Control *list = GetProfileListControl(ctx_);
  ASSERT_NE(list, nullptr);
  // The list may be bound directly or by its feature number, and the values have to be written to
  // the item the hook reads.
  SettingItem *item = list->item != nullptr ? list->item : FindItemByFeature(ctx_, static_cast<DWORD>(list->controlId));
  ASSERT_NE(item, nullptr);
  // The hook is 0 for entries from the default count of 4 up to the last registered one, so 204
  // and 205 with six entries. It is 1 for the entries below 4, for 206, which lies past the end,
  // and for 1, which names no entry.
  const struct {
    ULONGLONG value;
    ULONGLONG hook;
  } cases[] = {{1, 1}, {200 + 3, 1}, {200 + 4, 0}, {200 + 5, 0}, {200 + 6, 1}};  // CmmDefault 4
  for (const auto &c : cases) {
    WriteItemValue(ctx_, item, c.value);
    EXPECT_EQ(GetColorMatchingJudgeHook(ctx_, kWdmJudgeHookUcf20), c.hook) << c.value;
  }
  CreateDirectoryW(u"C:\\icc", nullptr);
  ASSERT_TRUE(WriteBytes(u"C:\\icc\\good.icc", Header()));
  ASSERT_TRUE(WriteBytes(u"C:\\icc\\bad.icc", Header(12, "mntr")));
  // The two files differ in the device class alone, so the change from 1 to 0 comes from checking
  // the file's header and not from the path being filled in.
  SetBound(path_, u"C:\\icc\\good.icc");
  EXPECT_EQ(GetColorMatchingJudgeHook(ctx_, kWdmJudgeHookUcf22), 1u);
  SetBound(path_, u"C:\\icc\\bad.icc");
  EXPECT_EQ(GetColorMatchingJudgeHook(ctx_, kWdmJudgeHookUcf22), 0u);
  // An id that is none of the module's hooks is answered with 0.
  EXPECT_EQ(GetColorMatchingJudgeHook(ctx_, 1295), 0u);
}

TEST_F(ColourProfilesTest, AdjustmentRequestsRebindTheQualityDialogs) {
  const struct {
    WORD request;
    DWORD dither, mode;  // 2258 and 2256 of page 1021
    WORD firstSample;    // the sample picture's first setting, then steps of 3 (1 for 107)
  } cases[] = {{101, 967, 961, 970}, {102, 968, 962, 971}, {103, 969, 963, 972}, {107, 137, 133, 138}};
  // The controls are looked up once. The requests change the items bound to them in place, so the
  // same pointers show the new binding on every round.
  Control *dither = On(1021, 2258), *mode = On(1021, 2256), *sample = On(1038, 2249), *brightness = On(1038, 2264);
  Control *listMode = On(4010, 2256);
  ASSERT_NE(dither, nullptr);
  ASSERT_NE(mode, nullptr);
  ASSERT_NE(sample, nullptr);
  ASSERT_NE(brightness, nullptr);
  for (const auto &c : cases) {
    EXPECT_EQ(OnColorMatchingRequest(ctx_, c.request, nullptr), 1);
    ASSERT_NE(dither->item, nullptr);
    EXPECT_EQ(dither->item->id, c.dither) << c.request;
    EXPECT_EQ(mode->item->id, c.mode) << c.request;
    // The mode list on page 4010 has to follow as well, or it would go on editing the mode of the
    // object chosen before.
    EXPECT_EQ(listMode->item->id, c.mode) << c.request;
    // The newly bound item is also marked as changed.
    EXPECT_EQ(dither->item->marks & ITEM_MARK_CHANGED_MASK, ITEM_MARK_CHANGED);
    EXPECT_EQ(brightness->item->id, c.firstSample) << c.request;
    ASSERT_NE(sample->extra, nullptr);
    EXPECT_EQ(sample->extra[0], 1);
    for (WORD i = 0; i < 6; ++i)
      EXPECT_EQ(sample->extra[3 + i], c.request == 107 ? 138 + i : c.firstSample + 3 * i) << c.request;
  }
  // The picture's copy is made once per request code: a second run points at the same one.
  OnColorMatchingRequest(ctx_, 102, nullptr);
  const WORD *first = sample->extra;
  // Another request in between moves the picture to its own copy. Returning to 102 must find the
  // first copy again, neither freed nor replaced by a new one.
  OnColorMatchingRequest(ctx_, 107, nullptr);
  EXPECT_NE(sample->extra, first);
  OnColorMatchingRequest(ctx_, 102, nullptr);
  EXPECT_EQ(sample->extra, first);
}

TEST_F(ColourProfilesTest, IntentFollowsTheTypeAndTheObject) {
  Control *intent = FindControlByDlgItem(ctx_, nullptr, 2574);
  ASSERT_NE(intent, nullptr);
  // A setting is bound only with adjust mode 1 and a known object. The type and the object then
  // choose it together: type 1 with object 2 gives 960, while type 0 with the same object gives
  // 132. Object 5 and adjust mode 0 leave the control alone.
  const struct {
    ULONGLONG adjustMode, icmType, object;
    DWORD bound;  // 0: left as it was
  } cases[] = {{1, 1, 2, 960}, {1, 2, 0, 958}, {1, 0, 2, 132}, {1, 1, 5, 0}, {0, 1, 2, 0}};
  for (const auto &c : cases) {
    // Set again for each case, so a binding left from the case before cannot pass for an untouched
    // control.
    intent->item = FindItemById(ctx_, 10);  // a marker the request must replace or leave
    SetSettingRaw(ctx_, kQdmAdjustMode, c.adjustMode);
    SetSettingRaw(ctx_, kQdmICMType, c.icmType);
    SetSettingRaw(ctx_, kQdmAdjustObject, c.object);
    // The request counts as handled even when it changes no binding.
    EXPECT_EQ(OnColorMatchingRequest(ctx_, 110, nullptr), 1);
    EXPECT_EQ(intent->item->id, c.bound != 0 ? c.bound : 10u) << c.adjustMode << c.icmType << c.object;
  }
}

TEST_F(ColourProfilesTest, StoreCopyWritesTheCountOfTheDefaults) {
  ASSERT_TRUE(CreateDirectoryW(u"C:\\drv", nullptr));
  const char16_t *source = u"C:\\drv\\QV7LW172.ini";
  const char16_t *target = u"C:\\drv\\store.ini";
  ASSERT_TRUE(WriteIniString(section_.c_str(), u"CmmMax", u"5", source));
  ASSERT_TRUE(WriteIniString(section_.c_str(), u"CmmDefault", u"2", source));
  // The count of 3 differs from the default of 2, so the results show that a new store starts with
  // the number of default entries, not with the source's own count.
  ASSERT_TRUE(WriteIniString(section_.c_str(), u"CmmCount", u"3", source));
  // The keep flag protects a count that is already there: 7 stays 7 with it and becomes 2 without
  // it. With no count in the destination the flag has no effect and 2 is written.
  const struct {
    const char16_t *before;  // the destination's "CmmCount", or none
    DWORD keep;
    const char16_t *after;
  } cases[] = {{nullptr, 0, u"2"}, {nullptr, 1, u"2"}, {u"7", 1, u"7"}, {u"7", 0, u"2"}};
  for (const auto &c : cases) {
    // Each case starts without a destination, so no key from the case before can satisfy the
    // checks.
    DeleteFileW(target);
    if (c.before != nullptr) {
      ASSERT_TRUE(WriteIniString(section_.c_str(), u"CmmCount", c.before, target));
    }
    ModuleStoreCreation record{source, target, c.keep};
    EXPECT_EQ(OnColorMatchingEvent(ctx_, 15, &record, nullptr), 1);
    WCHAR value[16] = {};
    ReadIniString(section_.c_str(), u"CmmMax", u"", value, 16, target);
    EXPECT_EQ(std::u16string(value), u"5");
    ReadIniString(section_.c_str(), u"CmmCount", u"", value, 16, target);
    EXPECT_EQ(std::u16string(value), c.after) << c.keep;
  }
  // Missing limits copy as 0.
  DeleteFileW(source);
  // With both files gone, the 0 read below must have been written by the event. The empty fallback
  // would show up if the key were missing.
  DeleteFileW(target);
  ModuleStoreCreation record{source, target, 0};
  OnColorMatchingEvent(ctx_, 15, &record, nullptr);
  WCHAR value[16] = {};
  ReadIniString(section_.c_str(), u"CmmDefault", u"", value, 16, target);
  EXPECT_EQ(std::u16string(value), u"0");
}

TEST_F(ColourProfilesTest, OptionNamesDensitySampleAndMirroredBars) {
  Register(2);
  WCHAR text[4] = {};
  // String 566 is replaced by the name of entry 1. The buffer's size goes along with it, and "p1"
  // with its terminator fits into the four characters. String 564 is not an entry's name, so the
  // event answers 0 for it.
  ResStringDecoration named{566, text, 4};
  EXPECT_EQ(OnColorMatchingEvent(ctx_, 16, &named, nullptr), 1);
  EXPECT_EQ(std::u16string(text), u"p1");
  ResStringDecoration other{564, text, 4};
  EXPECT_EQ(OnColorMatchingEvent(ctx_, 16, &other, nullptr), 0);

  Control picture{};
  picture.dlgItemId = 3039;
  const struct {
    ULONGLONG density, adjustment;
  } cases[] = {{0, 25}, {1, 13}, {2, 0}, {3, 77}};
  for (const auto &c : cases) {
    SetSettingValue(ctx_, kQdmTonerSaveDensityText, c.density);
    // The query comes in with 77. Densities 0, 1 and 2 replace it with 25, 13 and 0, while 3 has
    // no adjustment of its own and leaves the incoming value.
    GraphicAdjustQuery query{&picture, 6982, 77};
    EXPECT_EQ(OnColorMatchingEvent(ctx_, MODULE_EVENT_GRAPHIC_ADJUST, &query, nullptr), 1);
    EXPECT_EQ(query.adjustment, c.adjustment) << c.density;
  }
  Control other3040{};
  other3040.dlgItemId = 3040;
  GraphicAdjustQuery elsewhere{&other3040, 6982, 77};
  // A control other than picture 3039 keeps its adjustment, yet the event still answers 1.
  EXPECT_EQ(OnColorMatchingEvent(ctx_, MODULE_EVENT_GRAPHIC_ADJUST, &elsewhere, nullptr), 1);
  EXPECT_EQ(elsewhere.adjustment, 77u);

  Control bar{};
  // The first three bars are mirrored. 3033 is the counterexample: the event is answered with 1,
  // but the flag stays 0.
  for (WORD id : {3032, 3035, 3038, 3033}) {
    bar.dlgItemId = id;
    SliderMirrorEvent mirror{&bar, 0};
    EXPECT_EQ(OnColorMatchingEvent(ctx_, MODULE_EVENT_SLIDER_MIRROR, &mirror, nullptr), 1);
    EXPECT_EQ(mirror.mirrored, id == 3033 ? 0 : 1) << id;
  }
}

// Event 36: a per-object mode naming an entry past the count takes the selected quality slot's
// value from the slot's file; a mode naming a kept entry or a built-in mode stays, and with no
// slot selected nothing changes. The sample keeps no colour-matching mode among its quality
// settings, so the four are marked as such here.
TEST_F(ColourProfilesTest, ModesNamingADeletedEntryTakeTheSlotsValue) {
  // The order is shared with the arrays below: index i stands for the same mode in the file's
  // values and in the before and after columns.
  static const DWORD modes[] = {kQdmColorMatchingMode, kWdmColorMatchingText, kWdmColorMatchingLine,
                                kWdmColorMatchingImage};
  // The marks have to be set before the slot is applied, since they make the modes count as
  // quality settings.
  for (DWORD id : modes) FindItemById(ctx_, id)->marks |= ITEM_MARK_QUALITY;
  Register(3);
  const std::u16string folder = store_.substr(0, store_.rfind(u'\\'));
  ASSERT_TRUE(WriteIniString(GetStoreSectionName(ctx_), u"QualityList0", u"C:\\_korv\\q0.qst", store_.c_str()));
  const ULONGLONG inFile[] = {2, 1, 3, 1};
  // The slot's installed copy holds its settings in the language section.
  const std::u16string copy = folder + u"\\q0.qsq";
  for (DWORD i = 0; i < 4; ++i) {
    const std::u16string value(1, static_cast<char16_t>(u'0' + inFile[i]));
    const SettingItem *item = FindItemById(ctx_, modes[i]);
    ASSERT_TRUE(WriteIniString(GetStoreLanguageCode(ctx_), item->extension->keyName, value.c_str(), copy.c_str()));
  }
  // Applying the slot first proves that its file is found and read. Without this check, a wrong
  // path would show up later as a fault of the event.
  ApplyUserQualitySlot(ctx_, 0);
  for (DWORD i = 0; i < 4; ++i)
    ASSERT_EQ(GetSettingRaw(ctx_, modes[i], nullptr), inFile[i]) << "the slot's file holds the modes";
  // The count drops from 3 to 2, so 200 and 201 still name entries and 202 does not.
  DeleteColorMatchingEntry(ctx_, 2);
  ASSERT_EQ(GetCmmCount(ctx_), 2u);

  const struct {
    ULONGLONG useSlot;
    ULONGLONG before[4];  // 200 + n names entry n
    // In the first row, 202 is replaced by the file's 2, while 200 and 201 are kept entries and 3
    // is a built-in mode. In the second row, three modes are past the count and take 2, 1 and 3
    // from the file, each from its own key.
    ULONGLONG after[4];
  } cases[] = {
      {1, {202, 200, 3, 201}, {2, 200, 3, 201}},  // entry 2 is gone after the delete
      {1, {203, 202, 202, 200}, {2, 1, 3, 200}},
      {0, {202, 202, 0, 0}, {202, 202, 0, 0}},  // no slot selected
  };
  for (const auto &c : cases) {
    SetSettingRaw(ctx_, kQdmUseUserMacro, c.useSlot);
    // The value 135 selects slot 0 when the use setting is 1. With 0 there the index is -1, and
    // even a mode naming a deleted entry keeps its value.
    SetSettingValue(ctx_, kQdmUserPrintMacro, 135);
    ASSERT_EQ(GetSelectedQualityIndex(ctx_), c.useSlot == 1 ? 0 : -1);
    // The modes are written after the slot is selected, so the event starts from exactly the
    // values in the table.
    for (DWORD i = 0; i < 4; ++i) SetSettingRaw(ctx_, modes[i], c.before[i]);
    EXPECT_EQ(OnColorMatchingEvent(ctx_, MODULE_EVENT_REVALIDATE_COLOR_MATCHING, nullptr, nullptr), 1);
    for (DWORD i = 0; i < 4; ++i)
      EXPECT_EQ(GetSettingRaw(ctx_, modes[i], nullptr), c.after[i]) << c.before[0] << " " << i;
  }
}

}  // namespace
}  // namespace korvtest
