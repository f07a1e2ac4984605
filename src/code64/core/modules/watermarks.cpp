// Watermarks: the module that keeps the user's watermark stamps.
#include "modules/modules.h"

int OnWatermarkRequest(DriverContext *, WORD, void *) { return 0; }

int OnWatermarkCommand(DriverContext *, Page *, Control *, UINT, WPARAM, LPARAM, void *) { return 0; }

int OnWatermarkEvent(DriverContext *, DWORD, void *, void *) { return 0; }
