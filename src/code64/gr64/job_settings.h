// Per-job settings: the job's settings applied again at the start of a document with the
// credentials kept, the two paper fallbacks, the credential copy between contexts and the
// DEVMODE merge when a document continues in a new PDEV.
#pragma once

#include "driver_context.h"
#include "platform/windows.h"

#define JOB_APPLY_FLAGS 0x20008u

BOOL JobSettingsReapply(DriverContext *ctx, const DEVMODEW *kept, DWORD flags, HANDLE printer, DWORD jobId);
void ApplyJobPaperRules(DriverContext *ctx);

// Fallback A fits a "fit" output paper to the original; B fits it to the fit list.
void ApplyPaperFallbackA(DriverContext *ctx);
void ApplyPaperFallbackB(DriverContext *ctx);
void SavePaperFallbackA(DriverContext *ctx, BOOL on);
void SavePaperFallbackB(DriverContext *ctx, BOOL on);
void RestorePaperFallbackA(DriverContext *ctx);
void RestorePaperFallbackB(DriverContext *ctx);
BOOL IsPaperFallbackA(DriverContext *ctx);
BOOL IsPaperFallbackB(DriverContext *ctx);
void MarkPaperFallbackA(DriverContext *ctx, BOOL value);
void MarkPaperFallbackB(DriverContext *ctx, BOOL value);

// The two paper-fit questions the fallbacks ask. The core answers them from its fit list,
// which holds no paper in this driver; a test machine with papers to fit swaps its own in.
struct PaperFitCalls {
  BOOL (*canFitOriginal)(DriverContext *ctx);
  BOOL (*inFitList)(DriverContext *ctx, DWORD paper);
};
// The calls the fallbacks use from now on; nullptr, or a table missing a call, gives the
// core's back.
void SetPaperFitCalls(const PaperFitCalls *calls);

void CopyCredentialSettings(DriverContext *destination, DriverContext *source);
// FALSE, nothing changed, when either is missing, their sizes differ or they disagree in
// colour, print quality or duplex; else the new DEVMODE takes the old one's settings but
// its page and image settings.
BOOL DevmodeMergeOnReset(const DEVMODEW *oldDevmode, DEVMODEW *newDevmode);
