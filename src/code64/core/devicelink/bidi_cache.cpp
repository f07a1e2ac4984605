// The device-configuration query's printer-data values and its cache file QV0BI171.ini,
// which keeps a retrieved configuration for printers whose data the user cannot write.
#include <devmode_private.h>
#include <platform/windows.h>
#include <settings_item.h>

#include "devicelink/bidi_query.h"
#include "devicelink/device_link.h"
#include "devicelink/link_settings.h"
#include "persistence/batch_install.h"
#include "persistence/device_store.h"
#include "persistence/settings_files.h"
#include "driver_description.h"
#include "services/core_build.h"
#include "services/data_folders.h"
#include "services/file_locations.h"
#include "services/ini_access.h"
#include "services/memory.h"
#include "services/printer_data.h"
#include "services/printer_names.h"
#include "services/store_paths.h"
#include "settings/generated/setting_ids.h"

#define FEATURE_BIT_DEVICE_QUERY_OFF 37u
#define BIDI_CACHE_FILE_FLAGS 256u

// The cache path into a 260-character buffer the caller frees; none when it cannot be had.
static WCHAR *CachePath(DriverContext *ctx) {
  WCHAR *path = static_cast<WCHAR *>(AllocZero(KORV_PATH_CHARS * sizeof(WCHAR)));
  if (path != nullptr && ctx != nullptr) BuildPathInDataDir(path, KORV_PATH_CHARS, BIDI_CACHE_FILE, ctx);
  return path;
}

// The fallback comes back for a missing context, path or printer name as well as for a missing
// key, so callers choose it to mean "no answer". HasBidiCacheFlag and IsBidiCacheFlagSet rely on
// this with different fallbacks.
static UINT ReadCacheInt(DriverContext *ctx, LPCWSTR key, INT fallback) {
  UINT value = static_cast<UINT>(fallback);
  WCHAR *path = CachePath(ctx);
  LPCWSTR section = ctx != nullptr ? GetPrinterName(ctx) : nullptr;
  if (path != nullptr && path[0] != 0 && section != nullptr) value = ReadIniInt(section, key, fallback, path);
  FreeIfNotNull(path);
  return value;
}

static bool IsServerConnection(DriverContext *ctx) { return GetDmServerPrinterFlag(ctx) == 1; }

// Decimal text of a number.
static void FormatDecimal(ULONGLONG value, WCHAR *out) {
  WCHAR digits[24] = {};
  DWORD n = 0;
  // Digits are gathered from the lowest up and then reversed: 207 is stored as 7, 0, 2 and copied
  // out as "207". The do loop makes 0 give "0". The largest 64-bit value has 20 digits, so `out`
  // needs room for 21 characters.
  do {
    digits[n++] = static_cast<WCHAR>(u'0' + value % 10);
    value /= 10;
  } while (value != 0 && n < 20);
  for (DWORD k = 0; k < n; ++k) out[k] = digits[n - 1 - k];
  out[n] = 0;
}

// The fallback 7 stands for "no entry", so a stored 7 would also read as missing. Together with
// the next function this gives three states: no entry, an entry of 0 and a set entry. Callers need
// the difference, because an entry of 0 still keeps them from looking at printer data.
BOOL HasBidiCacheFlag(DriverContext *ctx) { return ctx != nullptr && ReadCacheInt(ctx, u"BidiFlag", 7) != 7; }
BOOL IsBidiCacheFlagSet(DriverContext *ctx) { return ctx != nullptr && ReadCacheInt(ctx, u"BidiFlag", 0) != 0; }
BOOL HasBidiCacheExFlag(DriverContext *ctx) { return ctx != nullptr && ReadCacheInt(ctx, u"BidiExFlag", 7) != 7; }
BOOL IsBidiCacheExFlagSet(DriverContext *ctx) { return ctx != nullptr && ReadCacheInt(ctx, u"BidiExFlag", 0) != 0; }

BOOL LoadFetchedBidiCache(LPCWSTR file, DriverContext *ctx) {
  if (ctx == nullptr || file == nullptr || file[0] == 0) return FALSE;
  // The return value reports this load only. The function flags are set afterwards even when it
  // fails.
  const BOOL loaded = LoadSettingsFile(ctx->printer, file, BIDI_CACHE_FILE_FLAGS, ctx);
  LPCWSTR section = GetPrinterName(ctx);
  // Only the low byte is kept, matching the single byte that WriteBidiFunc stores: 257 would
  // become 1. Without a printer name the flags become 0.
  SetDmBidiFuncFlags(ctx, section != nullptr ? (ReadIniInt(section, u"BidiFunc", 0, file) & 0xFFu) : 0);
  return loaded;
}

BOOL LoadBidiCacheFile(DriverContext *ctx) {
  WCHAR *path = CachePath(ctx);
  BOOL result = FALSE;
  if (path != nullptr && ctx != nullptr) result = LoadFetchedBidiCache(path, ctx);
  FreeIfNotNull(path);
  return result;
}

BOOL SaveBidiCacheFile(DriverContext *ctx) {
  WCHAR *path = CachePath(ctx);
  BOOL result = FALSE;
  LPCWSTR section = ctx != nullptr ? GetPrinterName(ctx) : nullptr;
  if (path != nullptr && path[0] != 0 && section != nullptr && section[0] != 0) {
    // The result of this call is what the caller gets. The three flags below are written whatever
    // it answers.
    result = SaveSettingsFile(ctx->printer, path, BIDI_CACHE_FILE_FLAGS, ctx);
    WCHAR number[24] = {};
    FormatDecimal(GetDmBidiFuncFlags(ctx), number);
    WriteIniString(section, u"BidiFlag", u"1", path);
    WriteIniString(section, u"BidiFunc", number, path);
    // From here on AreDeviceTraysApplied finds the trays applied for a printer that is no server
    // connection, so the default trays are not set over the user's choice.
    WriteIniString(section, u"BidiExFlag", u"1", path);
  }
  FreeIfNotNull(path);
  return result;
}

BOOL WriteBidiCacheExFlag(DriverContext *ctx, BOOL on) {
  WCHAR *path = CachePath(ctx);
  BOOL result = FALSE;
  LPCWSTR section = ctx != nullptr ? GetPrinterName(ctx) : nullptr;
  if (path != nullptr && path[0] != 0 && section != nullptr && section[0] != 0)
    result = WriteIniString(section, u"BidiExFlag", on ? u"1" : u"0", path);
  FreeIfNotNull(path);
  return result;
}

// The rendering library reads the cached configuration only: it writes no printer data
// and leaves the cache section in place.
static const bool kCacheMovesToPrinterData[CORE_BUILD_COUNT] = {true, true, false};

int ApplyBidiCacheToPrinterData(DriverContext *ctx) {
  if (ctx == nullptr) return 1;
  // Printer data is loaded first and the cached configuration after it, so that cached values win
  // where both hold the same item. A server connection, or a cache flag that is missing or 0, ends
  // the work with the printer data alone. The answer is 1 on each path.
  LoadPrinterSettings(ctx->printer, STORE_SCOPE_ALL, ctx);
  if (IsServerConnection(ctx) || !IsBidiCacheFlagSet(ctx)) return 1;
  LoadBidiCacheFile(ctx);
  if (kCacheMovesToPrinterData[GetCoreBuild()] && CanWritePrinterData(ctx)) {
    SavePrinterItems(ctx->printer, ctx, 2, 0x80000001u);
    // The section's flags move with the configuration: printer data then says, as the
    // cache did, that it was retrieved, which trays it set and whether its trays were
    // applied; without them the moved configuration would count as never retrieved.
    WriteBidiFlag(ctx->printer, 1, ctx);
    // The value comes from the context, where LoadBidiCacheFile has just put the cached one.
    WriteBidiFunc(ctx->printer, GetDmBidiFuncFlags(ctx), ctx);
    // This reads the flag from the cache section, so it has to run before the section is deleted.
    // Afterwards the read would fall back to 0 and the trays would count as not yet applied.
    WriteBidiExFlag(ctx->printer, IsBidiCacheExFlagSet(ctx) ? 1 : 0, ctx);
    DeleteBidiCacheSection(ctx);
  }
  return 1;
}

static BOOL ReadPrinterValue(HANDLE printer, LPCWSTR name, void *value, DWORD size) {
  return printer != nullptr && GetPrinterDataValue(printer, value, size, name) ? TRUE : FALSE;
}

BOOL ReadBidiFlagFromPrinterData(HANDLE printer, DWORD *value, DriverContext *) {
  return value != nullptr ? ReadPrinterValue(printer, u"BidiFlag", value, sizeof(*value)) : FALSE;
}
BOOL ReadBidiExFlagFromPrinterData(HANDLE printer, DWORD *value, DriverContext *) {
  return value != nullptr ? ReadPrinterValue(printer, u"BidiExFlag", value, sizeof(*value)) : FALSE;
}
BOOL ReadBidiFuncFromPrinterData(HANDLE printer, BYTE *value, DriverContext *) {
  return value != nullptr ? ReadPrinterValue(printer, u"BidiFunc", value, sizeof(*value)) : FALSE;
}

BOOL IsPrinterBidiFlagSet(DriverContext *ctx) {
  DWORD flag = 0;
  // Only bit 0 counts here, while the cache test accepts any value but 0: a 2 is unset in printer
  // data and set in the cache. A failed read counts as unset.
  return ctx != nullptr && ReadBidiFlagFromPrinterData(ctx->printer, &flag, ctx) && (flag & 1u) != 0;
}

BOOL IsPrinterBidiExFlagSet(DriverContext *ctx) {
  DWORD flag = 0;
  return ctx != nullptr && ReadBidiExFlagFromPrinterData(ctx->printer, &flag, ctx) && (flag & 1u) != 0;
}

// Answers 1 at once when queries are switched off. Otherwise a configuration already retrieved is
// only marked in the context, and the modules are asked to query the device when there is none.
BOOL EnsureDeviceConfiguration(DriverContext *ctx, HWND parent) {
  if (ctx == nullptr) return 0;
  if (IsFeatureBitSet(FEATURE_BIT_DEVICE_QUERY_OFF) || !IsBidiSwitchOn(ctx, BIDI_SWITCH_QUERIES)) return 1;
  // Once a cached flag exists it decides alone: printer data is not read and the modules are not
  // asked whether to force a query.
  if (!IsServerConnection(ctx) && HasBidiCacheFlag(ctx))
    return IsBidiCacheFlagSet(ctx) ? MarkDeviceConfigurationRetrieved(ctx) : RequestDeviceQuery(ctx, parent);
  // The modules are asked only when printer data holds a configuration, and any answer but 0 leads
  // to a new query in spite of it.
  if (IsPrinterBidiFlagSet(ctx) && AskForceDeviceQuery(ctx) == 0) {
    MarkDeviceConfigurationRetrieved(ctx);
    BYTE func = 0;
    // A failed read is turned into 0, so the context does not keep function flags from an earlier
    // state.
    if (!ReadBidiFuncFromPrinterData(ctx->printer, &func, ctx)) func = 0;
    SetDmBidiFuncFlags(ctx, func);
    return 1;
  }
  return RequestDeviceQuery(ctx, parent);
}

BOOL AreDeviceTraysApplied(DriverContext *ctx) {
  if (ctx == nullptr) return FALSE;
  BOOL applied = (!IsServerConnection(ctx) && HasBidiCacheExFlag(ctx)) ? IsBidiCacheExFlagSet(ctx)
                                                                       : IsPrinterBidiExFlagSet(ctx);
  // Without writable printer data a mark could not be kept there, and the default trays would
  // replace the user's choice again at each call. The rule also overrides a cached flag of 0.
  if (!applied && !CanWritePrinterData(ctx)) applied = TRUE;
  return applied;
}

// Does nothing once the trays are marked applied or the printer has a batch-install preset. It
// does not set the mark itself; that is left to MarkDeviceTraysApplied, and until it runs a
// further call copies the trays again.
void ApplyDeviceDefaultTrays(DriverContext *ctx) {
  if (ctx == nullptr || AreDeviceTraysApplied(ctx) || HasBatchInstQst(ctx)) return;
  const ULONGLONG cover = GetSettingRaw(ctx, kQdmCoverDefTray, nullptr);
  SetSettingRaw(ctx, kQdmCoverInputTray, cover);
  SetSettingRaw(ctx, kQdmBackCoverInputTray, cover);
  SetSettingRaw(ctx, kQdmMPInputTray, GetSettingRaw(ctx, kQdmMPDefTray, nullptr));
  SetSettingRaw(ctx, kQdmReverseCoverInputTray, GetSettingRaw(ctx, kQdmReverseCoverDefTray, nullptr));
  const ULONGLONG chapter = GetSettingRaw(ctx, kQdmChapterDefTray1, nullptr);
  SetSettingRaw(ctx, kWdmChapterTray, chapter);
  LPCWSTR store = GetUserStorePath(ctx);
  LPCWSTR section = GetPrinterName(ctx);
  const WCHAR *key = GetItemKeyName(ctx, kWdmChapterTray);
  // Only the chapter tray is also written to the user's store here; the other trays change in the
  // context's settings alone.
  if (store != nullptr && store[0] != 0 && section != nullptr && key != nullptr) {
    WCHAR number[24] = {};
    FormatDecimal(chapter, number);
    WriteIniString(section, key, number, store);
  }
}

void MarkDeviceTraysApplied(DriverContext *ctx) {
  if (ctx == nullptr) return;
  // The same test as in AreDeviceTraysApplied, so the mark lands where that function will look for
  // it.
  if (!IsServerConnection(ctx) && HasBidiCacheExFlag(ctx))
    WriteBidiCacheExFlag(ctx, TRUE);
  else
    WriteBidiExFlag(ctx->printer, 1, ctx);
}

// Tests write access by writing back the very value and type just read, which leaves the data
// unchanged. "BidiFlag" must therefore already exist and fit in four bytes: a printer that has no
// such value counts as not writable even for a user with full rights. QueryDeviceOptions writes
// the flag before it asks.
BOOL CanWritePrinterData(DriverContext *ctx) {
  BOOL writable = FALSE;
  if (ctx != nullptr && ctx->printer != nullptr) {
    BYTE value[4] = {};
    DWORD type = 0, needed = 0;
    if (GetPrinterDataW(ctx->printer, u"BidiFlag", &type, value, sizeof(value), &needed) == ERROR_SUCCESS &&
        needed <= sizeof(value))
      writable = SetPrinterDataW(ctx->printer, u"BidiFlag", type, value, needed) == ERROR_SUCCESS;
  }
  return writable;
}

// FALSE means only that the path buffer could not be had. A missing context, path or printer name
// still gives TRUE, as does a removal that fails.
BOOL DeleteBidiCacheSection(DriverContext *ctx) {
  BOOL result = TRUE;
  WCHAR *path = static_cast<WCHAR *>(AllocZero(KORV_PATH_CHARS * sizeof(WCHAR)));
  if (path == nullptr) {
    result = FALSE;
  } else if (ctx != nullptr) {
    BuildPathInDataDir(path, KORV_PATH_CHARS, BIDI_CACHE_FILE, ctx);
    LPCWSTR section = GetPrinterName(ctx);
    if (path[0] != 0 && section != nullptr && section[0] != 0)
      WritePrivateProfileStringW(section, nullptr, nullptr, path);
  }
  FreeIfNotNull(path);
  return result;
}

static BOOL WritePrinterValue(HANDLE printer, LPCWSTR name, DWORD type, const void *data, DWORD size) {
  // SetPrinterDataW takes a pointer to non-const bytes, hence the cast. A null printer gives FALSE
  // without a call.
  return (printer != nullptr &&
          SetPrinterDataW(printer, name, type, static_cast<LPBYTE>(const_cast<void *>(data)), size) == ERROR_SUCCESS)
             ? TRUE
             : FALSE;
}

BOOL WriteBidiFlag(HANDLE printer, DWORD value, DriverContext *) {
  return WritePrinterValue(printer, u"BidiFlag", REG_BINARY, &value, sizeof(value));
}

BOOL WriteBidiExFlag(HANDLE printer, DWORD value, DriverContext *) {
  return WritePrinterValue(printer, u"BidiExFlag", REG_BINARY, &value, sizeof(value));
}

BOOL WriteBidiFunc(HANDLE printer, DWORD value, DriverContext *) {
  // Stored as one byte because ReadBidiFuncFromPrinterData asks for exactly one; higher bits are
  // dropped.
  const BYTE byte = static_cast<BYTE>(value);
  return WritePrinterValue(printer, u"BidiFunc", REG_BINARY, &byte, sizeof(byte));
}

BOOL WriteQCapability(HANDLE printer, const DWORD *value, DriverContext *) {
  // Stored as REG_DWORD, unlike the flags above, which are REG_BINARY.
  return value != nullptr ? WritePrinterValue(printer, u"QCapability", REG_DWORD, value, sizeof(*value)) : FALSE;
}
