// Rule tests the settings API asks by setting or feature index, and the rendering library's
// look-ups of feature nodes for its command walker.
#pragma once

#include <driver_context.h>

#include "platform/win_types.h"

struct FeatureNode;
struct ExclusiveRow;
struct SettingItem;

// ---- Settings API ----
// CheckSettingValueNode with the setting's own feature node.
int CheckSettingValue(SettingItem *item, DWORD settingId, ULONGLONG raw, DriverContext *ctx);
// The rule row of the setting's feature node; none for id 0, without a node or without a row.
const ExclusiveRow *FindRuleRowForSetting(DWORD settingId, DriverContext *ctx);
// The option's disable Judge (option 0: the row's own); 1 without a row or without an Item
// entry for the option (an option the row does not list counts as disabled).
int EvaluateOptionDisableJudge(const ExclusiveRow *row, WORD option, DriverContext *ctx);
// -1 when the setting has no rule row, else EvaluateOptionDisableJudge.
int TestSettingOptionRule(DWORD settingId, WORD option, DriverContext *ctx);
// -1 when the feature index has no Exclusive row, else the row's disable / hide test (0 or 1).
int IsOptionDisabledByFeatureIndex(DWORD featureIndex, WORD option, DriverContext *ctx);
int IsOptionHiddenByFeatureIndex(DWORD featureIndex, WORD option, DriverContext *ctx);

// ---- Rendering library ----
// The low 8 bits of the type word of the setting's feature node; 0 without a node.
DWORD GetFeatureTypeClass(DWORD settingId, DriverContext *ctx);
// The first node with that feature index whose variant is the one asked or whose type word
// carries the Identity bit; none at the end of the list.
const FeatureNode *FindFeatureNodeByIndex(DWORD featureIndex, DWORD variant, DriverContext *ctx);
