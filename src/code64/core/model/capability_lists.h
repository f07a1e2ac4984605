// The device-capability lists: paper sources, papers, their names and sizes and the
// resolutions that can be chosen now, the custom-size extents, the landscape rotation,
// the colour-device test of a stored DEVMODE and the duplex-unit test.
#pragma once

#include <driver_context.h>
#include <template_tables.h>

#include "platform/win_types.h"

// Characters of one entry of the bin-name and paper-name lists.
#define CAPS_BIN_NAME_CHARS 24
#define CAPS_PAPER_NAME_CHARS 64

// Which extent GetPaperExtent answers.
#define CAPS_EXTENT_MINIMUM 4u
#define CAPS_EXTENT_MAXIMUM 5u

// Every list takes an output that may be none: then it only counts, and the count is the
// one the filling call gives. Each returns the number of entries, or -1 when the model
// has no usable feature for the list, a value symbol it needs is missing, or nothing is
// allowed; entries written before a -1 are to be ignored.

// DEVMODE values of the paper sources (16 bits each).
int ListBins(DriverContext *ctx, WORD *bins);
// Names of the paper sources, CAPS_BIN_NAME_CHARS characters an entry.
int ListBinNames(DriverContext *ctx, WCHAR *names);
// DEVMODE values of the papers (16 bits each).
int ListPapers(DriverContext *ctx, WORD *papers);
// Names of the papers, CAPS_PAPER_NAME_CHARS characters an entry; a user free size takes
// its slot's name.
int ListPaperNames(DriverContext *ctx, WCHAR *names);
// (width, length) pairs of the papers in tenths of a millimetre, two LONGs an entry.
int ListPaperDimensions(DriverContext *ctx, LONG *sizes);
// (x, y) pairs of the resolutions in dots per inch, two LONGs an entry. Never fails:
// without a usable resolution feature the answer is 1 entry of the description's
// resolution (written only when `resolutions` is given).
int ListResolutions(DriverContext *ctx, LONG *resolutions);

// The available destination resolutions: form RESOLUTION_ENTRY_PAIRS (x, y) dpi pairs, two
// u32 an entry; form RESOLUTION_ENTRY_MODES one resolution-mode code an entry (the mode of the
// dpi pair, 0 for a pair the mode table lacks; the option's own value for a feature of
// qdmDstResolutionBoth). The count, or -1 when no list can be built.
#define RESOLUTION_ENTRY_PAIRS 0u
#define RESOLUTION_ENTRY_MODES 1u
int ListResolutionEntries(DriverContext *ctx, DWORD *out, DWORD form);
// The paper-source and paper values by the names the settings API calls (ListBins, ListPapers
// for dmPaperSize; another list setting gives the raw values of all its options).
int ListBinValues(DriverContext *ctx, WORD *bins);
int ListPaperValues(DriverContext *ctx, WORD *papers, DWORD settingId);

// The minimum (CAPS_EXTENT_MINIMUM) or maximum (CAPS_EXTENT_MAXIMUM) custom paper in tenths
// of a millimetre, clamped into the custom-size limits: width | length << 16, also written
// to the outputs when given. 0 for any other `which`.
DWORD GetPaperExtent(DriverContext *ctx, WORD *width, WORD *length, DWORD which);
// The landscape rotation of the context's description (90).
LONG GetLandscapeRotation(DriverContext *ctx);
// 1 when the stored DEVMODE is of a colour machine and not locked to monochrome by bit 0
// of the colour lock byte; 0 otherwise (and for no DEVMODE).
DWORD IsColorDeviceForDevmode(BYTE colorLock, const BYTE *devmode);
// 1 when the printer has a duplex unit (qdmSourceOptionTypeDuplex set).
DWORD HasDuplexUnit(DriverContext *ctx);
// Bit (bit mod 32) of the byte.
DWORD IsByteBitSet(BYTE byte, DWORD bit);

// Puts a value-symbol lookup in front of the template's (none: the template's again).
// Tests only.
typedef const Symbol *(*CapsSymbolLookupFn)(DWORD itemId, DWORD value);
void SetCapsSymbolLookupOverride(CapsSymbolLookupFn lookup);
