// The setting change the benchmarks time: the numeric setting of the first rule row with
// both an Alert and a Transact, written and its rules run. Shared by model_bench and the
// copies of the core it loads to weigh the build table's dispatch.
#pragma once

#include "driver_context.h"
#include "model/description_records.h"
#include "model/feature_lookup.h"
#include "model/judge_eval.h"
#include "settings_item.h"
#include "template_tables.h"

namespace korvbench {

// A setting held as a number (texts and blocks take an address as their raw value).
inline bool HoldsNumber(DriverContext *ctx, DWORD id) {
  const SettingItem *item = FindItemById(ctx, id);
  const DWORD type = item != nullptr ? ITEM_TYPE(item) : 0;
  return (type >= ITEM_TYPE_INT8 && type <= ITEM_TYPE_UINT32) || (type >= ITEM_TYPE_BIT0 && type <= ITEM_TYPE_BIT31);
}

// The ruled setting and two of its values.
struct RuledSetting {
  DWORD id = 0;
  const FeatureNode *node = nullptr;
  ULONGLONG values[2] = {0, 1};
};

inline RuledSetting FindRuledSetting(DriverContext *ctx) {
  RuledSetting found;
  for (const ExclusiveRow *row = ctx->model->header.firstExclusiveRow; row != nullptr; row = row->next) {
    const RuleFeature *feature = FindRuleFeatureByIndex(row->featureIndex);
    if (row->alert == 0 || row->transact == 0 || feature == nullptr || feature->itemId <= 0) continue;
    if (!HoldsNumber(ctx, static_cast<DWORD>(feature->itemId))) continue;
    const FeatureNode *node = FindFeatureNode(static_cast<DWORD>(feature->itemId), ctx);
    if (node == nullptr) continue;
    found.id = static_cast<DWORD>(feature->itemId);
    found.node = node;
    if ((node->type & 0x3u) != 0 && node->payload != nullptr) {
      const FeatureOption *option = static_cast<const FeatureOption *>(node->payload);
      found.values[0] = static_cast<WORD>(option->optionId);
      if (option->next != nullptr) found.values[1] = static_cast<WORD>(option->next->optionId);
    }
    break;
  }
  return found;
}

// One change: the value written, its Alert looked up and its Transact run; the two answers
// are returned so that nothing of it can be left out.
inline DWORD ChangeRuledSetting(DriverContext *ctx, const RuledSetting &s, ULONGLONG value) {
  SetSettingValue(ctx, s.id, value);
  const WORD alert = GetFeatureAlert(s.node, ctx);
  const WORD page = RunFeatureTransact(s.node, ctx);
  return static_cast<DWORD>(alert) << 16 | page;
}

}  // namespace korvbench
