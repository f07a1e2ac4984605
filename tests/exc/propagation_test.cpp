// What a set carries on and reports: the changed-status bitmap from the applied status's own
// rules, the related settings of the others and the chapter list, the custom size a paper set
// asks for, the bitmap's length by level and the job type kept in the store.
#include <array>
#include <cstring>
#include <vector>

#include "engine_fixture.h"
#include "extension_module.h"
#include "devmode_private.h"
#include "model/option_availability.h"
#include "persistence/device_store.h"
#include "propagation.h"
#include "devmode_api.h"
#include "record_access.h"
#include "services/memory.h"
#include "services/store_paths.h"
#include "settings/generated/setting_ids.h"

using namespace korv_setting_ids;
using korvtest::EngineTest;
using korvtest::Script;
using korvtest::ScriptedRow;

namespace {

BOOL RefusingMerge(DriverContext *, const BYTE *, DWORD) { return FALSE; }

bool Bit(const uint8_t *bitmap, uint32_t id) { return (bitmap[(id - 1) >> 3] & (0x80u >> ((id - 1) & 7u))) != 0; }

// What the scripted APPLY writes: one setting to one raw value and rule states; and what a
// module leaves when the settings are reloaded: a chapter list, a setting's value.
struct Writes {
  DWORD setting = 0;
  ULONGLONG value = 0;
  bool chapters = false;
  std::vector<SHORT> pages;
  DWORD reloadSetting = 0;  // written with reloadValue at the reload
  ULONGLONG reloadValue = 0;
  std::map<uint32_t, uint32_t> statesAfter;
};
Writes &Pending() {
  static Writes writes;
  return writes;
}

void SetChapterList(DriverContext *ctx, const std::vector<SHORT> &pages) {
  auto *entries = static_cast<ChapterEntry *>(ctx->work->chapterArray);
  std::memset(entries, 0, ctx->work->chapterCount * sizeof(ChapterEntry));
  for (size_t i = 0; i < pages.size() && i < ctx->work->chapterCount; ++i) {
    entries[i].page = pages[i];
    entries[i].tray = 1;
  }
  SetSettingRaw(ctx, kWdmChapterNum, pages.size());
}

void ApplyPending(DriverContext *ctx) {
  const Writes &w = Pending();
  if (w.setting != 0) SetSettingRaw(ctx, w.setting, w.value);
  for (const auto &[setting, state] : w.statesAfter) Script().ruleStates[setting] = state;
}

// The first module's event handler, wrapped: when the settings are reloaded (event 11) it
// leaves the pending chapter list and setting, as a module reacting to the reload may.
ModuleEventFn g_moduleEvent = nullptr;
int ReloadChanges(DriverContext *ctx, DWORD event, void *parameter, void *privateData) {
  if (event == 11 && Pending().chapters) {
    SetChapterList(ctx, Pending().pages);
    Pending().chapters = false;
  }
  if (event == 11 && Pending().reloadSetting != 0) SetSettingRaw(ctx, Pending().reloadSetting, Pending().reloadValue);
  return g_moduleEvent != nullptr ? g_moduleEvent(ctx, event, parameter, privateData) : 0;
}

class PropagationTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    if (HasFatalFailure()) return;
    Pending() = Writes{};
    GetStatusEngineHooks()->propagateChange = StatusPropagateChange;
    Script().applyWrites = ApplyPending;
    // Room for eight chapter entries.
    SetSettingRaw(ctx_, kWdmChapterMax, 8);
    FreeIfNotNull(ctx_->work->chapterArray);
    ctx_->work->chapterArray = nullptr;
    ctx_->work->chapterCount = 0;
    ASSERT_TRUE(EnsureChapterEntries(ctx_));
    ASSERT_EQ(ctx_->work->chapterCount, 9u);
    ModuleTable *modules = ctx_->work->modules;
    ASSERT_TRUE(modules != nullptr && modules->count > 0);
    g_moduleEvent = modules->modules[0].onEvent;
    modules->modules[0].onEvent = ReloadChanges;
  }
  void TearDown() override {
    if (ctx_ != nullptr && ctx_->work != nullptr && ctx_->work->modules != nullptr) {
      ctx_->work->modules->modules[0].onEvent = g_moduleEvent;
    }
    EngineTest::TearDown();
  }

  // A raw value of the setting other than its current one that its rules allow and that a
  // refresh of the settings keeps; the setting is left as it was.
  ULONGLONG OtherAllowedValue(DWORD setting) {
    std::array<LONGLONG, 64> values{};
    DWORD count = 0;
    ListAllowedValues(ctx_, setting, static_cast<DWORD>(values.size()), values.data(), &count);
    const ULONGLONG now = GetSettingRaw(ctx_, setting, nullptr);
    for (DWORD i = 0; i < count && i < values.size(); ++i) {
      const ULONGLONG value = static_cast<ULONGLONG>(values[i]);
      if (value == now) continue;
      SetSettingRaw(ctx_, setting, value);
      RefreshAfterApply(ctx_, nullptr);
      const bool kept = GetSettingRaw(ctx_, setting, nullptr) == value;
      SetSettingRaw(ctx_, setting, now);
      RefreshAfterApply(ctx_, nullptr);
      if (kept) return value;
    }
    ADD_FAILURE() << "setting " << setting << " has no other allowed value a refresh keeps";
    return now;
  }

  std::array<uint8_t, 64> SetWith(const std::vector<StatusDescriptor> &table, uint32_t id, void *record) {
    std::array<uint8_t, 64> bitmap;
    bitmap.fill(0xEE);
    EXPECT_EQ(Set(table, id, record, bitmap.data(), 0), 0);
    return bitmap;
  }
};

}  // namespace

// A status APPLY that also changes the media type marks the media status (3) through its
// related setting, and nothing else; the applied status itself is not marked by its own
// change.
TEST_F(PropagationTest, AChangedRelatedSettingMarksItsStatus) {
  StatusDescriptor media = ScriptedRow(3, 1, 0);
  media.relatedSettings[0] = static_cast<uint16_t>(kQdmMediaType);
  const std::vector<StatusDescriptor> table = {ScriptedRow(2, 1, 0), media, ScriptedRow(4, 1, 0)};
  Pending().setting = kQdmMediaType;
  Pending().value = OtherAllowedValue(kQdmMediaType);
  std::array<uint8_t, 16> record{};
  const std::array<uint8_t, 64> bitmap = SetWith(table, 2, record.data());
  EXPECT_EQ(GetSettingRaw(ctx_, kQdmMediaType, nullptr), Pending().value);
  EXPECT_EQ(bitmap[0], 0x20);
  for (size_t i = 1; i < bitmap.size(); ++i) EXPECT_EQ(bitmap[i], 0) << i;

  // The same set again changes nothing: no status is marked.
  const std::array<uint8_t, 64> again = SetWith(table, 2, record.data());
  for (size_t i = 0; i < again.size(); ++i) EXPECT_EQ(again[i], 0) << i;
}

// A set whose change cannot be carried to the DEVMODE (the re-merge fails) is not reported as
// a success: it answers -1 with code 100, the settings read as before and no status is marked.
TEST_F(PropagationTest, ASetWhoseRemergeFailsIsRolledBack) {
  StatusDescriptor media = ScriptedRow(3, 1, 0);
  media.relatedSettings[0] = static_cast<uint16_t>(kQdmMediaType);
  const std::vector<StatusDescriptor> table = {ScriptedRow(2, 1, 0), media};
  Pending().setting = kQdmMediaType;
  Pending().value = OtherAllowedValue(kQdmMediaType);
  const std::vector<BYTE> before(reinterpret_cast<const BYTE *>(ctx_->settings),
                                 reinterpret_cast<const BYTE *>(ctx_->settings) + KORV_DEVMODE_TOTAL_SIZE);
  const ULONGLONG mediaBefore = GetSettingRaw(ctx_, kQdmMediaType, nullptr);
  GetDevmodeApiHooks()->mergeDevmode = RefusingMerge;
  std::array<uint8_t, 16> record{};
  std::array<uint8_t, 64> bitmap;
  bitmap.fill(0xEE);
  EXPECT_EQ(Set(table, 2, record.data(), bitmap.data(), 0), -1);
  ResetDevmodeApiHooks();
  EXPECT_EQ(KORVDrvGetLastError(handle_), KORVDRV_ERR_FAILED);
  EXPECT_EQ(GetSettingRaw(ctx_, kQdmMediaType, nullptr), mediaBefore);
  EXPECT_EQ(std::memcmp(before.data(), ctx_->settings, before.size()), 0);
  for (size_t i = 0; i < bitmap.size(); ++i) EXPECT_EQ(bitmap[i], 0) << i;
  // With the merge working the same set goes through.
  bitmap = SetWith(table, 2, record.data());
  EXPECT_EQ(GetSettingRaw(ctx_, kQdmMediaType, nullptr), Pending().value);
}

// The rule gate: a related setting that became hidden marks its status, one hidden before and
// after, or disabled now, does not.
TEST_F(PropagationTest, ARelatedSettingNewlyHiddenMarksAndOneHiddenAllAlongDoesNot) {
  const uint32_t kFound = RULE_STATE_FOUND;
  struct Case {
    const char *what;
    uint32_t before;
    uint32_t after;
    bool marked;
  };
  const Case cases[] = {
      {"no rule feature", 0, 0, true},
      {"shown before and after", kFound, kFound, true},
      {"newly hidden", kFound, kFound | RULE_STATE_HIDDEN, true},
      {"hidden before and after", kFound | RULE_STATE_HIDDEN, kFound | RULE_STATE_HIDDEN, false},
      {"disabled now", kFound, kFound | RULE_STATE_DISABLED, false},
  };
  StatusDescriptor media = ScriptedRow(3, 1, 0);
  media.relatedSettings[0] = static_cast<uint16_t>(kQdmMediaType);
  const std::vector<StatusDescriptor> table = {ScriptedRow(2, 1, 0), media};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Script().ruleStates[kQdmMediaType] = c.before;
    Pending().setting = kQdmMediaType;
    Pending().value = OtherAllowedValue(kQdmMediaType);
    Pending().statesAfter = {{kQdmMediaType, c.after}};
    std::array<uint8_t, 16> record{};
    const std::array<uint8_t, 64> bitmap = SetWith(table, 2, record.data());
    EXPECT_EQ(Bit(bitmap.data(), 3), c.marked);
  }
}

// A paper set asking for a custom size puts the record's width and length into the DEVMODE
// as a custom size: both length fields named, the paper-size field not.
TEST_F(PropagationTest, ACustomPaperSetWritesTheRecordsSizeIntoTheDevmode) {
  const std::vector<StatusDescriptor> table = {ScriptedRow(7, 1, 0)};
  std::array<uint8_t, 16> record{};
  PutRecordU32(record.data(), 4, 256);
  PutRecordU16(record.data(), 8, 2100);
  PutRecordU16(record.data(), 12, 2970);
  SetWith(table, 7, record.data());
  DEVMODEW pub;
  std::memcpy(&pub, GetContextDevmode(ctx_), sizeof pub);
  EXPECT_EQ(pub.dmPaperSize, 256);
  EXPECT_EQ(pub.dmPaperWidth, 2100);
  EXPECT_EQ(pub.dmPaperLength, 2970);
  EXPECT_EQ(pub.dmFields & (DM_PAPERLENGTH | DM_PAPERWIDTH), DWORD(DM_PAPERLENGTH | DM_PAPERWIDTH));
  EXPECT_EQ(pub.dmFields & DM_PAPERSIZE, 0u);
}

// A chapter list changed while a set is carried on (here by a module at the reload) marks
// status 67 (byte 8, 0x20), whichever way the count moved; the comparison covers the larger
// count and stays inside both arrays whatever the stored count says.
TEST_F(PropagationTest, AChangedChapterListMarksTheChapterStatus) {
  struct Case {
    const char *what;
    std::vector<SHORT> before;
    std::vector<SHORT> after;
    LONG storedCount;  // -1: the list's own
    bool marked;
  };
  const Case cases[] = {
      {"one added", {}, {5}, -1, true},
      {"two added to an empty list", {}, {5, 9}, -1, true},
      {"two added to one", {5}, {5, 9, 12}, -1, true},
      {"all removed", {5, 9}, {}, -1, true},
      {"last removed", {5, 9}, {5}, -1, true},
      {"a page changed", {5, 9}, {5, 10}, -1, true},
      {"unchanged", {5, 9}, {5, 9}, -1, false},
      {"a count far past the room, unchanged", {5}, {5}, 5000, false},
  };
  const std::vector<StatusDescriptor> table = {ScriptedRow(2, 1, 0)};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    SetChapterList(ctx_, c.before);
    if (c.storedCount >= 0) SetSettingRaw(ctx_, kWdmChapterNum, c.storedCount);
    Pending().chapters = true;
    Pending().pages = c.after;
    std::array<uint8_t, 16> record{};
    const std::array<uint8_t, 64> bitmap = SetWith(table, 2, record.data());
    EXPECT_EQ(Bit(bitmap.data(), 67), c.marked);
    EXPECT_EQ(bitmap[8] & 0x20, c.marked ? 0x20 : 0);
    if (c.storedCount >= 0) SetSettingRaw(ctx_, kWdmChapterNum, 0);
  }
}

// The own-status rules of the N-up and duplex statuses: the set left the type (here a module
// at the reload) at another than the one asked for, in the listed pairs only.
TEST_F(PropagationTest, AnAppliedStatusIsMarkedWhenTheRulesKeptAnotherType) {
  struct Case {
    uint32_t status;
    DWORD setting;
    ULONGLONG now;
    uint32_t asked;
    bool marked;
  };
  const Case cases[] = {
      {15, kQdmDuplexType, 17, 19, true},  {15, kQdmDuplexType, 19, 19, false},
      {15, kQdmDuplexType, 20, 22, true},  {15, kQdmDuplexType, 17, 20, false},
      {14, kQdmNUPType, 3, 1, true},       {14, kQdmNUPType, 163, 162, true},
      {14, kQdmNUPType, 1, 1, false},      {14, kQdmNUPType, 2, 3, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.status << ": " << c.now << " asked " << c.asked);
    const std::vector<StatusDescriptor> table = {ScriptedRow(c.status, 1, 0)};
    Pending().reloadSetting = c.setting;
    Pending().reloadValue = c.now;
    std::array<uint8_t, 40> record{};
    PutRecordU32(record.data(), 4, c.asked);
    std::array<uint8_t, 64> bitmap;
    bitmap.fill(0xEE);
    ASSERT_EQ(Set(table, c.status, record.data(), bitmap.data(), 0), 0);
    ASSERT_EQ(GetSettingRaw(ctx_, c.setting, nullptr), c.now);
    EXPECT_EQ(Bit(bitmap.data(), c.status), c.marked);
  }
}

// Below level 6 the bitmap is 32 bytes: the 32 behind it are not the set's.
TEST_F(PropagationTest, AtLevel5OnlyTheFirst32BytesAreWritten) {
  ApiSetLevel(5);
  StatusDescriptor media = ScriptedRow(3, 1, 0);
  media.relatedSettings[0] = static_cast<uint16_t>(kQdmMediaType);
  const std::vector<StatusDescriptor> table = {ScriptedRow(2, 1, 0), media};
  Pending().setting = kQdmMediaType;
  Pending().value = OtherAllowedValue(kQdmMediaType);
  std::array<uint8_t, 16> record{};
  const std::array<uint8_t, 64> bitmap = SetWith(table, 2, record.data());
  EXPECT_EQ(bitmap[0], 0x20);
  for (size_t i = 1; i < 32; ++i) EXPECT_EQ(bitmap[i], 0) << i;
  for (size_t i = 32; i < 64; ++i) EXPECT_EQ(bitmap[i], 0xEE) << i;
}

// After a set the per-user store holds the job type the settings have now.
TEST_F(PropagationTest, TheJobTypeIsStoredAfterEverySet) {
  SettingItem *method = FindItemById(ctx_, kQdmPrnMethod);
  ASSERT_NE(method, nullptr);
  ASSERT_EQ(method->storeKind, ITEM_STORE_INI_KEY);
  // The store's folder, which a first use of the pages would have made.
  std::u16string folder(GetUserStorePath(ctx_));
  folder.resize(folder.rfind(u'\\'));
  CreateDirectoryW(folder.c_str(), nullptr);
  const std::vector<StatusDescriptor> table = {ScriptedRow(2, 1, 0)};
  std::array<uint8_t, 16> record{};
  for (ULONGLONG chosen : {1ull, 2ull}) {
    SCOPED_TRACE(chosen);
    Pending().setting = kQdmPrnMethod;
    Pending().value = chosen;
    SetWith(table, 2, record.data());
    const ULONGLONG now = GetSettingRaw(ctx_, kQdmPrnMethod, nullptr);
    EXPECT_NE(now, 0u);
    SetSettingRaw(ctx_, kQdmPrnMethod, 0);
    ASSERT_TRUE(ReadItemFromIni(ctx_, method, GetUserStorePath(ctx_), nullptr, nullptr));
    EXPECT_EQ(GetSettingRaw(ctx_, kQdmPrnMethod, nullptr), now);
  }
}

// Without a bitmap the change is still carried on and nothing is written for the caller.
TEST_F(PropagationTest, ASetWithoutABitmapStillCarriesTheChangeOn) {
  const std::vector<StatusDescriptor> table = {ScriptedRow(7, 1, 0)};
  std::array<uint8_t, 16> record{};
  PutRecordU32(record.data(), 4, 256);
  PutRecordU16(record.data(), 8, 1500);
  PutRecordU16(record.data(), 12, 2500);
  ASSERT_EQ(Set(table, 7, record.data(), nullptr, 0), 0);
  DEVMODEW pub;
  std::memcpy(&pub, GetContextDevmode(ctx_), sizeof pub);
  EXPECT_EQ(pub.dmPaperWidth, 1500);
  EXPECT_EQ(pub.dmPaperLength, 2500);
}


// The related-setting rules of single statuses: the scale status looks at its vertical scale
// only for types above 2 and at the horizontal one alone for type 2, the margin status only
// when the margin function changed, statuses 265 and 268 by change alone (no rule gate).
TEST_F(PropagationTest, SomeStatusesLookAtTheirRelatedSettingsByTheirOwnRules) {
  struct Case {
    const char *what;
    uint32_t status;
    std::vector<uint16_t> related;
    std::vector<std::pair<DWORD, ULONGLONG>> before;  // set before the set
    std::vector<std::pair<DWORD, ULONGLONG>> writes;  // what the APPLY writes
    uint32_t ruleState;                               // of every related setting, before and after
    bool marked;
  };
  const Case cases[] = {
      {"scale type 2, vertical changed", 11, {kQdmScaleType, kQdmScaleH, kQdmScaleV}, {{kQdmScaleType, 2}},
       {{kQdmScaleV, 150}}, 0, false},
      {"scale type 2, horizontal changed", 11, {kQdmScaleType, kQdmScaleH, kQdmScaleV}, {{kQdmScaleType, 2}},
       {{kQdmScaleH, 150}}, RULE_STATE_FOUND | RULE_STATE_DISABLED, true},
      {"margin function unchanged", 18, {kQdmFuncSelectMargin, kQdmShiftMarginX}, {{kQdmFuncSelectMargin, 0}},
       {{kQdmShiftMarginX, 40}}, 0, false},
      {"margin function changed", 18, {kQdmFuncSelectMargin, kQdmShiftMarginX}, {{kQdmFuncSelectMargin, 0}},
       {{kQdmFuncSelectMargin, 1}, {kQdmShiftMarginX, 40}}, 0, true},
      {"265 changed while disabled", 265, {kQdmShiftMarginX}, {}, {{kQdmShiftMarginX, 40}},
       RULE_STATE_FOUND | RULE_STATE_DISABLED, true},
      {"265 unchanged", 265, {kQdmShiftMarginX}, {}, {}, 0, false},
      {"another status changed while disabled", 5, {kQdmShiftMarginX}, {}, {{kQdmShiftMarginX, 40}},
       RULE_STATE_FOUND | RULE_STATE_DISABLED, false},
  };
  // The shift capability answers, or the engine takes status 18's bit back after propagation.
  Script().capabilities[34] = 1;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    StatusDescriptor other = ScriptedRow(c.status, 1, 0);
    for (size_t i = 0; i < c.related.size(); ++i) other.relatedSettings[i] = c.related[i];
    const std::vector<StatusDescriptor> table = {ScriptedRow(2, 1, 0), other};
    Script().ruleStates.clear();
    for (uint16_t s : c.related) Script().ruleStates[s] = c.ruleState;
    for (const auto &[setting, value] : c.before) SetSettingRaw(ctx_, setting, value);
    SetSettingRaw(ctx_, kQdmShiftMarginX, 0);
    SetSettingRaw(ctx_, kQdmScaleH, 100);
    SetSettingRaw(ctx_, kQdmScaleV, 100);
    static std::vector<std::pair<DWORD, ULONGLONG>> writes;
    writes = c.writes;
    Script().applyWrites = [](DriverContext *ctx) {
      for (const auto &[setting, value] : writes) SetSettingRaw(ctx, setting, value);
    };
    std::array<uint8_t, 16> record{};
    const std::array<uint8_t, 64> bitmap = SetWith(table, 2, record.data());
    for (const auto &[setting, value] : c.writes) ASSERT_EQ(GetSettingRaw(ctx_, setting, nullptr), value) << setting;
    EXPECT_EQ(Bit(bitmap.data(), c.status), c.marked);
    Script().applyWrites = ApplyPending;
  }
}

// The chapter status's own rule: marked when the chapter function stands at another value
// than the record asked for.
TEST_F(PropagationTest, TheChapterStatusIsMarkedWhenItsFunctionDiffersFromTheRecord) {
  const std::vector<StatusDescriptor> table = {ScriptedRow(67, 1, 0)};
  for (uint32_t asked : {0u, 1u}) {
    SCOPED_TRACE(asked);
    SetSettingRaw(ctx_, kQdmFuncSelectChapter, 0);
    std::array<uint8_t, 40> record{};
    PutRecordU32(record.data(), 4, asked);
    const std::array<uint8_t, 64> bitmap = SetWith(table, 67, record.data());
    ASSERT_EQ(GetSettingRaw(ctx_, kQdmFuncSelectChapter, nullptr), 0u);
    EXPECT_EQ(Bit(bitmap.data(), 67), asked != 0);
  }
}
