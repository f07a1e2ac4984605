// Taking a caller's DEVMODE into a context's settings under the merge flag word.
#pragma once

#include <driver_context.h>

#include "model/merge_flags.h"
#include "platform/win_types.h"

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
// Loads the quality file the user print macro names (qdmUseUserMacro 1, macro 32-39; the
// user-interface build also 160). Returns qdmUseUserMacro's value when it is not 1, the
// macro when it names no entry, else 0.
LONG LoadUserMacroQualityFile(DriverContext *ctx);
