// Settings summary: the module of the page that lists the current settings.
#include "modules/modules.h"

int OnSettingsSummaryCommand(DriverContext *, Page *, Control *, UINT, WPARAM, LPARAM, void *) { return 0; }
