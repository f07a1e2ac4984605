// The printer's DEVMODE as the spooler stores it, taken into a context's settings block.
#pragma once

#include <driver_context.h>

#include "platform/win_types.h"

// Copies the printer's stored DEVMODE over the context's DEVMODE when it has this
// driver's sizes (220 public and 1016 private bytes). TRUE when the copy was made.
BOOL CopySpoolerDevmode(DriverContext *ctx);
// The copy above, then whether its private part is compatible with this model. A copy
// of another model stays in place; the caller rebuilds the block then.
BOOL LoadSpoolerDevmode(DriverContext *ctx);
// TRUE when the printer's PRINTER_INFO_2 carries a DEVMODE.
BOOL HasSpoolerDevmode(HANDLE printer);
