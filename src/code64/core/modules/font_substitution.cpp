// Font substitution: the module of the TrueType-to-device-font table.
#include "modules/modules.h"

int OnFontSubstitutionCommand(DriverContext *, Page *, Control *, UINT, WPARAM, LPARAM, void *) { return 0; }

int OnFontSubstitutionEvent(DriverContext *, DWORD, void *, void *) { return 0; }
