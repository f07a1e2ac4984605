// The add-on installation test of the settings store. Its registry values are read by
// the settings-persistence subsystem; until that lands the answer is FALSE for every
// kind, so the add-on status bytes of a new DEVMODE stay 0.
#include "persistence/named_values.h"

BOOL IsAddOnInstalled(DWORD kind, DriverContext *ctx) {
  (void)kind;
  (void)ctx;
  return FALSE;
}
