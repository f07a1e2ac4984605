// Setting writes shared by the device-link services.
#pragma once

#include <driver_context.h>

// Clears a setting: a text setting becomes empty, any other takes the raw value 0.
// Nothing for a context without settings or an id without an item.
void ClearLinkSetting(DriverContext *ctx, DWORD settingId);
