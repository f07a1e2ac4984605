// The commit of the printing-preferences and printer-properties sheets and of a
// document-settings call without sheets: job-code items, the DEVMODE, the caller's output
// DEVMODE with its collation, printer data and the directory publication.
#pragma once

#include <driver_context.h>

#include "platform/win_types.h"

// Job-code item masks of the commit.
#define COMMIT_MASK_NETWORK_KEY 0x2000u
#define COMMIT_MASK_DOCUMENT 6302u
#define COMMIT_MASK_DOCUMENT_KEY 14494u
#define COMMIT_MASK_ALL 14495u
#define COMMIT_MASK_USER_CODE 1u

// The whole commit of a page's PSN_APPLY: the sheet's settings committed, originalSettings
// taken anew, the job-code items reloaded and the host told; the result of CommitSheetSettings.
BOOL CommitPropertySheet(DriverContext *ctx);
// The commit by sheet kind (device sheet: network key and default presets first).
BOOL CommitSheetSettings(DriverContext *ctx);
BOOL CommitDeviceSheetSettings(DriverContext *ctx);
// The user code, the settings derived from the DEVMODE, the printer configuration saved.
BOOL CommitDeviceSettings(DriverContext *ctx, DWORD mode);
BOOL CommitDocumentSheetSettings(DriverContext *ctx);
BOOL SyncAndCommitDocumentSettings(DriverContext *ctx, DWORD mode);
// WriteCallerDevmode, then the document settings saved to the printer; TRUE.
BOOL CommitDocumentSettings(DriverContext *ctx);
// The caller's output DEVMODE (DM_COPY, or no-interface document properties) and its
// collation, or with DM_UPDATE only the collation of the context's own DEVMODE; TRUE.
BOOL WriteCallerDevmode(DriverContext *ctx);
