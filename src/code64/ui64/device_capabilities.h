// The answers to an application's DeviceCapabilities queries: a table of the 33 indexes,
// each answered from fixed values, the template context, the printer's data and stored
// DEVMODE, the driver INI, or a parked device-capabilities context.
#pragma once

#include <driver_context.h>

#include "platform/driver_ui.h"
#include "platform/windows.h"

// Where an index is answered from.
enum CapsSource {
  CAPS_FIXED,           // a constant of the driver
  CAPS_TEMPLATE,        // the read-only template context
  CAPS_CONTEXT,         // a device-capabilities context with the caller's DEVMODE merged
  CAPS_CONTEXT_NOMERGE, // a device-capabilities context without the merge
  CAPS_PRINTER,         // printer data, the stored DEVMODE or the driver INI
  CAPS_NONE,            // not answered
};

// What an answer function is given.
struct CapsQuery {
  HANDLE printer;
  DriverContext *ctx;  // the template for CAPS_TEMPLATE, the made context for the context rows
  void *output;
};

struct CapsRow {
  DWORD index;
  DWORD source;  // CapsSource
  DWORD (*answer)(const CapsQuery *query);
};

// The row of a DC_ index (1 to 33), none for any other.
const CapsRow *GetCapsRow(DWORD index);
DWORD GetCapsRowCount(void);

// The export's body: only the low 16 bits of the index count; 0xFFFFFFFF when unanswered.
DWORD DrvDeviceCapabilitiesBody(HANDLE printer, PWSTR deviceName, DWORD index, PVOID output, PDEVMODEW devmode);
// The answer of a context row: frame, per-user check, context of mode 0x1000000, the merge
// (not for DC_TRUETYPE and DC_DATATYPE_PRODUCED), the answer, the context parked.
DWORD DeviceCapabilitiesWithContext(HANDLE printer, DWORD index, void *output, const DEVMODEW *devmode);

// 1 when "Duplex" is set (or duplex locked on with the lock feature), 0, or -1 without it.
DWORD GetDuplexCapability(HANDLE printer, DWORD index);
// The DC_COLORDEVICE answer from the stored DEVMODE; -1 without one.
DWORD GetStoredDevmodeCapability(HANDLE printer, DWORD index);
// "KORV" into 32 zeroed characters when given an output; 1.
DWORD GetPersonality(void *output);
// The distinct papers loaded in trays 1 to 32, names of 64 characters when given an output.
DWORD GetMediaReadyNames(DriverContext *ctx, void *output);
// "PPM" of the printer's driver section in the driver INI; 0 when it cannot be read.
DWORD GetPrintRatePpm(HANDLE printer);
// The n-up pages-per-sheet list: all five entries unless the n-up lock is in force, else the
// entries of the off row and of the stored DEVMODE's kind (0 without a stored DEVMODE).
DWORD GetNupCapability(HANDLE printer, BYTE lockByte, void *output);
