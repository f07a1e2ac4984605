// Callbacks of the ten feature modules as the module table holds them, and
// the services of the modules that the settings core and the rules rely on.
#pragma once

#include <driver_context.h>
#include "extension_module.h"

// Do-nothing callbacks for modules without a request or event handler.
int IgnoreModuleRequest(DriverContext *ctx, WORD request, void *privateData);
int IgnoreModuleEvent(DriverContext *ctx, DWORD event, void *parameter, void *privateData);

#define KORV_MODULE_COMMAND_ARGS \
  DriverContext *ctx, Page *page, Control *control, UINT message, WPARAM wParam, LPARAM lParam, void *privateData

// User presets.
int OnPresetsCommand(KORV_MODULE_COMMAND_ARGS);
int OnPresetsEvent(DriverContext *ctx, DWORD event, void *parameter, void *privateData);
// Watermarks.
int OnWatermarkRequest(DriverContext *ctx, WORD request, void *privateData);
int OnWatermarkCommand(KORV_MODULE_COMMAND_ARGS);
int OnWatermarkEvent(DriverContext *ctx, DWORD event, void *parameter, void *privateData);
// Colour-matching profiles.
int OnColorMatchingRequest(DriverContext *ctx, WORD request, void *privateData);
int OnColorMatchingCommand(KORV_MODULE_COMMAND_ARGS);
int OnColorMatchingEvent(DriverContext *ctx, DWORD event, void *parameter, void *privateData);
ULONGLONG GetColorMatchingJudgeHook(DriverContext *ctx, WORD id);
// "CmmCount" (default 0) and "CmmMax" (default 16) of the store's language section.
UINT GetCmmCount(DriverContext *ctx);
UINT GetCmmMax(DriverContext *ctx);
// Custom paper size.
int OnFreeSizeRequest(DriverContext *ctx, WORD request, void *privateData);
int OnFreeSizeCommand(KORV_MODULE_COMMAND_ARGS);
int OnFreeSizeEvent(DriverContext *ctx, DWORD event, void *parameter, void *privateData);
// Chapters and covers (8 bytes of private data).
#define CHAPTERS_PRIVATE_SIZE 8
int OnChaptersRequest(DriverContext *ctx, WORD request, void *privateData);
int OnChaptersCommand(KORV_MODULE_COMMAND_ARGS);
int OnChaptersEvent(DriverContext *ctx, DWORD event, void *parameter, void *privateData);
// The device query's chapter-separator trays (events 8, 9 and 10).
DWORD TestChapterTrayFlag(DWORD attributes, DWORD kind);
void SetChapterDefaultTrayByFlag(DWORD attributes, DWORD tray, BYTE *flags, DriverContext *ctx);
void ResetChapterDefaultTrays(DriverContext *ctx);
// Installed options and trays.
int OnTrayOptionsCommand(KORV_MODULE_COMMAND_ARGS);
// Font substitution.
int OnFontSubstitutionCommand(KORV_MODULE_COMMAND_ARGS);
int OnFontSubstitutionEvent(DriverContext *ctx, DWORD event, void *parameter, void *privateData);
// Settings summary.
int OnSettingsSummaryCommand(KORV_MODULE_COMMAND_ARGS);
// Settings lock.
#define SETTINGS_LOCK_REQUEST_STORE_INFO 312
int OnSettingsLockRequest(DriverContext *ctx, WORD request, void *privateData);
int OnSettingsLockCommand(KORV_MODULE_COMMAND_ARGS);
int OnSettingsLockEvent(DriverContext *ctx, DWORD event, void *parameter, void *privateData);
// Print method and job options.
int OnJobOptionsRequest(DriverContext *ctx, WORD request, void *privateData);
int OnJobOptionsCommand(KORV_MODULE_COMMAND_ARGS);
int OnJobOptionsEvent(DriverContext *ctx, DWORD event, void *parameter, void *privateData);
ULONGLONG GetJobOptionsJudgeHook(DriverContext *ctx, WORD id);

// Virtual settings the rule evaluator reads: 1292-1307 colour matching, 1404-1419 job options.
ULONGLONG GetModuleVirtualSetting(DriverContext *ctx, WORD id);

// Records of the events whose answers the core reads. Events 12, 30, 33 and 54
// take a ULONGLONG answer word.
struct ModuleItemQuery {   // events 4 and 5
  ULONGLONG mode;
  const struct SettingItem *item;
  ULONGLONG answer;
};
struct ModuleStorePass {  // events 18 and 23: the class and mode of the pass that ended
  LONGLONG itemClass;
  ULONGLONG mode;
};
struct ModuleFileItemQuery {  // event 6
  const struct SettingItem *item;
  ULONGLONG answer;
};
struct ModuleStoreCreation {  // event 15
  const WCHAR *driverIniPath;
  const WCHAR *storePath;
  ULONGLONG keepCount;  // nonzero: a "CmmCount" the store has already is kept
};
struct ModulePaperGeometry {  // event 45
  DEVMODEW *devmode;
  ULONGLONG veto;
};

// Preset list of the printer's section of the per-user store: appends an entry
// ("PresetList<n>", its "Name" and "Comment" keys, "Count" := n + 1) / sets "Count" to 0.
void AppendPresetEntry(DriverContext *ctx, const WCHAR *path, const WCHAR *name, const WCHAR *comment);
void ResetPresetCount(DriverContext *ctx);
// The slot (0 to Count - 1) whose stored name is exactly `name` (case counts): the first
// that matches, unless `preferred` (-1 none) matches, which wins; -1 when none matches or
// memory is short.
INT FindPresetIndexByName(DriverContext *ctx, const WCHAR *name, INT preferred);


// The limits of a custom-size edit control on the custom-size page (1017) or the
// custom-size input page (1041), the active page; FALSE for any other page or control.
BOOL GetFreeSizeControlLimits(DriverContext *ctx, const Control *control, LONG *maximum, LONG *minimum);
