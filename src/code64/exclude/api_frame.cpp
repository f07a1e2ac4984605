// The settings API's exports (levels, enable, disable, last error and the calls the status,
// capability and DEVMODE parts answer) and the frame's internal operations.
#include "api_frame.h"

#include <cstring>

#include "api_handles.h"
#include "api_seams.h"
#include "context/context_cache.h"
#include "context/context_create.h"
#include "devmode_private.h"
#include "korvexc.h"
#include "modules/modules.h"
#include "persistence/stamp_store.h"
#include "persistence/user_store.h"
#include "services/driver_mutex.h"
#include "services/file_locations.h"
#include "services/ini_access.h"
#include "services/memory.h"
#include "services/os_tests.h"
#include "services/store_paths.h"
#include "services/text_conversion.h"
#include "settings/generated/setting_ids.h"
#include "settings/module_dispatch.h"
#include "settings/resource_strings.h"
#include "settings/snapshots.h"
#include "settings_item.h"

// Turns a printer name into an API handle and routes later calls through it. KORVDrvEnable reads
// the declared level, creates a context, attaches a handle record and issues the handle;
// KORVDrvDisable takes these down again. The calls in between lock the handle, check that it still
// has a context and pass the work to the functions behind GetApiSeams. The driver level comes from
// the INI, and KORVDrvInit settles the working level from it. The last error lives in the handle
// record, and the work area points at that same field.
#define KORVEXC_EXPORT extern "C" __attribute__((visibility("default")))

using namespace korv_setting_ids;

namespace {

constexpr int kIniNameChars = 256;     // printer name of an INI read
constexpr int kEnableNameChars = 261;  // printer name of an enable
constexpr DWORD kStoreTextChars = 260;

bool EmptyName(const char *name) { return name == nullptr || name[0] == 0; }

// The driver's declared level from its INI, as the negotiation takes it.
int32_t DeclaredLevel(const char *printerName) {
  // A missing level (-1) becomes API_LEVEL_LOAD_CURRENT and one above API_LEVEL_MAX is cut to it;
  // other values pass unchanged.
  int32_t level = ReadApiIniInt(printerName, API_INI_SECTION, API_INI_KEY_LEVEL);
  if (level == -1) return API_LEVEL_LOAD_CURRENT;
  if (level > API_LEVEL_MAX) return API_LEVEL_MAX;
  return level;
}

// The wide printer name into the work area: the raw-printer-name buffer for a remote name
// on Vista or later, else the printer-name buffer.
void StorePrinterName(DriverContext *ctx, const WCHAR *wideName) {
  WorkArea *work = ctx->work;
  const bool remote = wideName[0] == u'\\' && wideName[1] == u'\\';
  // Just one of the two buffers is written. OpenContextPrinter picks its name by the same test, so
  // both must change together.
  WCHAR *target = (remote && IsVistaOrLater()) ? work->rawPrinterName : work->printerName;
  size_t n = 0;
  // Copies at most KORV_NAME_CHARS - 1 characters, which leaves room for the terminator; a longer
  // name is cut.
  while (n + 1 < KORV_NAME_CHARS && wideName[n] != 0) {
    target[n] = wideName[n];
    ++n;
  }
  target[n] = 0;
}

// Step 10: QualityList128 derived from QualityList0, named by string 922.
void RegisterQualityEntry(DriverContext *ctx) {
  LPCWSTR store = GetUserStorePath(ctx);
  LPCWSTR section = GetStoreSectionName(ctx);
  if (store == nullptr || store[0] == 0 || section == nullptr) return;
  WCHAR key[32];
  WCHAR source[kStoreTextChars];
  FormatQualityKey(key, 32, 0);
  ReadIniString(section, key, u"", source, kStoreTextChars, store);
  WCHAR derived[kStoreTextChars];
  // A source name without a usable dot ends the step here, before anything is written to the
  // store.
  if (!DeriveApiQualityName(source, derived, kStoreTextChars)) return;
  FormatQualityKey(key, 32, API_QUALITY_SLOT);
  WriteIniString(section, key, derived, store);
  WCHAR nameKey[40];
  // The key was reformatted for API_QUALITY_SLOT above, so the display name lands beside the
  // derived entry and not beside entry 0.
  wsprintfW(nameKey, u"%sName", key);
  WCHAR name[kStoreTextChars];
  LoadResString(ctx, API_QUALITY_NAME_STRING, name, kStoreTextChars, FALSE);
  WriteIniString(section, nameKey, name, store);
}

}  // namespace

// Step 11: the store's watermark slot 256 exists when its section has a nonempty qdmWmKind.
bool HasStoredApiWatermark(DriverContext *ctx) {
  LPCWSTR store = GetUserStorePath(ctx);
  if (store == nullptr || store[0] == 0) return false;
  WCHAR section[STAMP_KEY_CHARS];
  FormatStampKey(section, STAMP_KEY_CHARS, STAMP_UNCOUNTED, ctx);
  WCHAR kind[16];
  ReadIniString(section, u"qdmWmKind", u"", kind, 16, store);
  return kind[0] != 0;
}

namespace {

void StoreApiWatermark(DriverContext *ctx) {
  // An entry that is already stored is kept, so enabling again does not replace it.
  if (HasStoredApiWatermark(ctx)) return;
  // Slot 0 is loaded over the context's settings, so the snapshot must be taken first. Without
  // one, nothing is loaded or saved.
  if (!TryPushSettingsSnapshot(ctx)) return;
  LoadStampSlot(ctx, 0);
  SettingItem *charName = FindItemById(ctx, kWdmWmCharName);
  if (charName != nullptr) SetItemString(ctx, charName, u"");
  SaveStampSlot(ctx, STAMP_UNCOUNTED);
  PopSettingsSnapshot(ctx, TRUE);
}

void FreeHandleRecord(DriverContext *ctx, ApiHandleRecord *record) {
  // The work area's pointer leads into the record, so it is cleared before the record is freed.
  // This also runs when the record is null.
  if (ctx != nullptr && ctx->work != nullptr) ctx->work->apiLastError = nullptr;
  if (record == nullptr) return;
  FreeIfNotNull(record->enableStates);
  FreeIfNotNull(record->qualityCopy);
  FreeIfNotNull(record);
}

// Step 8: the handle record and the work-area members. FALSE when an allocation failed
// (what was taken is freed by the caller through the returned record).
bool SetUpHandleRecord(DriverContext *ctx, const WCHAR *wideName, ApiHandleRecord **out) {
  WorkArea *work = ctx->work;
  StorePrinterName(ctx, wideName);
  ApiHandleRecord *record = static_cast<ApiHandleRecord *>(AllocZero(sizeof(ApiHandleRecord)));
  *out = record;
  // The caller already holds the record through out, so each failure from here on can simply
  // return and leave the freeing to KORVDrvEnable.
  if (record == nullptr) return false;
  // The per-status buffers are sized at the driver's level; the level is passed, not
  // borrowed, so no other handle sees it.
  record->enableStates = static_cast<int32_t *>(AllocZero(API_ENABLE_STATES_BYTES));
  record->qualityCopy = static_cast<SettingsBlock *>(AllocZero(sizeof(SettingsBlock)));
  if (record->enableStates == nullptr || record->qualityCopy == nullptr) return false;
  // The copy starts out equal to the context's settings at enable time and is separate from them
  // afterwards.
  std::memcpy(record->qualityCopy, ctx->settings, sizeof(SettingsBlock));
  record->lastError = API_ERROR_NONE;
  // Errors written through the work area land in the field that KORVDrvGetLastError reads. The
  // pointer is valid until FreeHandleRecord clears it.
  work->apiLastError = reinterpret_cast<DWORD *>(&record->lastError);
  if (!EnsureChapterEntries(ctx)) return false;
  work->chapterDeviceItemsLoaded = 0;
  QueryModuleOption(ctx);
  return true;
}

void DestroyApiContext(DriverContext *ctx) {
  ReleaseContext(ctx);
  PurgeContextCache(TRUE);
}

}  // namespace

// ---- Internal operations ----

int32_t ApiSetLastError(int32_t handle, int32_t code) {
  // The level is tested before the lock is taken, so at low levels the handle is not looked up at
  // all.
  if (handle == 0 || ApiGetLevel() <= API_LEVEL_NO_ERRORS) return 0;
  // KORVDrvSetStatus and KORVDrvGetStatus call this while holding their own lock on the same
  // handle, so one thread must be able to take the lock twice.
  ApiHandleLock lock(handle);
  if (lock.record() == nullptr) return 0;
  lock.record()->lastError = code;
  return 1;
}

void GetApiDriverIniPath(HANDLE printer, LPWSTR buffer, DWORD size) {
  if (buffer == nullptr || size == 0) return;
  // Emptied first, so that a refused size also leaves the empty text that callers test for.
  buffer[0] = 0;
  // The path call below is not told the buffer's size, so the room is checked here.
  if (size < MAX_PATH) return;
  if (GetDriverIniPathForHandle(printer, buffer, 0) == nullptr) buffer[0] = 0;
}

int32_t ReadApiIniInt(const char *printerName, LPCWSTR section, LPCWSTR key) {
  if (EmptyName(printerName)) return -1;
  WCHAR wide[kIniNameChars];
  ConvertAnsiToWide(wide, printerName, kIniNameChars);
  HANDLE printer = nullptr;
  if (!OpenPrinterW(wide, &printer, nullptr)) return -1;
  WCHAR path[MAX_PATH];
  GetApiDriverIniPath(printer, path, MAX_PATH);
  // The printer is needed just to find the path and is closed before the INI is read, on success
  // and failure alike.
  ClosePrinter(printer);
  if (path[0] == 0) return -1;
  // The default -1 passes through the unsigned return type and comes back as -1 in the cast. A
  // missing key therefore looks the same as a printer that did not open.
  return static_cast<int32_t>(GetPrivateProfileIntW(section, key, -1, path));
}

int32_t ReadDriverIniInt(HANDLE printer, LPCWSTR section, LPCWSTR key) {
  WCHAR path[MAX_PATH];
  GetApiDriverIniPath(printer, path, MAX_PATH);
  // Falls back to 0 where ReadApiIniInt gives -1: the value is used as a bit mask, and -1 would
  // turn on every function.
  if (path[0] == 0) return 0;
  return static_cast<int32_t>(GetPrivateProfileIntW(section, key, 0, path));
}

BOOL IsApiFunctionEnabled(DriverContext *ctx, DWORD mask) {
  if (ctx == nullptr) return FALSE;
  // A handler asks this inside a call: the call's own printer stays the context's.
  HANDLE outerPrinter = ctx->printer;
  auto outerOwner = ctx->owner;
  HANDLE printer = nullptr;
  DWORD bits = 0;
  if (OpenContextPrinter(ctx, &printer, nullptr)) {
    bits = static_cast<DWORD>(ReadDriverIniInt(printer, API_INI_SECTION, API_INI_KEY_FUNCTIONS));
    CloseContextPrinter(printer);
  }
  // OpenContextPrinter has put its own handle into both fields, and that handle is closed by now.
  // Without this the context would keep a dead printer.
  ctx->printer = outerPrinter;
  ctx->owner = outerOwner;
  // One shared bit is enough: bits 6 with mask 2 gives TRUE, with mask 1 FALSE.
  return (bits & mask) != 0 ? TRUE : FALSE;
}

BOOL OpenContextPrinter(DriverContext *ctx, HANDLE *printer, PRINTER_DEFAULTSW *defaults) {
  if (printer == nullptr) return FALSE;
  *printer = nullptr;
  if (ctx == nullptr || ctx->work == nullptr) return FALSE;
  WorkArea *work = ctx->work;
  const WCHAR *name = work->printerName;
  // The raw name counts only on Vista or later and when it begins with two backslashes; otherwise
  // the plain printer name is used.
  if (IsVistaOrLater() && work->rawPrinterName[0] == u'\\' && work->rawPrinterName[1] == u'\\') {
    name = work->rawPrinterName;
  }
  if (name[0] == 0) return FALSE;
  if (!OpenPrinterW(name, printer, defaults)) {
    *printer = nullptr;
    return FALSE;
  }
  // On success the caller owns the handle and must close it with CloseContextPrinter. On failure
  // the context's fields keep their old values.
  ctx->printer = *printer;
  ctx->owner = *printer;
  return TRUE;
}

void CloseContextPrinter(HANDLE printer) {
  // Closes the handle only. The context's printer and owner still hold it, so the caller has to
  // reset them.
  if (printer != nullptr) ClosePrinter(printer);
}

BOOL DeriveApiQualityName(LPCWSTR source, LPWSTR derived, DWORD capacity) {
  if (source == nullptr || derived == nullptr || capacity == 0) return FALSE;
  size_t length = 0;
  while (length < capacity && source[length] != 0) ++length;
  // No terminator was found within the capacity, so the copy with its terminator would not fit.
  if (length >= capacity) return FALSE;
  size_t lastDot = 0;
  bool found = false;
  // Starts at 1 because the character before the dot gets replaced. In "a.b.ini" the last dot is
  // at 3 and the result is "a.y.ini"; ".ini" has no usable dot and fails.
  for (size_t i = 1; i < length; ++i) {
    if (source[i] == u'.') {
      lastDot = i;
      found = true;
    }
  }
  if (!found) return FALSE;
  std::memcpy(derived, source, (length + 1) * sizeof(WCHAR));
  // A name whose character is 'y' already would name the source itself, whose saves then
  // overwrite the user's own file.
  derived[lastDot - 1] = source[lastDot - 1] == u'y' ? u'z' : u'y';
  return TRUE;
}

// ---- Exports ----

KORVEXC_EXPORT int32_t KORVDrvCheckAPIVer(const char *printerName) {
  if (EmptyName(printerName)) return 0;
  const int32_t level = DeclaredLevel(printerName);
  ApiSetDriverLevel(level);
  // The driver level is stored on each call, the working level only when the declared one is no
  // higher than API_LEVEL_LOAD_CURRENT. A higher level is left for KORVDrvInit to settle.
  if (level <= API_LEVEL_LOAD_CURRENT) ApiSetLevel(level);
  return level;
}

KORVEXC_EXPORT int32_t KORVDrvInit(int32_t enable, const KORVDRV_INIT_INFO *info) {
  if (enable == 0 || info == nullptr) return 0;
  // Uses the driver level that KORVDrvCheckAPIVer stored, so that call belongs before this one.
  // The lower level wins: driver 9 and caller 7 give 7.
  int32_t level = ApiGetDriverLevel();
  if (info->level < level) level = info->level;
  ApiSetLevel(level);
  return 1;
}

KORVEXC_EXPORT KORVDRV_HANDLE KORVDrvEnable(const char *printerName) {
  if (EmptyName(printerName)) return 0;
  // Called for the levels it stores; the returned level is not needed here.
  KORVDrvCheckAPIVer(printerName);
  // The bitmaps are built at the driver's level.
  GetApiSeams()->buildAvailabilityBitmaps();

  WCHAR wide[kEnableNameChars];
  ConvertAnsiToWide(wide, printerName, kEnableNameChars);
  HANDLE printer = nullptr;
  if (!OpenPrinterW(wide, &printer, nullptr)) return 0;

  // These stay zero or null until their step succeeds, which tells the cleanup below how far the
  // enable got.
  int32_t handle = 0;
  DriverContext *ctx = nullptr;
  ApiHandleRecord *record = nullptr;
  bool ok = true;

  // The spooler's document-properties path runs once in this process; a size of 0 or
  // less skips the copy.
  const LONG size = DocumentPropertiesW(nullptr, printer, wide, nullptr, nullptr, 0);
  if (size > 0) {
    void *devmode = AllocZero(static_cast<SIZE_T>(size));
    if (devmode == nullptr) {
      ok = false;
    } else {
      // The call is made for its effect: its result is not checked and the filled DEVMODE is freed
      // at once. Only a failed allocation stops the enable.
      DocumentPropertiesW(nullptr, printer, wide, static_cast<PDEVMODEW>(devmode), nullptr, DM_OUT_BUFFER);
      FreeIfNotNull(devmode);
    }
  }

  if (ok) {
    ctx = CreateContext(printer, printer, nullptr, CTX_MODE_SETTINGS_API);
    ok = ctx != nullptr && ctx->settings != nullptr;
  }
  if (ok) GetApiSeams()->resetShiftWhenUnavailable(ctx);
  // Without a work area the record stays null, and the last-error calls then have nothing to write
  // or read.
  if (ok && ctx->work != nullptr) ok = SetUpHandleRecord(ctx, wide, &record);
  if (ok) {
    InitDevmodeStatusBytes(ctx);
    // The OS class is itself one of the status bytes, so it is set after they are initialised.
    SetDmOsClassNt5(ctx);
    RegisterQualityEntry(ctx);
    StoreApiWatermark(ctx);
    GetApiSeams()->bindPresetControlFeature(ctx);
    GetApiSeams()->markLoadShareOptions(ctx);
    // Issued last, so no caller can reach the context before its setup is done. A 0 here sends the
    // finished context and record through the cleanup below.
    handle = ApiIssueHandle(ctx, record);
    ok = handle != 0;
  }
  if (!ok && ctx != nullptr) {
    // The record goes first, because freeing it also clears a pointer in the work area of the
    // context destroyed next.
    FreeHandleRecord(ctx, record);
    DestroyApiContext(ctx);
  } else if (!ok) {
    FreeHandleRecord(nullptr, record);
  }
  // Reached on success and failure alike, after any cleanup of the context that was created from
  // this printer.
  ClosePrinter(printer);
  if (ok) {
    // The enable's printer is closed; later calls open their own.
    ctx->printer = nullptr;
    ctx->owner = nullptr;
  }
  return ok ? handle : 0;
}

KORVEXC_EXPORT int32_t KORVDrvDisable(KORVDRV_HANDLE handle) {
  if (handle == 0) return 1;
  ApiHandleLock lock(handle);
  DriverContext *ctx = lock.context();
  // A handle without a context also reports 1, just as handle 0 does, so callers cannot tell it
  // from a real disable.
  if (ctx == nullptr) return 1;
  // Both pointers are fetched before the handle is closed, since they are needed afterwards for
  // the freeing.
  ApiHandleRecord *record = lock.record();
  // Closed before the memory goes, so that the handle no longer leads to a record or context being
  // freed.
  lock.Close();
  FreeHandleRecord(ctx, record);
  DestroyApiContext(ctx);
  return 1;
}

KORVEXC_EXPORT int32_t KORVDrvGetCaps(KORVDRV_HANDLE handle, int32_t capabilityId, void *buffer) {
  // The handle's lock goes before the driver mutex, in the order every other call takes
  // them (the core takes the mutex inside a call).
  ApiHandleLock lock(handle);
  LockDriverMutex(nullptr);
  int32_t result = -1;
  // A bad handle skips the dispatch but not the unlock below, and leaves the result at -1.
  if (handle != 0 && lock.context() != nullptr) result = GetApiSeams()->dispatchCapability(handle, capabilityId, buffer);
  // There is no early return between lock and unlock. The handle's lock is released after this,
  // when the function returns, so the two go in reverse order.
  UnlockDriverMutex(nullptr);
  return result;
}

KORVEXC_EXPORT int32_t KORVDrvSetStatus(KORVDRV_HANDLE handle, int32_t statusId, void *record, uint8_t *changedBitmap,
                                        int32_t mode) {
  if (handle == 0) return -1;
  ApiHandleLock lock(handle);
  if (lock.context() == nullptr) return -1;
  if (!GetApiSeams()->isStatusAvailable(statusId)) {
    // Lets the caller tell an unavailable status from other failures through KORVDrvGetLastError.
    // A bad handle returns -1 above without recording anything.
    ApiSetLastError(handle, API_ERROR_UNAVAILABLE);
    return -1;
  }
  return GetApiSeams()->runSetEngine(handle, statusId, record, changedBitmap, mode);
}

KORVEXC_EXPORT int32_t KORVDrvGetStatus(KORVDRV_HANDLE handle, int32_t statusId, void *record, int32_t version) {
  if (handle == 0) return -1;
  ApiHandleLock lock(handle);
  if (lock.context() == nullptr) return -1;
  if (!GetApiSeams()->isStatusAvailable(statusId)) {
    ApiSetLastError(handle, API_ERROR_UNAVAILABLE);
    return -1;
  }
  // The handle stays locked until the engine returns, so the context cannot be disabled by another
  // thread halfway through.
  return GetApiSeams()->runGetEngine(handle, statusId, record, version);
}

KORVEXC_EXPORT int32_t KORVDrvGetDevmode(KORVDRV_HANDLE handle, int32_t flags, void *devmodeOut) {
  if (handle == 0) return -1;
  ApiHandleLock lock(handle);
  if (lock.context() == nullptr) return -1;
  // Flags and buffer go on unchecked, and unlike the status calls there is no availability test.
  return GetApiSeams()->getDevmode(handle, flags, devmodeOut);
}

KORVEXC_EXPORT int32_t KORVDrvGetDevmodeEx(KORVDRV_HANDLE handle, int32_t flags, void *devmodeOut,
                                           const void *devmodeIn) {
  if (handle == 0) return -1;
  ApiHandleLock lock(handle);
  if (lock.context() == nullptr) return -1;
  return GetApiSeams()->getDevmodeEx(handle, flags, devmodeOut, devmodeIn);
}

KORVEXC_EXPORT int32_t KORVDrvSaveQualityData(KORVDRV_HANDLE handle) {
  if (handle == 0) return 0;
  ApiHandleLock lock(handle);
  // Failure is 0 in the two quality calls, not -1 as in the status and DEVMODE calls.
  if (lock.context() == nullptr) return 0;
  return GetApiSeams()->saveQualityData(handle);
}

KORVEXC_EXPORT int32_t KORVDrvRestoreQualityData(KORVDRV_HANDLE handle) {
  if (handle == 0) return 0;
  ApiHandleLock lock(handle);
  if (lock.context() == nullptr) return 0;
  return GetApiSeams()->restoreQualityData(handle);
}

KORVEXC_EXPORT int32_t KORVDrvGetLastError(KORVDRV_HANDLE handle) {
  if (handle == 0 || ApiGetLevel() <= API_LEVEL_NO_ERRORS) return -1;
  ApiHandleLock lock(handle);
  if (lock.record() == nullptr) return -1;
  // Reading does not clear the code, so repeated calls return the same value until another is
  // stored. A new handle starts at API_ERROR_NONE.
  return lock.record()->lastError;
}
