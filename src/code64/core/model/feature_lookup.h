// Lookups of the loaded model description by setting id: a setting's feature node, its
// type, default, options and their number, the resource-library name, and the node
// queries the settings core asks for (type word, unit, third Judges).
#pragma once

#include <driver_context.h>

#include "model/judge_eval.h"
#include "platform/win_types.h"

// One feature of the loaded model description (owned by the description).
struct FeatureNode;

// Feature type words (the low 8 bits name the kind; PickPage, PickSlot and FontTbl
// are PickOne forms, Identity and TypeUnknown are flags above them).
#define FEATURE_TYPE_PICK_ONE 0x0001u
#define FEATURE_TYPE_PICK_MANY 0x0002u
#define FEATURE_TYPE_BOOLEAN 0x0004u
#define FEATURE_TYPE_NUMERIC 0x0008u
#define FEATURE_TYPE_STRING 0x0010u

// FindUsableFeatureNode flags: the node must not be disabled / hidden by the rules.
#define USABLE_NOT_DISABLED 0x1u
#define USABLE_NOT_HIDDEN 0x2u

// The setting's feature node: the header's slot for ids 1-1543 and 10001-10434, the first
// node of the list with that setting id for any other; none for id 0 or without a model.
const FeatureNode *FindFeatureNode(DWORD settingId, DriverContext *ctx);
// The node's type word without the Identity and TypeUnknown flags / whole; 0 without a node.
WORD GetFeatureType(DWORD settingId, DriverContext *ctx);
WORD GetFeatureTypeWord(DWORD settingId, DriverContext *ctx);
// The feature's default value (option id, switch, number or string id); 0 without one.
DWORD GetFeatureDefault(DWORD settingId, DriverContext *ctx);
// The node's payload (first option of a list, else its value record), or none.
// *defaultIndex (when given) receives the default position of a list feature.
const void *GetFeatureOptions(DWORD settingId, DriverContext *ctx, WORD *defaultIndex);
// -1 without a node; 0 for Boolean, Numeric and String; else the number of options.
int GetFeatureOptionCount(DWORD settingId, DriverContext *ctx);
// The node to use for a setting: FindFeatureNode, except for the free-size width and
// length, whose node is the one not disabled while wdmInputFreeSizeType reads 1.
const FeatureNode *FindFeatureForSetting(DWORD settingId, DriverContext *ctx);
// The setting's node or, when it fails the asked tests (USABLE_*), the first main node of
// the same setting that passes them; none when none does.
const FeatureNode *FindUsableFeatureNode(DWORD settingId, DriverContext *ctx, DWORD flags);
// The description's UIResDLLName, or none.
const WCHAR *GetUiResDllName(DriverContext *ctx);

// The first feature node with that feature index; none while the context has no description.
const FeatureNode *FindFeatureByIndex(DWORD featureIndex, DriverContext *ctx);
// Forwards to FindFeatureByIndex.
const FeatureNode *GetFeatureByIndex(DWORD featureIndex, DriverContext *ctx);
// The node's whole type word; 0 for no node.
WORD GetFeatureNodeTypeWord(const FeatureNode *node);
// The string id of a numeric feature's unit (the first word of its value record); 0
// for no node or no value record.
WORD GetFeatureNumericUnitId(const FeatureNode *node);
// The third Judge of the feature's rule entry for that option value; none without a
// rule row, an entry for the option, or a Judge in it.
const JudgeToken *FindOptionThirdJudge(const FeatureNode *node, WORD optionValue);
// The third Judge of the feature's own rule row; none without a row or a Judge.
const JudgeToken *GetFeatureThirdJudge(const FeatureNode *node);
