// The built-in answers of the sheet links and the test's table in front of them.
#include "sheet_links.h"

#include "devicelink/device_link.h"
#include "pages/page_framework.h"

// Hands out the functions the property sheets call: GetSheetLinks copies the built-in table and
// lays the override's non-null entries over it, so an override may fill in just some.
static const SheetLinks *g_override = nullptr;

// The entries are positional and several share a signature, so a swapped pair would still compile.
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
