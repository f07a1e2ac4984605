// What the settings API adds around the settings block: the work-settings section, the
// two older OS classes of the DEVMODE, and the small tables of the PJL option engine.
#pragma once

#include <driver_context.h>
#include <platform/win_types.h>

// The work-settings section: its size (3680) and its address in the context's block (the
// block plus the section offset the DEVMODE's private header keeps); none without a block.
DWORD GetWorkSettingsSize(void);
BYTE *GetWorkSettingsBlock(DriverContext *ctx);

// Status byte 1220 := 0 (Windows 95) or 3 (Windows 98 or Millennium).
void SetDmOsClassWin95(DriverContext *ctx);
void SetDmOsClassWin98(DriverContext *ctx);

// A table of the PJL option engine: its own count, then its rows.
struct PjlTable {
  int32_t count;
  const void *rows;
};
struct PjlAliasRow {
  uint32_t key;
  uint32_t value;
};
static_assert(sizeof(PjlAliasRow) == 8, "alias row");
#define PJL_WATERMARK_FIELD_ROW_BYTES 16u

// The option rows (1-based) a base command text must contain, and their fixed count 4.
const PjlTable *PjlRequiredOptionList(void);
int32_t PjlRequiredOptionCount(void);
// Option aliases {61 -> 119}, and the fixed count 1.
const PjlTable *PjlAliasTable(void);
int32_t PjlAliasCount(void);
// The watermark list's fixed field count, 18.
int32_t PjlWatermarkFieldCount(void);
// "WMKORDER" (0), "PAPER" (1); none for another index.
const char *GetPjlWatermarkName(DWORD index);
