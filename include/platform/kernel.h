// Kernel services of the stand-in Windows: memory, thread errors, the tick count, critical sections, named mutexes, version tests, modules and resource strings.
#pragma once

#include "platform/win_types.h"

// ---- Global and local heap ----
#define GMEM_FIXED 0x0000u
#define GMEM_MOVEABLE 0x0002u
#define GMEM_ZEROINIT 0x0040u
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)
#define LMEM_FIXED 0x0000u
#define LMEM_ZEROINIT 0x0040u
#define LPTR (LMEM_FIXED | LMEM_ZEROINIT)

KORVAPI HGLOBAL WINAPI GlobalAlloc(UINT flags, SIZE_T bytes);
KORVAPI HGLOBAL WINAPI GlobalFree(HGLOBAL mem);
KORVAPI HLOCAL WINAPI LocalAlloc(UINT flags, SIZE_T bytes);
KORVAPI HLOCAL WINAPI LocalFree(HLOCAL mem);

// ---- Thread error ----
KORVAPI DWORD WINAPI GetLastError(void);
KORVAPI void WINAPI SetLastError(DWORD error);
