// A test's stand-ins for the model answers the settings core asks for, until the model
// description and rule engine answer them. Each entry left none keeps the built-in answer.
#pragma once

#include <driver_context.h>

#include "platform/win_types.h"

struct FeatureNode;
struct JudgeToken;
struct ExclusiveRow;

struct ModelSeamTable {
  const ModelDescription *(*loadModelDescription)(DriverContext *ctx);
  SettingsBlock *(*buildFullContextSettings)(DriverContext *ctx, DWORD kindFlags, const PRINTER_INFO_2W *printerInfo);
  const FeatureNode *(*findFeatureByIndex)(DWORD featureIndex, DriverContext *ctx);
  WORD (*getFeatureNodeTypeWord)(const FeatureNode *node);
  WORD (*getFeatureNumericUnitId)(const FeatureNode *node);
  const JudgeToken *(*findOptionThirdJudge)(const FeatureNode *node, WORD optionValue);
  const JudgeToken *(*getFeatureThirdJudge)(const FeatureNode *node);
  int (*evaluateJudge)(const JudgeToken *judge, DriverContext *ctx);
  int (*listAllowedValues)(DriverContext *ctx, DWORD id, DWORD capacity, LONGLONG *values, DWORD *count);
  DWORD (*isSheetLandscapeAfterLayout)(DriverContext *ctx);
  const ExclusiveRow *(*findExclusiveRow)(DWORD featureIndex, DriverContext *ctx);
  WORD (*runExclusiveTransact)(DWORD featureIndex, DWORD unused, DriverContext *ctx);
};

// Puts the table's entries in front of the built-in answers (none: the built-in answers
// again). The table is not copied and must outlive its use; tests only.
void SetModelSeamOverride(const ModelSeamTable *table);
// The table in force, or none.
const ModelSeamTable *GetModelSeamOverride(void);
