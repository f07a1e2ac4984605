// The device page's tray list walk over a small model: trays the rules disable are not listed
// and become absent, listed trays become present, and an index past 31 writes nothing.
#include <gtest/gtest.h>

#include "model/description_records.h"
#include "model_builder.h"
#include "model_rule_fixture.h"
#include "modules/installed_options.h"
#include "modules/tray_index.h"
#include "settings_fixture.h"
#include "settings_item.h"

namespace korvtest {
namespace {

constexpr WORD kTrayFeature = 41;
constexpr DWORD kSwitch = 10062;  // any setting: the disabling Judge reads it

class InstalledTraysTest : public korvtest::ModelRuleTest {
 protected:
  LONG Get(DWORD id) { return static_cast<LONG>(GetSettingValue(ctx(), id, nullptr)); }
};

}  // namespace

TEST_F(InstalledTraysTest, DisabledTraysAreAbsentAndListedOnesPresent) {
  // Trays 2 (index 0), 3 (1), 13260 (16) and 13551 (286); tray 3 is disabled while the switch is 1.
  FeatureNode *node = builder_.Node(kTrayFeature, 0, FEATURE_TYPE_PICK_ONE);
  builder_.Options(node, {2, 3, 13260, 13551});
  ExclusiveRow *row = builder_.Row(node);
  builder_.Item(row, 3, builder_.Judge({S(kSwitch), C(1), Op(JUDGE_OP_EQUAL), End()}));
  SetSettingValue(ctx(), kSwitch, 1);
  SetSettingValue(ctx(), 10111 + 0, 0);
  SetSettingValue(ctx(), 10111 + 1, 1);
  SetSettingValue(ctx(), 10111 + 16, 0);
  const LONG lockInfo = Get(10397);

  TrayListRow rows[8] = {};
  ASSERT_EQ(ListInstalledTrays(ctx(), node, rows, 8), 3u);
  EXPECT_EQ(rows[0].optionValue, 2);
  EXPECT_EQ(rows[1].optionValue, 13260);
  EXPECT_EQ(rows[1].index, 16u);
  EXPECT_EQ(rows[2].index, 286u);
  EXPECT_EQ(Get(10111 + 0), 1);
  EXPECT_EQ(Get(10111 + 1), 0) << "a disabled tray without a substitution row is absent";
  EXPECT_EQ(Get(10111 + 16), 1);
  EXPECT_EQ(Get(10397), lockInfo) << "index 286 writes no presence into qdmLockInfo11";

  SetSettingValue(ctx(), kSwitch, 0);
  EXPECT_EQ(ListInstalledTrays(ctx(), node, nullptr, 0), 4u) << "counted without rows";
  EXPECT_EQ(Get(10111 + 1), 1);
  EXPECT_EQ(ListInstalledTrays(ctx(), nullptr, rows, 8), 0u);
}

}  // namespace korvtest
