// The calling user's install state and the per-user check that every
// user-interface entry point makes before it works on the user's settings.
#pragma once

#include <driver_context.h>

#include "context/install_stamps.h"
#include "platform/win_types.h"

// Per-user install states.
#define USER_STATE_CURRENT 0u
#define USER_STATE_NEW 1u
#define USER_STATE_OLDER 2u
#define USER_STATE_ADMIN_CHANGE 3u
// Asked of UpgradeUserSettings by a caller that wants the user re-initialised.
#define USER_STATE_REINITIALISE 4u

// EnsureUserSettings flag: also handle the first use of a server connection.
#define USER_CHECK_CONNECTION 0x1u

#define STORE_KEY_QST_VERSION u"QstVersion"

// Presets and quality entries a shared store may list for copying.
#define SHARED_LIST_LIMIT 16u


// The calling user's install state 0 to 3; FALSE (state 0) when a store path cannot be built.
BOOL GetUserInstallState(HANDLE printer, DWORD *state, const PRINTER_INFO_2W *printerInfo);
// Repairs, creates or upgrades the calling user's settings; FALSE when they cannot be made usable.
BOOL EnsureUserSettings(HANDLE printer, DWORD flags, const PRINTER_INFO_2W *printerInfo,
                        const DRIVER_INFO_3W *driverInfo);

// The steps of the check.
BOOL CopySharedPresetsToUser(HANDLE printer);
BOOL UpgradeUserSettings(HANDLE printer, DWORD state, const PRINTER_INFO_2W *printerInfo,
                         const DRIVER_INFO_3W *driverInfo);
// 1 when a buffer or a store path is missing, else 0.
DWORD CopyBatchPresetsToUser(HANDLE printer, const PRINTER_INFO_2W *printerInfo, const DRIVER_INFO_3W *driverInfo);
BOOL CheckClientDataFolder(HANDLE printer, const PRINTER_INFO_2W *printerInfo, const DRIVER_INFO_3W *driverInfo);
BOOL UpgradeSharedStoreVersion(HANDLE printer, LPCWSTR storePath, LPCWSTR printerName,
                               const PRINTER_INFO_2W *printerInfo, const DRIVER_INFO_3W *driverInfo);

