// DEVMODE fields kept in line with the settings they mirror: the duplex mode and the
// media type.
#pragma once

#include "driver_context.h"
#include "platform/win_types.h"

// dmDuplex from qdmFuncSelectDuplex and qdmDuplexType (turned in landscape); a custom
// function word keeps a one-sided dmDuplex as the caller left it.
void SyncDevmodeDuplex(DEVMODEW *devmode, DriverContext *ctx);
// dmMediaType := raw qdmMediaType.
void SyncDevmodeMediaType(DEVMODEW *devmode, DriverContext *ctx);
