// The device-settings store: the load and save passes over the item table, one item in
// printer data or in the per-user store, the grouped lock and action values, and the
// by-key-name values with their protected secrets.
#include "persistence/device_store.h"

#include <cstring>

#include "settings/module_dispatch.h"
#include "devicelink/server_printer_data.h"
#include "devicelink/device_link.h"
#include "driver_description.h"
#include "modules/modules.h"
#include "persistence/font_store.h"
#include "persistence/lock_defaults.h"
#include "persistence/printer_values.h"
#include "platform/windows.h"
#include "services/driver_mutex.h"
#include "services/file_locations.h"
#include "services/ini_access.h"
#include "services/ini_text.h"
#include "services/memory.h"
#include "services/printer_names.h"
#include "services/spooler_info.h"
#include "services/store_paths.h"
#include "services/wide_text.h"
#include "settings_block.h"
#include "static_tables.h"
#include "settings/generated/setting_ids.h"

// ---- Ids and ranges ----
static constexpr DWORD kHeaderLast = 722;  // a nameless setting ends the header range

#define FONT_SETTINGS_VALUE_ROW 2u           // the allowed-values row naming the font-list settings
#define CUSTOM_MEDIA_FEATURE_KIND 5u
#define CUSTOM_MEDIA_FEATURE_BIT 12u
#define CUSTOM_MEDIA_CAPABILITY 0x2u
#define INI_READ_BLOCKED_MODES 0x03010000u  // device capabilities, no-interface document properties, rendering
#define KIND_WITHOUT_STORE 1u
#define SCRATCH_BYTES 1044u
#define NUMBER_CHARS 16u                    // 15 characters and the terminator
// Nine marker characters past the item's size and a terminator. A real value has at most `size`
// characters, so it cannot equal the marker text that ReadItemFromIni uses as its default.
#define SPECIAL_STRING_EXTRA 10u
#define PROTECTED_EXTRA_BYTES 64u           // what protection adds to a secret, with room to spare
#define ITEM_TYPE_SHIFT 24
// The type sits in bits 24 to 29 of the layout. The ULL suffix matters: the complement of a 32-bit
// mask would be widened with zeros and clear the upper half of the 64-bit layout in SetItemType.
#define ITEM_TYPE_FIELD (0x3Full << ITEM_TYPE_SHIFT)

// TakeScratch hands this buffer out as raw bytes for values of up to SCRATCH_BYTES, so it may not
// shrink below that.
static_assert(SCRATCH_BYTES <= sizeof(((WorkArea *)nullptr)->scratchText), "the work area's scratch holds a value");

// The three lock groups: first and last id, group value name, stored type.
struct LockGroup {
  // The item with this id stands for the whole group in both passes; the other ids up to lastId
  // are skipped there.
  DWORD firstId;
  DWORD lastId;
  const WCHAR *name;
  // Wide enough for one bit per id: 10386 to 10417 are 32 ids in a 32-bit value, 10418 to 10425
  // and 10426 to 10433 are 8 ids each in one byte. A changed id range needs a matching type.
  DWORD type;
};
static const LockGroup kLockGroups[] = {
    {10386, 10417, u"qdmLockInfo", ITEM_TYPE_UINT32},
    {10418, 10425, u"qdmLock000InfoBit", ITEM_TYPE_UINT8},
    {10426, 10433, u"qdmLock001InfoBit", ITEM_TYPE_UINT8},
};
static const WCHAR kActionGroupName[] = u"qdmAction";

// Secrets kept protected in printer data when stored under their key names.
static const DWORD kSecretIds[] = {kQdmJOBPassword, kQdmStoredPassword, kWdmAuthenticationPassword, kWdmAuthenticationNetworkKey};

// ---- Item facts ----

static bool IsBitType(DWORD type) { return type >= ITEM_TYPE_BIT0 && type <= ITEM_TYPE_BIT31; }
static bool IsStringType(DWORD type) { return type >= ITEM_TYPE_ANSI && type <= ITEM_TYPE_BLOCK2; }
static bool InRange(ULONGLONG id, DWORD first, DWORD last) { return id >= first && id <= last; }

// Null for an item without an extension, so callers test the result before using it as a value
// name.
static const WCHAR *KeyNameOf(const SettingItem *item) {
  return item->extension != nullptr ? item->extension->keyName : nullptr;
}

// Asked only by the two by-key-name functions. The passes and the functions that use the store
// name hand on `false` and move the bytes as they are.
static bool IsSecretItem(const SettingItem *item) {
  for (DWORD id : kSecretIds)
    if (item->id == id) return true;
  return false;
}

// The printer-data value name of an item. The tray-7 name would share "Tray7" with the
// tray-7 option bit, and printer data has no sections: it is kept under its key name.
static const WCHAR *PrinterValueName(const SettingItem *item) {
  if (item->id == kWdmPrintPostTray7Name && KeyNameOf(item) != nullptr) return KeyNameOf(item);
  return item->storeKey;
}

// Replaces only the six type bits; the rest of the layout stays as it was.
static void SetItemType(SettingItem *item, DWORD type) {
  item->layout = (item->layout & ~ITEM_TYPE_FIELD) | (static_cast<ULONGLONG>(type) << ITEM_TYPE_SHIFT);
}

// The store name and type of an item replaced for one call, restored by Restore.
struct ItemStandIn {
  // The item is the entry in the shared table and not a copy, so between Take and Restore any
  // lookup of it sees the borrowed name and type.
  SettingItem *item;
  const WCHAR *storeKey;
  ULONGLONG layout;
  void Take(SettingItem *target, const WCHAR *name, DWORD type) {
    item = target;
    storeKey = target->storeKey;
    layout = target->layout;
    target->storeKey = name;
    SetItemType(target, type);
  }
  void Restore() {
    item->storeKey = storeKey;
    item->layout = layout;
  }
};

// The feature kind, the feature bit and the capability bit must all be on. Both passes ask once
// before their loop and keep the answer, so the custom media ids are treated alike for a whole
// pass.
static bool CustomMediaOn(DriverContext *ctx) {
  return IsFeatureKindEnabled(ctx, CUSTOM_MEDIA_FEATURE_KIND, 0) && IsFeatureBitSet(CUSTOM_MEDIA_FEATURE_BIT) &&
         (ctx->work->capabilityBits & CUSTOM_MEDIA_CAPABILITY) != 0;
}

// Store items are read only by contexts of a user of the settings, not by kind 1 and not
// for device capabilities, no-interface document properties or a rendering request.
static bool ReadsStore(DriverContext *ctx) {
  return ctx->work->kind != KIND_WITHOUT_STORE && (ctx->work->mode & INI_READ_BLOCKED_MODES) == 0;
}

// Null for an id outside the groups; 10420, for example, gives the second group. The callers
// compare the id with firstId to act once per group.
static const LockGroup *LockGroupOf(ULONGLONG id) {
  for (const LockGroup &group : kLockGroups)
    if (InRange(id, group.firstId, group.lastId)) return &group;
  return nullptr;
}

// Tests the wide id range first, then takes out its leading part up to kQdmInstOptionFont and two
// authentication ids. A null item is no device item.
BOOL IsDeviceItem(const SettingItem *item) {
  if (item == nullptr) return FALSE;
  ULONGLONG id = item->id;
  if (!InRange(id, kQdmServerLogCode, kQdmLockDstResolutionBoth)) return FALSE;
  return InRange(id, kQdmServerLogCode, kQdmInstOptionFont) || id == kQdmPrnFuncAuthenticationMode || id == kQdmPrnFuncAuthenticationSecureMode
             ? FALSE
             : TRUE;
}

BOOL IsDeviceItemRef(const SettingItem *item) { return IsDeviceItem(item); }

// The tests run from the outside in, so each pointer is checked before it is followed. The later
// helpers use ctx->work and ctx->items without testing them again and rely on their callers having
// passed this.
static bool UsableContext(const DriverContext *ctx) {
  return ctx != nullptr && ctx->work != nullptr && ctx->settings != nullptr && ctx->items != nullptr &&
         ctx->items->items != nullptr;
}

// ---- Printer data ----

// The item's field filled from a stored value of `got` bytes, zeros after it.
static void TakeBytes(DriverContext *ctx, const SettingItem *item, const BYTE *bytes, DWORD got) {
  BYTE *field = GetItemAddress(ctx, item);
  DWORD size = ITEM_SIZE(item);
  if (field == nullptr) return;
  // A longer value is cut and a shorter one leaves no old bytes behind: 6 stored bytes for a
  // 10-byte field copy 6 and clear the last 4.
  DWORD copied = got < size ? got : size;
  std::memcpy(field, bytes, copied);
  std::memset(field + copied, 0, size - copied);
}

// A value of at most `size` bytes into `buffer`; from the configuration server in mode 16
// (taken only at exactly `size` bytes). *got receives the bytes read.
static bool FetchValue(HANDLE printer, const WCHAR *name, BYTE *buffer, DWORD size, DWORD registryType, DWORD mode,
                       ConfigServerLink *link, DWORD *got, const PrinterValues *stored = nullptr) {
  // On failure *got stays 0. `type` is only a place for the calls to put the stored type; it is
  // not compared with anything.
  DWORD type = 0;
  *got = 0;
  if (mode == STORE_MODE_FROM_SERVER) {
    DWORD outSize = 0;
    if (!FetchServerPrinterData(printer, name, &type, buffer, size, &outSize, registryType, link)) return false;
    // A 3-byte answer to a 4-byte request is refused here, while the local path below accepts a
    // shorter value and reports its length.
    if (outSize != size) return false;
    *got = outSize;
    return true;
  }
  DWORD needed = 0;
  DWORD rc = ERROR_SUCCESS;
  // The values read in advance are asked first. When they give no answer, the spooler is asked for
  // this one value; otherwise `rc` and `needed` come from the advance read and are judged by the
  // same test.
  if (!ReadStoredPrinterValue(stored, name, buffer, size, &needed, &rc))
    rc = GetPrinterDataW(printer, name, &type, buffer, size, &needed);
  if (rc != ERROR_SUCCESS || needed > size) return false;
  *got = needed;
  return true;
}

// Scratch for a value of `size` bytes: the work area's, or a heap block above its size.
static BYTE *TakeScratch(DriverContext *ctx, DWORD size, bool *onHeap) {
  *onHeap = size > SCRATCH_BYTES;
  // The caller frees the block when *onHeap is set, and must expect null here. The work area's
  // buffer is never freed.
  if (*onHeap) return static_cast<BYTE *>(AllocZero(size));
  // This buffer belongs to the context and is handed out again for the next value, so its bytes
  // must be copied into the item before another read starts.
  return reinterpret_cast<BYTE *>(ctx->work->scratchText);
}

// Clears a secret's bytes before their memory is given back.
static void Wipe(void *bytes, SIZE_T size) {
  // Writes through a volatile pointer may not be optimised away, which ordinary writes to memory
  // about to be freed could be.
  volatile BYTE *p = static_cast<volatile BYTE *>(bytes);
  for (SIZE_T i = 0; i < size; ++i) p[i] = 0;
}

// Unprotects a secret read from printer data into `out` (room for `capacity` bytes);
// false when the value is not one this machine protected.
static bool Unprotect(const BYTE *bytes, DWORD size, BYTE *out, DWORD capacity, DWORD *got) {
  // The structure has no const pointer; the input is only read.
  DATA_BLOB in{size, const_cast<BYTE *>(bytes)};
  DATA_BLOB plain{0, nullptr};
  bool done = false;
  // With the UI flag the call fails instead of showing a prompt. On failure *got is left alone, so
  // the caller sets it beforehand.
  if (CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &plain)) {
    // Plain text longer than the caller's buffer is cut to its capacity.
    DWORD copied = plain.cbData < capacity ? plain.cbData : capacity;
    if (copied > 0) std::memcpy(out, plain.pbData, copied);
    *got = copied;
    done = true;
  }
  // The system allocated this block, so LocalFree must release it, after the plain text in it has
  // been cleared.
  if (plain.pbData != nullptr) {
    Wipe(plain.pbData, plain.cbData);
    LocalFree(plain.pbData);
  }
  return done;
}

// Reads the item's value named `name`. `secret`: the value may be protected, so it is read
// into a larger buffer and unprotected; a value that does not unprotect is used as stored.
static BOOL ReadNamedValue(HANDLE printer, DriverContext *ctx, SettingItem *item, const WCHAR *name, DWORD mode,
                           ConfigServerLink *link, bool secret, const PrinterValues *stored = nullptr) {
  // An item without a value name has nothing stored: this counts as success and the setting keeps
  // its value.
  if (name == nullptr) return TRUE;
  DWORD type = ITEM_TYPE(item);
  // Only the configuration server request uses this type; the local read takes whatever type is
  // stored.
  DWORD registryType = item->id == kQdmLogging ? REG_DWORD : REG_BINARY;
  if (IsBitType(type)) {
    // Bit items are stored as a whole DWORD. The array starts at zero, so a shorter local value
    // still gives a defined number: the single byte 01 reads as 1. WriteItemValue then puts it in
    // the item's bit.
    BYTE bytes[sizeof(DWORD)] = {};
    DWORD got = 0;
    if (!FetchValue(printer, name, bytes, sizeof(bytes), registryType, mode, link, &got, stored)) return FALSE;
    DWORD value = 0;
    std::memcpy(&value, bytes, sizeof(value));
    WriteItemValue(ctx, item, value);
    return TRUE;
  }
  DWORD size = ITEM_SIZE(item);
  if (size == 0) return FALSE;
  DWORD bufferSize = secret ? size + PROTECTED_EXTRA_BYTES : size;
  bool onHeap = false;
  BYTE *buffer = TakeScratch(ctx, bufferSize, &onHeap);
  BOOL result = FALSE;
  DWORD got = 0;
  if (buffer != nullptr && FetchValue(printer, name, buffer, bufferSize, registryType, mode, link, &got, stored)) {
    if (secret) {
      // Unprotecting into a separate block leaves the item's field untouched until the call has
      // succeeded.
      BYTE *plain = static_cast<BYTE *>(AllocZero(size));
      DWORD plainSize = 0;
      if (plain != nullptr && Unprotect(buffer, got, plain, size, &plainSize)) {
        TakeBytes(ctx, item, plain, plainSize);
        result = TRUE;
      } else if (got <= size) {
        // Reached only for a value that fits the field. A longer one that did not unprotect gives
        // FALSE, and the setting stays as it was.
        TakeBytes(ctx, item, buffer, got);  // stored plain
        result = TRUE;
      }
      if (plain != nullptr) Wipe(plain, size);
      FreeIfNotNull(plain);
    } else {
      TakeBytes(ctx, item, buffer, got);
      result = TRUE;
    }
  }
  // Only a heap block is given back here; otherwise `buffer` points into the work area.
  if (onHeap) FreeIfNotNull(buffer);
  return result;
}

// The item's value in its printer-data form: bytes and registry type.
static DWORD EncodeValue(DriverContext *ctx, const SettingItem *item, BYTE *number, const BYTE **bytes,
                         DWORD *registryType) {
  DWORD type = ITEM_TYPE(item);
  *registryType = item->id == kQdmLogging ? REG_DWORD : REG_BINARY;
  // For strings and blocks *bytes points straight into the settings, without a copy, so the
  // settings must not change before the value is written. A null address leaves *bytes null, which
  // the caller takes as failure.
  if (IsStringType(type)) {
    *bytes = GetItemAddress(ctx, item);
    return *bytes != nullptr ? ITEM_SIZE(item) : 0;
  }
  ULONGLONG value = ReadItemValue(ctx, item);
  // Types not named below, bit items among them, are written as four bytes, the form
  // ReadNamedValue expects for a bit.
  DWORD width = sizeof(DWORD);
  if (type == ITEM_TYPE_INT8 || type == ITEM_TYPE_UINT8) width = 1;
  if (type == ITEM_TYPE_INT16 || type == ITEM_TYPE_UINT16) width = 2;
  DWORD low = static_cast<DWORD>(value);
  // Copies the low bytes, which come first on this platform: 0x1234 in a 16-bit item becomes 34 12
  // with a width of 2.
  std::memcpy(number, &low, width);
  *bytes = number;
  return width;
}

// Counterpart of ReadNamedValue: EncodeValue supplies the bytes, which go to the spooler either as
// they are or protected first. A null name again counts as success with nothing written.
static BOOL WriteNamedValue(HANDLE printer, DriverContext *ctx, SettingItem *item, const WCHAR *name, bool secret) {
  if (name == nullptr) return TRUE;
  BYTE number[sizeof(DWORD)] = {};
  const BYTE *bytes = nullptr;
  DWORD registryType = REG_BINARY;
  DWORD size = EncodeValue(ctx, item, number, &bytes, &registryType);
  if (bytes == nullptr) return FALSE;
  BOOL result = FALSE;
  if (secret) {
    DATA_BLOB in{size, const_cast<BYTE *>(bytes)};
    DATA_BLOB sealed{0, nullptr};
    // The machine flag ties the result to the computer instead of to one account, so a process of
    // another user can unprotect it. If protection fails, nothing is written; the plain bytes are
    // not stored in its place.
    if (CryptProtectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_LOCAL_MACHINE | CRYPTPROTECT_UI_FORBIDDEN,
                         &sealed))
      result = SetPrinterDataW(printer, name, registryType, sealed.pbData, sealed.cbData) == ERROR_SUCCESS;
    if (sealed.pbData != nullptr) LocalFree(sealed.pbData);
  } else {
    result = SetPrinterDataW(printer, name, registryType, const_cast<BYTE *>(bytes), size) == ERROR_SUCCESS;
  }
  return result;
}

// Reads one value directly, without the values read in advance that a load pass keeps. `link`
// matters only in the server mode.
BOOL ReadItemFromPrinterData(HANDLE printer, DriverContext *ctx, SettingItem *item, DWORD mode,
                             ConfigServerLink *link) {
  if (!UsableContext(ctx) || item == nullptr) return FALSE;
  return ReadNamedValue(printer, ctx, item, PrinterValueName(item), mode, link, false);
}

BOOL WriteItemToPrinterData(HANDLE printer, DriverContext *ctx, SettingItem *item) {
  if (!UsableContext(ctx) || item == nullptr) return FALSE;
  return WriteNamedValue(printer, ctx, item, PrinterValueName(item), false);
}

// Unlike the read by store name, a missing key name is a failure here, not a silent success. The
// mode is fixed to plain, so the server is never asked.
BOOL ReadItemFromPrinterDataByIniKey(HANDLE printer, DriverContext *ctx, SettingItem *item) {
  if (!UsableContext(ctx) || item == nullptr || KeyNameOf(item) == nullptr) return FALSE;
  return ReadNamedValue(printer, ctx, item, KeyNameOf(item), STORE_MODE_PLAIN, nullptr, IsSecretItem(item));
}

// Chooses protection by the same IsSecretItem test as the matching read, so both sides agree on
// the stored form.
BOOL WriteItemToPrinterDataByIniKey(HANDLE printer, DriverContext *ctx, SettingItem *item) {
  if (!UsableContext(ctx) || item == nullptr || KeyNameOf(item) == nullptr) return FALSE;
  return WriteNamedValue(printer, ctx, item, KeyNameOf(item), IsSecretItem(item));
}

// ---- INI files and INI text ----

// Leading-integer reading: blanks, a sign, digits up to the first other character; the
// low 32 bits of the number.
static DWORD ParseLeadingNumber(const WCHAR *text) {
  // Text without digits gives 0, and digits past 32 bits wrap: "-5x" gives 0xFFFFFFFB and
  // "4294967297" gives 1.
  DWORD i = 0;
  while (text[i] == u' ' || text[i] == u'\t') ++i;
  bool negative = false;
  // At most one sign is consumed; a second one ends the number before any digit, with the result
  // 0.
  if (text[i] == u'+' || text[i] == u'-') negative = text[i++] == u'-';
  DWORD value = 0;
  for (; text[i] >= u'0' && text[i] <= u'9'; ++i) value = value * 10u + static_cast<DWORD>(text[i] - u'0');
  // Negating in unsigned arithmetic is defined for every value, 0x80000000 included.
  return negative ? 0u - value : value;
}

// The raw value of a number read as INI text, by the item's type.
static ULONGLONG NumberFromText(const SettingItem *item, const WCHAR *text) {
  DWORD number = ParseLeadingNumber(text);
  switch (ITEM_TYPE(item)) {
    case ITEM_TYPE_UINT32_COUNTER:
    case ITEM_TYPE_UINT32: return number;
    case ITEM_TYPE_UINT8: return number & 0xFFu;
    case ITEM_TYPE_UINT16: return number & 0xFFFFu;
    // Sign-extended to 32 bits only, the upper half of the result stays zero: "255" becomes the
    // byte 0xFF, so -1, and is returned as 0xFFFFFFFF.
    case ITEM_TYPE_INT8: return static_cast<DWORD>(static_cast<LONG>(static_cast<int8_t>(number)));
    case ITEM_TYPE_INT16: return static_cast<DWORD>(static_cast<LONG>(static_cast<int16_t>(number)));
    default:
      // Types without a case above are cut to the item's size; sizes other than 1, 2 and 4 give 0.
      switch (ITEM_SIZE(item)) {
        case 1: return number & 0xFFu;
        case 2: return number & 0xFFFFu;
        case 4: return number;
        default: return 0;
      }
  }
}

// Decimal text of a 32-bit value (signed or not) at the end of `buffer`; returns its start.
static WCHAR *FormatDecimal(ULONGLONG value, bool isSigned, WCHAR *buffer, DWORD chars) {
  // Digits are produced from the last to the first, so the text is built backwards and the
  // returned start lies inside `buffer`; the caller must keep the buffer as long as the text.
  WCHAR *p = buffer + chars - 1;
  *p = 0;
  // Held in 64 bits so that the lowest 32-bit number can be negated without overflow. 0xFFFFFFFF
  // becomes "-1" when signed and "4294967295" when not.
  LONGLONG number = isSigned ? static_cast<LONG>(static_cast<DWORD>(value)) : static_cast<LONGLONG>(static_cast<DWORD>(value));
  bool negative = number < 0;
  ULONGLONG magnitude = negative ? static_cast<ULONGLONG>(-number) : static_cast<ULONGLONG>(number);
  // The body runs at least once, so 0 gives "0". The loop stops one place before the start of the
  // buffer, which keeps room for the minus sign.
  do {
    *--p = static_cast<WCHAR>(u'0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0 && p > buffer + 1);
  if (negative) *--p = u'-';
  return p;
}

// The INI section of an item: its store section, else the printer's name.
static LPCWSTR IniSectionOf(DriverContext *ctx, const SettingItem *item) {
  // The result can be null when the printer's name is not available; each caller tests for that
  // before it reads or writes.
  if (item->storeSection != nullptr) return item->storeSection;
  return GetPrinterNameUsingInfo(ctx, ctx->work->printerInfo);
}

// Accepts only paths with a colon as second character, such as a drive path; network paths and
// bare file names fail. The first test also keeps an empty string from being read past its end.
static bool UsablePath(LPCWSTR path) { return path != nullptr && path[0] != 0 && path[1] == u':'; }

// One key: from the text (from *position on) or the file.
static void ReadIniKey(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, WCHAR *out, DWORD chars, LPCWSTR path,
                       const char *text, DWORD *position) {
  // Leaves an empty string should the reader write nothing. The section is used for the file only;
  // the text reader gets just the key and the position.
  out[0] = 0;
  if (text != nullptr && position != nullptr) {
    GetIniBufferString(key, defaultValue, out, chars, text, position);
  } else {
    ReadIniString(section, key, defaultValue, out, chars, path);
  }
}

// TRUE does not mean that a value was found: a missing key, section or path also gives TRUE and
// leaves the setting alone. FALSE means an unusable context, a null item or no memory. A caller
// that must know whether the key exists has to probe first, as ReadFromSource does.
BOOL ReadItemFromIni(DriverContext *ctx, SettingItem *item, LPCWSTR path, const char *text, DWORD *position) {
  if (!UsableContext(ctx) || item == nullptr) return FALSE;
  bool fromText = text != nullptr && position != nullptr;
  if ((!fromText && !UsablePath(path)) || item->storeKey == nullptr) return TRUE;
  LPCWSTR section = IniSectionOf(ctx, item);
  if (section == nullptr) return TRUE;
  DWORD size = ITEM_SIZE(item);
  BOOL result = TRUE;
  if (IsStringType(ITEM_TYPE(item))) {
    bool special = IsSpecialStringSetting(static_cast<DWORD>(item->id)) != FALSE;
    // The item's size is used as a character count. A special item of size 4 gets 14 characters:
    // 13 asterisks in the default text and the terminator.
    DWORD chars = size + (special ? SPECIAL_STRING_EXTRA : 1u);
    WCHAR *value = static_cast<WCHAR *>(AllocZero(chars * sizeof(WCHAR)));
    WCHAR *fallback = special ? static_cast<WCHAR *>(AllocZero(chars * sizeof(WCHAR))) : nullptr;
    if (value == nullptr || (special && fallback == nullptr)) {
      result = FALSE;
    } else {
      // A special text tells a present empty key (which clears it) from a missing one.
      if (special)
        for (DWORD i = 0; i < size + SPECIAL_STRING_EXTRA - 1; ++i) fallback[i] = u'*';
      ReadIniKey(section, item->storeKey, special ? fallback : u"", value, chars, path, text, position);
      // If the special default comes back unchanged, the key is missing and nothing is set. An
      // empty result means a present, empty key and clears the setting. For other strings, empty
      // and missing are the same and both are ignored.
      bool take = special ? (value[0] == 0 || std::memcmp(value, fallback, (size + SPECIAL_STRING_EXTRA - 1) * sizeof(WCHAR)) != 0)
                          : value[0] != 0;
      if (take) {
        // The buffer of a special item holds more than the setting does, so the text is cut to
        // `size` characters first.
        value[size] = 0;
        SetItemString(ctx, item, value);
      }
    }
    FreeIfNotNull(value);
    FreeIfNotNull(fallback);
  } else {
    WCHAR value[NUMBER_CHARS] = {};
    ReadIniKey(section, item->storeKey, u"", value, NUMBER_CHARS, path, text, position);
    // An empty or missing number leaves the setting as it is instead of turning it into 0.
    if (value[0] != 0) WriteItemValue(ctx, item, NumberFromText(item, value));
  }
  return result;
}

BOOL WriteItemToIni(HANDLE, DriverContext *ctx, SettingItem *item, LPCWSTR path, char *text, DWORD *position,
                    DWORD capacity) {
  if (!UsableContext(ctx) || item == nullptr) return FALSE;
  bool toText = text != nullptr && position != nullptr;
  if ((!toText && !UsablePath(path)) || item->storeKey == nullptr) return TRUE;
  LPCWSTR section = IniSectionOf(ctx, item);
  // A section is required even for text output, although only the file writer receives it. Unlike
  // in the read, its absence is a failure.
  if (section == nullptr) return FALSE;
  DWORD type = ITEM_TYPE(item);
  WCHAR number[NUMBER_CHARS + 8] = {};
  WCHAR *string = nullptr;
  const WCHAR *value = nullptr;
  if (IsStringType(type)) {
    string = static_cast<WCHAR *>(AllocZero((ITEM_SIZE(item) + 1) * sizeof(WCHAR)));
    if (string != nullptr) GetItemString(ctx, item, string);
    value = string;
  } else {
    // Counters are written as signed text: 0xFFFFFFFF is stored as "-1", and ParseLeadingNumber
    // turns that back into 0xFFFFFFFF.
    bool isSigned = type == ITEM_TYPE_INT8 || type == ITEM_TYPE_INT16 || type == ITEM_TYPE_UINT32_COUNTER || IsBitType(type);
    value = FormatDecimal(ReadItemValue(ctx, item), isSigned, number, NUMBER_CHARS + 8);
  }
  BOOL result = FALSE;
  // Null only when the string buffer could not be allocated; the result is then FALSE and the
  // stored key is untouched.
  if (value != nullptr) {
    result = toText ? AppendIniBufferLine(position, item->storeKey, value, text, capacity)
                    : WriteIniString(section, item->storeKey, value, path);
  }
  FreeIfNotNull(string);
  return result;
}

// Routes by section and store kind: printer data for items of the printer section or of none that
// are kept with a section, an INI file for items kept by INI key. An item that fits neither is
// left alone and reported as TRUE.
BOOL WriteItemToPrinterOrStore(HANDLE printer, DriverContext *ctx, SettingItem *item, LPCWSTR storePath) {
  if (!UsableContext(ctx) || item == nullptr) return FALSE;
  DWORD section = ITEM_SECTION(item);
  if ((section == KORV_SECTION_PRINTER_CONFIG || section == KORV_SECTION_NONE) &&
      item->storeKind == ITEM_STORE_WITH_SECTION)
    return WriteItemToPrinterData(printer, ctx, item);
  // Without a path from the caller the user's store is used. The passes look the path up once and
  // hand it in for each item.
  if (item->storeKind == ITEM_STORE_INI_KEY)
    return WriteItemToIni(printer, ctx, item, storePath != nullptr ? storePath : GetUserStorePath(ctx), nullptr,
                          nullptr, 0);
  return TRUE;
}

// ---- Grouped values ----

static BOOL ReadFromSource(HANDLE printer, DriverContext *ctx, SettingItem *item, DWORD source) {
  if (source == STORE_SOURCE_PRINTER_DATA) return ReadItemFromPrinterData(printer, ctx, item, STORE_MODE_PLAIN, nullptr);
  // An INI read succeeds also when the key is missing; a group is there only when read.
  WCHAR probe[NUMBER_CHARS] = {};
  LPCWSTR path = GetUserStorePath(ctx);
  LPCWSTR section = IniSectionOf(ctx, item);
  if (!UsablePath(path) || section == nullptr || item->storeKey == nullptr) return FALSE;
  // Only the first character is looked at afterwards, so it does not matter that a long value is
  // cut in the short probe.
  ReadIniString(section, item->storeKey, u"", probe, NUMBER_CHARS, path);
  if (probe[0] == 0) return FALSE;
  return ReadItemFromIni(ctx, item, path, nullptr, nullptr);
}

// Takes the source from the caller and does not look at the item's store kind, unlike
// WriteItemToPrinterOrStore.
static BOOL WriteToSource(HANDLE printer, DriverContext *ctx, SettingItem *item, DWORD source) {
  if (source == STORE_SOURCE_PRINTER_DATA) return WriteItemToPrinterData(printer, ctx, item);
  return WriteItemToIni(printer, ctx, item, GetUserStorePath(ctx), nullptr, nullptr, 0);
}

// Writes the whole group as one value by lending its first item the group's name and wider type.
// TRUE says that the arguments were usable; the outcome of the write is not reported.
BOOL SaveLockInfoGroup(HANDLE printer, DriverContext *ctx, SettingItem *first, DWORD source, DWORD type,
                       LPCWSTR groupName) {
  if (!UsableContext(ctx) || first == nullptr || groupName == nullptr) return FALSE;
  ItemStandIn standIn{};
  standIn.Take(first, groupName, type);
  WriteToSource(printer, ctx, first, source);
  standIn.Restore();
  return TRUE;
}

BOOL LoadLockInfoGroup(HANDLE printer, DriverContext *ctx, SettingItem *first, DWORD source, DWORD type,
                       LPCWSTR groupName, DWORD firstId, DWORD lastId) {
  if (!UsableContext(ctx) || first == nullptr || groupName == nullptr) return FALSE;
  ItemStandIn standIn{};
  standIn.Take(first, groupName, type);
  BOOL read = ReadFromSource(printer, ctx, first, source);
  // Must come before the fallback: the loop there starts at firstId, finds this same item and
  // needs its own name and type again.
  standIn.Restore();
  if (!read) {
    // Stored before the groups: each bit under its own name, then the group once.
    for (DWORD id = firstId; id <= lastId; ++id) {
      // Ids missing from the table or without a store name are passed over; their bits keep the
      // values they have.
      SettingItem *item = FindItemById(ctx, id);
      if (item != nullptr && item->storeKey != nullptr) ReadFromSource(printer, ctx, item, source);
    }
    // Writes the bits as they now stand, also when no single value was found, so that later loads
    // can read the group in one step.
    SaveLockInfoGroup(printer, ctx, first, source, type, groupName);
  }
  return TRUE;
}

// ---- Passes ----

// Mode 2: the modules keep an item out of the pass (TRUE), or it becomes, for the context's
// life, a store item under its key name.
static bool ClaimedByModules(DriverContext *ctx, SettingItem *item, DWORD event, DWORD mode) {
  // The answer starts at 0, so without a reply the item stays in the pass; only an answer of
  // exactly 1 keeps it out.
  ModuleItemQuery query{mode, item, 0};
  NotifyModules(ctx, event, &query);
  if (query.answer == 1) return true;
  // Changes the table entry itself, without a later restore. The passes do this before their class
  // filter, so items of other classes are converted too. A null key name is allowed, since the INI
  // functions then skip the item.
  item->storeKind = ITEM_STORE_INI_KEY;
  item->storeKey = KeyNameOf(item);
  return false;
}

static void NotifyPassEnd(DriverContext *ctx, DWORD event, int itemClass, DWORD mode) {
  ModuleStorePass pass{itemClass, mode};
  NotifyModules(ctx, event, &pass);
}

// The action bits as one 16-bit value through their first item.
static void LoadActionGroup(DriverContext *ctx, SettingItem *first, LPCWSTR storePath) {
  ItemStandIn standIn{};
  standIn.Take(first, kActionGroupName, ITEM_TYPE_UINT16);
  // If the key is missing, the action bits keep their values. In contrast to the lock groups there
  // is no fallback to single names.
  ReadItemFromIni(ctx, first, storePath, nullptr, nullptr);
  standIn.Restore();
}

static void SaveActionGroup(HANDLE printer, DriverContext *ctx, SettingItem *first, LPCWSTR storePath) {
  ItemStandIn standIn{};
  standIn.Take(first, kActionGroupName, ITEM_TYPE_UINT16);
  WriteItemToPrinterOrStore(printer, ctx, first, storePath);
  standIn.Restore();
}

// TRUE when the store file is not there: each INI read of a pass would then read nothing
// (a missing key leaves its setting as it is), so one look at the file stands for them all.
static bool StoreFileMissing(LPCWSTR path) {
  // An unusable path is not reported as missing; the INI functions deal with it themselves.
  if (!UsablePath(path) || GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES) return false;
  const DWORD error = GetLastError();
  // Other errors, such as denied access, do not prove the file absent, so the reads are still
  // tried.
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

BOOL LoadPrinterItemsEx(HANDLE printer, DriverContext *ctx, int itemClass, DWORD mode, ConfigServerLink *link) {
  // An unusable context counts as done. From the lock below to the unlock at the end there is no
  // early return, and a new exit would have to release the mutex.
  if (!UsableContext(ctx)) return TRUE;
  LockDriverMutex(ctx);
  LPCWSTR storePath = GetUserStorePath(ctx);
  bool readsStore = ReadsStore(ctx) && !StoreFileMissing(storePath);
  bool customMedia = CustomMediaOn(ctx);
  SettingItem *actionItem = nullptr;
  // Counts the special items that pass the class filter and serves as the feature bit number: the
  // first one tests bit 0, the second bit 1, and so on.
  DWORD specialSeen = 0;
  DWORD specialCounted = 0;
  SettingItemTable *table = ctx->items;
  // Plain reads in a row come from one read of the printer's values; a step that may write
  // printer data (modules, lock groups, the custom media table) ends the row.
  PrinterValues stored;
  for (WORD i = 0; i < table->count; ++i) {
    SettingItem *item = &table->items[i];
    ULONGLONG id = item->id;
    if (id < kQdmMachineID || InRange(id, kQdmIniFileName, kHeaderLast)) continue;
    if (mode == STORE_MODE_MODULES && ClaimedByModules(ctx, item, MODULE_EVENT_LOAD_PRINTER_ITEMS, mode)) continue;
    DWORD section = ITEM_SECTION(item);
    if (itemClass != STORE_CLASS_ALL && static_cast<DWORD>(itemClass) != section) continue;
    if (InRange(id, kWdmSpecial1, kWdmSpecial16)) {
      // Only items of the work section are counted, but the bit number advances for the others as
      // well.
      if (section == KORV_SECTION_WORK && IsFeatureBitSet(specialSeen)) ++specialCounted;
      ++specialSeen;
      continue;
    }
    if (InRange(id, kWdmLock000Info, kWdmLock015Info)) {
      if (id == kWdmLock000Info) {
        // The modules may write printer data while they handle the request. Values read before it
        // would be stale, so they are dropped and fetched again at the next plain read.
        DropPrinterValues(&stored);
        SendModuleRequest(ctx, SETTINGS_LOCK_REQUEST_STORE_INFO);
      }
      continue;
    }
    if (InRange(id, kWdmSpecial1Func0, kWdmSpecial2Func7)) {
      // These settings mirror feature bits and are not read from any store; the id
      // kWdmSpecial1Func0 + 9, for instance, takes bit 9.
      SetSettingRaw(ctx, static_cast<DWORD>(id), IsFeatureBitSet(static_cast<DWORD>(id - kWdmSpecial1Func0)) ? 1 : 0);
      continue;
    }
    if (section == KORV_SECTION_DEVMODE || section == KORV_SECTION_WORK) {
      // Items of these two sections come from the INI store or not at all; printer data is never
      // read for them in this loop.
      if (item->storeKind != ITEM_STORE_INI_KEY || !readsStore) continue;
      if (InRange(id, kQdmActionSecurity, kQdmAction15)) {
        // The single action bits are not read. The first one is remembered and carries the 16-bit
        // group value after the loop; if it is not met, the group is not loaded.
        if (id == kQdmActionSecurity) actionItem = item;
        continue;
      }
      ReadItemFromIni(ctx, item, storePath, nullptr, nullptr);
      continue;
    }
    if (item->storeKind == ITEM_STORE_WITH_SECTION) {
      const LockGroup *group = LockGroupOf(id);
      if (group != nullptr) {
        if (id == group->firstId) {
          DropPrinterValues(&stored);
          LoadLockInfoGroup(printer, ctx, item, STORE_SOURCE_PRINTER_DATA, group->type, group->name, group->firstId,
                            group->lastId);
        }
        // Members other than the first end here as well, since the group value has already set
        // their bits.
        continue;
      }
      if (customMedia && InRange(id, kWdmCustomMediaDataNum, kWdmMedia16NameCharSet)) {
        // The first id of the range loads the whole table once; reading the remaining ids one by
        // one would overwrite what it loaded.
        if (id == kWdmCustomMediaDataNum) {
          DropPrinterValues(&stored);
          LoadCustomMediaTable(printer, ctx);
        }
        continue;
      }
      // The values read in advance are local, so they must not answer for the server mode. Items
      // without a name need no such read and should not trigger one.
      if (mode != STORE_MODE_PLAIN || PrinterValueName(item) == nullptr) {
        ReadItemFromPrinterData(printer, ctx, item, mode, link);
        continue;
      }
      // Taken on the first plain read of a row and again after each drop, so a pass without plain
      // reads never fetches them.
      if (!stored.taken) TakePrinterValues(printer, &stored);
      ReadNamedValue(printer, ctx, item, PrinterValueName(item), mode, link, false, &stored);
    } else if (item->storeKind == ITEM_STORE_INI_KEY && readsStore) {
      ReadItemFromIni(ctx, item, storePath, nullptr, nullptr);
    }
  }
  DropPrinterValues(&stored);
  if (actionItem != nullptr) LoadActionGroup(ctx, actionItem, storePath);
  NotifyPassEnd(ctx, MODULE_EVENT_LOAD_PASS_DONE, itemClass, mode);
  // Runs after all items are loaded, so the lock defaults are applied on top of the stored values
  // and not overwritten by them.
  if (IsDefaultLocked(ctx)) ReadLockDefaultData(printer, ctx);
  // The special function data is loaded only if at least one special item of the work section had
  // its feature bit set.
  if (specialCounted > 0) {
    LoadSpecialFunctionSettings(printer, ctx);
    LoadDriverSettingsSwitch(printer, ctx);
  }
  UnlockDriverMutex(ctx);
  return TRUE;
}

BOOL LoadPrinterItems(HANDLE printer, DriverContext *ctx, int itemClass, DWORD mode) {
  return LoadPrinterItemsEx(printer, ctx, itemClass, mode, nullptr);
}

BOOL LoadPrinterSettings(HANDLE printer, int scope, DriverContext *ctx) {
  switch (scope) {
    case STORE_SCOPE_ALL:
      // One pass over all sections, then the font lists, which the item loop does not load.
      LoadPrinterItems(printer, ctx, STORE_CLASS_ALL, STORE_MODE_PLAIN);
      LoadFontLists(printer, ctx);
      break;
    case STORE_SCOPE_DOCUMENT:
      LoadPrinterItems(printer, ctx, STORE_CLASS_WORK, STORE_MODE_PLAIN);
      LoadPrinterItems(printer, ctx, STORE_CLASS_DOCUMENT, STORE_MODE_PLAIN);
      break;
    case STORE_SCOPE_PRINTER:
      LoadPrinterItems(printer, ctx, STORE_CLASS_PRINTER, STORE_MODE_PLAIN);
      LoadFontLists(printer, ctx);
      break;
    // An unknown scope loads nothing and still returns TRUE.
    default: break;
  }
  return TRUE;
}

// An item whose value equals the one in the original settings.
static bool IsUnchanged(DriverContext *ctx, const SettingItem *item) {
  // A bit shares its bytes with other settings, so comparing memory would report a neighbour's
  // change; its value is compared instead. For other items a missing address counts as changed, so
  // the item is written.
  if (IsBitType(ITEM_TYPE(item))) return ReadItemValue(ctx, item) == ReadOriginalItemValue(ctx, item);
  const BYTE *now = GetItemAddress(ctx, item);
  const BYTE *before = GetOriginalItemAddress(ctx, item);
  return now != nullptr && before != nullptr && std::memcmp(now, before, ITEM_SIZE(item)) == 0;
}

BOOL SavePrinterItems(HANDLE printer, DriverContext *ctx, int itemClass, DWORD flags) {
  if (!UsableContext(ctx)) return TRUE;
  LockDriverMutex(ctx);
  LPCWSTR storePath = GetUserStorePath(ctx);
  bool forced = (flags & STORE_SAVE_FORCED) != 0;
  // The forced flag is removed so that the comparisons of the whole mode below still match when it
  // is set.
  DWORD mode = flags & ~STORE_SAVE_FORCED;
  bool customMedia = CustomMediaOn(ctx);
  // Unchanged items are left out only for contexts of kind 0, in the printer class, with the
  // original settings at hand and without the forced flag. In every other case each item that
  // reaches the write is written.
  bool skipUnchanged = ctx->work->kind == 0 && itemClass == STORE_CLASS_PRINTER &&
                       ctx->work->originalSettings != nullptr && !forced;
  bool skipLogCodes = IsServerPrinter(ctx) && GetSettingRaw(ctx, kQdmServerLogCode, nullptr) == 0;
  SettingItem *actionItem = nullptr;
  SettingItemTable *table = ctx->items;
  for (WORD i = 0; i < table->count; ++i) {
    SettingItem *item = &table->items[i];
    ULONGLONG id = item->id;
    if ((mode & STORE_SAVE_CUSTOM_FUNCS) != 0 && !InRange(id, kWdmCustomFunc0, kWdmCustomFunc31)) continue;
    if ((mode & STORE_SAVE_DEVICE_ONLY) != 0) {
      bool media = customMedia && InRange(id, kWdmCustomMediaDataNum, kWdmMedia16NameCharSet);
      if (!IsDeviceItem(item) && !media) continue;
      // Media items not kept by INI key are left to SaveCustomMediaTable after the loop, so they
      // are not written twice.
      if (media && item->storeKind != ITEM_STORE_INI_KEY) continue;
    }
    if (mode == STORE_SAVE_MODULES && ClaimedByModules(ctx, item, MODULE_EVENT_SAVE_CLASS, mode)) continue;
    if (ITEM_SECTION(item) != static_cast<DWORD>(itemClass)) continue;
    // The font settings named in that row are kept out of the item pass; the device save functions
    // handle the font lists in a separate call.
    if (InRange(id, kQdmFontTableNum, kQdmOptionFont) &&
        IsSettingValueAllowedByIndex(FONT_SETTINGS_VALUE_ROW, static_cast<DWORD>(id)))
      continue;
    const LockGroup *group = LockGroupOf(id);
    // Comes before the test for unchanged items. That test would look at the first bit alone and
    // could miss a change in another bit of the group.
    if (group != nullptr) {
      if (id == group->firstId)
        SaveLockInfoGroup(printer, ctx, item, STORE_SOURCE_PRINTER_DATA, group->type, group->name);
      continue;
    }
    if (skipLogCodes && (id == kQdmLogCodeUse || id == kQdmLogCode)) continue;
    if (skipUnchanged && IsUnchanged(ctx, item)) continue;
    if (InRange(id, kQdmActionSecurity, kQdmAction15)) {
      if (id == kQdmActionSecurity) actionItem = item;
      continue;
    }
    WriteItemToPrinterOrStore(printer, ctx, item, storePath);
  }
  if (actionItem != nullptr) SaveActionGroup(printer, ctx, actionItem, storePath);
  // Runs after the items and still under the mutex, so the table and the items around it are saved
  // as one step.
  if ((mode & STORE_SAVE_DEVICE_ONLY) != 0 && customMedia) SaveCustomMediaTable(printer, ctx);
  NotifyPassEnd(ctx, MODULE_EVENT_SAVE_PASS_DONE, itemClass, mode);
  UnlockDriverMutex(ctx);
  // The work class gets a second pass for the items the modules leave to the store. It starts
  // after the unlock and takes the mutex itself; its mode is no longer plain, so it does not
  // repeat again.
  if (itemClass == STORE_CLASS_WORK && mode == STORE_MODE_PLAIN) SavePrinterItems(printer, ctx, STORE_CLASS_WORK, STORE_SAVE_MODULES);
  return TRUE;
}

BOOL SaveDocumentSettingsToPrinter(HANDLE printer, DriverContext *ctx) {
  SavePrinterItems(printer, ctx, STORE_CLASS_WORK, 0);
  SavePrinterItems(printer, ctx, STORE_CLASS_DOCUMENT, 0);
  return TRUE;
}

// The result is that of the font lists alone, since the item pass returns TRUE in any case.
BOOL SaveDeviceSettingsToPrinter(HANDLE printer, DriverContext *ctx) {
  SavePrinterItems(printer, ctx, STORE_CLASS_PRINTER, 0);
  return SaveFontListsIfChanged(printer, ctx);
}

BOOL SaveDeviceSettingsWithDescriptionFonts(HANDLE printer, DriverContext *ctx) {
  SavePrinterItems(printer, ctx, STORE_CLASS_PRINTER, 0);
  return SaveFontListsFromDescription(printer, ctx);
}

BOOL SaveAllSettingsStores(HANDLE printer, DriverContext *ctx) {
  if (!UsableContext(ctx)) return TRUE;
  // On a server printer the device part is left out; the work items kept by key name are saved for
  // both.
  if (!IsServerPrinter(ctx)) SaveDeviceSettingsToPrinter(printer, ctx);
  SavePrinterItems(printer, ctx, STORE_CLASS_WORK, STORE_SAVE_MODULES);
  return TRUE;
}

BOOL SaveSettingsToPrinterData(DriverContext *ctx) {
  if (!UsableContext(ctx)) return FALSE;
  // Uses the context's own printer handle and saves the work class only, in the module mode that
  // turns the items into INI store items.
  return SavePrinterItems(ctx->printer, ctx, STORE_CLASS_WORK, STORE_SAVE_MODULES);
}

BOOL LoadStoredSettingsForNewContext(DriverContext *ctx, DWORD kindFlags) {
  if (!UsableContext(ctx)) return FALSE;
  // A context whose kind bits are not zero goes on only with the load-device flag; otherwise the
  // result is FALSE and nothing is touched. Kind 0 needs no flag.
  if ((kindFlags & CTX_KIND_MASK) != 0 && (kindFlags & CTX_FLAG_LOAD_DEVICE) == 0) return FALSE;
  ApplyBidiCacheToPrinterData(ctx);
  return TRUE;
}
