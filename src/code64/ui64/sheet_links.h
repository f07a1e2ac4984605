// What the property-sheet callbacks call of the job-code binding and of the page framework,
// through one table so that a test can put its own answers in front.
#pragma once

#include <driver_context.h>

#include "platform/win_types.h"

// Sheet kinds of AddPropertyPages.
#define SHEET_KIND_DOCUMENT 1u
#define SHEET_KIND_DEVICE 2u

struct SheetLinks {
  DWORD (*openJobCodeSession)(DriverContext *ctx);
  DWORD (*closeJobCodeSession)(DriverContext *ctx);
  void (*readJobCodeItems)(DriverContext *ctx, DWORD mask);
  void (*writeJobCodeItems)(DriverContext *ctx, DWORD mask);
  DWORD (*loadJobCodeItems)(DriverContext *ctx, DWORD mask);
  DWORD (*deleteJobCodeItem)(DriverContext *ctx, DWORD item);
  BOOL (*queryCardAuthentication)(DriverContext *ctx);
  // Adds the pages of the sheet kind to the host's sheet; the pages added, negative on failure.
  LONG (*addPropertyPages)(DriverContext *ctx, DWORD sheetKind);
};

// The entries in force: each the override's when it has one, else the built-in one.
SheetLinks GetSheetLinks(void);
// Puts the table's entries in front of the built-in ones (none: the built-in ones again).
// The table is not copied and must outlive its use; tests only.
void SetSheetLinksOverride(const SheetLinks *links);

// The built-in page set-up (the page framework's).
LONG AddPropertyPages(DriverContext *ctx, DWORD sheetKind);
