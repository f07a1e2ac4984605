// Test controls of the file services: a simulated kill in the middle of a whole-file
// replacement (INI profile writes and registry store writes), for tests only.
#pragma once

#include "platform/win_types.h"

// Makes the next whole-file replacement made by this process stop after `bytes` bytes of the
// new copy have been written, before it is renamed over the old file. With `exitProcess` the
// process ends right there (_exit with status 3), as if it were killed; without it the call
// that wrote fails with ERROR_WRITE_FAULT. Either way the old file is left as it was.
KORVAPI void WINAPI KorvTestStopNextReplace(DWORD bytes, BOOL exitProcess);

// Cancels a pending stop.
KORVAPI void WINAPI KorvTestClearFileControls(void);
