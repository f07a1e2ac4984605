// Test controls of the file services: a simulated kill in the middle of a whole-file
// replacement (INI profile writes and registry store writes), a count of state-file reads
// and one of INI file parses, for tests only.
#pragma once

#include "platform/win_types.h"

// Makes the next whole-file replacement made by this process stop after `bytes` bytes of the
// new copy have been written, before it is renamed over the old file. With `exitProcess` the
// process ends right there (_exit with status 3), as if it were killed; without it the call
// that wrote fails with ERROR_WRITE_FAULT. Either way the old file is left as it was.
KORVAPI void WINAPI KorvTestStopNextReplace(DWORD bytes, BOOL exitProcess);

// Cancels a pending stop.
KORVAPI void WINAPI KorvTestClearFileControls(void);

// How many machine state files (spooler, users, recorded security) this process has opened
// for reading so far; a look at a file's size and time is no read.
KORVAPI DWORD WINAPI KorvTestStateFileReads(void);

// How many times this process has parsed an INI file's text so far; a file read again and
// found unchanged is not parsed.
KORVAPI DWORD WINAPI KorvTestIniFileParses(void);

// How many files this process holds open now (handles and the mappings made of them).
KORVAPI DWORD WINAPI KorvTestOpenFileCount(void);
