// Lookups in the device code maps: a device's numeric code to the driver's value.
#pragma once

#include <static_tables.h>

// The target of the first row of `primary` whose device code is `code`, 0 when none
// (the table ends at the row whose target is 0). `fallback` is searched instead only
// when the first row of `primary` is all zero.
DWORD LookupCodeTable(const DeviceCodeRow *primary, const DeviceCodeRow *fallback, DWORD code);
