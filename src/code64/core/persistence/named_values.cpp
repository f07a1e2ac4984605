// The add-on installation test of the settings store.
// Not built yet: the settings-persistence subsystem reads its registry values. Until then
// the answer is FALSE for every kind, so the add-on status bytes of a new DEVMODE stay 0.
#include "persistence/named_values.h"

BOOL IsAddOnInstalled(DWORD kind, DriverContext *ctx) {
  (void)kind;
  (void)ctx;
  return FALSE;
}
