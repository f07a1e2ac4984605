// The settings API's DEVMODE calls: the model's defaults, the printer's stored settings or the
// handle's current settings handed out, a caller's DEVMODE merged first, the quality copy
// saved and restored, and the refresh steps the set engine shares with them.
#include "devmode_api.h"

#include <cstddef>
#include <cstring>

#include "api_frame.h"
#include "api_handles.h"
#include "cap_dispatch.h"
#include "devicelink/api_device_link.h"
#include "devicelink/bidi_query.h"
#include "devicelink/device_link.h"
#include "devmode_private.h"
#include "driver_description.h"
#include "model/capability_lists.h"
#include "model/devmode_defaults.h"
#include "model/devmode_merge.h"
#include "model/feature_lookup.h"
#include "model/judge_eval.h"
#include "model/resolution_conditions.h"
#include "persistence/device_store.h"
#include "persistence/first_run.h"
#include "persistence/font_store.h"
#include "persistence/preset_refresh.h"
#include "persistence/user_presets.h"
#include "services/admin_test.h"
#include "services/memory.h"
#include "services/terminal_server.h"
#include "settings/generated/setting_ids.h"
#include "settings/item_table.h"
#include "settings/snapshots.h"
#include "settings_block.h"
#include "settings_item.h"
#include "shared_routines.h"
#include "static_tables.h"
#include "status_engine.h"

namespace {

// Hands a context's DEVMODE to API callers after bringing the settings behind it up to date.
// ApiGetDevmode opens the printer, lets one of TakeDefaults, TakeStored and TakeCurrent rework the
// handle's live settings, and copies the result out; ApiGetDevmodeEx forwards those cases and
// otherwise merges a DEVMODE supplied by the caller. Apart from locked defaults, these paths go
// through RefreshAfterApply, which protects a few values around RemergeDevmode, and a failure
// there means nothing is handed out. Separately, two calls save the whole settings block in the
// handle's record and later bring its quality items back.
constexpr uint32_t kCapabilityShiftMargin = 34;
constexpr int32_t kLevelNotification = 10;
constexpr int32_t kLevelPresets = 11;
constexpr int32_t kLevelMacroQuality = 6;
constexpr DWORD kChangeClassModeChange = 0x4000000u;
constexpr DWORD kPrintNotificationCapabilities = 1;
constexpr DWORD kMachineDotLimit = 130;
constexpr ULONGLONG kUserMacroSaved = 160;
// Change marks of the two quality classes.
constexpr ULONGLONG kQualityMarks = 0x030u;

// An id without a row and a row marked unsupported both answer 0, the same as a supported
// capability whose own answer is 0. The null buffer asks for the count or value alone.
int32_t QueryContextCapability(DriverContext *ctx, uint32_t capabilityId) {
  const CapabilityDescriptor *row = CapFindDescriptor(capabilityId);
  if (row == nullptr || row->supported == 0 || row->query == nullptr) return 0;
  return row->query(ctx, capabilityId, nullptr);
}

const DevmodeApiHooks kDefaultHooks = {QueryContextCapability, MergeDevmode};
// One table serves the whole process, so a hook set through GetDevmodeApiHooks acts on every
// context until ResetDevmodeApiHooks copies the defaults back.
DevmodeApiHooks g_hooks = kDefaultHooks;

ULONGLONG Raw(DriverContext *ctx, DWORD id) { return GetSettingRaw(ctx, id, nullptr); }

// The custom size a DEVMODE carries: both length and width fields named and nonzero. A
// caller's public part too short to hold them carries none.
bool CustomSizeOf(const BYTE *devmode, WORD *width, WORD *length) {
  DEVMODEW dm;
  // Only the bytes up to dmSize are read at first, because dmSize tells how much more of the
  // public part there is. The other fields of dm hold nothing usable until the second copy.
  std::memcpy(&dm, devmode, offsetof(DEVMODEW, dmSize) + sizeof dm.dmSize);
  // dmPaperLength and dmFields lie before dmPaperWidth in the structure, so this single test
  // covers all the fields used below.
  if (dm.dmSize < offsetof(DEVMODEW, dmPaperWidth) + sizeof dm.dmPaperWidth) return false;
  std::memcpy(&dm, devmode, offsetof(DEVMODEW, dmPaperWidth) + sizeof dm.dmPaperWidth);
  const DWORD both = DM_PAPERLENGTH | DM_PAPERWIDTH;
  if ((dm.dmFields & both) != both || dm.dmPaperWidth == 0 || dm.dmPaperLength == 0) return false;
  *width = static_cast<WORD>(dm.dmPaperWidth);
  *length = static_cast<WORD>(dm.dmPaperLength);
  return true;
}

// The refresh modifiers a main flag may carry: the device's configuration and default trays
// (with `device`), the print-notification settings and the default preset list by level.
void RunModifiers(DriverContext *ctx, int32_t flags, bool device) {
  if (device && (flags & API_DEVMODE_DEVICE) != 0) {
    if (IsBidiCacheFlagSet(ctx)) LoadBidiCacheFile(ctx);
    // The default trays are applied only when the device query reports success, and any cached
    // device data is loaded before that query.
    if (QueryDeviceOptions(ctx)) ApplyDefaultTraySettings(ctx);
  }
  // Below the required API level the flag is passed over without an error, and the preset flag
  // below is treated the same way.
  if ((flags & API_DEVMODE_NOTIFICATION) != 0 && ApiGetLevel() >= kLevelNotification) {
    ProbePrintNotification(ctx, kPrintNotificationCapabilities);
  }
  if ((flags & API_DEVMODE_PRESETS) != 0 && ApiGetLevel() >= kLevelPresets) RefreshDefaultPresets(ctx, FALSE);
}

// Flag 1: the model's defaults, or the stored defaults while they are locked. False when
// the closing re-merge failed.
bool TakeDefaults(HANDLE printer, DriverContext *ctx, int32_t flags) {
  // Read once, because the lock decides two things: where the defaults come from, and whether the
  // work ends after the modifiers. Locked defaults are not merged again and so cannot fail here.
  const bool locked = IsDefaultLocked(ctx) != FALSE;
  if (locked) {
    RefreshDefaultSettingsStore(ctx);
  } else {
    LoadAllDefaults(ctx);
    PrepareApiDevmode(ctx);
    ResetModeFlags(ctx, flags);
    FreeFontTables(ctx);
    ApplyBidiCacheToPrinterData(ctx);
  }
  RunModifiers(ctx, flags, true);
  if (locked) return true;
  LoadPrinterSettings(printer, STORE_SCOPE_DOCUMENT, ctx);
  FetchJobCodeItems(ctx, API_JOB_CODE_MASK);
  ApplyLocaleCountryDefaults(ctx);
  // For this driver type the first-run paper is written after the printer's document settings have
  // been loaded, so that it has the last word before the merge.
  if (GetDescriptionValue(GetContextDescription(ctx), DD_DRIVER_TYPE) == 1) {
    SetSettingRaw(ctx, kDmPaperSize, ctx->work->firstRunPaper);
  }
  return RefreshAfterApply(ctx, nullptr) != FALSE;
}

// Flag 2: the settings built again from the printer's stored DEVMODE. The new block's bytes
// replace the context's in place, so the block keeps its address. False when the block
// could not be built or the closing re-merge failed.
bool TakeStored(HANDLE printer, DriverContext *ctx, int32_t flags) {
  FreeFontTables(ctx);
  SettingsBlock *built = BuildDefaultSettingsBlock(ctx, 0);
  if (built == nullptr) return false;
  std::memcpy(ctx->settings, built, sizeof(SettingsBlock));
  // Only the block itself is released. Any pointers among its bytes were copied along and are now
  // reached through ctx->settings.
  FreeIfNotNull(built);
  ApplyBidiCacheToPrinterData(ctx);
  ResetModeFlags(ctx, flags);
  RunModifiers(ctx, flags, true);
  ResetShiftWhenUnavailable(ctx);
  // The shift settings are also reset when the margin function is off, even where the shift
  // capability itself is available.
  if (Raw(ctx, kQdmFuncSelectMargin) == 0) ResetShiftSettings(ctx);
  FetchJobCodeItems(ctx, API_JOB_CODE_MASK);
  SetDmTerminalServerFlag(ctx, IsTerminalServer(printer) ? 1 : 0);
  SetDmAdminUserFlag(ctx, CheckAdminAccess() ? 1 : 0);
  return RefreshAfterApply(ctx, nullptr) != FALSE;
}

// Flag 4: the handle's working settings, refreshed. False when the re-merge failed.
bool TakeCurrent(DriverContext *ctx, int32_t flags) {
  ResetModeFlags(ctx, flags);
  // The false leaves out the device query, so API_DEVMODE_DEVICE has no effect on a request for
  // the current settings.
  RunModifiers(ctx, flags, false);
  if (GetResolutionNodeKind(ctx) == 1) RefreshDestinationResolution(ctx);
  if (NeedsResolutionFallback(ctx)) {
    // The destination drops to 600 by 600 and the combined setting to 3. NeedsResolutionFallback
    // looks for 4 in that setting, so its duplex condition no longer holds afterwards.
    SetSettingRaw(ctx, kQdmDstResolutionW, 600);
    SetSettingRaw(ctx, kQdmDstResolutionH, 600);
    SetSettingRaw(ctx, kQdmDstResolutionBoth, 3);
    SyncSettingsFromDevmode(GetContextDevmode(ctx), ctx, 3);
  }
  if (!RefreshAfterApply(ctx, nullptr)) return false;
  // Saved after the merge, so the slot receives the refreshed values. A failed merge has already
  // returned and leaves the slot as it was.
  if (Raw(ctx, kQdmUseUserMacro) == 1 && Raw(ctx, kQdmUserPrintMacro) == kUserMacroSaved) {
    SaveQualitySlot(ctx, API_QUALITY_SLOT);
  }
  return true;
}

// The handed-out DEVMODE into the caller's buffer (when given); the size.
int32_t HandOut(DriverContext *ctx, void *out) {
  // The full size is copied each time, so the buffer must hold KORV_DEVMODE_TOTAL_SIZE bytes. A
  // call with a null buffer answers that size, but it has refreshed the settings just like any
  // other call.
  if (out != nullptr) std::memcpy(out, GetContextDevmode(ctx), KORV_DEVMODE_TOTAL_SIZE);
  return static_cast<int32_t>(KORV_DEVMODE_TOTAL_SIZE);
}

// The context's fields are cleared together with the close, so that it does not go on holding a
// closed printer handle.
void ClosePrinterOf(DriverContext *ctx, HANDLE printer) {
  CloseContextPrinter(printer);
  ctx->printer = nullptr;
  ctx->owner = nullptr;
}

// The once-flag of the chapter device items: the next chapter event loads them again.
void ClearChapterOnceFlag(DriverContext *ctx) {
  if (ctx->work != nullptr) ctx->work->chapterDeviceItemsLoaded = 0;
}

}  // namespace

DevmodeApiHooks *GetDevmodeApiHooks(void) { return &g_hooks; }
void ResetDevmodeApiHooks(void) { g_hooks = kDefaultHooks; }

void ResetShiftWhenUnavailable(DriverContext *ctx) {
  if (ctx == nullptr || ctx->settings == nullptr) return;
  // Only an answer of exactly 0 resets the shift direction and the X margin to the model's
  // defaults; a negative answer counts as available.
  if (g_hooks.queryCapability(ctx, kCapabilityShiftMargin) != 0) return;
  SetSettingValue(ctx, kQdmShiftDir, GetFeatureDefault(kQdmShiftDir, ctx));
  SetSettingValue(ctx, kQdmShiftMarginX, GetFeatureDefault(kQdmShiftMarginX, ctx));
}

void PrepareApiDevmode(DriverContext *ctx) {
  if (ctx != nullptr && ctx->settings != nullptr) SetDmOsClassNt5(ctx);
}

void ResetModeFlags(DriverContext *ctx, int32_t flags) {
  if (ctx == nullptr || ctx->settings == nullptr) return;
  // A caller that must keep this setting has to read it before the reset, as ApiGetDevmode and
  // ApiGetDevmodeEx do.
  SetSettingRaw(ctx, kQdmUIModeChange, 0);
  ClearDmUiModeChangeFlag(ctx);
  ClearChangeClass(ctx, kChangeClassModeChange);
  // With the current bit set the user macro is left alone, whatever other bits are given. Defaults
  // switch the macro off, while stored settings below API level 6 take over the macro's plane
  // values.
  if ((flags & API_DEVMODE_CURRENT) == 0) {
    if ((flags & API_DEVMODE_DEFAULT) != 0) {
      SetSettingRaw(ctx, kQdmUseUserMacro, 0);
      SetSettingRaw(ctx, kQdmUserPrintMacro, 0);
    } else if ((flags & API_DEVMODE_STORED) != 0 && ApiGetLevel() < kLevelMacroQuality) {
      ApplyUserMacroQuality(ctx);
    }
  }
  // Sent last, so that whatever answers the event finds the cleared flags and the final macro
  // settings.
  DispatchContextEvent(ctx, 1);
}

// Takes just the four CMYK plane values out of a quality slot. Applying a slot works on the live
// settings, so it is done under a snapshot: the planes are read, the earlier settings brought
// back, and the four values written into them.
void ApplyUserMacroQuality(DriverContext *ctx) {
  static const DWORD kPlanes[] = {kQdmPlaneUseCMYKCyan, kQdmPlaneUseCMYKMagenta, kQdmPlaneUseCMYKYellow,
                                  kQdmPlaneUseCMYKBlack};
  if (ctx == nullptr || ctx->settings == nullptr) return;
  const ULONGLONG macro = Raw(ctx, kQdmUserPrintMacro);
  // Macro values 32 to 39 stand for slots 0 to 7, so 35 applies slot 3. Other values, or a macro
  // that is not in use, change nothing.
  if (Raw(ctx, kQdmUseUserMacro) != 1 || macro < 32 || macro > 39) return;
  if (!TryPushSettingsSnapshot(ctx)) return;
  ApplyQualitySlot(ctx, static_cast<DWORD>(macro - 32));
  ULONGLONG planes[4];
  for (size_t i = 0; i < 4; ++i) planes[i] = Raw(ctx, kPlanes[i]);
  PopSettingsSnapshot(ctx, TRUE);
  // These writes have to follow the pop, which would otherwise undo them.
  for (size_t i = 0; i < 4; ++i) SetSettingRaw(ctx, kPlanes[i], planes[i]);
}

// Wraps RemergeDevmode; a null devmode merges the context's own settings again. The duplex,
// staple, punch and fold types are kept across the merge where option 0 of their function is
// hidden, and kQdmAdjustMode is held at 0 while the merge runs.
BOOL RefreshAfterApply(DriverContext *ctx, const BYTE *devmode) {
  struct HiddenType {
    DWORD function;
    DWORD type;
  };
  static const HiddenType kTypes[] = {{kQdmFuncSelectDuplex, kQdmDuplexType},
                                      {kQdmFuncSelectStaple, kQdmStapleType},
                                      {kQdmFuncSelectPunch, kQdmPunchType},
                                      {kQdmFuncSelectFold, kQdmFoldType}};
  constexpr size_t kCount = sizeof(kTypes) / sizeof(kTypes[0]);
  if (ctx == nullptr || ctx->settings == nullptr) return FALSE;
  bool kept[kCount] = {};
  ULONGLONG values[kCount] = {};
  for (size_t i = 0; i < kCount; ++i) {
    const FeatureNode *node = FindSettingNodeGrouped(kTypes[i].function, ctx);
    if (node != nullptr && IsOptionHidden(node, 0, ctx)) {
      kept[i] = true;
      values[i] = Raw(ctx, kTypes[i].type);
    }
  }
  const bool adjust = Raw(ctx, kQdmAdjustMode) == 1;
  if (adjust) SetSettingRaw(ctx, kQdmAdjustMode, 0);
  const BOOL merged = RemergeDevmode(ctx, devmode);
  // Comes before the result is looked at, so a failed merge leaves the adjust mode as it was too.
  if (adjust) SetSettingRaw(ctx, kQdmAdjustMode, 1);
  if (merged) {
    for (size_t i = 0; i < kCount; ++i) {
      if (!kept[i]) continue;
      const FeatureNode *node = FindSettingNodeGrouped(kTypes[i].function, ctx);
      // The merge can change which options are hidden, so the question is asked again. A type goes
      // back only if its function was hidden before and still is.
      if (node != nullptr && IsOptionHidden(node, 0, ctx)) SetSettingRaw(ctx, kTypes[i].type, values[i]);
    }
    // The public collate field is derived from the sort function after each successful merge, so
    // the two agree.
    SetSettingRaw(ctx, kDmCollate, Raw(ctx, kQdmFuncSelectSort) != 0 ? 1 : 0);
  }
  return merged;
}

BOOL RemergeDevmode(DriverContext *ctx, const BYTE *devmode) {
  if (ctx == nullptr || ctx->settings == nullptr) return FALSE;
  BYTE own[KORV_DEVMODE_TOTAL_SIZE];
  const BYTE *merged = devmode;
  DWORD flags = REMERGE_FLAGS_GIVEN;
  if (merged == nullptr) {
    // The merge writes to the very settings this DEVMODE belongs to, so it is copied first;
    // otherwise the source would change while being read.
    std::memcpy(own, GetContextDevmode(ctx), sizeof own);
    merged = own;
    flags = REMERGE_FLAGS_OWN;
  }
  WORD width = 0;
  WORD length = 0;
  // Noted before the merge and written back after it, so that a custom size outlasts whatever the
  // merge makes of the paper.
  const bool custom = CustomSizeOf(merged, &width, &length);
  if (!g_hooks.mergeDevmode(ctx, merged, flags)) return FALSE;
  if (custom) {
    SetSettingRaw(ctx, kDmPaperWidth, width);
    SetSettingRaw(ctx, kDmPaperLength, length);
    const DWORD fields = static_cast<DWORD>(Raw(ctx, kDmFields));
    // The field mask then names length and width but no longer the paper size, so a reader goes by
    // the two dimensions and not by a standard form.
    SetSettingRaw(ctx, kDmFields, (fields | DM_PAPERLENGTH | DM_PAPERWIDTH) & ~static_cast<DWORD>(DM_PAPERSIZE));
  }
  const DWORD rows = CountSettingControlRows(kQdmMediaType);
  for (DWORD i = 0; i < rows; ++i) {
    // The node is looked up again in each round, so that a change made by the transact before it
    // is taken into account.
    const FeatureNode *node = FindSettingNodeGrouped(kQdmMediaType, ctx);
    if (node != nullptr) RunFeatureTransact(node, ctx);
  }
  return TRUE;
}

BOOL FitsDotLimit(DriverContext *ctx) {
  if (ctx == nullptr || ctx->settings == nullptr) return FALSE;
  // The geometry is worked out first so that both limit tests use present paper values. The
  // function therefore does more than ask a question, even when it answers early.
  RecheckPaperGeometry(ctx);
  // A print quality of 600 passes without either limit being tested.
  if (Raw(ctx, kDmPrintQuality) == 600) return TRUE;
  return IsDestinationWithinDotLimit(ctx) != 0 && IsScaledSourceWithinDotLimit(ctx) != 0 ? TRUE : FALSE;
}

BOOL NeedsResolutionFallback(DriverContext *ctx) {
  if (ctx == nullptr || ctx->settings == nullptr || Raw(ctx, kQdmMachineID) != kMachineDotLimit) return FALSE;
  // The memory figure to match is 160 when both CF unit settings are nonzero and 32 otherwise.
  // Only an exact match counts, not more or less memory.
  const ULONGLONG threshold =
      Raw(ctx, kQdmOutOptionSupportCFUnit) != 0 && Raw(ctx, kQdmOutputOptionTypeCFUnit) != 0 ? 160 : 32;
  // Exceeding the dot limit is enough on its own. Within the limit, the fallback needs a duplex
  // unit, duplex switched on, the matching memory figure and the combined resolution setting at 4,
  // all at once.
  if (!FitsDotLimit(ctx)) return TRUE;
  return HasDuplexUnit(ctx) != 0 && Raw(ctx, kQdmFuncSelectDuplex) != 0 && Raw(ctx, kQdmPrinterMemory) == threshold &&
                 Raw(ctx, kQdmDstResolutionBoth) == 4
             ? TRUE
             : FALSE;
}

// The result 0 stands both for a stored zero and for an item that cannot be taken from a copy, so
// a caller that would write it back has to leave such items out first, as ApiRestoreQualityData
// does with list items.
ULONGLONG ReadStoredItemValue(DriverContext *, const SettingItem *item, SettingsBlock *block) {
  // A list slot holds a pointer its own block owns: a stored copy's is never taken back.
  if (item == nullptr || block == nullptr || IsListPseudoId(item->id)) return 0;
  if (ITEM_SECTION(item) == KORV_SECTION_NONE) return 0;
  // The block's own section starts, bounded so that the item ends inside the block.
  return ReadItemValueInBlock(block, item);
}

int32_t ApiGetDevmode(int32_t handle, int32_t flags, void *out) {
  if (handle == 0) return -1;
  ApiHandleLock lock(handle);
  DriverContext *ctx = lock.context();
  if (ctx == nullptr || ctx->settings == nullptr || ctx->work == nullptr) return -1;
  HANDLE printer = nullptr;
  if (!OpenContextPrinter(ctx, &printer, nullptr)) {
    ApiSetLastError(handle, API_ERROR_FAILED);
    return -1;
  }
  // Read before any of the three paths runs, because ResetModeFlags sets it to 0.
  const ULONGLONG modeChange = Raw(ctx, kQdmUIModeChange);
  ClearChapterOnceFlag(ctx);
  bool ok = true;
  // The flags are tested in a fixed order: defaults win over stored settings, and stored settings
  // win over current ones, when several bits are set.
  if ((flags & API_DEVMODE_DEFAULT) != 0) {
    ApiSetLastError(handle, API_ERROR_NONE);
    ok = TakeDefaults(printer, ctx, flags);
  } else if ((flags & API_DEVMODE_STORED) != 0) {
    ApiSetLastError(handle, API_ERROR_NONE);
    ok = TakeStored(printer, ctx, flags);
  } else if ((flags & API_DEVMODE_CURRENT) != 0) {
    ok = TakeCurrent(ctx, flags);
  } else {
    ApiSetLastError(handle, API_ERROR_BAD_FLAGS);
    ok = false;
  }
  // A variant that could not finish its settings hands nothing out.
  if (!ok && (flags & (API_DEVMODE_DEFAULT | API_DEVMODE_STORED | API_DEVMODE_CURRENT)) != 0) {
    // Reached only with one of the three source bits set, so the bad-flags error recorded above is
    // not overwritten.
    ApiSetLastError(handle, API_ERROR_FAILED);
  }
  // 36 reads as it did before the call, whatever the call answers.
  SetSettingRaw(ctx, kQdmUIModeChange, modeChange);
  int32_t result = -1;
  if (ok) result = HandOut(ctx, out);
  // Once the printer is open, success and failure both come through here; a return added in
  // between would leave it open.
  ClosePrinterOf(ctx, printer);
  return result;
}

// For a caller that already holds the printer and the context: it takes no handle lock, opens and
// closes nothing, and reports failure only by -1, without a last error.
int32_t ApiTakeDefaultDevmode(HANDLE printer, DriverContext *ctx, void *out) {
  if (printer == nullptr || ctx == nullptr || ctx->settings == nullptr || ctx->work == nullptr) return -1;
  // Defaults whose closing re-merge failed are not handed out, as with the flag-1 call.
  if (!TakeDefaults(printer, ctx, API_DEVMODE_DEFAULT)) return -1;
  return HandOut(ctx, out);
}

int32_t ApiGetDevmodeEx(int32_t handle, int32_t flags, void *out, const void *in) {
  // Any of these bits sends the whole call to ApiGetDevmode, and the caller's input DEVMODE is
  // then ignored.
  if ((flags & (API_DEVMODE_DEFAULT | API_DEVMODE_STORED | API_DEVMODE_CURRENT)) != 0) {
    return ApiGetDevmode(handle, flags, out);
  }
  if (handle == 0) return -1;
  ApiHandleLock lock(handle);
  DriverContext *ctx = lock.context();
  if (ctx == nullptr || ctx->settings == nullptr || ctx->work == nullptr) return -1;
  HANDLE printer = nullptr;
  if (!OpenContextPrinter(ctx, &printer, nullptr)) {
    ApiSetLastError(handle, API_ERROR_FAILED);
    return -1;
  }
  ClearChapterOnceFlag(ctx);
  int32_t result = -1;
  // The whole value is compared, not a single bit, so the merge flag together with a modifier is
  // turned down.
  if (flags != API_DEVMODE_MERGE) {
    ApiSetLastError(handle, API_ERROR_BAD_FLAGS);
  } else if (in == nullptr) {
    ApiSetLastError(handle, API_ERROR_NO_RECORD);
  } else {
    // 36 is remembered before the caller's DEVMODE comes in, so the call hands it back as it
    // found it whatever the caller's DEVMODE holds.
    // A merge that fails hands nothing out and answers the failure.
    const ULONGLONG modeChange = Raw(ctx, kQdmUIModeChange);
    bool ok = RefreshAfterApply(ctx, static_cast<const BYTE *>(in)) != FALSE;
    if (ok) {
      ResetModeFlags(ctx, flags);
      ResetShiftWhenUnavailable(ctx);
      if (Raw(ctx, kQdmFuncSelectMargin) == 0) ResetShiftSettings(ctx);
      FetchJobCodeItems(ctx, API_JOB_CODE_MASK);
      // The first merge brought the caller's DEVMODE in. This second one works from the context's
      // own, so that the resets and the job codes fetched in between are merged as well.
      ok = RefreshAfterApply(ctx, nullptr) != FALSE;
    }
    SetSettingRaw(ctx, kQdmUIModeChange, modeChange);
    if (ok) {
      result = HandOut(ctx, out);
    } else {
      ApiSetLastError(handle, API_ERROR_FAILED);
    }
  }
  ClosePrinterOf(ctx, printer);
  return result;
}

// Copies the block byte for byte, so list pointers in it are shared with the live settings and not
// duplicated. A later save overwrites the earlier one.
int32_t ApiSaveQualityData(int32_t handle) {
  if (handle == 0) return 0;
  ApiHandleLock lock(handle);
  DriverContext *ctx = lock.context();
  ApiHandleRecord *record = lock.record();
  if (ctx == nullptr || ctx->settings == nullptr || record == nullptr || record->qualityCopy == nullptr) return 0;
  std::memcpy(record->qualityCopy, ctx->settings, sizeof(SettingsBlock));
  return 1;
}

int32_t ApiRestoreQualityData(int32_t handle) {
  static const DWORD kMacros[] = {kQdmPrintMacro, kQdmBalanceMacro, kQdmUseUserMacro};
  if (handle == 0) return 0;
  ApiHandleLock lock(handle);
  DriverContext *ctx = lock.context();
  ApiHandleRecord *record = lock.record();
  if (ctx == nullptr || ctx->settings == nullptr || ctx->items == nullptr || record == nullptr ||
      record->qualityCopy == nullptr) {
    return 0;
  }
  for (DWORD i = 0; i < ctx->items->count; ++i) {
    SettingItem *item = &ctx->items->items[i];
    // Only items carrying at least one of the quality marks are restored, and the rest keep their
    // present values. List items are left out because their pointers belong to the live block.
    if ((item->marks & kQualityMarks) == 0 || IsListPseudoId(item->id)) continue;
    WriteItemValue(ctx, item, ReadStoredItemValue(ctx, item, record->qualityCopy));
  }
  // These macro settings are brought back by id, whether or not their items carry a quality mark.
  // An item that the loop above has already written simply receives the same value again.
  for (DWORD id : kMacros) {
    SettingItem *item = FindItemById(ctx, id);
    if (item != nullptr) WriteItemValue(ctx, item, ReadStoredItemValue(ctx, item, record->qualityCopy));
  }
  return 1;
}
