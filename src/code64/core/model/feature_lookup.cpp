// Lookups of the loaded model description: a setting's node by header slot or list walk,
// its type, default and options, the usable node of a setting, the resource-library name,
// and the node queries of the settings core. A test's stand-in table answers first.
#include "model/feature_lookup.h"

#include "model/description_records.h"
#include "model/model_seams.h"
#include "model/rule_compiler.h"
#include "settings/generated/setting_ids.h"
#include "settings_item.h"

// Callers get a null header for a missing context or model alike, so the lookups below need no
// check of their own before using it.
static const DescriptionHeader *ContextHeader(DriverContext *ctx) {
  return ctx != nullptr && ctx->model != nullptr ? &ctx->model->header : nullptr;
}

const DescriptionHeader *GetContextModelHeader(DriverContext *ctx) { return ContextHeader(ctx); }

// The node of a setting in a header (loaded or being parsed): the slot when the id has
// one (even an empty one), else the first node of the list with the id.
static const FeatureNode *NodeInHeader(const DescriptionHeader *header, DWORD settingId) {
  // Only the low 16 bits count: 65536 becomes 0 and finds nothing, while 65537 finds the node of
  // id 1.
  const WORD id = static_cast<WORD>(settingId);
  if (header == nullptr || id == 0) return nullptr;
  // The slot index is the distance from the first id of the range, so the first id reads slot 0.
  // An empty slot ends the search here and the list is not walked.
  if (id >= DESC_LOW_ID_FIRST && id <= DESC_LOW_ID_LAST) return header->lowIds[id - DESC_LOW_ID_FIRST];
  if (id >= DESC_MID_ID_FIRST && id <= DESC_MID_ID_LAST) return header->midIds[id - DESC_MID_ID_FIRST];
  if (id >= DESC_HIGH_ID_FIRST && id <= DESC_HIGH_ID_LAST) return header->highIds[id - DESC_HIGH_ID_FIRST];
  const FeatureNode *node = header->firstNode;
  while (node != nullptr && node->settingId != id) node = node->next;
  return node;
}

// The default of a node by the kind of its type word.
static DWORD NodeDefault(const FeatureNode *node) {
  // Without a payload there is no record to cast, so the default is 0. A caller cannot tell this
  // from a real default of 0.
  if (node == nullptr || node->payload == nullptr) return 0;
  switch (node->type & 0xFFu) {
    case FEATURE_TYPE_PICK_ONE: {
      const FeatureOption *option = static_cast<const FeatureOption *>(node->payload);
      // The default is a position, not an id: with defaultIndex 2 the walk makes two steps and
      // stops at the third option. A list shorter than that ends at null and gives 0.
      for (DWORD i = 0; option != nullptr && i < node->defaultIndex; ++i) option = option->next;
      return option != nullptr ? static_cast<WORD>(option->optionId) : 0;
    }
    case FEATURE_TYPE_BOOLEAN: return static_cast<DWORD>(static_cast<const BooleanRecord *>(node->payload)->defaultValue);
    case FEATURE_TYPE_NUMERIC: return static_cast<DWORD>(static_cast<const NumericRecord *>(node->payload)->defaultValue);
    case FEATURE_TYPE_STRING: return static_cast<const StringRecord *>(node->payload)->defaultValue;
    default: return 0;
  }
}

const FeatureNode *FindFeatureNode(DWORD settingId, DriverContext *ctx) {
  return NodeInHeader(ContextHeader(ctx), settingId);
}

const FeatureNode *LookupFeatureNode(DWORD settingId, DriverContext *ctx) { return FindFeatureNode(settingId, ctx); }

WORD GetFeatureType(DWORD settingId, DriverContext *ctx) {
  const FeatureNode *node = FindFeatureNode(settingId, ctx);
  return node != nullptr ? static_cast<WORD>(node->type & FEATURE_TYPE_FLAGS_OFF) : 0;
}

WORD GetFeatureTypeWord(DWORD settingId, DriverContext *ctx) {
  const FeatureNode *node = FindFeatureNode(settingId, ctx);
  return node != nullptr ? node->type : 0;
}

DWORD GetFeatureDefault(DWORD settingId, DriverContext *ctx) { return NodeDefault(FindFeatureNode(settingId, ctx)); }

// Works on a header passed in directly, so defaults can be read before any context holds the
// model.
DWORD GetParseFeatureDefault(DWORD settingId, DescriptionHeader *header) {
  return NodeDefault(NodeInHeader(header, settingId));
}

const void *GetFeatureOptions(DWORD settingId, DriverContext *ctx, WORD *defaultIndex) {
  const FeatureNode *node = FindFeatureNode(settingId, ctx);
  if (node == nullptr) return nullptr;
  // For other kinds *defaultIndex stays untouched, so a caller must set it beforehand if it reads
  // it whatever the type.
  if (defaultIndex != nullptr && (node->type & FEATURE_TYPE_PICK_ONE) != 0) *defaultIndex = node->defaultIndex;
  return node->payload;
}

int GetFeatureOptionCount(DWORD settingId, DriverContext *ctx) {
  const FeatureNode *node = FindFeatureNode(settingId, ctx);
  if (node == nullptr) return -1;
  const DWORD kind = node->type & 0xFFu;
  // These kinds carry a value record, not an option list; walking one as FeatureOption would
  // follow a pointer that is not there. The test must therefore come before the loop.
  if (kind == FEATURE_TYPE_BOOLEAN || kind == FEATURE_TYPE_NUMERIC || kind == FEATURE_TYPE_STRING) return 0;
  int count = 0;
  // A list feature with a null payload counts 0 options, which differs from the -1 of a setting
  // without a node.
  for (const FeatureOption *o = static_cast<const FeatureOption *>(node->payload); o != nullptr; o = o->next) ++count;
  return count;
}

const WCHAR *GetUiResDllName(DriverContext *ctx) {
  const DescriptionHeader *header = ContextHeader(ctx);
  return header != nullptr ? header->uiResDllName : nullptr;
}

const FeatureNode *FindFeatureByIndex(DWORD featureIndex, DriverContext *ctx) {
  const ModelSeamTable *seams = GetModelSeamOverride();
  if (seams != nullptr && seams->findFeatureByIndex != nullptr) return seams->findFeatureByIndex(featureIndex, ctx);
  const DescriptionHeader *header = ContextHeader(ctx);
  // Without a header the walk starts at null and returns null. Indexes are compared as 16-bit
  // values.
  const FeatureNode *node = header != nullptr ? header->firstNode : nullptr;
  while (node != nullptr && node->featureIndex != static_cast<WORD>(featureIndex)) node = node->next;
  return node;
}

const FeatureNode *GetFeatureByIndex(DWORD featureIndex, DriverContext *ctx) {
  return FindFeatureByIndex(featureIndex, ctx);
}

WORD GetFeatureNodeTypeWord(const FeatureNode *node) {
  const ModelSeamTable *seams = GetModelSeamOverride();
  if (seams != nullptr && seams->getFeatureNodeTypeWord != nullptr) return seams->getFeatureNodeTypeWord(node);
  return node != nullptr ? node->type : 0;
}

WORD GetFeatureNumericUnitId(const FeatureNode *node) {
  const ModelSeamTable *seams = GetModelSeamOverride();
  if (seams != nullptr && seams->getFeatureNumericUnitId != nullptr) return seams->getFeatureNumericUnitId(node);
  // The kind is checked before the cast because the payload's layout depends on it; a list's first
  // option must not be read as a NumericRecord.
  if (node == nullptr || node->payload == nullptr || (node->type & 0xFFu) != FEATURE_TYPE_NUMERIC) return 0;
  return static_cast<const NumericRecord *>(node->payload)->lead;
}
