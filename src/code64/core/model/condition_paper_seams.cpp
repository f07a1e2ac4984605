// The paper answers of the computed conditions, with the stand-ins that serve until the
// output-paper and page-geometry subsystems supply them.
#include "model/condition_paper_seams.h"

#include <atomic>

#include "settings/generated/setting_ids.h"
#include "settings_item.h"
#include "static_tables.h"

static std::atomic<const ConditionPaperSeamTable *> g_override{nullptr};

void SetConditionPaperSeamOverride(const ConditionPaperSeamTable *table) { g_override.store(table); }

static const ConditionPaperSeamTable *Override() { return g_override.load(std::memory_order_relaxed); }

// Not built yet: GetOutputPaperSize of the output-paper settings supplies it. Until then
// 1024 gives dmPaperSize (the fit list is empty, so the document paper is never
// converted) and the fit-to sizes 1025 to 1028 give A4, the fit paper outside the
// Letter region; any other size is the paper itself.
DWORD ConditionOutputPaperSize(DriverContext *ctx) {
  const ConditionPaperSeamTable *seams = Override();
  if (seams != nullptr && seams->outputPaperSize != nullptr) return seams->outputPaperSize(ctx);
  const SHORT size = static_cast<SHORT>(GetSettingRaw(ctx, kQdmOutPaperSize, nullptr));
  if (size == 1024) return static_cast<WORD>(GetSettingRaw(ctx, kDmPaperSize, nullptr));
  if (size >= 1025 && size <= 1028) return 9;
  return static_cast<WORD>(size);
}

// Not built yet: CanFitOriginalPaper of the output-paper settings supplies it. It needs a
// paper of the fit list, which is empty in this driver, so the answer is FALSE.
BOOL ConditionCanFitOriginalPaper(DriverContext *ctx) {
  const ConditionPaperSeamTable *seams = Override();
  if (seams != nullptr && seams->canFitOriginalPaper != nullptr) return seams->canFitOriginalPaper(ctx);
  return FALSE;
}

// Not built yet: GetForcedResolution of the DEVMODE defaults supplies it; it never
// overrides the resolution in this driver.
DWORD ConditionForcedResolution(DriverContext *ctx) {
  const ConditionPaperSeamTable *seams = Override();
  if (seams != nullptr && seams->forcedResolution != nullptr) return seams->forcedResolution(ctx);
  return 0;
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
