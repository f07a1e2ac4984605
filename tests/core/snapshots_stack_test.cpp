// The snapshot stack of a settings block and the save and restore of a whole
// item table: values and marks come back, levels shift, and the heap font lists
// are owned by exactly one block each (no use after free, no double free, no leak).
#include <gtest/gtest.h>

#include <cstring>

#include "persistence/font_store.h"
#include "context_fixture.h"
#include "platform_test/kernel_controls.h"
#include "context/context_create.h"
#include "settings/font_lists.h"
#include "services/memory.h"
#include "settings/snapshots.h"
#include "settings_block.h"
#include "settings_item.h"
#include "settings/generated/setting_ids.h"

namespace {

const DWORD kLight = 4 | CTX_FLAG_REUSE;
const DWORD kScale = 11;  // dmScale, a plain 16-bit DEVMODE field

class SnapshotsTest : public ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    baseline_ = KorvLiveBlockCount();
    ctx_ = CreateContextEx(nullptr, nullptr, nullptr, kLight, CTX_MODE_UI, 0, printer_.get(), nullptr);
    ASSERT_NE(ctx_, nullptr);
    ASSERT_NE(GiveContextSettingsBlock(ctx_), nullptr);
  }
  void TearDown() override {
    ReleaseContextEx(ctx_, CTX_RELEASE_DESTROY);
    EXPECT_EQ(KorvLiveBlockCount(), baseline_) << "blocks leaked by the context";
    ContextTest::TearDown();
  }
  const FontSubstitutionRecord *CurrentSubstitutions() {
    void *list = nullptr;
    std::memcpy(&list, GetDevmodeListSlot(ctx_->settings, kQdmFontTable), sizeof(list));
    return static_cast<const FontSubstitutionRecord *>(list);
  }
  ULONGLONG ChangedItems() {
    ULONGLONG changed = 0;
    for (WORD i = 0; i < ctx_->items->count; ++i) changed += ctx_->items->items[i].marks & ITEM_MARK_CHANGED_MASK;
    return changed;
  }
  PrinterInfoFixture printer_{u"Korv Office"};
  DriverContext *ctx_ = nullptr;
  LONG baseline_ = 0;
};

TEST_F(SnapshotsTest, PopWithRestoreBringsValueBackAndClearsMarks) {
  SetSettingRaw(ctx_, kScale, 100);
  ctx_->work->changeClass = 0x10000;
  PushSettingsSnapshot(ctx_);
  SetSettingRaw(ctx_, kScale, 55);
  ctx_->work->changeClass = 0x30000;
  ASSERT_NE(ChangedItems(), 0u);
  ASSERT_NE(ctx_->work->dirty, 0u);
  PopSettingsSnapshot(ctx_, TRUE);
  EXPECT_EQ(GetSettingRaw(ctx_, kScale, nullptr), 100u);
  EXPECT_EQ(ChangedItems(), 0u);
  EXPECT_EQ(ctx_->work->dirty, 0u);
  EXPECT_EQ(ctx_->work->changeClass, 0x10000u);
}

TEST_F(SnapshotsTest, PopWithoutRestoreKeepsTheChange) {
  SetSettingRaw(ctx_, kScale, 100);
  PushSettingsSnapshot(ctx_);
  PushSettingsSnapshot(ctx_);
  SetSettingRaw(ctx_, kScale, 55);
  PopSettingsSnapshot(ctx_, FALSE);
  EXPECT_EQ(GetSettingRaw(ctx_, kScale, nullptr), 55u);
  PopSettingsSnapshot(ctx_, TRUE);  // the level below is still there
  EXPECT_EQ(GetSettingRaw(ctx_, kScale, nullptr), 100u);
}

// Nested sub-dialogs with a temporary push inside each reach more levels than three: none
// may fall off, and a push past the last level is refused without its pop taking another's.
TEST_F(SnapshotsTest, EveryLevelSurvivesAndAFullStackRefusesThePush) {
  for (DWORD value = 1; value <= KORV_SNAPSHOT_LEVELS; ++value) {
    SetSettingRaw(ctx_, kScale, value);
    ctx_->work->changeClass = value << 16;
    EXPECT_TRUE(PushSettingsSnapshot(ctx_)) << value;
  }
  EXPECT_EQ(GetSnapshotDepth(ctx_), static_cast<DWORD>(KORV_SNAPSHOT_LEVELS));
  SetSettingRaw(ctx_, kScale, 90);
  EXPECT_FALSE(PushSettingsSnapshot(ctx_));
  SetSettingRaw(ctx_, kScale, 91);
  PopSettingsSnapshot(ctx_, TRUE);  // takes the refusal back, pops nothing
  EXPECT_EQ(GetSettingRaw(ctx_, kScale, nullptr), 91u);
  EXPECT_EQ(GetSnapshotDepth(ctx_), static_cast<DWORD>(KORV_SNAPSHOT_LEVELS));
  for (DWORD value = KORV_SNAPSHOT_LEVELS; value >= 1; --value) {
    SetSettingRaw(ctx_, kScale, 99);
    PopSettingsSnapshot(ctx_, TRUE);
    EXPECT_EQ(GetSettingRaw(ctx_, kScale, nullptr), value);
    EXPECT_EQ(ctx_->work->changeClass, value << 16);
  }
  EXPECT_EQ(GetSnapshotDepth(ctx_), 0u);
  SetSettingRaw(ctx_, kScale, 99);
  PopSettingsSnapshot(ctx_, TRUE);  // an empty stack brings back the last level dropped
  EXPECT_EQ(GetSettingRaw(ctx_, kScale, nullptr), 1u);
  EXPECT_TRUE(PushSettingsSnapshot(ctx_));
}

TEST_F(SnapshotsTest, ReplacedSubstitutionListsAreFreedOnceAndTheOldOneReturns) {
  SetFontSubstitutionTable(ctx_, 2, MakeSubstitutionList(2, u'a'));
  PushSettingsSnapshot(ctx_);
  SetFontSubstitutionTable(ctx_, 3, MakeSubstitutionList(3, u'b'));
  SetFontSubstitutionTable(ctx_, 1, MakeSubstitutionList(1, u'c'));
  PopSettingsSnapshot(ctx_, TRUE);
  ASSERT_NE(CurrentSubstitutions(), nullptr);
  EXPECT_EQ(GetSettingRaw(ctx_, kQdmFontTableNum, nullptr), 2u);
  EXPECT_EQ(CurrentSubstitutions()[1].deviceFontName[1], u'a');
  EXPECT_EQ(FindFontSubstitute(ctx_, u"Ta1"), CurrentSubstitutions()[1].deviceFontName);
}

TEST_F(SnapshotsTest, ListsFreedInTheBlockStayValidInEverySnapshot) {
  // The block's lists are freed and replaced while three levels hold the old ones.
  for (char16_t tag : {u'a', u'b', u'c'}) {
    SetFontSubstitutionTable(ctx_, 2, MakeSubstitutionList(2, tag));
    PushSettingsSnapshot(ctx_);
  }
  FreeBlockFontLists(ctx_, ctx_->settings);  // as a reload of the font tables does
  PopSettingsSnapshot(ctx_, FALSE);
  PopSettingsSnapshot(ctx_, TRUE);
  ASSERT_NE(CurrentSubstitutions(), nullptr);
  EXPECT_EQ(CurrentSubstitutions()[0].deviceFontName[1], u'b');
  PopSettingsSnapshot(ctx_, TRUE);
  ASSERT_NE(CurrentSubstitutions(), nullptr);
  EXPECT_EQ(CurrentSubstitutions()[0].deviceFontName[1], u'a');
  PopSettingsSnapshot(ctx_, TRUE);  // the bottom level kept its content with a list of its own
  ASSERT_NE(CurrentSubstitutions(), nullptr);
  EXPECT_EQ(CurrentSubstitutions()[0].deviceFontName[1], u'a');
}

// Each of the four lists: a snapshot holds a copy of its own, so the block's list
// can be freed under it, the restore brings back a readable list, and every list
// is freed exactly once (the fixture counts the blocks left at the end).
TEST_F(SnapshotsTest, EveryFontListIsOwnedByEachLevel) {
  const DWORD lists[][2] = {{kQdmFontTableNum, kQdmFontTable},
                            {kQdmDeviceFontNum, kQdmDeviceFont},
                            {kQdmOptionFontNum, kQdmOptionFont},
                            {kQdmInstOptionFontNum, kQdmInstOptionFont}};
  auto slotOf = [&](SettingsBlock *block, DWORD listId) {
    void *list = nullptr;
    std::memcpy(&list, GetDevmodeListSlot(block, listId), sizeof(list));
    return static_cast<BYTE *>(list);
  };
  for (const auto &ids : lists) {
    // 128 bytes hold one record of any of the lists; the first byte tells them apart.
    auto *list = static_cast<BYTE *>(AllocZero(128));
    ASSERT_NE(list, nullptr);
    list[0] = static_cast<BYTE>(ids[1]);
    SetSettingRaw(ctx_, ids[1], reinterpret_cast<ULONGLONG>(list));
    SetSettingRaw(ctx_, ids[0], 1);
    PushSettingsSnapshot(ctx_);
    BYTE *kept = slotOf(ctx_->work->snapshots[0], ids[1]);
    ASSERT_NE(kept, nullptr) << ids[1];
    EXPECT_NE(kept, list) << ids[1] << ": the snapshot shares the block's list";
    FreeBlockFontLists(ctx_, ctx_->settings);
    EXPECT_EQ(slotOf(ctx_->settings, ids[1]), nullptr) << ids[1];
    PopSettingsSnapshot(ctx_, TRUE);
    BYTE *back = slotOf(ctx_->settings, ids[1]);
    ASSERT_NE(back, nullptr) << ids[1];
    EXPECT_EQ(back[0], static_cast<BYTE>(ids[1]));
    EXPECT_EQ(GetSettingRaw(ctx_, ids[0], nullptr), 1u) << ids[1];
  }
}

TEST_F(SnapshotsTest, FailedListCopyLeavesTheLevelWithoutList) {
  SetFontSubstitutionTable(ctx_, 2, MakeSubstitutionList(2, u'a'));
  KorvFailAllocationAfter(1);  // the snapshot's copy of the list
  PushSettingsSnapshot(ctx_);
  KorvFailAllocationAfter(0);
  SetFontSubstitutionTable(ctx_, 1, MakeSubstitutionList(1, u'b'));
  PopSettingsSnapshot(ctx_, TRUE);
  EXPECT_EQ(CurrentSubstitutions(), nullptr);
  EXPECT_EQ(GetSettingRaw(ctx_, kQdmFontTableNum, nullptr), 0u);
}

TEST_F(SnapshotsTest, ItemTableRestoreUndoesMarks) {
  SettingItemTable *saved = SaveItemTable(ctx_);
  ASSERT_NE(saved, nullptr);
  SetSettingRaw(ctx_, kScale, 70);
  ASSERT_NE(ChangedItems(), 0u);
  RestoreItemTable(ctx_, saved);
  EXPECT_EQ(ChangedItems(), 0u);
  RestoreItemTable(ctx_, nullptr);  // nothing
}

TEST_F(SnapshotsTest, DeviceFontNamesRunThroughBothLists) {
  auto *devices = static_cast<FontListRecord *>(AllocZero(sizeof(FontListRecord) * 2));
  auto *options = static_cast<FontListRecord *>(AllocZero(sizeof(FontListRecord) * 1));
  devices[0].name[0] = u'A';
  devices[1].name[0] = u'B';
  options[0].name[0] = u'C';
  std::memcpy(GetDevmodeListSlot(ctx_->settings, kQdmDeviceFont), &devices, sizeof(devices));
  std::memcpy(GetDevmodeListSlot(ctx_->settings, kQdmOptionFont), &options, sizeof(options));
  SetSettingRaw(ctx_, kQdmDeviceFontNum, 2);
  SetSettingRaw(ctx_, kQdmOptionFontNum, 1);
  EXPECT_EQ(GetFontCount(ctx_), 3u);
  const char16_t expected[] = {u'A', u'B', u'C', 0};
  for (DWORD i = 0; i < 4; ++i) EXPECT_EQ(GetDeviceFontNameByIndex(ctx_, i)[0], expected[i]) << i;
  EXPECT_EQ(FindFontSubstitute(ctx_, u"Unknown")[0], u'A');
}

}  // namespace
