// The driver context every entry point works in, and its work area: one per
// printer and caller, made as a copy of the read-only template context.
#pragma once

#include "platform/win_types.h"
#include "plugin_interfaces.h"

struct SettingItemTable;
struct PageTable;
struct RuleFeatureTable;
struct SymbolTable;
struct AlertTable;
struct DriverDescription;
struct SettingsBlock;
struct ModelDescription;
struct ModuleTable;
struct SettingItem;

// Buffer sizes of the work area's name and path texts, in characters.
#define KORV_NAME_CHARS 261
#define KORV_PATH_CHARS 261
#define KORV_SCRATCH_CHARS 1025
#define KORV_LANGUAGE_SUFFIX_CHARS 8
#define KORV_SNAPSHOT_LEVELS 8
// Item references kept by the computed conditions' setting readers.
#define KORV_CONDITION_READERS 128
// Slots of the preset cache, one per preset number.
#define KORV_PRESET_SLOTS 16
// Characters of the first-run user code, with its terminator.
#define KORV_USER_CODE_CHARS 9
// Characters of a model section name of the model registry, with its terminator.
#define KORV_MODEL_SECTION_CHARS 33

// Creation flags (kindFlags).
#define CTX_KIND_MASK 0x000000FFu
#define CTX_FLAG_NO_LOCK 0x00000100u
#define CTX_FLAG_AS_ADMIN 0x00000200u
#define CTX_FLAG_LOAD_DEVICE 0x00000400u
#define CTX_FLAG_REUSE 0x00000800u
#define CTX_FLAG_ANY_HANDLE 0x00001000u

// Modes: who made the context.
#define CTX_MODE_UI 0x80000000u
#define CTX_MODE_DEVICE_CAPS 0x01000000u
#define CTX_MODE_DOC_PROPS 0x02000000u
#define CTX_MODE_RENDER_REQUEST 0x00010000u  // as asked by the rendering library
#define CTX_MODE_RENDER 0x20000000u          // as stored
#define CTX_MODE_SETTINGS_API 0x00200000u
#define CTX_MODE_PJL 0x00100000u
#define CTX_MODE_BUSY 0x00040000u  // added while the process-wide busy flag is set

// Release kinds.
#define CTX_RELEASE_PARK 0
#define CTX_RELEASE_INIT 1
#define CTX_RELEASE_PARK_DEVCAPS 4
#define CTX_RELEASE_DESTROY 5

// One custom paper size as the paper lists and the geometry read it: its shown label and
// the user's name (ANSI text), width and length in 1/1200 inch, paper source, orientation.
#define KORV_FREE_SIZE_TEXT_BYTES 64
#define KORV_FREE_SIZE_SLOTS 12
struct FreeSizeSlot {
  char label[KORV_FREE_SIZE_TEXT_BYTES];
  char name[KORV_FREE_SIZE_TEXT_BYTES];
  LONG width;
  LONG length;
  WORD source;
  WORD orientation;
};
static_assert(sizeof(FreeSizeSlot) == 140, "FreeSizeSlot is two texts, two lengths and two words");

// Per-context area of names, paths, snapshots, caches and module data. Members
// are in the order the core relies on; later subsystems add theirs at the end.
// The language resource library that last failed to load in a context: its path (empty when
// none failed), the length of its folder part, and what one look at the file gave just before
// the load (whether it was there, its last write time and size). A later look that gives the
// same tells the load would fail again. Inside a defaults pass (one call that sets many
// resource texts; `passDepth` counts the nested ones) the look is taken once: `passLooked` is 1
// once a look in the pass found the file as it was, and is cleared when the outermost pass ends.
struct LanguageLibraryMiss {
  WCHAR path[KORV_PATH_CHARS];
  DWORD folderChars;
  DWORD found;
  ULONGLONG writeTime;
  ULONGLONG size;
  DWORD passDepth;
  DWORD passLooked;
};

// The context's binding of the job-code plug-in: loaded for one request (or one open and
// close pair) and unbound before the request returns, so a parked context holds no module.
struct JobCodeBinding {
  HMODULE module;                              // none while unbound
  uint64_t session;                            // 0 while no session is open
  JobCodeGetInterfaceFn getInterface;          // "JCGetInterface"
  JobCodeDisposeInterfaceFn disposeInterface;  // "JCDisposeInterface"
  const JobCodeInterface *table;
  WORD version;  // the interface version obtained
};
static_assert(sizeof(JobCodeBinding) == 48, "five pointers and the version");

// The context's toolbox-UI plug-in, loaded from the device sheet's INIT to its DESTROY;
// the two answers are also set by the DEVMODE merge.
struct ToolboxBinding {
  BOOL idListed;    // the printer lists the plug-in's id
  BOOL registered;  // the plug-in registry gives its install path
  HMODULE module;
  ToolboxGetInterfaceFn getInterface;          // "TBUIGetInterface"
  ToolboxDisposeInterfaceFn disposeInterface;  // "TBUIDisposeInterface"
  ToolboxUiInterface *table;
  void *instance;
};

struct PaperFallbackState {
  DWORD marked;
  ULONGLONG outPaperSize, selectScale, scaleType;
};

struct WorkArea {
  WCHAR userStorePath[KORV_PATH_CHARS];
  SettingsBlock *snapshots[KORV_SNAPSHOT_LEVELS];
  DWORD lastDocPropsMode;
  DWORD okPressed;
  DWORD dirty;
  WORD kind;
  WCHAR languageSuffix[KORV_LANGUAGE_SUFFIX_CHARS];
  WCHAR modelName[KORV_NAME_CHARS];
  WCHAR scratchText[KORV_SCRATCH_CHARS];
  WCHAR printerName[KORV_NAME_CHARS];
  DWORD snapshotChangeClass[KORV_SNAPSHOT_LEVELS];
  DWORD changeClass;
  DWORD originalFontCount;
  void *originalFontList;
  DWORD storeError;
  WCHAR driverIniPath[KORV_PATH_CHARS];
  WCHAR driverDir[KORV_PATH_CHARS];
  WCHAR batchIniPath[KORV_PATH_CHARS];
  WCHAR installIniPath[KORV_PATH_CHARS];
  HANDLE gdiObjects[2];
  SettingsBlock *originalSettings;
  JobCodeBinding jobCode;
  ToolboxBinding toolbox;
  void *chapterArray;
  DWORD chapterCount;  // the chapter array's allocated room, in entries (0 while none)
  LONG previousChapterCount;      // the chapter count before the last delete (the dialog's Cancel)
  LONG chapterDeviceItemsLoaded;  // 1 once the chapter items were loaded from the store
  DWORD mutexEnabled;
  DWORD adminCheck;
  DWORD mode;
  ModuleTable *modules;
  SettingsBlock *defaultSettings;
  DWORD capabilityBits;
  DWORD serverPrinterState;  // 0 unknown, 1 connection to a print server, 2 local
  DWORD attributesKnown;
  DWORD attributes;
  DRIVER_INFO_3W *driverInfo;
  PRINTER_INFO_2W *printerInfo;
  WCHAR rawPrinterName[KORV_NAME_CHARS];
  WCHAR clientPrinterName[KORV_NAME_CHARS];
  LONG *ruleStack;  // full contexts: the rule-evaluation stack
  SHORT ruleStackDepth;
  SettingItem *conditionReaders[KORV_CONDITION_READERS];  // filled on first read, never cleared
  FreeSizeSlot freeSizes[KORV_FREE_SIZE_SLOTS];
  LONG freeSizeCurrentSlot;  // the custom-size dialog's slot, from its first showing
  DWORD resolutionCheckBusy;  // 1 while the resolution condition is computed
  DWORD mergeFlags;  // the flag word of the current (or last) DEVMODE merge
  // Per preset number: none, or the raw bytes of the preset and watermark settings as
  // last applied from that preset's file.
  BYTE *presetCache[KORV_PRESET_SLOTS];
  // The commit of the settings, as the entry points fill them: the caller's input and
  // output DEVMODEs (either may be none), the property-sheet host's callback and sheet
  // handle (none without a sheet), the sheet flags and the applied flag.
  const BYTE *callerInDevmode;
  BYTE *callerOutDevmode;
  LONG_PTR (*sheetHostCallback)(HANDLE sheet, UINT function, LPARAM lParam1, LPARAM lParam2);
  HANDLE sheetHandle;
  DWORD sheetFlags;  // KORV_SHEET_DEVICE: the printer-properties (device) sheet
  DWORD applied;     // 1 once the settings of a sheet were committed
  // The first-run values of this context: taken from the first-run file or derived from
  // the locale and the driver file's language.
  WORD firstRunUserCode;
  WORD firstRunUserCodeFixed;
  WCHAR firstRunUserCodeString[KORV_USER_CODE_CHARS];
  WORD firstRunLanguage;
  WORD firstRunPaper;
  WORD firstRunUnit;
  WORD localeCountry;
  DWORD firstUseDialog;  // 1 while the first-use options page runs
  // Batch installation: the credential bits taken from the batch INI, whether its user-code
  // key set or cleared the code, and the user-code mark the user-code store reads.
  BYTE batchCredentials;
  WORD batchUserCode;
  WORD batchUserCodeMark;
  // The model section the driver INI's "Models" names for this driver (at most 32
  // characters, leading spaces dropped); empty until read.
  WCHAR modelRegistrySection[KORV_MODEL_SECTION_CHARS];
  LanguageLibraryMiss languageLibraryMiss;
  // The property sheets: the device sheet's caller may change the printer's settings (no
  // DPS_NOPERMISSION), and the document sheet's copy of the settings block taken when it
  // applied the device trays at its opening (none otherwise), freed when the sheet ends.
  DWORD mayChangeDeviceSettings;
  SettingsBlock *deviceTraysSnapshot;
  // Page drawing: the DC a paint handler holds (GetPaintDc answers it), the string id of
  // the label a 3-D arrow button shows (0 "...", 0xFFFF none), the off-screen composition of
  // one control's pictures, the plain background of transparent pixels, and the colour
  // adjustment of the pictures (brightness, contrast, saturation, red, green, blue, each the
  // setting value plus 50) with its one-shot request.
  HDC paintDc;
  WORD buttonLabelId;
  DWORD offscreenActive;
  HDC offscreenDc;
  HANDLE offscreenOldBitmap;
  DWORD offscreenSizeKnown;
  LONG offscreenWidth;
  LONG offscreenHeight;
  DWORD pictureBackColor;  // COLORREF
  DWORD colorAdjust[6];
  DWORD colorAdjustOnce;
  // The page framework: the first page initialised in the sheet (0 none yet), 1 from a
  // page's WM_INITDIALOG until its layout ran, 1 while Apply is handled, the settings
  // lock's device-settings change, the low word of the last page command; the two hand
  // cursors with the one saved while they show, and the face colour with its brush and a
  // white brush, made by the page set-up and freed with the context.
  WORD firstPageId;
  DWORD pageInitialising;
  DWORD applying;
  DWORD lockPageChanged;
  WORD lastCommandId;
  HANDLE handCursor;  // HCURSOR
  HANDLE pressedCursor;
  HANDLE savedCursor;
  DWORD faceColor;  // COLORREF
  HANDLE faceBrush;  // HBRUSH
  HANDLE whiteBrush;
  // The page refresh and value change: 1 while a page refresh runs, 1 while the
  // device-options page runs as the installation-time dialog, and the Transact re-entry
  // guard with the rule feature whose dialog is open.
  DWORD refreshBusy;
  BYTE installOptionDialog;
  DWORD transactGuardOn;
  const void *transactGuardFeature;
  // The last-error word of the settings-API handle the context serves, where a failed
  // device-module call leaves its mapped code; none for a context without such a handle.
  DWORD *apiLastError;
  // The snapshot stack: levels in use (snapshots[depth - 1] is the newest) and pushes
  // refused on a full stack whose pops are still to come.
  DWORD snapshotDepth;
  DWORD snapshotRefused;
  // The settings-file dialogs: what the hook chose (0, 5001 new or save, 5002 read, 5003
  // delete) and the last chosen file with the offset of its name.
  DWORD fileDialogResult;
  WCHAR chosenFile[KORV_SCRATCH_CHARS];
  WORD chosenFileNameOffset;
  // The hover tip, one per context: its window (none when no tip), the dialog item and the
  // part of the control it belongs to, its pending timer (0 when none) and the control window
  // the pointer must still be over when the timer fires.
  HWND tipWindow;
  WORD tipControlItem;
  LONG tipKey;
  UINT_PTR tipTimer;
  HWND tipAnchor;
  // The rendering library's two paper fallbacks (A, B): in force, and the output paper,
  // scaling switch and scale type they replaced.
  PaperFallbackState paperFallback[2];
  // The device and custom-media values a device refresh in the preset maintenance dialog
  // found, written back when the dialog's opener returns: {item index, logical value} pairs
  // ended by an index of 0; none while no refresh happened.
  struct SavedDeviceValue *savedDeviceValues;
  // The colour-matching undo of a user-setting dialog: the saved raw bytes of 133, 961, 962
  // and 963, and the mark byte whose bits 0-3 say which of the four hold a saved value.
  BYTE colorMatchingRestore[4];
  BYTE colorMatchingRestoreMarks;
  // The driver version (1250, 8-bit text) saved while a version dialog shows the dummy
  // version; empty when nothing is saved.
  char savedDriverVersion[9];
};

#define KORV_SHEET_DEVICE 0x2u

struct DriverContext {
  HANDLE printer;
  HANDLE owner;
  DWORD activePageId;
  SettingItemTable *items;
  PageTable *pages;
  const RuleFeatureTable *ruleFeatures;
  const SymbolTable *symbols;
  const SymbolTable *stringSymbols;
  const AlertTable *alerts;
  DriverDescription *description;
  SettingsBlock *settings;
  const ModelDescription *model;
  WorkArea *work;
  HMODULE languageResDll;
  HMODULE commonResDll;
};
