// The device link as the two libraries without a user interface use it: the settings
// API's refresh of the device configuration, its default trays and the cached state, and
// the rendering library's refresh of the retrieved mark.
#pragma once

#include <driver_context.h>
#include <platform/windows.h>

// Takes the cached state, or (with `query`) asks the device without a window, or clears
// the retrieved mark (answer 0); otherwise the answer of the step taken.
int RefreshDeviceConfiguration(DriverContext *ctx, BOOL query);
// Status byte 1223 := 1 when device queries are built in and allowed, else 0; 1.
int ApplyCachedBidiState(DriverContext *ctx);
// The device's default trays into the document's tray settings, unless the printer has a
// batch-install preset.
void ApplyDefaultTraySettings(DriverContext *ctx);
// Status byte 1223 from the cache (a printer with a cached "BidiFlag" that is no server
// connection) or from printer data "BidiFlag".
void RefreshBidiRetrievedFlag(DriverContext *ctx);
