// Print method and job options: the module of the print-method and job pages,
// which also answers the resolution list, the fit-paper query and a judge hook.
#include "modules/modules.h"

#include "devicelink/bidi_query.h"
#include "devicelink/bidi_replies.h"
#include "devicelink/device_link.h"
#include "model/feature_lookup.h"
#include "persistence/user_presets.h"
#include "platform/comctl.h"
#include "settings/module_dispatch.h"
#include "settings_item.h"
#include "template_tables.h"
#include "settings/generated/setting_ids.h"


// The page named by the context's current page id, none when the context has no such page.
static Page *CurrentPage(DriverContext *ctx) {
  // A page is returned only when the work area exists, so callers holding a page may use ctx->work
  // without testing it again.
  return ctx->work != nullptr ? FindPageById(ctx, ctx->activePageId) : nullptr;
}

// The result tells whether the request code is known, not whether anything was done: without a
// current page the first two requests still answer 1.
int OnJobOptionsRequest(DriverContext *ctx, WORD request, void *) {
  if (ctx == nullptr) return 0;
  switch (request) {
    case JOB_REQUEST_DEVICE_VERSIONS: {
      Page *page = CurrentPage(ctx);
      if (page != nullptr) {
        QueryDeviceVersionsWithProgress(ctx, page->window);
        LoadJobCodeItems(ctx, 0x1);
      }
      return 1;
    }
    case JOB_REQUEST_CONTROL_ALERT: {
      Page *page = CurrentPage(ctx);
      // The work area is read only on the branch with a page, which CurrentPage gives only when
      // there is one.
      Control *control = page != nullptr ? FindControlByDlgItem(ctx, page, ctx->work->lastCommandId) : nullptr;
      const ModulePageServices *services = GetModulePageServices();
      // The services table itself is never null, but its entries are empty until the
      // user-interface library fills them, so the function pointer is tested before the call.
      if (control != nullptr && control->ruleNode != nullptr && services->showRuleAlert != nullptr)
        services->showRuleAlert(ctx, page, control->ruleNode);
      return 1;
    }
    case JOB_REQUEST_SEPARATION_CYCLE:
      SetSeparationCycleFromCopies(ctx);
      return 1;
    default:
      return 0;
  }
}

// The pages' checks and filters live with the pages.
int OnJobOptionsCommand(DriverContext *ctx, Page *page, Control *control, UINT message, WPARAM wParam, LPARAM lParam,
                        void *privateData) {
  ModuleCommandFn command = GetModulePageCommand(JOB_OPTIONS_MODULE_RECORD);
  return command != nullptr ? command(ctx, page, control, message, wParam, lParam, privateData) : 0;
}

// The edit page's controls hidden while the rules turn off the copy guard or the watermark.
#define EDIT_PAGE_ID 1003
static const WORD kCopyGuardControls[] = {2928, 2929, 2974};
static const WORD kWatermarkControls[] = {2088, 2089, 2090, 2091, 2092, 2406, 2407};

static bool ListHolds(const WORD *list, size_t count, WORD id) {
  for (size_t i = 0; i < count; ++i)
    if (list[i] == id) return true;
  return false;
}

static void HideSwitchedOffControl(DriverContext *ctx, const ModulePageControl *at) {
  if (at == nullptr || at->page == nullptr || at->control == nullptr || at->page->pageId != EDIT_PAGE_ID) return;
  const WORD id = at->control->dlgItemId;
  // Each switch affects its own list only: a nonzero copy-guard setting leaves the watermark
  // controls alone, and the reverse.
  const bool hide = (GetSettingRaw(ctx, kQdmFunc2SelectUICtrlCopyGuard, nullptr) != 0 &&
                     ListHolds(kCopyGuardControls, sizeof(kCopyGuardControls) / sizeof(WORD), id)) ||
                    (GetSettingRaw(ctx, kQdmFunc2SelectUICtrlWaterMark, nullptr) != 0 &&
                     ListHolds(kWatermarkControls, sizeof(kWatermarkControls) / sizeof(WORD), id));
  // The two low state bits are replaced as a pair and the others kept: 0x0016 becomes 0x0015.
  if (hide) at->control->state = static_cast<WORD>((at->control->state & ~0x0003u) | 0x0001u);
}

INT GetSelectedQualityIndex(DriverContext *ctx) {
  if (ctx == nullptr || ctx->settings == nullptr || GetSettingRaw(ctx, kQdmUseUserMacro, nullptr) != 1) return -1;
  // Logical values count slots from 135, so 135 is slot 0 and 142 is slot 7. The callers' test for
  // a negative index also covers a value below 135.
  return static_cast<INT>(GetSettingValue(ctx, kQdmUserPrintMacro, nullptr)) - 135;
}

// The colour-matching settings the undo restores, in the order of the mark bits.
static const DWORD kColorMatchingSettings[] = {kQdmColorMatchingMode, kWdmColorMatchingText, kWdmColorMatchingLine,
                                               kWdmColorMatchingImage};

static bool IsUserSheetPage(DriverContext *ctx, const Page *page) {
  return ctx != nullptr && ctx->work != nullptr && page != nullptr && (page->flags & PAGE_FLAG_USER_SHEET) != 0;
}

// The order matters: the marked modes go back first, the modules then revalidate them, the
// selected quality slot is saved with the result, and the marks are cleared last because the loop
// needs them.
void RestoreColorMatchingModes(DriverContext *ctx, Page *page) {
  if (!IsUserSheetPage(ctx, page) || ctx->settings == nullptr) return;
  WorkArea *work = ctx->work;
  // Bit i of the marks belongs to entry i of both arrays: marks 0x5 restore entries 0 and 2, the
  // mode and the line setting. The count 4 must stay equal to the length of
  // kColorMatchingSettings.
  for (DWORD i = 0; i < 4; ++i)
    if ((work->colorMatchingRestoreMarks & (1u << i)) != 0)
      SetSettingRaw(ctx, kColorMatchingSettings[i], work->colorMatchingRestore[i]);
  NotifyModules(ctx, MODULE_EVENT_REVALIDATE_COLOR_MATCHING, nullptr);
  const INT slot = GetSelectedQualityIndex(ctx);
  if (slot >= 0) SaveQualitySlot(ctx, static_cast<DWORD>(slot));
  // The marks are dropped through the event rather than directly, so other modules hear that the
  // undo is over; this module answers it with ClearColorMatchingRestoreMarks.
  ModulePageEnd end{page};
  NotifyModules(ctx, MODULE_EVENT_CLEAR_COLOR_MATCHING, &end);
}

void ClearColorMatchingRestoreMarks(DriverContext *ctx, Page *page) {
  if (IsUserSheetPage(ctx, page)) ctx->work->colorMatchingRestoreMarks = 0;
}

// The item's feature default as the item stores it: through its translation when the item has
// one and its feature is a list.
static void AnswerFeatureDefault(DriverContext *ctx, ModuleDefaultValueQuery *query) {
  // Without a query or an item nothing is written, and the caller's value stands.
  if (query == nullptr || query->item == nullptr) return;
  const SettingItem *item = query->item;
  const DWORD id = static_cast<DWORD>(item->id);
  ULONGLONG value = GetFeatureDefault(id, ctx);
  const bool hasTable = item->extension != nullptr && item->extension->translation != nullptr;
  // Bit 0 of the feature type marks a list, whose default is a logical value and has to be
  // translated to the raw form the item stores. Other features keep their default as it is.
  if (hasTable && (GetFeatureType(id, ctx) & 0x1u) != 0) value = ToRawValue(ctx, item, value);
  // Only the low 32 bits are kept and read as signed: 0xFFFFFFFF becomes -1.
  query->value = static_cast<LONG>(static_cast<DWORD>(value));
}

// The service gesture: the hidden-function dialog for the user default, and the sheet told of
// a change when it was confirmed.
static void OnServiceGesture(DriverContext *ctx, const ModulePageControl *at) {
  if (ctx->work == nullptr || ctx->settings == nullptr || GetSettingRaw(ctx, kQdmCallSrc, nullptr) != 1) return;
  // Without a page the dialog still runs, with no owner window; the sheet then cannot be told of a
  // change.
  HWND window = at != nullptr && at->page != nullptr ? at->page->window : nullptr;
  const ModulePageServices *services = GetModulePageServices();
  if (services->runSubDialog == nullptr) return;
  services->runSubDialog(ctx, 4, JOB_HIDDEN_FUNC_DIALOG, window);
  // This has to be read after the dialog has returned, since it tells how the dialog ended.
  if (ctx->work->okPressed != 1 || window == nullptr) return;
  HWND sheet = GetParent(window);
  // PSM_CHANGED wants the window of the changed page, so the sheet is asked for its current one;
  // the message is what makes the Apply button available.
  HWND current = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
  SendMessageW(sheet, PSM_CHANGED, reinterpret_cast<WPARAM>(current), 0);
}

// Returns 1 for each event listed, even when its parameter is null and nothing could be done, and
// 0 for the rest. The parameter's type depends on the event, so a new case must cast it to the
// record its sender passes.
int OnJobOptionsEvent(DriverContext *ctx, DWORD event, void *parameter, void *) {
  // This view of the parameter is used only by the events whose parameter is a plain answer word;
  // the other cases cast the same pointer to their own record.
  ULONGLONG *answer = static_cast<ULONGLONG *>(parameter);
  if (ctx == nullptr) return 0;
  switch (event) {
    case MODULE_EVENT_SERVICE_GESTURE:
      OnServiceGesture(ctx, static_cast<const ModulePageControl *>(parameter));
      return 1;
    case MODULE_EVENT_FEATURE_DEFAULT:
      AnswerFeatureDefault(ctx, static_cast<ModuleDefaultValueQuery *>(parameter));
      return 1;
    case MODULE_EVENT_UNDO_COLOR_MATCHING:
      // A null parameter turns into a null page, which IsUserSheetPage rejects, so nothing is
      // restored.
      RestoreColorMatchingModes(ctx, parameter != nullptr ? static_cast<ModulePageEnd *>(parameter)->page : nullptr);
      return 1;
    case MODULE_EVENT_CLEAR_COLOR_MATCHING:
      ClearColorMatchingRestoreMarks(ctx, parameter != nullptr ? static_cast<ModulePageEnd *>(parameter)->page : nullptr);
      return 1;
    case MODULE_EVENT_HIDE_SWITCHED_OFF:
      HideSwitchedOffControl(ctx, static_cast<const ModulePageControl *>(parameter));
      return 1;
    case MODULE_EVENT_KEEP_LIST: {
      Control *control = static_cast<Control *>(parameter);
      if (control != nullptr) control->infoFlags |= 0x2u;
      return 1;
    }
    case MODULE_EVENT_DEVICE_QUERY: {
      DeviceQueryRequest *request = static_cast<DeviceQueryRequest *>(parameter);
      if (request != nullptr) request->result = static_cast<ULONGLONG>(QueryDeviceOptionsWithProgress(ctx, request->parent));
      return 1;
    }
    case MODULE_EVENT_TRAY_DETAILS:
      if (answer != nullptr) *answer = 1;
      return 1;
    case MODULE_EVENT_LIST_RESOLUTIONS:
      if (answer != nullptr) *answer = 0;
      return 1;
    case MODULE_EVENT_FIT_PAPER:
      if (answer != nullptr) *answer = 1;
      return 1;
    default:
      return 0;
  }
}

void SetSeparationCycleFromCopies(DriverContext *ctx) {
  // The copies count is a signed 16-bit number in a DEVMODE: raw 65535 reads as -1 and leaves the
  // cycle unchanged, as 0 does.
  const SHORT copies = static_cast<SHORT>(GetSettingRaw(ctx, kDmCopies, nullptr));
  if (copies > 0) SetSettingRaw(ctx, kQdmSeparationSheetCycle, static_cast<ULONGLONG>(copies));
}

int OnJobOptionsRequestNoUi(DriverContext *ctx, WORD request, void *) {
  // The separation cycle is the one request that needs no page or dialog, so the others go
  // unanswered here.
  if (request != JOB_REQUEST_SEPARATION_CYCLE) return 0;
  SetSeparationCycleFromCopies(ctx);
  return 1;
}

// The shared events but event 14, a page event that opens a dialog.
static bool IsPageFreeJobEvent(DWORD event) {
  switch (event) {
    // These numbers select cases of OnJobOptionsEvent. An event added there stays unanswered in
    // the settings API and the rendering library until it is listed here too.
    case 17: case 21: case 30: case 32: case 34: case 35: case 54: case 66: case 67:
      return true;
    default:
      return false;
  }
}

int OnJobOptionsEventSettingsApi(DriverContext *ctx, DWORD event, void *parameter, void *privateData) {
  return IsPageFreeJobEvent(event) ? OnJobOptionsEvent(ctx, event, parameter, privateData) : 0;
}

// Events 17 and 21 come only from the device link, which the rendering library does not carry.
int OnJobOptionsEventRendering(DriverContext *ctx, DWORD event, void *parameter, void *privateData) {
  // These two are turned away before the shared filter, which would let them through; their answer
  // fields stay as the caller set them.
  if (event == MODULE_EVENT_DEVICE_QUERY || event == MODULE_EVENT_TRAY_DETAILS) return 0;
  return OnJobOptionsEventSettingsApi(ctx, event, parameter, privateData);
}

// Tells whether fewer copies are set than the separation cycle: 3 copies with a cycle of 5 give
// TRUE, 5 with 5 give FALSE. Any other id answers 0.
ULONGLONG GetJobOptionsJudgeHook(DriverContext *ctx, WORD id) {
  if (id != kWdmJudgeHookUcf90) return 0;
  ULONGLONG copies = GetSettingRaw(ctx, kDmCopies, nullptr);
  ULONGLONG cycle = GetSettingRaw(ctx, kQdmSeparationSheetCycle, nullptr);
  // Both are compared as signed 16-bit numbers.
  return static_cast<SHORT>(copies) < static_cast<SHORT>(cycle) ? TRUE : FALSE;
}

// The input filters of the credential and name fields: how many bytes of a paste are
// looked at, and what refuses it.
enum PasteRule : BYTE { kPasteFree, kPasteRefused, kPasteAlphanumeric, kPasteNoQuote, kPasteKind1 };
// Pasting and typing are limited independently: field 2999 takes any paste but only printable
// typed characters, while field 2241 checks a paste and leaves typing free.
struct FieldFilter {
  WORD field;
  BYTE paste;       // PasteRule
  BYTE pasteBytes;  // bytes of the clipboard text looked at
  BYTE typed;       // 0 free, 1 no double quote, 2 printable or backspace, 3 kind 1, 4 kind 2
};
static const FieldFilter kFieldFilters[] = {
    {2241, kPasteAlphanumeric, 8, 0},  {2423, kPasteNoQuote, 16, 1}, {2243, kPasteNoQuote, 65, 1},
    {2532, kPasteNoQuote, 17, 1},      {3058, kPasteNoQuote, 17, 1}, {3059, kPasteNoQuote, 17, 1},
    {3107, kPasteNoQuote, 17, 1},      {3003, kPasteKind1, 128, 3},  {2245, kPasteRefused, 0, 0},
    {2533, kPasteRefused, 0, 0},       {3060, kPasteRefused, 0, 0},  {3108, kPasteRefused, 0, 0},
    {3006, kPasteRefused, 0, 4},       {2988, kPasteRefused, 0, 2},  {3110, kPasteRefused, 0, 0},
    {2999, kPasteFree, 0, 2},          {2996, kPasteFree, 0, 4},
};

// A null result means the field has no filter, which both callers take as permission.
static const FieldFilter *FindFieldFilter(WORD field) {
  for (const FieldFilter &f : kFieldFilters)
    if (f.field == field) return &f;
  return nullptr;
}

static bool IsAsciiAlphanumeric(BYTE c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Looks at no more than the field's byte limit: in field 2423, with a limit of 16, a double quote
// at index 15 refuses the paste and one at index 16 is not seen.
BOOL IsPasteAcceptable(WORD field, const BYTE *bytes, DWORD length) {
  const FieldFilter *filter = FindFieldFilter(field);
  if (filter == nullptr || filter->paste == kPasteFree) return TRUE;
  // This stands before the null test, so a field that refuses pasting does so even when there is
  // no text.
  if (filter->paste == kPasteRefused) return FALSE;
  if (bytes == nullptr) return TRUE;  // no text to look at
  // The smaller of the two lengths bounds the loop, and a zero byte ends it sooner.
  const DWORD end = length < filter->pasteBytes ? length : filter->pasteBytes;
  for (DWORD i = 0; i < end && bytes[i] != 0; ++i) {
    const BYTE c = bytes[i];
    switch (filter->paste) {
      case kPasteAlphanumeric:
        if (IsDBCSLeadByte(c) || !IsAsciiAlphanumeric(c)) return FALSE;
        break;
      case kPasteKind1:
        if (IsDBCSLeadByte(c) || !IsValidInputChar(c, 1)) return FALSE;
        break;
      default:  // kPasteNoQuote: a double-byte character's second byte is not looked at
        if (IsDBCSLeadByte(c)) {
          // Together with the loop's own step this passes over both bytes of the character. When
          // the lead byte is the last one in range, the index goes past `end` and the loop stops
          // before reading further.
          ++i;
          continue;
        }
        if (c == '"') return FALSE;
        break;
    }
  }
  return TRUE;
}

// Judges one typed character by the `typed` code of the field's row; code 0 and a field without a
// row let everything through.
BOOL IsCharAcceptable(WORD field, DWORD ch) {
  const FieldFilter *filter = FindFieldFilter(field);
  if (filter == nullptr) return TRUE;
  switch (filter->typed) {
    case 1:
      return ch != '"';
    case 2:
      // Backspace reaches an edit control as a character, so it must be let through or the key
      // would stop erasing.
      return ch == '\b' || (ch >= 0x20 && ch <= 0x7E);
    case 3:
      return IsValidInputChar(ch, 1);
    case 4:
      return IsValidInputChar(ch, 2);
    default:
      return TRUE;
  }
}

#define JOB_MERGE_OS u"<OS>"
#define JOB_MERGE_OS_DRIVE u"<OSDRIVE>"

BOOL IsJobMergeNameValid(LPCWSTR name) {
  if (name == nullptr) return FALSE;
  // An empty name passes, because it holds none of the forbidden characters; only a null one is
  // refused outright.
  for (LPCWSTR p = name; *p != 0; ++p)
    for (LPCWSTR bad = u"\\/:;,*?<>|\""; *bad != 0; ++bad)
      if (*p == *bad) return FALSE;
  return TRUE;
}

// Appends `text` at out[*at], FALSE when it does not fit (out stays terminated).
static BOOL AppendBounded(LPWSTR out, DWORD capacity, DWORD *at, LPCWSTR text, DWORD count) {
  // Copying ends at `count` characters or at the text's end, whichever comes first, so callers
  // pass ~0u for the whole text.
  for (DWORD i = 0; i < count && text[i] != 0; ++i) {
    // One place is kept for the terminator: a capacity of 4 takes three characters and refuses the
    // fourth.
    if (*at + 1 >= capacity) return FALSE;
    out[(*at)++] = text[i];
  }
  out[*at] = 0;
  return TRUE;
}

static bool StartsWith(LPCWSTR text, LPCWSTR prefix) {
  // A text shorter than the prefix fails at its own terminator, so nothing past its end is read.
  // Case counts.
  for (; *prefix != 0; ++text, ++prefix)
    if (*text != *prefix) return false;
  return true;
}

// Builds folder, backslash, name, dot and extension in one pass over `out`, with `at` as the
// shared write position. For "<OSDRIVE>\Jobs", the Windows directory "C:\Windows", the name "a"
// and no extension the result is "C:\Jobs\a.qmp".
BOOL BuildJobMergePath(LPCWSTR stored, LPCWSTR windowsDir, LPCWSTR name, LPCWSTR ext, LPWSTR out, DWORD capacity) {
  if (out == nullptr || capacity == 0) return FALSE;
  // The output is emptied before the other arguments are checked, so an early FALSE also leaves an
  // empty string.
  out[0] = 0;
  if (name == nullptr || windowsDir == nullptr) return FALSE;
  if (stored == nullptr || stored[0] == 0) stored = JOB_MERGE_DEFAULT_PATH;
  if (ext == nullptr || ext[0] == 0) ext = JOB_MERGE_DEFAULT_EXT;
  DWORD at = 0;
  BOOL ok = TRUE;
  const DWORD osLength = static_cast<DWORD>(lstrlenW(JOB_MERGE_OS));
  const DWORD driveLength = static_cast<DWORD>(lstrlenW(JOB_MERGE_OS_DRIVE));
  // The two markers cannot be confused in either order, since they differ at the fourth character:
  // "D" here, ">" in the short one.
  if (StartsWith(stored, JOB_MERGE_OS_DRIVE)) {
    // The first two characters of the Windows directory are its drive, such as "C:"; the rest of
    // the stored path follows right after the marker.
    ok = AppendBounded(out, capacity, &at, windowsDir, 2) && AppendBounded(out, capacity, &at, stored + driveLength, ~0u);
  } else if (StartsWith(stored, JOB_MERGE_OS)) {
    // With the default path and the directory "C:\Windows" this gives "C:\Windows\Temp\Qmp".
    ok = AppendBounded(out, capacity, &at, windowsDir, ~0u) && AppendBounded(out, capacity, &at, stored + osLength, ~0u);
  } else {
    ok = AppendBounded(out, capacity, &at, stored, ~0u);
  }
  // The chain stops at the first part that does not fit, so no later part is written after a gap.
  ok = ok && AppendBounded(out, capacity, &at, u"\\", 1) && AppendBounded(out, capacity, &at, name, ~0u) &&
       AppendBounded(out, capacity, &at, u".", 1) && AppendBounded(out, capacity, &at, ext, ~0u);
  // Drops whatever part of the path was already written, so a caller never sees a cut one.
  if (!ok) out[0] = 0;
  return ok;
}
