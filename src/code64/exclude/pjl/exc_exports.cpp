// The PJL-command exports of the settings API: the store path and the default DEVMODE of a
// printer, and the handles through which a program sets a base of PJL SET lines, updates
// them one at a time and asks for value lists, printer options, printer values and the
// stored watermarks as lines. Handles are checked against the live ones; a handle's calls
// hold its own lock, and a free waits for the calls in flight.
#include <cstring>
#include <mutex>
#include <new>

#include "context/context_cache.h"
#include "context/context_create.h"
#include "devicelink/api_device_link.h"
#include "devicelink/job_code_client.h"
#include "devmode_api.h"
#include "model/option_availability.h"
#include "korvexc.h"
#include "pjl/pjl_engine.h"
#include "plugin_interfaces.h"
#include "services/memory.h"
#include "services/store_paths.h"
#include "services/terminal_server.h"
#include "services/text_conversion.h"
#include "settings/generated/setting_ids.h"
#include "settings_block.h"
#include "settings_item.h"

// A program gets a handle from ExcGetExclusive, which opens the printer, attaches a context in PJL
// mode, allocates the position arrays and enters the handle in g_slots. The handle exports wrap
// the pointer in an ExcCall, which locks its slot for the length of the call. ExcSetCommandBase
// has to succeed before ExcUpdateCommand has any effect; both leave a pending change text that
// ExcGetCommandChange hands out. The exports that take a printer name instead of a handle open the
// printer for the one call and close it again. Texts and lists leave through HandOut, so their
// size protocol is the same.
#define KORVEXC_EXPORT extern "C" __attribute__((visibility("default")))

using namespace korv_setting_ids;

namespace {

constexpr int kNameChars = 260;
// The limit of live handles: Register finds no empty slot for a 65th, and ExcGetExclusive then
// returns NULL.
constexpr DWORD kHandleSlots = 64;
// Eight bytes of text and the NUL.
constexpr DWORD kUserCodeBytes = 9;
constexpr DWORD kStoreScopeUser = 1;
constexpr DWORD kStoreScopeShared = 0;
// The ANSI DEVMODE: its public part is 64 bytes shorter (two 32-character names).
constexpr DWORD kAnsiShrink = 64;
constexpr DWORD kWideSpecVersion = 64;
constexpr DWORD kAnsiSpecVersion = 32;
// From dmSpecVersion through dmCollate the wide and the ANSI structure have the same layout, so
// one copy moves the lot: 64 + 38 = 102 is the wide form name, 32 + 38 = 70 the ANSI one.
constexpr DWORD kSpecToCollateBytes = 38;
constexpr DWORD kWideFormName = 102;
constexpr DWORD kAnsiFormName = 70;
constexpr DWORD kFormNameChars = 32;
constexpr DWORD kWideLogPixels = 166;
constexpr DWORD kAnsiLogPixels = 102;
constexpr DWORD kAnsiSizeOffset = 36;
constexpr DWORD kDeviceNameBytes = 32;

// The handle field is guarded by g_registry, the work on the handle by lock. The lock belongs to
// the slot and not to the handle, so it can still be held and released after the handle is
// deleted.
struct HandleSlot {
  ExcHandle *handle;
  std::mutex lock;
};

// Guards the handle fields of g_slots and is held just for a lookup or a store. The order is slot
// lock first, registry second; waiting for a slot with the registry held would deadlock against a
// free.
std::mutex g_registry;
HandleSlot g_slots[kHandleSlots];

// A call's hold on a live handle: empty when the pointer is not one.
class ExcCall {
 public:
  // The slot is waited for outside the registry (a free holds its slot while it takes the
  // registry), and the handle is checked again once the slot is held.
  explicit ExcCall(ExcHandle *h) {
    if (h == nullptr) return;
    HandleSlot *found = nullptr;
    {
      std::lock_guard<std::mutex> registry(g_registry);
      for (HandleSlot &slot : g_slots) {
        if (slot.handle == h) {
          found = &slot;
          break;
        }
      }
    }
    if (found == nullptr) return;
    // May wait here for another call on the same handle, including the one that frees it.
    found->lock.lock();
    bool live = false;
    {
      std::lock_guard<std::mutex> registry(g_registry);
      // Compares the pointer only and does not read through it, because the handle may have been
      // deleted during the wait; the slot is then empty or holds another handle.
      live = found->handle == h;
    }
    if (!live) {
      found->lock.unlock();
      return;
    }
    slot_ = found;
    handle_ = h;
  }
  // Unlocks through the slot, which is static, so this also works after ExcFreeExclusive has
  // deleted the handle.
  ~ExcCall() {
    if (slot_ != nullptr) slot_->lock.unlock();
  }
  ExcCall(const ExcCall &) = delete;
  ExcCall &operator=(const ExcCall &) = delete;
  ExcHandle *handle() const { return handle_; }
  // Takes the handle out of the live ones; the caller frees it under this call's lock.
  void Retire() {
    std::lock_guard<std::mutex> registry(g_registry);
    if (slot_ != nullptr) slot_->handle = nullptr;
  }

 private:
  HandleSlot *slot_ = nullptr;
  ExcHandle *handle_ = nullptr;
};

// Takes the first empty slot; false when none is left. The slot lock is not taken: a slot retired
// a moment ago may still be locked by the free that is finishing, and the first call on the new
// handle waits for it.
bool Register(ExcHandle *h) {
  std::lock_guard<std::mutex> registry(g_registry);
  for (HandleSlot &slot : g_slots) {
    if (slot.handle == nullptr) {
      slot.handle = h;
      return true;
    }
  }
  return false;
}

void SetNeeded(int32_t *needed, DWORD value) {
  if (needed != nullptr) *needed = static_cast<int32_t>(value);
}

// The buffer protocol: needed = size; a buffer smaller than that (a negative size counts as
// 0, a NULL buffer as too small) gives 1; else the bytes are copied and the result is 0.
int32_t HandOut(const char *data, DWORD size, int32_t bufferSize, char *buffer, int32_t *needed) {
  // Set before any check of the buffer, so a first call with a NULL buffer learns the size: 12
  // bytes give needed 12 and result 1, and a second call with 12 bytes of room gives 0.
  SetNeeded(needed, size);
  // Leaves before the copy, so data may be NULL here, as it is for a handle without a base or a
  // change.
  if (size == 0) return 0;
  const DWORD room = bufferSize < 0 || buffer == nullptr ? 0 : static_cast<DWORD>(bufferSize);
  if (room < size) return 1;
  std::memcpy(buffer, data, size);
  return 0;
}

// A list of NUL-ended items: the buffer's own NUL after the last is the list's final one;
// an empty list is nothing at all.
int32_t HandOutList(const PjlTextBuf *list, int32_t bufferSize, char *buffer, int32_t *needed) {
  // For the items ON and OFF the length is 3 + 4 = 7 with their NULs, and 8 bytes are handed out.
  return HandOut(list->data, list->length != 0 ? list->length + 1 : 0, bufferSize, buffer, needed);
}

// The caller owns the printer handle and closes it with ClosePrinter; NULL for a NULL name or a
// failed open.
HANDLE OpenByAnsiName(const char *printerName) {
  if (printerName == nullptr) return nullptr;
  WCHAR wide[kNameChars];
  std::memset(wide, 0, sizeof wide);
  ConvertAnsiToWide(wide, printerName, kNameChars);
  HANDLE printer = nullptr;
  return OpenPrinterW(wide, &printer, nullptr) ? printer : nullptr;
}

// Clears the pointer after the release, so a second call does nothing.
void ReleaseHandleContext(ExcHandle *h) {
  if (h->context == nullptr) return;
  ReleaseContext(h->context);
  h->context = nullptr;
  PurgeContextCache(TRUE);
}

// The one-shot user code into qdmUserCode, at most 9 bytes of ANSI text with its NUL.
void ReadUserCode(ExcHandle *h) {
  WCHAR code[18 / sizeof(WCHAR)];
  std::memset(code, 0, sizeof code);
  // When nothing is read, qdmUserCode keeps the value the new context came with.
  if (!ReadJobCodeItemOnce(h->printer, 1, JOBCODE_TYPE_TEXT, code)) return;
  char ansi[kUserCodeBytes];
  ConvertWideToAnsi(ansi, code, static_cast<int>(kUserCodeBytes));
  // Forces the end at the ninth byte, so at most 8 bytes of text remain; the limit counts ANSI
  // bytes, not wide characters.
  ansi[kUserCodeBytes - 1] = 0;
  WCHAR back[kUserCodeBytes + 1];
  std::memset(back, 0, sizeof back);
  ConvertAnsiToWide(back, ansi, static_cast<int>(kUserCodeBytes));
  SettingItem *item = FindItemById(h->context, kQdmUserCode);
  if (item != nullptr) SetItemString(h->context, item, back);
}

// Releases the context held, makes a new one in the PJL-command mode, refreshes the device
// configuration (with a fresh query when asked) and reads the user code.
bool AttachContext(ExcHandle *h, BOOL query) {
  // The old context goes first; if the new one can't be made the handle is left with a NULL
  // context, not with the old settings.
  ReleaseHandleContext(h);
  h->context = CreateContext(h->printer, h->printer, nullptr, CTX_MODE_PJL);
  // A context without settings counts as a failure too and is released again.
  if (h->context == nullptr || h->context->settings == nullptr) {
    ReleaseHandleContext(h);
    return false;
  }
  RefreshDeviceConfiguration(h->context, query);
  ReadUserCode(h);
  return true;
}

// Clearing the texts and positions does not undo settings already written to the context; reattach
// does that by making a new context.
bool ClearCommands(ExcHandle *h, bool reattach) {
  ClearExcCommands(h);
  return !reattach || AttachContext(h, FALSE);
}

// Also takes a half-built handle from ExcGetExclusive, which is why the parts are tested for NULL.
// The context goes before the printer handle it was created with.
void FreeHandle(ExcHandle *h) {
  if (h == nullptr) return;
  ClearExcCommands(h);
  FreeExcScratch(h);
  FreeIfNotNull(h->setFlags);
  FreeIfNotNull(h->values);
  ReleaseHandleContext(h);
  if (h->printer != nullptr) ClosePrinter(h->printer);
  delete h;
}

// The ANSI form of a wide DEVMODE of the driver.
void ToAnsiDevmode(const BYTE *wide, BYTE *ansi, const char *printerName) {
  std::memset(ansi, 0, KORV_DEVMODE_TOTAL_SIZE - kAnsiShrink);
  std::memcpy(ansi + kAnsiSpecVersion, wide + kWideSpecVersion, kSpecToCollateBytes);
  WORD size = 0;
  std::memcpy(&size, ansi + kAnsiSizeOffset, sizeof size);
  WORD extra = 0;
  std::memcpy(&extra, ansi + kAnsiSizeOffset + sizeof size, sizeof extra);
  // The two names shrink from 64 to 32 bytes each, so a wide dmSize of 220 becomes 156;
  // dmDriverExtra stays as it is.
  size = static_cast<WORD>(size - kAnsiShrink);
  std::memcpy(ansi + kAnsiSizeOffset, &size, sizeof size);
  // One unit longer than the field and zeroed, so a form name that fills all 32 characters still
  // ends.
  WCHAR form[kFormNameChars + 1];
  std::memset(form, 0, sizeof form);
  std::memcpy(form, wide + kWideFormName, kFormNameChars * sizeof(WCHAR));
  char formAnsi[kFormNameChars + 1];
  ConvertWideToAnsi(formAnsi, form, static_cast<int>(kFormNameChars));
  std::memcpy(ansi + kAnsiFormName, formAnsi, kFormNameChars);
  // Everything behind the form name, the private part with it, follows unchanged.
  DWORD tail = static_cast<DWORD>(size) + extra > kAnsiLogPixels ? size + extra - kAnsiLogPixels : 0;
  // Caps the tail at the end of the ANSI buffer. The read then ends at the wide total as well,
  // since both offsets differ by the same 64 bytes: 166 - 102.
  if (kAnsiLogPixels + tail > KORV_DEVMODE_TOTAL_SIZE - kAnsiShrink) tail = KORV_DEVMODE_TOTAL_SIZE - kAnsiShrink - kAnsiLogPixels;
  std::memcpy(ansi + kAnsiLogPixels, wide + kWideLogPixels, tail);
  std::memset(ansi, 0, kDeviceNameBytes);
  const size_t n = std::strlen(printerName);
  // At most 31 bytes are copied, so the last byte of the device name stays NUL.
  std::memcpy(ansi, printerName, n < kDeviceNameBytes - 1 ? n : kDeviceNameBytes - 1);
}

}  // namespace

KORVEXC_EXPORT int32_t ExcGetIniFileName(const char *printerName, int32_t bufferSize, char *buffer, int32_t *needed) {
  SetNeeded(needed, 0);
  HANDLE printer = OpenByAnsiName(printerName);
  if (printer == nullptr) return -1;
  WCHAR path[MAX_PATH + 1];
  std::memset(path, 0, sizeof path);
  char ansi[MAX_PATH + 1];
  std::memset(ansi, 0, sizeof ansi);
  // On a terminal server the path is that of the user's store, elsewhere that of the shared one.
  const WORD scope = static_cast<WORD>(IsTerminalServerCached(printer) ? kStoreScopeUser : kStoreScopeShared);
  bool ok = BuildStorePathForPrinter(path, 0, scope, printer) != FALSE;
  if (ok) ok = ConvertWideToAnsi(ansi, path, MAX_PATH) != nullptr;
  ansi[MAX_PATH] = 0;
  ClosePrinter(printer);
  if (!ok) return -1;
  const DWORD length = static_cast<DWORD>(std::strlen(ansi));
  // An empty path is handed out as size 0, which gives result 0 and copies nothing.
  return HandOut(ansi, length != 0 ? length + 1 : 0, bufferSize, buffer, needed);
}

KORVEXC_EXPORT int32_t ExcGetDriverDevmode(const char *printerName, int32_t flags, int32_t bufferSize, void *buffer,
                                           int32_t *needed) {
  // ToAnsiDevmode clears KORV_DEVMODE_TOTAL_SIZE less 64 bytes of the caller's buffer, so this
  // size must not be smaller than that.
  const DWORD ansiSize = GetDevmodeTotalSize() - kAnsiShrink;
  SetNeeded(needed, ansiSize);
  // Checked before the flags and the name, so the size can be asked for with a NULL buffer alone.
  if (buffer == nullptr || bufferSize < static_cast<int32_t>(ansiSize)) return 1;
  if (flags != KORVEXC_DEVMODE_DEFAULT_FLAGS || printerName == nullptr) return -1;
  HANDLE printer = OpenByAnsiName(printerName);
  if (printer == nullptr) return -1;
  int32_t result = -1;
  DriverContext *ctx = CreateContext(printer, printer, nullptr, CTX_MODE_PJL);
  BYTE *wide = static_cast<BYTE *>(AllocZero(KORV_DEVMODE_TOTAL_SIZE));
  // The caller's buffer is written only once the default DEVMODE was taken; on -1 it is untouched.
  if (ctx != nullptr && wide != nullptr && ApiTakeDefaultDevmode(printer, ctx, wide) > 0) {
    ToAnsiDevmode(wide, static_cast<BYTE *>(buffer), printerName);
    result = 0;
  }
  FreeIfNotNull(wide);
  if (ctx != nullptr) ReleaseContext(ctx);
  PurgeContextCache(TRUE);
  ClosePrinter(printer);
  return result;
}

// Makes a new handle for each call, also when the printer already has one; the caller gives it
// back with ExcFreeExclusive.
KORVEXC_EXPORT ExcHandle *ExcGetExclusive(const char *printerName) {
  if (printerName == nullptr) return nullptr;
  ExcHandle *h = new (std::nothrow) ExcHandle();
  if (h == nullptr) return nullptr;
  bool ok = (h->printer = OpenByAnsiName(printerName)) != nullptr;
  if (ok) ok = AttachContext(h, TRUE);
  if (ok) {
    h->positionCount = PJL_POSITION_COUNT;
    h->setFlags = static_cast<BYTE *>(AllocZero(PJL_POSITION_COUNT));
    h->values = static_cast<LONG *>(AllocZero(PJL_POSITION_COUNT * sizeof(LONG)));
    // Register comes last, so no call can find the handle before its arrays exist, and the failure
    // path below can free it without a lock.
    ok = h->setFlags != nullptr && h->values != nullptr && Register(h);
  }
  if (!ok) {
    FreeHandle(h);
    return nullptr;
  }
  return h;
}

KORVEXC_EXPORT void ExcFreeExclusive(ExcHandle *handle) {
  ExcCall call(handle);
  if (call.handle() == nullptr) return;
  // Retired before it is freed: a call waiting for the slot then finds the handle gone, and a
  // second free of the same pointer finds no slot and does nothing.
  call.Retire();
  FreeHandle(call.handle());
}

// Gives -1 for a dead handle, a line that does not parse or a failed allocation, -2 for a NULL
// text or one without the required options, else the 0 or 1 of UpdateExcCommandText.
KORVEXC_EXPORT int32_t ExcSetCommandBase(ExcHandle *handle, const char *text, int32_t *needed) {
  ExcCall call(handle);
  ExcHandle *h = call.handle();
  if (h == nullptr) return -1;
  SetNeeded(needed, 0);
  // The old base and any pending change are dropped before the new text is looked at, so they are
  // gone even if it is refused.
  if (!ClearCommands(h, true)) return -1;
  if (text == nullptr) return -2;
  char name[PJL_FIELD_BYTES];
  char value[PJL_FIELD_BYTES];
  const char *p = text;
  for (;;) {
    const int n = ParsePjlSetLine(p, name, value);
    if (n < 0) return -1;
    if (n == 0) break;
    p += n;
    const PjlOptionRow *row = FindExcOptionByName(name, PJL_ACCESS_COMMAND | PJL_ACCESS_PRINTER_OPTION);
    // Lines are applied without running the rules in between, since a half-read base may conflict
    // with itself; UpdateExcCommandText settles the whole at the end. Unknown names are skipped.
    if (row != nullptr) ApplyPjlSetLine(h, row, value, FALSE);
  }
  // A text without a single line is not complete, whatever the required positions say.
  bool complete = p != text;
  const WORD *required = GetPjlRequiredPositions();
  for (DWORD i = 0; i < PJL_REQUIRED_COUNT; ++i) complete = complete && ExcItemSet(h, required[i]);
  if (!complete) {
    // Takes back the lines already applied, so a refused text leaves no settings behind.
    ClearCommands(h, true);
    return -2;
  }
  const DWORD length = static_cast<DWORD>(std::strlen(text));
  h->baseText = static_cast<char *>(AllocZero(length + 1));
  if (h->baseText == nullptr) return -1;
  std::memcpy(h->baseText, text, length);
  h->baseLength = length + 1;
  // Without a caller's line the base is rebuilt from the lines the engine can produce itself, so
  // others in the text do not stay in it.
  const int result = UpdateExcCommandText(h, nullptr);
  SetNeeded(needed, h->changeLength);
  return result;
}

KORVEXC_EXPORT int32_t ExcGetCommandBase(ExcHandle *handle, int32_t bufferSize, char *buffer, int32_t *needed) {
  ExcCall call(handle);
  ExcHandle *h = call.handle();
  if (h == nullptr) return -1;
  return HandOut(h->baseText, h->baseLength, bufferSize, buffer, needed);
}

// Returns 0 for nothing to report, 1 when a change is pending, -1 on failure. A NULL line leaves
// an earlier pending change alone; any other line drops it first, even one that turns out to be
// unknown.
KORVEXC_EXPORT int32_t ExcUpdateCommand(ExcHandle *handle, const char *line, int32_t *needed) {
  ExcCall call(handle);
  ExcHandle *h = call.handle();
  if (h == nullptr) return -1;
  SetNeeded(needed, 0);
  if (line == nullptr) return 0;
  FreeIfNotNull(h->changeText);
  h->changeText = nullptr;
  h->changeLength = 0;
  char name[PJL_FIELD_BYTES];
  char value[PJL_FIELD_BYTES];
  const int n = ParsePjlSetLine(line, name, value);
  if (n < 0) return -1;
  if (n == 0) return 0;
  const PjlOptionRow *row = FindExcOptionByName(name, PJL_ACCESS_COMMAND);
  // Only options the base made active can be updated; others are passed over without an error.
  if (row == nullptr || h->baseText == nullptr || !IsExcOptionActive(h, row)) return 0;
  // The caller's line alone: what follows its first line is not part of the update.
  char first[2 * PJL_FIELD_BYTES + 32];
  std::memset(first, 0, sizeof first);
  PjlTextBuf own;
  if (!TextBufInit(&own)) return -1;
  TextBufAppendSetLine(&own, name, value);
  // Stops one byte short of the zeroed array, so the line always ends in a NUL.
  std::memcpy(first, own.data, own.length < sizeof first - 1 ? own.length : sizeof first - 1);
  TextBufFree(&own);
  // Here the rules run at once, unlike for a base, because the line meets settings that are
  // already settled.
  ApplyPjlSetLine(h, row, value, TRUE);
  const int result = UpdateExcCommandText(h, first);
  SetNeeded(needed, h->changeLength);
  return result;
}

KORVEXC_EXPORT int32_t ExcGetCommandChange(ExcHandle *handle, int32_t bufferSize, char *buffer, int32_t *needed) {
  ExcCall call(handle);
  ExcHandle *h = call.handle();
  if (h == nullptr) return -1;
  const int32_t result = HandOut(h->changeText, h->changeLength, bufferSize, buffer, needed);
  // A change is handed out once. After a result of 1 it stays, so the caller can come back with a
  // larger buffer.
  if (result == 0 && h->changeLength != 0) {
    FreeIfNotNull(h->changeText);
    h->changeText = nullptr;
    h->changeLength = 0;
  }
  return result;
}

// With filter 0 the option's values are listed without regard to the base; otherwise the option
// must be active, enumerated values are tried against the base and a number's limits are put
// through the rules.
KORVEXC_EXPORT int32_t ExcGetCommandValue(ExcHandle *handle, const char *name, int32_t filter, int32_t bufferSize,
                                          char *buffer, int32_t *needed) {
  ExcCall call(handle);
  ExcHandle *h = call.handle();
  if (h == nullptr) return -1;
  SetNeeded(needed, 0);
  const PjlOptionRow *row = FindExcOptionByName(name, PJL_ACCESS_COMMAND);
  if (row == nullptr || (filter != 0 && !IsExcOptionActive(h, row))) return 0;
  PjlTextBuf list;
  if (!TextBufInit(&list)) return -1;
  const BOOL listed = row->valueKind == PJL_VALUE_NUMBER ? ListExcNumberRange(h, row, filter != 0, &list)
                                                         : ListExcEnumValues(h, row, filter != 0, &list);
  const int32_t result = listed ? HandOutList(&list, bufferSize, buffer, needed) : -1;
  TextBufFree(&list);
  return result;
}

KORVEXC_EXPORT int32_t ExcGetPrinterOption(ExcHandle *handle, const char *name, int32_t bufferSize, char *buffer,
                                           int32_t *needed) {
  ExcCall call(handle);
  ExcHandle *h = call.handle();
  if (h == nullptr) return -1;
  SetNeeded(needed, 0);
  const PjlOptionRow *row = FindExcOptionByName(name, PJL_ACCESS_PRINTER_OPTION);
  if (row == nullptr || row->values == nullptr) return 0;
  PjlTextBuf list;
  if (!TextBufInit(&list)) return -1;
  for (DWORD i = 0; i < row->values->count; ++i) {
    const PjlValueRow *v = &row->values->rows[i];
    // Asks the context alone; the handle's base plays no part, so this works before
    // ExcSetCommandBase.
    if (IsPjlValueAvailable(h->context, v)) {
      TextBufAppend(&list, v->name);
      TextBufAppendByte(&list, 0);
    }
  }
  const int32_t result = list.failed ? -1 : HandOutList(&list, bufferSize, buffer, needed);
  TextBufFree(&list);
  return result;
}

KORVEXC_EXPORT int32_t ExcGetPrinterValue(ExcHandle *handle, const char *name, int32_t bufferSize, char *buffer,
                                          int32_t *needed) {
  ExcCall call(handle);
  ExcHandle *h = call.handle();
  if (h == nullptr) return -1;
  SetNeeded(needed, 0);
  const PjlOptionRow *row = FindExcOptionByName(name, PJL_ACCESS_PRINTER_VALUE);
  if (row == nullptr || !EvaluateConditionList(h->context, row->implied)) return 0;
  char text[PJL_FIELD_BYTES];
  // Reads the context's current setting, not the handle's position, which may not be set.
  const LONG raw = static_cast<LONG>(GetSettingRaw(h->context, row->setting, nullptr));
  if (!FormatExcValue(h, row, raw, text)) return 0;
  return HandOut(text, static_cast<DWORD>(std::strlen(text)) + 1, bufferSize, buffer, needed);
}

KORVEXC_EXPORT int32_t ExcGetWaterMarkList(ExcHandle *handle, int32_t kind, int32_t bufferSize, char *buffer,
                                           int32_t *needed) {
  ExcCall call(handle);
  ExcHandle *h = call.handle();
  // Needed is set to 0 even for a handle that is not live, unlike in the exports above.
  SetNeeded(needed, 0);
  if (h == nullptr || h->context == nullptr) return -1;
  PjlTextBuf list;
  if (!TextBufInit(&list)) return -1;
  const int32_t result = ListExcWatermarks(h, kind, &list) ? HandOutList(&list, bufferSize, buffer, needed) : -1;
  TextBufFree(&list);
  return result;
}
