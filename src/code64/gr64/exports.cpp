// The exports of korvgr: each forwards its arguments unchanged to its body.
#include "entry.h"

#define KORVGR_EXPORT extern "C" __attribute__((visibility("default")))

KORVGR_EXPORT BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved) {
  return GrDllMain(module, reason, reserved);
}

KORVGR_EXPORT BOOL WINAPI DrvQueryDriverInfo(DWORD mode, PVOID buffer, DWORD size, PDWORD needed) {
  return GrQueryDriverInfo(mode, buffer, size, needed);
}

KORVGR_EXPORT BOOL WINAPI DrvEnableDriver(ULONG engineVersion, ULONG size, DRVENABLEDATA *data) {
  return GrEnableDriver(engineVersion, size, data);
}

// Nothing is torn down here: the process state lives until detach.
KORVGR_EXPORT void WINAPI DrvDisableDriver(void) {}
