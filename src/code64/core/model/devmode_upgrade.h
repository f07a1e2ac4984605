// The version upgrade of a DEVMODE's settings: the model's conversion rule run once per
// driver version between the stored one and the driver's.
#pragma once

#include <driver_context.h>

// When the DEVMODE's version asks for an upgrade: the conversion steps on the context's
// settings, then the driver's version stored in the context's DEVMODE. The steps' result,
// or 0 without action.
int UpgradeDevmode(const BYTE *devmode, DriverContext *ctx);
// Runs the conversion rule once per version after `from` up to `to` (the rule may jump
// ahead through wdmConvertVersion). 0 when the model has no conversion rule, else 1.
int RunDevmodeConversionSteps(DWORD from, DWORD to, DriverContext *ctx);
