// The settings API's chapter list operations on an enabled handle's context: adding pages and
// ranges against the list, trays and covers, deleting, clearing, stored entries, comparing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "api_frame.h"
#include "api_handles.h"
#include "chapter_lists.h"
#include "core_build_guard.h"
#include "korvexc.h"
#include "persistence/user_store.h"
#include "platform/windows.h"
#include "printer_fixture.h"
#include "services/memory.h"
#include "services/store_paths.h"
#include "settings/generated/setting_ids.h"
#include "settings_item.h"

using namespace korv_setting_ids;

namespace {

// Runs the chapter list operations of ChapterListOp directly on an enabled handle's context and
// checks the list they leave behind. The fixture gives the context an array of five entries;
// SetList fills it by hand, an operation changes it, and Pages and Num read back the entries and
// the count setting. List and count are held apart, the one in work->chapterArray and the other in
// kWdmChapterNum, so a test has to set and check both. A new entry's pages travel in the request,
// but its kind, tray and print side travel through settings, which must be written before the
// call. The stored-entry tests write keys to the user store instead.
struct Row {
  SHORT page;
  BYTE kind;
  SHORT tray;
  BYTE print;
  const char16_t *range;
};

class ChapterListsTest : public korvtest::SamplePrinterTest {
 protected:
  // The array has one entry more than this, so even a full list of four rows is followed by an
  // entry with page 0.
  static constexpr LONG kMax = 4;

  void SetUp() override {
    korvtest::SamplePrinterTest::SetUp();
    // The lambda captures this, so it reads handle_ when it runs and sees the value assigned on
    // the next line.
    guard_ = std::make_unique<CoreBuildGuard>(CORE_BUILD_SETTINGS_API, [this] { KORVDrvDisable(handle_); });
    handle_ = KORVDrvEnable("KORV Sample Laser");
    ASSERT_NE(handle_, 0);
    // The lock ends with SetUp; the tests go on using the two pointers taken from it without
    // holding it.
    ApiHandleLock lock(handle_);
    ctx_ = lock.context();
    record_ = lock.record();
    ASSERT_NE(ctx_, nullptr);
    // A list of room kMax, made anew at that size.
    SetSettingRaw(ctx_, kWdmChapterMax, kMax);
    // Limits that would refuse an add for reasons other than the list are moved out of the way
    // here: eight trays allowed and no cover. The test for those refusals sets them itself.
    SetSettingRaw(ctx_, kWdmChapterTrayMax, 8);
    SetSettingRaw(ctx_, kQdmFuncSelectCover, 0);
    FreeIfNotNull(ctx_->work->chapterArray);
    // Without the null, EnsureChapterEntries could take the freed array for a live one instead of
    // making one of 4 + 1 = 5 entries.
    ctx_->work->chapterArray = nullptr;
    ASSERT_TRUE(EnsureChapterEntries(ctx_));
    ASSERT_EQ(ctx_->work->chapterCount, static_cast<DWORD>(kMax + 1));
  }
  void TearDown() override {
    // The guard goes before the base TearDown, so that what it runs still finds the base fixture
    // in place.
    guard_.reset();
    korvtest::SamplePrinterTest::TearDown();
  }

  ChapterEntry *Entries() { return static_cast<ChapterEntry *>(ctx_->work->chapterArray); }
  // Replaces the whole list. There must be no more rows than chapterCount, and a row's range must
  // not be null; u"" stands for none.
  void SetList(const std::vector<Row> &rows) {
    // Entries beyond the rows must have page 0, since Pages takes the first such entry as the end
    // of the list.
    std::memset(Entries(), 0, sizeof(ChapterEntry) * ctx_->work->chapterCount);
    for (size_t i = 0; i < rows.size(); ++i) {
      ChapterEntry &e = Entries()[i];
      e.page = rows[i].page;
      e.kind = rows[i].kind;
      e.tray = rows[i].tray;
      e.print = rows[i].print;
      std::u16string range = rows[i].range;
      // The extra unit copies the terminator: u"5-20" takes five units.
      std::memcpy(e.pageRange, range.c_str(), (range.size() + 1) * sizeof(WCHAR));
    }
    SetSettingRaw(ctx_, kWdmChapterNum, rows.size());
  }
  // Reads up to the first page 0 or the end of the array and ignores the count setting, so a wrong
  // count shows up in Num and not here.
  std::vector<SHORT> Pages() {
    std::vector<SHORT> pages;
    for (DWORD i = 0; i < ctx_->work->chapterCount && Entries()[i].page != 0; ++i) pages.push_back(Entries()[i].page);
    return pages;
  }
  // Operation 2 with the new entry's kind, tray and print side; answers word 3.
  int32_t Add(int32_t first, int32_t last, BYTE kind, SHORT tray = 1, BYTE print = 0) {
    SetSettingRaw(ctx_, kWdmChapterKind, kind);
    SetSettingRaw(ctx_, kWdmChapterTray, static_cast<WORD>(tray));
    SetSettingRaw(ctx_, kWdmChapterPrint, print);
    ChapterListRequest request{};
    request.word[0] = first;
    request.word[2] = last;
    // The answer is 0 or 1, so a -7 coming back means the operation never wrote the word.
    request.word[3] = -7;
    // A refused add still returns 1; the refusal is in word 3 alone. EXPECT is used because ASSERT
    // cannot return from a function that has a value.
    EXPECT_EQ(ChapterListOp(ctx_, record_, CHAPTER_OP_ADD, &request), 1);
    return request.word[3];
  }
  LONG Num() { return static_cast<LONG>(GetSettingRaw(ctx_, kWdmChapterNum, nullptr)); }

  std::unique_ptr<CoreBuildGuard> guard_;
  KORVDRV_HANDLE handle_ = 0;
  DriverContext *ctx_ = nullptr;
  ApiHandleRecord *record_ = nullptr;
};

}  // namespace

TEST_F(ChapterListsTest, AddPlacesRefusesOrReplacesAgainstTheList) {
  struct Case {
    const char *what;
    std::vector<Row> list;
    int32_t first, last;
    BYTE kind;
    // The expected word 3: 1 when the add is refused, 0 when the entry was placed or replaced one.
    int32_t refused;
    std::vector<SHORT> pages;  // the list afterwards
  };
  const Row p3 = {3, 1, 0, 0, u""}, p10 = {10, 1, 0, 0, u""}, p12 = {12, 1, 0, 0, u""}, p15 = {15, 1, 0, 0, u""};
  // A range row holds its first page in page and its end only in the text, so 12 can be found to
  // lie inside 5-20 only by reading the text.
  const Row r5to20 = {5, 3, 1, 0, u"5-20"}, r3to6 = {3, 3, 1, 0, u"3-6"}, r8to9 = {8, 3, 1, 0, u"8-9"};
  // With 3, 10, 12 and 15 the list is full: page 10 still goes in because it replaces an entry,
  // while 11 needs a fifth place and is refused. Ranges may not overlap anything: 5-20 meets page
  // 10, the start of 3-6 and the whole of 8-9, but 21-30 begins just after 20 and fits.
  const Case cases[] = {
      {"into an empty list", {}, 7, 0, 1, 0, {7}},
      {"in order", {p3, p10}, 7, 0, 1, 0, {3, 7, 10}},
      {"after the last", {p3, p10}, 12, 0, 1, 0, {3, 10, 12}},
      {"equal page replaces, full list", {p3, p10, p12, p15}, 10, 0, 0, 0, {3, 10, 12, 15}},
      {"a range on a single page's start", {p3, p10}, 10, 0, 3, 1, {3, 10}},
      {"other page, full list", {p3, p10, p12, p15}, 11, 0, 1, 1, {3, 10, 12, 15}},
      {"range over a single page", {p10}, 5, 20, 3, 1, {10}},
      {"range over a range's start", {r3to6}, 5, 20, 3, 1, {3}},
      {"range around a range", {r8to9}, 5, 20, 3, 1, {8}},
      {"single page inside a range", {r5to20}, 12, 0, 1, 1, {5}},
      {"single page after a range", {r5to20}, 21, 0, 1, 0, {5, 21}},
      {"range after a range", {r5to20}, 21, 30, 3, 0, {5, 21}},
      {"no page", {}, 0, 0, 1, 1, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    SetList(c.list);
    // The copy takes in the spare fifth entry, so a refused add that wrote past the list would
    // show as well.
    std::vector<ChapterEntry> before(Entries(), Entries() + kMax + 1);
    EXPECT_EQ(Add(c.first, c.last, c.kind), c.refused);
    EXPECT_EQ(Pages(), c.pages);
    if (c.refused) {
      EXPECT_EQ(std::memcmp(before.data(), Entries(), sizeof(ChapterEntry) * (kMax + 1)), 0);
      EXPECT_EQ(Num(), static_cast<LONG>(c.list.size()));
    } else {
      EXPECT_EQ(Num(), static_cast<LONG>(c.pages.size()));
    }
  }
  // The replacing entry is the new one whole; a range keeps its text, other kinds none.
  SetList({{10, 3, 1, 0, u"10"}});
  EXPECT_EQ(Add(10, 0, 0, 2, 1), 1);  // inside the stored range
  // The same add on the same page, now against a single page instead of a range, replaces the
  // entry.
  SetList({{10, 1, 0, 0, u""}});
  EXPECT_EQ(Add(10, 0, 0, 2, 1), 0);
  EXPECT_EQ(Entries()[0].kind, 0);
  EXPECT_EQ(Entries()[0].tray, 2);
  EXPECT_EQ(Entries()[0].print, 1);
  // From here the adds build on each other: 10, 12-14, 16 and 18 land at indexes 0 to 3 and fill
  // the list.
  EXPECT_EQ(Add(12, 14, 3, 2, 1), 0);
  EXPECT_EQ(std::u16string(Entries()[1].pageRange), u"12-14");
  // Equal first and last pages give the text "16", not "16-16".
  EXPECT_EQ(Add(16, 16, 3), 0);
  EXPECT_EQ(std::u16string(Entries()[2].pageRange), u"16");
  // Kind 1 drops the tray 3 and print side 2 it was given; both are stored as 0.
  EXPECT_EQ(Add(18, 0, 1, 3, 2), 0);
  EXPECT_EQ(Entries()[3].tray, 0);
  EXPECT_EQ(Entries()[3].print, 0);
}

TEST_F(ChapterListsTest, CoversTraysAndPrintSidesRefuse) {
  // A range from page 1 while a front cover of a type other than 1 is on; a single page 1 is not.
  SetSettingRaw(ctx_, kQdmFuncSelectCover, 1);
  SetSettingRaw(ctx_, kQdmCoverType, 2);
  SetList({});
  EXPECT_EQ(Add(1, 4, 3), 1);
  EXPECT_EQ(Add(1, 0, 1), 0);
  SetSettingRaw(ctx_, kQdmCoverType, 1);
  // Page 1 from the add above would itself refuse the range 1-4, so the list is emptied to leave
  // the cover type as the one thing tested.
  SetList({});
  EXPECT_EQ(Add(1, 4, 3), 0);
  SetSettingRaw(ctx_, kQdmFuncSelectCover, 0);

  // More distinct trays than the maximum: refused and restored; the use-tray settings hold
  // the trays in order.
  SetSettingRaw(ctx_, kWdmChapterTrayMax, 2);
  SetList({{3, 0, 1, 0, u""}, {6, 0, 2, 0, u""}});
  // Trays 1 and 2 already reach the maximum of two, so tray 4 would be a third. The next add
  // reuses tray 2 and passes, leaving three entries on two distinct trays.
  EXPECT_EQ(Add(9, 0, 0, 4), 1);
  EXPECT_EQ(Pages(), (std::vector<SHORT>{3, 6}));
  EXPECT_EQ(Add(9, 0, 0, 2), 0);
  EXPECT_EQ(GetSettingRaw(ctx_, kWdmChapterTrayNum, nullptr), 2u);
  EXPECT_EQ(GetSettingRaw(ctx_, kWdmChapterUseTray1, nullptr), 1u);
  EXPECT_EQ(GetSettingRaw(ctx_, kWdmChapterUseTray2, nullptr), 2u);

  // Print side 2 on the tray of a print-side-1 entry.
  SetSettingRaw(ctx_, kWdmChapterTrayMax, 8);
  SetList({{3, 0, 1, 1, u""}});
  // The clash is tied to the tray: print side 2 is refused on tray 1, where side 1 is in use, and
  // accepted on tray 2.
  EXPECT_EQ(Add(7, 0, 0, 1, 2), 1);
  EXPECT_EQ(Add(7, 0, 0, 2, 2), 0);

  // A ninth tray counts against a maximum above 8 and is written to no setting.
  SetSettingRaw(ctx_, kWdmChapterMax, kMax);
  SetSettingRaw(ctx_, kWdmChapterTrayMax, 9);
  SetList({{1, 0, 1, 0, u""}});
  EXPECT_EQ(Add(2, 0, 0, 2), 0);
}

TEST_F(ChapterListsTest, DeleteClearCompareAndUnknownOperations) {
  const Row a = {3, 1, 0, 0, u""}, b = {5, 1, 0, 0, u""}, c = {8, 1, 0, 0, u""};
  struct Case {
    int32_t index;
    std::vector<SHORT> pages;
  };
  // Indexes count from 0. Those outside the list, 9 and -1, leave it as it was, though the call
  // still returns 1.
  const Case cases[] = {{0, {5, 8}}, {1, {3, 8}}, {2, {3, 5}}, {9, {3, 5, 8}}, {-1, {3, 5, 8}}};
  for (const Case &k : cases) {
    SCOPED_TRACE(k.index);
    SetList({a, b, c});
    ChapterListRequest request{};
    request.word[0] = k.index;
    request.word[1] = -7;
    EXPECT_EQ(ChapterListOp(ctx_, record_, CHAPTER_OP_DELETE, &request), 1);
    // The record takes the index as given, even when it names no entry.
    EXPECT_EQ(record_->chapterIndex, k.index);
    EXPECT_EQ(Pages(), k.pages);
    EXPECT_EQ(Num(), static_cast<LONG>(k.pages.size()));
  }

  ChapterListRequest clear{};
  clear.word[0] = -7;
  EXPECT_EQ(ChapterListOp(ctx_, record_, CHAPTER_OP_CLEAR, &clear), 1);
  EXPECT_EQ(clear.word[0], 0);
  EXPECT_TRUE(Pages().empty());
  EXPECT_EQ(Num(), 0);

  // Compare: range texts do not count; the page, kind, tray and print side do.
  ChapterEntry x[kMax + 1] = {}, y[kMax + 1] = {};
  x[0].page = y[0].page = 4;
  x[0].kind = y[0].kind = 3;
  std::memcpy(x[0].pageRange, u"4-6", sizeof(u"4-6"));
  std::memcpy(y[0].pageRange, u"4-9", sizeof(u"4-9"));
  // The clear above left the count at 0; 1 matches the single entry filled in x and y.
  SetSettingRaw(ctx_, kWdmChapterNum, 1);
  ChapterListRequest compare{};
  compare.listA = x;
  compare.listB = y;
  EXPECT_EQ(ChapterListOp(ctx_, record_, CHAPTER_OP_COMPARE, &compare), 1);
  EXPECT_EQ(compare.word[2], 0);
  y[0].tray = 2;
  EXPECT_EQ(ChapterListOp(ctx_, record_, CHAPTER_OP_COMPARE, &compare), 1);
  EXPECT_EQ(compare.word[2], 1);
  // With one list null the call still returns 1, and word 2 reads 1 as it does for lists that
  // differ.
  compare.listB = nullptr;
  EXPECT_EQ(ChapterListOp(ctx_, record_, CHAPTER_OP_COMPARE, &compare), 1);
  EXPECT_EQ(compare.word[2], 1);

  ChapterListRequest other{};
  // A return of 0 marks an unknown operation, as opposed to a known one that refused or found
  // nothing.
  EXPECT_EQ(ChapterListOp(ctx_, record_, 7, &other), 0);
  EXPECT_EQ(ChapterListOp(ctx_, record_, 0xFFFFFFFFu, &other), 0);
  EXPECT_EQ(ChapterListOp(ctx_, record_, CHAPTER_OP_PROFILE_COUNT, &other), 1);
  EXPECT_EQ(other.word[0], 0);
}

// Settings that claim more room than the array has change nothing outside it (the sanitizer
// build shows a stray access).
TEST_F(ChapterListsTest, OperationsStayInsideTheArrayWhateverTheSettingsSay) {
  SetList({{3, 1, 0, 0, u""}, {5, 1, 0, 0, u""}, {7, 1, 0, 0, u""}, {9, 1, 0, 0, u""}});
  SetSettingRaw(ctx_, kWdmChapterMax, 1000);
  SetSettingRaw(ctx_, kWdmChapterNum, 1000);
  EXPECT_EQ(Add(11, 0, 1), 1);  // full at the array's room
  ChapterListRequest request{};
  // These lists have five entries too, so a compare that ran to the claimed 1000 would leave them.
  ChapterEntry x[kMax + 1] = {}, y[kMax + 1] = {};
  request.listA = x;
  request.listB = y;
  EXPECT_EQ(ChapterListOp(ctx_, record_, CHAPTER_OP_COMPARE, &request), 1);
  // Index 1 is page 5. Closing the gap must move just the entries the array has, giving 3, 7, 9.
  request.word[0] = 1;
  EXPECT_EQ(ChapterListOp(ctx_, record_, CHAPTER_OP_DELETE, &request), 1);
  EXPECT_EQ(Pages(), (std::vector<SHORT>{3, 7, 9}));
  EXPECT_EQ(ChapterListOp(ctx_, record_, CHAPTER_OP_CLEAR, &request), 1);
  EXPECT_TRUE(Pages().empty());
}

TEST_F(ChapterListsTest, ReadStoredEntryTakesTheRangesLastPage) {
  LPCWSTR store = GetUserStorePath(ctx_);
  ASSERT_NE(store, nullptr);
  std::u16string folder(store);
  // Cuts the path at its last backslash, leaving the folder, which must exist before the profile
  // calls can create the file in it.
  folder.resize(folder.rfind(u'\\'));
  CreateDirectoryW(folder.c_str(), nullptr);
  const std::u16string section = GetStoreSectionName(ctx_);
  struct Case {
    const char16_t *kind;
    const char16_t *range;  // nullptr: no key
    int32_t last;
  };
  // Kind 3 takes the number after the dash, or the lone number, as the last page; with no text it
  // falls back to the entry's own page, 4. Kind 0 ignores the text "9" and leaves word 5 at its
  // preset -5.
  const Case cases[] = {{u"3", u"7", 7}, {u"3", u"4-12", 12}, {u"3", nullptr, 4}, {u"3", u"", 4}, {u"0", u"9", -5}};
  for (const Case &c : cases) {
    ASSERT_TRUE(WritePrivateProfileStringW(section.c_str(), u"wdmChapterPage2", u"4", store));
    ASSERT_TRUE(WritePrivateProfileStringW(section.c_str(), u"wdmChapterKind2", c.kind, store));
    ASSERT_TRUE(WritePrivateProfileStringW(section.c_str(), u"wdmChapterTray2", u"6", store));
    ASSERT_TRUE(WritePrivateProfileStringW(section.c_str(), u"wdmChapterPrint2", u"1", store));
    // A null value deletes the key, which removes the "4-12" left by the case before.
    ASSERT_TRUE(WritePrivateProfileStringW(section.c_str(), u"wdmChapterPageRange2", c.range, store));
    ChapterListRequest request{};
    // The request counts from 0 and the stored keys from 1, so index 1 reads the keys ending in 2.
    request.word[0] = 1;
    request.word[5] = -5;
    EXPECT_EQ(ChapterListOp(ctx_, record_, CHAPTER_OP_READ_STORED, &request), 1);
    EXPECT_EQ(request.word[1], 4);
    EXPECT_EQ(request.word[3], 6);
    EXPECT_EQ(request.word[4], 1);
    EXPECT_EQ(request.word[5], c.last);
  }
}

// The entry after the last 32-bit number names no stored entry: nothing is read, whatever the
// store holds under the number the sum would wrap to.
TEST_F(ChapterListsTest, ReadStoredEntryPastTheLastNumberReadsNothing) {
  LPCWSTR store = GetUserStorePath(ctx_);
  ASSERT_NE(store, nullptr);
  std::u16string folder(store);
  folder.resize(folder.rfind(u'\\'));
  CreateDirectoryW(folder.c_str(), nullptr);
  const std::u16string section = GetStoreSectionName(ctx_);
  for (const char16_t *key : {u"wdmChapterPage-2147483648", u"wdmChapterKind-2147483648",
                              u"wdmChapterTray-2147483648", u"wdmChapterPrint-2147483648"})
    ASSERT_TRUE(WritePrivateProfileStringW(section.c_str(), key, u"3", store));
  ChapterListRequest request{};
  // Adding 1 to this index would wrap to -2147483648, the number in the keys above; reading them
  // would put 3 in the words expected to be 0.
  request.word[0] = 0x7FFFFFFF;
  request.word[5] = -5;
  EXPECT_EQ(ChapterListOp(ctx_, record_, CHAPTER_OP_READ_STORED, &request), 1);
  EXPECT_EQ(request.word[1], 0);
  EXPECT_EQ(request.word[2], 0);
  EXPECT_EQ(request.word[3], 0);
  EXPECT_EQ(request.word[4], 0);
  EXPECT_EQ(request.word[5], -5);
}
