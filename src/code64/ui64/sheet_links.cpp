// The built-in answers of the sheet links and the test's table in front of them.
#include "sheet_links.h"

#include "devicelink/device_link.h"

static const SheetLinks *g_override = nullptr;

LONG AddPropertyPages(DriverContext *ctx, DWORD sheetKind) {
  // Not built yet: the property-page framework adds one page per page-table entry of the
  // sheet kind. Until then a sheet has no page.
  (void)ctx;
  (void)sheetKind;
  return 0;
}

static const SheetLinks kBuiltIn = {
    OpenJobCodeSession, CloseJobCodeSession, ReadJobCodeItems,        WriteJobCodeItems,
    LoadJobCodeItems,   DeleteJobCodeItem,   QueryCardAuthentication, AddPropertyPages,
};

void SetSheetLinksOverride(const SheetLinks *links) { g_override = links; }

#define TAKE(field) \
  if (o->field != nullptr) links.field = o->field

SheetLinks GetSheetLinks(void) {
  SheetLinks links = kBuiltIn;
  const SheetLinks *o = g_override;
  if (o == nullptr) return links;
  TAKE(openJobCodeSession);
  TAKE(closeJobCodeSession);
  TAKE(readJobCodeItems);
  TAKE(writeJobCodeItems);
  TAKE(loadJobCodeItems);
  TAKE(deleteJobCodeItem);
  TAKE(queryCardAuthentication);
  TAKE(addPropertyPages);
  return links;
}
