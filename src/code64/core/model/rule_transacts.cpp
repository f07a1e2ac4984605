// The Transact seam of the settings core.
// Not built yet: Exclusive rows and their Transacts come from the rule evaluator's
// Transact runner (the model and rule subsystem). Until then no description is loaded,
// so no row is found and running one does nothing.
#include "model/rule_transacts.h"

#include "model/model_seams.h"

const ExclusiveRow *FindExclusiveRow(DWORD featureIndex, DriverContext *ctx) {
  const ModelSeamTable *seams = GetModelSeamOverride();
  if (seams != nullptr && seams->findExclusiveRow != nullptr) return seams->findExclusiveRow(featureIndex, ctx);
  return nullptr;
}

WORD RunExclusiveTransact(DWORD featureIndex, DWORD unused, DriverContext *ctx) {
  const ModelSeamTable *seams = GetModelSeamOverride();
  if (seams != nullptr && seams->runExclusiveTransact != nullptr)
    return seams->runExclusiveTransact(featureIndex, unused, ctx);
  return 0;
}
