// DrvDocumentEvent: the per-user settings kept current at the start of each document and
// page, the rendering library's text rows handed over at the start of a document, and the
// job-code prompt.
#pragma once

#include "platform/driver_ui.h"
#include "platform/windows.h"

INT DrvDocumentEventBody(HANDLE printer, HDC dc, INT event, ULONG inSize, PVOID in, ULONG outSize, PVOID out);
// TRUE when "PrnMethod" of the printer's section of the driver store begins with '5' or '7'.
BOOL IsPrinterPrnMethodCode57(HANDLE printer);
// "APIUseFlag" of the printer's section of the driver store (0 when it cannot be read).
UINT GetApiUseFlag(HANDLE printer);
