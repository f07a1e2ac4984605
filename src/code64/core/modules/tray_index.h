// The tray-index table: the per-tray setting index of each tray option value.
#pragma once

#include "platform/windows.h"

struct TrayIndexRow {
  DWORD index;
  SHORT optionValue;  // 0 ends the table
};

// Per-tray settings exist for indexes 0 to 31 (presence 10111 + n, direction 10143 + n,
// paper 10175 + n, media 10207 + n, lock 10239 + n).
#define TRAY_SETTING_INDEXES 32u
#define TRAY_PRESENCE_FIRST 10111u
#define TRAY_DIRECTION_FIRST 10143u
#define TRAY_PAPER_FIRST 10175u
#define TRAY_MEDIA_FIRST 10207u
#define TRAY_LOCK_FIRST 10239u

// The index of a tray option value (compared as 16-bit); 0 when it is not listed.
DWORD GetTrayIndex(LONG optionValue);
// The row of a tray option value, or the end row.
const TrayIndexRow *FindTrayIndexRow(LONG optionValue);
// The per-tray setting of an index (first is one of the TRAY_*_FIRST ids), or 0 when the
// index addresses none (32 and above).
DWORD TraySettingId(DWORD first, DWORD index);
