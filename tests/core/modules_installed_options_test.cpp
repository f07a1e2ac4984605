// Installed options: the toggle with its on and off lists, the option pictures, and the
// per-tray settings an index addresses (none past index 31).
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "modules/installed_options.h"
#include "modules/tray_index.h"
#include "persistence_store_fixture.h"
#include "settings_block.h"
#include "settings_item.h"

using korvtest::StoreTest;

namespace {

// Gives each test its own context and drives the option and tray functions through settings
// addressed by id: Set writes the starting values, the function under test runs, and Expect
// compares the results as signed LONGs. A failed ASSERT in SetUp makes googletest skip the test
// body, so the tests use ctx_ without checking it for null.
class InstalledOptionsTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    ctx_ = MakeContext();
    ASSERT_NE(ctx_, nullptr);
  }
  LONG Get(DWORD id) { return static_cast<LONG>(GetSettingValue(ctx_, id, nullptr)); }
  void Set(const std::vector<std::pair<DWORD, LONG>> &values) {
    for (const auto &v : values) SetSettingValue(ctx_, v.first, static_cast<ULONGLONG>(v.second));
  }
  void Expect(const std::vector<std::pair<DWORD, LONG>> &values, const char *when) {
    for (const auto &v : values) EXPECT_EQ(Get(v.first), v.second) << when << ": setting " << v.first;
  }
  DriverContext *ctx_ = nullptr;
};

}  // namespace

TEST_F(InstalledOptionsTest, TheFinisherAndDuplexTogglesApplyTheirLists) {
  // 855 off with everything its on list clears switched on.
  Set({{10058, 0}, {10047, 1}, {10074, 1}, {10075, 1}, {10076, 1}, {10077, 1}, {10059, 1}, {10061, 1}, {10014, 0},
       {10291, 1}});
  // The call both changes the settings and returns flags for the caller: this row asks for the
  // options to be redrawn but not for the trays to be rebuilt, unlike 272 at the end of the test.
  const DWORD on = ToggleInstalledOption(ctx_, 855);
  EXPECT_NE(on & OPTION_FLAG_REDRAW_OPTIONS, 0u);
  EXPECT_EQ(on & OPTION_FLAG_REBUILD_TRAYS, 0u);
  // 10291 was set to 1 beforehand and is still 1, so the on list leaves it alone. Only the off
  // list clears it, while 10014 survives the switch back off.
  Expect({{10058, 1}, {10047, 0}, {10074, 0}, {10075, 0}, {10076, 0}, {10077, 0}, {10059, 0}, {10061, 0}, {10014, 1},
          {10291, 1}},
         "855 on");
  ToggleInstalledOption(ctx_, 855);
  Expect({{10058, 0}, {10291, 0}, {10014, 1}}, "855 off");

  Set({{10058, 1}});
  // The toggle takes its direction from the current settings. 10014 is still 1 from the steps
  // above, so this first click on 146 switches it off.
  ToggleInstalledOption(ctx_, 146);
  Expect({{10014, 0}, {10058, 0}}, "146 off");
  ToggleInstalledOption(ctx_, 146);
  Expect({{10014, 1}, {10058, 0}}, "146 on sets no finisher");

  // Two-setting rows: installing 283 sets both; removing 619 applies its off list.
  Set({{10013, 0}, {10012, 64}});
  ToggleInstalledOption(ctx_, 283);
  Expect({{10013, 1}, {10012, 607}}, "283 on");
  // 10012 already holds 619, so the option counts as installed and the click removes it. The off
  // list shows in 10013 going from 0 to 1, as 10012 reads 619 before and after.
  Set({{10012, 619}, {10013, 0}});
  ToggleInstalledOption(ctx_, 619);
  Expect({{10013, 1}, {10012, 619}}, "619 off list");

  EXPECT_NE(ToggleInstalledOption(ctx_, 272) & OPTION_FLAG_REBUILD_TRAYS, 0u) << "the manual feed rebuilds the trays";
}

TEST_F(InstalledOptionsTest, PicturesAndRowlessOptions) {
  Set({{10062, 0}, {10070, 1}, {10056, 0}});
  BOOL grey = FALSE;
  EXPECT_EQ(GetOptionPicture(ctx_, 286, FALSE, &grey), OPTION_PICTURE_OFF_GREY);
  EXPECT_TRUE(grey);
  // grey still holds TRUE from the call above, so the check after this one proves that the
  // function also writes FALSE.
  EXPECT_EQ(GetOptionPicture(ctx_, 145, FALSE, &grey), OPTION_PICTURE_ON);
  EXPECT_FALSE(grey);
  EXPECT_EQ(GetOptionPicture(ctx_, 145, TRUE, nullptr), OPTION_PICTURE_ON_GREY);
  EXPECT_EQ(GetOptionPicture(ctx_, 333, FALSE, nullptr), OPTION_PICTURE_OFF);
  Set({{10062, 1}});
  EXPECT_EQ(GetOptionPicture(ctx_, 286, FALSE, nullptr), OPTION_PICTURE_OFF);

  // A row-less option changes nothing when clicked.
  const std::vector<BYTE> before(ctx_->settings->bytes, ctx_->settings->bytes + sizeof(ctx_->settings->bytes));
  EXPECT_EQ(ToggleInstalledOption(ctx_, 286), 0u);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), ctx_->settings->bytes));
  EXPECT_EQ(FindOptionRow(286, 0), nullptr);
  EXPECT_EQ(ResolveOptionDependencies(ctx_, FindOptionRow(855, 0)), 0u) << "no shipped row has dependents";
}

TEST_F(InstalledOptionsTest, TraySettingsStopAtIndex31) {
  // Each tray field is a block of 32 settings, and the blocks follow one another: 10111, 10143,
  // 10175, 10207, 10239. Index 16 of the paper block is 10175 + 16 = 10191; an index of 32 would
  // already be the first setting of the next block.
  Set({{10175 + 16, 9}, {10207 + 16, 4}, {10143 + 16, 1}, {10239 + 16, 1}, {10111 + 16, 1}});
  TraySettings t{};
  ASSERT_TRUE(ReadTraySettings(ctx_, GetTrayIndex(13260), &t));
  EXPECT_EQ(t.paper, 9);
  EXPECT_EQ(t.media, 4);
  EXPECT_EQ(t.direction, 1);
  EXPECT_EQ(t.lock, 1);
  EXPECT_EQ(t.present, 1);

  // 13551's index 286 would land on qdmLockInfo11 (10397).
  const LONG lockInfo = Get(10397);
  // t still holds paper 9 from the successful read, so the zero checked next shows that a refused
  // read clears the result.
  EXPECT_FALSE(ReadTraySettings(ctx_, GetTrayIndex(13551), &t));
  EXPECT_EQ(t.paper, 0);
  // The presence block starts at 10111, and 10111 + 286 = 10397. Writing lockInfo + 5 makes a
  // stray write visible, because the value differs from the one stored there.
  for (DWORD field = 0; field < TRAY_FIELD_COUNT; ++field)
    EXPECT_FALSE(WriteTraySetting(ctx_, field, GetTrayIndex(13551), lockInfo + 5));
  EXPECT_EQ(Get(10397), lockInfo);
  EXPECT_TRUE(WriteTraySetting(ctx_, TRAY_FIELD_PAPER, 0, 7));
  EXPECT_EQ(Get(10175), 7);
}
