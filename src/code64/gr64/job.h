// Job and page sequencing: the document and page hooks, the order of the channel calls and
// of the job header, page header and page trailer blocks.
#pragma once

#include "pdev.h"

BOOL JobStartDoc(Pdev *pdev, LPWSTR documentName, DWORD jobId);
BOOL JobStartPage(Pdev *pdev);
BOOL JobSendPage(Pdev *pdev);
BOOL JobEndDoc(Pdev *pdev);

// The application of the context again that DrvStartDoc makes when the job's print method
// left the per-user store. The core's merge does it; a test machine swaps in a call that
// fails.
struct PrintMethodCalls {
  BOOL (*applyAgain)(DriverContext *ctx, const BYTE *devmode, DWORD flags);
};
// The call DrvStartDoc uses from now on; nullptr, or a table without the call, gives the
// core's back.
void SetPrintMethodCalls(const PrintMethodCalls *calls);

// TRUE when the setting has a feature node and the rules leave `option` (0: the whole
// feature) enabled.
BOOL IsSettingEnabled(DriverContext *ctx, DWORD settingId, WORD option);

// The JOBNAME line for an 8-bit name of n bytes into `line` (at least 256 bytes); its
// length. Quotes become single quotes and control bytes spaces; at most 232 name bytes,
// double-byte characters kept whole.
DWORD FormatJobNameLine(char *line, const char *name, DWORD n, UINT codePage);
// The NOTIFICATION line (37 bytes) into `line` (at least 40 bytes); its length.
DWORD FormatNotificationLine(char *line, DriverContext *ctx);
