// The paper answers of the computed conditions: the output paper and the fit-to test of
// the output-paper settings, the resolution synchronisation and the page geometry.
#include "model/condition_paper_seams.h"

#include <atomic>

#include "devmode_private.h"
#include "model/paper_geometry.h"
#include "settings/devmode_syncs.h"
#include "settings/generated/setting_ids.h"
#include "settings/length_units.h"
#include "settings_item.h"
#include "static_tables.h"

// Supplies the paper and resolution answers of the computed conditions, with one replaceable table
// in front. Each Condition function fetches the table pointer once and calls its own entry if that
// is set; otherwise it calls the built-in routine. The choice is made per entry, so a table may
// replace a single answer and leave its other entries null.
static std::atomic<const ConditionPaperSeamTable *> g_override{nullptr};

void SetConditionPaperSeamOverride(const ConditionPaperSeamTable *table) { g_override.store(table); }

// The relaxed load orders nothing but the pointer itself, so a table should be filled in and
// installed before other threads ask for answers. Callers keep the result in a local, so the null
// test and the call see the same table.
static const ConditionPaperSeamTable *Override() { return g_override.load(std::memory_order_relaxed); }

DWORD ConditionOutputPaperSize(DriverContext *ctx) {
  const ConditionPaperSeamTable *seams = Override();
  if (seams != nullptr && seams->outputPaperSize != nullptr) return seams->outputPaperSize(ctx);
  return GetOutputPaperSize(ctx);
}

BOOL ConditionCanFitOriginalPaper(DriverContext *ctx) {
  const ConditionPaperSeamTable *seams = Override();
  if (seams != nullptr && seams->canFitOriginalPaper != nullptr) return seams->canFitOriginalPaper(ctx);
  return CanFitOriginalPaper(ctx);
}

DWORD GetForcedResolution(DriverContext *) { return 0; }

DWORD ConditionForcedResolution(DriverContext *ctx) {
  const ConditionPaperSeamTable *seams = Override();
  if (seams != nullptr && seams->forcedResolution != nullptr) return seams->forcedResolution(ctx);
  return GetForcedResolution(ctx);
}

void ConditionSyncResolutionFromPrintQuality(DriverContext *ctx) {
  const ConditionPaperSeamTable *seams = Override();
  if (seams != nullptr && seams->syncResolutionFromPrintQuality != nullptr) {
    seams->syncResolutionFromPrintQuality(ctx);
    // The override replaces the built-in synchronisation; without this return both would run.
    return;
  }
  SyncResolutionFromPrintQuality(nullptr, ctx);
}

void ConditionSyncPrintQualityFromDestResolution(DriverContext *ctx) {
  const ConditionPaperSeamTable *seams = Override();
  if (seams != nullptr && seams->syncPrintQualityFromDestResolution != nullptr) {
    seams->syncPrintQualityFromDestResolution(ctx);
    return;
  }
  SyncPrintQualityFromDestResolution(nullptr, ctx);
}

void ConditionComputeCustomPageGeometry(DriverContext *ctx) {
  const ConditionPaperSeamTable *seams = Override();
  if (seams != nullptr && seams->computeCustomPageGeometry != nullptr) {
    seams->computeCustomPageGeometry(ctx);
    return;
  }
  // The DEVMODE is taken from the same context that is passed on, so the two arguments belong
  // together.
  ComputeDevmodeCustomPageGeometry(GetContextDevmode(ctx), ctx);
}

void ConditionResolveDocumentPaperGeometry(DriverContext *ctx, DWORD paper) {
  const ConditionPaperSeamTable *seams = Override();
  if (seams != nullptr && seams->resolveDocumentPaperGeometry != nullptr) {
    seams->resolveDocumentPaperGeometry(ctx, paper);
    return;
  }
  ResolveDevmodeDocumentPaperGeometry(GetContextDevmode(ctx), paper, ctx);
}

void ConditionResolveOutputPaperGeometry(DriverContext *ctx, DWORD paper) {
  const ConditionPaperSeamTable *seams = Override();
  if (seams != nullptr && seams->resolveOutputPaperGeometry != nullptr) {
    seams->resolveOutputPaperGeometry(ctx, paper);
    return;
  }
  // Unlike the document variant, this one passes no DEVMODE from here; it names the output-paper
  // setting the paper belongs to.
  ResolveOutputPaperGeometry(paper, kQdmOutPaperSize, ctx, nullptr);
}
