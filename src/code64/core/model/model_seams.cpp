// The stand-in table a test puts in front of the model answers.
#include "model/model_seams.h"

#include <atomic>

static std::atomic<const ModelSeamTable *> g_override{nullptr};

void SetModelSeamOverride(const ModelSeamTable *table) { g_override.store(table); }

const ModelSeamTable *GetModelSeamOverride(void) { return g_override.load(std::memory_order_relaxed); }
