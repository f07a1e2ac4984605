// Nothing is lost by a refused set: seeded runs of sets over a scripted table whose APPLY
// writes random DEVMODE, work and chapter settings and then fails, or whose VERIFY fails,
// mixed with sets that succeed; and the same with an allocation failing inside the set.
#include <array>
#include <cstring>
#include <random>
#include <vector>

#include "engine_fixture.h"
#include "persistence/device_store.h"
#include "platform_test/kernel_controls.h"
#include "settings/generated/setting_ids.h"

using namespace korv_setting_ids;
using korvtest::EngineTest;
using korvtest::Script;
using korvtest::ScriptedRow;

namespace {

std::mt19937 &Rng() {
  static std::mt19937 rng;
  return rng;
}
std::vector<DWORD> &DevmodeIds() {
  static std::vector<DWORD> ids;
  return ids;
}
std::vector<DWORD> &WorkIds() {
  static std::vector<DWORD> ids;
  return ids;
}

bool IsNumber(const SettingItem *item) {
  const DWORD type = ITEM_TYPE(item);
  return type == ITEM_TYPE_INT8 || type == ITEM_TYPE_INT16 || type == ITEM_TYPE_UINT8 || type == ITEM_TYPE_UINT16 ||
         type == ITEM_TYPE_UINT32;
}

void WriteRandomSettings(DriverContext *ctx) {
  std::mt19937 &rng = Rng();
  for (int i = 0, n = 1 + static_cast<int>(rng() % 6); i < n; ++i) {
    SetSettingRaw(ctx, DevmodeIds()[rng() % DevmodeIds().size()], rng());
    SetSettingRaw(ctx, WorkIds()[rng() % WorkIds().size()], rng());
  }
  ctx->settings->bytes[rng() % KORV_DEVMODE_TOTAL_SIZE] ^= static_cast<BYTE>(1 + rng() % 255);
  ctx->settings->bytes[KORV_SECTION3_START + rng() % KORV_WORK_SETTINGS_SIZE] ^= static_cast<BYTE>(1 + rng() % 255);
  ChapterEntry *entries = static_cast<ChapterEntry *>(ctx->work->chapterArray);
  ChapterEntry &e = entries[rng() % ctx->work->chapterCount];
  e.page = static_cast<SHORT>(rng());
  e.tray = static_cast<SHORT>(rng());
  e.pageRange[rng() % 16] = static_cast<WCHAR>(rng());
}

// A set that succeeds changes a chapter entry and a work setting of small range.
void WriteKeptSettings(DriverContext *ctx) {
  std::mt19937 &rng = Rng();
  static_cast<ChapterEntry *>(ctx->work->chapterArray)[0].page = static_cast<SHORT>(1 + rng() % 9);
  SetSettingRaw(ctx, kQdmFuncSelectMargin, rng() % 2);
}

class EngineRollbackTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    DevmodeIds().clear();
    WorkIds().clear();
    for (DWORD id = 1; id < 12000; ++id) {
      SettingItem *item = FindItemById(ctx_, id);
      if (item == nullptr || item->id != id || !IsNumber(item)) continue;
      if (ITEM_SECTION(item) == KORV_SECTION_DEVMODE) DevmodeIds().push_back(id);
      if (ITEM_SECTION(item) == KORV_SECTION_WORK) WorkIds().push_back(id);
    }
    ASSERT_GT(DevmodeIds().size(), 10u);
    ASSERT_GT(WorkIds().size(), 10u);
    table_ = {ScriptedRow(2, 1, kDmDefaultSource), ScriptedRow(14, 2, kQdmFuncSelectNup), ScriptedRow(15, 1, kQdmFuncSelectDuplex),
              ScriptedRow(19, 2, kQdmFuncSelectSort), ScriptedRow(56, 2, kQdmPresetNo)};
  }

  // One seeded step: 0 APPLY fails, 1 VERIFY fails, 2 the set succeeds. Checks a refused set.
  void Step(uint32_t seed, DWORD failAfter) {
    Rng().seed(seed);
    const int kind = static_cast<int>(Rng()() % 3);
    Script().applyResult = kind == 0 ? static_cast<int32_t>(Rng()() % 3) - 1 : 1;  // -1, 0 or 1 -> refusals
    if (kind == 0 && Script().applyResult == 1) Script().applyResult = 0;
    Script().verifyResult = kind == 1 ? -1 : 1;
    Script().applyWrites = kind == 2 ? WriteKeptSettings : WriteRandomSettings;
    Script().propagationMarksAll = true;
    const uint32_t status = table_[Rng()() % table_.size()].statusId;
    std::vector<uint8_t> record(64, 0);
    std::array<uint8_t, 64> bitmap;
    bitmap.fill(0xAA);
    const Saved before = Save();
    KorvFailAllocationAfter(failAfter);
    const int32_t result = Set(table_, status, record.data(), bitmap.data(), 0);
    KorvFailAllocationAfter(0);
    if (failAfter == 0) {
      ASSERT_EQ(result, kind == 2 ? 0 : -1);
    }
    if (result == 0) return;
    ASSERT_EQ(result, -1);
    ASSERT_TRUE(Same(before, Save()));
    for (uint8_t b : bitmap) ASSERT_EQ(b, 0);
    if (failAfter != 0) return;
    // What the roll-back stored is what it restored: reading it back changes nothing.
    HANDLE printer = Open(printer_);
    ASSERT_TRUE(LoadPrinterSettings(printer, STORE_SCOPE_DOCUMENT, ctx_));
    ASSERT_TRUE(Same(before, Save()));
  }

  std::vector<StatusDescriptor> table_;
};

}  // namespace

TEST_F(EngineRollbackTest, RefusedSetsLoseNothing) {
  for (uint32_t seed = 1; seed <= 2000; ++seed) {
    SCOPED_TRACE(seed);
    Step(seed, 0);
    if (HasFatalFailure()) return;
  }
}

TEST_F(EngineRollbackTest, AnAllocationFailingInsideASetLosesNothing) {
  for (uint32_t seed = 1; seed <= 2000; ++seed) {
    for (DWORD n = 1; n <= 12; ++n) {
      SCOPED_TRACE(testing::Message() << "seed " << seed << " fail after " << n);
      Step(seed, n);
      if (HasFatalFailure()) return;
    }
  }
}
