// The feature-node seam of the settings core.
// Not built yet: feature nodes come from the model description (the model subsystem).
// Until then no context has a description, so no node is found and every node query
// gives its "none" answer.
#include "model/feature_lookup.h"

#include "model/model_seams.h"

const FeatureNode *FindFeatureByIndex(DWORD featureIndex, DriverContext *ctx) {
  const ModelSeamTable *seams = GetModelSeamOverride();
  if (seams != nullptr && seams->findFeatureByIndex != nullptr) return seams->findFeatureByIndex(featureIndex, ctx);
  return nullptr;
}

WORD GetFeatureNodeTypeWord(const FeatureNode *node) {
  const ModelSeamTable *seams = GetModelSeamOverride();
  if (seams != nullptr && seams->getFeatureNodeTypeWord != nullptr) return seams->getFeatureNodeTypeWord(node);
  return 0;
}

WORD GetFeatureNumericUnitId(const FeatureNode *node) {
  const ModelSeamTable *seams = GetModelSeamOverride();
  if (seams != nullptr && seams->getFeatureNumericUnitId != nullptr) return seams->getFeatureNumericUnitId(node);
  return 0;
}

const JudgeToken *FindOptionThirdJudge(const FeatureNode *node, WORD optionValue) {
  const ModelSeamTable *seams = GetModelSeamOverride();
  if (seams != nullptr && seams->findOptionThirdJudge != nullptr) return seams->findOptionThirdJudge(node, optionValue);
  return nullptr;
}

const JudgeToken *GetFeatureThirdJudge(const FeatureNode *node) {
  const ModelSeamTable *seams = GetModelSeamOverride();
  if (seams != nullptr && seams->getFeatureThirdJudge != nullptr) return seams->getFeatureThirdJudge(node);
  return nullptr;
}
