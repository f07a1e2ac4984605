// Rule tests of the settings API and the rendering library's feature-node look-ups.
#include "model/api_rule_queries.h"

#include "model/description_records.h"
#include "model/feature_lookup.h"
#include "model/judge_eval.h"
#include "model/value_validation.h"

// Answers rule questions by finding a feature node or its rule row and passing that to the judge
// and row tests. Callers may start from a setting id or from a feature index. Several functions
// return -1 when there is no rule row, so their results must not be used as plain booleans.
#define FEATURE_TYPE_IDENTITY_BIT 0x1000u

int CheckSettingValue(SettingItem *item, DWORD settingId, ULONGLONG raw, DriverContext *ctx) {
  return CheckSettingValueNode(item, settingId, raw, ctx, FindFeatureForSetting(settingId, ctx));
}

const ExclusiveRow *FindRuleRowForSetting(DWORD settingId, DriverContext *ctx) {
  // Setting id 0 is answered with none and is not looked up.
  const FeatureNode *node = settingId != 0 ? LookupFeatureNode(settingId, ctx) : nullptr;
  return node != nullptr ? node->ruleRow : nullptr;
}

static const JudgeToken *JudgeOf(ULONGLONG reference) {
  return reinterpret_cast<const JudgeToken *>(static_cast<UINT_PTR>(reference));
}

// Option 0 uses the judge of the row itself, other options that of their own entry. A missing row
// or entry gives 1, the same as a judge may return; TestSettingOptionRule tests the row first to
// report -1 instead.
int EvaluateOptionDisableJudge(const ExclusiveRow *row, WORD option, DriverContext *ctx) {
  if (row == nullptr) return 1;
  if (option == 0) return EvaluateJudge(JudgeOf(row->disableJudge), ctx);
  const RuleItemEntry *entry = FindRuleItemEntry(row, option);
  return entry != nullptr ? EvaluateJudge(JudgeOf(entry->disableJudge), ctx) : 1;
}

int TestSettingOptionRule(DWORD settingId, WORD option, DriverContext *ctx) {
  const ExclusiveRow *row = FindRuleRowForSetting(settingId, ctx);
  return row != nullptr ? EvaluateOptionDisableJudge(row, option, ctx) : -1;
}

int IsOptionDisabledByFeatureIndex(DWORD featureIndex, WORD option, DriverContext *ctx) {
  const ExclusiveRow *row = FindExclusiveRow(featureIndex, ctx);
  return row != nullptr ? (IsRowOptionDisabled(row, option, ctx) ? 1 : 0) : -1;
}

int IsOptionHiddenByFeatureIndex(DWORD featureIndex, WORD option, DriverContext *ctx) {
  const ExclusiveRow *row = FindExclusiveRow(featureIndex, ctx);
  return row != nullptr ? (IsRowOptionHidden(row, option, ctx) ? 1 : 0) : -1;
}

DWORD GetFeatureTypeClass(DWORD settingId, DriverContext *ctx) {
  const FeatureNode *node = LookupFeatureNode(settingId, ctx);
  // Only the low byte is the class: a type word of 0x1003 gives 3. A missing node gives 0.
  return node != nullptr ? (DWORD)(GetFeatureNodeTypeWord(node) & 0xFFu) : 0;
}

// Returns the first match in list order. A node with the identity bit set matches whatever variant
// is asked for, so it hides later nodes of the same index. Index and variant are compared as
// 16-bit values.
const FeatureNode *FindFeatureNodeByIndex(DWORD featureIndex, DWORD variant, DriverContext *ctx) {
  const DescriptionHeader *header = GetContextModelHeader(ctx);
  const FeatureNode *node = header != nullptr ? header->firstNode : nullptr;
  while (node != nullptr &&
         !(node->featureIndex == (WORD)featureIndex &&
           (node->variant == (WORD)variant || (node->type & FEATURE_TYPE_IDENTITY_BIT) != 0)))
    node = node->next;
  return node;
}
