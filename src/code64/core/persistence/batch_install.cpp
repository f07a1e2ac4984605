// Batch installation: the printer sections of the system batch INI and of the driver INI,
// their one-shot keys (deleted after use), the markers that record they acted, and the
// batch and driver default bundles loaded into a context.
#include "persistence/batch_install.h"

#include <cstring>

#include <devmode_private.h>
#include <driver_description.h>
#include <settings_block.h>
#include <settings_item.h>

#include "devicelink/device_link.h"
#include "persistence/device_store.h"
#include "persistence/first_run.h"
#include "persistence/free_size_slots.h"
#include "persistence/preset_install.h"
#include "persistence/preset_refresh.h"
#include "persistence/settings_files.h"
#include "persistence/stamp_store.h"
#include "persistence/user_store.h"
#include "platform/windows.h"
#include "services/data_folders.h"
#include "services/driver_mutex.h"
#include "services/file_locations.h"
#include "services/file_primitives.h"
#include "services/ini_access.h"
#include "services/memory.h"
#include "services/os_tests.h"
#include "services/printer_data.h"
#include "services/printer_names.h"
#include "services/spooler_info.h"
#include "services/store_paths.h"
#include "services/terminal_server.h"
#include "services/text_conversion.h"
#include "services/wide_text.h"
#include "settings/generated/setting_ids.h"

// Every path buffer here has this many characters, and ReadBundleKey writes up to that many
// without being told the size, so a caller's buffer must not be smaller.
#define PATH_CHARS BATCH_PATH_CHARS
// Default handed to the INI reads for keys where an empty value has its own meaning, usually
// "clear it". A missing key then reads as "*" and stays distinct from a key that is present but
// empty; a key written as "*" counts as missing too.
#define UNSET u"*"
// Default for the file count, so a missing count key can be told from a real number; ENTRY_LIMIT
// keeps accepted counts just below it.
#define COUNT_MISSING 0xFFFFu
#define ENTRY_LIMIT 0xFFFEu
// Default for the marker read in IsDrvInstSet; a missing key gives this value and counts as not
// set.
#define DRV_INST_SET_DEFAULT 0x7FFF
// Room the spool and data folders leave for the names later appended to them.
#define SPOOL_DIR_RESERVE 21u
// Checked after the trailing backslash is added: a folder is accepted only while its length plus
// 46 stays below PATH_CHARS.
#define DATA_DIR_RESERVE 46u
// Bytes of the accepted texts in the ANSI code page.
#define USER_ID_BYTES 8
// These limits count bytes, not characters. In a double-byte code page, eight two-byte characters
// already fill the 16 bytes of an owner name.
#define OWNER_NAME_BYTES 16
#define NETWORK_KEY_BYTES 32
#define AUTH_USER_BYTES 128
// The job-code item a cleared authentication user name deletes.
#define JOB_CODE_ITEM_AUTH_USER 9
// Largest watermark count taken from a bundle (the slot numbers below the uncounted one).
#define BUNDLE_STAMP_LIMIT (STAMP_UNCOUNTED - 1u)

// ---- Small helpers ----

static bool Usable(DriverContext *ctx) { return ctx != nullptr && ctx->work != nullptr && ctx->settings != nullptr; }

// Tells a full drive path from a bare name. Null and empty text give false, and so does a network
// path, which begins with a backslash.
static bool HasDriveLetter(LPCWSTR path) {
  WCHAR c = path != nullptr ? path[0] : 0;
  return ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')) && path[1] == u':';
}

static bool Same(LPCWSTR a, LPCWSTR b) { return lstrcmpW(a, b) == 0; }
static bool IsUnset(LPCWSTR value) { return Same(value, UNSET); }

// Empty text is not a number here, so callers have to handle the empty case, which means "clear",
// before or apart from this test.
static bool AllDigits(LPCWSTR text) {
  if (text == nullptr || text[0] == 0) return false;
  for (; *text != 0; ++text)
    if (*text < u'0' || *text > u'9') return false;
  return true;
}

static bool IsAsciiLetterOrDigit(WCHAR c) {
  return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// Bytes the text takes in the ANSI code page, without the terminator.
static int AnsiBytes(LPCWSTR text) {
  // The length of -1 makes the count include the terminator, hence the subtraction: "AB1" gives 4
  // in a single-byte code page and is reported as 3.
  int n = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
  return n > 0 ? n - 1 : 0;
}

// At most `bytes` ANSI bytes, and (when asked) only ASCII letters and digits.
static bool Acceptable(LPCWSTR text, int bytes, bool lettersAndDigits) {
  // Length is tested before content, and empty text passes both tests; TakeText deals with empty
  // text before it gets here.
  if (AnsiBytes(text) > bytes) return false;
  if (lettersAndDigits)
    for (LPCWSTR p = text; *p != 0; ++p)
      if (!IsAsciiLetterOrDigit(*p)) return false;
  return true;
}

// An id with no item in this context is skipped silently, so callers can set texts without first
// asking whether the item exists.
static void SetText(DriverContext *ctx, DWORD id, LPCWSTR text) {
  SettingItem *item = FindItemById(ctx, id);
  if (item != nullptr) SetItemString(ctx, item, text);
}

// The setting's text into `buffer` of `capacity` characters (empty when it has none).
static void GetText(DriverContext *ctx, DWORD id, LPWSTR buffer, DWORD capacity) {
  buffer[0] = 0;
  SettingItem *item = FindItemById(ctx, id);
  if (item == nullptr || ITEM_SIZE(item) == 0) return;
  WCHAR text[KORV_SCRATCH_CHARS] = {};
  // An item whose size reaches the scratch size is not read at all, so the caller gets empty text
  // rather than a cut one.
  if (ITEM_SIZE(item) < KORV_SCRATCH_CHARS) GetItemString(ctx, item, text);
  CopyWideBounded(buffer, capacity, text);
}

// A null value removes the key. Writing an empty value would leave it present, and for several
// batch keys that is a request to clear a setting.
static void DeleteKey(LPCWSTR file, LPCWSTR section, LPCWSTR key) { WriteIniString(section, key, nullptr, file); }

// Mode 1: only from an existing file; mode 0: in any case, keeping the file's time.
static void DeleteKeyByMode(LPCWSTR file, LPCWSTR section, LPCWSTR key, DWORD mode) {
  // Callers pass mode 1 for the driver INI and mode 0 for the system batch INI.
  if (file == nullptr || file[0] == 0) return;
  if (mode == 1 && !FileExists(file)) return;
  WriteIniStringKeepTime(section, key, nullptr, file, mode == 1 ? 1 : 0);
}

static void WriteNumber(LPCWSTR file, LPCWSTR section, LPCWSTR key, DWORD value) {
  // Sixteen characters are enough: the largest DWORD, 4294967295, takes ten digits and a
  // terminator.
  WCHAR text[16];
  wsprintfW(text, u"%u", static_cast<unsigned>(value));
  WriteIniString(section, key, text, file);
}

// Writes the two items as they stand in the context, so the settings have to be changed before
// this is called. An item that is not found is passed over.
static void WriteLogCodesToPrinterData(DriverContext *ctx) {
  static const DWORD kIds[] = {kQdmLogCodeUse, kQdmLogCode};
  for (DWORD id : kIds) {
    SettingItem *item = FindItemById(ctx, id);
    if (item != nullptr) WriteItemToPrinterData(ctx->printer, ctx, item);
  }
}

static WCHAR AsciiUpper(WCHAR c) { return c >= u'a' && c <= u'z' ? static_cast<WCHAR>(c - u'a' + u'A') : c; }

// The path begins with the macro (ASCII letters compared without regard to case).
static bool StartsWithMacro(LPCWSTR path, LPCWSTR macro) {
  // The test for the end of the path comes first, so a path shorter than the macro, such as
  // "%SYS", ends the comparison without reading beyond its terminator.
  for (; *macro != 0; ++path, ++macro)
    if (*path == 0 || AsciiUpper(*path) != AsciiUpper(*macro)) return false;
  return true;
}

// A folder of that name exists (a drive's root included).
static bool FolderExists(LPCWSTR path) {
  DWORD attributes = GetFileAttributesW(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The printer's name is its section name in the batch INI. An empty name becomes null, so callers
// need a single test for "no section".
static LPCWSTR PrinterSection(DriverContext *ctx) {
  LPCWSTR name = GetPrinterName(ctx);
  return name != nullptr && name[0] != 0 ? name : nullptr;
}

// ---- Names and paths ----

LPCWSTR GetBatchIniName(void) { return BATCH_INI_NAME; }

// A buffer below PATH_CHARS is returned untouched. Callers with their own buffer zero it first, so
// an empty string tells them that no path was built.
LPWSTR BuildSystemBatchIniPath(LPWSTR buffer, DWORD size) {
  if (buffer == nullptr || size < PATH_CHARS) return buffer;
  return BuildPathInSystemDir(buffer, size, GetBatchIniName());
}

// The path lives in the work area, so the pointer belongs to the context: callers must not free
// it, and each call builds the path there again.
LPWSTR GetSystemBatchIniPath(DriverContext *ctx) {
  if (ctx == nullptr || ctx->work == nullptr) return nullptr;
  return BuildSystemBatchIniPath(ctx->work->batchIniPath, KORV_PATH_CHARS);
}

// ---- Section tests ----

BOOL IsBatchSectionEmpty(LPCWSTR file, LPCWSTR section) {
  // Missing arguments, and below a failed allocation, answer FALSE, which reads as "not empty".
  // HasSectionIn therefore checks its arguments before it turns the answer round.
  if (file == nullptr || section == nullptr || section[0] == 0) return FALSE;
  // For these keys an empty value means the same as no key, so they are read with an empty
  // default.
  static const char16_t *const kEmptyUnset[] = {BATCH_KEY_DEFAULT_BUNDLE, BATCH_KEY_USER_ID, BATCH_KEY_OWNER_ID};
  // For these an empty value is an instruction to clear something, so a key present without text
  // makes the section non-empty. The spool folder keys are in none of the lists: a section holding
  // only those counts as empty.
  static const char16_t *const kStarUnset[] = {BATCH_KEY_USER_CODE, BATCH_KEY_DATA_DIR, BATCH_KEY_DATA_DIR_CLIENT};
  static const char16_t *const kCredentials[] = {BATCH_KEY_NETWORK_KEY, BATCH_KEY_SECURE_MODE, BATCH_KEY_AUTH_USER,
                                                 BATCH_KEY_AUTH_MODE};
  WCHAR *value = static_cast<WCHAR *>(AllocZero(PATH_CHARS * sizeof(WCHAR)));
  if (value == nullptr) return FALSE;
  BOOL empty = TRUE;
  for (const char16_t *key : kEmptyUnset) {
    ReadIniString(section, key, u"", value, PATH_CHARS, file);
    if (value[0] != 0) empty = FALSE;
  }
  for (const char16_t *key : kStarUnset) {
    ReadIniString(section, key, UNSET, value, PATH_CHARS, file);
    if (!IsUnset(value)) empty = FALSE;
  }
  // The credential keys count only while the feature is enabled, the same condition under which
  // ApplyBatchCredentials reads them.
  if (IsFeatureKindEnabled(nullptr, 0, 0)) {
    for (const char16_t *key : kCredentials) {
      ReadIniString(section, key, UNSET, value, PATH_CHARS, file);
      if (!IsUnset(value)) empty = FALSE;
    }
  }
  FreeIfNotNull(value);
  return empty;
}

// The common test behind the Has...BatchSection functions: the file must exist and the printer's
// section must hold at least one key that IsBatchSectionEmpty looks at.
static BOOL HasSectionIn(LPCWSTR file, LPCWSTR printerName) {
  if (file == nullptr || file[0] == 0 || printerName == nullptr || printerName[0] == 0) return FALSE;
  if (!FileExists(file)) return FALSE;
  return IsBatchSectionEmpty(file, printerName) ? FALSE : TRUE;
}

BOOL HasSystemBatchSection(DriverContext *ctx) {
  if (ctx == nullptr || ctx->work == nullptr) return FALSE;
  return HasSectionIn(GetSystemBatchIniPath(ctx), PrinterSection(ctx));
}

BOOL HasSystemBatchSectionForName(LPCWSTR printerName) {
  WCHAR file[PATH_CHARS] = {};
  BuildSystemBatchIniPath(file, PATH_CHARS);
  return HasSectionIn(file, printerName);
}

BOOL HasDriverBatchSection(LPCWSTR printerName, HANDLE printer) {
  WCHAR file[MAX_PATH] = {};
  if (GetDriverIniPathForHandle(printer, file, 0) == nullptr) return FALSE;
  return HasSectionIn(file, printerName);
}

// Asks twice: the section must hold a known batch key, and the section itself must be readable
// under the name obtained from the handle.
BOOL HasSystemBatchSectionForPrinter(HANDLE printer) {
  WCHAR name[KORV_NAME_CHARS] = {};
  if (GetPrinterNameForHandle(printer, name, KORV_NAME_CHARS) == nullptr || name[0] == 0) return FALSE;
  if (!HasSystemBatchSectionForName(name)) return FALSE;
  WCHAR file[PATH_CHARS] = {};
  BuildSystemBatchIniPath(file, PATH_CHARS);
  // The 64 characters need not hold the whole section. A section cut to fit still returns a
  // non-zero length, and only zero or non-zero matters.
  WCHAR probe[64];
  return GetPrivateProfileSectionW(name, probe, 64, file) != 0 ? TRUE : FALSE;
}

// ---- "DefaultQst" of each place ----

static BOOL ReadBundleKey(LPWSTR buffer, LPCWSTR section, LPCWSTR file) {
  if (buffer == nullptr) return FALSE;
  buffer[0] = 0;
  if (section == nullptr || section[0] == 0 || file == nullptr || file[0] == 0) return FALSE;
  ReadIniString(section, BATCH_KEY_DEFAULT_BUNDLE, u"", buffer, PATH_CHARS, file);
  return buffer[0] != 0 ? TRUE : FALSE;
}

// The section is the printer's name, and the batch INI path must start with a drive letter;
// otherwise the key is not read.
BOOL GetBatchDefaultQst(LPWSTR buffer, DriverContext *ctx) {
  if (buffer != nullptr) buffer[0] = 0;
  if (buffer == nullptr || ctx == nullptr || ctx->work == nullptr) return FALSE;
  LPCWSTR file = GetSystemBatchIniPath(ctx);
  if (!HasDriveLetter(file)) return FALSE;
  return ReadBundleKey(buffer, PrinterSection(ctx), file);
}

// Same lookup as GetBatchDefaultQst for callers that have only the printer information and no
// context; the INI path is built in a local buffer instead of the work area.
BOOL GetBatchDefaultQstForInfo(LPWSTR buffer, const PRINTER_INFO_2W *info) {
  if (buffer != nullptr) buffer[0] = 0;
  if (buffer == nullptr || info == nullptr || info->pPrinterName == nullptr) return FALSE;
  WCHAR file[PATH_CHARS] = {};
  BuildSystemBatchIniPath(file, PATH_CHARS);
  if (!HasDriveLetter(file)) return FALSE;
  return ReadBundleKey(buffer, info->pPrinterName, file);
}

// In the driver INI the section is the language code, not the printer's name, so this default is
// shared by the printers that use that INI and language.
BOOL GetDefaultQstPath(LPWSTR buffer, DriverContext *ctx) {
  if (buffer != nullptr) buffer[0] = 0;
  if (buffer == nullptr || ctx == nullptr || ctx->work == nullptr) return FALSE;
  return ReadBundleKey(buffer, GetStoreLanguageCode(ctx), GetDriverIniPath(ctx));
}

BOOL GetDriverDefaultQst(LPWSTR buffer, DriverContext *ctx, const DRIVER_INFO_3W *driverInfo) {
  if (buffer != nullptr) buffer[0] = 0;
  if (buffer == nullptr || ctx == nullptr || ctx->work == nullptr) return FALSE;
  return ReadBundleKey(buffer, GetStoreLanguageCode(ctx), GetDriverIniPathForInfo(ctx, driverInfo));
}

// Reads the bundle name from the user store. ApplyBatchDefaultBundle turns to it in the upgrade
// case, where the batch INI no longer names a bundle.
BOOL GetStoreDefaultQst(LPWSTR buffer, DriverContext *ctx) {
  if (buffer != nullptr) buffer[0] = 0;
  if (buffer == nullptr || ctx == nullptr || ctx->work == nullptr) return FALSE;
  return ReadBundleKey(buffer, GetStoreSectionName(ctx), GetUserStorePath(ctx));
}

// ---- Markers ----

BOOL SetBatchInstallDone(LPCWSTR file, LPCWSTR section, DWORD value) {
  if (file == nullptr || file[0] == 0 || section == nullptr || section[0] == 0) return FALSE;
  WriteNumber(file, section, BATCH_KEY_INSTALL_DONE, value);
  return TRUE;
}

BOOL SetDrvInstSet(LPCWSTR file, LPCWSTR section, DWORD value) {
  if (file == nullptr || file[0] == 0 || section == nullptr || section[0] == 0) return FALSE;
  WriteNumber(file, section, BATCH_KEY_DRV_INST_SET, value);
  return TRUE;
}

BOOL IsDrvInstSet(LPCWSTR file, LPCWSTR section) {
  if (file == nullptr || file[0] == 0 || section == nullptr || section[0] == 0) return FALSE;
  // Both an explicit 0 and a missing key, read as 0x7FFF, answer FALSE; a value such as 1, as the
  // batch functions write it, answers TRUE.
  UINT value = ReadIniInt(section, BATCH_KEY_DRV_INST_SET, DRV_INST_SET_DEFAULT, file);
  return value != 0 && value != DRV_INST_SET_DEFAULT ? TRUE : FALSE;
}

// Records the result in up to three places: the given INI, the user store and, when asked, printer
// data. The file may be null or empty, which leaves out only the INI. TRUE means that the context
// was usable, not that each write succeeded.
BOOL MarkBatchInstallDone(LPCWSTR file, LPCWSTR section, DWORD value, BOOL alsoPrinterData, DriverContext *ctx) {
  if (ctx == nullptr || ctx->work == nullptr) return FALSE;
  if (file != nullptr && file[0] != 0) SetBatchInstallDone(file, section, value);
  LPCWSTR store = GetUserStorePath(ctx);
  LPCWSTR storeSection = GetStoreSectionName(ctx);
  if (store != nullptr && store[0] != 0 && storeSection != nullptr && storeSection[0] != 0)
    WriteNumber(store, storeSection, BATCH_KEY_INSTALL_DONE, value);
  // Stored as the raw four bytes of the DWORD; IsBatchInstallDoneInPrinterData reads it back in
  // the same form.
  if (alsoPrinterData) SetPrinterDataBinary(ctx->printer, &value, sizeof(value), BATCH_KEY_INSTALL_DONE);
  return TRUE;
}

BOOL IsBatchInstallDoneInPrinterData(HANDLE printer) {
  DWORD value = 0;
  if (!GetPrinterDataValue(printer, &value, sizeof(value), BATCH_KEY_INSTALL_DONE)) return FALSE;
  return value != 0 ? TRUE : FALSE;
}

// Looks in the store file for the section named after the printer, not the store section that
// GetStoreDefaultQst uses, and only tells whether a bundle name is there.
BOOL HasBatchInstQst(DriverContext *ctx) {
  if (ctx == nullptr || ctx->work == nullptr) return FALSE;
  WCHAR store[MAX_PATH] = {};
  if (!BuildStorePathForPrinter(store, 0, 0, ctx->printer) || store[0] == 0) return FALSE;
  LPCWSTR section = PrinterSection(ctx);
  if (section == nullptr) return FALSE;
  WCHAR value[PATH_CHARS];
  ReadIniString(section, BATCH_KEY_STORE_BUNDLE, u"", value, PATH_CHARS, store);
  return value[0] != 0 ? TRUE : FALSE;
}

// ---- User code and credentials ----

// The user code and its use switch set (or cleared), handed to the job-code plug-in and
// written to printer data.
static void StoreUserCode(DriverContext *ctx, LPCWSTR code, DWORD use) {
  SetSettingRaw(ctx, kQdmLogCodeUse, use);
  SetText(ctx, kQdmLogCode, code);
  SetText(ctx, kQdmUserCode, code);
  WriteJobCodeItems(ctx, JOB_CODE_USER_CODE);
  SaveJobCodeItemSettings(ctx, JOB_CODE_USER_CODE);
  WriteLogCodesToPrinterData(ctx);
}

// Takes the user code key once and deletes it whatever its value. Four cases: missing changes no
// setting, empty clears the code, digits set it, and other text is refused. handled becomes 1 in
// the last three.
void ApplyBatchUserCode(LPCWSTR file, LPCWSTR section, DWORD *handled, DriverContext *ctx) {
  if (handled != nullptr) *handled = 0;
  if (!Usable(ctx) || file == nullptr || section == nullptr || section[0] == 0) return;
  // Stays 0 when the key is missing or refused. ApplyBatchDefaultBundle reads it later and takes a
  // user code from the bundle only while it is 0, so this function has to run before that one.
  ctx->work->batchUserCode = 0;
  WCHAR code[KORV_USER_CODE_CHARS];
  ReadIniString(section, BATCH_KEY_USER_CODE, UNSET, code, KORV_USER_CODE_CHARS, file);
  DWORD taken = 0;
  if (IsUnset(code)) {
    ClearDmBatchUserCodeFlag(ctx);
  } else if (code[0] == 0) {
    WriteFirstRunUserCode(section, 2, ctx);
    ClearDmLogCodeUseFlag(ctx);
    StoreUserCode(ctx, u"", 0);
    taken = 1;
    ctx->work->batchUserCode = 1;
    ClearDmBatchUserCodeFlag(ctx);
  } else if (AllDigits(code)) {
    StoreUserCode(ctx, code, 1);
    taken = 1;
    ctx->work->batchUserCode = 1;
    MarkDmBatchUserCodeFlag(ctx);
  } else {
    // Text such as "12a4" counts as handled but leaves the stored code and batchUserCode alone.
    taken = 1;
    ClearDmBatchUserCodeFlag(ctx);
  }
  if (handled != nullptr) *handled = taken;
  DeleteKey(file, section, BATCH_KEY_USER_CODE);
}

// Reading of one credential key: its text into `value` (`chars` with the terminator) and
// whether it is present in a set form.
static bool ReadCredential(LPCWSTR file, LPCWSTR section, LPCWSTR key, LPWSTR value, DWORD chars) {
  ReadIniString(section, key, UNSET, value, chars, file);
  return !IsUnset(value);
}

// State carried through one run over the credential keys, so that job codes and the INI marker are
// written once at the end.
struct CredentialPass {
  DriverContext *ctx;
  LPCWSTR file;
  LPCWSTR section;
  // JOB_CODE_ bits of the texts that were set or cleared; a refused text adds none.
  DWORD mask;
  // A key was present, even if its text was refused. This becomes the return value of
  // ApplyBatchCredentials.
  bool acted;
  // Set by SetAuthMode, so that a change of mode alone still marks the INI although no job-code
  // bit is set.
  bool modeChanged;
};

static void SetAuthMode(CredentialPass *pass, DWORD id, DWORD value) {
  SetSettingRaw(pass->ctx, id, value);
  pass->modeChanged = true;
}

// The text setting taken from a present key: cleared when empty, set when acceptable.
// Returns 0 refused, 1 set, 2 cleared.
static int TakeText(CredentialPass *pass, DWORD id, LPCWSTR value, int bytes) {
  if (value[0] == 0) {
    SetText(pass->ctx, id, u"");
    return 2;
  }
  if (!Acceptable(value, bytes, true)) return 0;
  SetText(pass->ctx, id, value);
  return 1;
}

// The order of the keys is their precedence: network key, secure mode, user name, authentication
// mode. A stronger key fixes the modes and deletes the weaker mode keys, so the later reads find
// them missing and cannot undo the choice.
static void ApplyAuthenticationKeys(CredentialPass *pass) {
  DriverContext *ctx = pass->ctx;
  // Bound by reference, so each bit lands in the work area at once. ApplyBatchDefaultBundle uses
  // these bits to decide which values a bundle may not replace.
  BYTE &bits = ctx->work->batchCredentials;
  WCHAR value[AUTH_USER_BYTES + 2];

  // Two more than the limit leaves room for one character too many and the terminator. A longer
  // key is cut to 33 characters, still over 32, and so is refused instead of being stored
  // shortened.
  if (ReadCredential(pass->file, pass->section, BATCH_KEY_NETWORK_KEY, value, NETWORK_KEY_BYTES + 2)) {
    pass->acted = true;
    int taken = TakeText(pass, kWdmAuthenticationNetworkKey, value, NETWORK_KEY_BYTES);
    if (taken != 0) {
      pass->mask |= JOB_CODE_AUTH_NETWORK_KEY;
      bits |= BATCH_CRED_NETWORK_KEY_SET;
      if (taken == 2) bits |= BATCH_CRED_NETWORK_KEY_CLEARED;
    }
    bits |= BATCH_CRED_AUTH_MODE | BATCH_CRED_SECURE_MODE;
    // A network key that is present switches both modes on, even when its text was refused or
    // empty.
    SetAuthMode(pass, kQdmPrnFuncAuthenticationMode, 1);
    SetAuthMode(pass, kQdmPrnFuncAuthenticationSecureMode, 1);
    DeleteKey(pass->file, pass->section, BATCH_KEY_SECURE_MODE);
    DeleteKey(pass->file, pass->section, BATCH_KEY_AUTH_MODE);
  }
  // The key's text is overwritten before it goes, so the file never keeps it.
  WriteIniString(pass->section, BATCH_KEY_NETWORK_KEY, u" ", pass->file);
  DeleteKey(pass->file, pass->section, BATCH_KEY_NETWORK_KEY);

  // Room for two characters, so that "10" is read as "10" and does not pass for "1".
  if (ReadCredential(pass->file, pass->section, BATCH_KEY_SECURE_MODE, value, 3)) {
    pass->acted = true;
    if (Same(value, u"0") || Same(value, u"1")) {
      SetAuthMode(pass, kQdmPrnFuncAuthenticationSecureMode, value[0] == u'1' ? 1 : 0);
      bits |= BATCH_CRED_SECURE_MODE;
    } else if (value[0] == 0) {
      SetAuthMode(pass, kQdmPrnFuncAuthenticationSecureMode, 0);
      bits |= BATCH_CRED_SECURE_MODE;
    }
    // Any secure mode value, even one that is not recognised, turns authentication on and
    // overrides the separate mode key.
    bits |= BATCH_CRED_AUTH_MODE;
    SetAuthMode(pass, kQdmPrnFuncAuthenticationMode, 1);
    DeleteKey(pass->file, pass->section, BATCH_KEY_AUTH_MODE);
  }
  DeleteKey(pass->file, pass->section, BATCH_KEY_SECURE_MODE);

  if (ReadCredential(pass->file, pass->section, BATCH_KEY_AUTH_USER, value, AUTH_USER_BYTES + 2)) {
    pass->acted = true;
    int taken = TakeText(pass, kWdmAuthenticationUserName, value, AUTH_USER_BYTES);
    if (taken != 0) {
      pass->mask |= JOB_CODE_AUTH_USER;
      bits |= BATCH_CRED_USER_NAME_SET;
      if (taken == 2) bits |= BATCH_CRED_USER_NAME_CLEARED;
    }
    bits |= BATCH_CRED_AUTH_MODE;
    SetAuthMode(pass, kQdmPrnFuncAuthenticationMode, 1);
    DeleteKey(pass->file, pass->section, BATCH_KEY_AUTH_MODE);
  }
  DeleteKey(pass->file, pass->section, BATCH_KEY_AUTH_USER);

  // A value is found here only when none of the three keys above was present, since each of them
  // deletes this one.
  if (ReadCredential(pass->file, pass->section, BATCH_KEY_AUTH_MODE, value, 3)) {
    pass->acted = true;
    if (Same(value, u"0") || Same(value, u"1") || value[0] == 0) {
      // An empty value is taken as 0, because its first character is not "1".
      SetAuthMode(pass, kQdmPrnFuncAuthenticationMode, value[0] == u'1' ? 1 : 0);
      bits |= BATCH_CRED_AUTH_MODE;
    }
  }
  DeleteKey(pass->file, pass->section, BATCH_KEY_AUTH_MODE);
}

// Applies user ID, owner name and, if the feature is enabled, the authentication keys, then hands
// the changes to the job codes together. Returns TRUE when any key was present, including one
// whose text was refused.
BOOL ApplyBatchCredentials(LPCWSTR file, LPCWSTR section, DriverContext *ctx) {
  if (!Usable(ctx) || file == nullptr || section == nullptr || section[0] == 0) return FALSE;
  // Starts from zero so that bits from an earlier run cannot protect values which this run did not
  // set.
  ctx->work->batchCredentials = 0;
  CredentialPass pass = {ctx, file, section, 0, false, false};
  WCHAR value[OWNER_NAME_BYTES + 2];

  // A ten-character ID is read as nine characters, still more than the eight allowed, so it is
  // refused and the setting keeps its old text.
  ReadIniString(section, BATCH_KEY_USER_ID, u"", value, USER_ID_BYTES + 2, file);
  if (value[0] != 0) {
    pass.acted = true;
    if (Acceptable(value, USER_ID_BYTES, true)) {
      SetText(ctx, kQdmUserID, value);
      pass.mask |= JOB_CODE_USER_ID;
    }
  }
  DeleteKey(file, section, BATCH_KEY_USER_ID);

  ReadIniString(section, BATCH_KEY_OWNER_ID, u"", value, OWNER_NAME_BYTES + 2, file);
  if (value[0] != 0) {
    pass.acted = true;
    // The owner name is limited only in length; spaces and other characters are allowed, unlike in
    // the user ID.
    if (Acceptable(value, OWNER_NAME_BYTES, false)) {
      SetText(ctx, kQdmOwnerName, value);
      pass.mask |= JOB_CODE_OWNER_NAME;
    }
  }
  DeleteKey(file, section, BATCH_KEY_OWNER_ID);

  if (IsFeatureKindEnabled(ctx, 0, 0)) ApplyAuthenticationKeys(&pass);

  if (pass.mask != 0 || pass.modeChanged) {
    DWORD mask = pass.mask;
    if (mask != 0) {
      // Cleared items are dealt with one by one and dropped from the mask; the rest go out
      // together. With a new user ID and an empty network key, the network key is written alone,
      // then the mask holds only JOB_CODE_USER_ID for the write and the save.
      BYTE bits = ctx->work->batchCredentials;
      if ((bits & BATCH_CRED_NETWORK_KEY_CLEARED) != 0 && (mask & JOB_CODE_AUTH_NETWORK_KEY) != 0) {
        WriteJobCodeItems(ctx, JOB_CODE_AUTH_NETWORK_KEY);
        mask &= ~JOB_CODE_AUTH_NETWORK_KEY;
      }
      if ((bits & BATCH_CRED_USER_NAME_CLEARED) != 0 && (mask & JOB_CODE_AUTH_USER) != 0) {
        // A cleared user name is deleted as an item instead of being written empty.
        DeleteJobCodeItem(ctx, JOB_CODE_ITEM_AUTH_USER);
        mask &= ~JOB_CODE_AUTH_USER;
      }
      if (mask != 0) {
        WriteJobCodeItems(ctx, mask);
        SaveJobCodeItemSettings(ctx, mask);
      }
    }
    // The read-only attribute is removed first, so that it does not block the marker write.
    ClearReadOnlyAttribute(file);
    SetDrvInstSet(file, section, 1);
  }
  return pass.acted ? TRUE : FALSE;
}

// ---- Folder keys ----

// A leading %SYSTEMDRIVE% (the Windows folder's drive) and, when asked, %SYSTEMROOT%
// (the Windows folder) expanded; false when it cannot be.
static bool ExpandFolderMacro(LPWSTR path, bool systemRoot) {
  static const char16_t kDrive[] = u"%SYSTEMDRIVE%";
  static const char16_t kRoot[] = u"%SYSTEMROOT%";
  size_t macro = 0;
  if (StartsWithMacro(path, kDrive)) macro = WideTextLength(kDrive);
  else if (systemRoot && StartsWithMacro(path, kRoot)) macro = WideTextLength(kRoot);
  else return true;
  WCHAR windows[PATH_CHARS] = {};
  // The second character must be a colon, since the drive is taken from the first two characters.
  if (!GetWindowsDir(windows, PATH_CHARS) || WideTextLength(windows) < 2 || windows[1] != u':') return false;
  // The macros differ in length, 13 and 12 characters, so the length tells which one matched. With
  // Windows in C:\Windows, "%SYSTEMDRIVE%\Spool" becomes "C:" plus "\Spool", that is "C:\Spool".
  if (macro == WideTextLength(kDrive)) windows[2] = 0;
  WCHAR expanded[PATH_CHARS];
  if (!JoinWideBounded(expanded, PATH_CHARS, windows, path + macro)) return false;
  CopyWideBounded(path, PATH_CHARS, expanded);
  return true;
}

// Stores the spool folder for this printer, or for the whole driver when the second key is ON.
// Both keys are deleted even if the folder was refused, so a bad value is not tried again.
void ApplyBatchSpoolDirectory(LPCWSTR file, LPCWSTR section, DriverContext *ctx, DWORD mode) {
  if (ctx == nullptr || file == nullptr || file[0] == 0 || section == nullptr || section[0] == 0) return;
  // Held until the keys are deleted; a return added in between would have to release it.
  LockDriverMutex(nullptr);
  WCHAR path[PATH_CHARS];
  WCHAR all[32];
  ReadIniString(section, BATCH_KEY_SPOOL_DIR, UNSET, path, PATH_CHARS, file);
  ReadIniString(section, BATCH_KEY_SPOOL_DIR_ALL, u"OFF", all, 32, file);
  const bool machineWide = lstrcmpiW(all, u"ON") == 0;
  if (path[0] != 0 && !IsUnset(path)) {
    if (ExpandFolderMacro(path, false) && FolderExists(path)) {
      DWORD length = static_cast<DWORD>(WideTextLength(path));
      if (length + SPOOL_DIR_RESERVE < PATH_CHARS) {
        // Size in bytes with the terminator: "D:\Spool" has 8 characters and gives 18 bytes.
        DWORD bytes = (length + 1) * static_cast<DWORD>(sizeof(WCHAR));
        if (machineWide) WriteDriverRegValue(BATCH_KEY_SPOOL_DIR, path, bytes);
        else SetPrinterDataString(ctx->printer, path, bytes, BATCH_KEY_SPOOL_DIR);
      }
    }
  } else if (path[0] == 0 && machineWide) {
    WriteDriverRegValue(BATCH_KEY_SPOOL_DIR, u"", sizeof(WCHAR));
  }
  DeleteKeyByMode(file, section, BATCH_KEY_SPOOL_DIR, mode);
  DeleteKeyByMode(file, section, BATCH_KEY_SPOOL_DIR_ALL, mode);
  UnlockDriverMutex(nullptr);
}

// Takes the data folder and, for a local printer, the client folder. TRUE means that the keys were
// processed, not that a folder was stored. With info given, the local test uses it instead of the
// handle.
BOOL ApplyBatchDataFolders(HANDLE printer, LPCWSTR section, LPCWSTR file, const PRINTER_INFO_2W *info, DWORD mode) {
  if (file == nullptr || file[0] == 0 || section == nullptr || section[0] == 0) return FALSE;
  // Allocated before the mutex is taken, so that the failure return does not leave the mutex
  // locked.
  WCHAR *path = static_cast<WCHAR *>(AllocZero(PATH_CHARS * sizeof(WCHAR)));
  if (path == nullptr) return FALSE;
  LockDriverMutex(nullptr);
  ReadIniString(section, BATCH_KEY_DATA_DIR, UNSET, path, PATH_CHARS, file);
  // An empty key resets the registry value to empty text; a missing key leaves it alone.
  if (path[0] == 0) {
    WriteDriverRegValue(KORV_DIRECTORY_VALUE, u"", sizeof(WCHAR));
  } else if (!IsUnset(path) && ExpandFolderMacro(path, true) && FolderExists(path)) {
    DWORD length = static_cast<DWORD>(WideTextLength(path));
    // The fixed folder name is appended directly, so the separator must be there. "D:\Data"
    // becomes "D:\Data\" first, while "D:\" already ends in one and is left alone.
    if (path[length - 1] != u'\\' && length + 1 < PATH_CHARS) {
      path[length++] = u'\\';
      path[length] = 0;
    }
    if (length + DATA_DIR_RESERVE < PATH_CHARS && JoinWideBounded(path, PATH_CHARS, path, KORV_DATA_DIR_NAME)) {
      DWORD bytes = static_cast<DWORD>((WideTextLength(path) + 1) * sizeof(WCHAR));
      WriteDriverRegValue(KORV_DIRECTORY_VALUE, path, bytes);
    }
  }
  DeleteKeyByMode(file, section, BATCH_KEY_DATA_DIR, mode);
  const bool local = info != nullptr ? IsLocalPrinterInfo(info) != FALSE : IsLocalPrinter(printer) != FALSE;
  if (local) {
    // The client folder is stored as written: no macro is expanded, its existence is not tested,
    // and empty text is ignored. For a printer that is not local the key is still deleted below,
    // without being used.
    ReadIniString(section, BATCH_KEY_DATA_DIR_CLIENT, UNSET, path, PATH_CHARS, file);
    if (path[0] != 0 && !IsUnset(path))
      SetPrinterDataString(printer, path, static_cast<DWORD>(WideTextLength(path) * sizeof(WCHAR)),
                           KORV_DIRECTORY_CLIENT_VALUE);
  }
  DeleteKeyByMode(file, section, BATCH_KEY_DATA_DIR_CLIENT, mode);
  UnlockDriverMutex(nullptr);
  FreeIfNotNull(path);
  return TRUE;
}

// Mode 1, so that deleting keys does not touch a driver INI that does not exist. The return value
// is TRUE on every path and carries no result.
BOOL ApplyDriverBatchFolders(HANDLE printer, LPCWSTR section, DriverContext *ctx, const PRINTER_INFO_2W *info) {
  if (ctx == nullptr || ctx->work == nullptr) return TRUE;
  LPCWSTR file = GetDriverIniPath(ctx);
  if (file == nullptr || file[0] == 0) return TRUE;
  ApplyBatchDataFolders(printer, section, file, info, 1);
  return TRUE;
}

BOOL ApplySystemBatchFolders(HANDLE printer, LPCWSTR section, const PRINTER_INFO_2W *info) {
  WCHAR *file = static_cast<WCHAR *>(AllocZero(PATH_CHARS * sizeof(WCHAR)));
  if (file == nullptr) return TRUE;
  BuildSystemBatchIniPath(file, PATH_CHARS);
  if (file[0] != 0) ApplyBatchDataFolders(printer, section, file, info, 0);
  FreeIfNotNull(file);
  return TRUE;
}

// ---- The system batch INI ----

BOOL ApplySystemBatchIni(DriverContext *ctx) {
  if (!Usable(ctx)) return FALSE;
  LPCWSTR file = GetSystemBatchIniPath(ctx);
  LPCWSTR section = PrinterSection(ctx);
  if (file == nullptr || file[0] == 0 || section == nullptr || !FileExists(file)) return FALSE;
  BOOL result = TRUE;
  if (!IsBatchSectionEmpty(file, section)) {
    WCHAR bundle[PATH_CHARS];
    if (ReadBundleKey(bundle, section, file)) {
      MakeAbsoluteInDriverDir(bundle, PATH_CHARS, ctx);
      if (bundle[0] != 0) {
        LPCWSTR language = GetStoreLanguageCode(ctx);
        InstallDefaultPresets(bundle, language, INSTALL_MARKER_MODE | INSTALL_COPY_MODE, ctx, 0, nullptr);
        InstallDefaultQualityFiles(bundle, language, INSTALL_MARKER_MODE | INSTALL_COPY_MODE, ctx);
      }
    } else {
      // The section has batch keys but names no bundle, so no later bundle step would record it:
      // it is marked done here and FALSE is returned. An empty section gives TRUE and no marker.
      result = FALSE;
      ClearReadOnlyAttribute(file);
      MarkBatchInstallDone(file, section, 1, TRUE, ctx);
    }
  }
  DWORD handled = 0;
  // Runs for an empty section too, as do the steps after it. This call and the next leave
  // batchUserCode and batchCredentials in the work area for ApplyBatchDefaultBundle.
  ApplyBatchUserCode(file, section, &handled, ctx);
  ApplyBatchCredentials(file, section, ctx);
  ctx->work->batchUserCodeMark = (GetDmBatchUserCodeFlag(ctx) != 0 || handled != 0) ? 1 : 0;
  // Driver INI first, system batch INI second: both write the same values, so the batch INI wins
  // where both name a folder.
  ApplyBatchSpoolDirectory(GetDriverIniPath(ctx), section, ctx, 1);
  ApplyBatchSpoolDirectory(file, section, ctx, 0);
  return result;
}

// ---- Bundles ----

BOOL IsBundleFile(LPCWSTR path) {
  if (path == nullptr || path[0] == 0 || !HasShortExtension(path)) return FALSE;
  DWORD length = 0;
  LPCWSTR extension = FindExtension(path, &length);
  if (extension == nullptr || length != 3 || lstrcmpiW(extension, u"qsb") != 0) return FALSE;
  return FileExists(path);
}

BOOL ApplyBundlePresets(LPCWSTR bundle, LPCWSTR language, DWORD flags, DriverContext *ctx) {
  if (!Usable(ctx) || bundle == nullptr || language == nullptr) return FALSE;
  ReadDeviceItemsFromFile(bundle, SETTINGS_FILE_LANGUAGE, ctx);
  BOOL presets = InstallDefaultPresets(bundle, language, flags | INSTALL_REGISTER, ctx, 0, nullptr);
  // Run even when the presets failed; both results are collected first, so one failure does not
  // keep the other kind of file from being installed.
  BOOL quality = InstallDefaultQualityFiles(bundle, language, flags | INSTALL_REGISTER, ctx);
  return presets && quality ? TRUE : FALSE;
}

BOOL LoadBundleSettings(LPCWSTR bundle, LPCWSTR language, DriverContext *ctx) {
  (void)language;  // the settings file's language section is the context's
  if (!Usable(ctx) || bundle == nullptr) return FALSE;
  // A failure here does not stop the device items from being read or the mode flag from being
  // updated; it only shows in the result.
  BOOL ok = LoadSettingsFile(ctx->printer, bundle, SETTINGS_FILE_LANGUAGE, ctx);
  if (!ReadDeviceItemsFromFile(bundle, SETTINGS_FILE_LANGUAGE, ctx)) ok = FALSE;
  SetDmUiModeChangeFlag(ctx, GetSettingRaw(ctx, kQdmUIModeChange, nullptr) != 0 ? 1u : 0u);
  return ok;
}

// Passes each free size of the bundle through the context's free size items into its own slot. A
// failed slot makes the result FALSE, but the loop goes on with the next.
BOOL LoadBundleFreeSizes(LPCWSTR bundle, LPCWSTR language, DriverContext *ctx) {
  if (!Usable(ctx) || bundle == nullptr || language == nullptr) return FALSE;
  DWORD count = ReadIniInt(language, u"FreeSizeCount", 0, bundle);
  // The count comes from the file, so it is capped at the number of user slots.
  if (count > FREE_SIZE_USER_SLOTS) count = FREE_SIZE_USER_SLOTS;
  WorkArea *work = ctx->work;
  BOOL ok = TRUE;
  for (DWORD n = 0; n < count; ++n) {
    // Name and values are emptied for each slot, so that a key missing from the bundle does not
    // inherit the previous size.
    SetText(ctx, kWdmFreeSizeName, u"");
    for (DWORD id = kWdmFreeSizeWidth; id <= kWdmFreeSizeOrient; ++id) SetSettingRaw(ctx, id, 0);
    WCHAR saved[KORV_NAME_CHARS];
    GetStoreSectionName(ctx);  // the printer's name is cached before it is lent
    std::memcpy(saved, work->printerName, sizeof(saved));
    // The load is given the section through the cached printer name: for n = 2 it reads
    // "FreeSize2" followed by the language code. The real name is put back right after the load,
    // whether it worked or not, before the slot is written.
    wsprintfW(work->printerName, u"FreeSize%d%s", static_cast<int>(n), language);
    if (!LoadSettingsFile(ctx->printer, bundle, SETTINGS_FILE_FREE_SIZE, ctx)) ok = FALSE;
    std::memcpy(work->printerName, saved, sizeof(saved));
    if (!WriteFreeSizeSection(ctx, n)) ok = FALSE;
  }
  return ok;
}

BOOL LoadBundleStamps(LPCWSTR bundle, LPCWSTR language, DriverContext *ctx) {
  if (!Usable(ctx) || bundle == nullptr || language == nullptr) return FALSE;
  DWORD count = GetFileStampCount(bundle, language);
  if (count > BUNDLE_STAMP_LIMIT) count = BUNDLE_STAMP_LIMIT;
  // The stored count only grows. With 5 slots in use and 3 in the bundle, slots 0 to 2 are
  // replaced and the count stays 5.
  if (count > GetStampCount(ctx)) SetStampCount(ctx, count);
  // The selected watermark is kept and set again after the loop, so that passing the slots through
  // the context does not change the user's selection.
  ULONGLONG selected = GetSettingRaw(ctx, kQdmWmID, nullptr);
  BOOL ok = TRUE;
  for (DWORD n = 0; n < count; ++n)
    if (!LoadFileStamp(bundle, n, ctx) || !SaveStampSlot(ctx, n)) ok = FALSE;
  SetSettingRaw(ctx, kQdmWmID, selected);
  return ok;
}

// The user's own texts kept across a bundle load.
struct KeptIdentity {
  WCHAR userId[KORV_NAME_CHARS];
  WCHAR owner[KORV_NAME_CHARS];
  WCHAR networkKey[KORV_NAME_CHARS];
  WCHAR authUser[KORV_NAME_CHARS];
  // Both modes are filled only when credentials are asked for; otherwise they keep the zero of the
  // allocation and are not read.
  ULONGLONG authMode;
  ULONGLONG secureMode;
};

static void KeepIdentity(DriverContext *ctx, KeptIdentity *kept, bool credentials) {
  GetText(ctx, kQdmUserID, kept->userId, KORV_NAME_CHARS);
  GetText(ctx, kQdmOwnerName, kept->owner, KORV_NAME_CHARS);
  if (!credentials) return;
  kept->authMode = GetSettingRaw(ctx, kQdmPrnFuncAuthenticationMode, nullptr);
  kept->secureMode = GetSettingRaw(ctx, kQdmPrnFuncAuthenticationSecureMode, nullptr);
  GetText(ctx, kWdmAuthenticationNetworkKey, kept->networkKey, KORV_NAME_CHARS);
  GetText(ctx, kWdmAuthenticationUserName, kept->authUser, KORV_NAME_CHARS);
}

// Loads the bundle named by the batch INI, or on a terminal server upgrade the one from the user
// store, keeping the identity already set. Once a bundle name was found, the batch is marked done
// even if the file is missing or its presets fail.
BOOL ApplyBatchDefaultBundle(DWORD flags, DriverContext *ctx, DWORD upgradeMark) {
  if (!Usable(ctx)) return FALSE;
  LPCWSTR file = GetSystemBatchIniPath(ctx);
  LPCWSTR section = PrinterSection(ctx);
  if (file == nullptr || file[0] == 0 || section == nullptr) return FALSE;
  const bool sectionSet = FileExists(file) && !IsBatchSectionEmpty(file, section);
  const bool terminalServer = IsTerminalServer(ctx->printer) != FALSE;
  // The upgrade case applies when a former run has used up the section's keys but left its done
  // marker behind.
  const bool upgrade = !sectionSet && upgradeMark != 0 && terminalServer &&
                       ReadIniInt(section, BATCH_KEY_INSTALL_DONE, 0, file) != 0;
  if (!sectionSet && !upgrade) return FALSE;

  WCHAR bundle[PATH_CHARS];
  BOOL found = upgrade ? GetStoreDefaultQst(bundle, ctx) : GetBatchDefaultQst(bundle, ctx);
  if (!found) {
    // No bundle was named: the store keys are written, but the batch is not marked done.
    WriteStoreKeysByClass(ctx, 4, nullptr);
    return FALSE;
  }
  MakeAbsoluteInDriverDir(bundle, PATH_CHARS, ctx);
  LPCWSTR language = GetStoreLanguageCode(ctx);
  const bool credentials = IsFeatureKindEnabled(ctx, 0, 0) != FALSE;
  BOOL result = TRUE;
  WCHAR asWritten[PATH_CHARS] = {};
  bool readAgain = false;

  if (language == nullptr || language[0] == 0 || !HasShortExtension(bundle) || !FileExists(bundle)) {
    WriteStoreKeysByClass(ctx, 4, nullptr);
    result = FALSE;
  } else {
    SettingsBlock *copy = static_cast<SettingsBlock *>(AllocZero(sizeof(SettingsBlock)));
    KeptIdentity *kept = static_cast<KeptIdentity *>(AllocZero(sizeof(KeptIdentity)));
    if (copy == nullptr || kept == nullptr) {
      FreeIfNotNull(copy);
      FreeIfNotNull(kept);
      // Leaves before the markers are written and the key is deleted, so a shortage of memory does
      // not use up the batch.
      return FALSE;
    }
    // Taken before the load, so that a failed preset installation can bring back the settings as
    // they were.
    std::memcpy(copy, ctx->settings, sizeof(SettingsBlock));
    KeepIdentity(ctx, kept, credentials);
    const BYTE bits = ctx->work->batchCredentials;

    LoadBundleSettings(bundle, language, ctx);
    // User ID and owner name already in the context win over the bundle's whenever they are not
    // empty.
    if (kept->userId[0] != 0) SetText(ctx, kQdmUserID, kept->userId);
    if (kept->owner[0] != 0) SetText(ctx, kQdmOwnerName, kept->owner);
    // The bit is tested, not the text: a network key which the batch cleared has the SET bit and
    // empty text, and must stay empty instead of taking the bundle's.
    if (credentials && (bits & BATCH_CRED_NETWORK_KEY_SET) != 0) SetText(ctx, kWdmAuthenticationNetworkKey, kept->networkKey);
    if (credentials && (bits & BATCH_CRED_USER_NAME_SET) != 0) SetText(ctx, kWdmAuthenticationUserName, kept->authUser);

    if (!ApplyBundlePresets(bundle, language, flags | INSTALL_MARKER_MODE, ctx)) {
      std::memcpy(ctx->settings, copy, sizeof(SettingsBlock));
      result = FALSE;
    }
    // Set after the presets and after a possible restore, so the modes chosen by the batch have
    // the last word.
    if (credentials && (bits & BATCH_CRED_AUTH_MODE) != 0)
      SetSettingRaw(ctx, kQdmPrnFuncAuthenticationMode, kept->authMode);
    if (credentials && (bits & BATCH_CRED_SECURE_MODE) != 0)
      SetSettingRaw(ctx, kQdmPrnFuncAuthenticationSecureMode, kept->secureMode);
    WriteStoreKeysByClass(ctx, 3, bundle);

    if (result) {
      LoadBundleFreeSizes(bundle, language, ctx);
      LoadBundleStamps(bundle, language, ctx);
      DWORD mask = BATCH_BUNDLE_JOB_CODE_MASK;
      // Only when the batch INI supplied no user code may the bundle supply one, and then only if
      // it is all digits. The bundle name is read again because the first copy was made absolute.
      if (ctx->work->batchUserCode == 0 && ReadBundleKey(asWritten, section, file)) {
        readAgain = true;
        SettingItem *codeItem = FindItemById(ctx, kQdmUserCode);
        const WCHAR *key = GetItemKeyName(ctx, kQdmUserCode);
        WCHAR code[KORV_USER_CODE_CHARS];
        code[0] = 0;
        if (codeItem != nullptr && key != nullptr)
          ReadIniString(language, key, u"", code, KORV_USER_CODE_CHARS, asWritten);
        if (AllDigits(code)) {
          ClearDmBatchUserCodeFlag(ctx);
          mask |= JOB_CODE_USER_CODE;
        }
      }
      WriteJobCodeItems(ctx, mask);
      SaveJobCodeItemSettings(ctx, mask);
      ClearReadOnlyAttribute(file);
      SetDrvInstSet(file, section, 1);
      if ((mask & JOB_CODE_USER_CODE) != 0) WriteLogCodesToPrinterData(ctx);
    }
    FreeIfNotNull(kept);
    FreeIfNotNull(copy);
  }

  // A bundle was named: the batch is done, and its name is kept in place of the key.
  ClearReadOnlyAttribute(file);
  MarkBatchInstallDone(file, section, 1, TRUE, ctx);
  // Keeps the name as the INI spelled it when it was read again above, otherwise the absolute
  // path.
  WriteIniString(section, BATCH_KEY_DEFAULT_BUNDLE_NAME, readAgain ? asWritten : bundle, file);
  DeleteKey(file, section, BATCH_KEY_DEFAULT_BUNDLE);
  return result;
}

// Installs the presets of the driver INI's default bundle, when there is one, and removes what a
// batch run recorded in the batch INI. It returns TRUE on every path; success shows in the markers
// and the preset flag.
BOOL ApplyDriverDefaultBundle(DWORD flags, DWORD type, DriverContext *ctx) {
  if (!Usable(ctx)) return TRUE;
  LPCWSTR file = GetSystemBatchIniPath(ctx);
  LPCWSTR section = PrinterSection(ctx);
  // The batch INI is written only when it is there: a new empty one would count as present.
  const bool batchIni = file != nullptr && file[0] != 0 && section != nullptr && FileExists(file);
  WCHAR bundle[PATH_CHARS];
  const DRIVER_INFO_3W *driverInfo = ctx->work->driverInfo;
  if (GetDriverDefaultQst(bundle, ctx, driverInfo)) {
    MakeAbsoluteInDriverDirForInfo(bundle, PATH_CHARS, ctx, driverInfo);
    LPCWSTR language = GetStoreLanguageCode(ctx);
    if (language != nullptr && language[0] != 0 && IsBundleFile(bundle)) {
      BOOL ok = ApplyBundlePresets(bundle, language, flags, ctx);
      // A null file limits the marker to the user store and, unless type is 2, printer data. The
      // value is 0 after a failure.
      MarkBatchInstallDone(batchIni ? file : nullptr, section, ok ? 1 : 0, type != 2 ? TRUE : FALSE, ctx);
      if (ok) MarkDmBatchPresetFlag(ctx);
      else ClearDmBatchPresetFlag(ctx);
      WriteStoreKeysByClass(ctx, 1, bundle);
    }
  }
  WriteStoreKeysByClass(ctx, 4, nullptr);
  if (batchIni) {
    DeleteKey(file, section, BATCH_KEY_DEFAULT_BUNDLE_NAME);
    // With this key gone, the upgrade test in ApplyBatchDefaultBundle reads 0 and no longer
    // applies.
    DeleteKey(file, section, BATCH_KEY_INSTALL_DONE);
  }
  return TRUE;
}

// ---- Installation files ----

BOOL CopyInstallFiles(LPCWSTR driverIni, LPCWSTR language, DriverContext *ctx) {
  if (ctx == nullptr || ctx->work == nullptr || driverIni == nullptr || language == nullptr) return TRUE;
  UINT count = ReadIniInt(language, BATCH_KEY_INSTALL_FILE_COUNT, COUNT_MISSING, driverIni);
  if (count == COUNT_MISSING || count == 0) return TRUE;
  if (count > ENTRY_LIMIT) count = ENTRY_LIMIT;
  // One block serves both buffers: the entry as read and, PATH_CHARS further on, its expanded
  // path. Only the start of the block is freed.
  WCHAR *entry = static_cast<WCHAR *>(AllocZero(2 * PATH_CHARS * sizeof(WCHAR)));
  if (entry == nullptr) return TRUE;
  WCHAR *target = entry + PATH_CHARS;
  for (UINT n = 1; n <= count; ++n) {
    WCHAR key[40];
    wsprintfW(key, BATCH_KEY_INSTALL_FILE, n);
    ReadIniString(language, key, u"", entry, PATH_CHARS, driverIni);
    if (entry[0] == 0) continue;
    CopyWideBounded(target, PATH_CHARS, entry);
    if (!ExpandInstallPath(target, PATH_CHARS, ctx) || target[0] == 0) continue;
    LPCWSTR name = FindFileNamePart(target);
    if (name == nullptr || name[0] == 0) continue;
    InstallDriverFileEx(target, name, KORV_COPY_IF_NEWER, ctx, 1);
  }
  FreeIfNotNull(entry);
  return TRUE;
}

// Finds or copies the driver INI, installs the files it lists, then the presets of its default
// bundle. FALSE is returned only when memory runs out.
BOOL InstallBatchFiles(DriverContext *ctx, DWORD flags) {
  if (!Usable(ctx)) return TRUE;
  WCHAR *ini = static_cast<WCHAR *>(AllocZero(2 * PATH_CHARS * sizeof(WCHAR)));
  if (ini == nullptr) return FALSE;
  WCHAR *bundle = ini + PATH_CHARS;
  CopyBundleSections(ctx);
  const bool nt5 = IsNt5OrLater() != FALSE;
  LPCWSTR language = GetStoreLanguageCode(ctx);
  LPCWSTR name = GetDescriptionText(GetContextDescription(ctx), DD_DRIVER_INI);
  LPCWSTR driverDir = GetDriverDir(ctx);
  if (name != nullptr && name[0] != 0) {
    // Three ways to a usable path: a full path is copied to the driver and read from where it is,
    // a bare name on NT 5 or later is looked up in the driver folder without copying, and on older
    // systems it is installed as a support file and read from the system folder.
    if (HasDriveLetter(name)) {
      InstallDriverFile(name, FindFileNamePart(name), KORV_COPY_IF_NEWER, ctx);
      CopyWideBounded(ini, PATH_CHARS, name);
    } else if (nt5) {
      JoinWideBounded(ini, PATH_CHARS, driverDir, name);
    } else {
      InstallSupportFile(name, name, KORV_COPY_IF_NEWER, ctx);
      BuildPathInSystemDir(ini, PATH_CHARS, name);
    }
  }
  if (ini[0] != 0) {
    CopyInstallFiles(ini, language, ctx);
    if (ReadBundleKey(bundle, language, ini)) {
      WCHAR given[PATH_CHARS];
      // A separate copy, because the bundle buffer is overwritten below with a path built from
      // this name.
      CopyWideBounded(given, PATH_CHARS, bundle);
      if (HasDriveLetter(given)) {
        InstallDriverFile(given, FindFileNamePart(given), KORV_COPY_IF_NEWER, ctx);
      } else if (nt5) {
        JoinWideBounded(bundle, PATH_CHARS, driverDir, given);
      } else {
        InstallSupportFile(given, given, KORV_COPY_IF_NEWER, ctx);
        BuildPathInSystemDir(bundle, PATH_CHARS, given);
      }
      if (bundle[0] != 0) {
        InstallDefaultPresets(bundle, language, flags | INSTALL_COPY_MODE, ctx, 0, nullptr);
        InstallDefaultQualityFiles(bundle, language, flags | INSTALL_COPY_MODE, ctx);
      }
    }
  }
  FreeIfNotNull(ini);
  return TRUE;
}

// ---- The device items in the default settings file ----

BOOL SaveDeviceItemsToDefaultSettingsFile(DriverContext *ctx) {
  if (ctx == nullptr || ctx->work == nullptr) return FALSE;
  WCHAR *name = static_cast<WCHAR *>(AllocZero(PATH_CHARS * sizeof(WCHAR)));
  WCHAR *path = static_cast<WCHAR *>(AllocZero(PATH_CHARS * sizeof(WCHAR)));
  BOOL result = name != nullptr && path != nullptr;
  if (result && GetDefaultQstPath(name, ctx) && name[0] != 0) {
    if (HasDriveLetter(name)) {
      CopyWideBounded(path, PATH_CHARS, name);
    } else {
      // The driver folder ends in a backslash; a name that does not fit leaves no path.
      JoinWideBounded(path, PATH_CHARS, GetDriverDir(ctx), name);
    }
    LPCWSTR section = GetStoreLanguageCode(ctx);
    if (path[0] != 0 && section != nullptr) {
      WriteSettingsFileStamp(path, nullptr, ctx, section, FALSE);
      const DWORD flags = SETTINGS_FILE_WRITE | SETTINGS_FILE_LANGUAGE;
      // Two separate id ranges go to the same file and section, each with the write flag, so the
      // items move from the context to the file.
      TransferItemRange(path, flags, ctx, section, SETTINGS_DEVICE_FIRST_ID, SETTINGS_DEVICE_LAST_ID);
      TransferItemRange(path, flags, ctx, section, SETTINGS_CONFIG_WORK_FIRST_ID, SETTINGS_CONFIG_WORK_LAST_ID);
    }
  }
  FreeIfNotNull(name);
  FreeIfNotNull(path);
  return result;
}
