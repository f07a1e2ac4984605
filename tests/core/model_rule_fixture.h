// The model tests' fixture: a settings context whose model is one built in memory, with the
// rule stack allocated before each test and freed after it.
#pragma once

#include <gtest/gtest.h>

#include "model/judge_eval.h"
#include "model_builder.h"
#include "settings_fixture.h"

namespace korvtest {

class ModelRuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sc_.ctx()->model = builder_.model();
    ASSERT_EQ(AllocRuleStack(sc_.ctx()), 0);
  }
  void TearDown() override { FreeRuleStack(sc_.ctx()); }
  DriverContext *ctx() { return sc_.ctx(); }

  SettingsContext sc_;
  ModelBuilder builder_;
};

}  // namespace korvtest
