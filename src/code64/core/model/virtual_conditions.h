// Computed conditions: the setting readers through which the conditions read, the
// free-size paper tests and the finisher families.
#pragma once

#include <driver_context.h>

#include "platform/win_types.h"

// The setting readers of the conditions; each keeps its item in its own work-area slot.
enum ConditionReader {
  READER_ORIENTATION,
  READER_DEFAULT_SOURCE,
  READER_COVER_TRAY,
  READER_MP_TRAY,
  READER_STAPLE_ON,
  READER_STAPLE_TYPE,
  READER_PUNCH_ON,
  READER_PUNCH_TYPE,
  READER_NUP_ON,
  READER_NUP_TYPE,
  READER_DUPLEX_ON,
  READER_DUPLEX_TYPE,
  READER_TRAY1_PAPER, READER_TRAY2_PAPER, READER_TRAY3_PAPER, READER_TRAY4_PAPER, READER_TRAY5_PAPER,
  READER_TRAY6_PAPER, READER_TRAY7_PAPER, READER_LCT_PAPER, READER_MANUAL_PAPER, READER_MULTI_PAPER,
  READER_EXT_PAPER,
  READER_TRAY1_ORIENT, READER_TRAY2_ORIENT, READER_TRAY3_ORIENT, READER_TRAY4_ORIENT, READER_TRAY5_ORIENT,
  READER_TRAY6_ORIENT, READER_TRAY7_ORIENT, READER_LCT_ORIENT, READER_MANUAL_ORIENT, READER_MULTI_ORIENT,
  READER_EXT_ORIENT,
  READER_TRAY1_LOCK, READER_TRAY2_LOCK, READER_TRAY3_LOCK, READER_TRAY4_LOCK, READER_TRAY5_LOCK,
  READER_TRAY6_LOCK, READER_TRAY7_LOCK, READER_LCT_LOCK, READER_MANUAL_LOCK, READER_MULTI_LOCK,
  READER_MANUAL_INSTALLED,
  READER_MULTI_INSTALLED,
  READER_LCT_INSTALLED,
  READER_FIN1000,
  READER_FINBF,
  READER_OUTPUT_14,
  READER_OUTPUT_15,
  READER_PUNCH3,
  CONDITION_READER_COUNT
};

// The raw value of the reader's setting through its slot: the first read looks the item
// up and keeps it (a setting without a row reads 0 and keeps nothing).
ULONGLONG ReadConditionSetting(DriverContext *ctx, ConditionReader reader);
// The setting id a reader reads (tray 5 by the machine id).
DWORD ConditionReaderSetting(DriverContext *ctx, ConditionReader reader);

// 1 for the free-size paper codes (256, 384-393, 448, 449) / those a tray holds (384-393, 449).
DWORD IsFreeSizePaper(DriverContext *ctx, DWORD paper);
DWORD IsTrayFreeSizePaper(DriverContext *ctx, DWORD paper);

// The machine id of the context's driver description.
DWORD GetConditionMachineId(DriverContext *ctx);

// Finisher families: 1 when one of the family's output-option bits is set.
DWORD IsFin2000Installed(DriverContext *ctx);
DWORD IsFin3000Installed(DriverContext *ctx);
DWORD IsFin2250FamilyInstalled(DriverContext *ctx);
DWORD IsFinMFFamilyInstalled(DriverContext *ctx);
DWORD IsFin50FamilyInstalled(DriverContext *ctx);
DWORD IsFin50UnitInstalled(DriverContext *ctx);
// The Fin50 variant bits of the machine, in the order NA, EU, NE, NoPunch.
const DWORD *GetFin50VariantBits(DriverContext *ctx);
DWORD IsFin100FamilyInstalled(DriverContext *ctx);
DWORD IsFin1DomFamilyInstalled(DriverContext *ctx);
DWORD IsFin1DomOrFin2DomInstalled(DriverContext *ctx);
DWORD IsFin3DomInstalled(DriverContext *ctx);
DWORD IsFin4DomFamilyInstalled(DriverContext *ctx);
