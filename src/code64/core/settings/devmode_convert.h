// Copies of DEVMODEs between public-part layouts and sizes, and the upgrade of an older
// private part through the conversion rule.
#pragma once

#include "driver_context.h"
#include "platform/win_types.h"

// dmSpecVersion values of the public-part layouts.
#define DM_SPEC_VERSION_320 0x320u  // 188 bytes
#define DM_SPEC_VERSION_400 0x400u  // 212 bytes
#define DM_SPEC_VERSION_401 0x401u  // 220 bytes

// The dmSpecVersion value a DEVMODE's public size stands for (188, 212 and 220), else
// its own dmSpecVersion; 0 for none.
DWORD GetSpecVersionForSize(const BYTE *devmode);

// Copies the public part (as far as both reach) and the private part (as far as both
// reach) of `source` into `target`, keeping the target's dmSpecVersion (by its size),
// dmDriverVersion, dmSize and dmDriverExtra. A whole private part gets the section
// offsets rewritten in the target's own private header. Sources of the three known
// layouts are taken, others only with dmSpecVersion 0x320. The bytes copied, or -1.
int ConvertDevmodeParts(const BYTE *source, BYTE *target);
// The merge's copy: the public part as ConvertDevmodeParts does (a 0x320 source is
// converted), the private part only when the source carries a whole one of the
// target's driver version. The bytes copied, or -1 (the public part is copied all the same).
int CopyDevmodeSameVersion(const BYTE *source, BYTE *target);
// Hands `source` back in the form of the caller's DEVMODE: without one, the source
// copied whole and 1; else 1 when the layout-adapted copy copied something, 0 when it
// did not; -1 for no target.
int BuildOutputDevmode(const BYTE *source, const BYTE *caller, BYTE *target, DriverContext *ctx);

// DrvConvertDevMode modes.
#define CDM_CONVERT 0x01u         // into the target's own layout
#define CDM_CONVERT351 0x02u      // into the 3.51 layout
#define CDM_DRIVER_DEFAULT 0x04u  // the driver's default DEVMODE

// Sizes of the DEVMODEs the conversion hands out.
#define DM_CONVERT351_TOTAL_SIZE 1204u  // 188 public + 1016 private bytes
#define DM_DRIVER_DEFAULT_SIZE 1236u    // 220 public + 1016 private bytes

// The part of DrvConvertDevMode that needs no context (the printer name is not used):
// 1 done with *size the bytes written, 0 failed with the thread's error set
// (ERROR_INVALID_PARAMETER, or ERROR_INSUFFICIENT_BUFFER with *size the size needed),
// 2 when the caller must produce the result (the driver default, any other mode).
int ConvertDevModeCore(LPCWSTR printerName, const BYTE *source, BYTE *target, LONG *size, DWORD mode);

// CompareDriverVersions of the DEVMODE's stored private version with the driver's;
// -1 for none, or when its private part does not reach the version.
int CompareDevmodeVersion(const BYTE *devmode);
// Versions are major * 100 + minor: 1 when the majors are equal and the stored minor is
// smaller (upgrade), 2 when the stored major is smaller or both majors are below 3,
// else 0.
int CompareDriverVersions(DWORD stored, DWORD current);
// The driver's DEVMODE version (major * 100 + minor) from its description.
DWORD CurrentDevmodeVersion(DriverContext *ctx);
// The version stored in a DEVMODE's private part (one CompareDevmodeVersion compared),
// and the write of a version into a context's own private part.
DWORD ReadDevmodeVersion(const BYTE *devmode);
void WritePrivateVersion(BYTE *privatePart, DWORD version);
