// The chapter list in the per-user store: the numbered key groups it is saved as and read
// back from, and an add on a context's list bounded by the room it was allocated with.
#include <gtest/gtest.h>

#include <string>

#include "modules/chapter_pages.h"
#include "persistence_store_fixture.h"
#include "settings/generated/setting_ids.h"
#include "persistence/settings_files.h"
#include "settings/module_dispatch.h"
#include "settings/snapshots.h"
#include "settings_item.h"
#include "template_tables.h"

using korvtest::StoreTest;

namespace {

// Runs each test on a context of its own. The limits go in before the first List() call, because
// the chapter array takes its size from them once and later changes to the limits do not resize
// it.
class ChapterStoreTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    ctx_ = MakeContext();
    ASSERT_NE(ctx_, nullptr);
  }
  void Limits(LONG max, LONG trays) {
    SetSettingRaw(ctx_, kWdmChapterMax, static_cast<ULONGLONG>(max));
    SetSettingRaw(ctx_, kWdmChapterTrayMax, static_cast<ULONGLONG>(trays));
  }
  // Hands out the context's working array itself, not a copy, so a write through the pointer is
  // what a save, a recount or a snapshot sees. Null means the array could not be provided.
  ChapterEntry *List() { return EnsureChapterEntries(ctx_) ? static_cast<ChapterEntry *>(ctx_->work->chapterArray) : nullptr; }
  DriverContext *ctx_ = nullptr;
};

TEST_F(ChapterStoreTest, SaveWritesGroupsUpToTheFirstEmptyAndLoadReadsTheCount) {
  Limits(10, 4);
  ChapterEntry *list = List();
  ASSERT_NE(list, nullptr);
  list[0] = ChapterEntry{3, 2, 3, 1, {u'3', u'-', u'4'}};
  list[1].page = 9;
  // The count is overstated on purpose. Only entries 0 and 1 have a page, so the save stops at
  // entry 2 and corrects the count from 5 to 2.
  SetSettingRaw(ctx_, kWdmChapterNum, 5);
  SaveChapterList(ctx_, nullptr);
  EXPECT_EQ(GetSettingRaw(ctx_, kWdmChapterNum, nullptr), 2u);
  EXPECT_EQ(IniValue(u"wdmChapterPageRange1", StorePath()), u"3-4");
  EXPECT_EQ(IniValue(u"wdmChapterTray1", StorePath()), u"2");
  // Groups are numbered from 1, so group 3 is list[2]: the first empty entry is still written,
  // with page 0, and ends the list in the store. Group 4 is not written at all.
  EXPECT_EQ(IniValue(u"wdmChapterPage3", StorePath()), u"0");
  EXPECT_EQ(IniValue(u"wdmChapterPage4", StorePath()), u"<none>");

  // 77 differs from the stored 3, which shows whether a load has touched the entry.
  list[0].page = 77;
  SetSettingRaw(ctx_, kWdmChapterNum, 0);
  EXPECT_EQ(LoadChapterList(ctx_, nullptr, 0), 0);
  EXPECT_EQ(list[0].page, 77) << "a count of 0 loads nothing";
  // The lookup goes by the count setting, so entry 0 is out of reach although the array still
  // holds data.
  EXPECT_EQ(GetChapterEntry(ctx_, 0), nullptr);
  SetSettingRaw(ctx_, kWdmChapterNum, 2);
  EXPECT_EQ(LoadChapterList(ctx_, nullptr, 0), 2);
  EXPECT_EQ(list[0].page, 3);
  EXPECT_EQ(std::u16string(list[0].pageRange), u"3-4");
  EXPECT_EQ(list[1].page, 9);
}

TEST_F(ChapterStoreTest, AddsAndDeletesStayWithinTheAllocatedRoom) {
  Limits(3, 4);
  ASSERT_NE(List(), nullptr);
  // One entry more than the limit of 3 is allocated.
  EXPECT_EQ(ctx_->work->chapterCount, 4u);
  // A settings file raises the limit after the list was allocated.
  Limits(400, 4);
  // Three chapters fill the limit the array was made for. The next add has to fail even though the
  // setting now says 400, since going by the setting would write past the array.
  EXPECT_EQ(AddChaptersFromText(ctx_, u"1-3"), 0u);
  EXPECT_EQ(GetSettingRaw(ctx_, kWdmChapterNum, nullptr), 3u);
  EXPECT_EQ(AddChaptersFromText(ctx_, u"7"), CHAPTER_MSG_TOO_MANY);
  EXPECT_EQ(GetSettingRaw(ctx_, kWdmChapterNum, nullptr), 3u);
  // Two kind-0 chapters on one tray: one tray, and use tray 1 is it.
  SetSettingRaw(ctx_, kWdmChapterTray, 7);
  // The list is full at this point, so it is emptied first. The tray setting of 7 is what the
  // added chapters take, which is why use tray 1 reads 7 below.
  DeleteAllChaptersOf(ctx_);
  EXPECT_EQ(AddChaptersFromText(ctx_, u"2,4"), 0u);
  EXPECT_EQ(GetSettingRaw(ctx_, kWdmChapterTrayNum, nullptr), 1u);
  EXPECT_EQ(GetSettingRaw(ctx_, kWdmChapterUseTray1, nullptr), 7u);
  LONG selection = -1;
  // Deleting the last of two rows leaves one, and the selection moves to row 0, which still
  // exists.
  DeleteChapterOfRow(ctx_, 1, &selection);
  EXPECT_EQ(GetSettingRaw(ctx_, kWdmChapterNum, nullptr), 1u);
  EXPECT_EQ(selection, 0);
}

TEST_F(ChapterStoreTest, SettingsFileFlagsChooseLoadOrSave) {
  // Item 996's class marks sit in bits 2-3 of its marks.
  const struct {
    // Flag 1 loads and flag 2 saves; both together do neither. Flag 4 adds the condition that a
    // class mark is set: 4|1 with marks 0 gives none, with marks 4 (bit 2) it loads. Flag 8 allows
    // a load whatever the marks are, but 8|2 saves nothing. Marks of 3 lie outside bits 2-3 and
    // change nothing.
    DWORD flags;
    ULONGLONG marks;
    DWORD what;
  } cases[] = {{1, 0, CHAPTER_FILE_LOAD},    {2, 0, CHAPTER_FILE_SAVE},    {4 | 1, 0, CHAPTER_FILE_NONE},
               {4 | 1, 4, CHAPTER_FILE_LOAD}, {4 | 2, 0, CHAPTER_FILE_NONE}, {4 | 2, 8, CHAPTER_FILE_SAVE},
               {8 | 1, 0, CHAPTER_FILE_LOAD}, {8 | 1, 12, CHAPTER_FILE_LOAD}, {3, 0, CHAPTER_FILE_NONE},
               {8 | 2, 4, CHAPTER_FILE_NONE}, {1, 3, CHAPTER_FILE_LOAD},    {0, 4, CHAPTER_FILE_NONE}};
  for (const auto &c : cases)
    EXPECT_EQ(ChapterFileTransfer(c.flags, c.marks), c.what) << "flags " << c.flags << " marks " << c.marks;
}

TEST_F(ChapterStoreTest, SettingsFilePassLoadsFromItsSectionAndSavesThePrinters) {
  Limits(10, 4);
  ChapterEntry *list = List();
  ASSERT_NE(list, nullptr);
  const std::u16string file = u"C:\\_korv\\chapters.ini";
  // The two sections hold different pages, 6 and 8, so the loaded page tells which section was
  // read.
  WritePrivateProfileStringW(printer_.c_str(), u"wdmChapterPage1", u"6", file.c_str());
  WritePrivateProfileStringW(printer_.c_str(), u"wdmChapterTray1", u"3", file.c_str());
  // The suffix serves as a section name below, so it must not be empty.
  ASSERT_NE(ctx_->work->languageSuffix[0], 0);
  WritePrivateProfileStringW(ctx_->work->languageSuffix, u"wdmChapterPage1", u"8", file.c_str());
  // The file holds no count. The load takes it from this setting, and with 0 it would read
  // nothing.
  SetSettingRaw(ctx_, kWdmChapterNum, 1);
  ModuleSettingsFileTransfer pass{1, file.c_str()};
  NotifyModules(ctx_, MODULE_EVENT_SETTINGS_FILE, &pass);
  EXPECT_EQ(list[0].page, 6);
  EXPECT_EQ(list[0].tray, 3);
  pass.flags = 8 | 1;
  NotifyModules(ctx_, MODULE_EVENT_SETTINGS_FILE, &pass);
  EXPECT_EQ(list[0].page, 8) << "flag 8 reads the language section";
  // The language section has no tray key, so the tray becomes 0 instead of keeping the 3 from the
  // previous load.
  EXPECT_EQ(list[0].tray, 0);

  list[0] = ChapterEntry{12, 2, 0, 1, {}};
  const std::u16string saved = u"C:\\_korv\\saved.ini";
  pass = {2, saved.c_str()};
  NotifyModules(ctx_, MODULE_EVENT_SETTINGS_FILE, &pass);
  EXPECT_EQ(IniValue(u"wdmChapterPage1", saved), u"12");
  SettingItem *count = FindItemById(ctx_, kWdmChapterNum);
  ASSERT_NE(count, nullptr);
  const ULONGLONG marks = count->marks;
  // Clears bits 2-3, the class marks, and leaves the other marks as they are. The original value
  // is put back at the end.
  count->marks = marks & ~0xCull;
  // The file still holds page 6 while the list holds 12, so an unwanted save would show as 12.
  pass = {4 | 2, file.c_str()};
  NotifyModules(ctx_, MODULE_EVENT_SETTINGS_FILE, &pass);
  EXPECT_EQ(IniValue(u"wdmChapterPage1", file), u"6") << "4|2 without a preset class saves nothing";
  count->marks = (marks & ~0xCull) | 4u;
  NotifyModules(ctx_, MODULE_EVENT_SETTINGS_FILE, &pass);
  EXPECT_EQ(IniValue(u"wdmChapterPage1", file), u"12") << "4|2 with a preset class saves";
  count->marks = marks;
}

TEST_F(ChapterStoreTest, SnapshotsAndTheDialogsCancelKeepTheList) {
  Limits(6, 4);
  ASSERT_NE(List(), nullptr);
  ASSERT_EQ(AddChaptersFromText(ctx_, u"2,5"), 0u);
  // The snapshot holds pages 2 and 5. The add and the delete after it turn the list into 5 and 9,
  // so the pop has both contents and length to put back.
  ASSERT_TRUE(PushSettingsSnapshot(ctx_));
  ASSERT_EQ(AddChaptersFromText(ctx_, u"9"), 0u);
  DeleteChapterOfRow(ctx_, 0, nullptr);
  // A delete records the count from before it, here 3. The dialog's Cancel relies on this value.
  EXPECT_EQ(ctx_->work->previousChapterCount, 3);
  EXPECT_EQ(List()[0].page, 5);
  PopSettingsSnapshot(ctx_, TRUE);
  EXPECT_EQ(List()[0].page, 2);
  EXPECT_EQ(List()[1].page, 5);
  EXPECT_EQ(List()[2].page, 0);

  // The chapter dialog's Cancel puts back the count before the last delete; OK recounts.
  Page dialog{};
  dialog.pageId = CHAPTER_DIALOG_PAGE;
  // Two chapters are deleted, so the recorded count is 2 and Cancel has to bring the setting from
  // 0 back to 2.
  DeleteAllChaptersOf(ctx_);
  EXPECT_EQ(GetSettingRaw(ctx_, kWdmChapterNum, nullptr), 0u);
  ModulePageButton cancel{&dialog, nullptr, IDCANCEL};
  NotifyModules(ctx_, 25, &cancel);
  EXPECT_EQ(GetSettingRaw(ctx_, kWdmChapterNum, nullptr), 2u);
  Page other{};
  other.pageId = 1001;
  // The recorded count is still 2, so a Cancel handled for the wrong page would turn this 0 into
  // 2.
  SetSettingRaw(ctx_, kWdmChapterNum, 0);
  ModulePageButton elsewhere{&other, nullptr, IDCANCEL};
  NotifyModules(ctx_, 25, &elsewhere);
  EXPECT_EQ(GetSettingRaw(ctx_, kWdmChapterNum, nullptr), 0u) << "only page 1044's Cancel";
}

TEST_F(ChapterStoreTest, RecountCountsKindZeroTraysOnce) {
  Limits(6, 4);
  ChapterEntry *list = List();
  ASSERT_NE(list, nullptr);
  // Entries 0 and 1 are of kind 0 and share tray 7, which counts once. Entry 2 is of kind 1, so
  // its tray 2 is left out.
  list[0] = ChapterEntry{1, 7, 0, 0, {}};
  list[1] = ChapterEntry{3, 7, 0, 1, {}};
  list[2] = ChapterEntry{4, 2, 1, 0, {}};
  SetSettingRaw(ctx_, kWdmChapterNum, 3);
  // A recount writes the use-tray settings up to the number of trays it found. With one tray
  // found, the 55 in the second setting has to survive.
  SetSettingRaw(ctx_, kWdmChapterUseTray2, 55);
  RecountChapterTrays(ctx_);
  EXPECT_EQ(GetSettingRaw(ctx_, kWdmChapterTrayNum, nullptr), 1u);
  EXPECT_EQ(GetSettingRaw(ctx_, kWdmChapterUseTray1, nullptr), 7u);
  EXPECT_EQ(GetSettingRaw(ctx_, kWdmChapterUseTray2, nullptr), 55u) << "a kind-1 chapter counts none";
  list[0].kind = 1;
  list[1].kind = 1;
  RecountChapterTrays(ctx_);
  EXPECT_EQ(GetSettingRaw(ctx_, kWdmChapterTrayNum, nullptr), 0u);
}

TEST_F(ChapterStoreTest, TheDevicesChapterItemsAreLoadedOncePerSetUp) {
  WriteIni(u"ChapterMax", u"7");
  SetSettingRaw(ctx_, kQdmFuncSelectChapter, 0);
  NotifyModules(ctx_, 13, nullptr);
  EXPECT_EQ(GetSettingRaw(ctx_, kWdmChapterMax, nullptr), 0u) << "chapters off: no option query";
  SetSettingRaw(ctx_, kQdmFuncSelectChapter, 1);
  NotifyModules(ctx_, 13, nullptr);
  EXPECT_EQ(GetSettingRaw(ctx_, kWdmChapterMax, nullptr), 7u);
  EXPECT_EQ(ctx_->work->chapterDeviceItemsLoaded, 1);
  // The changed option makes a second load visible: event 12 would bring in 9, while the loaded
  // flag keeps 7. Event 1 clears the flag, and the next event 12 then reads 9.
  WriteIni(u"ChapterMax", u"9");
  ULONGLONG answer = 0;
  NotifyModules(ctx_, 12, &answer);
  EXPECT_EQ(answer, 1u);
  EXPECT_EQ(GetSettingRaw(ctx_, kWdmChapterMax, nullptr), 7u) << "loaded once";
  NotifyModules(ctx_, 1, nullptr);
  EXPECT_EQ(ctx_->work->chapterDeviceItemsLoaded, 0) << "the modules' set-up forgets it";
  NotifyModules(ctx_, 12, &answer);
  EXPECT_EQ(GetSettingRaw(ctx_, kWdmChapterMax, nullptr), 9u);
}

TEST_F(ChapterStoreTest, CoverMediaRequestsCopyOneTypeIntoTheOtherFour) {
  // The order matters: request 303 + i copies types[i] into the others, so 305 spreads the third
  // type.
  const DWORD types[5] = {kQdmCoverMediaType, kQdmBackCoverMediaType, kQdmMPInputMediaType, kQdmChapterMediaType,
                          kQdmReverseCoverMediaType};
  for (WORD request = 303; request <= 307; ++request) {
    const DWORD source = types[request - 303];
    // All five start at 2 and the source alone gets 5, so a setting the request missed still reads
    // 2.
    for (DWORD id : types) SetSettingRaw(ctx_, id, 2);
    SetSettingRaw(ctx_, source, 5);
    SendModuleRequest(ctx_, request);
    for (DWORD id : types) EXPECT_EQ(GetSettingRaw(ctx_, id, nullptr), 5u) << "request " << request << " setting " << id;
  }
}

}  // namespace
