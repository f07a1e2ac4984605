// The terminal-server configuration link: the switch, the binding of the maker's link
// module, the link state in printer data, the connection sequences (files, printer data,
// DEVMODE) and the application of what was fetched to the printer and the user.
#include "devicelink/config_link.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "devicelink/device_link.h"
#include "devmode_private.h"
#include "driver_description.h"
#include "persistence/device_store.h"
#include "persistence/free_size_slots.h"
#include "persistence/preset_cache.h"
#include "persistence/settings_files.h"
#include "persistence/stamp_store.h"
#include "persistence/user_store.h"
#include "platform/windows.h"
#include "services/data_folders.h"
#include "services/file_locations.h"
#include "services/file_primitives.h"
#include "services/memory.h"
#include "services/printer_data.h"
#include "services/printer_names.h"
#include "services/store_paths.h"
#include "services/terminal_server.h"
#include "settings/snapshots.h"
#include "settings_item.h"

// Twice MAX_PATH, so a folder, a printer name and a file name usually fit together; Join refuses
// what does not.
#define PATH_CHARS 520u
#define BIDI_CACHE_NAME u"QV0BI171.ini"
#define USER_CODE_STORE_NAME u"QV0UC170.ini"

// Null until a check is registered, and SyncFromConfigServer returns FALSE for as long as it is
// null.
static ConfigLinkUserCheckFn g_userCheck = nullptr;

void SetConfigLinkUserCheck(ConfigLinkUserCheckFn check) { g_userCheck = check; }

// ---- Small text helpers ----

static size_t Len(LPCWSTR s) {
  // A null text counts as length 0, so Join takes a null part as an empty one.
  size_t n = 0;
  while (s != nullptr && s[n] != 0) ++n;
  return n;
}

// Appends `parts` to `out` (`size` characters); false when the whole does not fit.
static bool Join(LPWSTR out, size_t size, std::initializer_list<LPCWSTR> parts) {
  size_t at = 0;
  for (LPCWSTR p : parts) {
    const size_t n = Len(p);
    // The extra 1 is the terminator. With size 8, "ab" and then "cdefgh" give 2 + 6 + 1 = 9, so
    // the join fails. The output is emptied rather than cut, because a cut path could name a
    // different file. `size` must be at least 1.
    if (at + n + 1 > size) {
      out[0] = 0;
      return false;
    }
    std::memcpy(out + at, p, n * sizeof(WCHAR));
    at += n;
  }
  out[at] = 0;
  return true;
}

// Folds A to Z alone; other letters, accented ones included, must match exactly.
static WCHAR Lower(WCHAR c) { return (c >= u'A' && c <= u'Z') ? static_cast<WCHAR>(c - u'A' + u'a') : c; }

// A text shorter than the prefix fails at its terminator, so the loop does not read past it. An
// empty prefix matches any text.
static bool StartsWithNoCase(LPCWSTR text, LPCWSTR prefix) {
  for (size_t i = 0; prefix[i] != 0; ++i)
    if (text[i] == 0 || Lower(text[i]) != Lower(prefix[i])) return false;
  return true;
}

static bool SameNoCase(LPCWSTR a, LPCWSTR b) { return Len(a) == Len(b) && StartsWithNoCase(a, b); }

// Returns a pointer into `path`, not a copy. Without a backslash that is the whole text; after a
// trailing backslash it is the empty string. `path` must not be null.
static LPCWSTR FileNameOf(LPCWSTR path) {
  LPCWSTR name = path;
  for (LPCWSTR p = path; *p != 0; ++p)
    if (*p == u'\\') name = p + 1;
  return name;
}

// Drops the characters Windows forbids in file names: "\\srv\Desk:1" becomes "srvDesk1". A result
// longer than the buffer is cut at size - 1 characters and still counts as success; a null name
// ends as FALSE with an empty output.
BOOL StripPrinterName(LPCWSTR name, LPWSTR out, size_t size) {
  if (out == nullptr || size == 0) return FALSE;
  size_t at = 0;
  bool dotsOnly = true;
  for (size_t i = 0; name != nullptr && name[i] != 0 && at + 1 < size; ++i) {
    const WCHAR c = name[i];
    if (c == u'"' || c == u'*' || c == u'/' || c == u':' || c == u'<' || c == u'>' || c == u'?' || c == u'\\' ||
        c == u'|')
      continue;
    dotsOnly = dotsOnly && c == u'.';
    out[at++] = c;
  }
  out[at] = 0;
  // The name is joined into folder paths: nothing left, "." or ".." would name another folder.
  if (at == 0 || dotsOnly) {
    out[0] = 0;
    return FALSE;
  }
  return TRUE;
}

// The largest DWORD has ten digits, so `out` needs room for at least 11 characters.
static void Decimal(LPWSTR out, DWORD value) {
  char text[16];
  std::snprintf(text, sizeof text, "%lu", static_cast<unsigned long>(value));
  size_t i = 0;
  for (; text[i] != 0; ++i) out[i] = static_cast<WCHAR>(text[i]);
  out[i] = 0;
}

// Builds list keys such as "PresetList3" from "PresetList" and 3. `out` must hold 64 characters,
// the size passed to Join.
static void Numbered(LPWSTR out, LPCWSTR stem, DWORD n) {
  WCHAR number[16];
  Decimal(number, n);
  Join(out, 64, {stem, number});
}

// A leading "%SYSTEMDRIVE%" (any case) replaced by the Windows folder's drive.
static bool ExpandSystemDrive(LPCWSTR path, LPWSTR out, size_t size) {
  static const WCHAR kMacro[] = u"%SYSTEMDRIVE%";
  if (!StartsWithNoCase(path, kMacro)) return Join(out, size, {path});
  WCHAR windows[MAX_PATH] = {};
  if (!GetWindowsDir(windows, MAX_PATH) || Len(windows) < 2) return false;
  // Keeps just the drive: "C:\Windows" becomes "C:", and "%SystemDrive%\_korv\a" then expands to
  // "C:\_korv\a". The length test above makes sure that index 2 lies within the text.
  windows[2] = 0;
  return Join(out, size, {windows, path + Len(kMacro)});
}

// ---- The switch and the binding ----

static bool Extended() { return IsFeatureBitSet(7) != FALSE; }
// The extended link wins when both feature bits are set, so at most one of the two kinds is on at
// a time.
static bool Basic() { return !Extended() && IsFeatureBitSet(0) != FALSE; }

static LPCWSTR ModuleName() { return Extended() ? CONFIG_SERVER_MODULE_EXTENDED : CONFIG_SERVER_MODULE_BASIC; }

// Three things must agree: a feature bit, the registry value for that kind of link being exactly
// 1, and the matching module file being present in `systemDir`. A missing value or a path that
// does not fit counts as off.
static BOOL SwitchOn(LPCWSTR systemDir) {
  if (!Extended() && !Basic()) return FALSE;
  DWORD value = 0;
  if (!ReadMachineRegValue(CONFIG_SERVER_SWITCH_KEY, Extended() ? u"QMBIDI_FLG" : u"BEVLON_FLG", &value, sizeof value) ||
      value != 1)
    return FALSE;
  WCHAR path[PATH_CHARS];
  return Join(path, PATH_CHARS, {systemDir, u"\\", ModuleName()}) && FileExists(path);
}

BOOL IsConfigServerEnabled(DriverContext *ctx) {
  WCHAR dir[MAX_PATH] = {};
  return GetSystemDir(dir, MAX_PATH, ctx) != 0 ? SwitchOn(dir) : FALSE;
}

// For callers without a driver context: it asks Windows for the system folder, where
// IsConfigServerEnabled goes through the context.
BOOL IsConfigServerEnabledForMachine(void) {
  WCHAR dir[MAX_PATH] = {};
  return GetSystemDirectoryW(dir, MAX_PATH) != 0 ? SwitchOn(dir) : FALSE;
}

BOOL IsConfigServerActive(DriverContext *ctx) {
  return ctx != nullptr && IsTerminalServer(ctx->printer) && IsConfigServerEnabled(ctx);
}

BOOL IsConfigServerActiveForPrinter(HANDLE printer) {
  return IsTerminalServer(printer) && IsConfigServerEnabledForMachine();
}

// The order is binding: BindFrom stores export i in pointer slot i of ConfigServerLink, so this
// list and the fields of that structure must change together.
static const char *const kExports[15] = {
    "QMRegFileGetSize", "QMRegFileGetData",        "QMGetPrinterData",        "QMGetPrinterDataSize",
    "QMDevmode",        "QMDevmodeSize",           "QMSetDevmode",            "QMSaveDevmodeClear",
    "QMGetDataFile",    "QMPrintConfigDisConnect", "QMPrintConfigConnect",    "QMPrintConfigConnectEx",
    "QMSaveInformationClear", "QMClientOSType",    "QMGetServerType"};
// Proves that `module` follows directly after 15 pointers, so the slot loop cannot overwrite it.
// It does not check the order of the names.
static_assert(offsetof(ConfigServerLink, module) == sizeof kExports, "one slot per export");

// The entry points keep their old addresses after this, so nothing may be called through the link
// once it is unbound. Clearing `module` makes a second call harmless; the link memory stays with
// the caller.
static void UnbindConfigServer(ConfigServerLink *link) {
  if (link->module != nullptr) FreeLibrary(static_cast<HMODULE>(link->module));
  link->module = nullptr;
}

// Loads the module from `systemDir` and resolves its entry points; the basic link needs
// all but the three only the extended link calls.
static BOOL BindFrom(ConfigServerLink *link, LPCWSTR systemDir, bool basic) {
  WCHAR path[PATH_CHARS];
  if (!Join(path, PATH_CHARS, {systemDir, u"\\", basic ? CONFIG_SERVER_MODULE_BASIC : CONFIG_SERVER_MODULE_EXTENDED}))
    return FALSE;
  HMODULE module = LoadLibraryW(path);
  if (module == nullptr) return FALSE;
  // Stored before the exports are resolved, so that UnbindConfigServer can release the module when
  // one is missing.
  link->module = module;
  void **slots = reinterpret_cast<void **>(link);
  for (size_t i = 0; i < 15; ++i) {
    // These are "QMSetDevmode", "QMSaveDevmodeClear" and "QMPrintConfigConnectEx". After a basic
    // bind their slots may be null, so basic code must use `connect` and not `connectEx`.
    const bool extendedOnly = i == 6 || i == 7 || i == 11;
    slots[i] = reinterpret_cast<void *>(GetProcAddress(module, kExports[i]));
    if (slots[i] == nullptr && !(basic && extendedOnly)) {
      UnbindConfigServer(link);
      return FALSE;
    }
  }
  return TRUE;
}

// Without the third argument this loads the extended module and requires all 15 exports.
static BOOL BindConfigServer(ConfigServerLink *link, DriverContext *ctx, bool basic = false) {
  WCHAR dir[MAX_PATH] = {};
  return GetSystemDir(dir, MAX_PATH, ctx) != 0 ? BindFrom(link, dir, basic) : FALSE;
}

static BOOL BindConfigServerForMachine(ConfigServerLink *link) {
  WCHAR dir[MAX_PATH] = {};
  return GetSystemDirectoryW(dir, MAX_PATH) != 0 ? BindFrom(link, dir, Basic()) : FALSE;
}

// Zero filled, so the module, the connection and the names start out empty. The caller frees it
// with FreeIfNotNull after unbinding; it is null when memory runs out.
static ConfigServerLink *NewLink() { return static_cast<ConfigServerLink *>(AllocZero(sizeof(ConfigServerLink))); }

// "QMGetServerType" for the context's printer, the name in the ANSI code page; the type as
// answered (low byte).
static uint8_t AskServerType(ConfigServerLink *link, LPCWSTR printerName) {
  const uint32_t answer = link->getServerType(printerName, 520, 512, link->serverPrinter, link->serverInfo);
  // Terminated by hand, since the conversion below runs to the first zero character and must not
  // leave the array.
  link->serverPrinter[CONFIG_SERVER_NAME_CHARS - 1] = 0;
  WideCharToMultiByte(CP_ACP, 0, link->serverPrinter, -1, link->serverPrinterAnsi, sizeof link->serverPrinterAnsi,
                      nullptr, nullptr);
  link->serverPrinterAnsi[sizeof link->serverPrinterAnsi - 1] = 0;
  // The higher bytes are dropped: an answer of 0x0102 gives type 2.
  return static_cast<uint8_t>(answer & 0xFF);
}

static bool Linkable(uint8_t type) { return type == CONFIG_SERVER_TYPE_CLIENT || type == CONFIG_SERVER_TYPE_DEVMODE; }

// ---- Link state ----

static DWORD ReadDword(DriverContext *ctx, LPCWSTR name, bool *present = nullptr) {
  DWORD value = 0;
  const bool ok = GetPrinterDataValue(ctx->printer, &value, sizeof value, name) != FALSE;
  if (present != nullptr) *present = ok;
  return ok ? value : 0;
}

static void WriteDword(DriverContext *ctx, LPCWSTR name, DWORD value) {
  SetPrinterDataBinary(ctx->printer, &value, sizeof value, name);
}

DWORD GetConfigServerLinkState(DriverContext *ctx) {
  if (ctx == nullptr || !IsTerminalServer(ctx->printer) || !IsConfigServerEnabled(ctx)) return CONFIG_LINK_STATE_OFF;
  // Any value other than 1 counts as not connected, and so does a missing one.
  return ReadDword(ctx, u"BevlonConnection") == 1 ? CONFIG_LINK_STATE_CONNECTED : CONFIG_LINK_STATE_AVAILABLE;
}

// ---- Paths ----

static LPCWSTR PrinterName(DriverContext *ctx) { return GetPrinterName(ctx); }

static bool Stripped(DriverContext *ctx, LPWSTR out) { return StripPrinterName(PrinterName(ctx), out, MAX_PATH) != FALSE; }

// The shared data folder without a trailing backslash.
static bool SharedDir(DriverContext *ctx, LPWSTR out, bool forPrinter) {
  const DWORD n = forPrinter ? GetSharedDataDirForPrinter(ctx->printer, out, MAX_PATH) : GetSharedDataDir(ctx, out, MAX_PATH);
  if (n == 0 || out[0] == 0) return false;
  size_t len = Len(out);
  // Callers add their own backslash, so one at the end would otherwise be doubled.
  if (len > 0 && out[len - 1] == u'\\') out[len - 1] = 0;
  return true;
}

// The printer's folder in the shared data folder (the stripped name).
static bool PrinterFolder(DriverContext *ctx, LPWSTR out) {
  WCHAR shared[MAX_PATH], stripped[MAX_PATH];
  return Stripped(ctx, stripped) && SharedDir(ctx, shared, true) && Join(out, PATH_CHARS, {shared, u"\\", stripped});
}

// Gives an empty text instead of null when there is no user store, so callers test the first
// character.
static LPCWSTR StoreFileName(DriverContext *ctx) {
  LPCWSTR store = GetUserStorePath(ctx);
  return store != nullptr ? FileNameOf(store) : u"";
}

// The per-printer copy of the user store.
static bool PrinterStoreCopy(DriverContext *ctx, LPWSTR out) {
  WCHAR shared[MAX_PATH], stripped[MAX_PATH];
  return Stripped(ctx, stripped) && SharedDir(ctx, shared, false) && StoreFileName(ctx)[0] != 0 &&
         Join(out, PATH_CHARS, {shared, u"\\", stripped, u"\\", StoreFileName(ctx)});
}

// "%SystemDrive%\_korv\" + stripped name (extended) or "korv" (basic) + "\" + file.
static bool FetchedTarget(DriverContext *ctx, bool basic, LPCWSTR file, LPWSTR out) {
  WCHAR stripped[MAX_PATH];
  if (!basic && !Stripped(ctx, stripped)) return false;
  return Join(out, PATH_CHARS, {u"%SystemDrive%\\_korv\\", basic ? u"korv" : stripped, u"\\", file});
}

// Depends on `link->os`, so `clientOsType` must have succeeded first. With the field still zero
// the path would fall back to the "%SystemRoot%" form.
static bool SourceFor(const ConfigServerLink *link, LPCWSTR file, LPWSTR out) {
  return Join(out, PATH_CHARS, {link->os.majorVersion >= 5 ? u"%SystemDrive%\\_korv\\" : u"%SystemRoot%\\", file});
}

// A name the server's preset or quality list may give: a plain file name that is none of
// the driver's own stores.
static bool IsAcceptedServerFileName(LPCWSTR name, DriverContext *ctx) {
  if (!IsBareFileName(name) || SameNoCase(name, u".")) return false;
  return !SameNoCase(name, BIDI_CACHE_NAME) && !SameNoCase(name, USER_CODE_STORE_NAME) &&
         !SameNoCase(name, StoreFileName(ctx));
}

// ---- Fetching ----

static bool ToAnsi(LPCWSTR text, char *out, int size) {
  return WideCharToMultiByte(CP_ACP, 0, text, -1, out, size, nullptr, nullptr) > 0;
}

// An empty cache file has no "BidiFlag", so ApplyFetchedBidiCache reads its default of 7 and
// deletes the cached section. Without this step, a file left by an earlier fetch would be applied
// again.
static void CreateEmptyLocalFile(LPCWSTR target) {
  if (!StartsWithNoCase(target, u"%SYSTEMDRIVE%")) return;
  WCHAR path[PATH_CHARS];
  if (!ExpandSystemDrive(target, path, PATH_CHARS)) return;
  // Deleted first because OPEN_ALWAYS would open an existing file with its old content.
  DeleteFileForce(path);
  HANDLE file = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
}

static BOOL FetchServerFile(ConfigServerLink *link, LPCWSTR source, LPCWSTR target, LPCWSTR fileName) {
  if (!ToAnsi(source, link->sourceAnsi, sizeof link->sourceAnsi) ||
      !ToAnsi(target, link->targetAnsi, sizeof link->targetAnsi))
    return FALSE;
  // The prefix is compared literally, with both percent signs on each side. Such a source is
  // passed with the server's printer name, others with null.
  const char *extra = StartsWithNoCase(source, u"%%Driver%%") ? link->serverPrinterAnsi : nullptr;
  uint32_t size = 0;
  // The module's calls return 0 on success. A size of 0 is not an error: nothing is copied and the
  // result is still TRUE, so a file the server reports as empty does not break off the link.
  if (link->regFileGetSize(link->connection, link->serverType, link->sourceAnsi, 1, extra, &size) != 0) return FALSE;
  if (size != 0)
    return link->getDataFile(link->connection, link->serverType, link->sourceAnsi, link->targetAnsi, nullptr, nullptr,
                             size) == 0;
  // Other files of size 0 leave the local target as it was.
  if (StartsWithNoCase(fileName, BIDI_CACHE_NAME)) CreateEmptyLocalFile(target);
  return TRUE;
}

// The server's preset ("PresetList%d" below "Count") or quality ("QualityList%d" below
// "QualityCount") files of the fetched store copy into the printer folder.
static int FetchListedFiles(ConfigServerLink *link, DriverContext *ctx, LPCWSTR copy, LPCWSTR folder, LPCWSTR countKey,
                            LPCWSTR stem, int result) {
  const UINT count = GetPrivateProfileIntW(link->serverPrinter, countKey, 0, copy);
  for (UINT i = 0; i < count; ++i) {
    WCHAR key[64], value[PATH_CHARS] = {}, target[PATH_CHARS];
    Numbered(key, stem, i);
    GetPrivateProfileStringW(link->serverPrinter, key, u"", value, PATH_CHARS, copy);
    bool hasBackslash = false;
    for (LPCWSTR p = value; *p != 0; ++p) hasBackslash = hasBackslash || *p == u'\\';
    // With "Count" at 3 and no "PresetList1", entry 0 is fetched and entry 2 is not looked at.
    if (!hasBackslash) return result < 0 ? 1 : result;  // the end of the list
    LPCWSTR name = FileNameOf(value);
    if (!IsAcceptedServerFileName(name, ctx)) continue;  // would leave the folder or overwrite a store
    if (!Join(target, PATH_CHARS, {folder, u"\\", name})) return 0;
    result = FetchServerFile(link, value, target, name) ? 1 : 0;
    if (result == 0) return 0;
  }
  return 1;
}

// The order matters: the folder must exist before files go into it, and the store must have
// arrived before its preset and quality lists can be read from the copy. One failure ends the
// whole sequence; files already fetched stay.
static BOOL FetchServerPrinterFiles(ConfigServerLink *link, DriverContext *ctx) {
  WCHAR folder[PATH_CHARS], source[PATH_CHARS], target[PATH_CHARS], copy[PATH_CHARS];
  CreateSharedDataDir(ctx);
  if (!PrinterFolder(ctx, folder)) return FALSE;
  // A folder left from an earlier connection is fine.
  if (!CreateDirectoryW(folder, nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return FALSE;
  if (!SourceFor(link, BIDI_CACHE_NAME, source) || !FetchedTarget(ctx, false, BIDI_CACHE_NAME, target) ||
      !FetchServerFile(link, source, target, BIDI_CACHE_NAME))
    return FALSE;
  LPCWSTR store = StoreFileName(ctx);
  if (store[0] == 0 || !SourceFor(link, store, source) || !Join(target, PATH_CHARS, {folder, u"\\", store}) ||
      !FetchServerFile(link, source, target, store))
    return FALSE;
  if (!PrinterStoreCopy(ctx, copy)) return FALSE;
  if (FetchListedFiles(link, ctx, copy, folder, u"Count", u"PresetList", -1) == 0) return FALSE;
  return FetchListedFiles(link, ctx, copy, folder, u"QualityCount", u"QualityList", -1) != 0;
}

// The mark goes to two places, the printer data and the user's section of the store. The second is
// skipped when the store path or section is missing.
static void MarkPresetRefresh(DriverContext *ctx) {
  WriteDword(ctx, u"PresetRefresh", 1);
  LPCWSTR store = GetUserStorePath(ctx);
  LPCWSTR section = GetStoreSectionName(ctx);
  if (store != nullptr && store[0] != 0 && section != nullptr) WritePrivateProfileStringW(section, u"PresetRefresh", u"1", store);
}

// Both link sequences call this before they disconnect, so the loader receives a link whose
// connection is still open.
static BOOL ReloadConfigurationFromServer(ConfigServerLink *link, DriverContext *ctx) {
  LoadPrinterItemsEx(ctx->printer, ctx, 2, STORE_MODE_FROM_SERVER, link);
  MarkPresetRefresh(ctx);
  return TRUE;
}

// Goes to the per-printer copy, not the user's own store. LinkConfigServerEx writes 1 for
// "fetched, still to be applied", and SyncFromConfigServer writes 2 once it has applied it.
// Nothing is written when the path cannot be built.
static void WriteBevlonFlag(DriverContext *ctx, DWORD value) {
  WCHAR copy[PATH_CHARS], text[16];
  Decimal(text, value);
  if (PrinterStoreCopy(ctx, copy)) WritePrivateProfileStringW(u"bevlon", u"BevlonFlg", text, copy);
}

// The user-interface library: the driver folder and the settings API's file name with its
// seventh character made '3'.
static bool UserInterfaceLibrary(DriverContext *ctx, LPWSTR out) {
  LPCWSTR name = GetDescriptionText(GetContextDescription(ctx), DD_SETTINGS_API_LIBRARY);
  LPCWSTR dir = GetDriverDir(ctx);
  // At least seven characters are needed because index 6 is written below.
  if (name == nullptr || Len(name) < 7 || dir == nullptr) return false;
  WCHAR file[MAX_PATH];
  // The name is changed in a local copy, which leaves the description's text alone: "ABCDEF1X.DLL"
  // becomes "ABCDEF3X.DLL".
  if (!Join(file, MAX_PATH, {name})) return false;
  file[6] = u'3';
  // No separator is added, so the driver folder has to end with its own backslash.
  return Join(out, PATH_CHARS, {dir, file});
}

static BOOL LinkConfigServerEx(DriverContext *ctx) {
  ConfigServerLink *link = NewLink();
  if (link == nullptr) return FALSE;
  BOOL result = FALSE;
  bool connected = false;
  if (BindConfigServer(link, ctx)) {
    uint8_t type = AskServerType(link, PrinterName(ctx));
    const bool noConnection = type == CONFIG_SERVER_TYPE_NO_CONNECTION;
    // Without a connection the saved information is still cleared, as for a client. The last test
    // of the condition below then stops before connecting, and the result stays FALSE.
    if (noConnection) type = CONFIG_SERVER_TYPE_CLIENT;
    link->serverType = type;
    if (Linkable(type) && link->saveInformationClear(PrinterName(ctx), type) == 0 && !noConnection) {
      uint32_t out = 0;
      if (link->connectEx(type, &link->connection, link->linkBlock, link->serverInfo, &out) == 0) {
        connected = true;
        // `clientOsType` comes first because the source paths depend on the system version; the
        // reload needs the fetched files.
        result = link->clientOsType(link->connection, type, &link->os) == 0 && FetchServerPrinterFiles(link, ctx) &&
                 ReloadConfigurationFromServer(link, ctx);
      }
    }
    // Runs after failed fetches too, so an opened connection is closed in each case. A failed
    // disconnect also fails the link.
    if (connected && link->disconnect(link->connection, link->linkBlock, type) != 0) result = FALSE;
    WCHAR library[PATH_CHARS];
    // Reached only after a successful fetch and disconnect. The module gets the library path and
    // the name of the conversion function in it.
    if (result && (!UserInterfaceLibrary(ctx, library) ||
                   link->setDevmode(type, PrinterName(ctx), library, "DrvConvertDevMode", 0, 0) != 0))
      result = FALSE;
    // Written last, so a link that failed halfway does not look ready to SyncFromConfigServer.
    if (result) WriteBevlonFlag(ctx, 1);
    UnbindConfigServer(link);
  }
  FreeIfNotNull(link);
  return result;
}

// An existing connection is reported as TRUE without asking the server again. The state values are
// written after the link succeeds, so a failed attempt can be repeated.
BOOL ConnectConfigServerEx(DriverContext *ctx) {
  const DWORD state = GetConfigServerLinkState(ctx);
  if (state == CONFIG_LINK_STATE_OFF) return FALSE;
  if (state == CONFIG_LINK_STATE_CONNECTED) return TRUE;
  if (!LinkConfigServerEx(ctx)) return FALSE;
  WriteDword(ctx, u"BevlonConnection", 1);
  WriteDword(ctx, u"BevlonIni", 1);
  return TRUE;
}

// ---- Applying the fetched files ----

BOOL ApplyFetchedBidiCache(LPCWSTR path, ConfigServerLink *link, DriverContext *ctx) {
  // With nothing to apply, or no context to apply it to, this counts as done.
  if (path == nullptr || link == nullptr || ctx == nullptr || ctx->work == nullptr) return TRUE;
  // The default equals the value tested for, so a missing file, section or key is treated like a
  // stored 7: the local cache section is removed.
  if (GetPrivateProfileIntW(link->serverPrinter, u"BidiFlag", 7, path) == 7) {
    DeleteBidiCacheSection(ctx);
    return TRUE;
  }
  WCHAR saved[KORV_NAME_CHARS];
  std::memcpy(saved, ctx->work->printerName, sizeof saved);
  // The fetched file uses the server's printer name, so the context carries that name while it is
  // loaded.
  Join(ctx->work->printerName, KORV_NAME_CHARS, {link->serverPrinter});
  LoadFetchedBidiCache(path, ctx);
  // Put back before SaveBidiCacheFile, which has to run under the local printer name.
  std::memcpy(ctx->work->printerName, saved, sizeof saved);
  SaveBidiCacheFile(ctx);
  MarkPresetRefresh(ctx);
  return TRUE;
}

static BOOL ApplyFetched(ConfigServerLink *link, DriverContext *ctx, bool basic) {
  WCHAR target[PATH_CHARS], path[PATH_CHARS];
  // Expanded here because the profile functions take the macro as plain text.
  if (!FetchedTarget(ctx, basic, BIDI_CACHE_NAME, target) || !ExpandSystemDrive(target, path, PATH_CHARS)) return FALSE;
  return ApplyFetchedBidiCache(path, link, ctx);
}

// ---- The basic link ----

static BOOL FetchServerDataFiles(ConfigServerLink *link, DriverContext *ctx) {
  WCHAR shared[MAX_PATH], folder[PATH_CHARS], source[PATH_CHARS], target[PATH_CHARS];
  CreateSharedDataDir(ctx);
  if (!SharedDir(ctx, shared, true) || !Join(folder, PATH_CHARS, {shared, u"\\korv"})) return FALSE;
  if (!CreateDirectoryW(folder, nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return FALSE;
  return SourceFor(link, BIDI_CACHE_NAME, source) && FetchedTarget(ctx, true, BIDI_CACHE_NAME, target) &&
         FetchServerFile(link, source, target, BIDI_CACHE_NAME);
}

static BOOL LinkConfigServer(DriverContext *ctx) {
  ConfigServerLink *link = NewLink();
  if (link == nullptr) return FALSE;
  BOOL result = FALSE;
  if (BindConfigServer(link, ctx, true)) {
    uint8_t type = AskServerType(link, PrinterName(ctx));
    const bool noConnection = type == CONFIG_SERVER_TYPE_NO_CONNECTION;
    if (noConnection) type = CONFIG_SERVER_TYPE_CLIENT;
    link->serverType = type;
    bool connected = false;
    // Tested from left to right: clearing comes before connecting, and a server without a
    // connection is cleared but not connected to.
    if (Linkable(type) && link->saveInformationClear(PrinterName(ctx), type) == 0 && !noConnection &&
        link->connect(type, &link->connection, link->linkBlock) == 0) {
      connected = true;
      result = link->clientOsType(link->connection, type, &link->os) == 0 && FetchServerDataFiles(link, ctx) &&
               ReloadConfigurationFromServer(link, ctx);
    }
    // Unlike in the extended link, the answer does not affect the result.
    if (connected) link->disconnect(link->connection, link->linkBlock, type);
    // Works on the fetched local file, so the connection may already be closed. The link must
    // still exist, since its `serverPrinter` names the section.
    if (result) result = ApplyFetched(link, ctx, true);
    UnbindConfigServer(link);
  }
  FreeIfNotNull(link);
  return result;
}

// Writes no "BevlonIni"; that value belongs to the extended link and its later synchronisation.
BOOL ConnectConfigServer(DriverContext *ctx) {
  const DWORD state = GetConfigServerLinkState(ctx);
  if (state == CONFIG_LINK_STATE_OFF) return FALSE;
  if (state == CONFIG_LINK_STATE_CONNECTED) return TRUE;
  if (!LinkConfigServer(ctx)) return FALSE;
  WriteDword(ctx, u"BevlonConnection", 1);
  return TRUE;
}

// ---- DEVMODE, clearing, server type ----

BOOL FetchServerDevmode(DriverContext *ctx, BYTE *devmode, DWORD *serverType) {
  if (devmode == nullptr || !IsConfigServerActive(ctx)) return FALSE;
  ConfigServerLink *link = NewLink();
  if (link == nullptr) return FALSE;
  BOOL result = FALSE;
  if (BindConfigServer(link, ctx)) {
    const uint8_t type = AskServerType(link, PrinterName(ctx));
    link->serverType = type;
    if (serverType != nullptr) *serverType = type;
    bool connected = false;
    uint32_t out = 0, size = 0;
    if (type == CONFIG_SERVER_TYPE_DEVMODE &&
        link->connectEx(type, &link->connection, link->linkBlock, link->serverInfo, &out) == 0) {
      connected = true;
      result = link->devmodeSize(link->connection, type, link->serverPrinterAnsi, &size) == 0 &&
               size == KORV_DEVMODE_TOTAL_SIZE &&
               link->devmode(link->connection, type, link->serverPrinterAnsi, size, devmode) == 0;
    }
    if (connected) link->disconnect(link->connection, link->linkBlock, type);
    UnbindConfigServer(link);
  }
  FreeIfNotNull(link);
  return result;
}

BOOL ClearServerSavedInformation(DriverContext *ctx) {
  if (ctx == nullptr) return FALSE;
  ConfigServerLink *link = NewLink();
  if (link == nullptr) return FALSE;
  BOOL result = FALSE;
  if (BindConfigServer(link, ctx, Basic())) {
    uint8_t type = AskServerType(link, PrinterName(ctx));
    const bool noConnection = type == CONFIG_SERVER_TYPE_NO_CONNECTION;
    if (noConnection) type = CONFIG_SERVER_TYPE_CLIENT;
    // The clearing call is made in the no-connection case too, but FALSE is returned then.
    if (Linkable(type)) result = link->saveInformationClear(PrinterName(ctx), type) == 0 && !noConnection;
    UnbindConfigServer(link);
  }
  FreeIfNotNull(link);
  return result;
}

// TRUE means that the module was bound and asked, not that the type can be linked. On FALSE
// `serverType` is left untouched.
BOOL GetConfigServerType(HANDLE printer, LPCWSTR printerName, BYTE *serverType) {
  if (printerName == nullptr || serverType == nullptr || !IsConfigServerActiveForPrinter(printer)) return FALSE;
  ConfigServerLink *link = NewLink();
  if (link == nullptr) return FALSE;
  BOOL result = FALSE;
  if (BindConfigServerForMachine(link)) {
    *serverType = AskServerType(link, printerName);
    result = TRUE;
    UnbindConfigServer(link);
  }
  FreeIfNotNull(link);
  return result;
}

// ---- The per-user synchronisation ----

static void CopyKey(LPCWSTR fromSection, LPCWSTR toSection, LPCWSTR key, LPCWSTR from, LPCWSTR to, bool skipEmpty,
                    WCHAR *buffer, DWORD size) {
  // A missing key and an empty one both read as empty. With `skipEmpty` the target then keeps its
  // value; without it the target is overwritten with an empty one, so that it matches the source.
  GetPrivateProfileStringW(fromSection, key, u"", buffer, size, from);
  if (skipEmpty && buffer[0] == 0) return;
  WritePrivateProfileStringW(toSection, key, buffer, to);
}

static const DWORD kFreeSizeSettings[] = {915, 916, 917, 918, 919};
static const DWORD kStampSettings[] = {117, 935, 936, 937, 938, 939, 940, 941, 942, 943, 944, 118, 945, 946,
                                       947, 948, 949, 950, 951, 952, 929, 930, 931, 932, 933, 1081, 1098};
static_assert(sizeof kStampSettings / sizeof *kStampSettings == 27, "27 watermark settings");

// Custom sizes and watermarks of the language section.
static void CopySlots(DriverContext *ctx, LPCWSTR from, LPCWSTR to, LPCWSTR language, LPCWSTR countKey,
                      void (*format)(LPWSTR, DWORD, DWORD, DriverContext *), const DWORD *ids, size_t idCount,
                      WCHAR *buffer, DWORD size) {
  CopyKey(language, language, countKey, from, to, false, buffer, size);
  const UINT count = GetPrivateProfileIntW(language, countKey, 0, from);
  // The count comes from a fetched file, and the limit of 1000 keeps a damaged one from causing a
  // near endless loop.
  for (UINT i = 0; i < count && i < 1000; ++i) {
    WCHAR section[128] = {};
    format(section, 128, i, ctx);
    if (section[0] == 0) continue;
    // Skipped when empty, so a slot without a version is not given an empty version key.
    CopyKey(section, section, u"QstVersion", from, to, true, buffer, size);
    for (size_t k = 0; k < idCount; ++k) {
      // An item without a key name has nothing to copy. A null key must not reach the profile
      // functions, which would take it to mean the whole section.
      const WCHAR *key = GetItemKeyName(ctx, ids[k]);
      if (key != nullptr && key[0] != 0) CopyKey(section, section, key, from, to, false, buffer, size);
    }
  }
}

// The printer section's preset or quality list, each entry rewritten to a file directly
// in the shared folder.
static void CopyList(ConfigServerLink *link, DriverContext *ctx, LPCWSTR from, LPCWSTR to, LPCWSTR section,
                     LPCWSTR shared, LPCWSTR countKey, LPCWSTR stem, bool withComment, WCHAR *buffer, DWORD size) {
  // Reads the section of the server's printer and writes to the local printer's section.
  CopyKey(link->serverPrinter, section, countKey, from, to, false, buffer, size);
  const UINT count = GetPrivateProfileIntW(link->serverPrinter, countKey, 0, from);
  for (UINT i = 0; i < count && i < 1000; ++i) {
    WCHAR key[64], value[PATH_CHARS] = {}, local[PATH_CHARS];
    Numbered(key, stem, i);
    GetPrivateProfileStringW(link->serverPrinter, key, u"", value, PATH_CHARS, from);
    LPCWSTR name = FileNameOf(value);
    // A rejected entry keeps its number free: if entry 1 of 3 is refused, entries 0 and 2 stay
    // under their own keys.
    if (!IsAcceptedServerFileName(name, ctx) || !Join(local, PATH_CHARS, {shared, u"\\", name})) continue;
    // With the shared folder "D:\data", an entry "X:\old\a.ini" is stored as "D:\data\a.ini".
    WritePrivateProfileStringW(section, key, local, to);
    for (LPCWSTR suffix : {u"Name", u"Comment"}) {
      // The first letter tells "Comment" from "Name". Quality lists are copied without comments,
      // presets with keys such as "PresetList2Comment".
      if (!withComment && suffix[0] == u'C') continue;
      WCHAR sub[64];
      Join(sub, 64, {key, suffix});
      CopyKey(link->serverPrinter, section, sub, from, to, false, buffer, size);
    }
  }
}

// Each local preset (or quality list) loaded from the printer folder as the server's
// printer and stored where the local store names it.
static void CopyFiles(ConfigServerLink *link, DriverContext *ctx, LPCWSTR to, LPCWSTR section, LPCWSTR folder,
                      LPCWSTR countKey, LPCWSTR stem, DWORD loadFlags, DWORD saveFlags) {
  // Loading a file changes the settings in the context, so they are put aside here and brought
  // back by the pop after the loop.
  PushSettingsSnapshot(ctx);
  // Counts the local list in `to`, so CopyList has to run first to fill it.
  const UINT count = GetPrivateProfileIntW(section, countKey, 0, to);
  for (UINT i = 0; i < count && i < 1000; ++i) {
    WCHAR key[64], local[PATH_CHARS] = {}, source[PATH_CHARS];
    Numbered(key, stem, i);
    GetPrivateProfileStringW(section, key, u"", local, PATH_CHARS, to);
    LPCWSTR name = FileNameOf(local);
    if (!IsAcceptedServerFileName(name, ctx) || !Join(source, PATH_CHARS, {folder, u"\\", name})) continue;
    WCHAR saved[KORV_NAME_CHARS];
    std::memcpy(saved, ctx->work->printerName, sizeof saved);
    // The files in the printer folder were made for the server's printer, so its name stands in
    // during the load. The local name returns before the save, whether or not the load worked.
    Join(ctx->work->printerName, KORV_NAME_CHARS, {link->serverPrinter});
    const BOOL loaded = LoadSettingsFile(ctx->printer, source, loadFlags, ctx);
    std::memcpy(ctx->work->printerName, saved, sizeof saved);
    if (loaded) SaveSettingsFile(ctx->printer, local, saveFlags, ctx);
    // Freed in each round, so that one file's cached preset does not carry over into the next.
    FreePresetCache(ctx);
  }
  PopSettingsSnapshot(ctx, TRUE);
}

static BOOL CopyServerUserSettings(ConfigServerLink *link, DriverContext *ctx) {
  WCHAR shared[MAX_PATH], own[PATH_CHARS], copy[PATH_CHARS], folder[PATH_CHARS];
  LPCWSTR store = GetUserStorePath(ctx);
  // FALSE here also keeps SyncFromConfigServer from marking the settings as applied.
  if (store == nullptr || store[0] == 0 || !SharedDir(ctx, shared, false) ||
      !Join(own, PATH_CHARS, {shared, u"\\", StoreFileName(ctx)}) || SameNoCase(store, own))
    return FALSE;  // the user works on the shared store itself
  if (!PrinterStoreCopy(ctx, copy) || !PrinterFolder(ctx, folder)) return FALSE;
  // Counted in characters; the one buffer serves all key copies below.
  const DWORD size = 2048;
  WCHAR *buffer = static_cast<WCHAR *>(AllocZero(size * sizeof(WCHAR)));
  if (buffer == nullptr) return FALSE;
  LPCWSTR language = LoadLanguageSuffix(ctx);
  if (language != nullptr && language[0] != 0) {
    CopySlots(ctx, copy, store, language, u"FreeSizeCount", FormatFreeSizeKey, kFreeSizeSettings, 5, buffer, size);
    CopySlots(ctx, copy, store, language, u"StampCount", FormatStampKey, kStampSettings, 27, buffer, size);
  }
  LPCWSTR section = GetStoreSectionName(ctx);
  if (section != nullptr) {
    // A copy of its own keeps the section name fixed while CopyFiles swaps the printer name in the
    // context.
    WCHAR target[KORV_NAME_CHARS];
    Join(target, KORV_NAME_CHARS, {section});
    CopyList(link, ctx, copy, store, target, shared, u"Count", u"PresetList", true, buffer, size);
    CopyList(link, ctx, copy, store, target, shared, u"QualityCount", u"QualityList", false, buffer, size);
    // Has to follow the CopyList calls, which write the local paths that the files are saved to.
    CopyFiles(link, ctx, store, target, folder, u"Count", u"PresetList", 0x8004, 4);
    CopyFiles(link, ctx, store, target, folder, u"QualityCount", u"QualityList", 16, 16);
  }
  FreeIfNotNull(buffer);
  return TRUE;
}

// Applies what an earlier extended link fetched and opens no connection. The flag in the store
// copy steers it: 1 means waiting, 2 means applied, 0 or no copy means nothing to do.
BOOL SyncFromConfigServer(DriverContext *ctx, const PRINTER_INFO_2W *printerInfo, const DRIVER_INFO_3W *driverInfo) {
  if (ctx == nullptr || ctx->work == nullptr) return FALSE;
  if (g_userCheck == nullptr || !g_userCheck(ctx, printerInfo, driverInfo)) return FALSE;
  if (!IsConfigServerActive(ctx)) return FALSE;
  WCHAR copy[PATH_CHARS];
  const DWORD flag = PrinterStoreCopy(ctx, copy) ? GetPrivateProfileIntW(u"bevlon", u"BevlonFlg", 0, copy) : 0;
  // The printer data can lack the connection while the store copy still has a flag, and is then
  // restored from it. With flag 2 both values are written and the function returns FALSE, as the
  // settings were applied before.
  if (ReadDword(ctx, u"BevlonConnection") != 1) {
    if (flag != 0) {
      WriteDword(ctx, u"BevlonConnection", 1);
      WriteDword(ctx, u"BevlonIni", flag);
    }
    if (flag != 1) return FALSE;
  }
  bool present = false;
  // Fills in a missing or zero "BevlonIni" from the flag; a value already set is kept.
  if ((ReadDword(ctx, u"BevlonIni", &present) == 0 || !present) && flag != 0) WriteDword(ctx, u"BevlonIni", flag);
  if (flag != 1) return FALSE;
  ConfigServerLink *link = NewLink();
  if (link == nullptr) return FALSE;
  BOOL result = FALSE;
  if (BindConfigServer(link, ctx)) {
    // Asked for the server's printer name, without which the sections in the fetched files cannot
    // be found.
    link->serverType = AskServerType(link, PrinterName(ctx));
    if (CopyServerUserSettings(link, ctx)) {
      // Its result is not used: once the user settings are copied, the synchronisation counts as
      // done.
      ApplyFetched(link, ctx, false);
      WriteDword(ctx, u"BevlonIni", 2);
      // From now on the flag test above ends further calls. If the copying fails, the flag stays 1
      // and the next call tries again.
      WriteBevlonFlag(ctx, 2);
      result = TRUE;
    }
    UnbindConfigServer(link);
  }
  FreeIfNotNull(link);
  return result;
}
