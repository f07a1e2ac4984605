// Steps of batch installation, the per-user repairs and the model registry that printer
// initialisation and the per-user check call; their own files will declare them.
#pragma once

#include <driver_context.h>

#include "platform/win_types.h"

// Batch installation from the installation INI files.
BOOL ApplyDriverBatchFolders(HANDLE printer, LPCWSTR section, DriverContext *ctx, const PRINTER_INFO_2W *printerInfo);
BOOL ApplySystemBatchFolders(HANDLE printer, LPCWSTR section, const PRINTER_INFO_2W *printerInfo);
BOOL HasSystemBatchSection(DriverContext *ctx);
BOOL HasSystemBatchSectionForName(LPCWSTR printerName);
BOOL InstallBatchFiles(DriverContext *ctx, DWORD flags);
BOOL ApplySystemBatchIni(DriverContext *ctx);
BOOL ApplyBatchDefaultBundle(DWORD flags, DriverContext *ctx, BOOL upgradeMark);
BOOL ApplyDriverDefaultBundle(DWORD flags, int type, DriverContext *ctx);
BOOL LoadBundleSettings(LPCWSTR bundle, LPCWSTR language, DriverContext *ctx);
BOOL LoadBundleFreeSizes(LPCWSTR bundle, LPCWSTR language, DriverContext *ctx);
BOOL LoadBundleStamps(LPCWSTR bundle, LPCWSTR language, DriverContext *ctx);

// Per-user file repairs and the client-side-rendering clean-up.
DWORD GetCsrRepairState(HANDLE printer, const PRINTER_INFO_2W *printerInfo, DWORD scope);
DWORD StripCsrSectionsFromStores(HANDLE printer, const PRINTER_INFO_2W *printerInfo, DWORD scope, BOOL marker);
DWORD GetTsRepairState(HANDLE printer, const PRINTER_INFO_2W *printerInfo);
DWORD RepairTsUserStore(HANDLE printer, const PRINTER_INFO_2W *printerInfo);
BOOL RepairLocalLowStore(HANDLE printer, const PRINTER_INFO_2W *printerInfo);

// The model registry file and the expand-file programs.
BOOL WriteModelRegistryEntry(DriverContext *ctx);
void RunExpandFilePrograms(DriverContext *ctx);
