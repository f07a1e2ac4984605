// The printer's plain values read in one spooler call, for a pass that reads many of them.
#pragma once

#include "platform/win_types.h"
#include "platform/spooler.h"

// The printer's plain values as one enumeration read them, for a load pass that reads many:
// one spooler call instead of one per value. Looked up by name without regard to the case
// of A-Z (the spooler folds no other character to one of those), through a hashed index.
struct PrinterValues {
  bool taken = false;   // the read was tried
  bool usable = false;  // the values below answer for the printer
  BYTE *block = nullptr;
  const PRINTER_ENUM_VALUESW *values = nullptr;
  DWORD count = 0;
  DWORD *slots = nullptr;  // value index + 1 by hash; 0 empty
  DWORD slotMask = 0;
};

// Frees what was read; the next read of the pass reads the values again.
void DropPrinterValues(PrinterValues *stored);
// Reads every plain value once (dropping what was read before); `taken` is set whatever
// came of it, `usable` only when the values answer for the printer.
void TakePrinterValues(HANDLE printer, PrinterValues *stored);
// GetPrinterDataW's answer from the values read: false when they cannot tell (none usable,
// or a name with a character outside 7 bits), else *rc and what the call would have set.
bool ReadStoredPrinterValue(const PrinterValues *stored, const WCHAR *name, BYTE *buffer, DWORD size, DWORD *needed,
                            DWORD *rc);
// The same answer, from the spooler when the values cannot tell: its result, the bytes
// copied into `buffer` and *needed. The values stay as read: after a write of printer data,
// drop or take them again.
DWORD ReadPrinterValue(HANDLE printer, const PrinterValues *values, LPCWSTR name, BYTE *buffer, DWORD size,
                       DWORD *needed);
