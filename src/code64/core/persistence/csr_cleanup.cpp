// The clean-up of client-side-rendering queues: sections named "\\CSR|..." dropped from
// the stores, preset files and installation INI files, and their job-code registry values.
#include "persistence/csr_cleanup.h"

#include "persistence/batch_install.h"
#include "platform/windows.h"
#include "services/data_folders.h"
#include "services/driver_mutex.h"
#include "services/file_primitives.h"
#include "services/file_locations.h"
#include "services/ini_access.h"
#include "services/memory.h"
#include "services/os_tests.h"
#include "services/printer_names.h"
#include "services/spooler_info.h"
#include "services/store_paths.h"
#include "services/text_conversion.h"
#include "services/wide_text.h"

// Removes what client-side-rendering queues left behind, from INI-style files and from the
// job-code registry keys. CleanupCsrEntries looks its mode up in kModeSteps and runs the chosen
// sweeps in a fixed order: stores with their preset files, installation INI files, then registry
// values. A file sweep ends in StripCsrSections, which reads the file whole, filters it in memory
// with CopyKeptBytes and swaps in a new file only if something was dropped. Registry values go
// either by name prefix or by one exact printer name. StripCsrSectionsFromStores records a
// completed sweep as a marker in the store, which GetCsrRepairState reads back. CleanupCsrFiles
// holds the driver mutex around the work; the other entry points here do not take it.
#define CSR_MARKER_SECTION u"COMMON"
#define CSR_PREFIX_CHARS 6
#define FIRST_RUN_INI u"QV0UC170.ini"
#define JOB_CODE_KEY u"SOFTWARE\\TARVO\\JOBCODE\\"
// Room for the key path, the group name and the terminator. The longest today is 23 characters of
// path plus 17 of "JCStelvixPassword" plus 1, which is 41; a longer group name must still fit or
// GroupKey fails.
#define JOB_CODE_KEY_CHARS 64

static const char kCsrHeader[] = "[\\\\CSR|";  // "[" and the six prefix bytes

// Groups of job-code values, each a key named after the group, in the order they are swept.
static const WCHAR *const kUserJobCodeGroups[] = {
    u"JCBillingCode", u"JCStelvixPassword", u"JCInfo1",   u"JCJobID",
    u"JCOwnerID",     u"JCPrintPassword",   u"JCUserID", u"JCUserName",
};
static const WCHAR *const kDriverJobCodeGroups[] = {u"JCDriverLanguage", u"JCDriverPDL", u"JCDriverVersion"};

// The match is exact, case included. A text shorter than the prefix is handled too: its terminator
// differs from the prefix character at that place, so the loop stops before reading past the end.
static bool StartsWithCsrPrefix(LPCWSTR text) {
  static const WCHAR prefix[] = CSR_NAME_PREFIX;
  if (text == nullptr) return false;
  for (int i = 0; i < CSR_PREFIX_CHARS; ++i) {
    if (text[i] != prefix[i]) return false;
  }
  return true;
}

static bool IsLineBreak(BYTE b) { return b == '\r' || b == '\n'; }

// Where the line starting at `at` has its first byte that is not a blank (space or tab),
// the way the profile reader sees a line.
static DWORD SkipBlanks(const BYTE *bytes, DWORD size, DWORD at) {
  while (at < size && (bytes[at] == ' ' || bytes[at] == '\t')) ++at;
  return at;
}

// Copies the kept bytes of `in` into `out` (room for `size` bytes) and gives their number.
// A section header is a "[" that begins a line (after blanks); only such a header that
// names a client-side-rendering queue starts a drop, and only the next header ends it.
// Line breaks are never part of a double-byte character on any code page, so a trail
// byte "[" never passes for a header.
static DWORD CopyKeptBytes(const BYTE *in, DWORD size, BYTE *out, bool *dropped) {
  DWORD kept = 0;
  bool dropping = false;
  DWORD at = 0;
  while (at < size) {
    DWORD lineStart = at;
    DWORD end = at;
    while (end < size && !IsLineBreak(in[end])) ++end;
    while (end < size && IsLineBreak(in[end])) ++end;  // the line with its break(s)
    DWORD first = SkipBlanks(in, end, lineStart);
    if (first < end && in[first] == '[') {
      // Each header decides afresh, so two client-side-rendering sections in a row are both
      // dropped. The length test comes first so that the byte comparison stays inside this line.
      dropping = end - first >= sizeof kCsrHeader - 1;
      for (DWORD i = 0; dropping && i < sizeof kCsrHeader - 1; ++i) {
        if (in[first + i] != static_cast<BYTE>(kCsrHeader[i])) dropping = false;
      }
    }
    if (dropping) {
      *dropped = true;
    } else {
      for (DWORD i = lineStart; i < end; ++i) out[kept++] = in[i];
    }
    at = end;
  }
  return kept;
}

// Writes `bytes` into a new file beside `path` and puts it in the old one's place, keeping
// the old file's owner, group and access list.
static BOOL ReplaceFileContents(LPCWSTR path, const BYTE *bytes, DWORD count) {
  WCHAR folder[MAX_PATH];
  CopyWideBounded(folder, MAX_PATH, path);
  LPCWSTR name = FindFileNamePart(folder);
  if (name == folder) return FALSE;
  folder[name - folder - 1] = 0;
  WCHAR fresh[MAX_PATH];
  // With 0 as the unique number the call creates the file to reserve its name, which is why it is
  // opened with CREATE_ALWAYS below and must be deleted on failure.
  if (GetTempFileNameW(folder, u"csr", 0, fresh) == 0) return FALSE;
  BOOL ok = FALSE;
  HANDLE file = CreateFileW(fresh, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    DWORD written = 0;
    // A count of 0 is valid: it happens when the dropped sections made up the whole file, and the
    // result is an empty file.
    ok = (count == 0 || WriteFile(file, bytes, count, &written, nullptr)) && written == count;
    if (!FlushFileBuffers(file)) ok = FALSE;
    CloseHandle(file);
  }
  if (ok) {
    PSID owner = nullptr, group = nullptr;
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR sd = nullptr;
    SECURITY_INFORMATION parts = OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
    // The owner, group and access list pointers lead into the descriptor, so it is freed only
    // after they have been applied to the new file. This comes before the move, while `path` still
    // names the old file.
    if (GetNamedSecurityInfoW(path, SE_FILE_OBJECT, parts, &owner, &group, &dacl, nullptr, &sd) == ERROR_SUCCESS) {
      SetNamedSecurityInfoW(fresh, SE_FILE_OBJECT, parts, owner, group, dacl, nullptr);
      LocalFree(sd);
    }
    ok = MoveFileExW(fresh, path, MOVEFILE_REPLACE_EXISTING);
  }
  if (!ok) DeleteFileW(fresh);
  return ok;
}

// TRUE means the file holds no such section any more, whether it was rewritten, had none or was
// empty. FALSE covers an empty path, a file that cannot be opened or read in full, one of 4 GB or
// more, and a failed replacement.
BOOL StripCsrSections(LPCWSTR path) {
  if (path == nullptr || path[0] == 0) return FALSE;
  BOOL result = FALSE;
  BYTE *in = nullptr;
  BYTE *out = nullptr;
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD high = 0;
  DWORD size = file == INVALID_HANDLE_VALUE ? INVALID_FILE_SIZE : GetFileSize(file, &high);
  DWORD read = 0;
  bool loaded = size != INVALID_FILE_SIZE && high == 0;
  if (loaded && size > 0) {
    in = static_cast<BYTE *>(AllocZero(size));
    out = static_cast<BYTE *>(AllocZero(size));
    loaded = in != nullptr && out != nullptr && ReadFile(file, in, size, &read, nullptr) && read == size;
  }
  // The handle must be closed before the replacement: it was opened without delete sharing, so the
  // move over this file would fail while it is open.
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  if (loaded) {
    bool dropped = false;
    DWORD kept = size > 0 ? CopyKeptBytes(in, size, out, &dropped) : 0;
    result = dropped ? ReplaceFileContents(path, out, kept) : TRUE;
  }
  FreeIfNotNull(in);
  FreeIfNotNull(out);
  return result;
}

// ---- Stores, preset files and installation INI files ----

// The data folder of the scope with a trailing backslash.
static bool ScopeDataDir(HANDLE printer, const PRINTER_INFO_2W *info, WORD scope, LPWSTR buffer, DWORD size) {
  DWORD length = scope == 1 ? GetUserDataDirForInfo(printer, info, buffer, size)
                            : GetDataDirForPrinter(printer, info, buffer, size);
  // One character beyond the text is kept free for the backslash. With a size of 260 the longest
  // accepted folder is 258 characters: the backslash goes to index 258 and the terminator to 259.
  if (length == 0 || length + 1 >= size) return false;
  if (buffer[length - 1] != u'\\') {
    buffer[length] = u'\\';
    buffer[length + 1] = 0;
  }
  return true;
}

// Gives 2 when the store exists without the marker, so a sweep is still due; 0 when there is
// nothing to do (no printer info, no store file, or the marker is set); 1 when the store path
// cannot be built.
DWORD GetCsrRepairState(HANDLE printer, const PRINTER_INFO_2W *info, WORD scope) {
  if (info == nullptr) return 0;
  WCHAR store[MAX_PATH];
  if (!BuildStorePathForInfo(store, MAX_PATH, scope, printer, info)) return 1;
  if (GetFileAttributesW(store) == INVALID_FILE_ATTRIBUTES) return 0;
  WCHAR marker[8];
  ReadIniString(CSR_MARKER_SECTION, CSR_REPAIR_MARKER, u"", marker, 8, store);
  return marker[0] != 0 ? 0 : 2;
}

// The result is 1 only when a path cannot be built. A store or preset file that could not be
// stripped still gives 0, so completion is to be judged by the marker and not by the result.
DWORD StripCsrSectionsFromStores(HANDLE printer, const PRINTER_INFO_2W *info, WORD scope, BOOL setMarker) {
  WCHAR store[MAX_PATH];
  WCHAR folder[MAX_PATH];
  if (!BuildStorePathForInfo(store, MAX_PATH, scope, printer, info) || !ScopeDataDir(printer, info, scope, folder, MAX_PATH)) {
    return 1;
  }
  if (!StripCsrSections(store)) return 0;

  // The installed preset files: the store file's first four characters, then "*.qsr".
  LPCWSTR storeName = FindFileNamePart(store);
  WCHAR prefix[5];
  CopyWideBounded(prefix, 5, storeName);
  WCHAR pattern[MAX_PATH];
  if (!JoinWideBounded(pattern, MAX_PATH, folder, prefix, u"*.qsr")) return 1;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(pattern, &found);
  if (search == INVALID_HANDLE_VALUE) return 0;
  bool all = true;
  // Files are replaced while the search runs. The temporary ones end in ".tmp" and so do not match
  // the pattern, and a preset file met twice is simply found to have nothing left to drop.
  do {
    WCHAR path[MAX_PATH];
    if (!JoinWideBounded(path, MAX_PATH, folder, found.cFileName) || !StripCsrSections(path)) all = false;
  } while (all && FindNextFileW(search, &found));
  FindClose(search);
  // Reached with `all` set only if the store and each preset file found were processed. After a
  // failure the marker is left as it was, so a store without one keeps reporting state 2.
  if (all) WriteIniString(CSR_MARKER_SECTION, CSR_REPAIR_MARKER, setMarker ? u"1" : nullptr, store);
  return 0;
}

// `which` 1 selects the system batch INI, any other value the first-run file in the shared data
// folder. The path starts out empty because the batch path builder may leave the buffer untouched,
// and an empty path is how failure is recognised.
DWORD StripCsrSectionsFromIni(HANDLE printer, const PRINTER_INFO_2W *info, DWORD which) {
  WCHAR path[MAX_PATH];
  path[0] = 0;
  if (which == 1) {
    BuildSystemBatchIniPath(path, MAX_PATH);
  } else {
    WCHAR folder[MAX_PATH];
    if (ScopeDataDir(printer, info, 0, folder, MAX_PATH)) JoinWideBounded(path, MAX_PATH, folder, FIRST_RUN_INI);
  }
  if (path[0] == 0) return 1;
  if (GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES) return 0;  // nothing to strip
  return StripCsrSections(path) ? 0 : 1;
}

// ---- Job-code registry values ----

static bool GroupKey(LPWSTR buffer, LPCWSTR group) {
  return JoinWideBounded(buffer, JOB_CODE_KEY_CHARS, JOB_CODE_KEY, group);
}

// TRUE says that the key could be opened, not that a value was deleted.
BOOL DeleteCsrRegistryValues(LPCWSTR subkey, HKEY root) {
  if (subkey == nullptr) return FALSE;
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, subkey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return FALSE;
  DWORD longest = 0;
  LPWSTR name = nullptr;
  if (RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &longest, nullptr, nullptr,
                       nullptr) == ERROR_SUCCESS) {
    // The reported longest name does not count the terminator, hence the extra character. Deleting
    // values cannot make a remaining name longer, so one buffer serves all passes.
    name = static_cast<LPWSTR>(AllocZero((static_cast<SIZE_T>(longest) + 1) * sizeof(WCHAR)));
  }
  bool again = name != nullptr;
  while (again) {
    again = false;
    for (DWORD index = 0;; ++index) {
      // Set again for each call, because the enumeration overwrites it with the length of the name
      // it returned.
      DWORD chars = longest + 1;
      if (RegEnumValueW(key, index, name, &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
      if (StartsWithCsrPrefix(name)) {
        // With two matching values the outer loop runs three times: two passes delete one each and
        // the third finds none. A failed deletion ends the loop, since starting again would meet
        // the same value forever.
        again = RegDeleteValueW(key, name) == ERROR_SUCCESS;  // the indexes moved: from the start
        break;
      }
    }
  }
  FreeIfNotNull(name);
  RegCloseKey(key);
  return TRUE;
}

// Stops at the first group whose key cannot be opened, leaving the later groups unswept, so the
// order of the arrays matters. The result is 0 in either case.
static DWORD DeleteCsrGroupValues(HKEY root, const WCHAR *const *groups, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    WCHAR subkey[JOB_CODE_KEY_CHARS];
    if (!GroupKey(subkey, groups[i]) || !DeleteCsrRegistryValues(subkey, root)) break;
  }
  return 0;
}

DWORD DeleteCsrJobCodeUserValues(void) {
  return DeleteCsrGroupValues(HKEY_CURRENT_USER, kUserJobCodeGroups, sizeof kUserJobCodeGroups / sizeof *kUserJobCodeGroups);
}

DWORD DeleteCsrJobCodeDriverValues(void) {
  return DeleteCsrGroupValues(HKEY_LOCAL_MACHINE, kDriverJobCodeGroups,
                              sizeof kDriverJobCodeGroups / sizeof *kDriverJobCodeGroups);
}

BOOL DeleteRegistryValue(LPCWSTR subkey, HKEY root, LPCWSTR valueName) {
  if (subkey == nullptr || valueName == nullptr) return FALSE;
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, subkey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return FALSE;
  BOOL deleted = RegDeleteValueW(key, valueName) == ERROR_SUCCESS;
  RegCloseKey(key);
  return deleted;
}

// Here the value name is the printer name itself. Unlike the prefix sweep, a group whose key or
// value is missing is passed over and the rest are still tried; FALSE means only that there was no
// name.
static BOOL DeleteNamedGroupValues(LPCWSTR printerName, HKEY root, const WCHAR *const *groups, size_t count) {
  if (printerName == nullptr || printerName[0] == 0) return FALSE;
  for (size_t i = 0; i < count; ++i) {
    WCHAR subkey[JOB_CODE_KEY_CHARS];
    if (GroupKey(subkey, groups[i])) DeleteRegistryValue(subkey, root, printerName);
  }
  return TRUE;
}

BOOL DeleteJobCodeUserValues(LPCWSTR printerName) {
  return DeleteNamedGroupValues(printerName, HKEY_CURRENT_USER, kUserJobCodeGroups,
                                sizeof kUserJobCodeGroups / sizeof *kUserJobCodeGroups);
}

BOOL DeleteJobCodeDriverValues(LPCWSTR printerName) {
  return DeleteNamedGroupValues(printerName, HKEY_LOCAL_MACHINE, kDriverJobCodeGroups,
                                sizeof kDriverJobCodeGroups / sizeof *kDriverJobCodeGroups);
}

// ---- The clean-up modes ----

// What each mode does, in this order.
struct CsrModeSteps {
  bool sharedStore;
  bool userStore;
  bool firstRunFile;
  bool batchIni;
  bool driverValues;
  bool userValues;
};

// Indexed directly by mode, so the rows must stay in mode order and their number must equal
// CSR_MODE_PRINTER_VALUES, the one mode that is handled without a row.
static const CsrModeSteps kModeSteps[] = {
    {true, false, true, true, true, false},  // 0 printer initialisation
    {true, true, false, false, true, true},  // 1 a connection added
    {true, true, true, true, true, true},    // 2 driver upgrade
    {true, true, true, true, true, true},    // 3 DEVMODE conversion
    {true, true, true, true, true, true},    // 4 after a user-interface callback
};

// Gives 1 for a null printer, an unknown mode or printer info that cannot be fetched, and
// otherwise 0 whatever the single steps returned. Info passed in remains the caller's; only info
// fetched here is freed.
DWORD CleanupCsrEntries(HANDLE printer, const PRINTER_INFO_2W *info, BOOL setMarker, DWORD mode) {
  if (printer == nullptr || mode > CSR_MODE_PRINTER_VALUES) return 1;
  PRINTER_INFO_2W *fetched = nullptr;
  if (info == nullptr) {
    fetched = static_cast<PRINTER_INFO_2W *>(GetPrinterInfo(printer, 2));
    info = fetched;
  }
  DWORD result = 1;
  if (info != nullptr) {
    result = 0;
    if (mode == CSR_MODE_PRINTER_VALUES) {
      DeleteJobCodeDriverValues(info->pPrinterName);
      DeleteJobCodeUserValues(info->pPrinterName);
    } else {
      const CsrModeSteps &steps = kModeSteps[mode];
      if (steps.sharedStore) StripCsrSectionsFromStores(printer, info, 0, setMarker);
      if (steps.userStore) StripCsrSectionsFromStores(printer, info, 1, setMarker);
      if (steps.firstRunFile) StripCsrSectionsFromIni(printer, info, 0);
      if (steps.batchIni) StripCsrSectionsFromIni(printer, info, 1);
      if (steps.driverValues) DeleteCsrJobCodeDriverValues();
      if (steps.userValues) DeleteCsrJobCodeUserValues();
    }
  }
  FreeIfNotNull(fetched);
  return result;
}

// Runs the sweep without setting the marker, and holds the driver mutex so that the reading and
// replacing of the files happen under one lock.
DWORD CleanupCsrFiles(HANDLE printer, const PRINTER_INFO_2W *info) {
  if (printer == nullptr) return 1;
  LockDriverMutex(nullptr);
  DWORD result = CleanupCsrEntries(printer, info, FALSE, CSR_MODE_AFTER_CALLBACK);
  UnlockDriverMutex(nullptr);
  return result;
}

// Deletes the values named exactly after this printer, under both the machine-wide and the current
// user's keys. No file is touched and the mutex is not taken.
DWORD CleanupCsrUserValues(HANDLE printer, const PRINTER_INFO_2W *info) {
  return CleanupCsrEntries(printer, info, FALSE, CSR_MODE_PRINTER_VALUES);
}

BOOL IsCsrPrinterName(HANDLE printer, const PRINTER_INFO_2W *info) {
  if (!IsVistaOrLater()) return FALSE;
  PRINTER_INFO_2W *fetched = nullptr;
  if (info == nullptr && printer != nullptr) {
    fetched = static_cast<PRINTER_INFO_2W *>(GetPrinterInfo(printer, 2));
    info = fetched;
  }
  BOOL result = FALSE;
  if (info != nullptr && info->pPrinterName != nullptr && WideTextLength(info->pPrinterName) >= CSR_PREFIX_CHARS) {
    WCHAR head[CSR_PREFIX_CHARS + 1];
    // lstrcmpiW compares whole strings, so the first six characters are cut out before the
    // comparison. Case is ignored here, unlike in StartsWithCsrPrefix.
    CopyWideBounded(head, CSR_PREFIX_CHARS + 1, info->pPrinterName);
    result = lstrcmpiW(head, CSR_NAME_PREFIX) == 0;
  }
  FreeIfNotNull(fetched);
  return result;
}

BOOL IsNotDsPublishedName(HANDLE printer) {
  if (!IsVistaOrLater()) return FALSE;
  DWORD type = 0;
  DWORD needed = 0;
  WCHAR name[MAX_PATH];
  DWORD error = GetPrinterDataExW(printer, u"DsSpooler", u"printerName", &type, reinterpret_cast<BYTE *>(name),
                                  sizeof name, &needed);
  // ERROR_MORE_DATA means that the value exists but is longer than the buffer, so it counts as
  // published. Every other error gives TRUE, not just a missing value.
  return error != ERROR_SUCCESS && error != ERROR_MORE_DATA;
}
