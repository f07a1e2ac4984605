// Stand-ins for the batch-installation, repair and model-registry steps that printer
// initialisation calls: each answers as a machine without such files would.
#include "context/init_pending.h"

// Not built yet: batch installation (persistence/batch_install) supplies these; until
// then no installation INI has a section for the printer and no key acts.
BOOL ApplyDriverBatchFolders(HANDLE, LPCWSTR, DriverContext *, const PRINTER_INFO_2W *) { return TRUE; }
BOOL ApplySystemBatchFolders(HANDLE, LPCWSTR, const PRINTER_INFO_2W *) { return TRUE; }
BOOL HasSystemBatchSection(DriverContext *) { return FALSE; }
BOOL HasSystemBatchSectionForName(LPCWSTR) { return FALSE; }
BOOL InstallBatchFiles(DriverContext *, DWORD) { return TRUE; }
BOOL ApplySystemBatchIni(DriverContext *) { return FALSE; }
BOOL ApplyBatchDefaultBundle(DWORD, DriverContext *, BOOL) { return FALSE; }
BOOL ApplyDriverDefaultBundle(DWORD, int, DriverContext *) { return TRUE; }
BOOL LoadBundleSettings(LPCWSTR, LPCWSTR, DriverContext *) { return FALSE; }
BOOL LoadBundleFreeSizes(LPCWSTR, LPCWSTR, DriverContext *) { return FALSE; }
BOOL LoadBundleStamps(LPCWSTR, LPCWSTR, DriverContext *) { return FALSE; }

// Not built yet: the per-user repairs (persistence/user_repairs) supply these; until then
// every store counts as repaired.
DWORD GetCsrRepairState(HANDLE, const PRINTER_INFO_2W *, DWORD) { return 0; }
DWORD StripCsrSectionsFromStores(HANDLE, const PRINTER_INFO_2W *, DWORD, BOOL) { return 0; }
DWORD GetTsRepairState(HANDLE, const PRINTER_INFO_2W *) { return 0; }
DWORD RepairTsUserStore(HANDLE, const PRINTER_INFO_2W *) { return 0; }
BOOL RepairLocalLowStore(HANDLE, const PRINTER_INFO_2W *) { return TRUE; }

// Not built yet: the model registry (persistence/model_registry) supplies these; until
// then nothing is registered and no program is run.
BOOL WriteModelRegistryEntry(DriverContext *) { return FALSE; }
void RunExpandFilePrograms(DriverContext *) {}
