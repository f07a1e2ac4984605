// DEVMODE fields kept in line with the settings they mirror: the duplex mode, the
// media type and the resolutions.
#pragma once

#include "driver_context.h"
#include "platform/win_types.h"

// dmDuplex from qdmFuncSelectDuplex and qdmDuplexType (turned in landscape); a custom
// function word keeps a one-sided dmDuplex as the caller left it.
void SyncDevmodeDuplex(DEVMODEW *devmode, DriverContext *ctx);
// dmMediaType := raw qdmMediaType.
void SyncDevmodeMediaType(DEVMODEW *devmode, DriverContext *ctx);

// The resolution settings kept equal: dmYResolution and the destination resolutions from
// dmPrintQuality (with the balance macro that resolution selects) / dmPrintQuality and
// dmYResolution from qdmDstResolutionW.
void SyncResolutionFromPrintQuality(DEVMODEW *devmode, DriverContext *ctx);
void SyncPrintQualityFromDestResolution(DEVMODEW *devmode, DriverContext *ctx);
// Raw dmPrintQuality, qdmDstResolutionW and qdmDstResolutionH.
ULONGLONG GetPrintQualityValue(DriverContext *ctx);
ULONGLONG GetDstResolutionW(DriverContext *ctx);
ULONGLONG GetDstResolutionH(DriverContext *ctx);
// Raw writes of dmPrintQuality, dmYResolution, qdmDstResolutionW and qdmDstResolutionH.
void SetPrintQualityValue(ULONGLONG value, DriverContext *ctx);
void SetYResolutionValue(ULONGLONG value, DriverContext *ctx);
void SetDstResolutionW(ULONGLONG value, DriverContext *ctx);
void SetDstResolutionH(ULONGLONG value, DriverContext *ctx);
