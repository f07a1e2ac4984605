// The machine-wide model registry file in the system folder, kept in step with the
// driver and installation INI files, and the file-expanding programs the driver INI lists.
#pragma once

#include <driver_context.h>

#include "platform/win_types.h"

#define MODEL_REGISTRY_FILE u"qvzdb.ini"
// How long each expand-file program is waited for by default: 10 minutes.
#define EXPAND_FILE_WAIT_MS 600000u

// Writes the entries unconditionally. TRUE when done, FALSE when the driver INI names
// no model section or memory runs out.
BOOL WriteModelRegistryEntry(DriverContext *ctx);
// Writes them only when one differs (ignoring case). Results as above.
BOOL SyncModelRegistryEntry(DriverContext *ctx);
// The numbered form: sections "Models1", "Models2", ... written / compared. TRUE when
// numbered section 1 names a model section.
BOOL WriteModelRegistrySections(DriverContext *ctx);
BOOL SyncModelRegistrySections(DriverContext *ctx, BOOL *differs);
// "LoadDll32" and "Version32" of a model section of the installation INI.
void ReadInstallDllAndVersion(DriverContext *ctx, LPCWSTR section, LPWSTR loadDll, LPWSTR version, DWORD size);
// "LoadDll", "ResDll" and "Version" of a model section of the registry file.
void ReadModelRegistryValues(LPCWSTR section, LPWSTR loadDll, LPWSTR resDll, LPWSTR version, DWORD size);
// The single form's model section name (kept in the work area), or none when empty.
LPWSTR GetModelRegistrySection(DriverContext *ctx);

// Starts the "Expand File" programs hidden, one after the other, each waited for at most
// the wait limit.
void RunExpandFilePrograms(DriverContext *ctx);
// Sets the wait limit in milliseconds (0 restores the default). Tests only.
void SetExpandFileWaitLimit(DWORD milliseconds);
