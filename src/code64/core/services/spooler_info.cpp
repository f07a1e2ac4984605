// Spooler wrappers and the printer facts cached in a context's work area.
#include "services/spooler_info.h"

#include <cstddef>
#include <cstring>

#include "platform/windows.h"
#include "services/context_making.h"
#include "services/service_links.h"
#include "services/memory.h"
#include "services/printer_data.h"
#include "services/os_tests.h"
#include "services/wide_text.h"

#define CONFIG_LINK_KIND_NOT_RENAMED 17
#define DIRECTORY_KEY u"DsSpooler"
#define DIRECTORY_VALUE_CHARS 130  // 260 bytes: 129 characters and the NUL
#define CSR_PREFIX u"\\\\CSR|"
#define CSR_PREFIX_CHARS 6

// ---- Spooler information ----

// Most records fit this room: one spooler call instead of one that measures and one that fills.
#define FIRST_GUESS_BYTES 4096u

// The spooler record from `call` in a block of its own: tried in the first guess's room, then
// in the room the spooler asked for; none on any other failure.
// `*bytes` (when given) gets the block's size.
template <typename Call>
static void *FetchRecord(Call call, DWORD *bytes = nullptr) {
  DWORD needed = 0;
  void *block = AllocForCopy(FIRST_GUESS_BYTES);  // the spooler fills what it gives; the rest is not read
  if (block == nullptr) return nullptr;
  if (call(static_cast<LPBYTE>(block), FIRST_GUESS_BYTES, &needed)) {
    if (bytes != nullptr) *bytes = FIRST_GUESS_BYTES;
    return block;
  }
  FreeIfNotNull(block);
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed == 0) return nullptr;
  block = AllocZero(needed);
  if (block == nullptr) return nullptr;
  const DWORD room = needed;
  if (!call(static_cast<LPBYTE>(block), room, &needed)) {
    FreeIfNotNull(block);
    return nullptr;
  }
  if (bytes != nullptr) *bytes = room;
  return block;
}

// ---- The driver's record while a context is made ----
// Making one context asks for its driver's record several times (the driver folder, the data
// file, the help file). Nothing the making does changes that record, so while it runs the
// record of its printer is fetched once, at level 3, whose first five texts are level 2, and
// each caller of either level gets a copy of its own; when the making ends the record is
// dropped, and the next one fetches it again.
#define KEPT_DRIVER_LEVEL 3u

struct KeptDriverRecord {
  DWORD making;  // the making it was kept for
  HANDLE printer;
  void *record;  // of level 3
  DWORD bytes;
};
static thread_local KeptDriverRecord t_keptDriver;

#define DRIVER_RECORD_TEXTS 9u  // the text fields of level 3, after cVersion
static DWORD DriverRecordEnd(void) {
  return static_cast<DWORD>(offsetof(DRIVER_INFO_3W, pName) + DRIVER_RECORD_TEXTS * sizeof(LPWSTR));
}
static_assert(sizeof(DRIVER_INFO_2W) == offsetof(DRIVER_INFO_3W, pName) + 5 * sizeof(LPWSTR),
              "level 2 is the first five text fields of level 3");
static_assert(sizeof(DRIVER_INFO_3W) == offsetof(DRIVER_INFO_3W, pName) + DRIVER_RECORD_TEXTS * sizeof(LPWSTR),
              "level 3 is cVersion and nine texts");

// A block of its own holding `record` (of level 3, so also one of level 2), its texts moved
// with it.
static void *CopyDriverRecord(const void *record, DWORD bytes) {
  BYTE *copy = static_cast<BYTE *>(AllocForCopy(bytes));
  if (copy == nullptr) return nullptr;
  std::memcpy(copy, record, bytes);
  const UINT_PTR from = reinterpret_cast<UINT_PTR>(record), to = reinterpret_cast<UINT_PTR>(copy);
  for (DWORD i = 0; i < DRIVER_RECORD_TEXTS; ++i) {
    const size_t at = offsetof(DRIVER_INFO_3W, pName) + i * sizeof(LPWSTR);
    UINT_PTR text = 0;
    std::memcpy(&text, copy + at, sizeof(text));
    if (text < from || text >= from + bytes) continue;  // none, or not in the block
    text = text - from + to;
    std::memcpy(copy + at, &text, sizeof(text));
  }
  return copy;
}

static void DropKeptPrinterRecord();

void BeginContextMaking(HANDLE printer) {
  EnterContextMaking();
  KeptDriverRecord &kept = t_keptDriver;
  if (kept.making != ContextMakingNumber()) {  // the outermost making: its printer's record
    kept.making = ContextMakingNumber();
    kept.printer = printer;
  }
}

void EndContextMaking() {
  if (!LeaveContextMaking()) return;
  KeptDriverRecord &kept = t_keptDriver;
  FreeIfNotNull(kept.record);
  kept = KeptDriverRecord{};
  DropKeptPrinterRecord();
}

// The driver's record of `level` straight from the spooler, in a block of its own.
static void *FetchDriverRecord(HANDLE printer, DWORD level, DWORD *bytes) {
  return FetchRecord(
      [&](LPBYTE room, DWORD size, LPDWORD needed) {
        return GetPrinterDriverW(printer, nullptr, level, room, size, needed) != FALSE;
      },
      bytes);
}

// ---- The printer's record while a context is made ----
// Making one context reads its printer's record (level 2) several times: the names, the
// attributes, the stored DEVMODE. The making changes none of them (it writes printer data,
// which the record does not hold), so the record is fetched once a making, like the
// driver's, and each caller gets a copy of its own. The record is fetched into this thread's
// fixed room, and into a heap block only when the spooler needs more.
struct KeptPrinterRecord {
  DWORD making;
  HANDLE printer;
  void *record;  // t_keptPrinterRoom or a heap block
  DWORD bytes;
};
static thread_local KeptPrinterRecord t_keptPrinter;
alignas(8) static thread_local BYTE t_keptPrinterRoom[FIRST_GUESS_BYTES];

// The pointer fields of a level 2 record, each moved with the block when it points inside.
static const size_t kPrinterRecordPointers[] = {
    offsetof(PRINTER_INFO_2W, pServerName),    offsetof(PRINTER_INFO_2W, pPrinterName),
    offsetof(PRINTER_INFO_2W, pShareName),     offsetof(PRINTER_INFO_2W, pPortName),
    offsetof(PRINTER_INFO_2W, pDriverName),    offsetof(PRINTER_INFO_2W, pComment),
    offsetof(PRINTER_INFO_2W, pLocation),      offsetof(PRINTER_INFO_2W, pDevMode),
    offsetof(PRINTER_INFO_2W, pSepFile),       offsetof(PRINTER_INFO_2W, pPrintProcessor),
    offsetof(PRINTER_INFO_2W, pDatatype),      offsetof(PRINTER_INFO_2W, pParameters),
    offsetof(PRINTER_INFO_2W, pSecurityDescriptor),
};

static void *CopyPrinterRecord(const void *record, DWORD bytes) {
  BYTE *copy = static_cast<BYTE *>(AllocForCopy(bytes));
  if (copy == nullptr) return nullptr;
  std::memcpy(copy, record, bytes);
  const UINT_PTR from = reinterpret_cast<UINT_PTR>(record), to = reinterpret_cast<UINT_PTR>(copy);
  for (size_t at : kPrinterRecordPointers) {
    UINT_PTR field = 0;
    std::memcpy(&field, copy + at, sizeof(field));
    if (field < from || field >= from + bytes) continue;
    field = field - from + to;
    std::memcpy(copy + at, &field, sizeof(field));
  }
  return copy;
}

static void DropKeptPrinterRecord() {
  if (t_keptPrinter.record != t_keptPrinterRoom) FreeIfNotNull(t_keptPrinter.record);
  t_keptPrinter = KeptPrinterRecord{};
}

// Whether the level 2 record of `printer` is kept: a making of a context of it is under way.
static bool KeepsPrinterRecord(HANDLE printer) {
  const DWORD making = ContextMakingNumber();
  return making != 0 && t_keptDriver.making == making && t_keptDriver.printer == printer;
}

static void *FetchPrinterRecord(HANDLE printer, DWORD level, DWORD *bytes) {
  return FetchRecord(
      [&](LPBYTE room, DWORD size, LPDWORD needed) { return GetPrinterW(printer, level, room, size, needed) != FALSE; },
      bytes);
}

// The kept record of a making of `printer`, fetched the first time; none when it cannot be.
static const void *KeptPrinterRecordOf(HANDLE printer) {
  KeptPrinterRecord &kept = t_keptPrinter;
  const DWORD making = ContextMakingNumber();
  if (kept.making == making && kept.printer == printer && kept.record != nullptr) return kept.record;
  DropKeptPrinterRecord();  // the room is filled again below
  DWORD needed = 0;
  void *block = t_keptPrinterRoom;
  DWORD bytes = FIRST_GUESS_BYTES;
  if (!GetPrinterW(printer, 2, t_keptPrinterRoom, FIRST_GUESS_BYTES, &needed)) {
    block = GetLastError() == ERROR_INSUFFICIENT_BUFFER && needed > FIRST_GUESS_BYTES
                ? FetchPrinterRecord(printer, 2, &bytes)
                : nullptr;
    if (block == nullptr) return nullptr;
  }
  if (bytes < sizeof(PRINTER_INFO_2W)) {
    if (block != t_keptPrinterRoom) FreeIfNotNull(block);
    return nullptr;
  }
  kept = KeptPrinterRecord{making, printer, block, bytes};
  return block;
}

void *GetPrinterInfo(HANDLE printer, DWORD level) {
  if (printer == nullptr) return nullptr;
  if (level == 2 && KeepsPrinterRecord(printer)) {
    const void *record = KeptPrinterRecordOf(printer);
    if (record != nullptr) return CopyPrinterRecord(record, t_keptPrinter.bytes);
  }
  return FetchPrinterRecord(printer, level, nullptr);
}

const PRINTER_INFO_2W *ReadPrinterInfo(HANDLE printer, void **owned) {
  if (owned == nullptr) return nullptr;
  *owned = nullptr;
  if (printer == nullptr) return nullptr;
  const void *record = KeepsPrinterRecord(printer) ? KeptPrinterRecordOf(printer) : nullptr;
  if (record == nullptr) record = *owned = FetchPrinterRecord(printer, 2, nullptr);
  return static_cast<const PRINTER_INFO_2W *>(record);
}

void *GetPrinterDriverInfo(HANDLE printer, DWORD level) {
  if (printer == nullptr) return nullptr;
  KeptDriverRecord &kept = t_keptDriver;
  const bool keep = ContextMakingNumber() != 0 && kept.making == ContextMakingNumber() && kept.printer == printer &&
                    (level == 2 || level == KEPT_DRIVER_LEVEL);
  if (!keep) return FetchDriverRecord(printer, level, nullptr);
  if (kept.record != nullptr) return CopyDriverRecord(kept.record, kept.bytes);
  DWORD bytes = 0;
  void *block = FetchDriverRecord(printer, KEPT_DRIVER_LEVEL, &bytes);
  if (block == nullptr) return level == KEPT_DRIVER_LEVEL ? nullptr : FetchDriverRecord(printer, level, nullptr);
  if (bytes >= DriverRecordEnd()) {
    void *copy = CopyDriverRecord(block, bytes);
    if (copy != nullptr) {
      kept.record = block;
      kept.bytes = bytes;
      return copy;
    }
  }
  return block;  // a record of level 3 serves as one of level 2
}

LPWSTR GetPrinterNameAlloc(HANDLE printer) {
  PRINTER_INFO_2W *info = static_cast<PRINTER_INFO_2W *>(GetPrinterInfo(printer, 2));
  LPWSTR copy = nullptr;
  if (info != nullptr && info->pPrinterName != nullptr) {
    size_t chars = WideTextLength(info->pPrinterName) + 1;
    copy = static_cast<LPWSTR>(AllocZero(chars * sizeof(WCHAR)));
    if (copy != nullptr) std::memcpy(copy, info->pPrinterName, chars * sizeof(WCHAR));
  }
  FreeIfNotNull(info);
  return copy;
}

BOOL ReadPrinterDataString(HANDLE printer, LPCWSTR key, LPCWSTR name, LPWSTR buffer, DWORD chars) {
  if (buffer == nullptr || chars == 0) return FALSE;
  buffer[0] = 0;
  if (printer == nullptr || name == nullptr) return FALSE;
  DWORD type = 0;
  DWORD got = 0;
  DWORD bytes = chars * (DWORD)sizeof(WCHAR);
  DWORD rc = (key == nullptr)
                 ? GetPrinterDataW(printer, const_cast<LPWSTR>(name), &type, reinterpret_cast<LPBYTE>(buffer), bytes,
                                   &got)
                 : GetPrinterDataExW(printer, const_cast<LPWSTR>(key), const_cast<LPWSTR>(name), &type,
                                     reinterpret_cast<LPBYTE>(buffer), bytes, &got);
  BOOL ok = FALSE;
  if (rc == ERROR_SUCCESS && got <= bytes) {
    DWORD units = got / (DWORD)sizeof(WCHAR);
    if (units < chars) {
      buffer[units] = 0;
      ok = TRUE;
    } else if (buffer[chars - 1] == 0) {
      ok = TRUE;  // the value filled the buffer and ends in its own terminator
    }
  }
  if (!ok) buffer[0] = 0;
  return ok;
}

void CachePrinterFacts(const PRINTER_INFO_2W *info, DriverContext *ctx) {
  if (info == nullptr || ctx == nullptr || ctx->work == nullptr) return;
  WorkArea *work = ctx->work;
  if (work->serverPrinterState == 0) work->serverPrinterState = (info->pServerName != nullptr) ? 1 : 2;
  if (work->printerName[0] == 0 && info->pPrinterName != nullptr) {
    CopyWideBounded(work->printerName, KORV_NAME_CHARS, info->pPrinterName);
    ConvertToServerShortForm(ctx->printer, work->printerName, KORV_NAME_CHARS);  // newer systems only
  }
  if (work->modelName[0] == 0 && info->pDriverName != nullptr) {
    CopyWideBounded(work->modelName, KORV_NAME_CHARS, info->pDriverName);
  }
  if (!work->attributesKnown) {
    work->attributes = info->Attributes;
    work->attributesKnown = 1;
  }
  if (work->rawPrinterName[0] == 0 && info->pPrinterName != nullptr) {
    CopyWideBounded(work->rawPrinterName, KORV_NAME_CHARS, info->pPrinterName);
  }
}

BOOL HasPrinterAttribute(DWORD mask, DriverContext *ctx) {
  if (ctx == nullptr || ctx->work == nullptr) return FALSE;
  if (!ctx->work->attributesKnown) {
    PRINTER_INFO_2W *info = static_cast<PRINTER_INFO_2W *>(GetPrinterInfo(ctx->printer, 2));
    if (info != nullptr) {
      ctx->work->attributes = info->Attributes;
      ctx->work->attributesKnown = 1;
      CachePrinterFacts(info, ctx);
    }
    FreeIfNotNull(info);
  }
  return (ctx->work->attributesKnown && (ctx->work->attributes & mask) != 0) ? TRUE : FALSE;
}

BOOL IsBidiEnabledPrinter(DriverContext *ctx) { return HasPrinterAttribute(KORV_PRINTER_ATTRIBUTE_ENABLE_BIDI, ctx); }

BOOL IsServerPrinter(DriverContext *ctx) {
  if (ctx == nullptr || ctx->work == nullptr) return FALSE;
  if (ctx->work->serverPrinterState == 0) {
    PRINTER_INFO_2W *info = static_cast<PRINTER_INFO_2W *>(GetPrinterInfo(ctx->printer, 2));
    if (info != nullptr) {
      CachePrinterFacts(info, ctx);
      ctx->work->serverPrinterState = (info->pServerName != nullptr) ? 1 : 2;
    }
    FreeIfNotNull(info);
  }
  return ctx->work->serverPrinterState == 1 ? TRUE : FALSE;
}

BOOL IsRemotePrinterInfo(const PRINTER_INFO_2W *info) {
  return (info != nullptr && info->pServerName != nullptr) ? TRUE : FALSE;
}

BOOL IsLocalPrinterInfo(const PRINTER_INFO_2W *info) { return IsRemotePrinterInfo(info) ? FALSE : TRUE; }

BOOL IsRemotePrinter(HANDLE printer) {
  PRINTER_INFO_2W *info = static_cast<PRINTER_INFO_2W *>(GetPrinterInfo(printer, 2));
  BOOL remote = IsRemotePrinterInfo(info);
  FreeIfNotNull(info);
  return remote;
}

BOOL IsLocalPrinter(HANDLE printer) { return IsRemotePrinter(printer) ? FALSE : TRUE; }

BOOL IsPrinterRenamed(HANDLE printer, const PRINTER_INFO_2W *info) {
  if (info == nullptr || info->pServerName != nullptr) return FALSE;
  WCHAR text[KORV_NAME_CHARS];
  if (ReadPrinterDataString(printer, nullptr, u"ClientName", text, KORV_NAME_CHARS) && text[0] != 0) return FALSE;
  BYTE kind = 0;
  if (info->pPrinterName != nullptr && LinkedConfigLinkPrinterKind(printer, info->pPrinterName, &kind) &&
      kind == CONFIG_LINK_KIND_NOT_RENAMED) {
    return FALSE;
  }
  if (!ReadPrinterNameValueByHandle(printer, text)) return TRUE;
  if (info->pPrinterName == nullptr) return TRUE;
  return lstrcmpiW(text, info->pPrinterName) != 0 ? TRUE : FALSE;
}

BOOL IsAdminChangeAllowed(HANDLE printer, DWORD *value) {
  if (printer == nullptr || value == nullptr) return FALSE;
  DWORD type = 0;
  DWORD got = 0;
  DWORD data = 0;
  DWORD rc = GetPrinterDataW(printer, const_cast<LPWSTR>(u"AdminChange"), &type, reinterpret_cast<LPBYTE>(&data),
                             sizeof(data), &got);
  if (rc != ERROR_SUCCESS || type != REG_DWORD || got != sizeof(data)) return FALSE;
  *value = data;
  return data != 0 ? TRUE : FALSE;
}

// ---- Server form of a connection's name ----

// out := "\\" server "\" printer when it fits `capacity` with its terminator.
static bool JoinServerForm(LPWSTR out, DWORD capacity, LPCWSTR server, size_t serverLength, LPCWSTR printer) {
  size_t printerLength = WideTextLength(printer);
  if (serverLength + printerLength + 3 >= capacity) return false;
  size_t at = 0;
  out[at++] = u'\\';
  out[at++] = u'\\';
  std::memcpy(out + at, server, serverLength * sizeof(WCHAR));
  at += serverLength;
  out[at++] = u'\\';
  std::memcpy(out + at, printer, (printerLength + 1) * sizeof(WCHAR));
  return true;
}

int ConvertToServerShortForm(HANDLE printer, LPWSTR name, DWORD capacity) {
  if (name == nullptr || capacity == 0) return 0;
  if (name[0] != u'\\' || name[1] != u'\\') return 0;  // a local name has no server form on any system
  if (!IsVistaOrLater()) return 0;
  WCHAR server[DIRECTORY_VALUE_CHARS];
  WCHAR printerName[DIRECTORY_VALUE_CHARS];
  if (!ReadPrinterDataString(printer, DIRECTORY_KEY, u"shortServerName", server, DIRECTORY_VALUE_CHARS) ||
      server[0] == 0) {
    return 0;
  }
  if (!ReadPrinterDataString(printer, DIRECTORY_KEY, u"printerName", printerName, DIRECTORY_VALUE_CHARS) ||
      printerName[0] == 0) {
    return 0;
  }
  return JoinServerForm(name, capacity, server, WideTextLength(server), printerName) ? 1 : 0;
}

static bool BeginsWithCsrPrefix(LPCWSTR name) {
  for (int i = 0; i < CSR_PREFIX_CHARS; ++i) {
    WCHAR c = name[i];
    WCHAR p = CSR_PREFIX[i];
    if (c >= u'a' && c <= u'z') c = (WCHAR)(c - 32);
    if (c != p) return false;
  }
  return true;
}

LPWSTR BuildCsrServerFormName(HANDLE printer, LPWSTR buffer, DWORD capacity, const PRINTER_INFO_2W *info) {
  if (buffer == nullptr) return nullptr;
  PRINTER_INFO_2W *fetched = nullptr;
  if (info == nullptr) {
    fetched = static_cast<PRINTER_INFO_2W *>(GetPrinterInfo(printer, 2));
    info = fetched;
  }
  LPWSTR result = buffer;
  if (info == nullptr || info->pPrinterName == nullptr) {
    result = nullptr;
  } else if (IsVistaOrLater() && IsRemotePrinterInfo(info) && BeginsWithCsrPrefix(info->pPrinterName)) {
    LPCWSTR bar = info->pPrinterName;
    while (*bar != u'|') ++bar;  // the prefix holds one
    LPCWSTR server = bar + 1;
    LPCWSTR slash = server;
    while (*slash != 0 && *slash != u'\\') ++slash;
    WCHAR printerName[DIRECTORY_VALUE_CHARS];
    if (*slash == u'\\' && slash > server &&
        ReadPrinterDataString(printer, DIRECTORY_KEY, u"printerName", printerName, DIRECTORY_VALUE_CHARS) &&
        printerName[0] != 0) {
      JoinServerForm(buffer, capacity, server, (size_t)(slash - server), printerName);
    }
  }
  FreeIfNotNull(fetched);
  return result;
}
