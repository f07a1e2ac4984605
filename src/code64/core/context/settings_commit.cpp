// The commit of the two property sheets and of a document-settings call without sheets.
#include "context/settings_commit.h"

#include <cstddef>
#include <cstring>

#include "context/context_create.h"
#include "devicelink/device_link.h"
#include "devmode_private.h"
#include "driver_description.h"
#include "model/devmode_defaults.h"
#include "model/quick_settings.h"
#include "model/option_availability.h"
#include "model/value_validation.h"
#include "persistence/device_store.h"
#include "persistence/preset_refresh.h"
#include "platform/compstui.h"
#include "platform/windows.h"
#include "services/os_tests.h"
#include "settings/devmode_convert.h"
#include "settings/generated/setting_ids.h"
#include "settings_block.h"
#include "settings_item.h"
#include "template_tables.h"

#define NETWORK_KEY_PAGE 4019u
#define NETWORK_KEY_FIELD 2988u
#define AUTH_STRING_NETWORK_KEY 4u

static bool IsDeviceSheet(const DriverContext *ctx) { return (ctx->work->sheetFlags & KORV_SHEET_DEVICE) != 0; }

// Tells the property-sheet host that the sheet's settings were taken.
static void TellHostOk(DriverContext *ctx) {
  // Expects a non-null callback; CommitPropertySheet tests it before either call.
  ctx->work->sheetHostCallback(ctx->work->sheetHandle, CPSFUNC_SET_RESULT, (LPARAM)ctx->work->sheetHandle, CPSUI_OK);
}

BOOL CommitPropertySheet(DriverContext *ctx) {
  if (ctx == nullptr || ctx->work == nullptr) return FALSE;
  WorkArea *work = ctx->work;
  // The flag is read before the commit and written back after the reload, so its value on entry
  // outlasts whatever the steps between do to the DEVMODE.
  const BYTE uiModeChange = GetDmUiModeChangeFlag(ctx);
  work->applied = 1;
  const BOOL result = CommitSheetSettings(ctx);
  // The old snapshot's lists are freed before SaveOriginalSettings takes the new one. Both steps
  // run even when the commit returned FALSE; only `result` carries that answer.
  FreeOriginalSettingsLists(ctx);
  SaveOriginalSettings(ctx);
  LoadJobCodeItems(ctx, COMMIT_MASK_ALL);
  SetDmUiModeChangeFlag(ctx, uiModeChange);
  if (work->sheetHostCallback != nullptr) {
    if (IsDeviceSheet(ctx)) {
      // The publication is updated whether or not the printer is published; its answer
      // changes nothing here.
      PRINTER_INFO_7W publication{nullptr, DSPRINT_UPDATE};
      SetPrinterW(ctx->printer, 7, reinterpret_cast<LPBYTE>(&publication), 0);
      TellHostOk(ctx);
    } else if ((work->lastDocPropsMode & (DM_UPDATE | DM_COPY)) != 0) {
      // A document sheet reports only when its call asked for a DEVMODE back. DM_PROMPT alone is 4
      // and shares no bit with DM_UPDATE | DM_COPY (1 | 2), so the host is then told nothing.
      TellHostOk(ctx);
    }
  }
  return result;
}

// The network key of the device sheet: handed to the job-code plug-in, or emptied in the
// settings and on the page when none was entered.
static void CommitNetworkKey(DriverContext *ctx) {
  const bool present = (GetAuthStringsPresent(ctx, AUTH_STRING_NETWORK_KEY) & AUTH_STRING_NETWORK_KEY) != 0;
  OpenJobCodeSession(ctx);
  // Zeroed before the write below, which runs in both cases, so the job-code side is handed the
  // emptied key rather than the previous one.
  if (!present) SetSettingRaw(ctx, kWdmAuthenticationNetworkKey, 0);
  WriteJobCodeItems(ctx, COMMIT_MASK_NETWORK_KEY);
  if (!present) {
    ctx->work->scratchText[0] = 0;
    Page *page = FindPageById(ctx, NETWORK_KEY_PAGE);
    Control *field = page != nullptr ? FindControlByDlgItem(ctx, page, NETWORK_KEY_FIELD) : nullptr;
    // The page, the control or its window can be absent, for instance when the page has not been
    // opened; the setting is cleared all the same.
    if (field != nullptr && field->window != nullptr) SetWindowTextW(field->window, u"");
  }
  // The secure mode has no meaning without an authentication mode, so it is reset along with it.
  if (GetSettingRaw(ctx, kQdmPrnFuncAuthenticationMode, nullptr) == 0) {
    SetSettingRaw(ctx, kQdmPrnFuncAuthenticationSecureMode, 0);
  }
  CloseJobCodeSession(ctx);
}

BOOL CommitSheetSettings(DriverContext *ctx) {
  if (ctx == nullptr || ctx->work == nullptr) return FALSE;
  if (IsDeviceSheet(ctx)) {
    if (IsFeatureKindEnabled(ctx, 0, 0)) CommitNetworkKey(ctx);
    ApplyDefaultPresetsOnce(ctx, 1);
    return CommitDeviceSheetSettings(ctx);
  }
  OpenJobCodeSession(ctx);
  // With feature kind 0 enabled the network key belongs to the device sheet, so it is left out
  // here. Otherwise it goes with the document items: 14494 is 6302 plus 0x2000, the network-key
  // bit.
  WriteJobCodeItems(ctx, IsFeatureKindEnabled(ctx, 0, 0) ? COMMIT_MASK_DOCUMENT : COMMIT_MASK_DOCUMENT_KEY);
  // The user code, bit 1, is in neither write mask; it is read back instead, before the session
  // closes.
  ReadJobCodeItems(ctx, COMMIT_MASK_USER_CODE);
  CloseJobCodeSession(ctx);
  return SyncAndCommitDocumentSettings(ctx, 4);
}

BOOL CommitDeviceSheetSettings(DriverContext *ctx) { return CommitDeviceSettings(ctx, 3); }

// The device side syncs from the context's own settings bytes, where the document side passes the
// context's DEVMODE. The sync comes before the save so that the printer gets the derived values.
BOOL CommitDeviceSettings(DriverContext *ctx, DWORD mode) {
  if (ctx == nullptr || ctx->settings == nullptr) return FALSE;
  SaveUserCodeStore(ctx);
  SyncSettingsFromDevmode(ctx->settings->bytes, ctx, mode);
  SaveDeviceSettingsToPrinter(ctx->printer, ctx);
  return TRUE;
}

BOOL CommitDocumentSheetSettings(DriverContext *ctx) { return SyncAndCommitDocumentSettings(ctx, 3); }

BOOL SyncAndCommitDocumentSettings(DriverContext *ctx, DWORD mode) {
  if (ctx == nullptr || ctx->settings == nullptr) return FALSE;
  // The sync has to come first: WriteCallerDevmode takes the collation from the settings.
  SyncSettingsFromDevmode(GetContextDevmode(ctx), ctx, mode);
  return CommitDocumentSettings(ctx);
}

// The printer save runs even when WriteCallerDevmode had no DEVMODE to write, and neither outcome
// changes the TRUE returned.
BOOL CommitDocumentSettings(DriverContext *ctx) {
  if (ctx == nullptr) return FALSE;
  WriteCallerDevmode(ctx);
  SaveDocumentSettingsToPrinter(ctx->printer, ctx);
  return TRUE;
}

// The public fields of a caller's DEVMODE that reach dmCollate (its dmSize says so).
static DEVMODEW *WithCollate(BYTE *devmode) {
  if (devmode == nullptr) return nullptr;
  DEVMODEW *dm = reinterpret_cast<DEVMODEW *>(devmode);
  // In DEVMODEW dmCollate lies at offset 100 and takes two bytes, so dmSize must be at least 102.
  // A shorter structure gives null and its collation is left alone.
  return dm->dmSize >= offsetof(DEVMODEW, dmCollate) + sizeof(dm->dmCollate) ? dm : nullptr;
}

// The value is stored even when the field bit is cleared, so callers pass 0 along with `on` false.
static void SetCollate(DEVMODEW *dm, bool on, SHORT collate) {
  if (on) {
    dm->dmFields |= DM_COLLATE;
  } else {
    dm->dmFields &= ~DM_COLLATE;
  }
  dm->dmCollate = collate;
}

static SHORT SortCollate(DriverContext *ctx) { return GetSettingRaw(ctx, kQdmFuncSelectSort, nullptr) != 0 ? 1 : 0; }

BOOL WriteCallerDevmode(DriverContext *ctx) {
  if (ctx == nullptr || ctx->work == nullptr || ctx->settings == nullptr) return FALSE;
  WorkArea *work = ctx->work;
  const DWORD mode = work->lastDocPropsMode;
  // Neither bit set means the call wants no DEVMODE written, which counts as success.
  if ((mode & (DM_UPDATE | DM_COPY)) == 0) return TRUE;
  if ((mode & DM_COPY) != 0 && ReturnTrue()) QuickBuildAvailability(ctx);
  LoadJobCodeItemSettings(ctx, COMMIT_MASK_ALL);
  BYTE *own = GetContextDevmode(ctx);
  BYTE *out = work->callerOutDevmode;
  const BYTE *in = work->callerInDevmode;
  // The whole output is built first; the collation below is then corrected on top of it.
  if (out != nullptr) BuildOutputDevmode(own, in, out, ctx);
  const bool selectable = IsSortTypeSelectable(ctx) != FALSE;
  if ((mode & DM_COPY) != 0 || (work->mode & CTX_MODE_DOC_PROPS) != 0) {
    DEVMODEW *target = WithCollate(out);
    if (target != nullptr) {
      const DEVMODEW *asked = in != nullptr ? reinterpret_cast<const DEVMODEW *>(in) : nullptr;
      const bool askedCollate = asked != nullptr && (asked->dmFields & DM_COLLATE) != 0;
      // A caller that asked for collation keeps its own answer, except for a per-user
      // default DEVMODE on a system from Windows 2000 with its fourth service pack on.
      const bool keepCallers = askedCollate && (IsWin2000BeforeSp4() || GetDmUserDefaultFlag(ctx) == 0);
      // A sort that cannot be selected wins over the caller's request: the bit and the value are
      // both cleared.
      if (!selectable) {
        SetCollate(target, false, 0);
      } else if (!keepCallers) {
        SetCollate(target, true, SortCollate(ctx));
      }
    }
    return TRUE;
  }
  // Reached with DM_UPDATE but without DM_COPY, outside document properties without an interface.
  // The caller's output collation stays as built and the context's own DEVMODE takes the value.
  SetCollate(reinterpret_cast<DEVMODEW *>(own), selectable, selectable ? SortCollate(ctx) : 0);
  return TRUE;
}
