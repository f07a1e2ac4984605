// Installed options and trays: the option rows' toggle and pictures, and the device
// page's tray list with each tray's per-tray settings (page-free halves).
#pragma once

#include <driver_context.h>

#include "static_tables.h"

// The option list's pictures: not installed, installed, and both greyed.
#define OPTION_PICTURE_OFF 7001u
#define OPTION_PICTURE_OFF_GREY 7002u
#define OPTION_PICTURE_ON 7003u
#define OPTION_PICTURE_ON_GREY 7004u

// What a toggle asks of the page: rebuild the tray list, redraw the option list; and
// whether any setting was written.
#define OPTION_FLAG_REBUILD_TRAYS 0x1u
#define OPTION_FLAG_REDRAW_OPTIONS 0x2u
#define OPTION_FLAG_CHANGED 0x100u

// The dependency row of an option, none when absent.
const OptionDependencyRow *FindOptionRow(DWORD optionId, DWORD machineId);
BOOL IsOptionRowInstalled(DriverContext *ctx, const OptionDependencyRow *row);
BOOL IsOptionRowGreyed(DriverContext *ctx, const OptionDependencyRow *row);
// The picture of an option's list row; *greyed (when given) whether the row is greyed.
WORD GetOptionPicture(DriverContext *ctx, DWORD optionId, BOOL controlDisabled, BOOL *greyed);
// For each installed row with dependents none of which is installed: its first (or second)
// dependent installed. The rebuild (bit 0) and redraw (bit 1) flags of those changed.
DWORD ResolveOptionDependencies(DriverContext *ctx, const OptionDependencyRow *changed);
// Switches the option on (its settings and on list) or off (1 - value and its off list),
// then resolves the dependencies: the OPTION_FLAG_* bits, 0 when nothing was written (no
// row, or greyed by its condition).
DWORD ToggleInstalledOption(DriverContext *ctx, DWORD optionId);

// The per-tray settings of one tray index (all 0 for an index past them).
#define TRAY_FIELD_PRESENCE 0u
#define TRAY_FIELD_DIRECTION 1u
#define TRAY_FIELD_PAPER 2u
#define TRAY_FIELD_MEDIA 3u
#define TRAY_FIELD_LOCK 4u
#define TRAY_FIELD_COUNT 5u
struct TraySettings {
  LONG present;
  LONG direction;
  LONG paper;
  LONG media;
  LONG lock;
};
// FALSE (and zeros) for an index of 32 or more, which addresses no per-tray setting.
BOOL ReadTraySettings(DriverContext *ctx, DWORD index, TraySettings *out);
// One per-tray setting (TRAY_FIELD_*) of an index; FALSE, nothing written, past index 31.
BOOL WriteTraySetting(DriverContext *ctx, DWORD field, DWORD index, LONG value);

struct TrayListRow {
  WORD optionValue;
  DWORD index;
};
// Walks the trays of the tray list's feature: a tray its rules disable is not listed and is
// present only through a substitution row; each listed tray is present. A presence setting
// that differs is written (never for an index past 31). The trays listed (at most capacity
// rows filled; none to count only).
DWORD ListInstalledTrays(DriverContext *ctx, const void *featureNode, TrayListRow *rows, DWORD capacity);
