// A fresh context for one case of the computed-condition tests: empty reader slots, its
// own copy of the driver description (machine id and driver type set per case) and a
// rule stack, with raw settings written as the case lists them.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

#include "driver_description.h"
#include "model/judge_eval.h"
#include "model/condition_dispatch.h"
#include "model/virtual_conditions.h"
#include "settings_fixture.h"

namespace korvtest {

typedef std::pair<DWORD, ULONGLONG> Raw;

class ConditionBench {
 public:
  explicit ConditionBench(DWORD machine = 93, DWORD driverType = 0) {
    description_ = *GetTemplateDriverDescription();
    description_.slot[DD_MACHINE_ID].value = machine;
    description_.slot[DD_DRIVER_TYPE].value = driverType;
    sc_.ctx()->description = &description_;
    AllocRuleStack(sc_.ctx());
  }
  ~ConditionBench() { FreeRuleStack(sc_.ctx()); }
  ConditionBench(const ConditionBench &) = delete;
  ConditionBench &operator=(const ConditionBench &) = delete;

  DriverContext *ctx() { return sc_.ctx(); }
  SettingsContext &settings() { return sc_; }
  ConditionBench &Set(std::initializer_list<Raw> values) {
    for (const Raw &v : values) SetSettingRaw(sc_.ctx(), v.first, v.second);
    return *this;
  }
  ULONGLONG Get(DWORD id) { return GetSettingRaw(sc_.ctx(), id, nullptr); }
  DWORD Value(DWORD conditionId) { return GetVirtualConditionValue(sc_.ctx(), conditionId); }

 private:
  DriverDescription description_{};
  SettingsContext sc_;
};

}  // namespace korvtest
