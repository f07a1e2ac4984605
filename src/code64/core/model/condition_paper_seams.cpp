// The paper answers of the computed conditions: the output paper and the fit-to test of
// the output-paper settings, and the stand-ins that serve until the page geometry comes.
#include "model/condition_paper_seams.h"

#include <atomic>

#include "model/devmode_defaults.h"
#include "settings/generated/setting_ids.h"
#include "settings/length_units.h"
#include "settings_item.h"
#include "static_tables.h"

static std::atomic<const ConditionPaperSeamTable *> g_override{nullptr};

void SetConditionPaperSeamOverride(const ConditionPaperSeamTable *table) { g_override.store(table); }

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

DWORD ConditionForcedResolution(DriverContext *ctx) {
  const ConditionPaperSeamTable *seams = Override();
  if (seams != nullptr && seams->forcedResolution != nullptr) return seams->forcedResolution(ctx);
  return GetForcedResolution(ctx);
}

// Not built yet: SyncResolutionFromPrintQuality of the paper geometry supplies it; the
// stand-in makes the same copies and balance choice.
void ConditionSyncResolutionFromPrintQuality(DriverContext *ctx) {
  const ConditionPaperSeamTable *seams = Override();
  if (seams != nullptr && seams->syncResolutionFromPrintQuality != nullptr) {
    seams->syncResolutionFromPrintQuality(ctx);
    return;
  }
  const ULONGLONG quality = GetSettingRaw(ctx, kDmPrintQuality, nullptr);
  SetSettingRaw(ctx, kDmYResolution, quality);
  SetSettingRaw(ctx, kQdmDstResolutionW, quality);
  SetSettingRaw(ctx, kQdmDstResolutionH, quality);
  GetMacroBalanceValue(static_cast<DWORD>(quality), ctx);
}

// Not built yet: SyncPrintQualityFromDestResolution of the paper geometry supplies it; the
// stand-in makes the same copies.
void ConditionSyncPrintQualityFromDestResolution(DriverContext *ctx) {
  const ConditionPaperSeamTable *seams = Override();
  if (seams != nullptr && seams->syncPrintQualityFromDestResolution != nullptr) {
    seams->syncPrintQualityFromDestResolution(ctx);
    return;
  }
  const ULONGLONG width = GetSettingRaw(ctx, kQdmDstResolutionW, nullptr);
  SetSettingRaw(ctx, kQdmDstResolutionH, width);
  SetSettingRaw(ctx, kDmPrintQuality, width);
  SetSettingRaw(ctx, kDmYResolution, width);
}

// Not built yet: ComputeCustomPageGeometry of the paper geometry supplies it; until then
// the page settings stay as they are.
void ConditionComputeCustomPageGeometry(DriverContext *ctx) {
  const ConditionPaperSeamTable *seams = Override();
  if (seams != nullptr && seams->computeCustomPageGeometry != nullptr) seams->computeCustomPageGeometry(ctx);
}

// Not built yet: ResolveDocumentPaperGeometry of the paper geometry supplies it; until
// then the page settings stay as they are.
void ConditionResolveDocumentPaperGeometry(DriverContext *ctx, DWORD paper) {
  const ConditionPaperSeamTable *seams = Override();
  if (seams != nullptr && seams->resolveDocumentPaperGeometry != nullptr) seams->resolveDocumentPaperGeometry(ctx, paper);
}

// Not built yet: ResolveOutputPaperGeometry of the paper geometry supplies it; until then
// the page settings stay as they are.
void ConditionResolveOutputPaperGeometry(DriverContext *ctx, DWORD paper) {
  const ConditionPaperSeamTable *seams = Override();
  if (seams != nullptr && seams->resolveOutputPaperGeometry != nullptr) seams->resolveOutputPaperGeometry(ctx, paper);
}
