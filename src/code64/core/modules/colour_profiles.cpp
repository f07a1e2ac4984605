// Colour-matching profiles: the registered colour profiles of the per-user store, the
// printer-profile test of their files, the per-object rebinding of the quality dialogs'
// controls, the user quality list's requests, the judge hooks the rules ask and the
// module's events.
#include "modules/modules.h"

#include <cstddef>
#include <mutex>

#include "model/value_validation.h"
#include "persistence/store_migration.h"
#include "persistence/user_presets.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/window.h"
#include "services/core_build.h"
#include "services/file_locations.h"
#include "services/ini_access.h"
#include "services/memory.h"
#include "services/store_paths.h"
#include "services/text_conversion.h"
#include "settings/control_events.h"
#include "settings/message_boxes.h"
#include "settings/module_dispatch.h"
#include "settings/resource_strings.h"
#include "settings/snapshots.h"
#include "settings_item.h"
#include "settings/generated/setting_ids.h"
#include "template_tables.h"

// The store event's untyped parameter is read as ModuleStoreCreation, so a size or flag offset
// that differs from StoreFillEvent has to stop the build.
static_assert(sizeof(ModuleStoreCreation) == sizeof(StoreFillEvent), "event 15 has one record");
static_assert(offsetof(ModuleStoreCreation, keepCount) == offsetof(StoreFillEvent, keep), "event 15: the flag");

#define CMM_VALUE_CHARS 64
// A mode setting names registered entry n by the value 200 + n, so 203 is entry 3; a value below
// 200 is no registered entry.
#define CMM_FIRST_ENTRY_VALUE 200u
// The name of entry n is asked for under string id 565 + n; NameOption subtracts this base to get
// the entry number.
#define CMM_FIRST_OPTION 565u
#define CMM_REQUEST_FIRST 111
#define CMM_REQUEST_LAST 124
#define CMM_PATH_SCRATCH_BYTES 1042u
#define CMM_MESSAGE_LIST_FULL 10079u

#define PAGE_PRINT_QUALITY 1006u
#define PAGE_USER_QUALITY 1021u
#define PAGE_COLOUR_BALANCE 1038u
#define PAGE_MODE_LIST 4010u
#define PAGE_ADD_PROFILE 4011u
#define DLG_MODE_LIST 2256u
#define DLG_PROFILE_NAME 2823u
#define DLG_PROFILE_PATH 2825u
#define DLG_ADJUST_MODE_CHOICE 2632u
#define DLG_DENSITY_CHOICE 3029u
#define DLG_ICM_INTENT 2574u
#define DLG_QUALITY_SAMPLE 2249u
#define DLG_USER_QUALITY_LIST 2134u
#define DLG_DENSITY_SAMPLE 3039u

// ---- The registry ----

static INT ReadStoreInt(DriverContext *ctx, LPCWSTR key, INT fallback) {
  // The language code serves as the section name. Without a store path or a code there is nothing
  // to look up, and the caller's fallback is returned.
  LPCWSTR store = GetUserStorePath(ctx);
  LPCWSTR section = GetDriverLanguageCode(ctx);
  if (store == nullptr || store[0] == 0 || section == nullptr || section[0] == 0) return fallback;
  return static_cast<INT>(ReadIniInt(section, key, fallback, store));
}

// The store is the user's to edit: a count or maximum outside what the option list can hold
// is read as its nearest bound, so no entry number or option value is derived past it.
static UINT ClampToEntries(INT value) {
  // The sign is tested before the cast to UINT, which would turn -1 into a huge count.
  if (value < 0) return 0;
  return value > static_cast<INT>(CMM_MAX_ENTRIES) ? CMM_MAX_ENTRIES : static_cast<UINT>(value);
}

UINT GetCmmCount(DriverContext *ctx) { return ClampToEntries(ReadStoreInt(ctx, u"CmmCount", 0)); }

UINT GetCmmMax(DriverContext *ctx) { return ClampToEntries(ReadStoreInt(ctx, u"CmmMax", CMM_MAX_ENTRIES)); }

// Unlike the count and the maximum this number is not clamped and stays signed, because the judge
// hook compares it with a selected index that can be -1.
INT GetCmmDefault(DriverContext *ctx) { return ReadStoreInt(ctx, u"CmmDefault", CMM_DEFAULT_ENTRIES); }

// Writes n as given; the bounds are applied when GetCmmCount reads the number back. The count
// alone decides which entry sections are in use.
void SetCmmCount(DriverContext *ctx, INT n) {
  LPCWSTR store = GetUserStorePath(ctx);
  LPCWSTR section = GetDriverLanguageCode(ctx);
  if (store == nullptr || store[0] == 0 || section == nullptr || section[0] == 0) return;
  WCHAR text[16];
  wsprintfW(text, u"%d", n);
  WriteIniString(section, u"CmmCount", text, store);
}

// Each entry has a section of its own, named by its number and the language code: n = 3 gives
// ColorMatching3 followed by the code. The text is cut to the capacity and terminated, and a null
// or empty buffer is left alone.
void FormatColorMatchingSection(DriverContext *ctx, LPWSTR buffer, DWORD capacity, INT n) {
  if (buffer == nullptr || capacity == 0) return;
  LPCWSTR language = ctx != nullptr ? GetDriverLanguageCode(ctx) : nullptr;
  WCHAR section[CMM_VALUE_CHARS];
  wsprintfW(section, u"ColorMatching%d%s", n, language != nullptr ? language : u"");
  lstrcpynW(buffer, section, static_cast<int>(capacity));
}

// Gives null for a missing context, page or control, so the getters built on it can be called when
// the page is not there.
static Control *ControlOnPage(DriverContext *ctx, DWORD pageId, DWORD dlgItemId) {
  if (ctx == nullptr) return nullptr;
  Page *page = FindPageById(ctx, pageId);
  return page != nullptr ? FindControlByDlgItem(ctx, page, dlgItemId) : nullptr;
}

Control *GetColorMatchingModeControl(DriverContext *ctx) { return ControlOnPage(ctx, PAGE_ADD_PROFILE, DLG_PROFILE_NAME); }
Control *GetColorProfilePathControl(DriverContext *ctx) { return ControlOnPage(ctx, PAGE_ADD_PROFILE, DLG_PROFILE_PATH); }
Control *GetProfileListControl(DriverContext *ctx) { return ControlOnPage(ctx, PAGE_MODE_LIST, DLG_MODE_LIST); }

// The item pointer comes before the feature number because the rebinding requests write that
// pointer: a rebound control reads and writes its new setting while its controlId stays the same.
SettingItem *GetControlSetting(DriverContext *ctx, const Control *control) {
  if (control == nullptr) return nullptr;
  if (control->item != nullptr) return control->item;
  return control->controlId > 0 ? FindItemByFeature(ctx, static_cast<DWORD>(control->controlId)) : nullptr;
}

// A text setting read into `chars` characters; empty when the setting could be longer.
static void ReadSettingText(DriverContext *ctx, const SettingItem *item, WCHAR *buffer, DWORD chars) {
  // A setting that might not fit is left unread, so the caller sees an empty text and not a cut
  // one. chars must be at least 1, since the last character is set to zero in every case.
  buffer[0] = 0;
  if (item != nullptr && ITEM_SIZE(item) <= chars) GetItemString(ctx, item, buffer);
  buffer[chars - 1] = 0;
}

// Without a store both buffers keep their contents, so the caller has to clear them first, as
// LoadColorMatchingEntry does.
static void ReadEntry(DriverContext *ctx, INT n, WCHAR *name, WCHAR *path) {
  LPCWSTR store = GetUserStorePath(ctx);
  if (store == nullptr || store[0] == 0) return;
  WCHAR section[CMM_VALUE_CHARS];
  FormatColorMatchingSection(ctx, section, CMM_VALUE_CHARS, n);
  ReadIniString(section, u"qdmColorMatchingMode", u"", name, CMM_ENTRY_CHARS, store);
  ReadIniString(section, u"wdmColorProfilePath", u"", path, CMM_ENTRY_CHARS, store);
}

// Copies an entry from the store into the settings behind the name and path controls, which are
// the exchange area for loading, saving and moving entries. A negative n empties both settings;
// with 3 entries, n = 5 loads entry 0 instead.
void LoadColorMatchingEntry(DriverContext *ctx, int n) {
  if (ctx == nullptr || ctx->settings == nullptr) return;
  WCHAR name[CMM_ENTRY_CHARS] = {};
  WCHAR path[CMM_ENTRY_CHARS] = {};
  if (n >= 0) {
    if (static_cast<UINT>(n) >= GetCmmCount(ctx)) n = 0;
    ReadEntry(ctx, n, name, path);
  }
  SettingItem *nameItem = GetControlSetting(ctx, GetColorMatchingModeControl(ctx));
  if (nameItem != nullptr) SetItemString(ctx, nameItem, name);
  SettingItem *pathItem = GetControlSetting(ctx, GetColorProfilePathControl(ctx));
  if (pathItem != nullptr) SetItemString(ctx, pathItem, path);
}

// Writes the name and path settings into section n, the reverse of LoadColorMatchingEntry. An
// index at or past the count is refused, so a new entry needs the count raised first.
void SaveColorMatchingEntry(DriverContext *ctx, int n) {
  if (ctx == nullptr || ctx->settings == nullptr || n < 0 || static_cast<UINT>(n) >= GetCmmCount(ctx)) return;
  LPCWSTR store = GetUserStorePath(ctx);
  if (store == nullptr || store[0] == 0) return;
  // Text settings are read into a buffer as large as the longest text setting.
  WCHAR *name = static_cast<WCHAR *>(AllocZero(CMM_PATH_SCRATCH_BYTES * sizeof(WCHAR)));
  WCHAR *path = static_cast<WCHAR *>(AllocZero(CMM_PATH_SCRATCH_BYTES * sizeof(WCHAR)));
  SettingItem *nameItem = GetControlSetting(ctx, GetColorMatchingModeControl(ctx));
  SettingItem *pathItem = GetControlSetting(ctx, GetColorProfilePathControl(ctx));
  // If either buffer could not be had, neither value is written, so the section does not end up
  // with a new name beside an old path.
  if (name != nullptr && path != nullptr) {
    ReadSettingText(ctx, nameItem, name, CMM_PATH_SCRATCH_BYTES);
    ReadSettingText(ctx, pathItem, path, CMM_PATH_SCRATCH_BYTES);
    // Both texts are cut to the length ReadEntry can read back, CMM_ENTRY_CHARS - 1 characters.
    name[CMM_ENTRY_CHARS - 1] = 0;
    path[CMM_ENTRY_CHARS - 1] = 0;
    WCHAR section[CMM_VALUE_CHARS];
    FormatColorMatchingSection(ctx, section, CMM_VALUE_CHARS, n);
    WriteIniString(section, u"qdmColorMatchingMode", name, store);
    WriteIniString(section, u"wdmColorProfilePath", path, store);
  }
  FreeIfNotNull(name);
  FreeIfNotNull(path);
}

// Closes the gap by moving each later entry down one place through the name and path settings.
// With 4 entries and n = 1, entry 2 goes to 1 and entry 3 to 2, and the count becomes 3.
// Afterwards the two settings hold the last entry moved, not what they held before.
void DeleteColorMatchingEntry(DriverContext *ctx, int n) {
  const UINT count = GetCmmCount(ctx);
  if (ctx == nullptr || ctx->settings == nullptr || n < 0 || static_cast<UINT>(n) >= count) return;
  for (UINT b = static_cast<UINT>(n) + 1; b < count; ++b) {
    LoadColorMatchingEntry(ctx, static_cast<int>(b));
    SaveColorMatchingEntry(ctx, static_cast<int>(b - 1));
  }
  // The count is lowered last because loading and saving test against it: lowered earlier, loading
  // the last entry would give entry 0. The old last section stays in the store until AddEntry
  // writes over it.
  SetCmmCount(ctx, static_cast<INT>(count) - 1);
}

// With 3 entries, 202 gives index 2 and 203 gives -1. The lower bound is tested first because the
// unsigned subtraction would wrap for smaller values.
int GetProfileIndexOfValue(DriverContext *ctx, ULONGLONG value) {
  if (value < CMM_FIRST_ENTRY_VALUE) return -1;
  const ULONGLONG n = value - CMM_FIRST_ENTRY_VALUE;
  return n < GetCmmCount(ctx) ? static_cast<int>(n) : -1;
}

int GetProfileIndexOfSetting(DriverContext *ctx, DWORD settingId) {
  if (ctx == nullptr || ctx->settings == nullptr) return -1;
  return GetProfileIndexOfValue(ctx, GetSettingRaw(ctx, settingId, nullptr));
}

// Reads the setting bound to the mode list and not the window's own selection, so it also works
// while the list has no window. -1 means that no registered entry is selected.
int GetSelectedProfileIndex(DriverContext *ctx) {
  if (ctx == nullptr || ctx->settings == nullptr) return -1;
  SettingItem *item = GetControlSetting(ctx, GetProfileListControl(ctx));
  return item != nullptr ? GetProfileIndexOfValue(ctx, ReadItemValue(ctx, item)) : -1;
}

// An index outside the list, such as -1, selects the first row by taking the value attached to it.
// That value lives in the window, so without a window the setting keeps its value.
void SelectProfileInList(DriverContext *ctx, int n) {
  Control *list = GetProfileListControl(ctx);
  SettingItem *item = GetControlSetting(ctx, list);
  if (item == nullptr) return;
  if (n >= 0 && static_cast<UINT>(n) < GetCmmCount(ctx)) {
    SetItemValue(ctx, item, CMM_FIRST_ENTRY_VALUE + static_cast<UINT>(n));
  } else if (list->window != nullptr) {
    SetItemValue(ctx, item, static_cast<ULONGLONG>(SendMessageW(list->window, CB_GETITEMDATA, 0, 0)));
  }
}

// ---- The printer-profile test ----

struct IccSignature {
  WORD offset;
  // Five characters leave room for the literal's terminator; HeaderMatches compares the first
  // four.
  char bytes[5];
};
static const IccSignature kIccSignature[] = {
    {4, "QVMS"}, {12, "prtr"}, {20, "RGB "}, {36, "acsp"}, {48, "TARV"},
};
static_assert(sizeof(kIccSignature) / sizeof(kIccSignature[0]) == 5, "five header fields, 20 bytes");

// The user-interface library opens the file and compares its header; the libraries without
// pages take any profile (they never show the dialog that chooses one).
static BOOL HeaderMatches(HFILE file) {
  for (const IccSignature &field : kIccSignature) {
    for (WORD i = 0; i < 4; ++i) {
      // Cleared for every position, so that a failed seek or a read past the end compares as 0. No
      // expected byte is 0, so a file too short for the last field is refused.
      BYTE byte = 0;
      if (_llseek(file, static_cast<LONG>(field.offset + i), 0) != HFILE_ERROR) _lread(file, &byte, 1);
      if (byte != static_cast<BYTE>(field.bytes[i])) return FALSE;
    }
  }
  return TRUE;
}

BOOL IsValidPrinterIccProfile(const WCHAR *path) {
  if (GetCoreBuild() != CORE_BUILD_UI) return TRUE;
  if (path == nullptr) return FALSE;
  char *ansi = static_cast<char *>(AllocZero(MAX_PATH));
  if (ansi == nullptr) return FALSE;
  BOOL valid = FALSE;
  // _lopen takes a narrow path, hence the conversion to the ANSI code page. A path that does not
  // fit into MAX_PATH bytes makes the conversion return 0, and the profile counts as not valid.
  if (WideCharToMultiByte(CP_ACP, 0, path, -1, ansi, MAX_PATH, nullptr, nullptr) > 0) {
    HFILE file = _lopen(ansi, OF_READ);
    if (file != HFILE_ERROR) {
      valid = HeaderMatches(file);
      _lclose(file);
    }
  }
  FreeIfNotNull(ansi);
  return valid;
}

// 1294: the path in the profile-path control's setting names a printer profile.
static ULONGLONG ProfilePathIsValid(DriverContext *ctx) {
  const Control *control = GetColorProfilePathControl(ctx);
  if (control == nullptr) return FALSE;
  SettingItem *item = GetControlSetting(ctx, control);  // none: an empty path
  // The constant is a byte count here and gives room for 521 characters; ReadSettingText counts
  // characters, hence the division below.
  WCHAR *path = static_cast<WCHAR *>(AllocZero(CMM_PATH_SCRATCH_BYTES));
  if (path == nullptr) return FALSE;
  ReadSettingText(ctx, item, path, CMM_PATH_SCRATCH_BYTES / sizeof(WCHAR));
  const BOOL valid = IsValidPrinterIccProfile(path);
  FreeIfNotNull(path);
  return valid;
}

ULONGLONG GetColorMatchingJudgeHook(DriverContext *ctx, WORD id) {
  if (ctx == nullptr) return 0;
  // An index of -1 also lies below a default count of zero or more, so the answer is TRUE when no
  // registered entry is selected. With a default of 2, index 1 gives TRUE and index 2 gives FALSE.
  if (id == kWdmJudgeHookUcf20) return GetSelectedProfileIndex(ctx) < GetCmmDefault(ctx) ? TRUE : FALSE;
  // TRUE once the list is full, the same limit at which AddEntry stops adding.
  if (id == kWdmJudgeHookUcf21) return GetCmmCount(ctx) >= GetCmmMax(ctx) ? TRUE : FALSE;
  if (id == kWdmJudgeHookUcf22) return ProfilePathIsValid(ctx);
  return 0;
}

// ---- Restore slots and revalidation ----

static const DWORD kModeSettings[] = {kQdmColorMatchingMode, kWdmColorMatchingText, kWdmColorMatchingLine,
                                      kWdmColorMatchingImage};

// Keeps the current colour matching mode in one of four slots: 0 for the whole page, 1 to 3 for
// text, line art and image, in the order of kModeSettings. The mark bit records that the slot was
// filled; line art (object 1) uses slot 2 and mark 4.
void RememberColorMatchingMode(DriverContext *ctx) {
  if (ctx == nullptr || ctx->work == nullptr || ctx->settings == nullptr) return;
  DWORD slot;
  if (GetSettingRaw(ctx, kQdmAdjustMode, nullptr) == 0) {
    slot = 0;
  } else {
    const ULONGLONG object = GetSettingRaw(ctx, kQdmAdjustObject, nullptr);
    // Another object value would index past the four slots and settings.
    if (object > 2) return;
    slot = static_cast<DWORD>(object) + 1;
  }
  ctx->work->colorMatchingRestore[slot] = static_cast<BYTE>(GetSettingRaw(ctx, kModeSettings[slot], nullptr));
  ctx->work->colorMatchingRestoreMarks = static_cast<BYTE>(ctx->work->colorMatchingRestoreMarks | (1u << slot));
}

// Replaces modes whose registered entry no longer exists by those of the selected quality slot.
// With 3 entries a mode of 203 is replaced, while 202 and values below 200 stay. Without a
// selected slot nothing changes.
void RevalidateColorMatchingModes(DriverContext *ctx) {
  if (ctx == nullptr || ctx->settings == nullptr) return;
  const INT slot = GetSelectedQualityIndex(ctx);
  if (slot < 0) return;
  ULONGLONG before[4], inFile[4];
  for (DWORD i = 0; i < 4; ++i) before[i] = GetSettingRaw(ctx, kModeSettings[i], nullptr);
  // The slot is applied for real just to read its four modes, so the settings and the item table
  // are both saved here and put back afterwards. If no snapshot can be taken, the slot must not be
  // applied.
  if (!TryPushSettingsSnapshot(ctx)) return;
  SettingItemTable *items = SaveItemTable(ctx);
  ApplyUserQualitySlot(ctx, static_cast<DWORD>(slot));
  for (DWORD i = 0; i < 4; ++i) inFile[i] = GetSettingRaw(ctx, kModeSettings[i], nullptr);
  PopSettingsSnapshot(ctx, TRUE);
  RestoreItemTable(ctx, items);
  // The replacements are written after the snapshot is popped, since popping it would undo them.
  const UINT count = GetCmmCount(ctx);
  for (DWORD i = 0; i < 4; ++i)
    if (before[i] >= CMM_FIRST_ENTRY_VALUE && before[i] - CMM_FIRST_ENTRY_VALUE >= count)
      SetSettingRaw(ctx, kModeSettings[i], inFile[i]);
}

// ---- Requests ----

// One row per dialog item the per-object adjustment rebinds; a row without settings is the
// colour sample picture, which gets a list of six settings instead.
struct AdjustBinding {
  WORD page;
  WORD item;
  // Setting ids, one for each target. Two dialog items may share a set, as 2263 and 2264 do, so
  // that both work on the same value.
  WORD whole, text, line, image;
};
static_assert(sizeof(AdjustBinding) == 12, "AdjustBinding is six 16-bit words");
static const AdjustBinding kAdjustBindingTable[] = {
    {1021, 2258, 137, 967, 968, 969},   {1021, 2256, 133, 961, 962, 963},   {1021, 2260, 134, 964, 965, 966},
    {1021, 2574, 132, 958, 959, 960},   {1021, 2820, 163, 1043, 1059, 1075}, {1038, 2264, 138, 970, 971, 972},
    {1038, 2263, 138, 970, 971, 972},   {1038, 2267, 139, 973, 974, 975},   {1038, 2266, 139, 973, 974, 975},
    {1038, 2270, 140, 976, 977, 978},   {1038, 2269, 140, 976, 977, 978},   {1038, 2273, 141, 979, 980, 981},
    {1038, 2272, 141, 979, 980, 981},   {1038, 2275, 142, 982, 983, 984},   {1038, 2274, 142, 982, 983, 984},
    {1038, 2277, 143, 985, 986, 987},   {1038, 2276, 143, 985, 986, 987},   {1038, 2249, 0, 0, 0, 0},
    {4010, 2256, 133, 961, 962, 963},   {4010, 2574, 132, 958, 959, 960},   {0, 0, 0, 0, 0, 0},
};
static_assert(sizeof(kAdjustBindingTable) / sizeof(kAdjustBindingTable[0]) == 21, "20 rows and the end row");

// The sample picture's settings per target (text, line, image, whole page).
#define SAMPLE_SETTINGS 6u
#define SAMPLE_WORDS 9u   // tag, two picture words, the six settings
#define SAMPLE_TAG 1u
// Rows are indexed by target and repeat the ids of the colour balance rows in kAdjustBindingTable.
// A change in one table needs the same change in the other, or the picture follows other settings
// than the controls beside it.
static const WORD kSampleSettings[4][SAMPLE_SETTINGS] = {
    {970, 973, 976, 979, 982, 985},
    {971, 974, 977, 980, 983, 986},
    {972, 975, 978, 981, 984, 987},
    {138, 139, 140, 141, 142, 143},
};

// The module's copies of the sample picture's extra data, one per target, made once per
// process from the template and kept until the library is unloaded: the controls keep
// pointing at them whatever the binding becomes later.
static WORD g_sampleCopies[4][SAMPLE_WORDS];
static bool g_sampleMade[4];
// One flag per target, so each copy is built on its first use. call_once also makes the finished
// copy and its g_sampleMade mark visible to other threads.
static std::once_flag g_sampleOnce[4];

// Searches the template and not the context's own page, whose control may already point at one of
// the copies. Data with a different tag in its first word is passed over.
static const WORD *TemplateSampleData() {
  const PageTable *table = GetTemplatePageTable();
  if (table == nullptr || table->pages == nullptr) return nullptr;
  for (SHORT p = 0; p < table->count; ++p) {
    const Page &page = table->pages[p];
    if (page.pageId != PAGE_COLOUR_BALANCE || page.controls == nullptr) continue;
    for (SHORT c = 0; c < page.controlCount; ++c) {
      const Control &control = page.controls[c];
      if (control.dlgItemId == DLG_QUALITY_SAMPLE && control.extra != nullptr && control.extra[0] == SAMPLE_TAG)
        return control.extra;
    }
  }
  return nullptr;
}

static const WORD *SampleCopy(DWORD target) {
  // A run that finds no template data counts as done too: it is not repeated, and SampleCopy gives
  // null for that target from then on.
  std::call_once(g_sampleOnce[target], [target] {
    const WORD *data = TemplateSampleData();
    if (data == nullptr) return;
    // Words 0 to 2 come from the template and words 3 to 8 are the settings; for target 1 these
    // are 971, 974, 977, 980, 983 and 986.
    for (DWORD i = 0; i < 3; ++i) g_sampleCopies[target][i] = data[i];
    for (DWORD i = 0; i < SAMPLE_SETTINGS; ++i) g_sampleCopies[target][3 + i] = kSampleSettings[target][i];
    g_sampleMade[target] = true;
  });
  return g_sampleMade[target] ? g_sampleCopies[target] : nullptr;
}

static void MarkChanged(SettingItem *item) {
  // The whole change field is cleared before the new state is set, so no bits of an earlier state
  // mix with it; marks outside the mask are kept.
  if (item != nullptr) item->marks = (item->marks & ~static_cast<ULONGLONG>(ITEM_MARK_CHANGED_MASK)) | ITEM_MARK_CHANGED;
}

// Targets: 0 text, 1 line art, 2 image, 3 the whole page.
static void BindAdjustControls(DriverContext *ctx, DWORD target) {
  // Moves the dialog controls to the settings of one target without copying any values: for line
  // art, item 2264 on page 1038 goes to setting 971. Rows whose page, control or setting is
  // missing are skipped and keep their binding. The loop ends at the row with item 0.
  for (const AdjustBinding *row = kAdjustBindingTable; row->item != 0; ++row) {
    Control *control = ControlOnPage(ctx, row->page, row->item);
    if (control == nullptr) continue;
    if (row->whole == 0) {
      const WORD *copy = SampleCopy(target);
      if (copy != nullptr) control->extra = copy;
      continue;
    }
    const WORD setting = target == 0 ? row->text : target == 1 ? row->line : target == 2 ? row->image : row->whole;
    SettingItem *item = FindItemById(ctx, setting);
    if (item == nullptr) continue;
    control->item = item;
    MarkChanged(item);
  }
}

// Sets the control's setting to all ones and takes the selection out of the combo box. The setting
// is cleared even when the control has no window.
static void ClearChoice(DriverContext *ctx, DWORD dlgItemId) {
  Control *control = FindControlByDlgItem(ctx, nullptr, dlgItemId);
  if (control == nullptr) return;
  SettingItem *item = GetControlSetting(ctx, control);
  if (item != nullptr) SetItemValue(ctx, item, static_cast<ULONGLONG>(-1));
  if (control->window != nullptr) SendMessageW(control->window, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
}

// Chooses the setting behind the intent choice while adjustment is per object. Type 0 uses the
// common intent; types 1 and 2 use 958 to 960 by object, so type 1 with image gives 960. In other
// cases the binding stays. The adjust mode choice is cleared first, even when nothing is bound.
static void BindIntent(DriverContext *ctx) {
  ClearChoice(ctx, DLG_ADJUST_MODE_CHOICE);
  Control *control = FindControlByDlgItem(ctx, nullptr, DLG_ICM_INTENT);
  if (control == nullptr || GetSettingRaw(ctx, kQdmAdjustMode, nullptr) == 0) return;
  const ULONGLONG type = GetSettingRaw(ctx, kQdmICMType, nullptr);
  const ULONGLONG object = GetSettingRaw(ctx, kQdmAdjustObject, nullptr);
  DWORD setting = 0;
  if (type == 0) {
    setting = kQdmICMIntent;
  } else if ((type == 1 || type == 2) && object <= 2) {
    setting = 958 + static_cast<DWORD>(object);
  }
  SettingItem *item = setting != 0 ? FindItemById(ctx, setting) : nullptr;
  if (item == nullptr) return;
  control->item = item;
  MarkChanged(item);
}

static void RefreshCurrentPage(DriverContext *ctx) {
  const ModulePageServices *services = GetModulePageServices();
  if (services->refreshPage == nullptr) return;
  Page *page = FindPageById(ctx, ctx->activePageId);
  if (page != nullptr) services->refreshPage(ctx, page, 0);
}

static void AddEntry(DriverContext *ctx) {
  const UINT count = GetCmmCount(ctx);
  if (count < GetCmmMax(ctx)) {
    // The count goes up before the save, because SaveColorMatchingEntry refuses an index at or
    // past it. The new entry takes its name and path from the current settings.
    SetCmmCount(ctx, static_cast<INT>(count) + 1);
    SaveColorMatchingEntry(ctx, static_cast<int>(count));
  } else if (GetCoreBuild() == CORE_BUILD_UI) {
    ShowWarningMessage(ctx, nullptr, CMM_MESSAGE_LIST_FULL);
  }
}

// Macro values 32 to 39 are the user list's rows 0 to 7, so 35 gives row 3. 0xFF stands for no
// row, and callers must test for it before using the result as a slot.
static ULONGLONG UserMacroRow(DriverContext *ctx) {
  const ULONGLONG value = GetSettingRaw(ctx, kQdmUserPrintMacro, nullptr);
  return value >= 32 && value <= 39 ? value - 32 : 0xFFu;
}

static void SelectQualityListRow(DriverContext *ctx) {
  Page *page = FindPageById(ctx, PAGE_PRINT_QUALITY);
  const ULONGLONG row = UserMacroRow(ctx);
  if (page == nullptr || row == 0xFFu) return;
  Control *list = FindControlByDlgItem(ctx, page, DLG_USER_QUALITY_LIST);
  if (list != nullptr && list->window != nullptr &&
      SendMessageW(list->window, LB_GETCURSEL, 0, 0) != static_cast<LRESULT>(row))
    SendMessageW(list->window, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
  // The slot is applied only while the user macro is in use; otherwise just the list's selection
  // follows. The refresh comes afterwards so that the page shows the applied settings.
  if (GetSettingRaw(ctx, kQdmUseUserMacro, nullptr) == 1) ApplyQualitySlot(ctx, static_cast<DWORD>(row));
  const ModulePageServices *services = GetModulePageServices();
  if (services->refreshPage != nullptr) services->refreshPage(ctx, page, 0);
}

static void LoadModeOfAdjustment(DriverContext *ctx) {
  SettingItem *modeItem = nullptr;
  const ULONGLONG mode = GetSettingRaw(ctx, kQdmAdjustMode, &modeItem);
  if (modeItem == nullptr || IsValueAllowedByFeature(modeItem, kQdmAdjustMode, mode, ctx) == 0) return;
  DWORD setting = kQdmColorMatchingMode;
  if (mode != 0) {
    const ULONGLONG object = GetSettingRaw(ctx, kQdmAdjustObject, nullptr);
    // An object value other than 0 or 1 is treated as image.
    setting = object == 0 ? kWdmColorMatchingText : object == 1 ? kWdmColorMatchingLine : kWdmColorMatchingImage;
  }
  const int n = GetProfileIndexOfSetting(ctx, setting);
  // When the mode is not a registered entry, the name and path settings are left as they are;
  // requests 114 to 117 pass the -1 on and so empty them.
  if (n >= 0) LoadColorMatchingEntry(ctx, n);
}

// Returns 1 for a request it knows, even if there was nothing to do, and 0 for the others. Some
// requests are built from others by calling this function again, so a change to 100 to 107 also
// reaches 104 to 109.
int OnColorMatchingRequest(DriverContext *ctx, WORD request, void *privateData) {
  if (ctx == nullptr || ctx->settings == nullptr) return 0;
  switch (request) {
    case 100:
      ClearChoice(ctx, DLG_ADJUST_MODE_CHOICE);
      return 1;
    case 101:
    case 102:
    case 103:
      BindAdjustControls(ctx, request - 101u);
      return 1;
    case 107:
      BindAdjustControls(ctx, 3);
      return 1;
    case 104:
    case 105:
    case 106:
    case 108:
      // 104 to 106 map to 101 to 103 by subtracting 3, so 105 binds line art. 108 needs its own
      // case, because 108 - 3 would be 105 and not the whole page.
      OnColorMatchingRequest(ctx, request == 108 ? 107 : static_cast<WORD>(request - 3), privateData);
      OnColorMatchingRequest(ctx, 100, privateData);
      // Runs after the table binding, which also binds the intent control: with type 0 the common
      // intent has to replace the per-object setting just bound.
      BindIntent(ctx);
      return 1;
    case 109: {
      const ULONGLONG object = GetSettingRaw(ctx, kQdmAdjustObject, nullptr);
      if (object <= 2) OnColorMatchingRequest(ctx, static_cast<WORD>(104 + object), privateData);
      BindIntent(ctx);
      return 1;
    }
    case 110:
      BindIntent(ctx);
      return 1;
    case 111:
      AddEntry(ctx);
      return 1;
    case 112: {
      // Taken before the deletion, because the same index is compared with the new count
      // afterwards.
      const int n = GetSelectedProfileIndex(ctx);
      DeleteColorMatchingEntry(ctx, n);
      // True after deleting the last entry, whose value now names nothing, so the first row is
      // selected. After a deletion further up, the same value names the entry that moved into the
      // gap. The cast to int keeps -1 from passing as a large number.
      if (n >= static_cast<int>(GetCmmCount(ctx))) SelectProfileInList(ctx, -1);
      RememberColorMatchingMode(ctx);
      // Other modes may still name an entry past the shortened list; the event has them replaced
      // before the page is drawn again.
      NotifyModules(ctx, MODULE_EVENT_REVALIDATE_COLOR_MATCHING, nullptr);
      RefreshCurrentPage(ctx);
      return 1;
    }
    case 113:
      SaveColorMatchingEntry(ctx, GetSelectedProfileIndex(ctx));
      return 1;
    case 114:
    case 115:
    case 116:
    case 117:
      LoadColorMatchingEntry(ctx, GetProfileIndexOfSetting(ctx, kModeSettings[request - 114]));
      return 1;
    case 118:
    case 119:
    case 120:
    case 121:
      // A mode that names no registered entry gives -1, which SaveColorMatchingEntry refuses, so
      // nothing is written.
      SaveColorMatchingEntry(ctx, GetProfileIndexOfSetting(ctx, kModeSettings[request - 118]));
      return 1;
    case 122:
      SaveColorMatchingEntry(ctx, GetSelectedProfileIndex(ctx));
      RefreshCurrentPage(ctx);
      return 1;
    case 123:
      AddEntry(ctx);
      // A new entry is the last one, at count - 1. If the list was full, this selects the last
      // existing entry.
      SelectProfileInList(ctx, static_cast<int>(GetCmmCount(ctx)) - 1);
      RefreshCurrentPage(ctx);
      return 1;
    case 124:
      LoadModeOfAdjustment(ctx);
      return 1;
    case 308:
      ClearChoice(ctx, DLG_DENSITY_CHOICE);
      return 1;
    case 310:
      SelectQualityListRow(ctx);
      return 1;
    case 311: {
      const INT slot = GetSelectedQualityIndex(ctx);
      if (slot >= 0) LoadInstalledQualityName(ctx, static_cast<DWORD>(slot));
      return 1;
    }
    case 325:
      if (GetSettingRaw(ctx, kQdmUseUserMacro, nullptr) == 1 && UserMacroRow(ctx) != 0xFFu)
        SaveQualitySlot(ctx, static_cast<DWORD>(UserMacroRow(ctx)));
      return 1;
    default:
      return 0;
  }
}

// The libraries without pages serve the registry requests only (1 for each of them).
int OnColorMatchingRequestNoUi(DriverContext *ctx, WORD request, void *privateData) {
  // The range test keeps the requests that rebind controls or work on the quality list away from
  // these libraries; the result of the inner call is not passed on.
  if (request < CMM_REQUEST_FIRST || request > CMM_REQUEST_LAST) return 0;
  OnColorMatchingRequest(ctx, request, privateData);
  return 1;
}

// The quality pages, the mode list and the open dialog's hook live with the pages.
int OnColorMatchingCommand(DriverContext *ctx, Page *page, Control *control, UINT message, WPARAM wParam,
                           LPARAM lParam, void *privateData) {
  // With no page command registered for this module the answer is 0, not handled.
  ModuleCommandFn command = GetModulePageCommand(COLOUR_PROFILES_MODULE_RECORD);
  return command != nullptr ? command(ctx, page, control, message, wParam, lParam, privateData) : 0;
}

// ---- Events ----

// Event 15: the limits of a new or renewed store, from the source file (the driver INI).
static void CopyLimitsIntoStore(DriverContext *ctx, const ModuleStoreCreation *record) {
  if (record == nullptr || record->driverIniPath == nullptr || record->storePath == nullptr) return;
  LPCWSTR section = GetDriverLanguageCode(ctx);
  if (section == nullptr || section[0] == 0) return;
  WCHAR text[16];
  // A limit missing from the driver INI is written to the store as 0, so the fallbacks of
  // GetCmmMax and GetCmmDefault no longer apply after this.
  wsprintfW(text, u"%d", static_cast<INT>(ReadIniInt(section, u"CmmMax", 0, record->driverIniPath)));
  WriteIniString(section, u"CmmMax", text, record->storePath);
  // The order matters: text must still hold CmmDefault at the end of the function, where it
  // becomes the starting CmmCount.
  wsprintfW(text, u"%d", static_cast<INT>(ReadIniInt(section, u"CmmDefault", 0, record->driverIniPath)));
  WriteIniString(section, u"CmmDefault", text, record->storePath);
  if (record->keepCount != 0) {
    WCHAR existing[CMM_VALUE_CHARS];
    // The fallback is a control character, so a missing key can be told from an empty one. If the
    // key exists, even empty, the count is kept; if it is missing, it is set to the default number
    // as for a new store.
    ReadIniString(section, u"CmmCount", u"\x01", existing, CMM_VALUE_CHARS, record->storePath);
    if (!(existing[0] == 1 && existing[1] == 0)) return;
  }
  WriteIniString(section, u"CmmCount", text, record->storePath);
}

// Event 16: the display name of a registered-profile option.
static int NameOption(DriverContext *ctx, ResStringDecoration *parameter) {
  if (parameter == nullptr || parameter->stringId < CMM_FIRST_OPTION ||
      parameter->stringId >= CMM_FIRST_OPTION + CMM_MAX_ENTRIES)
    return 0;
  // Id 567 asks for entry 2. The entry is loaded through the shared settings, so asking for a name
  // overwrites the current name and path; an id past the count gives the name of entry 0.
  LoadColorMatchingEntry(ctx, static_cast<int>(parameter->stringId - CMM_FIRST_OPTION));
  SettingItem *name = GetControlSetting(ctx, GetColorMatchingModeControl(ctx));
  if (parameter->buffer != nullptr && parameter->size > 0) {
    WCHAR text[CMM_PATH_SCRATCH_BYTES];
    ReadSettingText(ctx, name, text, CMM_PATH_SCRATCH_BYTES);
    lstrcpynW(parameter->buffer, text, parameter->size);
  }
  return 1;
}

// Event 56: the toner-save sample shows each object's density as a brightness.
struct DensitySample {
  WORD option;
  WORD setting;
};
// Pairs the option being drawn with the setting that holds its density.
static const DensitySample kDensitySamples[] = {{6982, 604}, {7668, 605}, {6990, 606}};
// Indexed by density: 0 gives 25, 1 gives 13 and 2 gives 0. For a higher density the query keeps
// the adjustment it came with.
static const ULONGLONG kDensityAdjustment[] = {25, 13, 0};

static void AdjustDensitySample(DriverContext *ctx, GraphicAdjustQuery *query) {
  if (query == nullptr || query->control == nullptr || query->control->dlgItemId != DLG_DENSITY_SAMPLE) return;
  for (const DensitySample &sample : kDensitySamples) {
    if (query->option != sample.option) continue;
    const ULONGLONG density = GetSettingValue(ctx, sample.setting, nullptr);
    if (density <= 2) query->adjustment = kDensityAdjustment[density];
  }
}

static void MirrorDensityBar(SliderMirrorEvent *event) {
  if (event == nullptr || event->control == nullptr) return;
  const WORD id = event->control->dlgItemId;
  // Sets the flag for these three bars and leaves it untouched for other controls, so an answer
  // given elsewhere is not overwritten.
  if (id == 3032 || id == 3035 || id == 3038) event->mirrored = 1;
}

// The event number decides which record the untyped parameter is cast to, so a sender must pass
// the matching type. 1 means handled; event 16 gives 0 for string ids outside the registered
// options or without settings.
int OnColorMatchingEvent(DriverContext *ctx, DWORD event, void *parameter, void *) {
  if (ctx == nullptr) return 0;
  switch (event) {
    case MODULE_EVENT_STORE_FILLED:
      CopyLimitsIntoStore(ctx, static_cast<const ModuleStoreCreation *>(parameter));
      return 1;
    case 16:
      return ctx->settings != nullptr ? NameOption(ctx, static_cast<ResStringDecoration *>(parameter)) : 0;
    case MODULE_EVENT_REVALIDATE_COLOR_MATCHING:
      RevalidateColorMatchingModes(ctx);
      return 1;
    case MODULE_EVENT_GRAPHIC_ADJUST:
      if (ctx->settings != nullptr) AdjustDensitySample(ctx, static_cast<GraphicAdjustQuery *>(parameter));
      return 1;
    case MODULE_EVENT_SLIDER_MIRROR:
      MirrorDensityBar(static_cast<SliderMirrorEvent *>(parameter));
      return 1;
    default:
      return 0;
  }
}
