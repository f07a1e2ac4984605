// The rendering library's entry layer: its process-wide items and the hook table.
#pragma once

#include <mutex>

#include "platform/ddi.h"
#include "services/resource_libraries.h"

#define GR_HOOK_COUNT 30u

// The library's instance handle (none before process attach).
HINSTANCE GetGrModuleHandle(void);
// Tests: the handle a PDEV copies; none makes DrvEnablePDEV fail.
void SetGrModuleHandle(HINSTANCE module);
// The escape text rows: three rows by their keys, then the zero row.
EscapeTextRow *GetEscapeTextTable(void);
// Held while a row's text is written.
std::mutex &EscapeTextLock(void);
// The hook table handed to GDI.
const DRVFN *GetGrHookTable(void);

BOOL GrDllMain(HINSTANCE module, DWORD reason, LPVOID reserved);
BOOL GrQueryDriverInfo(DWORD mode, PVOID buffer, DWORD size, PDWORD needed);
BOOL GrEnableDriver(ULONG engineVersion, ULONG size, DRVENABLEDATA *data);
