// OK and Apply of a property sheet: each page's rule check, the commit on the sheet's first
// page with the modules told, the preset-editing sheet's save buttons and the preset-saving
// OK path.
#include "pages/sheet_commit.h"

#include <cstring>

#include "context/settings_commit.h"
#include "driver_description.h"
#include "entry_frame.h"
#include "model/feature_lookup.h"
#include "modules/modules.h"
#include "pages/page_framework.h"
#include "pages/page_hook.h"
#include "pages/page_seams.h"
#include "pages/page_setup.h"
#include "persistence/lock_defaults.h"
#include "persistence/store_migration.h"
#include "persistence/user_presets.h"
#include "persistence/user_store.h"
#include "platform/comctl.h"
#include "services/os_tests.h"
#include "services/spooler_info.h"
#include "settings/generated/setting_ids.h"
#include "settings/message_boxes.h"
#include "settings/module_dispatch.h"
#include "settings/resource_strings.h"
#include "settings_block.h"
#include "settings_item.h"
#include "static_tables.h"

namespace {

// This bit and the next ask FitSheetButtons for a button; it clears each one once the button is in
// place, so a later call does nothing.
constexpr DWORD kClassPresetSaveButton = 0x80000000u;
constexpr DWORD kClassSaveUnderNameButton = 0x40000000u;
constexpr DWORD kClassPresetSaving = 0x10000000u;
// Set once the buttons are fitted and cleared after the preset is saved. While it is set,
// OnSheetApply sends the user through the save first.
constexpr DWORD kClassSaveBeforeOk = 0x00800000u;
constexpr WORD kPresetSaveLabel = 372;
constexpr WORD kSaveUnderNameLabel = 373;
// These are shown values of the preset number: 118 means no preset, and slot n appears as 119 + n.
constexpr WORD kNoPreset = 118;
constexpr WORD kFirstPreset = 119;
constexpr WORD kPresetNameEdit = 2145;
constexpr WORD kSavePresetDialog = 1032;
constexpr DWORD kPageDocument = 0x0001u;
constexpr DWORD kPageDevice = 0x0002u;
// Such a page commits only while kQdmPresentUIMode is not 1.
constexpr DWORD kPageModeDependent = 0x0010u;
constexpr WORD kRequestBeforeDocumentCommit = 326;
constexpr DWORD kEventDocumentCommitted = 28;
constexpr DWORD kEventLocksChanged = 60, kEventLocksCommitting = 59;
constexpr DWORD kEventDefaultLocked = 61, kEventDefaultUnlocked = 62;
constexpr BYTE kSmallTrayLockOff = 0x02;
constexpr int kLabelChars = 261;

void SetLabel(DriverContext *ctx, HWND button, WORD stringId) {
  WCHAR label[kLabelChars] = {};
  LoadResString(ctx, stringId, label, kLabelChars, TRUE);
  SetWindowTextW(button, label);
}

// A dialog procedure hands its answer to a notification over through this window slot; the sheet
// reads it only when the procedure itself returns TRUE.
void SetResult(HWND window, LONG_PTR result) { SetWindowLongPtrW(window, DWLP_MSGRESULT, result); }

WORD PresetNumber(DriverContext *ctx) { return static_cast<WORD>(GetSettingValue(ctx, kQdmPresetNo, nullptr)); }

void Refuse(DriverContext *ctx, Page *page) {
  // The button is looked up only to be passed along. It may be null when the page does not have
  // it, and the modules are told of the refusal all the same.
  Control *button = page != nullptr ? FindControlByDlgItem(ctx, page, PAGE_CMD_SAVE_UNDER_NAME_OK) : nullptr;
  RouteCommandToModules(ctx, page, button, PAGE_CMD_CHANGE_REFUSED, 0, 0);
}

// Step 3 of the preset-saving OK: the name entered, checked against the stored presets.
bool AcceptEnteredName(DriverContext *ctx, HWND window) {
  WCHAR *name = ctx->work->scratchText;
  // Emptied first, so an edit that yields nothing is treated as an empty name.
  name[0] = 0;
  GetControlString(ctx, kPresetNameEdit, name);
  if (name[0] == 0) {
    ShowWarningMessage(ctx, window, MESSAGE_PRESET_NAME_EMPTY);
    return false;
  }
  // The third argument is the current slot, or -1 when the shown number is 118. A negative answer
  // means no stored preset has the name, and it is accepted without a question.
  const INT n = FindPresetIndexByName(ctx, name, static_cast<INT>(PresetNumber(ctx)) - kFirstPreset);
  // Slot 0 is refused outright, and other slots when they are not writable.
  if (n == 0 || (n > 0 && !IsPresetSlotWritable(ctx, static_cast<DWORD>(n)))) {
    ShowWarningMessage(ctx, window, MESSAGE_PRESET_NOT_WRITABLE);
    return false;
  }
  // The name belongs to a preset other than the selected one, so overwriting needs a Yes. That
  // preset is then selected and the save goes into it: slot 4 becomes shown value 123.
  if (n > 0 && PresetNumber(ctx) != n + kFirstPreset) {
    if (ShowWarningMessageWithButtons(ctx, window, MESSAGE_PRESET_EXISTS, MB_YESNO) != IDYES) return false;
    SetSettingValue(ctx, kQdmPresetNo, static_cast<ULONGLONG>(n) + kFirstPreset);
  }
  return true;
}

// Step 5: the preset slot saved into, a new entry when no preset is selected. FALSE when the
// list is full or no free file name is left for a new entry: nothing is written then, where
// the new number would otherwise name the last stored preset and save over it.
bool PrepareSlot(DriverContext *ctx) {
  if (PresetNumber(ctx) > kNoPreset) {
    EnsureUserPresetFile(ctx, static_cast<DWORD>(PresetNumber(ctx) - kFirstPreset));
    return true;
  }
  if (GetPresetCount(ctx) >= KORV_PRESET_SLOTS) return false;
  WCHAR path[KORV_PATH_CHARS] = {};
  if (!MakeUserPresetFileName(ctx, path, KORV_PATH_CHARS)) return false;
  WCHAR name[KORV_SCRATCH_CHARS] = {}, comment[KORV_SCRATCH_CHARS] = {};
  GetItemString(ctx, FindItemById(ctx, kWdmPresetName), name);
  GetItemString(ctx, FindItemById(ctx, kWdmPresetComment), comment);
  AppendPresetEntry(ctx, path, name, comment);
  // The new entry is the last one, and the count is read after it was added: 5 entries give 123,
  // which is slot 4.
  SetSettingValue(ctx, kQdmPresetNo, static_cast<ULONGLONG>(GetPresetCount(ctx)) + kNoPreset);
  return true;
}

// Step 5b: the small-tray lock follows the tray lock of a changed device lock page.
void UpdateSmallTrayLock(DriverContext *ctx) {
  if (!IsTrayLocked(ctx)) {
    SetSettingRaw(ctx, kQdmLockInfoLockSmallPaperTray, 0);
    return;
  }
  BYTE bits = 0;
  // When the bits cannot be read, or the bit switches this lock off, the setting stays as it is.
  if (!GetLockInfoBits(ctx->printer, &bits, kQdmLock000InfoBitDefault) || (bits & kSmallTrayLockOff) != 0) return;
  const ULONGLONG tray = GetSettingRaw(ctx, kWdmLock001Info, nullptr);
  const SettingItem *source = FindItemById(ctx, kDmDefaultSource);
  // The table ends at the row with value 0. Row values are turned into raw form first, because the
  // locked tray is stored raw. A row counts only if its enabling setting is on, and without a
  // match the lock keeps its value.
  for (const ValueSubstitutionRow *row = GetValueSubstitutionTable(); row != nullptr && row->value != 0; ++row) {
    if (ToRawValue(ctx, source, row->value) != tray) continue;
    if (row->enablingSettingId == 0 || GetSettingRaw(ctx, static_cast<WORD>(row->enablingSettingId), nullptr) == 0) continue;
    SetSettingRaw(ctx, kQdmLockInfoLockSmallPaperTray, 1);
    return;
  }
}

// Step 5f: the locks of a device page told to the modules and stored.
void CommitLocks(DriverContext *ctx) {
  NotifyModules(ctx, kEventLocksChanged, nullptr);
  NotifyModules(ctx, kEventLocksCommitting, nullptr);
  if (IsDefaultLocked(ctx)) {
    // The current settings become the defaults in memory before the default data and section are
    // written.
    if (ctx->settings != nullptr && ctx->work->defaultSettings != nullptr)
      std::memcpy(ctx->work->defaultSettings, ctx->settings, sizeof(SettingsBlock));
    WriteLockDefaultData(ctx->printer, ctx);
    SaveDefaultSection(ctx);
    NotifyModules(ctx, kEventDefaultLocked, nullptr);
  } else {
    NotifyModules(ctx, kEventDefaultUnlocked, nullptr);
  }
  if (!IsServerPrinter(ctx)) WriteLockValues(ctx->printer, ctx);
}

bool CommitsHere(DriverContext *ctx, const Page *page) {
  // Every page of the sheet can receive the apply notification; committing on the first page alone
  // makes it happen once per sheet.
  if (page == nullptr || page->pageId != ctx->work->firstPageId) return false;
  if ((page->flags & (kPageDocument | kPageDevice)) != 0) return true;
  return (page->flags & kPageModeDependent) != 0 && GetSettingRaw(ctx, kQdmPresentUIMode, nullptr) != 1;
}

void Commit(DriverContext *ctx, Page *page, HWND window) {
  WorkArea *work = ctx->work;
  const bool document = (page->flags & kPageDocument) != 0;
  const bool device = (page->flags & kPageDevice) != 0 && IsFeatureKindEnabled(ctx, 2, 0);
  // Read before the commit, so the small-tray lock below and CommitLocks at the end act on the
  // same answer.
  const bool locksChanged = device && GetLockInfo(ctx) == 0 && work->lockPageChanged != 0;
  if (document && IsFeatureKindEnabled(ctx, 2, 0)) SendModuleRequest(ctx, kRequestBeforeDocumentCommit);
  // Must come before the commit, so that the adjusted lock is part of what is stored.
  if (locksChanged) UpdateSmallTrayLock(ctx);
  if (IsNt5OrLater()) {
    SendMessageW(GetParent(window), PSM_UNCHANGED, reinterpret_cast<WPARAM>(window), 0);
    // The start flag is 0 only while the settings are committed and goes back to 1, since the
    // sheet stays in use after Apply. Before NT 5 it is left at 0 and no commit is made here.
    SetSettingRaw(ctx, kWdmUIStart, 0);
    CommitSheetSettings(ctx);
    SetSettingRaw(ctx, kWdmUIStart, 1);
  } else {
    SetSettingRaw(ctx, kWdmUIStart, 0);
  }
  // Cleared before the full refresh, which then shows the committed values without change marks.
  ClearChangeMarks(ctx);
  GetPageSeams().refreshPage(ctx, page, 1);
  if (document) NotifyModules(ctx, kEventDocumentCommitted, nullptr);
  if (device) {
    if (locksChanged) CommitLocks(ctx);
    work->lockPageChanged = 0;
  }
}

}  // namespace

void FitSheetButtons(DriverContext *ctx, HWND pageWindow) {
  if (ctx == nullptr || ctx->work == nullptr || pageWindow == nullptr) return;
  if ((GetChangeClass(ctx) & (kClassPresetSaveButton | kClassSaveUnderNameButton)) == 0) return;
  HWND sheet = GetParent(pageWindow);
  HWND ok = sheet != nullptr ? GetDlgItem(sheet, IDOK) : nullptr;
  if (ok == nullptr) return;
  RECT r{};
  GetWindowRect(ok, &r);
  // The button grows by a third with its right edge fixed: 75 pixels become 100, and the left edge
  // moves 25 to the left.
  const LONG width = (r.right - r.left) * 4 / 3, height = r.bottom - r.top;
  POINT corner{r.right - width, r.top};
  ScreenToClient(sheet, &corner);
  MoveWindow(ok, corner.x, corner.y, width, height, TRUE);
  GetWindowRect(ok, &r);
  HWND cancel = GetDlgItem(sheet, IDCANCEL);
  RECT c = r;
  if (cancel != nullptr) GetWindowRect(cancel, &c);
  // Puts the extra button as far left of OK as OK is of Cancel: with OK at 300 and Cancel at 380
  // it starts at 220.
  POINT step{2 * r.left - c.left, c.top};
  ScreenToClient(sheet, &step);
  if ((GetChangeClass(ctx) & kClassSaveUnderNameButton) != 0 && (GetChangeClass(ctx) & kClassPresetSaveButton) != 0) {
    // The default-button style is dropped, so that the sheet does not get a second default button.
    const DWORD style = static_cast<DWORD>(GetWindowLongW(ok, GWL_STYLE)) & ~static_cast<DWORD>(BS_DEFPUSHBUTTON);
    HWND save = CreateWindowExW(static_cast<DWORD>(GetWindowLongW(ok, GWL_EXSTYLE)), u"BUTTON", u"", style, step.x, step.y,
                                width, height, sheet,
                                reinterpret_cast<HMENU>(static_cast<UINT_PTR>(PAGE_CMD_PRESET_SAVE_OK)), nullptr, nullptr);
    if (save != nullptr) {
      // The new button takes over OK's window procedure and user data, so its messages are handled
      // the way OK's are.
      SetWindowLongPtrW(save, GWLP_WNDPROC, GetWindowLongPtrW(ok, GWLP_WNDPROC));
      SetWindowLongPtrW(save, GWLP_USERDATA, GetWindowLongPtrW(ok, GWLP_USERDATA));
      SendMessageW(save, WM_SETFONT, static_cast<WPARAM>(SendMessageW(ok, WM_GETFONT, 0, 0)), FALSE);
      SetLabel(ctx, save, kPresetSaveLabel);
    }
    // With this bit cleared, the test below falls through to its second branch and turns OK itself
    // into the save-under-name button.
    ClearChangeClass(ctx, kClassPresetSaveButton);
  }
  if ((GetChangeClass(ctx) & kClassPresetSaveButton) != 0) {
    SetLabel(ctx, ok, kPresetSaveLabel);
    // With the new id a press sends the save command instead of IDOK, so the sheet does not close
    // before the preset is stored.
    SetWindowLongPtrW(ok, GWLP_ID, PAGE_CMD_PRESET_SAVE_OK);
    ClearChangeClass(ctx, kClassPresetSaveButton);
  } else if ((GetChangeClass(ctx) & kClassSaveUnderNameButton) != 0) {
    SetLabel(ctx, ok, kSaveUnderNameLabel);
    SetWindowLongPtrW(ok, GWLP_ID, PAGE_CMD_SAVE_UNDER_NAME_OK);
    ClearChangeClass(ctx, kClassSaveUnderNameButton);
  }
  AddChangeClass(ctx, kClassSaveBeforeOk);
  RestoreClassWindowProcs(ctx, sheet);
}

BOOL CheckPageRules(DriverContext *ctx, Page *page) {
  if (ctx == nullptr || ctx->work == nullptr || page == nullptr || page->featureIndex == 0) return FALSE;
  // A temporary control carrying only the page's rule feature lets the normal change check run for
  // the page as a whole, without any real control being changed.
  Control alone{};
  alone.ruleNode = FindFeatureByIndex(page->featureIndex, ctx);
  ctx->work->okPressed = 1;
  const INT refused = GetPageSeams().applyControlChange(ctx, page, &alone, 0, 0);
  // The check can refuse in two ways: by its return value, or by resetting okPressed, which was
  // set to 1 just before.
  return refused == 1 || ctx->work->okPressed == 0 ? TRUE : FALSE;
}

void RunPresetSavingOk(DriverContext *ctx, Page *page, HWND pageWindow, WORD pressedId) {
  if (ctx == nullptr || ctx->work == nullptr) return;
  WorkArea *work = ctx->work;
  PageSeams seams = GetPageSeams();
  if (pressedId == PAGE_CMD_PRESET_SAVE_OK) AddChangeClass(ctx, kClassPresetSaving);
  // CheckPageRules overwrites okPressed, so the value is put back afterwards; this path is not yet
  // the real OK.
  const DWORD okPressed = work->okPressed;
  const BOOL refused = CheckPageRules(ctx, page);
  work->okPressed = okPressed;
  if (refused) {
    ClearChangeClass(ctx, kClassPresetSaving);
    seams.refreshPage(ctx, page, 0);
    return;
  }
  if (pressedId == PAGE_CMD_SAVE_UNDER_NAME_OK) {
    if (!AcceptEnteredName(ctx, pageWindow)) {
      Refuse(ctx, page);
      return;
    }
  } else if (seams.runSubDialog(ctx, 4, kSavePresetDialog, pageWindow) == IDCANCEL) {
    return;
  }
  HCURSOR cursor = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  if (PrepareSlot(ctx)) {
    // Read only now, because PrepareSlot or the accepted name may have chosen another preset.
    const WORD n = static_cast<WORD>(PresetNumber(ctx) - kFirstPreset);
    if (n > 0 && n < KORV_PRESET_SLOTS) SavePresetSlot(ctx, n);
    RefreshPresetControls(ctx);
    // Selected again after the preset controls were rebuilt, so the saved slot is the one shown.
    SetSettingValue(ctx, kQdmPresetNo, static_cast<WORD>(n + kFirstPreset));
    if (pressedId == PAGE_CMD_PRESET_SAVE_OK || pressedId == PAGE_CMD_SAVE_UNDER_NAME_OK) {
      // The bit must be gone before OK is pressed, or OnSheetApply would ask for the save again.
      // The press is posted and so arrives after this handler has returned.
      ClearChangeClass(ctx, kClassSaveBeforeOk);
      PostMessageW(pageWindow, WM_COMMAND, PAGE_CMD_PRESS_OK, 0);
    }
  }
  SetCursor(cursor);
  seams.refreshPage(ctx, page, 0);
}

INT OnSheetApply(DriverContext *ctx, Page *page, HWND pageWindow) {
  if (ctx == nullptr || ctx->work == nullptr) return 0;
  WorkArea *work = ctx->work;
  work->applying = 1;
  HWND sheet = GetParent(pageWindow);
  if ((GetChangeClass(ctx) & kClassSaveBeforeOk) != 0) {
    // Keeps the sheet open on the current page while the posted save command does its work; that
    // path presses OK itself once the preset is stored.
    SetResult(pageWindow, PSNRET_INVALID_NOCHANGEPAGE);
    // The button present on the sheet tells which save command applies, since FitSheetButtons gave
    // it that id.
    const bool underName = sheet != nullptr && GetDlgItem(sheet, PAGE_CMD_SAVE_UNDER_NAME_OK) != nullptr;
    PostMessageW(pageWindow, WM_COMMAND, underName ? PAGE_CMD_SAVE_UNDER_NAME_OK : PAGE_CMD_PRESET_SAVE_OK, 0);
    work->applying = 0;
    return 1;
  }
  if (CheckPageRules(ctx, page)) {
    // The refused page need not be the visible one, so the page the sheet currently shows is the
    // one refreshed.
    HWND shown = sheet != nullptr ? reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)) : nullptr;
    GetPageSeams().refreshPage(ctx, shown != nullptr ? FindPageByHwnd(ctx, shown) : nullptr, 1);
    SetResult(pageWindow, PSNRET_INVALID_NOCHANGEPAGE);
    work->applying = 0;
    return 1;
  }
  SetResult(pageWindow, PSNRET_NOERROR);
  // CheckPageRules may skip setting this when the page has no feature, so it is set here before
  // the commit.
  work->okPressed = 1;
  if (CommitsHere(ctx, page)) Commit(ctx, page, pageWindow);
  work->applying = 0;
  return 0;
}
