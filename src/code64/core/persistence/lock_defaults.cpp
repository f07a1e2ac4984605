// The administrator locks, the locked default block, the special-function settings and
// switch, and the custom media table.
#include "persistence/lock_defaults.h"

#include <cstring>

#include "settings/module_dispatch.h"
#include "devmode_private.h"
#include "driver_description.h"
#include "model/feature_lookup.h"
#include "persistence/persistence_seams.h"
#include "platform/windows.h"
#include "services/data_folders.h"
#include "services/ini_access.h"
#include "services/memory.h"
#include "services/printer_data.h"
#include "services/printer_names.h"
#include "services/text_conversion.h"
#include "services/wide_text.h"
#include "settings/generated/setting_ids.h"
#include "settings/resolution_modes.h"
#include "settings_block.h"
#include "settings_item.h"
#include "static_tables.h"

// Moves the locked settings, the locked default block, the special-function numbers and the custom
// media table between stored values and the context's settings. The lock functions walk one table
// of rows, so loading and saving agree on value names and setting ids. The two large values are
// read into a zeroed scratch block, checked for their exact size and only then applied. Special
// functions come from ini files and the registry instead of printer data. Five operations are
// reached through a replaceable table of steps, which starts out with the functions defined here.
#define MODULE_REQUEST_LOCKS 312
#define USER_INFO_PATH_CHARS 261u
#define USER_NAME_CHARS 257u
#define SECTION_NAME_CHARS 261u
#define TEXT_FIELD_BYTES 512u

// ---- Locks ----

// One locked value: its flag test, printer-data name, the select setting set to 1 before
// it (0: none), the settings it sets and the setting it is saved from.
struct LockedValueRow {
  BOOL (*isLocked)(DriverContext *ctx);
  LPCWSTR name;
  DWORD selectId;
  DWORD setIds[2];
  DWORD savedId;
};

// The print-method row loads its value into two settings but is saved from kQdmLockPrnMethod
// alone. The two rows tested by IsNupLocked share that lock, so when it is on both values must be
// present for a load to succeed.
static const LockedValueRow kLockedValues[] = {
    {IsTrayLocked, u"LockTrayData", 0, {kDmDefaultSource, 0}, kDmDefaultSource},
    {IsMediaLocked, u"LockMediaData", 0, {kQdmMediaType, 0}, kQdmMediaType},
    {IsPrintTypeLocked, u"LockPrnMethodData", 0, {kQdmPrnMethod, kQdmLockPrnMethod}, kQdmLockPrnMethod},
    {IsColorLocked, u"LockColorData", 0, {kDmColor, 0}, kDmColor},
    {IsNupLocked, u"LockNUPPOSTKindData", kQdmFuncSelectNup, {kQdmNUPPOSTKind, 0}, kQdmNUPPOSTKind},
    {IsNupLocked, u"LockNUPTypeData", kQdmFuncSelectNup, {kQdmNUPType, 0}, kQdmNUPType},
    {IsDuplexLocked, u"LockDuplexTypeData", kQdmFuncSelectDuplex, {kQdmDuplexType, 0}, kQdmDuplexType},
};

// The locked resolution mode's settings; FALSE when the feature's form is unknown or the
// mode has no row.
static BOOL ApplyLockedResolution(DriverContext *ctx) {
  // The mode comes from the settings, not from printer data, so kQdmLockDstResolutionBoth must be
  // filled before the load.
  const ULONGLONG mode = GetSettingRaw(ctx, kQdmLockDstResolutionBoth, nullptr);
  const int form = GetPersistenceSeams().getResolutionFeatureForm(ctx);
  if (form == -1) return FALSE;
  // This store comes before the lookup and stays even when the mode has no row and the function
  // returns FALSE.
  if (form == 1) SetSettingRaw(ctx, kQdmDstResolutionBoth, mode);
  const ResolutionRow *row = FindResolutionMode((WORD)mode);
  if (row == nullptr) return FALSE;
  SetSettingRaw(ctx, kQdmDstResolutionW, row->xDpi);
  SetSettingRaw(ctx, kQdmDstResolutionH, row->yDpi);
  return TRUE;
}

BOOL LoadLockedSettings(HANDLE printer, DriverContext *ctx) {
  if (ctx == nullptr) return FALSE;
  for (const LockedValueRow &row : kLockedValues) {
    if (!row.isLocked(ctx)) continue;
    DWORD value = 0;
    // The first locked value that cannot be read ends the load: rows before it stay applied, later
    // ones are not tried and the module request is not sent.
    if (!GetPrinterDataValue(printer, &value, sizeof value, row.name)) return FALSE;
    if (row.selectId != 0) SetSettingRaw(ctx, row.selectId, 1);
    for (DWORD id : row.setIds) {
      if (id != 0) SetSettingRaw(ctx, id, value);
    }
  }
  if (IsResolutionLocked(ctx) && !ApplyLockedResolution(ctx)) return FALSE;
  SendModuleRequest(ctx, MODULE_REQUEST_LOCKS);
  return TRUE;
}

// Unlocked rows are not written, so their stored values stay as they are. A failed write ends the
// loop with the earlier values already stored.
BOOL SaveLockedSettings(HANDLE printer, DriverContext *ctx) {
  if (ctx == nullptr) return FALSE;
  for (const LockedValueRow &row : kLockedValues) {
    if (!row.isLocked(ctx)) continue;
    const DWORD value = (DWORD)GetSettingRaw(ctx, row.savedId, nullptr);
    if (!SetPrinterDataBinary(printer, &value, sizeof value, row.name)) return FALSE;
  }
  return TRUE;
}

// Unlike SaveLockedSettings, this writes the rows whether their locks are on or not, so a later
// load finds a value once a lock is switched on.
BOOL WriteLockValues(HANDLE printer, DriverContext *ctx) {
  if (ctx == nullptr) return FALSE;
  for (const LockedValueRow &row : kLockedValues) {
    const DWORD value = (DWORD)GetSettingRaw(ctx, row.savedId, nullptr);
    if (!SetPrinterDataBinary(printer, &value, sizeof value, row.name)) return FALSE;
  }
  return TRUE;
}

BOOL GetLockInfoBits(HANDLE printer, BYTE *out, DWORD itemId) {
  if (out == nullptr) return FALSE;
  LPCWSTR name = nullptr;
  if (itemId == kQdmLock000InfoBitDefault) name = u"qdmLock000InfoBit";
  if (itemId == kQdmLock001InfoBitColor) name = u"qdmLock001InfoBit";
  if (name == nullptr) return FALSE;
  return GetPrinterDataValue(printer, out, 1, name);
}

BOOL ReadAuthenticationModeValue(HANDLE printer, void *buffer4) {
  return GetPrinterDataValue(printer, buffer4, 4, u"AuthenticationMode");
}

// ---- The locked default block ----

// Settings never carried out of the process in the locked block: the passwords, then the
// font-list counts and their pointer slots (whose values are this process's addresses).
static const DWORD kPasswordIds[] = {kQdmJOBPassword,          kQdmStoredPassword,
                                     kQdmSavePrintPassword,    kQdmPrintAndSavePassword,
                                     kWdmAuthenticationPassword, kWdmAuthenticationNetworkKey,
                                     kWdmChkAuthenticationPassword, kWdmChkAuthenticationNetworkKey};
static const DWORD kListIds[] = {kQdmFontTableNum,  kQdmFontTableNum + 1,  kQdmDeviceFontNum,      kQdmDeviceFontNum + 1,
                                 kQdmOptionFontNum, kQdmOptionFontNum + 1, kQdmInstOptionFontNum, kQdmInstOptionFontNum + 1};

// The context serves only to find the items; the zeros go into the given block, which need not be
// the context's current settings.
static void ClearItems(DriverContext *ctx, SettingsBlock *block, const DWORD *ids, size_t count) {
  for (size_t i = 0; i < count; ++i) WriteItemValueInBlock(block, FindItemById(ctx, ids[i]), 0);
}

// TRUE when the block's three section starts are those this driver lays out.
static bool HasOwnSectionStarts(const SettingsBlock *block) {
  // A block of the right size can still have another layout, so the recorded section starts are
  // compared before its bytes are used.
  return ReadLe16(block->bytes + KORV_SECTION1_START_AT) == KORV_SECTION1_START &&
         ReadLe16(block->bytes + KORV_SECTION2_START_AT) == KORV_SECTION2_START &&
         ReadLe16(block->bytes + KORV_SECTION3_START_AT) == KORV_SECTION3_START;
}

static BOOL ReadLockDefaultDataNow(HANDLE printer, DriverContext *ctx) {
  if (ctx == nullptr || ctx->work == nullptr || ctx->work->defaultSettings == nullptr) return FALSE;
  const DWORD size = GetSettingsBlockSize();
  // Reading into a scratch block keeps the default settings unchanged when the read fails or the
  // block is refused.
  SettingsBlock *read = static_cast<SettingsBlock *>(AllocZero(size));
  if (read == nullptr) return FALSE;
  DWORD type = 0;
  DWORD got = 0;
  const DWORD rc = GetPrinterDataW(printer, const_cast<LPWSTR>(u"LockDefaultData"), &type,
                                   reinterpret_cast<LPBYTE>(read->bytes), size, &got);
  BOOL ok = (rc == ERROR_SUCCESS && got == size && HasOwnSectionStarts(read)) ? TRUE : FALSE;
  if (ok) {
    SettingsBlock *block = ctx->work->defaultSettings;
    std::memcpy(block->bytes, read->bytes, size);
    // Pointers stored by another process mean nothing here, so counts and pointer slots are zeroed
    // on reading as well, whatever the stored block holds.
    ClearItems(ctx, block, kListIds, sizeof kListIds / sizeof kListIds[0]);
  }
  FreeIfNotNull(read);
  return ok;
}

BOOL WriteLockDefaultData(HANDLE printer, DriverContext *ctx) {
  if (ctx == nullptr || ctx->work == nullptr || ctx->work->defaultSettings == nullptr) return FALSE;
  const DWORD size = GetSettingsBlockSize();
  SettingsBlock *copy = static_cast<SettingsBlock *>(AllocZero(size));
  if (copy == nullptr) return FALSE;
  // Clearing is done on a copy, so the default block in memory keeps its passwords and font lists
  // while the stored one has none.
  std::memcpy(copy->bytes, ctx->work->defaultSettings->bytes, size);
  ClearItems(ctx, copy, kPasswordIds, sizeof kPasswordIds / sizeof kPasswordIds[0]);
  ClearItems(ctx, copy, kListIds, sizeof kListIds / sizeof kListIds[0]);
  BOOL ok = SetPrinterDataBinary(printer, copy->bytes, size, u"LockDefaultData");
  FreeIfNotNull(copy);
  return ok;
}

// ---- Special functions ----

// Finds the user-information file and the section that holds the values; false when any
// step fails.
static bool FindSpecialFunctionSection(HANDLE printer, DriverContext *ctx, LPWSTR file, LPWSTR section) {
  // Two files are followed in turn: the driver's ini names the user-information file under the
  // printer's own section, and that file's Common section says whether its values are kept by
  // user, driver or printer. Both output buffers must hold 261 characters.
  WCHAR ini[MAX_PATH];
  LPCWSTR iniName = GetDescriptionText(GetContextDescription(ctx), DD_DRIVER_INI);
  if (iniName == nullptr || BuildPathInDriverDir(ini, MAX_PATH, iniName, printer) == nullptr || ini[0] == 0) {
    return false;
  }
  LPWSTR printerName = GetPrinterName(ctx);
  if (printerName == nullptr || printerName[0] == 0) return false;
  // The key is looked up exactly as spelt here, so a respelling would miss the entry in existing
  // files.
  ReadIniString(printerName, u"UserInfomationFile", u"", file, USER_INFO_PATH_CHARS, ini);
  if (file[0] == 0 || !ExpandPathMacros(file, USER_INFO_PATH_CHARS, ctx)) return false;
  WCHAR kind[SECTION_NAME_CHARS];
  ReadIniString(u"Common", u"SectionName", u"", kind, SECTION_NAME_CHARS, file);
  if (lstrcmpiW(kind, u"User") == 0) {
    // The count includes the NUL: 256 is the longest Windows user name, and 257 fits the
    // 261-character section buffer.
    DWORD chars = USER_NAME_CHARS;
    return GetUserNameW(section, &chars) && section[0] != 0;
  }
  LPCWSTR name = nullptr;
  if (lstrcmpiW(kind, u"Driver") == 0) name = GetModelName(ctx);
  if (lstrcmpiW(kind, u"Printer") == 0) name = printerName;
  if (name == nullptr || name[0] == 0) return false;
  CopyWideBounded(section, SECTION_NAME_CHARS, name);
  return true;
}

static BOOL LoadSpecialFunctionSettingsNow(HANDLE printer, DriverContext *ctx) {
  if (ctx == nullptr) return FALSE;
  WCHAR file[USER_INFO_PATH_CHARS];
  WCHAR section[SECTION_NAME_CHARS];
  bool found = false;
  bool failed = false;
  for (DWORD n = 1; n <= KORV_SPECIAL_FUNCTIONS; ++n) {
    // Functions count from 1 but feature bits from 0: n = 3 tests bit 2 and sets the setting two
    // after kWdmSpecial1.
    const DWORD id = kWdmSpecial1 + n - 1;
    if (failed || !IsFeatureBitSet(n - 1)) {
      SetSettingRaw(ctx, id, 0);
      continue;
    }
    // The files are looked up once, at the first function whose feature bit is set; without such a
    // function no file is read and the result is TRUE. If the lookup fails, it is not repeated and
    // every special-function setting ends up 0.
    if (!found) {
      file[0] = 0;
      section[0] = 0;
      found = FindSpecialFunctionSection(printer, ctx, file, section);
      if (!found) {
        failed = true;
        SetSettingRaw(ctx, id, 0);
        continue;
      }
    }
    // "Function%d" with the number n.
    WCHAR key[16] = u"Function";
    const size_t at = WideTextLength(key);
    // Two digits are the most this writes, so KORV_SPECIAL_FUNCTIONS must stay below 100; n = 12
    // gives Function12.
    if (n >= 10) {
      key[at] = (WCHAR)(u'0' + n / 10);
      key[at + 1] = (WCHAR)(u'0' + n % 10);
      key[at + 2] = 0;
    } else {
      key[at] = (WCHAR)(u'0' + n);
      key[at + 1] = 0;
    }
    SetSettingRaw(ctx, id, ReadIniInt(section, key, 0, file));
  }
  return failed ? FALSE : TRUE;
}

BOOL ReadDriverSettingsEnabled(DWORD *number) {
  if (number == nullptr) return FALSE;
  *number = 0;
  HKEY key = nullptr;
  if (RegOpenKeyW(HKEY_CURRENT_USER, KORV_DRIVER_SETTINGS_KEY, &key) != ERROR_SUCCESS) return FALSE;
  DWORD value = 0;
  DWORD type = 0;
  DWORD bytes = sizeof value;
  LSTATUS rc = RegQueryValueExW(key, u"Enabled", nullptr, &type, reinterpret_cast<LPBYTE>(&value), &bytes);
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS || bytes != sizeof value) return FALSE;
  // The stored value moves up by one so that 0 can mean no usable value: stored 0 gives 1, stored
  // 1 gives 2, and another number leaves 0 with TRUE returned.
  if (value == 1) *number = 2;
  if (value == 0) *number = 1;
  return TRUE;
}

static BOOL LoadDriverSettingsSwitchNow(HANDLE, DriverContext *ctx) {
  if (ctx == nullptr) return FALSE;
  // Without feature bit 1 the setting is left alone. With it, a failed registry read is not an
  // error: number is still 0 and that is stored.
  if (!IsFeatureBitSet(1)) return TRUE;
  DWORD number = 0;
  ReadDriverSettingsEnabled(&number);
  SetSettingRaw(ctx, kWdmSpecial2, number);
  return TRUE;
}

// ---- Custom media ----

DWORD GetCustomMediaRowCount(DriverContext *ctx) {
  const ULONGLONG count = GetSettingValue(ctx, kWdmCustomMediaMaxNum, nullptr);
  return count > KORV_CUSTOM_MEDIA_ROWS ? KORV_CUSTOM_MEDIA_ROWS : (DWORD)count;
}

// The stored count of rows in use, counted as at most the row count.
static DWORD BoundedDataCount(DWORD stored, DWORD rows) { return stored > rows ? rows : stored; }

// Stores a narrow name (at most 259 bytes and its NUL) in the row's name setting.
static void SetMediaName(DriverContext *ctx, DWORD id, const char *name) {
  SettingItem *item = FindItemById(ctx, id);
  if (item == nullptr || ITEM_SIZE(item) > TEXT_FIELD_BYTES) return;
  char text[TEXT_FIELD_BYTES];
  std::memset(text, 0, sizeof text);
  // The length stops one byte short of both the name field and the item, so a 100-byte item takes
  // at most 99 bytes and keeps a NUL.
  size_t length = 0;
  while (length + 1 < KORV_CUSTOM_MEDIA_NAME_BYTES && length + 1 < ITEM_SIZE(item) && name[length] != 0) ++length;
  std::memcpy(text, name, length);
  WriteItemValue(ctx, item, (ULONGLONG)(UINT_PTR)text);
}

void ResetCustomMediaSettings(DriverContext *ctx) {
  if (ctx == nullptr) return;
  SetSettingValue(ctx, kWdmCustomMediaDataNum, GetCustomMediaRowCount(ctx));
  // The id table ends at the row whose slot is 0; a null table leaves only the count set.
  for (const CustomMediaIdRow *row = GetCustomMediaIdTable(); row != nullptr && row->slot != 0; ++row) {
    SetSettingValue(ctx, row->quoteSettingId, 1);
    SetSettingRaw(ctx, row->nameSettingId, 0);
    SetSettingValue(ctx, row->charSetSettingId, 0);
  }
}

static BOOL LoadCustomMediaTableNow(HANDLE printer, DriverContext *ctx) {
  if (ctx == nullptr) return FALSE;
  // Resetting first means that a failure below leaves the default rows, not those of an earlier
  // load.
  ResetCustomMediaSettings(ctx);
  WORD stored = 0;
  if (!GetPrinterDataValue(printer, &stored, sizeof stored, u"CustomMediaDataNum") || stored == 0) return FALSE;
  const DWORD rows = GetCustomMediaRowCount(ctx);
  // The stored table holds all rows, used or not, and must match this size exactly: with 10 rows
  // and a count of 3, ten records are read and the first three applied, while the others keep
  // their reset values.
  const DWORD size = rows * (DWORD)sizeof(CustomMediaRecord);
  if (size == 0) return FALSE;
  CustomMediaRecord *records = static_cast<CustomMediaRecord *>(AllocZero(size));
  if (records == nullptr) return FALSE;
  DWORD type = 0;
  DWORD got = 0;
  const DWORD rc = GetPrinterDataW(printer, const_cast<LPWSTR>(u"CustomMediaData"), &type,
                                   reinterpret_cast<LPBYTE>(records), size, &got);
  BOOL ok = (rc == ERROR_SUCCESS && got == size) ? TRUE : FALSE;
  if (ok) {
    const DWORD count = BoundedDataCount(stored, rows);
    SetSettingValue(ctx, kWdmCustomMediaDataNum, count);
    const CustomMediaIdRow *row = GetCustomMediaIdTable();
    for (DWORD i = 0; i < count && row[i].slot != 0; ++i) {
      SetSettingValue(ctx, row[i].quoteSettingId, records[i].quot);
      // The stored name may fill its field, so it is terminated before its length is taken.
      records[i].name[KORV_CUSTOM_MEDIA_NAME_BYTES - 1] = 0;
      SetMediaName(ctx, row[i].nameSettingId, records[i].name);
      SetSettingValue(ctx, row[i].charSetSettingId, records[i].charSet);
    }
  }
  FreeIfNotNull(records);
  return ok;
}

static BOOL SaveCustomMediaTableNow(HANDLE printer, DriverContext *ctx) {
  if (ctx == nullptr) return FALSE;
  const DWORD rows = GetCustomMediaRowCount(ctx);
  const DWORD size = rows * (DWORD)sizeof(CustomMediaRecord);
  if (size == 0) return FALSE;
  CustomMediaRecord *records = static_cast<CustomMediaRecord *>(AllocZero(size));
  if (records == nullptr) return FALSE;
  const CustomMediaIdRow *row = GetCustomMediaIdTable();
  for (DWORD i = 0; i < rows && row[i].slot != 0; ++i) {
    records[i].quot = (DWORD)GetSettingRaw(ctx, row[i].quoteSettingId, nullptr);
    records[i].charSet = (DWORD)GetSettingRaw(ctx, row[i].charSetSettingId, nullptr);
    SettingItem *item = FindItemById(ctx, row[i].nameSettingId);
    const BYTE *name = item != nullptr ? GetItemAddress(ctx, item) : nullptr;
    if (name != nullptr) {
      // Copying stops before the last byte of the record's name, and the zeroed record supplies
      // the NUL.
      const DWORD limit = ITEM_SIZE(item) < KORV_CUSTOM_MEDIA_NAME_BYTES ? ITEM_SIZE(item) : KORV_CUSTOM_MEDIA_NAME_BYTES - 1;
      for (DWORD k = 0; k < limit && name[k] != 0; ++k) records[i].name[k] = (char)name[k];
    }
  }
  const WORD count = (WORD)BoundedDataCount((DWORD)GetSettingValue(ctx, kWdmCustomMediaDataNum, nullptr), rows);
  // The count goes first, as the WORD that LoadCustomMediaTableNow reads; when that write fails
  // the records are not written.
  BOOL ok = SetPrinterDataBinary(printer, &count, sizeof count, u"CustomMediaDataNum") &&
            SetPrinterDataBinary(printer, records, size, u"CustomMediaData");
  FreeIfNotNull(records);
  return ok;
}

// ---- The step table ----

static const LockDefaultSteps kBuiltInSteps = {ReadLockDefaultDataNow, LoadSpecialFunctionSettingsNow,
                                               LoadDriverSettingsSwitchNow, LoadCustomMediaTableNow,
                                               SaveCustomMediaTableNow};
static const LockDefaultSteps *g_steps = &kBuiltInSteps;

// The table is kept by address, so it must outlive its use and have all five functions set; null
// brings the built-in steps back.
void SetLockDefaultStepsOverride(const LockDefaultSteps *steps) { g_steps = steps != nullptr ? steps : &kBuiltInSteps; }

BOOL ReadLockDefaultData(HANDLE printer, DriverContext *ctx) { return g_steps->readLockDefaultData(printer, ctx); }

BOOL LoadSpecialFunctionSettings(HANDLE printer, DriverContext *ctx) {
  return g_steps->loadSpecialFunctionSettings(printer, ctx);
}

BOOL LoadDriverSettingsSwitch(HANDLE printer, DriverContext *ctx) {
  return g_steps->loadDriverSettingsSwitch(printer, ctx);
}

BOOL LoadCustomMediaTable(HANDLE printer, DriverContext *ctx) { return g_steps->loadCustomMediaTable(printer, ctx); }

BOOL SaveCustomMediaTable(HANDLE printer, DriverContext *ctx) { return g_steps->saveCustomMediaTable(printer, ctx); }

int GetResolutionFeatureForm(DriverContext *ctx) {
  if (ctx == nullptr || ctx->settings == nullptr) return -1;
  const WORD type = GetFeatureType(kQdmDstResolutionW, ctx);
  if ((type & (FEATURE_TYPE_PICK_ONE | FEATURE_TYPE_PICK_MANY)) != 0 && GetFeatureOptionCount(kQdmDstResolutionW, ctx) > 0)
    return 0;
  // A numeric feature counts only while its setting is not 0. In ApplyLockedResolution a form of 1
  // also stores the mode itself, and -1 makes it give up.
  if ((type & 0xFFu) == FEATURE_TYPE_NUMERIC && GetSettingRaw(ctx, kQdmDstResolutionW, nullptr) != 0) return 1;
  return -1;
}
