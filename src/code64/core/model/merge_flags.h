// The merge flag word of a DEVMODE merge, kept in the work area while the merge runs.
#pragma once

// Merge flags beside the DocumentProperties modes (DM_UPDATE, DM_COPY, DM_PROMPT, DM_MODIFY).
#define MERGE_PDEV 0x10000u
#define MERGE_START_DOC 0x20000u
#define MERGE_KEEP_DISABLED 0x80000u
#define MERGE_SETTINGS_API 0x200000u
#define MERGE_KEEP_NOTICE_BITS 0x400000u
#define MERGE_DEVICE_CAPS 0x1000000u
#define MERGE_NO_UI 0x2000000u
#define MERGE_DEVICE_SHEET 0x4000000u
#define MERGE_QUERY_PRINT 0x8000000u
#define MERGE_SETTINGS_FILE 0x10000000u
#define MERGE_NO_UI_PATH 0x20000000u
#define MERGE_QUICK_BLOCK 0x40000000u
