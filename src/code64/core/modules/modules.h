// Callbacks of the ten feature modules as the module table holds them, and
// the services of the modules that the settings core and the rules rely on.
#pragma once

#include <driver_context.h>
#include "extension_module.h"
#include "platform/gdi.h"
#include "settings/font_lists.h"

// Do-nothing callbacks for modules without a request or event handler.
int IgnoreModuleRequest(DriverContext *ctx, WORD request, void *privateData);
int IgnoreModuleEvent(DriverContext *ctx, DWORD event, void *parameter, void *privateData);
// The command slot of the libraries without pages: answers 0.
int IgnoreModuleCommand(DriverContext *ctx, Page *page, Control *control, UINT message, WPARAM wParam, LPARAM lParam,
                        void *privateData);

#define KORV_MODULE_COMMAND_ARGS \
  DriverContext *ctx, Page *page, Control *control, UINT message, WPARAM wParam, LPARAM lParam, void *privateData

// User presets.
int OnPresetsCommand(KORV_MODULE_COMMAND_ARGS);
int OnPresetsEvent(DriverContext *ctx, DWORD event, void *parameter, void *privateData);
// Watermarks.
int OnWatermarkRequest(DriverContext *ctx, WORD request, void *privateData);
int OnWatermarkCommand(KORV_MODULE_COMMAND_ARGS);
int OnWatermarkEvent(DriverContext *ctx, DWORD event, void *parameter, void *privateData);
// What the watermark module draws when a page picture was drawn (event 7, the parameter the
// picture's notice): the previews of the pages above the core, given by the user-interface
// library at its load (none: nothing is drawn).
typedef void (*GraphicPreviewPainter)(DriverContext *ctx, void *notice);
void SetGraphicPreviewPainter(GraphicPreviewPainter painter);
// The watermark group of the Edit page: the list, its buttons and the editors' name fields.
#define WATERMARK_MODULE_RECORD 1u
#define WATERMARK_REQUEST_STORE 327
#define WATERMARK_MAX_COUNT 32u
#define WATERMARK_FIXED_SLOTS 5u
#define WATERMARK_CHECK 2088
#define WATERMARK_LIST 2089
#define WATERMARK_BUTTON_EDIT 2090
#define WATERMARK_BUTTON_NEW_TEXT 2091
#define WATERMARK_BUTTON_NEW_IMAGE 2092
#define WATERMARK_BUTTON_DEFAULT 2093
#define WATERMARK_BUTTON_DELETE 2406
#define WATERMARK_BUTTON_NEW_OVERLAY 2407
#define WATERMARK_NAME_TEXT 2310
#define WATERMARK_NAME_IMAGE 2339
#define WATERMARK_NAME_OVERLAY 2584
#define WATERMARK_MESSAGE_DELETE 10029
#define WATERMARK_MESSAGE_FIXED 10041
#define WATERMARK_MESSAGE_DELETE_NO_OVERLAY 10063
// The list line of the watermark in the settings: its name by kind (the text, image or
// overlay editor's name field), "read error" for any other kind.
void GetWatermarkLineName(DriverContext *ctx, WCHAR *out, DWORD capacity);
// 1 when the button is disabled for the list's selection (-1 none) and its number of lines,
// 0 when the rules decide, -1 for a control that is not Delete or a New button.
INT WatermarkButtonDisabled(WORD dlgItemId, INT selection, INT lines);
// The line selected after a delete: the list's value, or 0 when it is past the lines left.
INT WatermarkSelectionAfterDelete(INT value, INT remaining);
// An empty list filled with one line per stored slot (item data its index) under a settings
// snapshot, the line of qdmWmID selected; the lines added (0 for a list already filled).
DWORD FillWatermarkList(DriverContext *ctx, HWND list);
// The font choice lists: one enumeration callback for the combos of the face settings and
// the font-substitution list (its record {ctx, control, text buffer of
// SUBSTITUTION_LINE_CHARS}): TrueType faces only, no "@" faces; list 2385 gets the
// substitution line, any other control the face with its index as item data.
struct FontEnumRecord {
  DriverContext *ctx;
  Control *control;
  WCHAR *text;
};
int WINAPI TrueTypeFontEnumProc(const LOGFONTW *font, const TEXTMETRICW *metrics, DWORD fontType, LPARAM data);
// The installed faces into the emptied combo of a face setting (945, 115 or 525), the
// setting's face selected, else the UI default face, else entry 0, whose face is then
// stored. The entry selected, -1 for an empty list.
INT FillFontChoiceList(DriverContext *ctx, Page *page, Control *control, DWORD settingId);
// The selected entry's face stored into the setting; FALSE without a selection.
BOOL StoreFontChoice(DriverContext *ctx, Control *control, DWORD settingId);
// The default face selected and stored: with the defaults locked on pages 1024 and 4017
// the face setting 115 or 525 holds, else the UI default face; entry 0 when none matches.
INT ResetFontChoice(DriverContext *ctx, Page *page, Control *control, DWORD settingId);
// The margin dialog's compact layout, from the screen rectangles taken before any move: the
// hidden controls 3181-3195, 3198 and 3209 to 3199's top-left at 1 x 1, OK, Cancel, Help and
// Default (2357) up to 3199's top (size and left edge kept), the unit button 2505 to 2664's
// top, and the dialog (id 0) to the parent's left edge and top plus the OK button's height,
// its width kept, its height (3199's bottom - its top) + the OK button's height.
struct CompactMarginRects {
  RECT item3199, item2664, ok, cancel, help, defaultButton, unitButton, dialog, parent;
};
struct LayoutMove {
  WORD id;  // dialog item, 0 for the dialog itself
  LONG x, y, width, height;  // screen coordinates
};
#define COMPACT_MARGIN_MOVES 23u
// The moves in that order into `out` (room for COMPACT_MARGIN_MOVES); their number, 0 when
// either is none.
DWORD ComputeCompactMarginLayout(const CompactMarginRects *rects, LayoutMove *out, DWORD capacity);
// Delete of the list's selected line: refused with 10041 for the first five (or none), asked
// with 10029 (10063 while the New overlay button is hidden); the slot removed, the lines
// renumbered, a slot loaded and selected and the watermark switched off. The line selected
// afterwards, -1 when nothing was deleted.
INT DeleteWatermarkLine(DriverContext *ctx, Page *page, HWND list, BOOL overlayHidden);
// Colour-matching profiles (record 2 of the module table).
#define COLOUR_PROFILES_MODULE_RECORD 2u
int OnColorMatchingRequest(DriverContext *ctx, WORD request, void *privateData);
int OnColorMatchingCommand(KORV_MODULE_COMMAND_ARGS);
int OnColorMatchingEvent(DriverContext *ctx, DWORD event, void *parameter, void *privateData);
// Virtual settings 1292 (no entry or a default entry selected in the mode list), 1293 (the
// list is full) and 1294 (the path setting names a printer profile); 0 for other ids.
ULONGLONG GetColorMatchingJudgeHook(DriverContext *ctx, WORD id);
// The registry of the store's language section: "CmmCount" (default 0) and "CmmMax" (default
// 16), both read clamped to 0..16 (the options 565-580 hold no more); "CmmDefault", the
// leading entries that cannot be deleted (default 4). SetCmmCount writes "CmmCount".
#define CMM_MAX_ENTRIES 16u
#define CMM_DEFAULT_ENTRIES 4
#define CMM_ENTRY_CHARS 260u
UINT GetCmmCount(DriverContext *ctx);
UINT GetCmmMax(DriverContext *ctx);
INT GetCmmDefault(DriverContext *ctx);
void SetCmmCount(DriverContext *ctx, INT n);
// "ColorMatching<n><language>" into `buffer`.
void FormatColorMatchingSection(DriverContext *ctx, LPWSTR buffer, DWORD capacity, INT n);
// The registered-profile entry a colour-matching mode value designates (200 + n, n below
// CmmCount) or a setting's raw value does; -1 otherwise. GetSelectedProfileIndex: that of the
// mode list's setting (list 2256 of page 4010), -1 without the list.
int GetProfileIndexOfValue(DriverContext *ctx, ULONGLONG value);
int GetProfileIndexOfSetting(DriverContext *ctx, DWORD settingId);
int GetSelectedProfileIndex(DriverContext *ctx);
// The mode list's setting := 200 + n for an entry, else the item data of the list's first row.
void SelectProfileInList(DriverContext *ctx, int n);
// The name and path controls (2823, 2825) of the add-profile page 4011 and the mode list.
Control *GetColorMatchingModeControl(DriverContext *ctx);
Control *GetColorProfilePathControl(DriverContext *ctx);
Control *GetProfileListControl(DriverContext *ctx);
// The setting a control edits: the one it is bound to, else the one its rule feature names;
// none without either.
SettingItem *GetControlSetting(DriverContext *ctx, const Control *control);
// Registered entry n's name and path ("ColorMatching<n><language>" of the per-user store)
// into the settings those two controls edit: n at or past CmmCount reads entry 0, n < 0
// empties both; a missing control or setting is skipped. Save writes the two settings back
// as entry n (nothing outside 0 to CmmCount - 1); Delete moves each later entry down one and
// writes CmmCount - 1 (the old last section stays in the file).
void LoadColorMatchingEntry(DriverContext *ctx, int n);
void SaveColorMatchingEntry(DriverContext *ctx, int n);
void DeleteColorMatchingEntry(DriverContext *ctx, int n);
// The user-interface library: TRUE when the file opens and its header names a printer profile
// of this maker (20 bytes at offsets 4, 12, 20, 36 and 48); the file is closed again. The
// libraries without pages take any profile.
BOOL IsValidPrinterIccProfile(const WCHAR *path);
// The colour-matching mode of the adjusted object into its restore slot, marked.
void RememberColorMatchingMode(DriverContext *ctx);
// While a user quality slot is selected: each mode setting that designates no entry any more
// takes the value the slot's file holds.
void RevalidateColorMatchingModes(DriverContext *ctx);
// Requests 111 to 124 without pages (1 for each of them, 0 for every other code).
int OnColorMatchingRequestNoUi(DriverContext *ctx, WORD request, void *privateData);
// Custom paper size (record 3 of the module table).
#define CUSTOM_SIZE_MODULE_RECORD 3u
// Event 44: a custom size taken from an incoming DEVMODE (the parameter the DEVMODE).
#define MODULE_EVENT_DEVMODE_SIZE 44u
int OnFreeSizeRequest(DriverContext *ctx, WORD request, void *privateData);
int OnFreeSizeCommand(KORV_MODULE_COMMAND_ARGS);
int OnFreeSizeEvent(DriverContext *ctx, DWORD event, void *parameter, void *privateData);
// The rendering library's: event 47 answers 0, the others as shared.
int OnFreeSizeEventRendering(DriverContext *ctx, DWORD event, void *parameter, void *privateData);
// Chapters and covers (8 bytes of private data).
#define CHAPTERS_PRIVATE_SIZE 8
int OnChaptersRequest(DriverContext *ctx, WORD request, void *privateData);
int OnChaptersCommand(KORV_MODULE_COMMAND_ARGS);
int OnChaptersEvent(DriverContext *ctx, DWORD event, void *parameter, void *privateData);
// The device query's chapter-separator trays (events 8, 9 and 10).
DWORD TestChapterTrayFlag(DWORD attributes, DWORD kind);
void SetChapterDefaultTrayByFlag(DWORD attributes, DWORD tray, BYTE *flags, DriverContext *ctx);
void ResetChapterDefaultTrays(DriverContext *ctx);
// One chapter start of the chapter list (38 bytes).
struct ChapterEntry {
  SHORT page;  // 0 ends the list
  SHORT tray;  // raw value of wdmChapterTray
  BYTE kind;   // raw value of wdmChapterKind
  BYTE print;  // raw value of wdmChapterPrint
  WCHAR pageRange[16];
};
static_assert(sizeof(ChapterEntry) == 38, "ChapterEntry is 38 bytes");
// Entry n of the context's chapter list (room for wdmChapterMax + 1 entries, allocated
// zero-filled on first use); none for n < 0, n at or past wdmChapterNum or no memory.
// Allocates the context's chapter list once, with room for wdmChapterMax + 1 entries
// (chapterCount); FALSE without memory.
BOOL EnsureChapterEntries(DriverContext *ctx);
ChapterEntry *GetChapterEntry(DriverContext *ctx, LONG n);
// The raw value of one cover media type (404, 405, 406, 407 or 409) into the other four.
void SetAllCoverMediaTypes(DriverContext *ctx, DWORD settingId);
// After settings were reloaded: each entry's tray and print side (and, with `withKind`, its
// kind first) put through their rules and stored back; a changed tray renames the chapter
// tray that held the old one. The edit settings are put back.
void RevalidateChapterTrays(DriverContext *ctx, BOOL withKind);
// Requests 303 to 307 without pages; the events of the settings API and of the rendering
// library.
int OnChaptersRequestNoUi(DriverContext *ctx, WORD request, void *privateData);
int OnChaptersEventSettingsApi(DriverContext *ctx, DWORD event, void *parameter, void *privateData);
int OnChaptersEventRendering(DriverContext *ctx, DWORD event, void *parameter, void *privateData);
// The chapters module's record, its dialog pages and the dialog's requests (300 add, 301
// delete one, 302 delete all: the page half's, registered by the user-interface library
// at attach; none leaves them doing nothing).
#define CHAPTERS_MODULE_RECORD 4u
#define CHAPTER_DIALOG_PAGE 1044u
#define CHAPTER_MAIN_PAGE 1042u
#define CHAPTER_LIST 2800u
#define CHAPTER_MAIN_LIST 2813u
#define CHAPTER_BUTTON_DELETE 2802u
#define CHAPTER_REQUEST_ADD 300
#define CHAPTER_REQUEST_DELETE 301
#define CHAPTER_REQUEST_DELETE_ALL 302
void SetChapterDialogRequest(ModuleRequestFn request);
// Event 25's record: the page and control of a dialog's button and its command id.
struct ModulePageButton {
  Page *page;
  Control *control;
  DWORD commandId;
};
// Event 12's answer: the store's chapter items (class 3, mode 2) loaded once per context,
// the limits read and event 11 raised; TRUE when already done or the load succeeded.
BOOL LoadChapterDeviceItemsOnce(DriverContext *ctx);
// Event 13: the option query (event 12) when chapters are on.
void QueryModulesWhenChapterOn(DriverContext *ctx);
// Installed options and trays.
#define TRAY_OPTIONS_MODULE_RECORD 5u
int OnTrayOptionsCommand(KORV_MODULE_COMMAND_ARGS);
// Font substitution.
int OnFontSubstitutionCommand(KORV_MODULE_COMMAND_ARGS);
int OnFontSubstitutionEvent(DriverContext *ctx, DWORD event, void *parameter, void *privateData);
#define FONT_SUBSTITUTION_MODULE_RECORD 6u
#define FONT_SUBSTITUTION_LIST 2385
#define FONT_DEVICE_LIST 2384
#define FONT_SUBSTITUTION_DEFAULT 2386
#define FONT_SUBSTITUTION_PAGE 1009
#define FONT_SUBSTITUTION_USER_PAGE 4004
// A substitution line: the face padded with blanks to 31 characters (a longer face cut),
// " > " and the device font; characters written (terminated within `capacity`).
#define SUBSTITUTION_FACE_CHARS 31u
#define SUBSTITUTION_DEVICE_START 34u
#define SUBSTITUTION_LINE_CHARS 66u
DWORD FormatSubstitutionLine(const WCHAR *face, const WCHAR *device, WCHAR *out, DWORD capacity);
// A line of `length` characters (a NUL ends it sooner): the face is characters 0 to 30 with
// trailing blanks stripped, the device font from character 34, cut to 31 characters; both
// terminated. Nothing is read past the line.
void ParseSubstitutionLine(const WCHAR *line, DWORD length, WCHAR face[32], WCHAR device[32]);
// The table records of lines (`out` none: only counted): every line whose device part is not
// `noneFont`, in line order. Returns the number of records.
DWORD CollectSubstitutionRecords(const WCHAR *const *lines, const DWORD *lengths, DWORD count, const WCHAR *noneFont,
                                 FontSubstitutionRecord *out);
// The substitution list's lines made into the context's table (none named another device
// font: an empty table); nothing when the list's line count cannot be read.
void RebuildFontSubstitutionTable(DriverContext *ctx, HWND list);
// The entry of a face list a font combo selects: the stored face, else the UI default face,
// else entry 0; -1 for an empty list.
INT ChooseFontFace(const WCHAR *const *faces, DWORD count, const WCHAR *stored, const WCHAR *uiDefault);
// Settings summary.
int OnSettingsSummaryCommand(KORV_MODULE_COMMAND_ARGS);
// A status edit's summary definition: the control's extra data with tag 4.
#define SUMMARY_DEFINITION_TAG 4
struct SummaryEntry {
  WORD label;          // string id of the line's label
  WORD switchFeature;  // rule-feature index, 0 for none
  WORD valueFeature;   // rule-feature index, 0 for none
};
static_assert(sizeof(SummaryEntry) == 6, "SummaryEntry is three 16-bit words");
struct SummaryDefinition {
  WORD tag;  // SUMMARY_DEFINITION_TAG
  WORD count;
  const SummaryEntry *entries;
};
// The four definitions: status (2248), maintenance (2148), locked defaults (3164), version (3086).
#define SUMMARY_STATUS 0u
#define SUMMARY_MAINTENANCE 1u
#define SUMMARY_LOCKED 2u
#define SUMMARY_VERSION 3u
#define SUMMARY_DEFINITION_COUNT 4u
// Characters of a summary's text with its terminator.
#define SUMMARY_TEXT_CHARS 10240u
// None for an unknown number.
const SummaryDefinition *GetSummaryDefinition(DWORD which);
// The first feature name of the definitions the rule-feature table lacks, none when all resolve.
const char *FindUnresolvedSummaryName();
// The summary of the current settings by the definition into `out` (`capacity` characters,
// always terminated); returns its length. Allocates nothing.
DWORD BuildSummaryText(DriverContext *ctx, const SummaryDefinition *definition, WCHAR *out, DWORD capacity);
// The text built for the control (its definition, else its setting's or its window's text)
// put into its window when it differs from what the window shows.
void BuildSettingsSummaryText(DriverContext *ctx, Page *page, Control *control);
// Settings lock.
#define SETTINGS_LOCK_REQUEST_STORE_INFO 312
// The records of the settings lock and the job options in the module table.
#define SETTINGS_LOCK_MODULE_RECORD 8u
#define JOB_OPTIONS_MODULE_RECORD 9u
int OnSettingsLockRequest(DriverContext *ctx, WORD request, void *privateData);
int OnSettingsLockCommand(KORV_MODULE_COMMAND_ARGS);
int OnSettingsLockEvent(DriverContext *ctx, DWORD event, void *parameter, void *privateData);
// The lock key's setting (pair table) takes its value from the default-settings copy; FALSE
// for a key the table lacks.
BOOL RevertSettingToLockDefault(DriverContext *ctx, DWORD code);
// Requests 318-322 (a watermark's locked copy), 323 (printer defaults reloaded) and 326
// (the print method remembered for the lock).
#define SETTINGS_LOCK_REQUEST_WATERMARK_FIRST 318
#define SETTINGS_LOCK_REQUEST_WATERMARK_LAST 322
#define SETTINGS_LOCK_REQUEST_RELOAD_DEFAULTS 323
#define SETTINGS_LOCK_REQUEST_PRINT_METHOD 326
// Events: lock marks of the preset (59) and quality (60) files, the watermarks' lock
// sections saved (61) or removed (62); 63 and 64 are the bundle events.
#define MODULE_EVENT_PRESET_LOCK_MARKS 59u
#define MODULE_EVENT_QUALITY_LOCK_MARKS 60u
#define MODULE_EVENT_SAVE_STAMP_LOCKS 61u
#define MODULE_EVENT_REMOVE_STAMP_LOCKS 62u
// 1202-1204, 1207-1209 := raw 13, 54, 91, 209, 10434, 15.
void StoreLockInfoValues(DriverContext *ctx);
// What MarkSettingInFile did (bits).
#define LOCK_MARK_NONE 0u
#define LOCK_MARK_SAVED 1u         // the file's own value saved under the lock key
#define LOCK_MARK_KEY_WRITTEN 2u   // the setting's key written
#define LOCK_MARK_HAD_LOCK 4u      // the lock key was there before
#define LOCK_MARK_RESTORED 8u      // the lock key removed (its value back in the key)
// The store's list key of slot n ("PresetList%d", "QualityList%d").
typedef void (*LockSlotKeyFormatter)(LPWSTR buffer, DWORD capacity, DWORD n);
// One setting's lock mark in the printer's section of one file, against `current` (the
// decimal text of the current raw value): locked, the key (when the file has it) takes the
// current value and the lock key keeps the file's own; unlocked, a lock key's value goes back
// into the key and the lock key is deleted. Returns LOCK_MARK_ bits.
DWORD MarkSettingInFile(DriverContext *ctx, LPCWSTR file, DWORD setting, BOOL locked, LPCWSTR current);
// The same over the files of slots 0 to slots - 1 of the store's list.
void MarkSettingInFiles(DriverContext *ctx, DWORD setting, BOOL locked, DWORD slots, LockSlotKeyFormatter formatter);
void WriteLockMarksToPresetFiles(DriverContext *ctx);
void WriteLockMarksToQualityFiles(DriverContext *ctx);
void SaveWatermarkLockSections(DriverContext *ctx);
void RemoveWatermarkLockSections(DriverContext *ctx);
void RestoreLockedWatermark(DriverContext *ctx, DWORD n);
// TRUE for a bundle main file's name: "Q", six base-36 digits, an index character, ".qsb".
BOOL IsBundleMainFileName(LPCWSTR name);
// The lock keys of the locked groups deleted from the bundle's preset files ("qsd"), or of
// the resolution from its quality files ("qsq", the number one up); a name of another
// shape changes nothing.
void RemoveBundleLockMarks(DriverContext *ctx, LPCWSTR mainName, BOOL quality);
// qdmLockPrnMethod := raw qdmPrnMethod unless that is 2, 5 or 7.
void RememberLockPrintMethod(DriverContext *ctx);
// The printer's defaults loaded again, the two link status bytes kept.
void ReloadPrinterDefaults(DriverContext *ctx);
int OnSettingsLockRequestNoUi(DriverContext *ctx, WORD request, void *privateData);
int OnSettingsLockEventNoUi(DriverContext *ctx, DWORD event, void *parameter, void *privateData);
// Print method and job options.
int OnJobOptionsRequest(DriverContext *ctx, WORD request, void *privateData);
int OnJobOptionsCommand(KORV_MODULE_COMMAND_ARGS);
int OnJobOptionsEvent(DriverContext *ctx, DWORD event, void *parameter, void *privateData);
ULONGLONG GetJobOptionsJudgeHook(DriverContext *ctx, WORD id);
// qdmSeparationSheetCycle := dmCopies when dmCopies (signed 16 bits) is above 0.
void SetSeparationCycleFromCopies(DriverContext *ctx);
// Event 66 ({page, control}): on the edit page a copy-guard or watermark control is hidden
// (state bits 0-1 := 1) while the rules switch that function off; event 67 ({control}): the
// next page refresh leaves the control's list as it is (infoFlags bit 1).
#define MODULE_EVENT_HIDE_SWITCHED_OFF 66u
#define MODULE_EVENT_KEEP_LIST 67u
struct ModulePageControl {
  Page *page;
  Control *control;
};
// The credential and name fields' filters: a paste of `length` bytes of 8-bit text (the
// clipboard's CF_TEXT), and a typed character; TRUE lets it through. A field without a
// filter takes everything; a paste without text is let through.
BOOL IsPasteAcceptable(WORD field, const BYTE *bytes, DWORD length);
BOOL IsCharAcceptable(WORD field, DWORD ch);
// Job-merge files: a name holding none of \ / : ; , * ? < > | and the double quote, and the
// full path from the stored folder ("<OS>" or "<OSDRIVE>" at its start stand for the Windows
// directory or its drive; none: the default), the name and the extension (none: the
// default) into `out` (`capacity` characters); FALSE, `out` empty, when it does not fit.
#define JOB_MERGE_DEFAULT_PATH u"<OS>\\Temp\\Qmp"
#define JOB_MERGE_DEFAULT_EXT u"qmp"
BOOL IsJobMergeNameValid(LPCWSTR name);
BOOL BuildJobMergePath(LPCWSTR stored, LPCWSTR windowsDir, LPCWSTR name, LPCWSTR ext, LPWSTR out, DWORD capacity);
// Requests: the device versions queried with progress over the current page, then the
// job-code items (250); the Alert of the control last commanded on the current page (324);
// the separation cycle from the copies (901).
#define JOB_REQUEST_DEVICE_VERSIONS 250
#define JOB_REQUEST_CONTROL_ALERT 324
#define JOB_REQUEST_SEPARATION_CYCLE 901
// Events: the service gesture on a page control ({page, control}: the hidden-function dialog
// while 706 is 1), the feature default of an item (32), the colour-matching undo of a
// user-setting dialog cancelled (34) or its marks cleared after OK (35), both {page}.
#define MODULE_EVENT_SERVICE_GESTURE 14u
#define MODULE_EVENT_FEATURE_DEFAULT 32u
#define MODULE_EVENT_UNDO_COLOR_MATCHING 34u
#define MODULE_EVENT_CLEAR_COLOR_MATCHING 35u
#define MODULE_EVENT_REVALIDATE_COLOR_MATCHING 36u
// The record of event 32: the value the modules may replace (raw, as the item stores it).
struct ModuleDefaultValueQuery {
  BYTE *devmode;
  struct SettingItem *item;
  LONG value;
};
// The record of events 34 and 35 (the page current when a sub-dialog ended).
struct ModulePageEnd {
  Page *page;
};
// The hidden-function dialog the service gesture opens.
#define JOB_HIDDEN_FUNC_DIALOG 1065
// The page of the user-setting sheet, whose ends undo or keep the colour-matching modes.
#define PAGE_FLAG_USER_SHEET 0x0020u
// For a page of the user-setting sheet: the marked restore bytes back into 133, 961-963,
// event 36, the selected user quality slot saved again, then event 35 / the marks cleared.
void RestoreColorMatchingModes(DriverContext *ctx, Page *page);
void ClearColorMatchingRestoreMarks(DriverContext *ctx, Page *page);
// The user quality slot 0-7 selected (logical 179 - 135 while raw 176 is 1), else -1.
INT GetSelectedQualityIndex(DriverContext *ctx);
int OnJobOptionsRequestNoUi(DriverContext *ctx, WORD request, void *privateData);
int OnJobOptionsEventSettingsApi(DriverContext *ctx, DWORD event, void *parameter, void *privateData);
int OnJobOptionsEventRendering(DriverContext *ctx, DWORD event, void *parameter, void *privateData);

// The page operations a module's steps call, filled by the user-interface library at attach;
// an empty entry (the settings API, the rendering library, core tests) does nothing.
struct ModulePageServices {
  void (*refreshPage)(DriverContext *ctx, Page *page, DWORD full);
  INT (*runSubDialog)(DriverContext *ctx, DWORD kind, WORD dialogId, HWND owner);
  INT (*dispatchControlCommand)(DriverContext *ctx, Page *page, Control *control, WPARAM wParam, LPARAM lParam);
  INT (*applyControlChange)(DriverContext *ctx, Page *page, Control *control, ULONGLONG value, DWORD setFirst);
  INT (*applyRuleTransact)(DriverContext *ctx, Page *page, const void *feature, LONG builtInFunc);
  void (*refreshPresetControls)(DriverContext *ctx);
  // The user's answer to the first Alert of the feature that fires now (0 when none).
  INT (*showRuleAlert)(DriverContext *ctx, Page *page, const void *feature);
};
// The table is not copied and must outlive its use; none empties it.
void SetModulePageServices(const ModulePageServices *services);
// A module's page half (its handling of page and control messages), registered by the
// user-interface library at attach for the module record's command slot; none removes it.
// While none is registered the record's command answers 0.
void SetModulePageCommand(DWORD record, ModuleCommandFn command);
ModuleCommandFn GetModulePageCommand(DWORD record);
// The table in force, never none (all entries empty while nothing filled it).
const ModulePageServices *GetModulePageServices(void);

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
  DWORD keepCount;  // nonzero: a "CmmCount" the store has already is kept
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
// The store values of two slots exchanged (file, name and comment keys; each pair read before
// it is written); FALSE for a slot past 15, no store or no memory.
BOOL SwapPresetRows(DriverContext *ctx, DWORD a, DWORD b);
// The slot's keys emptied (they stay, and so does the file) and "Count" one less.
void RemoveLastPresetRow(DriverContext *ctx, DWORD row);
// Row `selected` moved one up or down: the row it went to, -1 when nothing moved (row 0
// stays first and nothing moves in front of it).
INT MovePresetRow(DriverContext *ctx, INT selected, BOOL up);
// Row `selected` (1 to Count - 1) moved to the end and removed: the row to select next,
// -1 when refused (the default preset, a row past the list).
INT DeletePresetRow(DriverContext *ctx, INT selected);
// The later slot j of the first two presets (i < j) with equal stored names, with WM_APP+4
// (wParam j) posted to `window` when given; -1 when all differ or memory is short.
INT NotifyDuplicatePresetName(DriverContext *ctx, HWND window, INT unused);
// The files of a file dialog's result (one path, or the folder, a blank and the names
// separated by blanks, `nameOffset` at the first name) listed as presets while "Count" is
// below 16, each under the name it carries or its file name without the last extension.
// Returns how many were listed.
DWORD AddChosenPresetFiles(DriverContext *ctx, const WCHAR *chosen, DWORD nameOffset);
// The same with `afterEach` called after each file was listed.
typedef void (*ChosenFileAddedFn)(DriverContext *ctx, void *data);
DWORD AddChosenPresetFilesEach(DriverContext *ctx, const WCHAR *chosen, DWORD nameOffset, ChosenFileAddedFn afterEach,
                               void *data);
// The work area's last path chosen in a settings-file dialog (KORV_SCRATCH_CHARS characters),
// none without a context; the offset of the file name inside it, set after each dialog.
WCHAR *GetChosenFilePathBuffer(DriverContext *ctx);
void SetChosenFileNameOffset(DriverContext *ctx, WORD offset);
WORD GetChosenFileNameOffset(const DriverContext *ctx);
// One device or custom-media value kept over a device refresh.
struct SavedDeviceValue {
  DWORD index;  // into the context's item table; 0 ends the list
  DWORD value;  // logical value
};
static_assert(sizeof(SavedDeviceValue) == 8, "SavedDeviceValue is two 32-bit words");
// The current values of the device and custom-media items kept in a new list (any old one
// freed first); FALSE when the table holds none of them or memory is short.
BOOL SaveDeviceValues(DriverContext *ctx);
// The kept values written back to their items and the list freed; FALSE when none was kept.
BOOL RestoreSavedDeviceValues(DriverContext *ctx);
void FreeSavedDeviceValues(DriverContext *ctx);


// The limits of a custom-size edit control on the custom-size page (1017) or the
// custom-size input page (1041), the active page; FALSE for any other page or control.
BOOL GetFreeSizeControlLimits(DriverContext *ctx, const Control *control, LONG *maximum, LONG *minimum);
// The same for an explicit page, in display units: the limit row's, else the control's numeric
// feature limits with the maximum rounded down and the minimum up to whole display units.
BOOL GetFreeSizeControlLimitsOnPage(DriverContext *ctx, DWORD pageId, const Control *control, LONG *minimum,
                                    LONG *maximum);
// TRUE when the length (or width) edit page 1041 shows exists and `value` is its numeric
// feature's default.
BOOL IsShownLengthDefault(DriverContext *ctx, LONG value, BOOL isLength);
// TRUE while the inch copy (594, 595) stands for the paper size: inch display units and the
// job's custom paper size typed on page 1041.
BOOL IsInchCopyInForce(DriverContext *ctx);
// The inch copy (594, 595) recomputed from the stored paper size, within the shown edits' range.
void SyncFreeSizeInchValues(DriverContext *ctx);
// The unit dialog's OK: wdmDspUnit := qdmDspUnit and, when it changed, the paper custom size
// carried over to the new unit (into the inch copy, or back from it).
void ApplyDisplayUnitChange(DriverContext *ctx);
// For a custom-size paper id (384-393, 256, 448): its slot prepared and, with flag 1,
// dmDefaultSource := the slot's tray; nothing for other values.
void ApplyFreeSizeSlotTray(DriverContext *ctx, DWORD paper, DWORD flag);
// The range of a length control in display units, the minimum rounded up and the maximum
// rounded down: the custom-size limits where they apply, else the numeric feature's minimum
// and maximum. FALSE, with both left alone, without either.
BOOL GetControlRange(DriverContext *ctx, const Control *control, LONG *minimum, LONG *maximum);
