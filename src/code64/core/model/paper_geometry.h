// Paper geometry: size, printable area and margins in dots of the document paper (settings
// 40-45) and the output paper (47-52) from the model's per-paper tables or the custom-size
// slots, the paper sizes in 0.1 mm, the search of a standard paper by size, and the small
// steps around them (free-size paper source, the selected user quality, module events).
#pragma once

#include <driver_context.h>

#include "platform/win_types.h"

// Lengths of a large free size: either side above this (1/1200 inch, 3276.0 mm).
#define LARGE_PAPER_THRESHOLD 154771

struct PageArea {
  LONG left;
  LONG top;
  LONG right;   // left + printable width
  LONG bottom;  // top + printable length
};

struct PaperSize {
  LONG width;
  LONG length;
};

// The first page value of the paper option `optionId` (of the dmPaperSize feature) for the
// current resolution and orientation, else one of that resolution turned; FALSE when none.
// The outputs are written only on success.
BOOL LookupPageValue(DriverContext *ctx, PageArea *area, PaperSize *size, DWORD optionId);

// Settings 40-45 (and 85, the DEVMODE's paper length and width) for `paper`, translated
// through the item of `settingId`; the oriented forms turn a free size in landscape.
void ResolveDocumentPaperGeometry(DWORD paper, DWORD settingId, DriverContext *ctx, DEVMODEW *devmode);
void ResolveDocumentPaperGeometryOriented(DWORD paper, DWORD settingId, DriverContext *ctx, DEVMODEW *devmode);
// Settings 47-52 and 596-597 for the output paper `paper` (1024: the document paper).
void ResolveOutputPaperGeometry(DWORD paper, DWORD settingId, DriverContext *ctx, DEVMODEW *devmode);
void ResolveOutputPaperGeometryOriented(DWORD paper, DWORD settingId, DriverContext *ctx, DEVMODEW *devmode);
// Settings 40-45 from the DEVMODE's paper length and width at dmPrintQuality.
void ComputeCustomPageGeometry(DEVMODEW *devmode, DriverContext *ctx);
// The two above over DEVMODE bytes (the context's block): the dmFields, dmPaperLength and
// dmPaperWidth the document geometry writes land in those bytes.
void ResolveDevmodeDocumentPaperGeometry(BYTE *devmode, DWORD paper, DriverContext *ctx);
void ComputeDevmodeCustomPageGeometry(const BYTE *devmode, DriverContext *ctx);

// The *PageMMValue size of the current paper (of `settingId`, or with 0 of the dmPaperSize
// feature's setting), turned in landscape.
BOOL GetPaperMmSize(DriverContext *ctx, PaperSize *size, DWORD settingId);
BOOL GetDocumentPaperMmSize(DriverContext *ctx, PaperSize *size);
BOOL GetOutputPaperMmSize(DriverContext *ctx, PaperSize *size);
// A free size's width and length in 0.1 mm, for the document or the output paper.
BOOL ComputePaperExtent(DriverContext *ctx, PaperSize *size, DWORD paper, BOOL document);
BOOL GetDocumentFreeSizeMmSize(DriverContext *ctx, PaperSize *size, DWORD paper);
BOOL GetOutputFreeSizeMmSize(DriverContext *ctx, PaperSize *size, DWORD paper);
// The raw value of a standard paper of width x length (0.1 mm, either way round); with
// `tolerant` the size may exceed the paper by up to 1.7 mm. 0 when none.
DWORD FindPaperBySize(DriverContext *ctx, LONG width, LONG length, BOOL tolerant);

// The paper source of a free-size paper's slot (mode 0), or set as dmDefaultSource (mode 1,
// nonzero answer). 0 for another paper or mode.
DWORD ApplyFreeSizeSlotSource(DriverContext *ctx, DWORD paper, DWORD mode);
// Loads the user quality list qdmUserPrintMacro selects, when one is in use.
void ApplySelectedUserQuality(DriverContext *ctx);
// Module events after a DEVMODE merge (13) and after the settings were reloaded (11).
void NotifyDevmodeMerged(DriverContext *ctx);
void NotifySettingsReloaded(DriverContext *ctx);

// The value checks the geometry asks for: 1 when the raw value is acceptable for the
// setting, 2 without an item, 3 without a feature node, else 0 / the paper test.
struct PaperCheckTable {
  DWORD (*validateSettingValue)(DWORD settingId, ULONGLONG raw, DriverContext *ctx);
  BOOL (*isPaperSizeValid)(ULONGLONG raw, DriverContext *ctx);
};
// Puts the table's entries in front of the built-in ones (none: the built-in ones); the
// table must outlive its use.
void SetPaperCheckOverride(const PaperCheckTable *table);
