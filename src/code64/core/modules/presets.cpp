// User presets: the module that keeps the user's named presets of document settings.
#include "modules/modules.h"

#include "model/page_option_queries.h"
#include "persistence/device_store.h"
#include "persistence/settings_files.h"
#include "persistence/user_presets.h"
#include "platform/windows.h"
#include "settings_item.h"
#include "persistence/user_store.h"
#include "services/file_locations.h"
#include "services/ini_access.h"
#include "services/memory.h"
#include "services/printer_names.h"
#include "services/store_paths.h"

// Keeps a user's presets as numbered rows in an ini store, under the printer's section: a Count,
// and for each row a path, a name and a comment. Appending, exchanging and removing rows all write
// those keys and then call SyncPresetCache with PRESET_CACHE_FREE. Moving and deleting are built
// from exchanges of neighbouring rows, and their own checks hold row 0 in place. The rest answers
// button states from the list's selection, turns a file selection into new rows, and holds device
// values between one save and one restore.
static const ModulePageServices kNoPageServices = {};
// Starts at the zero-filled table and returns to it when null is set, so GetModulePageServices
// never hands out null. The members of that table are zero, so a caller has to test a member
// before using it.
static const ModulePageServices *g_pageServices = &kNoPageServices;

void SetModulePageServices(const ModulePageServices *services) {
  // The pointer is kept, not the contents: the table passed in must live as long as it is set
  // here.
  g_pageServices = services != nullptr ? services : &kNoPageServices;
}

const ModulePageServices *GetModulePageServices(void) { return g_pageServices; }

// This and the next two are handlers that do nothing. Their 0 is the same answer OnPresetsCommand
// and OnPresetsEvent give for something they have not handled.
int IgnoreModuleRequest(DriverContext *, WORD, void *) { return 0; }

int IgnoreModuleEvent(DriverContext *, DWORD, void *, void *) { return 0; }

int IgnoreModuleCommand(DriverContext *, Page *, Control *, UINT, WPARAM, LPARAM, void *) { return 0; }

static ModuleCommandFn g_pageCommands[KORV_MODULE_COUNT] = {};

// A record outside the table is ignored. Passing null for a valid record takes its handler out
// again, since OnPresetsCommand tests for null before calling.
void SetModulePageCommand(DWORD record, ModuleCommandFn command) {
  if (record < KORV_MODULE_COUNT) g_pageCommands[record] = command;
}

ModuleCommandFn GetModulePageCommand(DWORD record) {
  return record < KORV_MODULE_COUNT ? g_pageCommands[record] : nullptr;
}

// The page half lives with the pages; without them no command is handled.
int OnPresetsCommand(DriverContext *ctx, Page *page, Control *control, UINT message, WPARAM wParam, LPARAM lParam,
                     void *privateData) {
  // Presets are record 0 of the table, so the page half must register its handler under that
  // number to be reached.
  ModuleCommandFn command = g_pageCommands[0];
  return command != nullptr ? command(ctx, page, control, message, wParam, lParam, privateData) : 0;
}

// The maintenance dialog's list and the buttons whose state follows its selection.
#define MAINTENANCE_LIST 2139u
#define MAINTENANCE_DELETE 2140u
#define MAINTENANCE_LOAD 2142u
#define MAINTENANCE_UP 2143u
#define MAINTENANCE_DOWN 2144u
#define MAINTENANCE_SAVE 2705u

// Disabled (1) or enabled (0) for the button with selection v of C presets.
static WORD MaintenanceButtonDisabled(WORD button, INT v, INT count) {
  // Row 0 cannot move and nothing may take its place, hence the lower bounds. With 4 presets, up
  // is open for rows 2 and 3, down for rows 1 and 2, delete for rows 1 to 3. Load depends on the
  // count alone and closes once every slot is taken; save needs only some selection.
  switch (button) {
    case MAINTENANCE_UP: return !(2 <= v && v < count);
    case MAINTENANCE_DOWN: return !(1 <= v && v < count - 1);
    case MAINTENANCE_DELETE: return !(1 <= v && v < count);
    case MAINTENANCE_LOAD: return count >= static_cast<INT>(KORV_PRESET_SLOTS);
    default: return v < 0;  // save
  }
}

// Event 3 answers for the maintenance dialog's buttons; the other events are left to the
// other modules and the rules.
int OnPresetsEvent(DriverContext *ctx, DWORD event, void *parameter, void *) {
  if (event != MODULE_EVENT_CONTROL_STATE || parameter == nullptr || ctx == nullptr) return 0;
  ControlStateQuery *query = static_cast<ControlStateQuery *>(parameter);
  Control *control = query->control;
  Page *page = query->page;
  if (control == nullptr || page == nullptr || page->controls == nullptr) return 0;
  const WORD id = control->dlgItemId;
  if (id != MAINTENANCE_UP && id != MAINTENANCE_DOWN && id != MAINTENANCE_DELETE && id != MAINTENANCE_LOAD &&
      id != MAINTENANCE_SAVE)
    return 0;
  // The list is looked up by its id on the same page as the button, as the query names only the
  // button. Without a list that has an item there is no selection to judge by, and the event is
  // left unhandled.
  const Control *list = nullptr;
  for (SHORT i = 0; i < page->controlCount && list == nullptr; ++i)
    if (page->controls[i].dlgItemId == MAINTENANCE_LIST) list = &page->controls[i];
  if (list == nullptr || list->item == nullptr) return 0;
  // The low 16 bits are taken as a signed number, so a stored 0xFFFF becomes -1. That fails the
  // range tests for up, down and delete, and disables save as well.
  const INT v = static_cast<SHORT>(static_cast<WORD>(ReadItemValue(ctx, list->item)));
  const INT count = static_cast<INT>(GetPresetCount(ctx));
  const WORD disabled = MaintenanceButtonDisabled(id, v, count);
  // Only bits 2 and 3 are replaced; the other state bits must survive. A state of 0x0009 with
  // disabled = 1 becomes 0x0005, and with disabled = 0 it becomes 0x0001.
  control->state = static_cast<WORD>((control->state & ~0x000Cu) | (disabled << 2));
  query->handled = 1;
  return 1;
}


#define PRESET_KEY_BUFFER_CHARS PRESET_KEY_CHARS

// Decimal digits of n; returns the number written (at most 10, no terminator).
static DWORD PutDecimal(WCHAR *out, UINT n) {
  // Ten places are enough for the largest 32-bit value, 4294967295.
  WCHAR digits[10];
  DWORD count = 0;
  // The body runs before the test so that 0 still yields one digit. Digits come out lowest first,
  // 15 as '5' then '1', and the loop below turns them round.
  do {
    digits[count++] = static_cast<WCHAR>(u'0' + n % 10);
    n /= 10;
  } while (n != 0);
  for (DWORD i = 0; i < count; ++i) out[i] = digits[count - 1 - i];
  return count;
}

// "PresetList<n>" followed by `suffix` ("", "Name" or "Comment").
static void BuildPresetKey(WCHAR *key, UINT n, const char *suffix) {
  // Row 3 with "Name" gives "PresetList3Name". The row number is zero-based, and a suffix that
  // would not fit is cut so that the terminator still has its place.
  DWORD at = 0;
  for (const char *p = "PresetList"; *p != 0; ++p) key[at++] = static_cast<WCHAR>(*p);
  at += PutDecimal(key + at, n);
  for (const char *p = suffix; *p != 0 && at + 1 < PRESET_KEY_BUFFER_CHARS; ++p) key[at++] = static_cast<WCHAR>(*p);
  key[at] = 0;
}

void AppendPresetEntry(DriverContext *ctx, const WCHAR *path, const WCHAR *name, const WCHAR *comment) {
  if (ctx == nullptr) return;
  LPWSTR store = GetUserStorePath(ctx);
  LPWSTR section = GetPrinterName(ctx);
  if (store == nullptr || store[0] == 0 || section == nullptr || section[0] == 0) return;
  // Preset numbers run to 15: a full list takes no more entries.
  // A negative count (a hand-edited store) is none.
  const INT stored = static_cast<INT>(ReadIniInt(section, u"Count", 0, store));
  const UINT n = stored < 0 ? 0u : static_cast<UINT>(stored);
  // A full list returns without a sign to the caller, so AddChosenPresetFilesEach checks the count
  // itself before it adds.
  if (n >= KORV_PRESET_SLOTS) return;
  // The old count is the new row's number: with Count at 4, the values go to row 4 and Count
  // becomes 5. Count is written after the three values, so code that goes by Count does not reach
  // the row before it is filled.
  WCHAR key[PRESET_KEY_BUFFER_CHARS];
  BuildPresetKey(key, n, "");
  WriteIniString(section, key, path != nullptr ? path : u"", store);
  BuildPresetKey(key, n, "Name");
  WriteIniString(section, key, name != nullptr ? name : u"", store);
  BuildPresetKey(key, n, "Comment");
  WriteIniString(section, key, comment != nullptr ? comment : u"", store);
  WCHAR count[12];
  count[PutDecimal(count, n + 1)] = 0;
  WriteIniString(section, u"Count", count, store);
  SyncPresetCache(ctx, nullptr, PRESET_CACHE_FREE);
}

void ResetPresetCount(DriverContext *ctx) {
  if (ctx == nullptr) return;
  LPWSTR store = GetUserStorePath(ctx);
  LPWSTR section = GetPrinterName(ctx);
  if (store == nullptr || store[0] == 0 || section == nullptr || section[0] == 0) return;
  // Only the count is cleared. The row keys stay in the store, but loops bounded by the count no
  // longer reach them, and later appends overwrite them from row 0 up.
  WriteIniString(section, u"Count", u"0", store);
  SyncPresetCache(ctx, nullptr, PRESET_CACHE_FREE);
}

// Gives the first row with this name, unless the preferred row carries it too, which then wins. If
// rows 2 and 5 share the name, preferred 5 gives 5 and preferred -1 gives 2. The result is -1 when
// no row matches or the store is unknown.
INT FindPresetIndexByName(DriverContext *ctx, const WCHAR *name, INT preferred) {
  if (ctx == nullptr || name == nullptr) return -1;
  LPWSTR store = GetUserStorePath(ctx);
  LPWSTR section = GetPrinterName(ctx);
  if (store == nullptr || store[0] == 0 || section == nullptr || section[0] == 0) return -1;
  constexpr DWORD kNameChars = 261;
  WCHAR *stored = static_cast<WCHAR *>(AllocZero(kNameChars * sizeof(WCHAR)));
  if (stored == nullptr) return -1;
  const DWORD count = GetPresetCount(ctx);
  INT found = -1;
  for (DWORD n = 0; n < count; ++n) {
    WCHAR key[PRESET_KEY_BUFFER_CHARS];
    BuildPresetKey(key, n, "Name");
    ReadIniString(section, key, u"", stored, kNameChars, store);
    DWORD i = 0;
    while (stored[i] != 0 && stored[i] == name[i]) ++i;
    // The scan stops at the first difference or at the end of the stored name, so equal characters
    // here mean both strings ended together. "Draft" against "Draft 2" stops at a terminator
    // facing a blank and is no match. The comparison is exact, including case.
    if (stored[i] != name[i]) continue;
    if (found < 0) found = static_cast<INT>(n);
    if (static_cast<INT>(n) == preferred) found = preferred;
  }
  FreeIfNotNull(stored);
  return found;
}

// ---- The preset list's store operations ----

#define PRESET_VALUE_CHARS 1025u
#define PRESET_NAME_COMPARE_CHARS 261u

// The per-user store and its printer section; FALSE when either is unknown.
static BOOL StoreOf(DriverContext *ctx, LPWSTR *store, LPWSTR *section) {
  if (ctx == nullptr) return FALSE;
  *store = GetUserStorePath(ctx);
  *section = GetPrinterName(ctx);
  return *store != nullptr && (*store)[0] != 0 && *section != nullptr && (*section)[0] != 0;
}

// The values of two keys exchanged: both read before either is written.
static BOOL SwapStoreValues(LPCWSTR section, LPCWSTR keyA, LPCWSTR keyB, LPCWSTR store) {
  // One block holds both values, so there is a single allocation to check and a single pointer to
  // free. It is obtained before any write, so a failure here leaves both keys as they were.
  WCHAR *a = static_cast<WCHAR *>(AllocZero(2 * PRESET_VALUE_CHARS * sizeof(WCHAR)));
  if (a == nullptr) return FALSE;
  WCHAR *b = a + PRESET_VALUE_CHARS;
  // A missing key reads as empty text and is then written to the other key as empty, so the other
  // row does not keep an old value.
  ReadIniString(section, keyA, u"", a, PRESET_VALUE_CHARS, store);
  ReadIniString(section, keyB, u"", b, PRESET_VALUE_CHARS, store);
  WriteIniString(section, keyA, b, store);
  WriteIniString(section, keyB, a, store);
  FreeIfNotNull(a);
  return TRUE;
}

BOOL SwapPresetRows(DriverContext *ctx, DWORD a, DWORD b) {
  LPWSTR store = nullptr;
  LPWSTR section = nullptr;
  // Rows are checked against the slot limit, not against the current count; MovePresetRow and
  // DeletePresetRow check the count before they call. Row 0 is not refused here either.
  if (a >= KORV_PRESET_SLOTS || b >= KORV_PRESET_SLOTS || !StoreOf(ctx, &store, &section)) return FALSE;
  static const char *const kSuffixes[] = {"", "Name", "Comment"};
  BOOL done = TRUE;
  for (const char *suffix : kSuffixes) {
    WCHAR keyA[PRESET_KEY_BUFFER_CHARS];
    WCHAR keyB[PRESET_KEY_BUFFER_CHARS];
    BuildPresetKey(keyA, a, suffix);
    BuildPresetKey(keyB, b, suffix);
    // After one failed exchange the remaining keys are left alone, and the failure is what the
    // caller gets.
    if (done) done = SwapStoreValues(section, keyA, keyB, store);
  }
  SyncPresetCache(ctx, nullptr, PRESET_CACHE_FREE);
  return done;
}

void RemoveLastPresetRow(DriverContext *ctx, DWORD row) {
  LPWSTR store = nullptr;
  LPWSTR section = nullptr;
  // The row must be the last one. Count drops by one whichever row is emptied, so emptying a
  // middle row would leave a blank entry in the list and cut off the real last one.
  if (row >= KORV_PRESET_SLOTS || !StoreOf(ctx, &store, &section)) return;
  static const char *const kSuffixes[] = {"", "Name", "Comment"};
  for (const char *suffix : kSuffixes) {
    WCHAR key[PRESET_KEY_BUFFER_CHARS];
    BuildPresetKey(key, row, suffix);
    WriteIniString(section, key, u"", store);  // the key stays, empty; the file stays too
  }
  SyncPresetCache(ctx, nullptr, PRESET_CACHE_FREE);
  const DWORD count = GetPresetCount(ctx);
  WCHAR text[12];
  // A count of 0 stays 0 instead of wrapping round, as the count is unsigned.
  text[PutDecimal(text, count > 0 ? count - 1 : 0)] = 0;
  WriteIniString(section, u"Count", text, store);
  SyncPresetCache(ctx, nullptr, PRESET_CACHE_FREE);
}

// Returns the row's new index, or -1 when nothing moved. With 4 rows, moving row 3 up gives 2;
// moving row 1 up would reach row 0 and gives -1; moving row 3 down has no target and gives -1.
INT MovePresetRow(DriverContext *ctx, INT selected, BOOL up) {
  const INT count = static_cast<INT>(GetPresetCount(ctx));
  if (selected >= count) return -1;  // no such row
  INT target = selected;
  if (up && selected > 0) target = selected - 1;
  if (!up && selected < count - 1) target = selected + 1;
  // The default preset stays first: nothing moves into or out of row 0.
  if (target == selected || selected < 1 || target < 1) return -1;
  if (!SwapPresetRows(ctx, static_cast<DWORD>(selected), static_cast<DWORD>(target))) return -1;
  return target;
}

// Returns the row to select afterwards, or -1 on failure. With 5 rows, deleting row 2 exchanges 2
// with 3 and 3 with 4, empties row 4 and returns 2, where the next preset now stands. Deleting row
// 4 needs no exchange and returns 3. The exchanges keep the other rows in order.
INT DeletePresetRow(DriverContext *ctx, INT selected) {
  const INT count = static_cast<INT>(GetPresetCount(ctx));
  if (selected < 1 || selected >= count) return -1;
  // Moved down to the last row, then that row emptied.
  for (INT row = selected; row + 1 < count; ++row)
    if (!SwapPresetRows(ctx, static_cast<DWORD>(row), static_cast<DWORD>(row + 1))) return -1;
  RemoveLastPresetRow(ctx, static_cast<DWORD>(count - 1));
  return selected >= count - 1 ? count - 2 : selected;
}

INT NotifyDuplicatePresetName(DriverContext *ctx, HWND window, INT) {
  LPWSTR store = nullptr;
  LPWSTR section = nullptr;
  if (!StoreOf(ctx, &store, &section)) return -1;
  const DWORD count = GetPresetCount(ctx);
  // Each row gets a fixed stretch of 261 characters, so name n starts at n * 261. All names are
  // read first, and the pairs are then compared without going back to the store.
  WCHAR *names = static_cast<WCHAR *>(AllocZero(KORV_PRESET_SLOTS * PRESET_NAME_COMPARE_CHARS * sizeof(WCHAR)));
  if (names == nullptr) return -1;
  for (DWORD n = 0; n < count; ++n) {
    WCHAR key[PRESET_KEY_BUFFER_CHARS];
    BuildPresetKey(key, n, "Name");
    ReadIniString(section, key, u"", names + n * PRESET_NAME_COMPARE_CHARS, PRESET_NAME_COMPARE_CHARS, store);
  }
  INT found = -1;
  for (DWORD i = 0; i < count && found < 0; ++i) {
    for (DWORD j = i + 1; j < count && found < 0; ++j) {
      const WCHAR *a = names + i * PRESET_NAME_COMPARE_CHARS;
      const WCHAR *b = names + j * PRESET_NAME_COMPARE_CHARS;
      DWORD k = 0;
      while (a[k] != 0 && a[k] == b[k]) ++k;
      // The later row of the pair is reported: with names A, B, A, B the answer is 2. Two empty
      // names also count as equal.
      if (a[k] == b[k]) found = static_cast<INT>(j);
    }
  }
  FreeIfNotNull(names);
  // The message is posted, not sent, so this function returns without waiting for the window to
  // handle it. The row travels in wParam.
  if (found >= 0 && window != nullptr) PostMessageW(window, WM_APP + 4, static_cast<WPARAM>(found), 0);
  return found;
}

// The file's name without its folder and its last extension.
static void NameFromFile(const WCHAR *file, WCHAR *name, DWORD capacity) {
  const WCHAR *start = file;
  for (const WCHAR *p = file; *p != 0; ++p)
    if (*p == u'\\' || *p == u'/') start = p + 1;
  // The dot is searched only after the last separator, so a dot in a folder name does not count.
  // "C:\a.b\Draft.v2.cfg" gives "Draft.v2"; a name without a dot is copied whole.
  const WCHAR *dot = nullptr;
  for (const WCHAR *p = start; *p != 0; ++p)
    if (*p == u'.') dot = p;
  DWORD n = 0;
  for (const WCHAR *p = start; *p != 0 && p != dot && n + 1 < capacity; ++p) name[n++] = *p;
  name[n] = 0;
}

// One chosen file listed as a new preset under the name and comment it carries.
static void AddChosenFile(DriverContext *ctx, const WCHAR *file, WCHAR *name, WCHAR *comment,
                          ChosenFileAddedFn afterEach, void *data) {
  LPWSTR section = GetPrinterName(ctx);
  // Both buffers are shared by all files of one selection, so they are cleared first; otherwise a
  // skipped read would leave the previous file's texts in place.
  name[0] = 0;
  comment[0] = 0;
  if (section != nullptr && section[0] != 0) {
    // The chosen file is itself read as an ini file, under the current printer's section. A file
    // without a name there is listed under its file name.
    ReadIniString(section, u"wdmPresetName", u"", name, PRESET_VALUE_CHARS, file);
    ReadIniString(section, u"wdmPresetComment", u"", comment, PRESET_VALUE_CHARS, file);
  }
  if (name[0] == 0) NameFromFile(file, name, PRESET_VALUE_CHARS);
  AppendPresetEntry(ctx, file, name, comment);
  // Runs after the row has been appended, once for each file.
  if (afterEach != nullptr) afterEach(ctx, data);
}

DWORD AddChosenPresetFiles(DriverContext *ctx, const WCHAR *chosen, DWORD nameOffset) {
  return AddChosenPresetFilesEach(ctx, chosen, nameOffset, nullptr, nullptr);
}

// Takes either one full path, or a folder followed by file names, with nameOffset the position of
// the first name. Returns how many files were passed on for listing; a selection that is empty or
// does not fit the buffer gives 0.
DWORD AddChosenPresetFilesEach(DriverContext *ctx, const WCHAR *chosen, DWORD nameOffset, ChosenFileAddedFn afterEach,
                               void *data) {
  if (ctx == nullptr || chosen == nullptr) return 0;
  DWORD length = 0;
  while (length < PRESET_VALUE_CHARS && chosen[length] != 0) ++length;
  if (length == 0 || length >= PRESET_VALUE_CHARS) return 0;
  // One block: the file, its name, its comment.
  WCHAR *file = static_cast<WCHAR *>(AllocZero(3 * PRESET_VALUE_CHARS * sizeof(WCHAR)));
  if (file == nullptr) return 0;
  WCHAR *name = file + PRESET_VALUE_CHARS;
  WCHAR *comment = name + PRESET_VALUE_CHARS;
  DWORD added = 0;
  bool several = false;
  // Only blanks from nameOffset on mark a multiple selection; blanks in the folder part do not.
  for (DWORD i = nameOffset; i < length; ++i) several = several || chosen[i] == u' ';
  if (nameOffset > length) several = false;
  if (!several) {
    if (GetPresetCount(ctx) < KORV_PRESET_SLOTS) {
      // The bound includes the terminator; it fits because longer selections were refused above.
      for (DWORD i = 0; i <= length; ++i) file[i] = chosen[i];
      AddChosenFile(ctx, file, name, comment, afterEach, data);
      ++added;
    }
  } else {
    // The folder ends just before the first name; the names are separated by single blanks.
    const DWORD folderEnd = nameOffset > 0 ? nameOffset - 1 : 0;
    DWORD at = nameOffset;
    // The count is asked for again on every pass because each added file raises it; names left
    // over once the list is full are dropped.
    while (at < length && GetPresetCount(ctx) < KORV_PRESET_SLOTS) {
      DWORD end = at;
      while (end < length && chosen[end] != u' ') ++end;
      // Two blanks in a row make an empty name, which is passed over without being counted.
      if (end > at) {
        DWORD n = 0;
        for (DWORD i = 0; i < folderEnd; ++i) file[n++] = chosen[i];
        if (n > 0 && file[n - 1] != u'\\' && n + 1 < PRESET_VALUE_CHARS) file[n++] = u'\\';
        for (DWORD i = at; i < end && n + 1 < PRESET_VALUE_CHARS; ++i) file[n++] = chosen[i];
        file[n] = 0;
        AddChosenFile(ctx, file, name, comment, afterEach, data);
        ++added;
      }
      at = end + 1;
    }
  }
  FreeIfNotNull(file);
  return added;
}

// ---- The chosen-file buffer and the values kept over a device refresh ----

WCHAR *GetChosenFilePathBuffer(DriverContext *ctx) {
  // The caller works directly on the buffer held by the work data and must not free it. Null means
  // there is no context or no work data.
  return ctx != nullptr && ctx->work != nullptr ? ctx->work->chosenFile : nullptr;
}

void SetChosenFileNameOffset(DriverContext *ctx, WORD offset) {
  if (ctx != nullptr && ctx->work != nullptr) ctx->work->chosenFileNameOffset = offset;
}

WORD GetChosenFileNameOffset(const DriverContext *ctx) {
  return ctx != nullptr && ctx->work != nullptr ? ctx->work->chosenFileNameOffset : 0;
}

void FreeSavedDeviceValues(DriverContext *ctx) {
  if (ctx == nullptr || ctx->work == nullptr) return;
  FreeIfNotNull(ctx->work->savedDeviceValues);
  // Cleared so that a second call frees nothing twice and RestoreSavedDeviceValues sees that no
  // list is held.
  ctx->work->savedDeviceValues = nullptr;
}

// Device items and custom-media items are what a device refresh may change. Only numbers and
// bits are kept: a text's value is its field's address, which a 32-bit copy cannot give back.
static BOOL IsKeptOverRefresh(DriverContext *ctx, const SettingItem *item) {
  const DWORD type = ITEM_TYPE(item);
  if (type == 0 || (type >= ITEM_TYPE_ANSI && type <= ITEM_TYPE_TEXT15)) return FALSE;
  return IsDeviceItem(item) || IsCustomMediaItem(ctx, item);
}

// TRUE means a list is now held for RestoreSavedDeviceValues. Any earlier list is dropped first,
// even if this call then finds nothing to keep.
BOOL SaveDeviceValues(DriverContext *ctx) {
  FreeSavedDeviceValues(ctx);
  if (ctx == nullptr || ctx->work == nullptr || ctx->items == nullptr || ctx->items->items == nullptr) return FALSE;
  const SettingItemTable *table = ctx->items;
  DWORD kept = 0;
  // The first pass only counts, to size the list. Item 0 is left out because index 0 marks the end
  // of the list.
  for (DWORD i = 1; i < table->count; ++i) kept += IsKeptOverRefresh(ctx, &table->items[i]) ? 1u : 0u;
  if (kept == 0) return FALSE;
  SavedDeviceValue *list = static_cast<SavedDeviceValue *>(AllocZero((kept + 1) * sizeof(SavedDeviceValue)));
  if (list == nullptr) return FALSE;
  DWORD n = 0;
  // The bound n < kept protects the extra pair at the end, which must stay zero for the restore
  // loop to stop.
  for (DWORD i = 1; i < table->count && n < kept; ++i) {
    if (!IsKeptOverRefresh(ctx, &table->items[i])) continue;
    list[n].index = i;
    list[n].value = static_cast<DWORD>(GetItemValue(ctx, &table->items[i]));
    ++n;
  }
  ctx->work->savedDeviceValues = list;  // ended by the zero-filled last pair
  return TRUE;
}

// Works once for each save: the list is freed at the end, and a further call returns FALSE until
// values are saved again.
BOOL RestoreSavedDeviceValues(DriverContext *ctx) {
  if (ctx == nullptr || ctx->work == nullptr || ctx->work->savedDeviceValues == nullptr) return FALSE;
  const SavedDeviceValue *list = ctx->work->savedDeviceValues;
  const SettingItemTable *table = ctx->items;
  for (DWORD n = 0; list[n].index != 0; ++n)
    if (table != nullptr && list[n].index < table->count) SetItemValue(ctx, &table->items[list[n].index], list[n].value);
  FreeSavedDeviceValues(ctx);
  return TRUE;
}
