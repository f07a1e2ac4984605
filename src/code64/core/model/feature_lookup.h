// The model's feature nodes as the settings core sees them: the node of a rule feature,
// its type word, the unit of a numeric feature and the third Judges that choose a
// control's alternate label. The node itself stays opaque here.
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

// The first feature node with that feature index; none while the context has no description.
const FeatureNode *FindFeatureByIndex(DWORD featureIndex, DriverContext *ctx);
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
