// dmCollate while sort types can be offered (the hard disk or the finisher installed) and
// while they cannot, through a DEVMODE merge and through the public-field defaults, on a
// full context of the sample printer.
#include <gtest/gtest.h>

#include <vector>

#include "model/option_availability.h"
#include "devmode_private.h"
#include "model/description_cache.h"
#include "model/devmode_defaults.h"
#include "model/devmode_merge.h"
#include "persistence_store_fixture.h"
#include "settings/generated/setting_ids.h"
#include "settings_item.h"

namespace korvtest {
namespace {

class SortSelectableTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    FreeDescriptionCache();
  }
  void TearDown() override {
    StoreTest::TearDown();
    FreeDescriptionCache();
  }
  DriverContext *Full() {
    DriverContext *ctx = CreateContextEx(admin_, admin_, nullptr, 1, CTX_MODE_UI, 0, nullptr, nullptr);
    EXPECT_NE(ctx, nullptr);
    if (ctx != nullptr) contexts_.push_back(ctx);
    return ctx;
  }
  static DEVMODEW *Public(BYTE *devmode) { return reinterpret_cast<DEVMODEW *>(devmode); }
};

struct CollateCase {
  ULONGLONG hdd, sortFunction;
  bool fieldGiven;      // the caller's DEVMODE has DM_COLLATE
  SHORT givenCollate;
  bool wantField;
  SHORT wantCollate;
};

const CollateCase kMergeCases[] = {
    {1, 1, false, 0, true, 1},  // the sort function decides without DM_COLLATE
    {1, 0, false, 1, true, 0},
    {1, 0, true, 1, true, 1},   // the caller's dmCollate 1 is kept
    {1, 1, true, 2, true, 0},   // any other value is off
    {0, 1, true, 1, false, 0},  // nothing to sort with: collate is cleared
};

}  // namespace

TEST_F(SortSelectableTest, AMergeTakesCollateFromTheCallerOrTheSortFunction) {
  for (const CollateCase &c : kMergeCases) {
    DriverContext *ctx = Full();
    ASSERT_NE(ctx, nullptr);
    SetSettingRaw(ctx, kQdmOutputOptionTypeHDD, c.hdd);
    SetSettingRaw(ctx, kQdmFuncSelectSort, c.sortFunction);
    EXPECT_EQ(HasAvailableSortTypes(ctx) != FALSE, c.hdd != 0);
    std::vector<BYTE> incoming(GetContextDevmode(ctx), GetContextDevmode(ctx) + 1236);
    DEVMODEW *in = Public(incoming.data());
    if (c.fieldGiven) in->dmFields |= DM_COLLATE;
    else in->dmFields &= ~DM_COLLATE;
    in->dmCollate = c.givenCollate;

    ASSERT_TRUE(MergeDevmode(ctx, incoming.data(), DM_MODIFY));
    const DEVMODEW *out = Public(GetContextDevmode(ctx));
    const int row = static_cast<int>(&c - kMergeCases);
    EXPECT_EQ((out->dmFields & DM_COLLATE) != 0, c.wantField) << "case " << row;
    EXPECT_EQ(out->dmCollate, c.wantCollate) << "case " << row;
  }
}

TEST_F(SortSelectableTest, TheDefaultsCheckSetsCollateOnlyWhenSortTypesCanBeOffered) {
  struct Case {
    ULONGLONG hdd, fin2000, sortFunction;
    bool collateBefore;  // DM_COLLATE and dmCollate 1 before the check
    bool wantField;
    SHORT wantCollate;
  } cases[] = {
      {1, 0, 1, false, true, 1}, {0, 1, 1, false, true, 1}, {1, 0, 0, false, true, 0},
      {0, 1, 0, false, true, 0},
      {0, 0, 1, true, false, 0},  // nothing to sort with: collate is cleared
  };
  for (const Case &c : cases) {
    DriverContext *ctx = Full();
    ASSERT_NE(ctx, nullptr);
    SetSettingRaw(ctx, kQdmOutputOptionTypeHDD, c.hdd);
    SetSettingRaw(ctx, kQdmOutputOptionTypeFin2000, c.fin2000);
    SetSettingRaw(ctx, kQdmFuncSelectSort, c.sortFunction);
    const ULONGLONG fields = GetSettingRaw(ctx, kDmFields, nullptr) & ~ULONGLONG{DM_COLLATE};
    SetSettingRaw(ctx, kDmFields, c.collateBefore ? fields | DM_COLLATE : fields);
    SetSettingRaw(ctx, kDmCollate, c.collateBefore ? 1 : 0);

    ApplyPublicFieldDefaults(GetContextDevmode(ctx), PUBLIC_DEFAULTS_CHECK, ctx);
    const DEVMODEW *out = Public(GetContextDevmode(ctx));
    const int row = static_cast<int>(&c - cases);
    EXPECT_EQ((out->dmFields & DM_COLLATE) != 0, c.wantField) << "case " << row;
    EXPECT_EQ(out->dmCollate, c.wantCollate) << "case " << row;
  }
}

}  // namespace korvtest
