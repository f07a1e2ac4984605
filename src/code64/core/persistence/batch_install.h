// Batch installation: the installation INI files in the system and driver folders that
// pre-set a printer once (default bundle, user code, credentials, data and spool folders,
// list files to copy), the markers that record it acted, and the default bundles applied.
#pragma once

#include <driver_context.h>

#include "platform/win_types.h"

#define BATCH_INI_NAME u"KORV.ini"
// Characters of a batch path buffer, with the terminator.
#define BATCH_PATH_CHARS 260u

#define BATCH_KEY_DEFAULT_BUNDLE u"DefaultQst"
#define BATCH_KEY_DEFAULT_BUNDLE_NAME u"DefaultQstName"
#define BATCH_KEY_USER_CODE u"SetUserCode"
#define BATCH_KEY_USER_ID u"SetUserID"
#define BATCH_KEY_OWNER_ID u"SetOwnerID"
#define BATCH_KEY_NETWORK_KEY u"SetAuthenticationNetworkKey"
#define BATCH_KEY_SECURE_MODE u"SetAuthenticationSecureMode"
#define BATCH_KEY_AUTH_USER u"SetAuthenticationUserName"
#define BATCH_KEY_AUTH_MODE u"SetAuthenticationMode"
#define BATCH_KEY_DATA_DIR u"KORVDirectory"
#define BATCH_KEY_DATA_DIR_CLIENT u"KORVDirectoryClient"
#define BATCH_KEY_SPOOL_DIR u"SpoolDirectory"
#define BATCH_KEY_SPOOL_DIR_ALL u"SpoolDirectoryAll"
#define BATCH_KEY_INSTALL_DONE u"BatchInstallDone"
#define BATCH_KEY_DRV_INST_SET u"DrvInstSet"
#define BATCH_KEY_STORE_BUNDLE u"BatchInstQst"
#define BATCH_KEY_INSTALL_FILE_COUNT u"NumInstallfiles"
#define BATCH_KEY_INSTALL_FILE u"Installfiles%u"

// The work area's batch-credential byte.
#define BATCH_CRED_AUTH_MODE 0x01u
#define BATCH_CRED_SECURE_MODE 0x02u
#define BATCH_CRED_NETWORK_KEY_SET 0x04u
#define BATCH_CRED_NETWORK_KEY_CLEARED 0x08u
#define BATCH_CRED_USER_NAME_SET 0x10u
#define BATCH_CRED_USER_NAME_CLEARED 0x20u

// Job-code items a default bundle hands to the plug-in.
#define BATCH_BUNDLE_JOB_CODE_MASK 0x389Eu

// Names and paths of the system batch INI. GetSystemBatchIniPath fills the work area's
// buffer and returns it; BuildSystemBatchIniPath leaves a buffer under 260 characters
// untouched.
LPCWSTR GetBatchIniName(void);
LPWSTR GetSystemBatchIniPath(DriverContext *ctx);
LPWSTR BuildSystemBatchIniPath(LPWSTR buffer, DWORD size);

// Every acting key of the section is missing or in its unset form (FALSE also without a
// section name or memory).
BOOL IsBatchSectionEmpty(LPCWSTR file, LPCWSTR section);
// The file exists and the printer's section is not empty.
BOOL HasSystemBatchSection(DriverContext *ctx);
BOOL HasSystemBatchSectionForName(LPCWSTR printerName);
BOOL HasDriverBatchSection(LPCWSTR printerName, HANDLE printer);
// As HasSystemBatchSectionForName, and the section reads as something at all.
BOOL HasSystemBatchSectionForPrinter(HANDLE printer);

// "DefaultQst" of one place into a buffer of BATCH_PATH_CHARS characters; TRUE when a
// non-empty value was read. The batch INI's is read only when its path has a drive.
BOOL GetBatchDefaultQst(LPWSTR buffer, DriverContext *ctx);
BOOL GetBatchDefaultQstForInfo(LPWSTR buffer, const PRINTER_INFO_2W *info);
BOOL GetDefaultQstPath(LPWSTR buffer, DriverContext *ctx);
BOOL GetDriverDefaultQst(LPWSTR buffer, DriverContext *ctx, const DRIVER_INFO_3W *driverInfo);
BOOL GetStoreDefaultQst(LPWSTR buffer, DriverContext *ctx);

// The system batch INI's printer section applied: bundle files copied, user code,
// credentials and spool folders. FALSE when the file does not exist or names no bundle.
BOOL ApplySystemBatchIni(DriverContext *ctx);
// The batch bundle loaded into the settings (upgradeMark: also after an upgrade on a
// terminal server); FALSE when none applied.
BOOL ApplyBatchDefaultBundle(DWORD flags, DriverContext *ctx, DWORD upgradeMark);
// The driver INI's default bundle's presets installed and the markers set; TRUE.
BOOL ApplyDriverDefaultBundle(DWORD flags, DWORD type, DriverContext *ctx);
// The bundle's device items read and its preset and quality lists installed.
BOOL ApplyBundlePresets(LPCWSTR bundle, LPCWSTR language, DWORD flags, DriverContext *ctx);
// The file exists and its extension is "qsb" (any case).
BOOL IsBundleFile(LPCWSTR path);

// "SetUserCode": *handled is 1 when the key set or cleared the code or was refused.
void ApplyBatchUserCode(LPCWSTR file, LPCWSTR section, DWORD *handled, DriverContext *ctx);
// The user ID, owner and credential keys; TRUE when any key was acted on.
BOOL ApplyBatchCredentials(LPCWSTR file, LPCWSTR section, DriverContext *ctx);

// Folder keys. Mode 1 deletes the keys only when the file exists, mode 0 in any case
// (creating a missing file and keeping an existing one's last-write time).
void ApplyBatchSpoolDirectory(LPCWSTR file, LPCWSTR section, DriverContext *ctx, DWORD mode);
BOOL ApplyBatchDataFolders(HANDLE printer, LPCWSTR section, LPCWSTR file, const PRINTER_INFO_2W *info, DWORD mode);
BOOL ApplyDriverBatchFolders(HANDLE printer, LPCWSTR section, DriverContext *ctx, const PRINTER_INFO_2W *info);
BOOL ApplySystemBatchFolders(HANDLE printer, LPCWSTR section, const PRINTER_INFO_2W *info);

// The driver INI and its default bundle put in place and the bundle's lists installed;
// FALSE only when memory runs out.
BOOL InstallBatchFiles(DriverContext *ctx, DWORD flags);
// The driver INI's "Installfiles%u" copied from the driver folder, replacing older copies.
BOOL CopyInstallFiles(LPCWSTR driverIni, LPCWSTR language, DriverContext *ctx);

// A bundle's settings, custom sizes and watermarks into the context.
BOOL LoadBundleSettings(LPCWSTR bundle, LPCWSTR language, DriverContext *ctx);
BOOL LoadBundleFreeSizes(LPCWSTR bundle, LPCWSTR language, DriverContext *ctx);
BOOL LoadBundleStamps(LPCWSTR bundle, LPCWSTR language, DriverContext *ctx);

// Markers. MarkBatchInstallDone writes the batch INI's and the store's "BatchInstallDone"
// and, with alsoPrinterData, the printer-data value.
BOOL MarkBatchInstallDone(LPCWSTR file, LPCWSTR section, DWORD value, BOOL alsoPrinterData, DriverContext *ctx);
BOOL SetBatchInstallDone(LPCWSTR file, LPCWSTR section, DWORD value);
BOOL SetDrvInstSet(LPCWSTR file, LPCWSTR section, DWORD value);
// Present and neither 0 nor 0x7FFF.
BOOL IsDrvInstSet(LPCWSTR file, LPCWSTR section);
// Printer data "BatchInstallDone" reads and is nonzero.
BOOL IsBatchInstallDoneInPrinterData(HANDLE printer);
// "BatchInstQst" of the printer's section of the data folder's store is not empty.
BOOL HasBatchInstQst(DriverContext *ctx);

// The device items (10001-10434 and 1453-1543) with the full stamp into the language
// section of the default settings file the driver INI names ("DefaultQst", made absolute
// against the driver folder); TRUE when the buffers were obtained.
#define SETTINGS_DEVICE_FIRST_ID 10001u
#define SETTINGS_DEVICE_LAST_ID 10434u
#define SETTINGS_CONFIG_WORK_FIRST_ID 1453u
#define SETTINGS_CONFIG_WORK_LAST_ID 1543u
BOOL SaveDeviceItemsToDefaultSettingsFile(DriverContext *ctx);
