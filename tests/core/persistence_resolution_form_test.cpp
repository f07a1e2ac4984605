// The resolution feature's form that the lock check of settings files asks for.
#include <gtest/gtest.h>

#include "model_builder.h"
#include "persistence/lock_defaults.h"
#include "settings/generated/setting_ids.h"
#include "settings_fixture.h"

using korvtest::ModelBuilder;

// Every row gets a fresh context and model, so no row inherits a feature or a resolution from the
// one before. With the options {300, 600} a stored 0 gives form 0, while a pick-one feature
// without options answers -1 even for 600.
TEST(ResolutionFeatureForm, ListNumberOrUnknown) {
  struct Case {
    WORD type;  // 0: no feature
    bool options;
    DWORD resolution;
    int form;
  };
  const Case cases[] = {{FEATURE_TYPE_PICK_ONE, true, 0, 0},    {FEATURE_TYPE_PICK_ONE, false, 600, -1},
                        {FEATURE_TYPE_NUMERIC, false, 600, 1},  {FEATURE_TYPE_NUMERIC, false, 0, -1},
                        {FEATURE_TYPE_BOOLEAN, false, 600, -1}, {0, false, 600, -1}};
  for (const Case &c : cases) {
    SettingsContext sc;
    ModelBuilder builder;
    if (c.type != 0) {
      FeatureNode *node = builder.Node(5, kQdmDstResolutionW, c.type);
      if (c.options) builder.Options(node, {300, 600});
      // The two numeric rows have the same node and record and differ only in the stored value:
      // 600 gives 1 and 0 gives -1.
      if (c.type == FEATURE_TYPE_NUMERIC) node->payload = builder.New<NumericRecord>();
    }
    sc.ctx()->model = builder.model();
    SetSettingRaw(sc.ctx(), kQdmDstResolutionW, c.resolution);
    EXPECT_EQ(GetResolutionFeatureForm(sc.ctx()), c.form) << c.type << " " << c.options << " " << c.resolution;
  }
  EXPECT_EQ(GetResolutionFeatureForm(nullptr), -1);
}
