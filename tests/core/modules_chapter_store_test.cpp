// The chapter list in the per-user store: the numbered key groups it is saved as and read
// back from, and an add on a context's list bounded by the room it was allocated with.
#include <gtest/gtest.h>

#include <string>

#include "modules/chapter_pages.h"
#include "persistence_store_fixture.h"
#include "settings/generated/setting_ids.h"
#include "settings_item.h"

using korvtest::StoreTest;

namespace {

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
  ChapterEntry *List() { return EnsureChapterEntries(ctx_) ? static_cast<ChapterEntry *>(ctx_->work->chapterArray) : nullptr; }
  DriverContext *ctx_ = nullptr;
};

TEST_F(ChapterStoreTest, SaveWritesGroupsUpToTheFirstEmptyAndLoadReadsTheCount) {
  Limits(10, 4);
  ChapterEntry *list = List();
  ASSERT_NE(list, nullptr);
  list[0] = ChapterEntry{3, 2, 3, 1, {u'3', u'-', u'4'}};
  list[1].page = 9;
  SetSettingRaw(ctx_, kWdmChapterNum, 5);
  SaveChapterList(ctx_);
  EXPECT_EQ(GetSettingRaw(ctx_, kWdmChapterNum, nullptr), 2u);
  EXPECT_EQ(IniValue(u"wdmChapterPageRange1", StorePath()), u"3-4");
  EXPECT_EQ(IniValue(u"wdmChapterTray1", StorePath()), u"2");
  EXPECT_EQ(IniValue(u"wdmChapterPage3", StorePath()), u"0");
  EXPECT_EQ(IniValue(u"wdmChapterPage4", StorePath()), u"<none>");

  list[0].page = 77;
  SetSettingRaw(ctx_, kWdmChapterNum, 0);
  EXPECT_EQ(LoadChapterList(ctx_), 0);
  EXPECT_EQ(list[0].page, 77) << "a count of 0 loads nothing";
  EXPECT_EQ(GetChapterEntry(ctx_, 0), nullptr);
  SetSettingRaw(ctx_, kWdmChapterNum, 2);
  EXPECT_EQ(LoadChapterList(ctx_), 2);
  EXPECT_EQ(list[0].page, 3);
  EXPECT_EQ(std::u16string(list[0].pageRange), u"3-4");
  EXPECT_EQ(list[1].page, 9);
}

TEST_F(ChapterStoreTest, AddsAndDeletesStayWithinTheAllocatedRoom) {
  Limits(3, 4);
  ASSERT_NE(List(), nullptr);
  EXPECT_EQ(ctx_->work->chapterCount, 4u);
  // A settings file raises the limit after the list was allocated.
  Limits(400, 4);
  EXPECT_EQ(AddChaptersFromText(ctx_, u"1-3"), 0u);
  EXPECT_EQ(GetSettingRaw(ctx_, kWdmChapterNum, nullptr), 3u);
  EXPECT_EQ(AddChaptersFromText(ctx_, u"7"), CHAPTER_MSG_TOO_MANY);
  EXPECT_EQ(GetSettingRaw(ctx_, kWdmChapterNum, nullptr), 3u);
  // Two kind-0 chapters on one tray: one tray, and use tray 1 is it.
  SetSettingRaw(ctx_, kWdmChapterTray, 7);
  DeleteAllChaptersOf(ctx_);
  EXPECT_EQ(AddChaptersFromText(ctx_, u"2,4"), 0u);
  EXPECT_EQ(GetSettingRaw(ctx_, kWdmChapterTrayNum, nullptr), 1u);
  EXPECT_EQ(GetSettingRaw(ctx_, kWdmChapterUseTray1, nullptr), 7u);
  LONG selection = -1;
  DeleteChapterOfRow(ctx_, 1, &selection);
  EXPECT_EQ(GetSettingRaw(ctx_, kWdmChapterNum, nullptr), 1u);
  EXPECT_EQ(selection, 0);
}

}  // namespace
