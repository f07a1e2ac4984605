// Lookups of the loaded model description by setting id: a setting's feature node, its
// type, default, options and their number, the resource-library name, and the node
// queries the settings core asks for (type word, unit).
#pragma once

#include <driver_context.h>

#include "model/feature_types.h"
#include "platform/win_types.h"

// One feature of the loaded model description (owned by the description).
struct FeatureNode;
struct DescriptionHeader;

// The header of the context's loaded model description; none without a context or model.
const DescriptionHeader *GetContextModelHeader(DriverContext *ctx);

// The setting's feature node: the header's slot for ids 1-1543 and 10001-10434, the first
// node of the list with that setting id for any other; none for id 0 or without a model.
const FeatureNode *FindFeatureNode(DWORD settingId, DriverContext *ctx);
// The same look-up by the name the settings API and the rendering library call.
const FeatureNode *LookupFeatureNode(DWORD settingId, DriverContext *ctx);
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
