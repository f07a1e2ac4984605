// Settings files: the document pass (stamp, lock check, item walk with its skip chain),
// the device pass, the range transfers of the printer configuration, and the loader and
// saver that wrap them.
#include "persistence/settings_files.h"

#include <atomic>
#include <cstring>

#include "settings/module_dispatch.h"
#include "devicelink/device_link.h"
#include "driver_description.h"
#include "modules/modules.h"
#include "persistence/device_store.h"
#include "persistence/free_size_slots.h"
#include "persistence/persistence_seams.h"
#include "persistence/user_store.h"
#include "platform/windows.h"
#include "services/admin_test.h"
#include "services/core_build.h"
#include "services/data_folders.h"
#include "services/driver_mutex.h"
#include "services/file_locations.h"
#include "services/ini_access.h"
#include "services/ini_text.h"
#include "services/memory.h"
#include "services/printer_data.h"
#include "services/printer_names.h"
#include "services/terminal_server.h"
#include "services/text_conversion.h"
#include "services/wide_text.h"
#include "model/devmode_upgrade.h"
#include "settings/devmode_convert.h"
#include "settings/generated/setting_ids.h"
#include "settings_block.h"
#include "static_tables.h"

// ---- Ids, rows and limits ----
static constexpr DWORD kOsClassStatus = kQdmOSKind;  // the OS-class status byte
// RaiseCustomMediaGuard acts only while this setting is 0.
static constexpr DWORD kCustomMediaSwitch = 468;
// Used as the default when a stamp key is read, so a stored 65535 can't be told from an absent
// key.
#define STAMP_MISSING 65535u
// Conversion needs both the file's and the current version at or above this number.
#define VERSION_HUNDRED_FLOOR 300u
#define DOCUMENT_ROW_COUNT 1249u      // rows 0 to 1248 (ids 1 to 1249)
// Rows count from 0 and ids from 1, so these rows are ids 697 to 914, the same range
// IsPresetDocumentItem leaves out.
#define STATUS_ROW_FIRST 696u         // rows 696 to 913: status bytes and computed settings
#define STATUS_ROW_LAST 913u
// In a free size pass, rows 0 to 4 are offsets from the first free size id, not settings of their
// own.
#define FREE_SIZE_ROWS 5u
#define LAST_NUMBERED_ROW 33u         // a nameless setting up to this row goes by its id
#define DEVICE_FIRST_ID 10001u
#define DEVICE_LAST_ID 10434u
#define DEVICE_LANGUAGE_SKIP_LAST 10003u
#define HELD_BACK_FIRST 10004u        // font-list counts and references, and the fourth pair
#define HELD_BACK_LAST 10011u
// This range contains the custom media ids 1495 to 1543, so the printer configuration carries
// both.
#define TRAY_NAMES_FIRST 1453u
#define TRAY_NAMES_LAST 1543u
#define CUSTOM_MEDIA_FIRST 1495u
#define CUSTOM_MEDIA_LAST 1543u
// Sixteen indexes, 1025 to 1040, which a save may replace by 1 for its duration.
#define CUSTOM_MEDIA_INDEX_FIRST 1025u
#define CUSTOM_MEDIA_INDEX_LAST 1040u
#define CUSTOM_MEDIA_FEATURE_KIND 5u
#define CUSTOM_MEDIA_FEATURE_BIT 12u
#define CUSTOM_MEDIA_CAPABILITY 0x2u
#define SETTINGS_LOCK_FEATURE_KIND 2u
#define OS_CLASS_MEDIA_TYPE_A 0u
#define OS_CLASS_MEDIA_TYPE_B 3u
#define OS_CLASS_NO_ICM_LAST 1u
#define FIRST_QUALITY_MACRO 135u
#define PRESET_NONE 255u
#define PLAIN_MERGE_FLAGS 0x10000008u
#define JOB_CODE_FILE_MASK 0x389Eu
#define SAVE_NEVER_SKIPPED 0x2000u | 0x100u | 0x8u
#define BUILD_OPTION_TS_USER_SKIP 0x1u
// Enough for any 64-bit number in decimal with its sign and terminator.
#define NUMBER_CHARS 24u
// A probe has to tell only the marker, an empty value and any other text apart, so a cut value
// does no harm.
#define PROBE_CHARS 4u

// Given as the default of a read, this control character shows that the key was absent, which an
// empty default couldn't tell from an empty value.
static const WCHAR kMissingProbe[] = u"\u0001";
static const DWORD kJobPasswords[] = {kQdmJOBPassword, kQdmStoredPassword, kQdmSavePrintPassword, kQdmPrintAndSavePassword};
static const DWORD kCustomMediaGuarded[] = {29, kQdmMediaType, 404, 405, 406, 407, 409};
#define CUSTOM_MEDIA_GUARDED_COUNT (sizeof(kCustomMediaGuarded) / sizeof(kCustomMediaGuarded[0]))

// Both ends belong to the range.
static bool InRange(ULONGLONG id, DWORD first, DWORD last) { return id >= first && id <= last; }
static bool Usable(DriverContext *ctx) { return ctx != nullptr && ctx->work != nullptr && ctx->settings != nullptr && ctx->items != nullptr; }
// Requires a drive letter form such as "C:...". A network path starting with two backslashes is
// refused here, although IsAbsolutePath accepts it.
static bool UsablePath(LPCWSTR path) { return path != nullptr && path[0] != 0 && path[1] == u':'; }
static DWORD IdOf(const SettingItem *item) { return static_cast<DWORD>(item->id); }
static bool HasMark(const SettingItem *item, ULONGLONG mark) { return (item->marks & mark) != 0; }

// What settings files do by library: the user interface warns of a refused stamp or lock
// and runs the job-code exchange after a plain load; the settings API merges with the
// adjust mode off; both libraries without a user interface carry the watermark's tile
// settings with every watermark entry.
struct FileBuildRules {
  bool warnings;
  bool jobCodeExchange;
  bool adjustModeOffInMerge;
  bool watermarkTileMarks;
};
// Indexed by the build number, so the order of the rows must follow the order of the core builds.
static const FileBuildRules kFileRules[CORE_BUILD_COUNT] = {
    {true, true, false, false},   // user interface
    {false, false, true, true},   // settings API
    {false, false, false, true},  // rendering library
};
static const FileBuildRules &FileRules() { return kFileRules[GetCoreBuild()]; }
#define WATERMARK_CLASS_BITS 0xC0u
// Null when the setting has no extension or no name. The document pass may then use the id as the
// key, while the device pass and the range transfers skip the setting.
static const WCHAR *KeyNameOf(const SettingItem *item) {
  return item->extension != nullptr ? item->extension->keyName : nullptr;
}
static bool LockFeatureOn(DriverContext *ctx) { return IsFeatureKindEnabled(ctx, SETTINGS_LOCK_FEATURE_KIND, 0) != FALSE; }
static DWORD StampVersion(DriverContext *ctx) {
  return static_cast<DWORD>(GetDescriptionValue(GetContextDescription(ctx), DD_STAMP_DEVMODE_VERSION));
}
static DWORD MachineId(DriverContext *ctx) {
  return static_cast<DWORD>(GetDescriptionValue(GetContextDescription(ctx), DD_MACHINE_ID));
}

// ---- Item filters ----

BOOL IsNotDevmodeHeaderItem(const SettingItem *item) {
  return item != nullptr && item->id != 0 && !InRange(item->id, 1, 5);
}

// Decides by id which settings a plain read may take. It leaves out ids 1 to 5, the status rows,
// ids 1250 to 1543, the device range and the stored-job names and passwords.
BOOL IsPresetDocumentItem(const SettingItem *item) {
  if (item == nullptr) return FALSE;
  ULONGLONG id = item->id;
  if (id == 0 || InRange(id, 1, 5) || InRange(id, 697, 914) || InRange(id, 1250, 1543) ||
      InRange(id, DEVICE_FIRST_ID, DEVICE_LAST_ID) || id == kQdmJOBPassword || id == kQdmStoredPassword ||
      InRange(id, kQdmPausePrintFileName, kQdmSavePrintPassword) || id == kQdmPrintAndSavePassword ||
      id == kQdmPrintAndSaveFileName)
    return FALSE;
  return TRUE;
}

BOOL IsCustomMediaItem(DriverContext *ctx, const SettingItem *item) {
  if (ctx == nullptr || ctx->work == nullptr || item == nullptr) return FALSE;
  // All conditions must hold: the id range, the feature kind, the feature bit and the capability
  // bit. RaiseCustomMediaGuard tests the same three switches without the id.
  return InRange(item->id, CUSTOM_MEDIA_FIRST, CUSTOM_MEDIA_LAST) && IsFeatureKindEnabled(ctx, CUSTOM_MEDIA_FEATURE_KIND, 0) &&
         IsFeatureBitSet(CUSTOM_MEDIA_FEATURE_BIT) && (ctx->work->capabilityBits & CUSTOM_MEDIA_CAPABILITY) != 0;
}

BOOL IsNotAuthSecretItem(const SettingItem *item) {
  return item != nullptr && item->id != 0 && !InRange(item->id, kWdmAuthenticationPassword, kWdmChkAuthenticationNetworkKey);
}

BOOL IsNotJobNoticeSupportItem(const SettingItem *item) {
  return item != nullptr && item->id != 0 && item->id != kQdmSupportFunc2SelectJobComplete &&
         item->id != kQdmSupportFunc2SelectJobErr;
}

// Builds on IsNotJobNoticeSupportItem and so inherits its refusal of null and id 0; ids 530 and
// 531 are left out in addition.
BOOL IsNotJobNoticeItem(const SettingItem *item) {
  return IsNotJobNoticeSupportItem(item) && item->id != 530 && item->id != 531;
}

BOOL IsNotLockInfoItem(const SettingItem *item) {
  return item != nullptr && item->id != 0 && !InRange(item->id, kWdmLock000Info, kWdmLock015Info);
}

// Used for plain reads and plain writes alike, so neither carries stored-job data. Other writes
// leave out just the four ids in kJobPasswords.
BOOL IsNotStoredJobItem(const SettingItem *item) {
  if (item == nullptr) return FALSE;
  ULONGLONG id = item->id;
  return id != 0 && id != kQdmJOBPassword && id != kQdmStoredPassword &&
         !InRange(id, kQdmPausePrintFileName, kQdmSavePrintPassword) && !InRange(id, kQdmDiskSpace, kQdmPrintAndSaveFileName);
}

BOOL IsLockStateItem(const SettingItem *item) {
  if (item == nullptr) return FALSE;
  // Here id 0 gives TRUE, unlike in the filters above, where it gives FALSE.
  return item->id == 0 || item->id == kQdmLockInfoLockInfo || InRange(item->id, 10418, DEVICE_LAST_ID);
}

// ---- Section text being written ----

static std::atomic<DWORD> g_sectionStartBytes{0};

// Applies to section texts begun after the call; 0 brings back the default size. A small value is
// enough to make EnsureRoom grow the buffer.
void SetSettingsSectionStartBytes(DWORD bytes) { g_sectionStartBytes.store(bytes); }

static bool TakeSectionText(SettingsSectionText *text) {
  text->length = 0;
  // Relaxed order is enough, because the number stands alone and no other data is published with
  // it.
  const DWORD start = g_sectionStartBytes.load(std::memory_order_relaxed);
  text->capacity = start != 0 ? start : SETTINGS_SECTION_BUFFER_BYTES;
  // The zeroed buffer is a terminated empty text from the start.
  text->bytes = static_cast<char *>(AllocZero(text->capacity));
  return text->bytes != nullptr;
}

// Clearing the pointer and sizes lets TransferDocumentItems call this after a read too, when no
// buffer was taken.
static void FreeSectionText(SettingsSectionText *text) {
  FreeIfNotNull(text->bytes);
  text->bytes = nullptr;
  text->length = text->capacity = 0;
}

// Room for `need` more bytes (and the terminator); the buffer doubles as a section needs.
static bool EnsureRoom(SettingsSectionText *text, DWORD need) {
  if (text->bytes == nullptr) return false;
  // The cap of 256 MB on one request keeps a huge size from wrapping the sum below.
  if (need > 0x10000000u) return false;
  DWORD wanted = text->length + need + 1;
  if (wanted <= text->capacity) return true;
  // Doubling from the current size: with a capacity of 64, a length of 60 and a need of 30, 91
  // bytes are wanted and the buffer becomes 128.
  DWORD capacity = text->capacity;
  while (capacity < wanted) capacity *= 2;
  char *grown = static_cast<char *>(AllocZero(capacity));
  // The old buffer is still in place at this point, so a failed allocation loses none of the
  // collected lines.
  if (grown == nullptr) return false;
  // Only the used bytes are copied. The rest is zero from the allocation, which keeps the text
  // terminated.
  std::memcpy(grown, text->bytes, text->length);
  FreeIfNotNull(text->bytes);
  text->bytes = grown;
  text->capacity = capacity;
  return true;
}

// Bytes a line can take: every character of key and value as two bytes, "=" and CR LF.
static DWORD LineBound(LPCWSTR key, DWORD valueChars) {
  // A key and a value of 3 characters each give 2 * 6 + 4 = 16 bytes. Two bytes a character cover
  // double-byte code pages.
  return 2u * (static_cast<DWORD>(WideTextLength(key)) + valueChars) + 4u;
}

// Makes room before the append, which then moves text->length past the new line.
static BOOL AppendLine(SettingsSectionText *text, LPCWSTR key, LPCWSTR value) {
  if (!EnsureRoom(text, LineBound(key, static_cast<DWORD>(WideTextLength(value))))) return FALSE;
  return AppendIniBufferLine(&text->length, key, value, text->bytes, text->capacity);
}

// In place: each line end (CR or LF, a second one right after swallowed) becomes a NUL,
// and a closing NUL follows, the form of a whole section.
static void SplitLinesInPlace(LPWSTR text) {
  // The write index can't overtake the read index, since a line end takes one or two characters
  // and leaves one NUL.
  DWORD w = 0;
  for (DWORD r = 0; text[r] != 0; ++r) {
    WCHAR c = text[r];
    if (c == u'\r' || c == u'\n') {
      if (text[r + 1] == u'\r' || text[r + 1] == u'\n') ++r;
      text[w++] = 0;
    } else {
      text[w++] = c;
    }
  }
  // "A=1", CR LF, "B=2", CR LF becomes "A=1", NUL, "B=2", NUL and two more NULs. A text without a
  // line end gets one character beyond its old terminator, so the buffer needs that spare room.
  text[w++] = 0;
  text[w] = 0;
}

// The section replaced by the collected lines in one profile call.
static BOOL WriteSectionText(LPCWSTR path, LPCWSTR section, const SettingsSectionText *text) {
  // Flushes the profile API's cached copy of the file before the section is replaced; the same
  // call afterwards pushes the new section out.
  WritePrivateProfileStringW(nullptr, nullptr, nullptr, path);
  DWORD chars = text->length + 2;
  // Twice the characters of the text, which leaves room for the closing NULs SplitLinesInPlace
  // adds.
  LPWSTR wide = static_cast<LPWSTR>(AllocZero(static_cast<SIZE_T>(chars) * 2 * sizeof(WCHAR)));
  if (wide == nullptr) return FALSE;
  ConvertAnsiToWide(wide, text->bytes, static_cast<int>(chars));
  SplitLinesInPlace(wide);
  // Keys of the old section that were not collected disappear, so the pass must have gathered
  // everything the section should hold.
  BOOL ok = WritePrivateProfileSectionW(section, wide, path);
  WritePrivateProfileStringW(nullptr, nullptr, nullptr, path);
  FreeIfNotNull(wide);
  return ok;
}

// ---- One setting ----

// Presence of a key: the section body when given (from *position, which is kept), else
// the profile API. 0 missing, 1 empty, 2 with a value.
static int KeyPresence(LPCWSTR section, LPCWSTR key, LPCWSTR path, const char *body, const DWORD *position) {
  WCHAR probe[PROBE_CHARS] = {};
  if (body != nullptr) {
    // The probe moves a copy of the position, so the real read that follows starts from the same
    // place.
    DWORD at = position != nullptr ? *position : 0;
    GetIniBufferString(key, kMissingProbe, probe, PROBE_CHARS, body, &at);
  } else {
    ReadIniString(section, key, kMissingProbe, probe, PROBE_CHARS, path);
  }
  // The marker alone means that the default came back, so the key is absent.
  if (probe[0] == kMissingProbe[0] && probe[1] == 0) return 0;
  return probe[0] == 0 ? 1 : 2;
}

// Texts, 8-bit or wide, and byte blocks: the settings a file holds as text.
static bool IsTextItem(const SettingItem *item) {
  DWORD type = ITEM_TYPE(item);
  // Relies on the text and block types lying together in the type numbering; a type added between
  // these two counts as text.
  return type >= ITEM_TYPE_ANSI && type <= ITEM_TYPE_BLOCK2;
}

// The setting read under `key` of `section`. A missing key keeps the value and fails. A key
// with an empty value is read: a text becomes the empty text (the writer gives an empty
// text an empty value); a number has no empty form, so it is kept and the read fails.
static BOOL ReadSetting(DriverContext *ctx, SettingItem *item, LPCWSTR key, LPCWSTR section, LPCWSTR path,
                        const char *body, DWORD *position) {
  int presence = KeyPresence(section, key, path, body, position);
  if (presence == 0) return FALSE;
  if (presence == 1 && !IsTextItem(item)) return FALSE;
  // The item reader takes section and key from the setting itself, so they are lent for the call
  // and put back. Both can point into a caller's stack buffer, so leaving them there would outlive
  // the buffer.
  const WCHAR *oldSection = item->storeSection;
  const WCHAR *oldKey = item->storeKey;
  item->storeSection = section;
  item->storeKey = key;
  // The position goes along only with a section body; a read through the profile API has none.
  BOOL ok = ReadItemFromIni(ctx, item, path, body, body != nullptr ? position : nullptr);
  item->storeSection = oldSection;
  item->storeKey = oldKey;
  // The item reader keeps an ordinary text for an empty value; here it is the value.
  if (ok && presence == 1) WriteItemValue(ctx, item, 0);
  if (ok) {
    // The old change state is cleared before the new mark is set, so no other bit of that mask
    // stays behind.
    item->marks = (item->marks & ~static_cast<ULONGLONG>(ITEM_MARK_CHANGED_MASK)) | ITEM_MARK_CHANGED;
    ctx->work->dirty = 1;
  }
  return ok;
}

// The setting written under `key`: appended to the section text, or one profile call.
static BOOL WriteSetting(DriverContext *ctx, SettingItem *item, LPCWSTR key, LPCWSTR section, LPCWSTR path,
                         SettingsSectionText *text) {
  // The setting's size in bytes bounds the characters of a text, and the extra 24 cover a number
  // of any size.
  DWORD valueChars = ITEM_SIZE(item) + NUMBER_CHARS;
  if (text != nullptr && !EnsureRoom(text, LineBound(key, valueChars))) return FALSE;
  const WCHAR *oldSection = item->storeSection;
  const WCHAR *oldKey = item->storeKey;
  item->storeSection = section;
  item->storeKey = key;
  // Without a section text the writer gets no buffer and puts the value straight into the file.
  // The device pass and the range transfers work that way.
  BOOL ok = text != nullptr ? WriteItemToIni(ctx->printer, ctx, item, path, text->bytes, &text->length, text->capacity)
                            : WriteItemToIni(ctx->printer, ctx, item, path, nullptr, nullptr, 0);
  item->storeSection = oldSection;
  item->storeKey = oldKey;
  return ok;
}

// ---- Sections ----

// The section of a pass into `out` (escaped): the language code, the literal device
// section or the printer-name buffer, as the flags say.
static void ChooseSection(DriverContext *ctx, DWORD flags, LPWSTR out, DWORD capacity) {
  // The tests run in order of precedence. The from-language flag wins and means the language code
  // for a read but the printer-name buffer for a write.
  bool read = (flags & SETTINGS_FILE_READ) != 0;
  LPCWSTR name = nullptr;
  if ((flags & SETTINGS_FILE_FROM_LANGUAGE) != 0) {
    name = read ? GetStoreLanguageCode(ctx) : GetStoreSectionName(ctx);
  } else if (read && (flags & SETTINGS_FILE_LANGUAGE) != 0) {
    name = GetStoreLanguageCode(ctx);
  } else if ((flags & SETTINGS_FILE_QSD_SECTION) != 0) {
    name = SETTINGS_FILE_QSD_SECTION_NAME;
  } else {
    // This is the buffer the loader and saver lend to the model name or language code, which is
    // how they steer the section without a parameter.
    name = GetStoreSectionName(ctx);
  }
  CopyWideBounded(out, capacity, name);
  EscapeSectionName(out);
}

// ---- Stamp ----

BOOL IsSameVersionHundred(DWORD a, DWORD b) {
  // Integer division drops the last two digits: 310 and 399 match, 399 and 400 don't. Just the low
  // 16 bits of each number count.
  return (static_cast<WORD>(a) / 100u) == (static_cast<WORD>(b) / 100u) ? TRUE : FALSE;
}

static DWORD ReadStampNumber(LPCWSTR path, LPCWSTR section, LPCWSTR key, const char *body) {
  if (body != nullptr) {
    // Each stamp key is searched from the start of the section, so their order in the file doesn't
    // matter.
    DWORD at = 0;
    return static_cast<DWORD>(GetIniBufferInt(key, STAMP_MISSING, body, &at));
  }
  return ReadIniInt(section, key, STAMP_MISSING, path);
}

BOOL WriteSettingsFileStamp(LPCWSTR path, SettingsSectionText *text, DriverContext *ctx, LPCWSTR section,
                            BOOL versionOnly) {
  if (!Usable(ctx) || section == nullptr) return FALSE;
  // The values stand in the order of the keys below, and the version must stay first because a
  // version-only stamp writes just the first pair.
  DWORD values[4] = {StampVersion(ctx), MachineId(ctx), static_cast<DWORD>(GetSettingRaw(ctx, kQdmLanguageID, nullptr)),
                     static_cast<DWORD>(GetSettingRaw(ctx, kOsClassStatus, nullptr))};
  static const WCHAR *const keys[4] = {STAMP_KEY_VERSION, STAMP_KEY_MACHINE, STAMP_KEY_LANGUAGE, STAMP_KEY_OS_KIND};
  DWORD count = versionOnly ? 1u : 4u;
  BOOL ok = TRUE;
  for (DWORD i = 0; i < count; ++i) {
    WCHAR number[NUMBER_CHARS];
    wsprintfW(number, u"%u", static_cast<unsigned>(values[i]));
    // With a section text the line is collected and the path is not used. Otherwise the path must
    // have a drive letter.
    BOOL written = text != nullptr ? AppendLine(text, keys[i], number)
                                   : (UsablePath(path) ? WriteIniString(section, keys[i], number, path) : FALSE);
    // The loop goes on after a failure, so the other stamp keys are still written.
    if (!written) ok = FALSE;
  }
  return ok;
}

// The conversion steps when the file is an older minor version of the same hundred.
static void ConvertFromVersion(DriverContext *ctx, DWORD fileVersion) {
  DWORD current = StampVersion(ctx);
  // A missing stamp or a version below 300 on either side leaves the settings unconverted.
  if (fileVersion == STAMP_MISSING || fileVersion < VERSION_HUNDRED_FLOOR || current < VERSION_HUNDRED_FLOOR) return;
  // CheckSettingsFileStamp calls this before WalkItems reads the first value, so the steps run
  // ahead of the file's own settings.
  if (CompareDriverVersions(fileVersion, current) == 1) RunDevmodeConversionSteps(fileVersion, current, ctx);
}

BOOL CheckSettingsFileStamp(LPCWSTR path, LPCWSTR section, DWORD flags, BOOL showWarning, DriverContext *ctx,
                            const char *sectionText, SettingsSectionText *text, BOOL sameHundred) {
  if (!Usable(ctx)) return FALSE;
  bool read = (flags & SETTINGS_FILE_READ) != 0;
  bool fromLanguage = (flags & SETTINGS_FILE_FROM_LANGUAGE) != 0;
  // Watermark and free size sections carry the version alone, and reading them is not refused for
  // a mismatch, though an older version may still be converted.
  if ((flags & (SETTINGS_FILE_WATERMARK | SETTINGS_FILE_FREE_SIZE)) != 0) {
    if (!read) return WriteSettingsFileStamp(path, text, ctx, section, TRUE);
    if (!fromLanguage) ConvertFromVersion(ctx, ReadStampNumber(path, section, STAMP_KEY_VERSION, sectionText));
    return TRUE;
  }
  // These sections have no stamp of their own in this pass. ExportMainFile, for one, writes the
  // stamp separately before its language-section transfers.
  if ((flags & (SETTINGS_FILE_SOURCE_FREE_SIZE | SETTINGS_FILE_LANGUAGE)) != 0) return TRUE;
  if (!read) return WriteSettingsFileStamp(path, text, ctx, section, FALSE);
  if (fromLanguage) return TRUE;
  DWORD version = ReadStampNumber(path, section, STAMP_KEY_VERSION, sectionText);
  DWORD machine = ReadStampNumber(path, section, STAMP_KEY_MACHINE, sectionText);
  DWORD language = ReadStampNumber(path, section, STAMP_KEY_LANGUAGE, sectionText);
  DWORD current = StampVersion(ctx);
  // With sameHundred a file of version 310 fits a current 345; without it the numbers must be
  // equal.
  bool versionFits = sameHundred ? IsSameVersionHundred(version, current) != FALSE : version == current;
  // All three keys must be present, and the machine and language must equal the current ones,
  // before the version decides.
  bool accepted = version != STAMP_MISSING && machine != STAMP_MISSING && language != STAMP_MISSING &&
                  machine == MachineId(ctx) && language == static_cast<DWORD>(GetSettingRaw(ctx, kQdmLanguageID, nullptr)) &&
                  versionFits;
  if (accepted) {
    ConvertFromVersion(ctx, version);
    return TRUE;
  }
  // Quality files give no warning because LoadSettingsFile may rebuild them from the installed
  // copy.
  if (showWarning && FileRules().warnings && (flags & (SETTINGS_FILE_NO_WARNING | SETTINGS_FILE_QUALITY)) == 0)
    GetPersistenceSeams().showWarningMessageWithText(ctx, nullptr, MESSAGE_SETTINGS_FILE_STAMP, path);
  return FALSE;
}

// ---- Lock check ----

enum LockKind { LOCK_TRAY, LOCK_MEDIA, LOCK_NUP, LOCK_PRINT_TYPE, LOCK_DUPLEX, LOCK_COLOR, LOCK_RESOLUTION };
struct LockedSetting {
  DWORD id;
  LockKind lock;
};
static const LockedSetting kLockedSettings[] = {
    {kDmDefaultSource, LOCK_TRAY},   {kQdmMediaType, LOCK_MEDIA},         {kQdmFuncSelectNup, LOCK_NUP},
    {kQdmNUPPOSTKind, LOCK_NUP},     {kQdmPrnMethod, LOCK_PRINT_TYPE},    {kQdmFuncSelectDuplex, LOCK_DUPLEX},
    {kDmColor, LOCK_COLOR},          {kQdmDstResolutionBoth, LOCK_RESOLUTION}, {kQdmDstResolutionW, LOCK_RESOLUTION},
    {kQdmDstResolutionH, LOCK_RESOLUTION},
};

// Translates a table entry into the query for its lock, so that several settings can hang on one
// lock, as the three resolution settings do.
static bool LockApplies(DriverContext *ctx, LockKind lock) {
  switch (lock) {
    case LOCK_TRAY: return IsTrayLocked(ctx) != FALSE;
    case LOCK_MEDIA: return IsMediaLocked(ctx) != FALSE;
    case LOCK_NUP: return IsNupLocked(ctx) != FALSE;
    case LOCK_PRINT_TYPE: return IsPrintTypeLocked(ctx) != FALSE;
    case LOCK_DUPLEX: return IsDuplexLocked(ctx) != FALSE;
    case LOCK_COLOR: return IsColorLocked(ctx) != FALSE;
    case LOCK_RESOLUTION: return IsResolutionLocked(ctx) != FALSE;
  }
  return false;
}

// Skips blanks, takes one sign and reads digits up to the first other character: " -12x" gives -12
// and text without digits gives 0.
static LONGLONG ParseSigned(const WCHAR *text) {
  DWORD i = 0;
  while (text[i] == u' ' || text[i] == u'\t') ++i;
  bool negative = false;
  if (text[i] == u'+' || text[i] == u'-') negative = text[i++] == u'-';
  LONGLONG value = 0;
  // The bound is tested before each digit, so the value stays far inside 64 bits however long the
  // text is.
  for (; text[i] >= u'0' && text[i] <= u'9' && value < 0x100000000LL; ++i) value = value * 10 + (text[i] - u'0');
  return negative ? -value : value;
}

// TRUE when the file's value of a locked setting is the one in force.
static bool LockedValueMatches(DriverContext *ctx, const LockedSetting &entry, LPCWSTR section, LPCWSTR path) {
  SettingItem *item = FindItemById(ctx, entry.id);
  const WCHAR *key = item != nullptr ? KeyNameOf(item) : nullptr;
  // A setting that can't be looked up, or has no key in the file, counts as different, so the file
  // is refused and not waved through.
  if (key == nullptr) return false;
  WCHAR value[NUMBER_CHARS] = {};
  ReadIniString(section, key, u"", value, NUMBER_CHARS, path);
  if (value[0] == 0) return false;
  LONGLONG fileValue = ParseSigned(value);
  // With the whole N-up group locked, any value from 1 to 4 passes in place of equality.
  if (entry.id == kQdmNUPPOSTKind && IsNupAllLocked(ctx)) return fileValue >= 1 && fileValue <= 4;
  DWORD size = ITEM_SIZE(item);
  // The comparison covers just the setting's width. For a 2-byte setting the mask is 0xFFFF, so -1
  // in the file equals a stored 65535. Sizes of 0 and of 4 or more compare 32 bits.
  ULONGLONG mask = size >= 4 || size == 0 ? 0xFFFFFFFFull : ((1ull << (8 * size)) - 1);
  return (static_cast<ULONGLONG>(fileValue) & mask) == (ReadItemValue(ctx, item) & mask);
}

BOOL CheckLockedSettingsInFile(DriverContext *ctx, LPCWSTR section, LPCWSTR path) {
  for (const LockedSetting &entry : kLockedSettings) {
    // A setting whose lock is off may differ freely.
    if (!LockApplies(ctx, entry.lock)) continue;
    bool matches = true;
    if (entry.id == kQdmDstResolutionBoth) {
      // The combined resolution depends on the model's form: 1 compares the value, -1 refuses the
      // file, and any other form skips the comparison.
      int form = GetPersistenceSeams().getResolutionFeatureForm(ctx);
      if (form == 1) matches = LockedValueMatches(ctx, entry, section, path);
      else if (form == -1) matches = false;
    } else {
      matches = LockedValueMatches(ctx, entry, section, path);
    }
    // The first difference ends the check, so the user sees one message at most.
    if (!matches) {
      if (FileRules().warnings)
        GetPersistenceSeams().showWarningMessageWithText(ctx, nullptr, MESSAGE_SETTINGS_FILE_LOCKED, path);
      return FALSE;
    }
  }
  return TRUE;
}

// ---- Document pass ----

enum RowChoice { ROW_SKIP, ROW_TAKE, ROW_END };

// Whether row `row` travels, and as which setting under which key (keyItem names the key).
static RowChoice ChooseRow(DriverContext *ctx, DWORD flags, DWORD row, SettingItem **outItem, SettingItem **outKeyItem) {
  // The filters run in sequence and any of them can drop the row. The flags decide which apply,
  // and a row that passes them all is taken.
  SettingItem *item = &ctx->items->items[row];
  bool read = (flags & SETTINGS_FILE_READ) != 0;
  bool write = (flags & SETTINGS_FILE_WRITE) != 0;
  // "Bare" means exactly this one flag. Any additional flag, even one that just suppresses a
  // warning, switches the bare rules off.
  bool bareRead = flags == SETTINGS_FILE_READ;
  bool bareWrite = flags == SETTINGS_FILE_WRITE;
  bool preset = HasMark(item, ITEM_MARK_PRESET);
  // A preset write without the model-section flag isn't filtered here, so it also takes settings
  // without the preset mark, unless the from-language test below drops them.
  if ((flags & SETTINGS_FILE_PRESET) != 0 && (read || (write && (flags & SETTINGS_FILE_MODEL_SECTION) != 0)) && !preset)
    return ROW_SKIP;
  if ((flags & SETTINGS_FILE_PRESET) != 0 && (flags & SETTINGS_FILE_FROM_LANGUAGE) != 0 && !preset) return ROW_SKIP;
  if ((flags & SETTINGS_FILE_QUALITY) != 0 && !HasMark(item, ITEM_MARK_QUALITY)) return ROW_SKIP;
  if ((flags & SETTINGS_FILE_WATERMARK) != 0) {
    if (!HasMark(item, ITEM_MARK_WATERMARK)) return ROW_SKIP;
  } else if (InRange(item->id, kWdmWmLinePitch, kWdmWmSecretPattern)) {
    return ROW_SKIP;  // the watermark's tile and pattern work settings travel with it alone
  }
  if ((flags & SETTINGS_FILE_LANGUAGE) != 0 && !IsNotDevmodeHeaderItem(item)) return ROW_SKIP;
  SettingItem *keyItem = item;
  // The rows now stand for free size settings, and the filters further down test the setting put
  // in here. The source free size is stored under the plain free size's keys, which is why keyItem
  // can differ from item.
  if ((flags & (SETTINGS_FILE_FREE_SIZE | SETTINGS_FILE_SOURCE_FREE_SIZE)) != 0) {
    // Ends the whole walk, because no later row can belong to a free size.
    if (row >= FREE_SIZE_ROWS) return ROW_END;
    keyItem = FindItemById(ctx, kWdmFreeSizeName + row);
    item = (flags & SETTINGS_FILE_FREE_SIZE) != 0 ? keyItem : FindItemById(ctx, kWdmSrcFreeSizeName + row);
    if (item == nullptr || keyItem == nullptr) return ROW_SKIP;
  }
  // The answer starts at 0, so a setting travels unless a module sets it to 1.
  ModuleFileItemQuery query = {item, 0};
  NotifyModules(ctx, MODULE_EVENT_FILE_ITEM, &query);
  if (query.answer == 1) return ROW_SKIP;
  if ((flags & SETTINGS_FILE_WORK_ONLY) != 0 && ITEM_SECTION(item) != KORV_SECTION_WORK) return ROW_SKIP;
  if ((flags & SETTINGS_FILE_DEVICE) != 0 && !IsDeviceItem(item) && !IsCustomMediaItem(ctx, item)) return ROW_SKIP;
  // A bare read asks for no setting that a bare write leaves out.
  if (bareRead && !(IsPresetDocumentItem(item) && IsNotJobNoticeSupportItem(item) && IsNotStoredJobItem(item)))
    return ROW_SKIP;
  if ((flags & SETTINGS_FILE_QSD_SECTION) != 0 && !HasMark(item, ITEM_MARK_PRESET)) return ROW_SKIP;
  // Applies in both directions and whatever the flags are, so this pass moves no authentication
  // password.
  if (!IsNotAuthSecretItem(item)) return ROW_SKIP;
  if ((flags & SETTINGS_FILE_LANGUAGE) != 0 && !IsNotJobNoticeItem(item)) return ROW_SKIP;
  // With the lock feature on, lock details are left out of the document pass; the device pass
  // writes the lock state by itself.
  if (LockFeatureOn(ctx) && !IsNotLockInfoItem(item)) return ROW_SKIP;
  if (bareWrite) {
    if (!IsNotStoredJobItem(item)) return ROW_SKIP;
  } else if (write) {
    for (DWORD id : kJobPasswords)
      if (item->id == id) return ROW_SKIP;
  }
  // Up to row 33 a nameless setting is still taken, and WalkItems uses its id as the key.
  if (KeyNameOf(keyItem) == nullptr && row > LAST_NUMBERED_ROW) return ROW_SKIP;
  *outItem = item;
  *outKeyItem = keyItem;
  return ROW_TAKE;
}

// The rows of the item table a pass walks.
static DWORD RowCount(DriverContext *ctx, DWORD flags) {
  DWORD count = ctx->items->count;
  // A device pass walks the whole table, other passes the document rows at most. A shorter table
  // limits both.
  if ((flags & SETTINGS_FILE_DEVICE) == 0 && count > DOCUMENT_ROW_COUNT) count = DOCUMENT_ROW_COUNT;
  return count;
}

static BOOL WalkItems(DriverContext *ctx, DWORD flags, LPCWSTR section, LPCWSTR path, const char *body,
                      SettingsSectionText *text) {
  bool read = (flags & SETTINGS_FILE_READ) != 0;
  BOOL result = TRUE;
  // One position is handed on from read to read through the section body, so that successive
  // searches need not each begin at the top.
  DWORD position = 0;
  DWORD rows = RowCount(ctx, flags);
  for (DWORD row = 0; row < rows; ++row) {
    // Status and computed rows are dropped before any filter runs, so modules are not asked about
    // them.
    if (row >= STATUS_ROW_FIRST && row <= STATUS_ROW_LAST) continue;
    SettingItem *item = nullptr;
    SettingItem *keyItem = nullptr;
    RowChoice choice = ChooseRow(ctx, flags, row, &item, &keyItem);
    if (choice == ROW_END) break;
    if (choice == ROW_SKIP) continue;
    WCHAR numbered[NUMBER_CHARS];
    const WCHAR *key = KeyNameOf(keyItem);
    if (key == nullptr) {
      wsprintfW(numbered, u"%u", static_cast<unsigned>(IdOf(keyItem)));
      key = numbered;
    }
    if (read) {
      // A failed read is remembered but doesn't stop the walk: the setting keeps its value and the
      // remaining ones are still read.
      if (!ReadSetting(ctx, item, key, section, path, body, &position)) result = FALSE;
      // After a plain read the settings no longer stand for a stored preset, so the number taken
      // from the file gives way to 255.
      if (flags == SETTINGS_FILE_READ && item->id == kQdmPresetNo) SetSettingRaw(ctx, kQdmPresetNo, PRESET_NONE);
    } else if (!WriteSetting(ctx, item, key, section, path, text)) {
      result = FALSE;
    }
  }
  return result;
}

// The tile and pattern settings 1022 to 1032 get the watermark class (bits 6 and 7 of their
// marks := 01) in the context's item table, for the context's life.
static void MarkWatermarkTileSettings(DriverContext *ctx) {
  for (DWORD id = kWdmWmLinePitch; id <= kWdmWmSecretPattern; ++id) {
    SettingItem *item = FindItemById(ctx, id);
    // Both class bits are cleared before the watermark mark is set. Without that mark ChooseRow
    // would drop these settings from a watermark pass. Repeating the call changes nothing.
    if (item != nullptr) item->marks = (item->marks & ~static_cast<ULONGLONG>(WATERMARK_CLASS_BITS)) | ITEM_MARK_WATERMARK;
  }
}

BOOL TransferDocumentItems(HANDLE, LPCWSTR path, DWORD flags, DriverContext *ctx) {
  if (!Usable(ctx)) return FALSE;
  // Set first, so the code a caller reads afterwards belongs to this pass. An unusable path
  // returns FALSE with this code still in place.
  SetContextLastError(ctx, SETTINGS_FILE_DONE);
  if (!UsablePath(path)) return FALSE;
  if ((flags & SETTINGS_FILE_WATERMARK) != 0 && FileRules().watermarkTileMarks) MarkWatermarkTileSettings(ctx);
  bool read = (flags & SETTINGS_FILE_READ) != 0;
  WCHAR section[KORV_INI_SECTION_CHARS + 1];
  ChooseSection(ctx, flags, section, KORV_INI_SECTION_CHARS + 1);
  char *file = nullptr;
  const char *body = nullptr;
  SettingsSectionText text = {nullptr, 0, 0};
  BOOL result = FALSE;
  if (read) {
    // The file is loaded once and its settings are then looked up in memory, which spares a
    // profile call for each of up to 1249 rows.
    file = LoadIniFileBuffer(path, 0);
    if (file == nullptr) {
      SetContextLastError(ctx, SETTINGS_FILE_UNREADABLE);
      return FALSE;
    }
    // A section the text reader cannot find (another encoding, say) is read key by key.
    body = FindIniBufferSection(section, file);
  } else if (!TakeSectionText(&text)) {
    return FALSE;
  }
  // On a read this is reported as TRUE with the refusal in the context's error code, so a caller
  // must look at the code to know that no setting was taken.
  if (!CheckSettingsFileStamp(path, section, flags, TRUE, ctx, body, read ? nullptr : &text, TRUE)) {
    SetContextLastError(ctx, SETTINGS_FILE_STAMP_REFUSED);
    result = TRUE;
  } else if (flags == SETTINGS_FILE_READ && LockFeatureOn(ctx) && HasAnyLockBit(ctx) &&
             !CheckLockedSettingsInFile(ctx, section, path)) {
    // The locks are compared before the walk, so a refused file has not changed a setting through
    // it. Just the bare read makes this comparison.
    SetContextLastError(ctx, SETTINGS_FILE_LOCKED_DIFFERS);
    result = FALSE;
  } else {
    result = WalkItems(ctx, flags, section, path, body, read ? nullptr : &text);
    if (!read) {
      // A plain write also stores the printer configuration in its own file in the data folder,
      // since the language flag replaces the path there. Its result doesn't count towards this
      // one.
      if (flags == SETTINGS_FILE_WRITE) WritePrnSectionItems(path, SETTINGS_FILE_LANGUAGE, ctx);
      BOOL written = WriteSectionText(path, section, &text);
      // For a write the section write alone decides the result; a setting that failed in the walk
      // doesn't stop the others from being stored.
      result = written;
    }
    ModuleSettingsFileTransfer event = {flags, path};
    NotifyModules(ctx, MODULE_EVENT_SETTINGS_FILE, &event);
  }
  // body points into this buffer, so it can be freed only now that the walk is over.
  if (file != nullptr) FreeIniFileBuffer(file);
  FreeSectionText(&text);
  return result;
}

// ---- Device pass and ranges ----

BOOL TransferDeviceItems(LPCWSTR path, DWORD flags, DriverContext *ctx, DWORD firstId, DWORD lastId) {
  if (!Usable(ctx) || !UsablePath(path)) return FALSE;
  // Any additional flag makes the device pass a success without work, so preset, quality and other
  // partial transfers leave the device settings alone.
  if (flags != SETTINGS_FILE_READ && flags != SETTINGS_FILE_WRITE) return TRUE;
  bool read = flags == SETTINGS_FILE_READ;
  WCHAR section[KORV_INI_SECTION_CHARS + 1];
  ChooseSection(ctx, flags, section, KORV_INI_SECTION_CHARS + 1);
  bool lockOn = LockFeatureOn(ctx);
  // Values read here also go to the printer's data, so the right to write there is found out once
  // before the loop.
  bool writable = read && CanWritePrinterData(ctx) != FALSE;
  SettingItem *lockInfo = FindItemById(ctx, kQdmLockInfoLockInfo);
  ULONGLONG lockInfoSaved = lockInfo != nullptr ? ReadItemValue(ctx, lockInfo) : 0;
  BOOL result = TRUE;
  bool allRead = true;
  // The second condition ends the loop if the id wraps to 0 after the largest DWORD.
  for (DWORD id = firstId; id <= lastId && id >= firstId; ++id) {
    SettingItem *item = FindItemById(ctx, id);
    if (item == nullptr || KeyNameOf(item) == nullptr) continue;
    bool authentication = id == kQdmPrnFuncAuthenticationMode || id == kQdmPrnFuncAuthenticationSecureMode;
    if (authentication) {
      if (read && !writable) continue;
    } else if (!(lockOn && !read && IsLockStateItem(item))) {
      continue;
    }
    if (read) {
      BOOL ok = ReadSetting(ctx, item, KeyNameOf(item), section, path, nullptr, nullptr);
      if (!ok) allRead = false;
      // After the first failed read no further setting is written to the printer data. Those
      // written before it stay.
      if (allRead) WriteItemToPrinterData(ctx->printer, ctx, item);
      if (!ok) result = FALSE;
    } else {
      // The file gets a plain 1 or 0 for whether any lock bit is set. The real value goes back
      // into the block right after the write.
      if (id == kQdmLockInfoLockInfo) WriteItemValueInBlock(ctx->settings, item, HasAnyLockBit(ctx) ? 1 : 0);
      if (!WriteSetting(ctx, item, KeyNameOf(item), section, path, nullptr)) result = FALSE;
      if (id == kQdmLockInfoLockInfo) WriteItemValueInBlock(ctx->settings, item, lockInfoSaved);
    }
  }
  return result;
}

BOOL TransferItemRange(LPCWSTR path, DWORD flags, DriverContext *ctx, LPCWSTR section, DWORD firstId, DWORD lastId) {
  if (!Usable(ctx) || !UsablePath(path) || section == nullptr) return FALSE;
  bool read = (flags & SETTINGS_FILE_READ) != 0;
  WCHAR escaped[KORV_INI_SECTION_CHARS + 1];
  // The name is escaped in a local copy, so the caller's text is left alone.
  CopyWideBounded(escaped, KORV_INI_SECTION_CHARS + 1, section);
  EscapeSectionName(escaped);
  // The font lists never travel: their counts and references are 0 in a file.
  ULONGLONG held[HELD_BACK_LAST - HELD_BACK_FIRST + 1] = {};
  for (DWORD id = HELD_BACK_FIRST; id <= HELD_BACK_LAST; ++id) {
    SettingItem *item = FindItemById(ctx, id);
    if (item == nullptr) continue;
    // The values are saved in both directions but zeroed only for a write, and the end of the
    // function puts them back in either case.
    held[id - HELD_BACK_FIRST] = ReadItemValueInBlock(ctx->settings, item);
    if (!read) WriteItemValueInBlock(ctx->settings, item, 0);
  }
  SettingItem *lockInfo = FindItemById(ctx, kQdmLockInfoLockInfo);
  ULONGLONG lockInfoSaved = lockInfo != nullptr ? ReadItemValue(ctx, lockInfo) : 0;
  // The lock setting is stood in by 1 or 0 for the whole range, not around a single write as in
  // the device pass.
  if (!read && lockInfo != nullptr && LockFeatureOn(ctx))
    WriteItemValueInBlock(ctx->settings, lockInfo, HasAnyLockBit(ctx) ? 1 : 0);
  BOOL result = TRUE;
  for (DWORD id = firstId; id <= lastId && id >= firstId; ++id) {
    if ((flags & SETTINGS_FILE_LANGUAGE) != 0 && InRange(id, DEVICE_FIRST_ID, DEVICE_LANGUAGE_SKIP_LAST)) continue;
    SettingItem *item = FindItemById(ctx, id);
    if (item == nullptr || KeyNameOf(item) == nullptr) continue;
    if (read) {
      // The font-list settings are skipped when reading, so a file's zeros can't replace the
      // counts and references in force.
      if (InRange(id, HELD_BACK_FIRST, HELD_BACK_LAST)) continue;
      const WCHAR *oldSection = item->storeSection;
      const WCHAR *oldKey = item->storeKey;
      item->storeSection = escaped;
      item->storeKey = KeyNameOf(item);
      // Goes straight to the item reader, without ReadSetting's presence test and without setting
      // the change mark or the dirty flag.
      if (!ReadItemFromIni(ctx, item, path, nullptr, nullptr)) result = FALSE;
      item->storeSection = oldSection;
      item->storeKey = oldKey;
    } else if (!WriteSetting(ctx, item, KeyNameOf(item), escaped, path, nullptr)) {
      result = FALSE;
    }
  }
  // Put back whether or not the lock feature was on; without it the value was not replaced and
  // this writes the same one.
  if (!read && lockInfo != nullptr) WriteItemValueInBlock(ctx->settings, lockInfo, lockInfoSaved);
  for (DWORD id = HELD_BACK_FIRST; id <= HELD_BACK_LAST; ++id) {
    SettingItem *item = FindItemById(ctx, id);
    if (item != nullptr) WriteItemValueInBlock(ctx->settings, item, held[id - HELD_BACK_FIRST]);
  }
  return result;
}

BOOL TransferPrnSectionItems(LPCWSTR path, DWORD flags, DriverContext *ctx) {
  if (!Usable(ctx)) return FALSE;
  // Only a read with the language flag looks in the language section, where a bundle's main file
  // keeps these settings. Writes from here go to the literal printer section.
  bool languageSection = (flags & SETTINGS_FILE_READ) != 0 && (flags & SETTINGS_FILE_LANGUAGE) != 0;
  LPCWSTR section = languageSection ? GetStoreLanguageCode(ctx) : SETTINGS_FILE_PRN_SECTION_NAME;
  BOOL first = TransferItemRange(path, flags, ctx, section, DEVICE_FIRST_ID, DEVICE_LAST_ID);
  BOOL second = TransferItemRange(path, flags, ctx, section, TRAY_NAMES_FIRST, TRAY_NAMES_LAST);
  // Both ranges have already run at this point, so a failure in the first doesn't keep the second
  // from being transferred.
  return first && second;
}

BOOL WritePrnSectionItems(LPCWSTR path, DWORD flags, DriverContext *ctx) {
  if (!Usable(ctx)) return FALSE;
  WCHAR deviceFile[MAX_PATH] = {};
  // With this flag the caller's path is ignored and the device items file in the data folder is
  // written.
  if ((flags & SETTINGS_FILE_LANGUAGE) != 0) {
    if (BuildPathInDataDir(deviceFile, MAX_PATH, DEVICE_ITEMS_FILE, ctx) == nullptr) return FALSE;
    path = deviceFile;
  }
  return TransferPrnSectionItems(path, flags | SETTINGS_FILE_WRITE, ctx);
}

BOOL ReadDeviceItemsFromFile(LPCWSTR path, DWORD flags, DriverContext *ctx) {
  return TransferPrnSectionItems(path, flags | SETTINGS_FILE_READ, ctx);
}

// ---- Loader and saver ----

static bool IsPlain(DWORD flags) { return flags == 0 || flags == SETTINGS_FILE_NO_WARNING; }

// The printer-name buffer lent to a section for the length of a call.
struct BorrowedName {
  WCHAR saved[KORV_NAME_CHARS];
};
// Keeps the printer's name so that another text can take its place. Each Lend needs a GiveBack on
// the way out, or later store accesses would use the wrong section.
static void Lend(DriverContext *ctx, BorrowedName *keep) {
  GetStoreSectionName(ctx);  // the printer's own name is cached before it is lent
  std::memcpy(keep->saved, ctx->work->printerName, sizeof(keep->saved));
}
static void PutName(DriverContext *ctx, LPCWSTR name) { CopyWideBounded(ctx->work->printerName, KORV_NAME_CHARS, name); }
static void GiveBack(DriverContext *ctx, const BorrowedName *keep) {
  std::memcpy(ctx->work->printerName, keep->saved, sizeof(keep->saved));
}

// A file in the user's or the shared data folder, the only places a rebuild may write.
static bool IsInDataFolder(DriverContext *ctx, LPCWSTR path) {
  WCHAR folder[MAX_PATH];
  for (int which = 0; which < 2; ++which) {
    folder[0] = 0;
    if (which == 0) GetUserDataDirForContext(ctx, folder, MAX_PATH);
    else GetSharedDataDir(ctx, folder, MAX_PATH);
    DWORD n = static_cast<DWORD>(WideTextLength(folder));
    // A folder that can't be determined matches nothing, and the other one is still tried.
    if (n == 0) continue;
    bool slash = folder[n - 1] == u'\\';
    if (WideTextLength(path) < n) continue;
    WCHAR head[MAX_PATH];
    // A capacity of n + 1 copies exactly the first n characters, the part to compare with the
    // folder.
    CopyWideBounded(head, n + 1, path);
    if (lstrcmpiW(head, folder) != 0) continue;
    LPCWSTR rest = path + n;
    // Without this test "C:\Data2\x.qsq" would pass for the folder "C:\Data", because the first
    // characters agree.
    if (!slash) {
      if (*rest != u'\\') continue;
      ++rest;
    }
    // Directly in the folder: no further separator and no parent step.
    bool plain = *rest != 0;
    // Refuses subfolders and any two dots in a row, so the file lies directly in the folder that
    // was compared.
    for (LPCWSTR p = rest; *p != 0; ++p)
      if (*p == u'\\' || *p == u'/' || (p[0] == u'.' && p[1] == u'.')) plain = false;
    if (plain) return true;
  }
  return false;
}

// The quality file's installed copy: same name, extension "qsq", in the shared data folder.
static bool InstalledQualityCopy(DriverContext *ctx, LPCWSTR path, LPWSTR out, DWORD capacity) {
  LPCWSTR name = path;
  for (LPCWSTR p = path; *p != 0; ++p)
    if (*p == u'\\' || *p == u'/') name = p + 1;
  WCHAR folder[MAX_PATH] = {};
  if (GetSharedDataDir(ctx, folder, MAX_PATH) == 0) return false;
  WCHAR file[MAX_PATH];
  CopyWideBounded(file, MAX_PATH, name);
  WCHAR *dot = nullptr;
  for (WCHAR *p = file; *p != 0; ++p)
    if (*p == u'.') dot = p;
  // A name without an extension has no installed copy.
  if (dot == nullptr) return false;
  // The name is cut after its last dot and the new extension appended: "fine.v2.qsd" becomes
  // "fine.v2." and then "fine.v2.qsq".
  dot[1] = 0;
  if (!JoinWideBounded(file, MAX_PATH, file, u"qsq")) return false;
  DWORD n = static_cast<DWORD>(WideTextLength(folder));
  return JoinWideBounded(out, capacity, folder, n > 0 && folder[n - 1] == u'\\' ? u"" : u"\\", file);
}

// Brings the store and the dependent settings into line after a plain load: free sizes and
// watermark first, then the colour and media fields for the OS class, the quality entry, and at
// last the merge into the devmode. The merge comes late because it must see the corrected
// settings.
static void FollowUpPlainLoad(DriverContext *ctx, const BorrowedName *realName, DWORD osClass, const ULONGLONG *specials) {
  PersistenceSeamTable seams = GetPersistenceSeams();
  // Puts back the values held before the load, so what the file says about these settings has no
  // effect.
  for (DWORD i = 0; i < kWdmSpecial16 - kWdmSpecial1 + 1; ++i) SetSettingRaw(ctx, kWdmSpecial1 + i, specials[i]);
  DWORD outPaper = static_cast<DWORD>(GetSettingRaw(ctx, kQdmOutPaperSize, nullptr));
  // An output size made by the user brings its dimensions along in the file, so they are written
  // to the store and captured in the matching slot.
  if (IsUserFreeSizeId(outPaper)) {
    DWORD slot = GetFreeSizeSlotForId(outPaper, ctx);
    WriteFreeSizeSection(ctx, slot);
    CaptureFreeSizeSlot(ctx, slot);
  }
  DWORD paper = static_cast<DWORD>(GetSettingRaw(ctx, kDmPaperSize, nullptr));
  if (IsUserFreeSizeId(paper)) {
    DWORD slot = GetFreeSizeSlotForId(paper, ctx);
    // The source size takes a detour: its values go into the slot, are loaded from there as the
    // plain free size, and are then written to the store. The order matters, since each step uses
    // the result of the one before.
    CaptureSourceFreeSizeSlot(ctx, slot);
    LoadFreeSizeSlot(ctx, slot);
    WriteFreeSizeSection(ctx, slot);
  }
  if (GetSettingRaw(ctx, kQdmFuncSelectWaterMark, nullptr) != 0) seams.storeSelectedWatermark(ctx);
  if (osClass <= OS_CLASS_NO_ICM_LAST) {
    SetSettingRaw(ctx, kDmICMMethod, 1);
    SetSettingRaw(ctx, kDmICMIntent, 1);
    // The field bits tell which devmode members are valid, so the two colour management bits are
    // cleared together with the settings.
    SetSettingRaw(ctx, kDmFields, GetSettingRaw(ctx, kDmFields, nullptr) & ~static_cast<ULONGLONG>(DM_ICMMETHOD | DM_ICMINTENT));
    SetSettingRaw(ctx, kQdmColorMatching, 0);
    SetSettingRaw(ctx, kQdmICMType, seams.getFeatureDefault(ctx, kQdmICMType));
    SetSettingRaw(ctx, kQdmICMIntent, seams.getFeatureDefault(ctx, kQdmICMIntent));
  }
  ULONGLONG fields = GetSettingRaw(ctx, kDmFields, nullptr);
  // The media type member is declared valid for OS classes 0 and 3 and invalid for the others,
  // whatever the file said.
  if (osClass == OS_CLASS_MEDIA_TYPE_A || osClass == OS_CLASS_MEDIA_TYPE_B) fields |= DM_MEDIATYPE;
  else fields &= ~static_cast<ULONGLONG>(DM_MEDIATYPE);
  SetSettingRaw(ctx, kDmFields, fields);
  // The buffer may hold the model name at this point. It is kept aside so that the quality entry
  // is saved under the printer's own name, then put back.
  BorrowedName section;
  std::memcpy(section.saved, ctx->work->printerName, sizeof(section.saved));
  GiveBack(ctx, realName);
  if (GetSettingRaw(ctx, kQdmUseUserMacro, nullptr) == 1) {
    ULONGLONG macro = GetSettingValue(ctx, kQdmUserPrintMacro, nullptr);
    // Macro numbers from 135 up stand for quality entries counted from 0, so 140 is entry 5. Lower
    // numbers are not entries and are left alone.
    if (macro >= FIRST_QUALITY_MACRO) seams.saveQualityEntry(ctx, static_cast<DWORD>(macro - FIRST_QUALITY_MACRO));
  }
  GiveBack(ctx, &section);
  SetSettingRaw(ctx, kQdmPresetNo, PRESET_NONE);
  bool modeChange = GetSettingRaw(ctx, kQdmUIModeChange, nullptr) == 1;
  // Held at 0 while the locale defaults are applied and the devmode is merged, and set to 1 again
  // at the very end.
  if (modeChange) SetSettingRaw(ctx, kQdmUIModeChange, 0);
  seams.applyLocaleDefaults(ctx);
  if (FileRules().jobCodeExchange) {
    // The job-code exchange needs the printer's own name as well, so the buffer is switched around
    // the session.
    GiveBack(ctx, realName);
    OpenJobCodeSession(ctx);
    ReadJobCodeItems(ctx, JOB_CODE_FILE_MASK);
    WriteJobCodeItems(ctx, JOB_CODE_FILE_MASK);
    CloseJobCodeSession(ctx);
    GiveBack(ctx, &section);
  }
  // Adjust mode is turned off and on again only if it was 1, so any other value stays untouched.
  const bool adjustOff = FileRules().adjustModeOffInMerge && GetSettingRaw(ctx, kQdmAdjustMode, nullptr) == 1;
  if (adjustOff) SetSettingRaw(ctx, kQdmAdjustMode, 0);
  seams.mergeContextDevmode(ctx, PLAIN_MERGE_FLAGS);
  if (adjustOff) SetSettingRaw(ctx, kQdmAdjustMode, 1);
  NotifyModules(ctx, MODULE_EVENT_SETTINGS_RELOADED, nullptr);
  if (modeChange) SetSettingRaw(ctx, kQdmUIModeChange, 1);
}

BOOL LoadSettingsFile(HANDLE printer, LPCWSTR path, DWORD flags, DriverContext *ctx) {
  if (!Usable(ctx)) return FALSE;
  // Two name buffers in one allocation: the first keeps the printer's name, the second serves as
  // plain text space for the model name.
  BorrowedName *names = static_cast<BorrowedName *>(AllocZero(2 * sizeof(BorrowedName)));
  if (names == nullptr) return FALSE;
  BorrowedName *realName = &names[0];
  WCHAR *model = names[1].saved;
  LockDriverMutex(ctx);
  Lend(ctx, realName);
  CopyWideBounded(model, KORV_NAME_CHARS, GetModelName(ctx));
  bool plain = IsPlain(flags);
  if ((plain || (flags & SETTINGS_FILE_MODEL_SECTION) != 0) && UsablePath(path) && model[0] != 0) {
    WCHAR probe[PROBE_CHARS] = {};
    // An absent key returns "*". Any other answer, even an empty one, shows that the file has a
    // section under the model name, and the transfers then use it.
    ReadIniString(model, STAMP_KEY_VERSION, u"*", probe, PROBE_CHARS, path);
    if (!(probe[0] == u'*' && probe[1] == 0)) PutName(ctx, model);
  }
  DWORD osClass = 0;
  ULONGLONG specials[kWdmSpecial16 - kWdmSpecial1 + 1] = {};
  if (plain) {
    // Taken before the document pass, which may overwrite these settings with the file's values.
    osClass = static_cast<DWORD>(GetSettingRaw(ctx, kOsClassStatus, nullptr));
    for (DWORD i = 0; i < kWdmSpecial16 - kWdmSpecial1 + 1; ++i) specials[i] = GetSettingRaw(ctx, kWdmSpecial1 + i, nullptr);
  }
  BOOL documentOk = TransferDocumentItems(printer, path, flags | SETTINGS_FILE_READ, ctx);
  // Read at once, because the steps that follow may set the context's error code themselves. It is
  // put back before the return.
  DWORD code = GetContextLastError(ctx);
  BOOL deviceOk = FALSE;
  // A file refused for its locks must not change device settings either. deviceOk then stays FALSE
  // and so does the result.
  if (code != SETTINGS_FILE_LOCKED_DIFFERS)
    deviceOk = TransferDeviceItems(path, flags | SETTINGS_FILE_READ, ctx, DEVICE_FIRST_ID, DEVICE_LAST_ID);
  BOOL result = documentOk && deviceOk;
  // A refused stamp still leaves documentOk TRUE, so this condition can be met. The error code
  // keeps the refusal, even when the file has been rebuilt.
  if (documentOk && deviceOk && code == SETTINGS_FILE_STAMP_REFUSED && (flags & SETTINGS_FILE_QUALITY) != 0) {
    // A quality file whose stamp no longer fits is rebuilt from its installed copy, but
    // only in the user's or the shared data folder: the path comes from a store other
    // users can edit, so anywhere else only the mismatch is reported.
    WCHAR source[MAX_PATH];
    if (IsInDataFolder(ctx, path) && InstalledQualityCopy(ctx, path, source, MAX_PATH))
      GetPersistenceSeams().copyPresetFile(ctx, source, path, SETTINGS_FILE_QUALITY);
    result = TRUE;
  }
  // Runs after a partly failed read too, because the values that were taken still have to be
  // brought into line.
  if (plain && code != SETTINGS_FILE_LOCKED_DIFFERS && UsablePath(path)) FollowUpPlainLoad(ctx, realName, osClass, specials);
  // The settings-file dialog tells the user a partly read file by the code; other callers
  // read a nonzero code as a file that no longer applies, so only a plain load reports it.
  if (plain && !result && code == SETTINGS_FILE_DONE && UsablePath(path)) code = SETTINGS_FILE_SETTING_UNREAD;
  SetContextLastError(ctx, code);
  UnlockDriverMutex(ctx);
  // Every path that lent the name passes here, so the printer's own name is back before the caller
  // goes on.
  GiveBack(ctx, realName);
  FreeIfNotNull(names);
  return result;
}

// Custom media indexes of the media settings stood in by 1 during a save.
struct CustomMediaGuard {
  bool active;
  ULONGLONG values[CUSTOM_MEDIA_GUARDED_COUNT];
  bool replaced[CUSTOM_MEDIA_GUARDED_COUNT];
};

static void RaiseCustomMediaGuard(DriverContext *ctx, DWORD flags, CustomMediaGuard *guard) {
  *guard = CustomMediaGuard{};
  if (!IsFeatureKindEnabled(ctx, CUSTOM_MEDIA_FEATURE_KIND, 0) || !IsFeatureBitSet(CUSTOM_MEDIA_FEATURE_BIT) ||
      (ctx->work->capabilityBits & CUSTOM_MEDIA_CAPABILITY) == 0)
    return;
  // Just a save with flags 0 or a language save is guarded, and only while the custom media switch
  // is off.
  if (!(flags == 0 || (flags & SETTINGS_FILE_SAVE_LANGUAGE) != 0) || GetSettingRaw(ctx, kCustomMediaSwitch, nullptr) != 0)
    return;
  guard->active = true;
  for (DWORD i = 0; i < CUSTOM_MEDIA_GUARDED_COUNT; ++i) {
    ULONGLONG raw = GetSettingRaw(ctx, kCustomMediaGuarded[i], nullptr);
    // A setting at 1030, for example, is kept in the guard and written to the file as 1. Settings
    // outside the range are left as they are.
    if (InRange(raw, CUSTOM_MEDIA_INDEX_FIRST, CUSTOM_MEDIA_INDEX_LAST)) {
      guard->values[i] = raw;
      guard->replaced[i] = true;
      SetSettingRaw(ctx, kCustomMediaGuarded[i], 1);
    }
  }
}

static void LowerCustomMediaGuard(DriverContext *ctx, const CustomMediaGuard *guard) {
  if (!guard->active) return;
  for (DWORD i = 0; i < CUSTOM_MEDIA_GUARDED_COUNT; ++i)
    if (guard->replaced[i]) SetSettingRaw(ctx, kCustomMediaGuarded[i], guard->values[i]);
}

// All conditions must hold before a save is dropped: the build option, none of the exempt flags, a
// terminal server, nonzero flags and a user who isn't an administrator.
static bool SaveIsSkipped(DriverContext *ctx, DWORD flags) {
  if ((GetBuildOptionWord() & BUILD_OPTION_TS_USER_SKIP) == 0) return false;
  // The parentheses around the macro are needed, because its body is a bare chain of "|" and "&"
  // binds tighter.
  if ((flags & (SAVE_NEVER_SKIPPED)) != 0) return false;
  if (!IsTerminalServerCached(ctx->printer)) return false;
  return flags != 0 && !IsAdministrator(ctx);
}

BOOL SaveSettingsFile(HANDLE printer, LPCWSTR path, DWORD flags, DriverContext *ctx) {
  if (!Usable(ctx)) return FALSE;
  CustomMediaGuard guard;
  RaiseCustomMediaGuard(ctx, flags, &guard);
  BorrowedName realName;
  Lend(ctx, &realName);
  // The lent name already does this flag's work, so the flag is removed. A pure language save then
  // has flags 0 and takes the full route below.
  if ((flags & SETTINGS_FILE_SAVE_LANGUAGE) != 0) {
    PutName(ctx, GetStoreLanguageCode(ctx));
    flags &= ~SETTINGS_FILE_SAVE_LANGUAGE;
  } else if (IsPlain(flags)) {
    PutName(ctx, GetModelName(ctx));
  }
  LockDriverMutex(ctx);
  BOOL result = TRUE;
  // A skipped save reports success, although nothing was written.
  if (SaveIsSkipped(ctx, flags)) {
    result = TRUE;
  } else if (!IsPlain(flags) && flags != SETTINGS_FILE_PRESET) {
    BOOL documentOk = TransferDocumentItems(printer, path, flags | SETTINGS_FILE_WRITE, ctx);
    BOOL deviceOk = TransferDeviceItems(path, flags | SETTINGS_FILE_WRITE, ctx, DEVICE_FIRST_ID, DEVICE_LAST_ID);
    result = documentOk && deviceOk;
  } else {
    SettingsBlock *saved = static_cast<SettingsBlock *>(AllocZero(sizeof(SettingsBlock)));
    if (saved == nullptr) {
      result = FALSE;
    } else {
      // The steps below load free sizes, watermark and quality entry into the live settings, so
      // the whole block is copied and put back after the write.
      std::memcpy(saved, ctx->settings, sizeof(SettingsBlock));
      PersistenceSeamTable seams = GetPersistenceSeams();
      DWORD paper = static_cast<DWORD>(GetSettingRaw(ctx, kDmPaperSize, nullptr));
      if (IsUserFreeSizeId(paper)) ReadSourceFreeSizeSection(ctx, GetFreeSizeSlotForId(paper, ctx));
      DWORD outPaper = static_cast<DWORD>(GetSettingRaw(ctx, kQdmOutPaperSize, nullptr));
      if (IsUserFreeSizeId(outPaper)) ReadFreeSizeSection(ctx, GetFreeSizeSlotForId(outPaper, ctx));
      seams.loadSelectedWatermark(ctx);
      if (GetSettingRaw(ctx, kQdmUseUserMacro, nullptr) == 1) {
        ULONGLONG macro = GetSettingValue(ctx, kQdmUserPrintMacro, nullptr);
        BorrowedName section;
        std::memcpy(section.saved, ctx->work->printerName, sizeof(section.saved));
        // The quality entry belongs to the printer, so its own name must be in the buffer during
        // the load. Afterwards the section name for the file returns.
        GiveBack(ctx, &realName);
        if (macro >= FIRST_QUALITY_MACRO) seams.loadQualityEntry(ctx, static_cast<DWORD>(macro - FIRST_QUALITY_MACRO));
        GiveBack(ctx, &section);
      }
      ULONGLONG option = 0;
      NotifyModules(ctx, MODULE_EVENT_QUERY_OPTION, &option);
      seams.takePublicDevmodeFields(ctx);
      BOOL documentOk = TransferDocumentItems(printer, path, flags | SETTINGS_FILE_WRITE, ctx);
      // Kept before the device pass and the restoration, so the caller sees the document pass's
      // code.
      DWORD code = GetContextLastError(ctx);
      BOOL deviceOk = TransferDeviceItems(path, flags | SETTINGS_FILE_WRITE, ctx, DEVICE_FIRST_ID, DEVICE_LAST_ID);
      // A section that could not be written is a failed save, not only a failed device write.
      result = documentOk && deviceOk;
      std::memcpy(ctx->settings, saved, sizeof(SettingsBlock));
      SetContextLastError(ctx, code);
      FreeIfNotNull(saved);
    }
  }
  UnlockDriverMutex(ctx);
  GiveBack(ctx, &realName);
  LowerCustomMediaGuard(ctx, &guard);
  return result;
}

BOOL IsAbsolutePath(LPCWSTR path) {
  if (path == nullptr || path[0] == 0) return FALSE;
  // "C:\x" and paths with two leading backslashes are absolute. "C:x" is not, because it depends
  // on the drive's current folder.
  if (path[1] == u':' && path[2] == u'\\') return TRUE;
  return (path[0] == u'\\' && path[1] == u'\\') ? TRUE : FALSE;
}

BOOL ReadLogFileNameValue(LPWSTR buffer, DWORD bytes, DriverContext *ctx) {
  // The size is in bytes, not characters.
  if (buffer == nullptr || bytes == 0 || ctx == nullptr || ctx->printer == nullptr) return FALSE;
  return GetPrinterDataValue(ctx->printer, buffer, bytes, u"LogFileName");
}

BOOL SaveSettingsFileForModel(HANDLE printer, LPCWSTR path, DWORD flags, DriverContext *ctx) {
  if (!Usable(ctx)) return FALSE;
  BorrowedName realName;
  Lend(ctx, &realName);
  // SaveSettingsFile sets the model name itself for plain saves only. Set here, it is also the
  // section for saves with other flags, unless the language flag replaces it.
  PutName(ctx, GetModelName(ctx));
  const BOOL result = SaveSettingsFile(printer, path, flags, ctx);
  // The inner save has put back the model name it found, so this second return is what restores
  // the printer's own name.
  GiveBack(ctx, &realName);
  return result;
}
