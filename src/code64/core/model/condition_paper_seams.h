// The paper answers the computed conditions ask for: the output paper, the fit-to test,
// the resolution synchronisation and the page-geometry recompute. Each forwards to the
// subsystem that supplies it; a test may put its own answers in front.
#pragma once

#include <driver_context.h>

#include "platform/win_types.h"

struct ConditionPaperSeamTable {
  DWORD (*outputPaperSize)(DriverContext *ctx);
  BOOL (*canFitOriginalPaper)(DriverContext *ctx);
  DWORD (*forcedResolution)(DriverContext *ctx);
  void (*syncResolutionFromPrintQuality)(DriverContext *ctx);
  void (*syncPrintQualityFromDestResolution)(DriverContext *ctx);
  void (*computeCustomPageGeometry)(DriverContext *ctx);
  void (*resolveDocumentPaperGeometry)(DriverContext *ctx, DWORD paper);
  void (*resolveOutputPaperGeometry)(DriverContext *ctx, DWORD paper);
};

// Puts the table's entries in front of the built-in answers (none: the built-in answers
// again). The table is not copied and must outlive its use; tests only.
void SetConditionPaperSeamOverride(const ConditionPaperSeamTable *table);

// The paper the job is printed on: the output size with 1024 (the document paper) and the
// fit-to sizes 1025 to 1028 resolved.
DWORD ConditionOutputPaperSize(DriverContext *ctx);
// Whether the document paper is converted to the fit-to paper.
BOOL ConditionCanFitOriginalPaper(DriverContext *ctx);
// A resolution that overrides the effective one; 0 for none.
DWORD ConditionForcedResolution(DriverContext *ctx);
// The built-in answer of that: 0, none.
DWORD GetForcedResolution(DriverContext *ctx);
// dmYResolution and the destination resolutions from dmPrintQuality, and the reverse.
void ConditionSyncResolutionFromPrintQuality(DriverContext *ctx);
void ConditionSyncPrintQualityFromDestResolution(DriverContext *ctx);
// The document page in dots from the DEVMODE's paper length and width.
void ConditionComputeCustomPageGeometry(DriverContext *ctx);
// The document / output page geometry settings of a paper at the current resolution.
void ConditionResolveDocumentPaperGeometry(DriverContext *ctx, DWORD paper);
void ConditionResolveOutputPaperGeometry(DriverContext *ctx, DWORD paper);
