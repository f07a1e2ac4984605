// The status table's lookups, the availability bitmaps, and the get and set engines: version
// negotiation, the gates, the DEVMODE, work-settings and chapter snapshots, APPLY, VERIFY and
// the roll-back that leaves a refused set without effect.
#include "status_engine.h"

#include <cstring>

#include "api_frame.h"
#include "api_handles.h"
#include "cap_dispatch.h"
#include "context/context_create.h"
#include "model/judge_eval.h"
#include "model/value_validation.h"
#include "modules/modules.h"
#include "persistence/device_store.h"
#include "propagation.h"
#include "record_access.h"
#include "services/memory.h"
#include "settings/generated/setting_ids.h"
#include "settings_block.h"
#include "settings_item.h"
#include "shared_routines.h"

using namespace korv_setting_ids;

namespace {

constexpr DWORD kPrinterAllAccess = 0xF000C;
constexpr uint32_t kStatusShiftMargin = 18;
constexpr uint32_t kCapabilityShiftMargin = 34;
constexpr uint32_t kCapabilityMacroPrinter = 270;
constexpr uint32_t kPresetNone = 255;
constexpr int32_t kLevelWideBitmap = 6;
constexpr int32_t kLevelFoldMedia = 15;

uint32_t DefaultSettingRuleState(DriverContext *ctx, uint32_t settingId) {
  const FeatureNode *node = FindSettingNodeGrouped(settingId, ctx);
  if (node == nullptr) return 0;
  uint32_t state = RULE_STATE_FOUND;
  if (IsOptionDisabled(node, 0, ctx)) state |= RULE_STATE_DISABLED;
  if (IsOptionHidden(node, 0, ctx)) state |= RULE_STATE_HIDDEN;
  return state;
}

// The slots are filled by position, so their order must be that of StatusEngineHooks. The engines
// call through g_hooks, not these functions directly, and ResetStatusEngineHooks puts this set
// back.
const StatusEngineHooks kDefaultHooks = {DefaultSettingRuleState, IsSettingOffered, CapDispatch,
                                         StatusPropagateChange, ValidateSettingValue};
StatusEngineHooks g_hooks = kDefaultHooks;

thread_local int32_t t_callHandle = 0;

// The handle of the call for the handlers, put back when the engine returns (a get inside a
// set keeps the set's handle afterwards).
class CallHandleScope {
 public:
  explicit CallHandleScope(int32_t handle) : outer_(t_callHandle) { t_callHandle = handle; }
  ~CallHandleScope() { t_callHandle = outer_; }
  CallHandleScope(const CallHandleScope &) = delete;
  CallHandleScope &operator=(const CallHandleScope &) = delete;

 private:
  int32_t outer_;
};

bool InList(uint32_t id, const uint32_t *ids, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (ids[i] == id) return true;
  }
  return false;
}

bool InRange(uint32_t id, uint32_t first, uint32_t last) { return id >= first && id <= last; }

// The enable-state pair of related setting k of a status.
int32_t *EnableEntry(ApiHandleRecord *record, uint32_t statusId, uint32_t k) {
  // The array is flat: two numbers per related setting, API_ENABLE_STATE_ENTRIES settings per
  // status, indexed by the status id itself and not by id - 1. Status 2 with k 1 starts at (2 *
  // API_ENABLE_STATE_ENTRIES + 1) * 2.
  return record->enableStates + (static_cast<size_t>(statusId) * API_ENABLE_STATE_ENTRIES + k) * 2;
}

BYTE *ChapterSnapshot(DriverContext *ctx, bool *failed) {
  *failed = false;
  WorkArea *work = ctx->work;
  // Having no chapters is no failure: none comes back with failed still false, and the set goes
  // on. A failed allocation sets failed, which keeps StatusSetEngine from starting.
  if (work == nullptr || work->chapterArray == nullptr || work->chapterCount == 0) return nullptr;
  const size_t bytes = static_cast<size_t>(work->chapterCount) * sizeof(ChapterEntry);
  BYTE *copy = static_cast<BYTE *>(AllocForCopy(bytes));
  if (copy == nullptr) {
    *failed = true;
    return nullptr;
  }
  std::memcpy(copy, work->chapterArray, bytes);
  return copy;
}

// Gate e: the main feature disabled or hidden refuses the set but in the listed cases.
bool MainFeatureAllows(DriverContext *ctx, const StatusDescriptor *row, const void *record) {
  if (row->mainSetting == 0) return true;
  const uint32_t state = g_hooks.settingRuleState(ctx, row->mainSetting);
  if ((state & RULE_STATE_FOUND) == 0) return true;
  if ((state & (RULE_STATE_DISABLED | RULE_STATE_HIDDEN)) == 0) return true;
  const uint32_t id = row->statusId;
  const bool hidden = (state & RULE_STATE_HIDDEN) != 0;
  if (id == 19 && hidden) {
    const uint32_t sort = g_hooks.settingRuleState(ctx, kQdmSortType);
    // Hidden status 19 passes when the record's value at byte 28 is not 0 and the sort setting is
    // neither disabled nor hidden. A sort setting without a feature has state 0 by the default
    // hook and does not stop it.
    return RecordU32(record, 28) != 0 && (sort & (RULE_STATE_DISABLED | RULE_STATE_HIDDEN)) == 0;
  }
  // Being hidden is enough here, even if the feature is disabled as well; one that is disabled but
  // not hidden goes on to the refusal below.
  if (id == 28 && hidden) return true;
  if (InRange(id, 265, 269)) return true;
  if (id == 15 && IsDuplexLocked(ctx)) return true;
  if (id == 14 && IsNupLocked(ctx)) return true;
  return false;
}

// Gates a to e: 0 to go on, else the code the set fails with.
int32_t GateCode(int32_t handle, DriverContext *ctx, const StatusDescriptor *row, const void *record) {
  static const uint32_t kOfferedGate[] = {5, 35, 39, 42, 43, 46, 48, 51, 79};
  static const uint32_t kMacroGate[] = {34, 35, 38, 39, 40, 41, 42, 43, 46, 49, 257};
  // The first gate that fails gives the code, so the order of the gates settles which error a
  // caller sees when several apply.
  const uint32_t id = row->statusId;
  if (InList(id, kOfferedGate, sizeof(kOfferedGate) / sizeof(kOfferedGate[0])) &&
      !g_hooks.isSettingOffered(ctx, row->mainSetting)) {
    return API_ERROR_UNAVAILABLE;
  }
  if ((InRange(id, 29, 33) || InRange(id, 76, 78)) && IsTerminalServerContext(ctx)) return API_ERROR_TERMINAL_SERVER;
  if (InList(id, kMacroGate, sizeof(kMacroGate) / sizeof(kMacroGate[0])) || InRange(id, 265, 269)) {
    const int32_t macro = g_hooks.queryCapability(handle, kCapabilityMacroPrinter, nullptr);
    // A capability answer of -1 or 0 lets the set through; another value demands user macro mode.
    if (macro != -1 && macro != 0 && !IsUserMacroMode(ctx)) return API_ERROR_MACRO_MODE;
  }
  if ((id == 70 || id == 71) && ApiGetLevel() < kLevelFoldMedia) return API_ERROR_UNAVAILABLE;
  if (!MainFeatureAllows(ctx, row, record)) return API_ERROR_REFUSED;
  return 0;
}

}  // namespace

StatusEngineHooks *GetStatusEngineHooks(void) { return &g_hooks; }
int32_t StatusCallHandle(void) { return t_callHandle; }
void ResetStatusEngineHooks(void) { g_hooks = kDefaultHooks; }

StatusTableSpan GeneratedStatusTable(void) { return {kStatusTable, STATUS_TABLE_ROWS}; }

StatusLimits StatusLimitsAt(int32_t level) { return kStatusLimitsByLevel[ApiLevelIndex(level)]; }

const StatusDescriptor *FindStatusDescriptorAt(StatusTableSpan table, uint32_t statusId, int32_t level) {
  if (statusId == 0 || table.rows == nullptr) return nullptr;
  const StatusLimits limits = StatusLimitsAt(level);
  // Low ids count from 1, and the rows from STATUS_HIGH_FIRST on follow directly behind the low
  // block, so the first high id has index STATUS_LOW_ROWS. An id outside both ranges of the level
  // is turned away even if the table holds a row for it.
  size_t index = 0;
  if (statusId <= limits.low && statusId < STATUS_HIGH_FIRST) {
    index = statusId - 1;
  } else if (statusId >= STATUS_HIGH_FIRST && statusId <= limits.high) {
    index = STATUS_LOW_ROWS + (statusId - STATUS_HIGH_FIRST);
  } else {
    return nullptr;
  }
  // A complete table holds each row at its index; a shorter one is searched.
  if (index < table.count && table.rows[index].statusId == statusId) return &table.rows[index];
  for (size_t i = 0; i < table.count; ++i) {
    if (table.rows[i].statusId == statusId) return &table.rows[i];
  }
  return nullptr;
}

const StatusDescriptor *FindStatusDescriptor(uint32_t statusId) {
  return FindStatusDescriptorAt(GeneratedStatusTable(), statusId, ApiGetLevel());
}

uint32_t StatusGetIdLimit(int32_t block) {
  const StatusLimits limits = StatusLimitsAt(ApiGetLevel());
  return block == 0 ? limits.low : limits.high;
}

void SetAvailabilityBit(BYTE *bitmap, uint32_t id) {
  if (id == 0 || id > 512) return;
  // The first id is the top bit of the first byte: id 1 is 0x80 of byte 0, id 18 is 0x40 of byte
  // 2, id 512 is 0x01 of byte 63. The test above keeps out 0, which would wrap, and 513, which
  // would land behind the 64 bytes.
  bitmap[(id - 1) >> 3] |= static_cast<BYTE>(0x80u >> ((id - 1) & 7u));
}

BOOL TestAvailabilityBit(const BYTE *bitmap, uint32_t id) {
  if (id == 0 || id > 512) return FALSE;
  return (bitmap[(id - 1) >> 3] & (0x80u >> ((id - 1) & 7u))) != 0 ? TRUE : FALSE;
}

BOOL IsStatusAvailable(int32_t table, uint32_t id) {
  if (table == AVAILABILITY_CAPABILITIES) {
    if (id == CAPABILITY_KEYED_ID) return TRUE;
    return TestAvailabilityBit(ApiCapabilityBitmap(), id);
  }
  return TestAvailabilityBit(ApiStatusBitmap(), id);
}

// An id gets its bit when it is on the offered list, has a row at this level and that row is
// supported. Both bitmaps are cleared first, so a rebuild at a lower level keeps no bits from a
// higher one.
void BuildAvailabilityBitmapsAt(int32_t level) {
  BYTE *caps = ApiCapabilityBitmap();
  BYTE *statuses = ApiStatusBitmap();
  std::memset(caps, 0, 64);
  std::memset(statuses, 0, 64);
  for (uint16_t id : kOfferedCapabilityIds) {
    const CapabilityDescriptor *row = CapFindDescriptorAt(id, level);
    if (row != nullptr && row->supported != 0) SetAvailabilityBit(caps, id);
  }
  for (uint16_t id : kOfferedStatusIds) {
    const StatusDescriptor *row = FindStatusDescriptorAt(GeneratedStatusTable(), id, level);
    if (row != nullptr && row->supported != 0) SetAvailabilityBit(statuses, id);
  }
}

void BuildAvailabilityBitmaps(void) { BuildAvailabilityBitmapsAt(ApiGetDriverLevel()); }

// Also the number of bytes StatusSetEngine clears in the caller's changed bitmap, which must be at
// least this long: 32 bytes hold ids 1 to 256, 64 hold ids up to 512.
uint32_t StatusBitmapBytes(void) { return ApiGetLevel() < kLevelWideBitmap ? 32u : 64u; }

uint32_t StatusFindMainSetting(uint32_t statusId, const StatusSwitchRow **row) {
  if (row != nullptr) *row = nullptr;
  for (const StatusSwitchRow &r : kStatusSwitchTable) {
    if (r.statusId == statusId) {
      if (row != nullptr) *row = &r;
      return r.settingId;
    }
  }
  return 0;
}

// The version is the record's first 32-bit value. A newer record gives 2 in mode 2, where the set
// engine applies nothing and answers with the table's version, and 1 in other modes, where it
// applies the record and then answers with that version.
int32_t StatusCompareRecordVersion(const void *record, uint32_t tableVersion, int32_t mode) {
  if (record == nullptr || RecordU32(record, 0) <= tableVersion) return 0;
  return mode == 2 ? 2 : 1;
}

// StatusGetEngine's side of the negotiation. With table version 3, a request of 2 gives 1 and a
// record marked 2; a request of 4 gives 2 and the get fails; a request of 0 takes version 3.
int32_t CompareRecordVersion(uint32_t tableVersion, uint32_t requestedVersion) {
  if (requestedVersion == 0 || requestedVersion == tableVersion) return 0;
  return requestedVersion < tableVersion ? 1 : 2;
}

BYTE *SnapshotDevmode(DriverContext *ctx) {
  if (ctx == nullptr || ctx->settings == nullptr) return nullptr;
  BYTE *copy = static_cast<BYTE *>(AllocForCopy(KORV_DEVMODE_TOTAL_SIZE));
  if (copy != nullptr) std::memcpy(copy, ctx->settings->bytes, KORV_DEVMODE_TOTAL_SIZE);
  return copy;
}

// The copy is freed with or without the restore. The caller has to drop its pointer afterwards, as
// StatusSetEngine does in its roll-back, or the copy would be freed twice.
void RestoreDevmode(DriverContext *ctx, BYTE *copy, BOOL restore) {
  if (copy == nullptr) return;
  if (restore && ctx != nullptr && ctx->settings != nullptr) std::memcpy(ctx->settings->bytes, copy, KORV_DEVMODE_TOTAL_SIZE);
  FreeIfNotNull(copy);
}

BYTE *SnapshotWorkSettings(DriverContext *ctx) {
  if (ctx == nullptr || ctx->settings == nullptr) return nullptr;
  BYTE *copy = static_cast<BYTE *>(AllocForCopy(KORV_WORK_SETTINGS_SIZE));
  if (copy != nullptr) std::memcpy(copy, ctx->settings->bytes + KORV_SECTION3_START, KORV_WORK_SETTINGS_SIZE);
  return copy;
}

void RestoreWorkSettings(DriverContext *ctx, BYTE *copy, BOOL restore) {
  if (copy == nullptr) return;
  if (restore && ctx != nullptr && ctx->settings != nullptr) {
    std::memcpy(ctx->settings->bytes + KORV_SECTION3_START, copy, KORV_WORK_SETTINGS_SIZE);
  }
  FreeIfNotNull(copy);
}

void StatusSnapshotEnables(StatusTableSpan table, DriverContext *ctx, ApiHandleRecord *record) {
  if (ctx == nullptr || record == nullptr || record->enableStates == nullptr) return;
  // Entries not filled below stay 0, so a setting without a feature reads as neither disabled nor
  // hidden, and nothing is left from an earlier snapshot.
  std::memset(record->enableStates, 0, API_ENABLE_STATES_BYTES);
  for (size_t i = 0; i < table.count; ++i) {
    const StatusDescriptor &row = table.rows[i];
    if (row.supported == 0 || row.statusId > API_STATUS_ID_MAX) continue;
    for (uint32_t k = 0; k < STATUS_RELATED_SETTINGS && row.relatedSettings[k] != 0; ++k) {
      const uint32_t state = g_hooks.settingRuleState(ctx, row.relatedSettings[k]);
      if ((state & RULE_STATE_FOUND) == 0) continue;
      int32_t *pair = EnableEntry(record, row.statusId, k);
      pair[0] = (state & RULE_STATE_DISABLED) != 0 ? 1 : 0;
      pair[1] = (state & RULE_STATE_HIDDEN) != 0 ? 1 : 0;
    }
  }
}

void StatusRefreshSnapshot(StatusTableSpan table, DriverContext *ctx, ApiHandleRecord *record) {
  if (ctx == nullptr) return;
  if (ctx->work != nullptr && ctx->work->originalSettings != nullptr) {
    FreeOriginalSettingsLists(ctx);
    SaveOriginalSettings(ctx);
  }
  StatusSnapshotEnables(table, ctx, record);
}

int32_t StatusGetEngine(StatusTableSpan table, int32_t handle, uint32_t statusId, void *record, int32_t version) {
  // The lock is declared before the scope, so on the way out the outer handle is put back while
  // this one is still locked.
  ApiHandleLock lock(handle);
  CallHandleScope scope(handle);
  DriverContext *ctx = lock.context();
  if (ctx == nullptr) return -1;
  const StatusDescriptor *row = FindStatusDescriptorAt(table, statusId, ApiGetLevel());
  if (row == nullptr) {
    ApiSetLastError(handle, API_ERROR_FAILED);
    return -1;
  }
  if (row->supported == 0) {
    ApiSetLastError(handle, API_ERROR_UNAVAILABLE);
    return -1;
  }
  if (row->get == nullptr) return -1;
  HANDLE printer = nullptr;
  if (!OpenContextPrinter(ctx, &printer, nullptr)) {
    ApiSetLastError(handle, API_ERROR_FAILED);
    return -1;
  }
  // The error is set to failed before the handler runs, so a handler that answers -1 without a
  // code still leaves one. On success the earlier error comes back, so a get that worked does not
  // change the last error.
  const int32_t remembered = lock.record()->lastError;
  ApiSetLastError(handle, API_ERROR_FAILED);
  int32_t result = -1;
  const uint32_t requested = static_cast<uint32_t>(version);
  const int32_t c = CompareRecordVersion(row->recordVersion, requested);
  if (c == 2) {
    ApiSetLastError(handle, API_ERROR_VERSION);
  } else {
    result = row->get(ctx, statusId, record, version);
    // The mark is the requested version when that is older, else the table's. It is written after
    // the handler, over whatever the handler put there, and also when the handler failed.
    if (record != nullptr) PutRecordU32(record, 0, c == 1 ? requested : row->recordVersion);
    if (result != -1) lock.record()->lastError = remembered;
  }
  CloseContextPrinter(printer);
  ctx->printer = nullptr;
  ctx->owner = nullptr;
  return result;
}

int32_t StatusSetEngine(StatusTableSpan table, int32_t handle, uint32_t statusId, void *record, uint8_t *changedBitmap,
                        int32_t mode) {
  ApiHandleLock lock(handle);
  CallHandleScope scope(handle);
  DriverContext *ctx = lock.context();
  ApiHandleRecord *handleRecord = lock.record();
  if (ctx == nullptr || ctx->settings == nullptr || ctx->work == nullptr) return -1;
  const StatusDescriptor *row = FindStatusDescriptorAt(table, statusId, ApiGetLevel());
  int32_t early = 0;
  if (row == nullptr) {
    early = API_ERROR_FAILED;
  } else if (row->supported == 0) {
    early = API_ERROR_UNAVAILABLE;
  } else if (record == nullptr) {
    early = API_ERROR_NO_RECORD;
  } else if (row->apply == nullptr) {
    early = API_ERROR_FAILED;
  }
  const uint32_t bitmapBytes = StatusBitmapBytes();
  if (early != 0) {
    // Refused before anything ran: still no changed status to report.
    ApiSetLastError(handle, early);
    if (changedBitmap != nullptr) std::memset(changedBitmap, 0, bitmapBytes);
    return -1;
  }

  PRINTER_DEFAULTSW allAccess = {nullptr, nullptr, kPrinterAllAccess};
  HANDLE printer = nullptr;
  if (!OpenContextPrinter(ctx, &printer, &allAccess) && !OpenContextPrinter(ctx, &printer, nullptr)) {
    ApiSetLastError(handle, API_ERROR_FAILED);
    if (changedBitmap != nullptr) std::memset(changedBitmap, 0, bitmapBytes);
    return -1;
  }
  const int32_t v = StatusCompareRecordVersion(record, row->recordVersion, mode);
  int32_t result = -1;
  BYTE *devmodeCopy = nullptr;
  BYTE *workCopy = nullptr;
  BYTE *chapterCopy = nullptr;
  bool snapshotsTaken = false;
  if (v == 2) {
    // The answer tells the caller which version the table has. It is not -1, so the roll-back
    // below is passed over, and no snapshot was taken that would need it.
    result = static_cast<int32_t>(row->recordVersion);
  } else {
    // Every snapshot is taken before anything changes: a set that could not be undone is
    // not started.
    bool chapterFailed = false;
    devmodeCopy = SnapshotDevmode(ctx);
    workCopy = SnapshotWorkSettings(ctx);
    chapterCopy = ChapterSnapshot(ctx, &chapterFailed);
    snapshotsTaken = devmodeCopy != nullptr && workCopy != nullptr && !chapterFailed;
    int32_t code = snapshotsTaken ? 0 : API_ERROR_FAILED;
    // Has to be read before APPLY, which may switch the margin off; the comparison after a
    // successful set decides whether the shift settings are reset.
    const bool marginWasOn =
        (statusId == 14 || statusId == 15) && GetSettingRaw(ctx, kQdmFuncSelectMargin, nullptr) != 0;
    if (code == 0) {
      LoadPrinterSettings(printer, STORE_SCOPE_DOCUMENT, ctx);
      // Comes after the load and before APPLY, so the enable states describe the settings as
      // loaded and not as changed by this set.
      StatusRefreshSnapshot(table, ctx, handleRecord);
      code = GateCode(handle, ctx, row, record);
    }
    bool applied = false;
    if (code == 0) {
      const int32_t remembered = handleRecord->lastError;
      // If APPLY answers anything but 1, code stays 0 and the error standing at that point is the
      // one reported: refused, or a code the handler set itself. Success brings the earlier error
      // back.
      ApiSetLastError(handle, API_ERROR_REFUSED);
      if (row->apply(ctx, statusId, record, changedBitmap, mode) == 1) {
        handleRecord->lastError = remembered;
        applied = true;
      }
    }
    if (applied) {
      if (!g_hooks.propagateChange(table, handle, row, record, changedBitmap, bitmapBytes)) {
        // A change that could not be carried to the DEVMODE is rolled back, not reported.
        code = API_ERROR_FAILED;
        applied = false;
      }
      if (applied && changedBitmap != nullptr && g_hooks.queryCapability(handle, kCapabilityShiftMargin, nullptr) == 0) {
        // Status 18 is not reported as changed when capability 34 answers 0. Its bit is 0x40 of
        // byte 2: 17 >> 3 is 2, and 0x80 >> 1 is 0x40.
        changedBitmap[(kStatusShiftMargin - 1) >> 3] &= static_cast<uint8_t>(~(0x80u >> ((kStatusShiftMargin - 1) & 7u)));
      }
      // VERIFY runs after the propagation and so judges the settings with their follow-up changes;
      // a refusal here undoes those too.
      if (applied && row->verify != nullptr && row->verify(ctx, statusId, record, changedBitmap, mode) != 1) {
        code = API_ERROR_REFUSED;
        applied = false;
      }
    }
    if (applied) {
      if (marginWasOn && GetSettingRaw(ctx, kQdmFuncSelectMargin, nullptr) == 0) ResetShiftSettings(ctx);
      result = v == 1 ? static_cast<int32_t>(row->recordVersion) : 0;
      // An applied set clears the preset number to 255, except for statuses 50 and 56.
      if (statusId != 50 && statusId != 56) SetSettingValue(ctx, kQdmPresetNo, kPresetNone);
    } else if (code != 0) {
      ApiSetLastError(handle, code);
    }
  }
  // Without the snapshots APPLY was not run, so there is nothing to undo. Each pointer is cleared
  // after its restore, because the calls at the end free whatever copies are left.
  if (result == -1 && snapshotsTaken) {
    RestoreDevmode(ctx, devmodeCopy, TRUE);
    devmodeCopy = nullptr;
    RestoreWorkSettings(ctx, workCopy, TRUE);
    workCopy = nullptr;
    SaveSettingsToPrinterData(ctx);
    if (chapterCopy != nullptr && ctx->work->chapterArray != nullptr) {
      std::memcpy(ctx->work->chapterArray, chapterCopy, static_cast<size_t>(ctx->work->chapterCount) * sizeof(ChapterEntry));
    }
    SaveSettingsToPrinterData(ctx);
  }
  // A refused or failed set reports no changed status.
  if (result == -1 && changedBitmap != nullptr) std::memset(changedBitmap, 0, bitmapBytes);
  RestoreDevmode(ctx, devmodeCopy, FALSE);
  RestoreWorkSettings(ctx, workCopy, FALSE);
  FreeIfNotNull(chapterCopy);
  CloseContextPrinter(printer);
  ctx->printer = nullptr;
  ctx->owner = nullptr;
  return result;
}
