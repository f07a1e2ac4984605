// Stand-ins for the per-user repair and model-registry steps that printer initialisation
// and the per-user check call: each answers as a machine without such files would.
#include "persistence/csr_cleanup.h"
#include "persistence/model_registry.h"
#include "persistence/user_repairs.h"

// Not built yet: the per-user repairs and the client-side-rendering clean-up
// (persistence/user_repairs, persistence/csr_cleanup) supply these; until then every
// store counts as repaired.
DWORD GetCsrRepairState(HANDLE, const PRINTER_INFO_2W *, WORD) { return 0; }
DWORD StripCsrSectionsFromStores(HANDLE, const PRINTER_INFO_2W *, WORD, BOOL) { return 0; }
DWORD GetTsRepairState(HANDLE, const PRINTER_INFO_2W *) { return 0; }
DWORD RepairTsUserStore(HANDLE, const PRINTER_INFO_2W *) { return 0; }
BOOL RepairLocalLowStore(HANDLE, const PRINTER_INFO_2W *) { return TRUE; }

// Not built yet: the model registry (persistence/model_registry) supplies these; until
// then nothing is registered and no program is run.
BOOL WriteModelRegistryEntry(DriverContext *) { return FALSE; }
void RunExpandFilePrograms(DriverContext *) {}
