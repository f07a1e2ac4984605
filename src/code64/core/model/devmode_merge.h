// Taking a caller's DEVMODE into a context's settings under the merge flag word, and
// the validation of every private setting that follows defaults and merges.
#pragma once

#include <driver_context.h>

#include "platform/win_types.h"

// Merge flags beside the DocumentProperties modes (DM_UPDATE, DM_COPY, DM_PROMPT, DM_MODIFY).
#define MERGE_PDEV 0x10000u
#define MERGE_START_DOC 0x20000u
#define MERGE_KEEP_DISABLED 0x80000u
#define MERGE_SETTINGS_API 0x200000u
#define MERGE_KEEP_NOTICE_BITS 0x400000u
#define MERGE_DEVICE_CAPS 0x1000000u
#define MERGE_NO_UI 0x2000000u
#define MERGE_DEVICE_SHEET 0x4000000u
#define MERGE_QUERY_PRINT 0x8000000u
#define MERGE_SETTINGS_FILE 0x10000000u
#define MERGE_NO_UI_PATH 0x20000000u
#define MERGE_QUICK_BLOCK 0x40000000u

// Passes of ValRepairAllSettings.
#define VALREPAIR_AFTER_DEFAULTS 1u
#define VALREPAIR_AFTER_MERGE 2u

// Merges `incoming` (none: the context's own settings are re-validated) into the
// context's DEVMODE. TRUE at once without DM_MODIFY or MERGE_NO_UI; FALSE when a working
// copy cannot be had (the context's DEVMODE is then unchanged).
BOOL MergeDevmode(DriverContext *ctx, const BYTE *incoming, DWORD flags);
// The public fields of `incoming` by its dmFields bits into `current`, each checked.
void MergePublicFields(BYTE *current, const BYTE *incoming, DriverContext *ctx);
// dmPrintQuality of that merge.
void MergePrintQuality(BYTE *current, const BYTE *incoming, DriverContext *ctx);
// The private settings that mirror public fields, then every setting validated.
void SyncPrivateFromPublicFields(BYTE *current, const BYTE *incoming, DriverContext *ctx);
// Validates and repairs settings 35 to 696 of the context (the repair table's row for
// a setting the model does not describe). Returns 697.
DWORD ValRepairAllSettings(const BYTE *devmode, DriverContext *ctx, DWORD mode);
