// The settings block of a full context: from the spooler's stored DEVMODE when it is
// this driver's and model's, else from the model defaults and the driver's fixed
// defaults of the public DEVMODE fields, and the refresh of the derived values.
#pragma once

#include <driver_context.h>

#include "platform/win_types.h"

// Modes of ApplyPublicFieldDefaults.
#define PUBLIC_DEFAULTS_CHECK 1u      // the checks against the model
#define PUBLIC_DEFAULTS_REBUILD 2u    // model defaults and the stored DEVMODE first

// A new zero-filled block made current for the build (the previous one is put back);
// none for no context or no memory. The caller owns it.
SettingsBlock *BuildDefaultSettingsBlock(DriverContext *ctx, DWORD kind);
// Rebuilds the context's current block from defaults.
void LoadAllDefaults(DriverContext *ctx);
// The private header, then every setting := its model default.
void SetItemsToDescriptionDefaults(DriverContext *ctx);
// Test control: FALSE works every model default out item by item, as if no description
// kept a defaults table (TRUE, the default, uses them).
void UseDefaultsTables(BOOL use);
void ApplyPublicFieldDefaults(BYTE *devmode, DWORD mode, DriverContext *ctx);
void SetPublicFieldsToDriverDefaults(BYTE *devmode, DriverContext *ctx);
void FinishDefaultDevmode(BYTE *devmode, DriverContext *ctx);
// The stored DEVMODE over the context's when it is current and of the same sizes.
void AdoptSpoolerDevmode(DriverContext *ctx);
void SetWorkSettingsToDefaults(DriverContext *ctx);
void StoreDriverVersionSetting(DriverContext *ctx);
void RefreshDerivedSettings(BYTE *devmode, DriverContext *ctx, DWORD mode);
void SyncSettingsFromDevmode(BYTE *devmode, DriverContext *ctx, DWORD mode);
// Status bytes 1225 (copy of qdmUIModeChange), 1226 (bidirectional support) and 1227
// (print-server connection) re-derived.
void RefreshStatusBytes(DriverContext *ctx);
