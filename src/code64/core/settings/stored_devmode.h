// The DEVMODE a printer stores with its level-2 information: whether it has one, and a
// whole copy of it for the answers that read it.
#pragma once

#include "platform/win_types.h"
#include "platform/spooler.h"

// TRUE when the information carries a DEVMODE.
BOOL HasStoredDevmode(const PRINTER_INFO_2W *info);
// A zero-filled block of the driver's whole DEVMODE size holding the printer's stored
// DEVMODE (as far as its own dmSize + dmDriverExtra reach), or none; free it with
// FreeIfNotNull.
BYTE *CopyStoredDevmode(HANDLE printer);
