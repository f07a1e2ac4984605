// The feature-node seam of the settings core. Feature nodes come from the model
// description, which arrives with the model subsystem; until then no context has a
// description, so no node is found and every node query gives its "none" answer.
#include "model/feature_lookup.h"

const FeatureNode *FindFeatureByIndex(DWORD featureIndex, DriverContext *ctx) {
  (void)featureIndex;
  (void)ctx;
  return nullptr;
}

WORD GetFeatureNodeTypeWord(const FeatureNode *node) {
  (void)node;
  return 0;
}

WORD GetFeatureNumericUnitId(const FeatureNode *node) {
  (void)node;
  return 0;
}

const JudgeToken *FindOptionThirdJudge(const FeatureNode *node, WORD optionValue) {
  (void)node;
  (void)optionValue;
  return nullptr;
}

const JudgeToken *GetFeatureThirdJudge(const FeatureNode *node) {
  (void)node;
  return nullptr;
}
