// The machine facts (OS version, ANSI code page, user locale) kept in the machine root,
// so that every process of one machine gives the same answers.
#pragma once

#include "platform_test/kernel_controls.h"

namespace korvplat {

// The current machine's facts: the stored ones, with defaults for anything missing or
// malformed, or the defaults when there is no machine root. Never fails.
void ReadMachineFacts(KorvMachineFacts *facts);

// Stores the facts for the current machine; false without a machine root or on a write error.
bool WriteMachineFacts(const KorvMachineFacts &facts);

}  // namespace korvplat
