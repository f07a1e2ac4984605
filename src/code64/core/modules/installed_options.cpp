// Installed options and trays: the module of the device pages' option and tray lists.
#include "modules/modules.h"

int OnTrayOptionsCommand(DriverContext *, Page *, Control *, UINT, WPARAM, LPARAM, void *) { return 0; }
