// Lookups in the device code maps.
#include "services/code_tables.h"

// Picks one of two device code maps and scans it in order, so the first of duplicate device codes
// wins.
DWORD LookupCodeTable(const DeviceCodeRow *primary, const DeviceCodeRow *fallback, DWORD code) {
  const DeviceCodeRow *table = primary;
  // A null `primary` also selects `fallback`; with both null the answer is 0.
  if (table == nullptr ||
      (table[0].target == 0 && table[0].reserved == 0 && table[0].deviceCode == 0 && fallback != nullptr))
    table = fallback;
  DWORD result = 0;
  if (table != nullptr) {
    for (const DeviceCodeRow *row = table; row->target != 0; ++row) {
      if (row->deviceCode == code) {
        result = row->target;
        break;
      }
    }
  }
  return result;
}
